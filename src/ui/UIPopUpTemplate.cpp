/*
 * Links popup identities to their templates and names, and checks at start-up that none is left
 * without a template. Register files a builder under a path with the identity as metadata, and
 * Find later asks the ResourceManager for the template by that identity. CheckTemplates runs Find
 * over a list and words the result; CheckAtStartUp has the index built first, then logs and
 * returns that result. Registration therefore has to come before the check.
 */
#include "ui/UIPopUpTemplate.h"

#include <array>

#include "core/ResourceManager.h"
#include "engine/engine.h"
#include "ui/PimTools.h"
#include "ui/UIBuyAsk.h"
#include "ui/UILineMessage.h"
#include "ui/UILoading.h"
#include "ui/UIMessageBox.h"
#include "ui/UIScreenBlock.h"

namespace {

// Indexed by the numeric value of UI_ID, so the order must follow the enum. The two empty entries
// hold places 32 and 33, which keeps the later names aligned: UI_SHOP_BUY_CHARACTER_COMPLETE sits
// at 34 and UI_TUTORIAL at 67. GetName treats an empty entry as unknown.
constexpr std::array<std::string_view, 68> kNames = {
    "UI_NONE",
    "UI_STAGE_LEVEL",
    "UI_STAGE_START",
    "UI_STAGE_BOSS",
    "UI_STAGE_NEXT",
    "UI_STAGE_SUCCESS",
    "UI_THEME_SUCCESS",
    "UI_STAGE_FAIL",
    "UI_STAGE_FAIL_AD",
    "UI_STAGE_CLEAR_REWARD",
    "UI_STAGE_CLEAR_AD",
    "UI_SPACESHIP_INFO",
    "UI_CHARACTER_INFO",
    "UI_SKILL_INFO",
    "UI_SLOT_INFO",
    "UI_ARTIFACT_INFO",
    "UI_ARTIFACT_ITEM_INFO",
    "UI_REBIRTH_INFO",
    "UI_INVENTORY",
    "UI_INVENTORY_WEAPON_MENU",
    "UI_INVENTORY_EQUIP_WEAPON_MENU",
    "UI_INVENTORY_WEAPON_ENCHANT_MENU",
    "UI_INVENTORY_WEAPON_DETAIL_INFO",
    "UI_INVENTORY_WEAPON_ENCHANT",
    "UI_INVENTORY_ENCHANT_CHARACTER_COMPLETE",
    "UI_INVENTORY_ENCHANT_SPACESHIP_COMPLETE",
    "UI_INVENTORY_ENCHANT_WEAPON_COMPLETE",
    "UI_INVENTORY_DISASSEMBLE_WEAPON_COMPLETE",
    "UI_ENCHANT_ASK",
    "UI_DISASSEMBLE_ASK",
    "UI_SHOP",
    "UI_SHOP_BUY_ASK",
    "",
    "",
    "UI_SHOP_BUY_CHARACTER_COMPLETE",
    "UI_SHOP_BUY_SPACESHIP_COMPLETE",
    "UI_SHOP_BUY_WEAPON_COMPLETE",
    "UI_QUEST",
    "UI_QUEST_REWARD",
    "UI_ADS_BUFF_INFO",
    "UI_OPTION",
    "UI_OPTION_LANGUAGE_MENU",
    "UI_OPTION_TUTORIAL_MENU",
    "UI_OPTION_TUTORIAL_ASK",
    "UI_OPTION_PAD_MENU",
    "UI_BOX_OPEN_EFFECT",
    "UI_REWARD_WEAPON_COMPLETE",
    "UI_ARTIFACT_BUY_COMPLETE",
    "UI_ARTIFACT_DETAIL_INFO",
    "UI_REBIRTH_COMPLETE_MESSAGE_BOX",
    "UI_REBIRTH_SUCCESS",
    "UI_TIMEWARP",
    "UI_TIMEWARP_ASK",
    "UI_TIMEWARP_LOADING",
    "UI_TIMEWARP_SUCCESS",
    "UI_RANK",
    "UI_RANK_INFO",
    "UI_RANK_ASK",
    "UI_RANK_PLAY_ASK",
    "UI_RANK_REWARD_INFO",
    "UI_RANK_REWARD",
    "UI_EVENT",
    "UI_LOADING",
    "UI_SCREENBLOCK",
    "UI_MESSAGEBOX",
    "UI_LINE_MESSAGE",
    "UI_BUY_ASK",
    "UI_TUTORIAL",
};

constexpr auto kUsedIds = [] {
  // The size must match the loop below: 67 values less the two skipped ones make 65. A larger
  // array would end in zero entries, which are UI_NONE, and a smaller one would be written past
  // its end.
  std::array<UI_ID, 65> ids{};
  size_t n = 0;
  for (int v = 1; v <= 67; ++v)
    if (v != 32 && v != 33) ids[n++] = static_cast<UI_ID>(v);
  return ids;
}();

}  // namespace

