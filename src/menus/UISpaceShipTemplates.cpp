// The ship menu built in code: the side-menu frame with one scrolling list, the six row templates, and the
// detail popups a tapped row opens.
#include "battle/Player.h"
#include "engine/engine.h"
#include "menus/UICharacterInfo.h"
#include "menus/UIRebirthScreens.h"
#include "menus/UISkillInfo.h"
#include "menus/UISpaceShip.h"
#include "menus/UISpaceShipInfo.h"
#include "player/PlayerGameInfo.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIButtonPress.h"
#include "ui/UITemplateTools.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using UT = UITemplateTools;

using Layout = UISideMenuRow;
// The rows take the side menu's own width, so they fill the frame's column; MakeScrollList gets
// the same width and height as MakeRow uses.
constexpr int kRowWidth = UISideMenu::cRowWidth;
constexpr int kRowHeight = 110;
constexpr Vector3 kMenuPos{-400, 240, 0};  // the top of the menu, left of the centre, under the player panel
constexpr Vector3 kButtonPos{Layout::kButtonX, -10, 0};
constexpr int kButtonWidth = Layout::kButtonWidth;
constexpr int kButtonHeight = Layout::kButtonHeight;
// Step between text lines inside a button: labels at +kLine, 0 and -kLine stack as three lines
// around its centre.
constexpr int kLine = Layout::kButtonLine;
constexpr const char* kRowFolder = "UI/SpaceShip/";

// The position is local to the parent, so a label made under a button look is hidden and shown
// together with that look.
engine::Label* LabelAt(GameObject* parent, const char* name, Vector3 pos, int w = Layout::kTextWidth, int h = kLine) {
  engine::Label* l = UT::MakeLabel(parent, name, w, h);
  l->transform().SetLocalPosition(pos);
  return l;
}

// The shared look: a tappable background that selects the row, the icon, and the text column with the
// name, the level and the description (up to two lines).
template <class Row>
Row* MakeRow(GameObject& root) {
  root.SetLayer(PimTools::NameToLayer("UI"));
  auto* row = root.AddComponent<Row>();
  // The background is 104 high in a row of 110, which leaves a gap of 6 between neighbouring rows.
  // The tap goes to the row built on this same root.
  UT::MakeButton(&root, "Back", [row] { row->OnClick(); }, kRowWidth, kRowHeight - 6);
  row->m_spriteIcon = UT::MakeSprite(&root, "Icon", {}, Layout::kIconSize, Layout::kIconSize);
  row->m_spriteIcon->transform().SetLocalPosition({Layout::kIconX, 0, 0});
  row->m_labelName = LabelAt(&root, "Name", {Layout::kTextX, 30, 0}, Layout::kTextWidth, 26);
  row->m_labelLevel = LabelAt(&root, "Level", {Layout::kTextX, 5, 0});
  row->m_labelDescription = LabelAt(&root, "Description", {Layout::kTextX, -27, 0}, Layout::kTextWidth, 42);
  return row;
}

// A live button (with the tap and, when asked, the hold-to-repeat) and its greyed look at the same place.
struct ButtonPair {
  GameObject* enable = nullptr;
  GameObject* disable = nullptr;
  UIButtonPressed* pressed = nullptr;
};

// Builds both looks as children of the row at one position, so a row switches state by activating
// one and deactivating the other. The pair starts with the live look on and the grey one off.
// `pressed` stays null unless bRepeat is set.
ButtonPair MakeButtonPair(UIListItemBase& row, const char* name, std::function<void()> onClick, bool bRepeat) {
  ButtonPair pair;
  engine::Label* liveLabel = nullptr;
  engine::Button* live =
      UT::MakeLabelButton(&row.gameObject(), std::string(name) + "Enable", std::move(onClick), &liveLabel,
                          kButtonWidth, kButtonHeight);
  live->transform().SetLocalPosition(kButtonPos);
  // The caption is cut to a single line so that the cost below it and a damage text above it have
  // room inside the button.
  liveLabel->SetDimensions(kButtonWidth, kLine);
  pair.enable = &live->gameObject();
  // The repeat component sits on the live object, and the button's press and release are passed on
  // to it. The grey look gets neither a tap nor a press handler.
  if (bRepeat) {
    pair.pressed = pair.enable->AddComponent<UIButtonPressed>();
    live->onPress = [p = pair.pressed](bool b) { p->OnPress(b); };
  }
  engine::Sprite* grey = UT::MakeSprite(&row.gameObject(), std::string(name) + "Disable", "btn_grey", kButtonWidth,
                                        kButtonHeight);
  grey->transform().SetLocalPosition(kButtonPos);
  pair.disable = &grey->gameObject();
  // The live caption goes in first and the grey one second. Builders that add, cut or clear labels
  // afterwards depend on this order.
  row.m_labelLocalize.push_back(liveLabel);
  row.m_labelLocalize.push_back(LabelAt(pair.disable, "Label", {0, 0, 0}, kButtonWidth));
  PimTools::SetActive(pair.disable, false);
  return pair;
}

