/*
 * Shows one skill in a popup: its name, icon and description, and a list with a row for each of
 * its levels. The popup's SetInfo hands the skill to the list first and then writes its own
 * labels. Fixed captions go a separate way: the builders put them into m_labelLocalize and
 * SetLocalize fills entry 0. The row template is registered before the popup's, because the
 * popup's builder passes it to the list.
 */
#include "menus/UISkillInfo.h"

#include <string>

#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "menus/MenuListRows.h"
#include "player/GlobalFunction.h"
#include "player/SkillInfo.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

constexpr const char* kRowPath = "UI/Prefabs/UISkillLevelInfoListItem";
constexpr int kRowHeight = 60;

}  // namespace

// ---- row ----

void UISkillLevelInfoListItem::SetLocalize() {
  if (!m_labelLocalize.empty())
    PimTools::SetLabelText(m_labelLocalize[0], OrbaltDataManager::ToLocalize("$strKey_UI_Level"));
}

void UISkillLevelInfoListItem::SetInfo(const rtDataSkillLevel* dataSkillLevel) {
  // A null level row leaves the labels as they are.
  if (!dataSkillLevel) return;
  // Pads to two digits: level 3 reads "03" and level 12 reads "12".
  PimTools::SetLabelText(m_labelLevel, TextFormat::Format("{0:00}", dataSkillLevel->m_nLevel));
  PimTools::SetLabelText(m_labelDescription,
                         UIFunction::GetViewerStringSkillAbilityInfos(dataSkillLevel->m_arrayAbilityType,
                                                                      dataSkillLevel->m_arrayAbilityValue));
}

// ---- list ----

void UISkillLevelInfoList::SetInfo(const SkillInfo* skillInfo) {
  // Stands in for the levels of a null skill, so the list is filled with zero rows through the
  // same path and needs no branch of its own.
  static const std::vector<const rtDataSkillLevel*> kNone;
  const std::vector<const rtDataSkillLevel*>& levels = skillInfo ? skillInfo->GetDataSkillLevel() : kNone;
  FillRowsByPosition<UISkillLevelInfoListItem>(*this, static_cast<int>(levels.size()),
                                               [&](UISkillLevelInfoListItem* row, int k) {
                                                 row->SetInfo(levels[static_cast<size_t>(k)]);
                                               });
  // Comes last, once the rows for this skill are in place.
  InitScrollView();
}

// ---- popup ----

void UISkillInfo::SetLocalize() {
  if (!m_labelLocalize.empty())
    PimTools::SetLabelText(m_labelLocalize[0], OrbaltDataManager::ToLocalize("$strKey_UI_SkillInfo"));
}

void UISkillInfo::OnLanguageChange() {
  UIPopUp::OnLanguageChange();
  // SetLocalize above writes the popup's title alone, so the list has to be told of the change
  // here.
  if (m_UISkillLevelInfoList) m_UISkillLevelInfoList->OnLanguageChange();
}

void UISkillInfo::SetInfo(const SkillInfo* skillInfo, const IPlayerUnit* player) {
  // Runs before the null check on purpose of order: a null skill still reaches the list and gives
  // it zero rows, while the name, icon and description keep what they showed.
  if (m_UISkillLevelInfoList) m_UISkillLevelInfoList->SetInfo(skillInfo);
  if (!skillInfo) return;
  const int level = skillInfo->GetSkillLevel();
  std::string name = skillInfo->GetSkillViewName();
  // A skill named "Slash" at level 3 reads "Slash" with "Lv. 3" on a second line; at level 0 the
  // name stands alone.
  if (level > 0) name += "\nLv. " + std::to_string(level);
  PimTools::SetLabelText(m_labelSkillNameAndLevel, name);
  // Uses the same boundary as the level line: an icon "x" becomes "x_M" at level 0 and stays "x"
  // from level 1.
  PimTools::SetSprite(m_spriteSkillIcon, skillInfo->GetSkillIconName() + (level <= 0 ? "_M" : ""), false);
  PimTools::SetLabelText(m_labelSkillDescription, GlobalFunction::GetSkillDescription(skillInfo, player));
}

// ---- templates ----

namespace {

// Returns the row already registered under the path if there is one, so calling this again does
// not register it twice.
const engine::Template* RowTemplate(engine::Resources& resources) {
  if (const engine::Template* row = resources.Load<engine::Template>(kRowPath)) return row;
  return resources.RegisterTemplate(kRowPath, [](engine::GameObject& root) {
    root.SetLayer(PimTools::NameToLayer("UI"));
    auto* row = root.AddComponent<UISkillLevelInfoListItem>();
    // Must stay the first entry, since the row's SetLocalize writes the level caption to index 0.
    row->m_labelLocalize.push_back(UITemplateTools::MakeLabel(&root, "LevelTitle", 100, 30));
    row->m_labelLocalize[0]->transform().SetLocalPosition({-230, 0, 0});
    row->m_labelLevel = UITemplateTools::MakeLabel(&root, "Level", 60, 30);
    row->m_labelLevel->transform().SetLocalPosition({-160, 0, 0});
    row->m_labelDescription = UITemplateTools::MakeLabel(&root, "Description", 340, 50);
    row->m_labelDescription->transform().SetLocalPosition({70, 0, 0});
  });
}

}  // namespace

void UISkillInfo::RegisterTemplate(engine::Resources& resources) {
  using UT = UITemplateTools;
  const engine::Template* row = RowTemplate(resources);
  // The builder copies the row pointer, so it does not depend on this function's locals.
  UIPopUpTemplate::Register(resources, UI_SKILL_INFO, "UISkillInfo", [row](engine::GameObject& root) {
    auto* popup = root.AddComponent<UISkillInfo>();
    UIPopUpFrame frame = UT::MakeFrame(root, *popup, {.width = 640, .height = 560});
    // Entry 0 again, here the title that the popup's SetLocalize fills.
    popup->m_labelLocalize.push_back(UT::MakeLabel(frame.content, "Title", 400, 50));
    popup->m_labelLocalize[0]->transform().SetLocalPosition({0, 240, 0});
    popup->m_spriteSkillIcon = UT::MakeSprite(frame.content, "SkillIcon", {}, 96, 96);
    popup->m_spriteSkillIcon->transform().SetLocalPosition({-230, 150, 0});
    popup->m_labelSkillNameAndLevel = UT::MakeLabel(frame.content, "SkillNameAndLevel", 400, 60);
    popup->m_labelSkillNameAndLevel->transform().SetLocalPosition({40, 170, 0});
    popup->m_labelSkillDescription = UT::MakeLabel(frame.content, "SkillDescription", 560, 80);
    popup->m_labelSkillDescription->transform().SetLocalPosition({0, 80, 0});
    // A height of 300 with rows of 60 has room for five levels at a time.
    popup->m_UISkillLevelInfoList =
        MakeVerticalList<UISkillLevelInfoList>(frame.content, "SkillLevelInfoList", 560, 300, row, kRowHeight);
    popup->m_UISkillLevelInfoList->transform().SetLocalPosition({0, 20, 0});
  });
}
