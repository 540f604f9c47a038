// The artifact menu and its popups built in code: the side-menu frame with its list, the buy row and owned
// row templates, the catalogue (16) with its grade rows and icons, the detail bubble (48), the owned
// artifact's info (15) and the purchase reveal (47).
#include "engine/engine.h"
#include "menus/UIArtifact.h"
#include "menus/UIArtifactPopups.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using UT = UITemplateTools;

// Builds the artifact side menu and its four popups as object trees in code. A root gets its view
// component, child widgets are made under it, and the component's fields are pointed at those
// children so its own methods can fill them later. Click handlers capture the component built on
// the same root. Small helpers place labels, sprites and the live and grey button pairs, and a
// path-keyed lookup keeps row and icon templates from being registered twice. Templates nest, so
// inner ones must exist before outer ones: icon, then grade row, then catalogue.
constexpr int kRowWidth = UISideMenu::cRowWidth;
constexpr int kRowHeight = 110;
constexpr int kBuyRowHeight = 120;
using Layout = UISideMenuRow;
// Where the other side menus open: one shows at a time, and the menu buttons on the right stay in reach.
constexpr Vector3 kMenuPos{-400, 240, 0};
// Shared by the live button and its grey twin, so swapping them does not shift the button on
// screen.
constexpr Vector3 kButtonPos{Layout::kButtonX, -10, 0};
constexpr int kButtonWidth = Layout::kButtonWidth;
constexpr int kButtonHeight = Layout::kButtonHeight;
constexpr int kLine = 24;  // a text line of a row
// Height of a grade row with a single line of icons: 78 for the line and 22 to spare. The row's
// sprites and the list's item height both use it, so change it here rather than in one of them.
constexpr int kGradeRowHeight = 100;
// Prefix of the template paths; the buy row, for example, is kept under "UI/Artifact/BuyRow".
constexpr const char* kFolder = "UI/Artifact/";

engine::Label* LabelAt(GameObject* parent, const char* name, Vector3 pos, int w = 220, int h = 30) {
  engine::Label* l = UT::MakeLabel(parent, name, w, h);
  l->transform().SetLocalPosition(pos);
  return l;
}

engine::Sprite* SpriteAt(GameObject* parent, const char* name, Vector3 pos, int w, int h, const char* sprite = "") {
  engine::Sprite* s = UT::MakeSprite(parent, name, sprite, w, h);
  s->transform().SetLocalPosition(pos);
  return s;
}

// A live button and its greyed look at the same place, each with its caption and price.
struct ButtonPair {
  GameObject* enable = nullptr;
  GameObject* disable = nullptr;
  engine::Label* cost1 = nullptr;
  engine::Label* cost2 = nullptr;
};

// Makes both looks of a button for a row and hands back the parts the row must switch or fill.
// Only the live one gets onClick; the grey one is a plain sprite with no handler. The row
// component must already exist, because the captions are appended to its localize list.
ButtonPair MakeButtonPair(UIListItemBase& row, const char* name, std::function<void()> onClick) {
  ButtonPair pair;
  engine::Label* liveLabel = nullptr;
  engine::Button* live = UT::MakeLabelButton(&row.gameObject(), std::string(name) + "Enable", std::move(onClick),
                                             &liveLabel, kButtonWidth, kButtonHeight);
  live->transform().SetLocalPosition(kButtonPos);
  // The caption moves up and shrinks to one line to make room for the price. Caption at 12 and
  // price at -12 are 24 apart, exactly kLine, so the two lines stack without overlapping.
  liveLabel->transform().SetLocalPosition({0, 12, 0});
  liveLabel->SetDimensions(kButtonWidth, kLine);
  pair.enable = &live->gameObject();
  pair.disable = &SpriteAt(&row.gameObject(), (std::string(name) + "Disable").c_str(), kButtonPos, kButtonWidth,
                           kButtonHeight, "btn_grey")->gameObject();
  // Order matters to code that indexes this list: the live caption goes in first, then the grey
  // one. Anything a builder appends after this call follows those two.
  row.m_labelLocalize.push_back(liveLabel);
  row.m_labelLocalize.push_back(LabelAt(pair.disable, "Label", {0, 12, 0}, kButtonWidth, kLine));
  pair.cost1 = LabelAt(pair.enable, "Cost", {0, -12, 0}, kButtonWidth, kLine);
  pair.cost2 = LabelAt(pair.disable, "Cost", {0, -12, 0}, kButtonWidth, kLine);
  // Both looks occupy the same spot, so a new row starts with the live one alone showing until the
  // row's own code swaps them.
  PimTools::SetActive(pair.disable, false);
  return pair;
}