// Cost exists twice, once under each look, because a label is hidden with its parent. A row that
// changes the price has to write both labels, whichever look is showing.
template <class Row>
void MakeLevelUpButtons(Row* row) {
  ButtonPair pair = MakeButtonPair(*row, "LevelUp", [row] { row->OnClickLevelUp(); }, true);
  row->m_objBtnLevelUpEnable = pair.enable;
  row->m_objBtnLevelUpDisable = pair.disable;
  row->m_UIBtnPressed = pair.pressed;
  row->m_labelCost1 = LabelAt(pair.enable, "Cost", {0, -kLine, 0}, kButtonWidth);
  row->m_labelCost2 = LabelAt(pair.disable, "Cost", {0, -kLine, 0}, kButtonWidth);
}

// Looks the path up first, for example "UI/SpaceShip/Char", and registers the builder only when
// nothing is found there. A second menu therefore reuses the first one's templates, and a template
// already stored under that path wins over the built one.
const engine::Template* RowTemplate(engine::Resources& res, const char* name, engine::TemplateBuilder build) {
  const std::string path = std::string(kRowFolder) + name;
  if (const engine::Template* t = res.Load<engine::Template>(path)) return t;
  return res.RegisterTemplate(path, std::move(build));
}

void RegisterRows(engine::Resources& res, UISpaceShipList& list) {
  list.m_ItemCharPrefab = RowTemplate(res, "Char", [](GameObject& root) {
    auto* row = MakeRow<UISpaceShipListItemChar>(root);
    // This label takes the place of a button but has no tap of its own; the tap that opens the
    // details is the one on the row's background.
    row->m_labelLocalize.push_back(LabelAt(&root, "Detail", kButtonPos, kButtonWidth, 30));
  });
  list.m_ItemShipPrefab = RowTemplate(res, "Ship", [](GameObject& root) {
    auto* row = MakeRow<UISpaceShipListItemShip>(root);
    MakeLevelUpButtons(row);
    // Damage stands one line above the caption and cost one line below, again once for each look.
    row->m_labelDMG1 = LabelAt(row->m_objBtnLevelUpEnable, "DMG", {0, kLine, 0}, kButtonWidth);
    row->m_labelDMG2 = LabelAt(row->m_objBtnLevelUpDisable, "DMG", {0, kLine, 0}, kButtonWidth);
  });
  list.m_ItemPrefab = RowTemplate(res, "Skill", [](GameObject& root) {
    auto* row = MakeRow<UISpaceShipListItemSkill>(root);
    MakeLevelUpButtons(row);
    // A third state at the same place as the two level-up looks. The three overlap, so the row has
    // to switch them against each other. The lock's caption becomes label 2, after the live and
    // grey captions at 0 and 1.
    row->m_objBtnLock = &UT::MakeSprite(&root, "Lock", "btn_lock", kButtonWidth, kButtonHeight)->gameObject();
    row->m_objBtnLock->transform().SetLocalPosition(kButtonPos);
    row->m_labelLocalize.push_back(LabelAt(row->m_objBtnLock, "Label", {0, 12, 0}, kButtonWidth, 24));
    row->m_labelRequireLevel = LabelAt(row->m_objBtnLock, "RequireLevel", {0, -12, 0}, kButtonWidth, 24);
  });
  list.m_ItemGoldExchangePrefab = RowTemplate(res, "GoldExchange", [](GameObject& root) {
    auto* row = MakeRow<UISpaceShipListItemGoldExchange>(root);
    ButtonPair pair = MakeButtonPair(*row, "Exchange", [row] { row->OnClickGoldExchange(); }, false);
    row->m_labelLocalize.clear();  // no fixed labels
    row->m_objBtnLevelUpEnable = pair.enable;
    row->m_objBtnLevelUpDisable = pair.disable;
    row->m_labelCost1 = LabelAt(pair.enable, "Cost", {0, -kLine, 0}, kButtonWidth);
    row->m_labelCost2 = LabelAt(pair.disable, "Cost", {0, -kLine, 0}, kButtonWidth);
  });
  list.m_ItemAdsBuffPrefab = RowTemplate(res, "AdsBuff", [](GameObject& root) {
    auto* row = MakeRow<UISpaceShipListItemAdsBuff>(root);
    ButtonPair pair = MakeButtonPair(*row, "ShowAds", [row] { row->OnClickShowAds(); }, false);
    // Keeps label 0, the live caption, and drops the grey one from the fixed texts: m_labelLock,
    // at the same spot in the grey look, carries the text there.
    row->m_labelLocalize.resize(1);
    row->m_objBtnEnable = pair.enable;
    row->m_objBtnDisable = pair.disable;
    row->m_labelLock = LabelAt(pair.disable, "Lock", {0, 0, 0}, kButtonWidth);
    // A second icon of the same size lies exactly over the first. With the radial fill direction a
    // partial fill covers a sector of the circle, so the plain icon can show through the rest.
    row->m_spriteIconActive = UT::MakeSprite(&root, "IconActive", {}, Layout::kIconSize, Layout::kIconSize);
    row->m_spriteIconActive->transform().SetLocalPosition({Layout::kIconX, 0, 0});
    row->m_spriteIconActive->fillDirection = engine::FillDirection::Radial360;
  });
  list.m_ItemRebirthPrefab = RowTemplate(res, "Rebirth", [](GameObject& root) {
    auto* row = MakeRow<UISpaceShipListItemRebirth>(root);
    ButtonPair pair = MakeButtonPair(*row, "Rebirth", [row] { row->OnClickRebirth(); }, false);
    // The grey look serves as the lock here and holds three lines: the unlock text, the caption
    // and the required level. The fixed labels end up in the order live caption, grey caption,
    // unlock text, description.
    row->m_objBtnRebirth = pair.enable;
    row->m_objBtnLock = pair.disable;
    row->m_labelLocalize.push_back(LabelAt(pair.disable, "UnLock", {0, kLine, 0}, kButtonWidth));
    // The name, level and description stay empty on this row: its text fills the column.
    row->m_labelLocalize.push_back(LabelAt(&root, "RebirthDescription", {Layout::kTextX, 0, 0}, Layout::kTextWidth, 96));
    row->m_labelRequireLevel = LabelAt(pair.disable, "RequireLevel", {0, -kLine, 0}, kButtonWidth);
  });
}

}  // namespace