engine::Template* UIPopUpTemplate::Register(engine::Resources& resources, UI_ID eUIID, std::string_view strName,
                                            engine::TemplateBuilder build) {
  // The slash is added here, so "UIScreenBlock" becomes "UI/Popup/UIScreenBlock" and strName comes
  // without a folder.
  std::string path(kFolder);
  path.append("/").append(strName);
  engine::TemplateMeta meta;
  meta.popupId = static_cast<int>(eUIID);
  return resources.RegisterTemplate(
      path,
      [build = std::move(build)](engine::GameObject& root) {
        root.SetLayer(PimTools::NameToLayer("UI"));
        // With an empty builder the template is still registered, and its copies are bare roots on
        // the UI layer.
        if (build) build(root);
      },
      meta);
}

// Null has three causes: the identity is UI_NONE, no ResourceManager exists yet, or the index
// holds no template for it. CheckTemplates can't tell them apart, so without a ResourceManager it
// reports every identity in its list as missing.
const engine::Template* UIPopUpTemplate::Find(UI_ID eUIID) {
  ResourceManager* resources = ResourceManager::Instance();
  return resources && eUIID != UI_NONE ? resources->GetPopUpUIPrefab(eUIID) : nullptr;
}

std::span<const UI_ID> UIPopUpTemplate::GetUsedIds() { return kUsedIds; }

std::string_view UIPopUpTemplate::GetName(UI_ID eUIID) {
  int v = static_cast<int>(eUIID);
  // The range is tested before the array is read, since a UI_ID can be cast from any number. For
  // example, 32, 68 and -1 all give "UI_UNKNOWN".
  if (v < 0 || v >= static_cast<int>(kNames.size()) || kNames[static_cast<size_t>(v)].empty()) return "UI_UNKNOWN";
  return kNames[static_cast<size_t>(v)];
}

// With only 62 and 63 missing, the message starts "Popup templates missing for 2 identities:
// UI_LOADING (62), UI_SCREENBLOCK (63)". An identity listed twice is counted and named twice.
std::string UIPopUpTemplate::CheckTemplates(std::span<const UI_ID> ids) {
  std::string missing;
  size_t count = 0;
  for (UI_ID id : ids) {
    if (Find(id)) continue;
    // The old count is tested, so the separator goes before each name but the first.
    if (count++) missing.append(", ");
    missing.append(GetName(id)).append(" (").append(std::to_string(static_cast<int>(id))).append(")");
  }
  if (!count) return {};
  return "Popup templates missing for " + std::to_string(count) + (count == 1 ? " identity: " : " identities: ") +
         missing + ". Every popup that the game opens needs a template registered with UIPopUpTemplate::Register.";
}

bool UIPopUpTemplate::CheckAtStartUp(std::string* message) { return CheckAtStartUp(GetUsedIds(), message); }

bool UIPopUpTemplate::CheckAtStartUp(std::span<const UI_ID> ids, std::string* message) {
  // The index has to be built before CheckTemplates, because Find looks templates up in it.
  if (ResourceManager* resources = ResourceManager::Instance()) resources->InitPopUpUI();
  std::string problem = CheckTemplates(ids);
  // Written on success too, so a string reused by the caller does not keep an older message.
  if (message) *message = problem;
  if (problem.empty()) return true;
  engine::LogError(problem);
  return false;
}

// These identities are in GetUsedIds, so this has to run before the full start-up check.
void RegisterFrameworkPopUpTemplates(engine::Resources& resources) {
  UILoading::RegisterTemplate(resources);
  UIScreenBlock::RegisterTemplate(resources);
  UIMessageBox::RegisterTemplate(resources);
  UILineMessage::RegisterTemplate(resources);
  UIBuyAsk::RegisterTemplate(resources);
}