// Returns the template already held under this path, or registers one from build. On a repeat call
// the given build is dropped, so two different builders must not share a name.
const engine::Template* Template(engine::Resources& res, const char* name, engine::TemplateBuilder build) {
  const std::string path = std::string(kFolder) + name;
  if (const engine::Template* t = res.Load<engine::Template>(path)) return t;
  return res.RegisterTemplate(path, [build = std::move(build)](GameObject& root) {
    root.SetLayer(PimTools::NameToLayer("UI"));
    build(root);
  });
}

// The localize list ends up as live caption, grey caption, description, catalogue button caption,
// since the pair is made first. Keep that order when adding a label, or texts set by index land on
// the wrong widgets.
void BuildBuyRow(GameObject& root) {
  auto* row = root.AddComponent<UIArtifactBuyListItem>();
  // Six units shorter than the row's height, 114 against 120, which leaves a gap between
  // neighbouring rows.
  UT::MakeSprite(&root, "Back", "slot_bg", kRowWidth, kBuyRowHeight - 6);
  ButtonPair pair = MakeButtonPair(*row, "Buy", [row] { row->OnClickBuyArtifactItem(); });
  row->m_objBtnBuyEnable = pair.enable;
  row->m_objBtnBuyDisable = pair.disable;
  row->m_labelCost1 = pair.cost1;
  row->m_labelCost2 = pair.cost2;
  // The description over the row's left part; under it the catalogue's button and the counts.
  row->m_labelLocalize.push_back(LabelAt(&root, "Description", {-64, 32, 0}, 272, 44));
  // Filled in by MakeLabelButton through the pointer passed to it, so it can join the localize
  // list only after that call.
  engine::Label* detail = nullptr;
  UT::MakeLabelButton(&root, "ShowDetail", [row] { row->OnClickShowDetailInfo(); }, &detail, 120, 40)
      ->transform()
      .SetLocalPosition({-140, -30, 0});
  row->m_labelLocalize.push_back(detail);
  row->m_labelGetArtifactCount = LabelAt(&root, "ArtifactCount", {-4, -18, 0}, 148, kLine);
  row->m_labelGetPointCount = LabelAt(&root, "PointCount", {-4, -42, 0}, 148, kLine);
}

void BuildOwnedRow(GameObject& root) {
  auto* row = root.AddComponent<UIArtifactListItem>();
  // The row's background is itself the button that opens the artifact's details; levelling up has
  // its own button on top of the row.
  UT::MakeButton(&root, "Back", [row] { row->OnClickDetailInfo(); }, kRowWidth, kRowHeight - 6);
  row->m_spriteIcon = SpriteAt(&root, "Icon", {Layout::kIconX, 0, 0}, Layout::kIconSize, Layout::kIconSize);
  row->m_labelNameLevel = LabelAt(&root, "NameLevel", {Layout::kTextX, 30, 0}, Layout::kTextWidth, 26);
  row->m_labelDescription = LabelAt(&root, "Description", {Layout::kTextX, -15, 0}, Layout::kTextWidth, 56);
  ButtonPair pair = MakeButtonPair(*row, "LevelUp", [row] { row->OnClickLevelUp(); });
  row->m_objBtnLevelUpEnable = pair.enable;
  row->m_objBtnLevelUpDisable = pair.disable;
  row->m_labelCost1 = pair.cost1;
  row->m_labelCost2 = pair.cost2;
}

// ---- catalogue ----

void BuildIcon(GameObject& root) {
  // The button's own sprite doubles as the artifact picture, so no separate image is laid over the
  // touch area. The selection frame is 66 against the icon's 60, so 3 units show on each side.
  auto* icon = root.AddComponent<UIArtifactGradeListItemIcon>();
  engine::Button* button = UT::MakeButton(&root, "Icon", [icon] { icon->OnClick(); }, 60, 60);
  icon->m_spriteIcon = button->gameObject().GetComponent<engine::Sprite>();
  icon->m_objSelect = &UT::MakeSprite(&root, "Select", "select_frame", 66, 66)->gameObject();
}

void BuildGradeRow(GameObject& root, const engine::Template* icon) {
  auto* row = root.AddComponent<UIArtifactGradeListItem>();
  // Background and touch area start at the height of one icon line. A grade with eight artifacts
  // needs two lines of six, which is 78 more than these sprites cover as built, so both are kept
  // in fields for resizing.
  row->m_widget = UT::MakeSprite(&root, "Back", "slot_bg", 560, kGradeRowHeight);
  row->m_colBox = UT::MakeSprite(&root, "Touch", {}, 560, kGradeRowHeight);
  row->m_labelGrade = LabelAt(&root, "Grade", {-230, -20, 0}, 80);
  auto* icons = UT::MakeChild(&root, "Icons")->AddComponent<UIArtifactGradeListItemIconList>();
  // Icons go under this grid rather than the row itself. Six cells of 68 take 408 of the row's
  // 560, leaving the left end for the grade label.
  icons->m_tranGrid = &UT::MakeChild(&icons->gameObject(), "Grid")->transform();
  icons->m_tranGrid->SetLocalPosition({-150, -40, 0});
  icons->m_IconPrefab = icon;
  row->m_UIIconList = icons;
}