// Builds the whole menu under the parent and returns it hidden; whoever opens it has to activate
// it. The frame comes before the list because the list is built into it, and the list must exist
// before RegisterRows can store the six templates in it.
UISpaceShip* UISpaceShip::Create(engine::GameObject* parent) {
  GameObject* go = UT::MakeChild(parent, "UISpaceShip");
  go->SetActive(false);
  go->transform().SetLocalPosition(kMenuPos);
  auto* menu = go->AddComponent<UISpaceShip>();
  UISideMenuFrame frame = MakeFrame(*go, *menu, {});
  auto* list = MakeScrollList<UISpaceShipList>(frame, kRowWidth, kRowHeight);
  RegisterRows(menu->engine().platform().resources, *list);
  menu->m_UISpaceShipList = list;
  return menu;
}

// The row's type picks the popup. Except for a skill, the content comes from the game info at the
// moment of the tap and not from the row, so it is current even if the row's texts are older.
// Without a row, a popup manager or game info nothing opens.
void UISpaceShip::OnShowDetailInfo(UISpaceShipListItem* uiItem) {
  PopUpManager* manager = PopUpManager::Instance();
  if (!uiItem || !manager || !m_getGameInfo) return;
  PlayerGameInfo& info = *m_getGameInfo;
  switch (uiItem->GetListItemType()) {
    case SSLIT_Ship:
      if (auto* popup = manager->OpenPopUpUI<UISpaceShipInfo>(UI_SPACESHIP_INFO))
        popup->SetInfo(m_getPlayer, info.GetEquipSpaceShipItem(), info.GetPlayerLevel());
      break;
    case SSLIT_Char:
      if (auto* popup = manager->OpenPopUpUI<UICharacterInfo>(UI_CHARACTER_INFO))
        popup->SetInfo(m_getPlayer, info.GetEquipCharacterItem(), info.GetPlayerLevel(), info.GetRebirthCount(),
                       info.GetBestStageLevel());
      break;
    case SSLIT_Skill:
      // The cast relies on rows of type SSLIT_Skill being UISpaceShipListItemSkill; another class
      // that reports this type would break it.
      if (auto* popup = manager->OpenPopUpUI<UISkillInfo>(UI_SKILL_INFO))
        popup->SetInfo(static_cast<UISpaceShipListItemSkill*>(uiItem)->GetSkillInfo(), m_getPlayer);
      break;
    case SSLIT_Rebirth:
      // The rebirth count comes before the player level here, while the character popup takes them
      // the other way round. This popup also gets the current stage, the character popup the best
      // one.
      if (auto* popup = manager->OpenPopUpUI<UIRebirthInfo>(UI_REBIRTH_INFO))
        popup->SetInfo(info.GetEquipCharacterItem(), info.GetRebirthCount(), info.GetPlayerLevel(),
                       info.GetCurStageLevel());
      break;
    // Gold exchange and ads rows have no detail popup, so tapping their background ends here.
    default: break;
  }
}

// Covers the ship and character popups. The row templates are not needed here, since
// UISpaceShip::Create registers them itself.
void RegisterShipMenuTemplates(engine::Resources& resources) {
  UISpaceShipInfo::RegisterTemplate(resources);
  UICharacterInfo::RegisterTemplate(resources);
}
