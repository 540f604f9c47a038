// The shop's templates, built in code: the shop (30) with its three tabs and lists, the rows of each list,
// and the buy question (31).
#include "engine/engine.h"
#include "menus/UIShop.h"
#include "menus/UIShopBuyComplete.h"
#include "ui/PimTools.h"
#include "ui/UIClickSound.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

using UT = UITemplateTools;

// The lists' clip region is this width less 60, so 1060: four rows of 260 (1040) show in full and
// scrolling brings up the others.
constexpr int kShopWidth = 1120;
constexpr int kShopHeight = 640;
constexpr int kRowWidth = 260;
constexpr int kRowHeight = 420;
constexpr int kTabWidth = 220;
// These paths are the keys under which RowTemplate looks a row up before registering it. They must
// differ from each other, or a later list would be given the row of an earlier one.
constexpr const char* kCharacterRow = "UI/Prefabs/UIShopCharacterListItem";
constexpr const char* kSpaceShipRow = "UI/Prefabs/UIShopSpaceShipListItem";
constexpr const char* kWeaponRow = "UI/Prefabs/UIShopWeaponListItem";

engine::Label* LabelAt(engine::GameObject* parent, const char* name, engine::Vector3 pos, int w, int h) {
  engine::Label* label = UT::MakeLabel(parent, name, w, h);
  label->transform().SetLocalPosition(pos);
  return label;
}

// The sprite starts with an empty name. The tags and the shadow are named right after the call;
// the shop icon and the pay icon stay unnamed in the template.
engine::Sprite* SpriteAt(engine::GameObject* parent, const char* name, engine::Vector3 pos, int w, int h) {
  engine::Sprite* sprite = UT::MakeSprite(parent, name, {}, w, h);
  sprite->transform().SetLocalPosition(pos);
  return sprite;
}

// The parts every row has: name, ability line, icon, price, buy button, tags.
void BuildRowBase(engine::GameObject& root, UIShopListItem& row) {
  // Ten units smaller than the row's cell each way, which leaves a gap of 10 between the
  // backgrounds of neighbouring rows.
  UT::MakeSprite(&root, "BackGround", "shop_slot_bg", kRowWidth - 10, kRowHeight - 10);
  row.m_labelName = LabelAt(&root, "Name", {0, 180, 0}, 240, 36);
  row.m_labelAbilityInfo = LabelAt(&root, "AbilityInfo", {0, -80, 0}, 240, 90);
  row.m_spriteShopIcon = SpriteAt(&root, "ShopIcon", {0, 60, 0}, 160, 160);
  engine::Button* buy = UT::MakeButton(&root, "Buy", nullptr, 220, 74);
  buy->transform().SetLocalPosition({0, -170, 0});
  buy->tweenTarget = &buy->gameObject();
  row.m_UIButton = buy;
  row.m_UIClickSound = buy->gameObject().AddComponent<UIClickSound>();
  // The handler keeps a plain pointer to the row. The row sits on the root that holds the button,
  // so both belong to the same object tree.
  UIShopListItem* r = &row;
  buy->onClick.push_back([r] {
    // The sound depends on its component being there and enabled; the purchase step below runs
    // either way.
    if (r->m_UIClickSound && r->m_UIClickSound->IsEnable()) r->m_UIClickSound->OnClick();
    r->OnClickBuy();
  });
  // The price parts hang from the button, so their positions count from its centre at (0, -170):
  // the icon at x -60 lies at (-60, -170) in the row.
  row.m_spritePayIcon = SpriteAt(&buy->gameObject(), "PayIcon", {-60, 0, 0}, 40, 40);
  row.m_labelPayCount = LabelAt(&buy->gameObject(), "PayCount", {30, 0, 0}, 130, 40);
  // The tag fields hold the object and not the sprite, which is why naming the picture takes a
  // GetComponent.
  row.m_objTagHot = &SpriteAt(&root, "TagHot", {-95, 185, 0}, 60, 40)->gameObject();
  row.m_objTagHot->GetComponent<engine::Sprite>()->spriteName = "shop_tag_hot";
  row.m_objSoldOut = &SpriteAt(&root, "SoldOut", {0, 40, 0}, 200, 80)->gameObject();
  row.m_objSoldOut->GetComponent<engine::Sprite>()->spriteName = "shop_soldout";
}