void BuildCatalogue(GameObject& root, const engine::Template* gradeRow) {
  auto* popup = root.AddComponent<UIArtifactItemInfo>();
  UIPopUpFrame frame = UT::MakeFrame(root, *popup, {.width = 1100, .height = 640});
  // These two appends must stay in this order: the header gives index 0 to the detail title and
  // index 1 to the power-up text.
  popup->m_labelLocalize.push_back(LabelAt(frame.content, "Title", {0, 290, 0}, 400, 40));
  popup->m_labelLocalize.push_back(LabelAt(frame.content, "PowerUp", {-330, -180, 0}, 300, 30));
  popup->m_labelInfo = LabelAt(frame.content, "Info", {-330, -240, 0}, 360, 90);
  popup->m_labelGetAblePoint = LabelAt(frame.content, "GetAblePoint", {-330, -140, 0}, 200);
  popup->m_labelHavePoint = LabelAt(frame.content, "HavePoint", {-330, -110, 0}, 200);
  popup->m_labelGetArtifactCount = LabelAt(frame.content, "ArtifactCount", {-330, 250, 0}, 200);
  // The camera hangs off the root, outside the frame's content, and the character's parent sits
  // under the camera, so moving the camera carries the model along. The picture is shown by the
  // texture widget inside the content, which gets no render texture here.
  GameObject* model = UT::MakeChild(&root, "ModelCamera");
  popup->m_cameraModel = model->AddComponent<engine::Camera>();
  popup->m_cameraModel->orthographic = true;
  popup->m_tranCharacter = &UT::MakeChild(model, "Character")->transform();
  popup->m_texModel = UT::MakeChild(frame.content, "TexModel")->AddComponent<engine::UITexture>();
  popup->m_texModel->SetDimensions(300, 300);
  popup->m_texModel->transform().SetLocalPosition({-330, 60, 0});
  GameObject* listObj = UT::MakeChild(frame.content, "GradeList");
  listObj->transform().SetLocalPosition({200, 0, 0});
  auto* panel = listObj->AddComponent<engine::Panel>();
  // Rows scrolled past the 600 by 540 window are clipped, and dragging moves the list vertically
  // only.
  panel->clipping = engine::Clipping::SoftClip;
  panel->baseClipRegion = {0, 0, 600, 540};
  auto* scroll = listObj->AddComponent<engine::ScrollView>();
  scroll->movement = engine::ScrollMovement::Vertical;
  auto* list = listObj->AddComponent<UIArtifactGradeList>();
  list->m_ScrollView = scroll;
  list->m_tranGrid = &UT::MakeChild(listObj, "Grid")->transform();
  list->m_tranGrid->SetLocalPosition({0, 260, 0});
  list->m_ItemPrefab = gradeRow;
  // Must equal the height of the row sprites made in BuildGradeRow, otherwise rows overlap or
  // drift apart.
  list->m_nItemHeight = kGradeRowHeight;
  list->m_nItemWidth = 560;
  popup->m_UIArtifactGradeList = list;
}

void BuildDetailBubble(GameObject& root) {
  auto* popup = root.AddComponent<UIArtifactItemDetailInfo>();
  // No background and no exit button: the bubble floats over the catalogue, and the screen-sized
  // button below is what closes it.
  UIPopUpFrame frame = UT::MakeFrame(root, *popup, {.background = false, .exit = false});
  // A tap anywhere closes the bubble.
  UT::MakeButton(frame.content, "CloseArea", [popup] { popup->Close(); }, 1280, 720);
  // Everything visible hangs under this one object, so the bubble can be moved to the tapped icon
  // while the close area stays over the whole 1280 by 720 screen.
  GameObject* info = UT::MakeChild(frame.content, "Info");
  popup->m_tranInfo = &info->transform();
  UT::MakeSprite(info, "Back", "bubble_bg", 300, 160);
  popup->m_spriteIcon = SpriteAt(info, "Icon", {-110, 30, 0}, 60, 60);
  popup->m_labelArtifactName = LabelAt(info, "Name", {30, 50, 0}, 200);
  popup->m_labelArtifactGrade = LabelAt(info, "Grade", {30, 20, 0}, 200);
  popup->m_labelArtifactAbilityInfo = LabelAt(info, "Ability", {0, -40, 0}, 280, 60);
}

