/*
 * Fills the character popup from either an equipped unit or a catalogue row. Both SetInfo
 * overloads start with InitInfo, then write the name, the enchant badge, the information lines,
 * the bonuses and the model, skipping what their inputs cannot supply. One line index is passed by
 * reference through the Show calls, so the order of those calls is the order of the lines.
 */
#include "menus/UICharacterInfo.h"

#include "battle/ModelInfo.h"
#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "player/ItemInfo.h"
#include "player/PlayerGameInfoLinks.h"
#include "ui/UIPopUpTemplate.h"

namespace {
// The equipped SetInfo makes six Show calls that share the line index; adding another there means
// raising this as well.
constexpr int kInfoLines = 6;
constexpr int kEffectLines = 4;

// Values arrive as fractions and are scaled before formatting, so 1.5 is formatted as 150 and then
// gets the sign.
std::string Percent(float fValue) { return TextFormat::Number(fValue * 100.0f) + "%"; }
}  // namespace

void UICharacterInfo::SetLocalize() { SetLocalizeTitles("$strKey_CharacterInfo_Title", "$strKey_CharacterEffect_Title"); }

void UICharacterInfo::ShowCriticalDamageRate(float fRate, int& nIndex) {
  ShowInfoLine("$strKey_Ability_Info_CriticalRate", Percent(fRate), nIndex);
}

void UICharacterInfo::ShowCriticalDamage(float fDamage, int& nIndex) {
  ShowInfoLine("$strKey_Ability_Info_CriticalDamage", Percent(fDamage), nIndex);
}

void UICharacterInfo::ShowBestStageLevel(int nBestStageLevel, int& nIndex) {
  ShowInfoLine("$strKey_Ability_Info_BestStage", std::to_string(nBestStageLevel), nIndex);
}

void UICharacterInfo::ShowRebirthCount(int nRebirthCount, int& nIndex) {
  ShowInfoLine("$strKey_Ability_Info_Rebirth", std::to_string(nRebirthCount), nIndex);
}

void UICharacterInfo::SetInfo(const IPlayerUnit* player, const CharacterItemInfo* itemInfo, int nPlayerLevel,
                              int nRebirthCount, int nBestStageLevel) {
  InitInfo();
  if (itemInfo) ShowBaseInfo(itemInfo->GetItemName(), itemInfo->GetItemDescription());
  ShowEnchant(itemInfo);
  // Without a player a value-initialised AbilityInfo stands in, so the lines below are still
  // written.
  const AbilityInfo abilities = player ? player->GetAbilityInfo() : AbilityInfo{};
  int nIndex = 0;
  ShowLevel(nPlayerLevel, nIndex);
  ShowCriticalDamageRate(abilities.m_fCriticalRate, nIndex);
  ShowDMG(abilities, nPlayerLevel, nIndex);
  ShowCriticalDamage(abilities.m_fCriticalDamage, nIndex);
  ShowBestStageLevel(nBestStageLevel, nIndex);
  ShowRebirthCount(nRebirthCount, nIndex);
  // Level, stage and rebirth lines do not depend on the item; the bonuses and the model do, so
  // they are left out without one.
  if (!itemInfo) return;
  ShowAbilityInfo(itemInfo->GetAbilityInfo());
  ShowCharacterModel(itemInfo->GetCharacterModelName());
}

void UICharacterInfo::SetInfo(const IPlayerUnit* player, const CharacterItemInfo* itemInfo,
                              const rtDataCharacter* dataCharacter, int nPlayerLevel) {
  InitInfo();
  if (dataCharacter)
    ShowBaseInfo(OrbaltDataManager::ToLocalize(dataCharacter->m_strViewName),
                 OrbaltDataManager::ToLocalize(dataCharacter->m_strViewDescriprion));
  ShowEnchant(itemInfo);
  int nIndex = 0;
  ShowLevel(nPlayerLevel, nIndex);
  ShowDMG(player ? player->GetAbilityInfo() : AbilityInfo{}, nPlayerLevel, nIndex);
  if (itemInfo) {
    ShowAbilityInfo(itemInfo->GetAbilityInfo());
  } else {
    // The emptiness test must come before front(), which is undefined on an empty list. A
    // character not owned shows the bonuses of its first enchant row.
    if (dataCharacter && !dataCharacter->listCharacterEnchant.ToList().empty())
      ShowAbilityInfo(dataCharacter->listCharacterEnchant.ToList().front());
    ShowNotOwned();
  }
  // The model name comes from the design row rather than the item, so a character that is not
  // owned still gets its preview.
  if (dataCharacter) ShowCharacterModel(dataCharacter->m_strModelName);
}

// The model must not be null. A model without the component on its own object is left as it is,
// since children are not searched here.
void UICharacterInfo::OnModelShown(engine::GameObject* model) {
  if (auto* view = model->GetComponent<CharacterModelInfo>()) view->OnIdle();
}

void UICharacterInfo::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_CHARACTER_INFO, "UICharacterInfo", [](engine::GameObject& root) {
    BuildScreen(root, *root.AddComponent<UICharacterInfo>(), kInfoLines, kEffectLines);
  });
}
