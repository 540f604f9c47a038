// The result screens the game mode opens after an enchantment or a disassembly succeeded: the character
// (24), spaceship (25) and weapon (26) enchantment results and the disassembly result (27), each a timed
// show over a preview of the item's model (UIComplete). Each gets its callbacks, then the model to show.
//
//   24, 25: the done callback runs once the enchant effect has played (2.5 s after the opening);
//   26:     its own done callback runs once the screen has closed;
//   27:     the gems fly from the gem icon through the goods callback 5.1 s after the opening, then the done
//           callback runs.
//
// Whichever way a screen ends (its exit control, the back key, all popups closed at once), the steps its
// reveal had not reached yet still run once: the done callback, and on 27 the gems the server has paid.
// A looping effect still playing is stopped.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "battle/BonelEffect.h"
#include "core/Fader.h"
#include "engine/camera.h"
#include "engine/math.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "ui/UIComplete.h"

class ItemInfo;

// The reveal shared by the result screens: the sound, a looping effect at the model for 2.5 s, stopped.
class UIInventoryResultBase : public UIComplete {
 public:
  static constexpr float kEffectTime = 2.5f;

  void OnDestroy() override;
  // The reveal starts: the model shows.
  void OpenAnimationComplete() override;
  void Close() override;
  void CloseAnimationComplete() override;
  // Closed without its closing step as well: the steps not reached run now.
  void CloseWindow() override;

 protected:
  // The screen's own reveal after the model shows.
  virtual engine::Routine Reveal() = 0;
  // What the reveal had still to do when the screen ends early (runs once per opening).
  virtual void FinishSteps() = 0;
  // Plays the looping effect at the model for kEffectTime, then stops it.
  engine::Routine PlayLoopEffect(const char* strEffectName);
  engine::Vector3 ModelPosition() const;
  void StopEffect();
  // Arms FinishSteps for the next end of the screen.
  void ArmFinish() { m_bFinished = false; }

 private:
  void Finish();
  EffectHandle m_effect;
  bool m_bFinished = true;
};

class UIInventoryEnchantResult : public UIInventoryResultBase {
 public:
  // Label 0: "$strKey_Enchant_Complete".
  void SetLocalize() override;
  void OnDestroy() override;
  virtual void SetEvent(std::function<void()> enchantDoneEvent);
  void SetInfo(std::string_view strModelName) override;

  std::function<void()> OnEnchantDoneEvent;

 protected:
  engine::Routine Reveal() override;
  void FinishSteps() override;
  // The done callback at most once per opening.
  void ReportDone();
};

class UIInventoryCharacterEnchantComplete : public UIInventoryEnchantResult {
 public:
  UI_ID GetPopUIID() const override { return UI_INVENTORY_ENCHANT_CHARACTER_COMPLETE; }
  // The pilot model, when it loaded, in its idle pose.
  void SetInfo(std::string_view strModelName) override;
};

class UIInventorySpaceShipEnchantComplete : public UIInventoryEnchantResult {
 public:
  UI_ID GetPopUIID() const override { return UI_INVENTORY_ENCHANT_SPACESHIP_COMPLETE; }
};

class UIInventoryWeaponEnchantComplete : public UIInventoryEnchantResult {
 public:
  UI_ID GetPopUIID() const override { return UI_INVENTORY_ENCHANT_WEAPON_COMPLETE; }
  void OnDestroy() override;
  // Keeps the callback for the close; the base callback stays unset.
  void SetEvent(std::function<void()> enchantDoneEvent) override;

  std::function<void()> OnWeaponEnchantDoneEvent;

 protected:
  void FinishSteps() override;
};

class UIInventoryWeaponDisassembleComplete : public UIInventoryResultBase {
 public:
  using RewardGoodsEffectEvent =
      std::function<void(int nItemIndex, double dCount, engine::Camera* camera, engine::Vector3 vPos)>;

  // ---- Set by the template ----
  engine::Transform* m_tranGetGemCount = nullptr;  // the gem-count panel
  engine::Label* m_labelGetGemCount = nullptr;
  engine::Transform* m_tranGetGem = nullptr;  // the gem icon, where the gems start

  UI_ID GetPopUIID() const override { return UI_INVENTORY_DISASSEMBLE_WEAPON_COMPLETE; }
  // Label 0: "$strKey_Disassemble_Complete".
  void SetLocalize() override;
  void OnDestroy() override;
  void SetEvent(std::function<void()> disassembleDoneEvent, RewardGoodsEffectEvent rewardGoodsEffectEvent);
  using UIInventoryResultBase::SetInfo;
  void SetInfo(std::string_view strModelName, ItemInfo* getItemInfo, int nGetGemCount);

  ItemInfo* m_getItemInfo = nullptr;  // the player's gem item
  int m_getItemCount = 0;
  Fader m_faderGetGem;
  std::function<void()> OnDisassembleDoneEvent;
  RewardGoodsEffectEvent OnRewardGoodsEffectEvent;

 protected:
  engine::Routine Reveal() override;
  void FinishSteps() override;

 private:
  engine::Routine GrowGemPanel();
  // The gems fly and then the done callback runs, once per opening.
  void FlyGemsAndReport();
  int m_nGemItemIndex = 0;
  bool m_bGemsFlown = true;
};

// The templates of popups 24 to 27.
void RegisterEnchantResultTemplates(engine::Resources& resources);