void BuildInfo(GameObject& root) {
  auto* popup = root.AddComponent<UIArtifactInfo>();
  UIPopUpFrame frame = UT::MakeFrame(root, *popup, {.width = 640, .height = 480});
  // The three fixed headings join the localize list from top to bottom. Name, grade, ability and
  // description depend on the artifact, so they are kept in fields instead.
  popup->m_labelLocalize.push_back(LabelAt(frame.content, "Title", {0, 200, 0}, 400, 40));
  popup->m_labelLocalize.push_back(LabelAt(frame.content, "AbilityTitle", {0, 20, 0}, 400));
  popup->m_labelLocalize.push_back(LabelAt(frame.content, "DescriptionTitle", {0, -100, 0}, 400));
  popup->m_spriteIcon = SpriteAt(frame.content, "Icon", {-200, 120, 0}, 100, 100);
  popup->m_labelName = LabelAt(frame.content, "Name", {40, 140, 0}, 300);
  popup->m_labelGrade = LabelAt(frame.content, "Grade", {40, 100, 0}, 300);
  popup->m_labelAbilityInfo = LabelAt(frame.content, "Ability", {0, -30, 0}, 560, 70);
  popup->m_labelDescription = LabelAt(frame.content, "Description", {0, -160, 0}, 560, 90);
}

void BuildBuyComplete(GameObject& root) {
  auto* popup = root.AddComponent<UIArtifactBuyComplete>();
  UIPopUpFrame frame = UT::MakeFrame(root, *popup, {.width = 560, .height = 480, .effectCamera = true});
  popup->m_CompleteCamera = UT::MakeChild(&root, "CompleteCamera")->AddComponent<engine::Camera>();
  popup->m_CompleteCamera->orthographic = true;
  // Clearing depth alone keeps the picture drawn by earlier cameras, so this camera draws over it
  // instead of wiping it.
  popup->m_CompleteCamera->clearFlags = engine::CameraClearFlags::Depth;
  // The effect's parent is a sibling of the panel, not its child, so moving or scaling the panel
  // leaves the effect as it is.
  popup->m_tranEffect = &UT::MakeChild(frame.content, "Effect")->transform();
  GameObject* panel = UT::MakeChild(frame.content, "BuyComplete");
  popup->m_tranBuyComplete = &panel->transform();
  popup->m_labelLocalize.push_back(LabelAt(panel, "Label", {0, 180, 0}, 400, 50));
  popup->m_spriteIcon = SpriteAt(panel, "Icon", {0, 40, 0}, 140, 140);
  popup->m_labelGrade = LabelAt(panel, "Grade", {0, -70, 0}, 300);
  popup->m_labelArtifactName = LabelAt(panel, "Name", {0, -110, 0}, 400);
}

}  // namespace

// Builds the menu under parent and returns it still switched off; the caller has to activate it to
// show it. The object is deactivated before the component is added, so the menu is never visible
// half built.
UIArtifact* UIArtifact::Create(GameObject* parent) {
  GameObject* go = UT::MakeChild(parent, "UIArtifact");
  go->SetActive(false);
  go->transform().SetLocalPosition(kMenuPos);
  auto* menu = go->AddComponent<UIArtifact>();
  UISideMenuFrame frame = MakeFrame(*go, *menu, {});
  // The buy row's height is passed separately because it is taller than an owned row, 120 against
  // 110.
  auto* list = MakeScrollList<UIArtifactList>(frame, kRowWidth, kRowHeight, kBuyRowHeight);
  engine::Resources& res = menu->engine().platform().resources;
  // Both row templates are looked up by path first, so creating the menu again reuses those
  // already registered.
  list->m_BuyItemPrefab = Template(res, "BuyRow", BuildBuyRow);
  list->m_ItemPrefab = Template(res, "Row", BuildOwnedRow);
  menu->m_UIArtifactList = list;
  return menu;
}

// Works from the inside out: the grade row's builder captures the icon template pointer, and the
// catalogue's builder captures the grade row's. Those pointers are used when the builders run, so
// the templates must stay alive in the resources as long as the popups can be built.
void RegisterArtifactTemplates(engine::Resources& resources) {
  const engine::Template* icon = Template(resources, "Icon", BuildIcon);
  const engine::Template* gradeRow =
      Template(resources, "GradeRow", [icon](GameObject& root) { BuildGradeRow(root, icon); });
  UIPopUpTemplate::Register(resources, UI_ARTIFACT_ITEM_INFO, "UIArtifactItemInfo",
                            [gradeRow](GameObject& root) { BuildCatalogue(root, gradeRow); });
  UIPopUpTemplate::Register(resources, UI_ARTIFACT_DETAIL_INFO, "UIArtifactItemDetailInfo", BuildDetailBubble);
  UIPopUpTemplate::Register(resources, UI_ARTIFACT_INFO, "UIArtifactInfo", BuildInfo);
  UIPopUpTemplate::Register(resources, UI_ARTIFACT_BUY_COMPLETE, "UIArtifactBuyComplete", BuildBuyComplete);
}
