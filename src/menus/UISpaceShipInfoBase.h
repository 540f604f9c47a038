// What the ship and character detail popups share: information lines and ability-bonus lines filled from
// the first label on, the name and description, the "+N" enchant badge, the not-owned cover and a model
// preview (the model lent by the player-model pool, drawn into a render texture lent by the asset caches;
// the texture goes back when the popup is hidden, the model when another replaces it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/camera.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "player/AbilityInfo.h"
#include "ui/UIPopUp.h"
#include "ui/UITemplateTools.h"

class IPlayerUnit;
class ItemInfo;
class rtDataEnchant;

class UISpaceShipInfoBase : public UIPopUp {
 public:
  // ---- Set by the template ----
  std::vector<engine::Label*> m_arrayLabelInfo;
  std::vector<engine::Label*> m_arrayLabelEffect;
  engine::Label* m_labelName = nullptr;
  engine::Label* m_labelDescription = nullptr;
  engine::Label* m_labelEnchant = nullptr;
  engine::GameObject* m_objEnchant = nullptr;
  engine::GameObject* m_objHide = nullptr;
  engine::Transform* m_tranModel = nullptr;  // the model's parent
  engine::Camera* m_cameraModel = nullptr;
  engine::UITexture* m_texModel = nullptr;

  engine::GameObject* m_objModel = nullptr;  // lent by the player-model pool

  // Every line emptied, badge and cover hidden, the render texture lent and shown white.
  void InitInfo();
  void ShowBaseInfo(std::string_view strName, std::string_view strDescription);
  // "+" and the level when there is an item above level 0.
  void ShowEnchant(const ItemInfo* itemInfo);
  // Line nIndex (then nIndex + 1): the information format with the key's text and the value.
  void ShowInfoLine(std::string_view strKey, std::string_view strValue, int& nIndex);
  void ShowLevel(int nPlayerLevel, int& nIndex);
  // The damage of the player's own weapon at that level with those bonuses.
  void ShowDMG(const AbilityInfo& abilityInfo, int nPlayerLevel, int& nIndex);
  // One bonus line per non-zero total, while labels remain.
  void ShowAbilityInfo(AbilityInfo abilityInfo);
  // The enchant row's bonuses position by position; nothing without a row.
  void ShowAbilityInfo(const rtDataEnchant* dataEnchant);
  // The previous model goes back to the pool, the named one comes under m_tranModel.
  void ShowCharacterModel(std::string_view strModelName);
  // The cover over a design row the player does not own, and the model drawn as a silhouette.
  void ShowNotOwned();

  // Hidden: the render texture goes back.
  void CloseWindow() override;
  void OnDestroy() override;

  // The frame, the title labels, nInfo information lines, nEffect bonus lines and the preview.
  static void BuildScreen(engine::GameObject& root, UISpaceShipInfoBase& screen, int nInfo, int nEffect);

 protected:
  // Called after a model is placed; the character preview puts its pilot into the idle pose.
  virtual void OnModelShown(engine::GameObject* /*model*/) {}
  void SetLocalizeTitles(std::string_view strTitle, std::string_view strEffectTitle);

 private:
  void ShowAbilityLines(const std::vector<stAbilityInfo>& list);
  void GiveRenderTextureBack();
  void GiveModelBack();
};
