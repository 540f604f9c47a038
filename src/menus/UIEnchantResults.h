// The result screens the game mode opens after an enchantment or a disassembly succeeded: the character
// (24), spaceship (25) and weapon (26) enchantment results and the disassembly result (27). Each gets its
// callbacks, then the model to show; 24 and 25 call their done callback once their reveal has played, 26
// and 27 when they have closed, and 27 flies the gems through its goods callback. The model previews and
// effects belong to the screens; here each reports when it closes.
#pragma once

#include <functional>
#include <string>

#include "engine/camera.h"
#include "engine/math.h"
#include "ui/UIPopUp.h"

class ItemInfo;

class UIInventoryEnchantResult : public UIPopUp {
 public:
  void SetLocalize() override {}
  virtual void SetEvent(std::function<void()> enchantDoneEvent) { OnEnchantDoneEvent = std::move(enchantDoneEvent); }
  virtual void SetInfo(const std::string& strModelName) { m_strModelName = strModelName; }
  void CloseAnimationComplete() override {
    if (OnEnchantDoneEvent) OnEnchantDoneEvent();
  }
  void OnDestroy() override {
    OnEnchantDoneEvent = nullptr;
    UIPopUp::OnDestroy();
  }

  std::string m_strModelName;
  std::function<void()> OnEnchantDoneEvent;
};

class UIInventoryCharacterEnchantComplete : public UIInventoryEnchantResult {
 public:
  UI_ID GetPopUIID() const override { return UI_INVENTORY_ENCHANT_CHARACTER_COMPLETE; }
};

class UIInventorySpaceShipEnchantComplete : public UIInventoryEnchantResult {
 public:
  UI_ID GetPopUIID() const override { return UI_INVENTORY_ENCHANT_SPACESHIP_COMPLETE; }
};

class UIInventoryWeaponEnchantComplete : public UIInventoryEnchantResult {
 public:
  UI_ID GetPopUIID() const override { return UI_INVENTORY_ENCHANT_WEAPON_COMPLETE; }
};

class UIInventoryWeaponDisassembleComplete : public UIPopUp {
 public:
  using RewardGoodsEffectEvent =
      std::function<void(int nItemIndex, double dCount, engine::Camera* camera, engine::Vector3 vPos)>;

  UI_ID GetPopUIID() const override { return UI_INVENTORY_DISASSEMBLE_WEAPON_COMPLETE; }
  void SetLocalize() override {}
  void SetEvent(std::function<void()> disassembleDoneEvent, RewardGoodsEffectEvent rewardGoodsEffectEvent) {
    OnDisassembleDoneEvent = std::move(disassembleDoneEvent);
    OnRewardGoodsEffectEvent = std::move(rewardGoodsEffectEvent);
  }
  void SetInfo(const std::string& strModelName, ItemInfo* getItemInfo, int nGetGemCount) {
    m_strModelName = strModelName;
    m_getItemInfo = getItemInfo;
    m_getItemCount = nGetGemCount;
  }
  // The gems fly to the counter from the screen, then the done callback.
  void CloseAnimationComplete() override;
  void OnDestroy() override {
    OnDisassembleDoneEvent = nullptr;
    OnRewardGoodsEffectEvent = nullptr;
    UIPopUp::OnDestroy();
  }

  std::string m_strModelName;
  ItemInfo* m_getItemInfo = nullptr;
  int m_getItemCount = 0;
  std::function<void()> OnDisassembleDoneEvent;
  RewardGoodsEffectEvent OnRewardGoodsEffectEvent;
};