// Row must derive from UIShopListItem, for BuildRowBase, and have the four preview fields filled
// here: camera, model position, shadow and texture.
template <class Row>
void BuildModelRow(engine::GameObject& root) {
  auto* row = root.AddComponent<Row>();
  BuildRowBase(root, *row);
  engine::GameObject* model = UT::MakeChild(&root, "ModelCamera");
  row->m_cameraModel = model->AddComponent<engine::Camera>();
  // With an orthographic camera the model's size in the picture does not depend on its distance
  // from the camera.
  row->m_cameraModel->orthographic = true;
  // A child of the camera's object, so the model's place moves along with the camera.
  row->m_tranModelPos = &UT::MakeChild(model, "ModelPos")->transform();
  row->m_spriteShadow = SpriteAt(&root, "Shadow", {0, -10, 0}, 180, 40);
  row->m_spriteShadow->spriteName = "shadow";
  row->m_texModel = UT::MakeChild(&root, "TexModel")->AddComponent<engine::UITexture>();
  row->m_texModel->SetDimensions(220, 220);
  // Centred on the same point as the shop icon. At 220 high it spans y -50 to 170, so the shadow,
  // centred at -10, falls in its lower part.
  row->m_texModel->transform().SetLocalPosition({0, 60, 0});
}

// No preview camera or texture is made for a weapon; the row has the base parts alone.
void BuildWeaponRow(engine::GameObject& root) { BuildRowBase(root, *root.AddComponent<UIShopWeaponListItem>()); }

// Looks the path up first, so a row registered earlier is reused and its builder is not registered
// again. The builder is moved into the lambda, which then does not depend on this call's
// parameters.
const engine::Template* RowTemplate(engine::Resources& res, const char* path, engine::TemplateBuilder build) {
  if (const engine::Template* row = res.Load<engine::Template>(path)) return row;
  return res.RegisterTemplate(path, [build = std::move(build)](engine::GameObject& root) {
    root.SetLayer(PimTools::NameToLayer("UI"));
    build(root);
  });
}

// A horizontal list in a clipping panel; it is the page of its tab.
template <class List>
List* MakeList(engine::GameObject* parent, const char* name, const engine::Template* row) {
  engine::GameObject* go = UT::MakeChild(parent, name);
  go->transform().SetLocalPosition({0, -40, 0});
  auto* panel = go->AddComponent<engine::Panel>();
  panel->clipping = engine::Clipping::SoftClip;
  // Centred on the panel and 20 higher than a row, which leaves 10 free above and below.
  panel->baseClipRegion = {0, 0, kShopWidth - 60, kRowHeight + 20};
  auto* scroll = go->AddComponent<engine::ScrollView>();
  scroll->movement = engine::ScrollMovement::Horizontal;
  engine::GameObject* grid = UT::MakeChild(go, "Grid");
  // Puts the first row's left edge on the clip region's left edge: -530 + 130 = -400 for its
  // centre, and -400 - 130 = -530 for the edge.
  grid->transform().SetLocalPosition({-(kShopWidth - 60) / 2.0f + kRowWidth / 2.0f, 0, 0});
  auto* list = go->AddComponent<List>();
  list->m_ScrollView = scroll;
  list->m_tranGrid = &grid->transform();
  list->m_ItemPrefab = row;
  list->m_nItemWidth = kRowWidth;
  list->m_nItemHeight = kRowHeight;
  list->m_nVerticalCount = 1;
  return list;
}

// A tab: a button with its selected and unselected looks, each with its caption.
UIShopTab* MakeTab(UIShop& shop, engine::GameObject* parent, ShopTabType type, float x, engine::GameObject* page) {
  // Made without a handler, because the handler needs the tab component and that needs the
  // button's object first; it is added further down.
  engine::Button* button = UT::MakeButton(parent, "Tab" + std::to_string(static_cast<int>(type)), nullptr, kTabWidth, 60);
  button->transform().SetLocalPosition({x, kShopHeight / 2.0f - 70, 0});
  auto* tab = button->gameObject().AddComponent<UIShopTab>();
  tab->m_Type = type;
  tab->m_objWindow = page;
  tab->m_OnTap = &UT::MakeSprite(&button->gameObject(), "On", "tab_on", kTabWidth, 60)->gameObject();
  tab->m_OffTap = &UT::MakeSprite(&button->gameObject(), "Off", "tab_off", kTabWidth, 60)->gameObject();
  // Each tab adds two captions to the shop's list, the selected look's before the unselected
  // look's. Code that fills the list by index relies on this order.
  shop.m_labelLocalize.push_back(UT::MakeLabel(tab->m_OnTap, "Label", kTabWidth, 60));
  shop.m_labelLocalize.push_back(UT::MakeLabel(tab->m_OffTap, "Label", kTabWidth, 60));
  UIShop* s = &shop;
  button->onClick.push_back([s, tab] { s->OnClickTab(tab); });
  // A tab starts unselected, with its page hidden and its "Off" look left showing, so no list is
  // visible until a tab is selected.
  PimTools::SetActive(tab->m_OnTap, false);
  PimTools::SetActive(page, false);
  return tab;
}

// The rows come as characters, space ships, weapons. The compiler does not check the array's
// length, so the caller must pass three.
void BuildShop(engine::GameObject& root, const engine::Template* rows[3]) {
  auto* shop = root.AddComponent<UIShop>();
  UIPopUpFrame frame = UT::MakeFrame(root, *shop, {.width = kShopWidth, .height = kShopHeight});
  shop->m_labelLocalize.push_back(LabelAt(frame.content, "Title", {0, kShopHeight / 2.0f - 30, 0}, 400, 40));
  shop->m_UIShopCharacterList = MakeList<UIShopCharacterList>(frame.content, "CharacterList", rows[0]);
  shop->m_UISpaceShipList = MakeList<UIShopSpaceShipList>(frame.content, "SpaceShipList", rows[1]);
  shop->m_UIWeaponList = MakeList<UIShopWeaponList>(frame.content, "WeaponList", rows[2]);
  // The lists are made before this point because each tab takes its list's object as its page. A
  // braced list is evaluated left to right, which fixes the captions' order: counting the title as
  // 0, characters have 1 and 2, ships 3 and 4, weapons 5 and 6. The centres at -230, 0 and 230
  // leave 10 between tabs 220 wide.
  shop->m_UITap = {
      MakeTab(*shop, frame.content, STT_Character, -kTabWidth - 10.0f, &shop->m_UIShopCharacterList->gameObject()),
      MakeTab(*shop, frame.content, STT_SpaceShip, 0, &shop->m_UISpaceShipList->gameObject()),
      MakeTab(*shop, frame.content, STT_Weapon, kTabWidth + 10.0f, &shop->m_UIWeaponList->gameObject())};
}

}  // namespace

void UIShop::RegisterTemplate(engine::Resources& resources) {
  const engine::Template* rows[3] = {RowTemplate(resources, kCharacterRow, BuildModelRow<UIShopCharacterListItem>),
                                     RowTemplate(resources, kSpaceShipRow, BuildModelRow<UIShopSpaceShipListItem>),
                                     RowTemplate(resources, kWeaponRow, BuildWeaponRow)};
  // The builder holds copies of the three pointers and puts them back into an array for BuildShop,
  // so it refers to nothing local to this call.
  UIPopUpTemplate::Register(resources, UI_SHOP, "UIShop", [r0 = rows[0], r1 = rows[1], r2 = rows[2]](engine::GameObject& root) {
    const engine::Template* list[3] = {r0, r1, r2};
    BuildShop(root, list);
  });
}

void UIShopBuyAsk::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_SHOP_BUY_ASK, "UIShopBuyAsk", [](engine::GameObject& root) {
    auto* ask = root.AddComponent<UIShopBuyAsk>();
    UIPopUpFrame frame = UT::MakeFrame(root, *ask, {.width = 760, .height = 480});
    ask->m_labelBuyAsk = LabelAt(frame.content, "Ask", {0, 170, 0}, 680, 50);
    ask->m_labelPayDescription = LabelAt(frame.content, "PayDescription", {0, 40, 0}, 680, 160);
    ask->m_spritePayIcon = SpriteAt(frame.content, "PayIcon", {-80, -70, 0}, 48, 48);
    ask->m_labelPayCount = LabelAt(frame.content, "PayCount", {40, -70, 0}, 200, 48);
    // Filled by MakeLabelButton through the pointers passed below, then handed to m_labelLocalize
    // with yes at 0 and no at 1.
    engine::Label* yesLabel = nullptr;
    engine::Label* noLabel = nullptr;
    UT::MakeLabelButton(frame.content, "Yes", [ask] { ask->OnClickBuy(); }, &yesLabel, 240, 80)
        ->transform()
        .SetLocalPosition({-150, -180, 0});
    UT::MakeLabelButton(frame.content, "No", [ask] { ask->Close(); }, &noLabel, 240, 80)
        ->transform()
        .SetLocalPosition({150, -180, 0});
    ask->m_labelLocalize = {yesLabel, noLabel};
  });
}

// Single entry point for the shop's templates; the screens shown after a purchase register through
// their own function.
void RegisterShopTemplates(engine::Resources& resources) {
  UIShop::RegisterTemplate(resources);
  UIShopBuyAsk::RegisterTemplate(resources);
  RegisterShopBuyCompleteTemplates(resources);
}
