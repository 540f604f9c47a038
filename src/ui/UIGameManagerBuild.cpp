// The in-game hub's widgets, built in code under the game scene's UI root (1280 x 720 UI units).
#include "engine/engine.h"
#include "engine/transform_animation.h"
#include "menus/UIArtifact.h"
#include "menus/UISpaceShip.h"
#include "menus/UIWeapon.h"
#include "ui/HUDManager.h"
#include "ui/PimTools.h"
#include "ui/UIActiveSkill.h"
#include "ui/UIBossBattle.h"
#include "ui/UIBuffInfo.h"
#include "ui/UIButtonPress.h"
#include "ui/UIGameManager.h"
#include "ui/UIGetItem.h"
#include "ui/UIGoods.h"
#include "ui/UINormalAttack.h"
#include "ui/UIPlayerInfo.h"
#include "ui/UIScreenFade.h"
#include "ui/UIStageState.h"
#include "ui/UITemplateTools.h"
#include "ui/UIVRControl.h"
#include "ui/UIWave.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using UT = UITemplateTools;

constexpr int cFadeDepth = 100;             // above every HUD widget
constexpr Vector3 cControlPos{-470, -200, 0};  // stick or pad, bottom left
constexpr int cStickAreaSize = 300;
constexpr int cStickKnobSize = 110;
constexpr float cPadButtonGap = 90;
constexpr int cPadButtonSize = 150;
constexpr Vector3 cAttackPos{500, -210, 0};  // bottom right
constexpr int cAttackSize = 170;
constexpr float cClickEffectTime = 0.2f;
// The HUD's places, so that no widget lies over another (the banners slide in at the top centre, the
// goods below them; the stage strip and under it the menu buttons on the right).
constexpr Vector3 cMenuPos{466, 54, 0};        // right edge, under the stage strip: three columns, top down
constexpr float cMenuGap = 64;
constexpr int cMenuColumns = 3;
constexpr int cMenuButtonSize = 56;
constexpr int cMarkSize = 24;
constexpr Vector3 cTopPos{0, 400, 0};          // the banners' anchor: parked just above the top edge
constexpr Vector3 cPlayerInfoPos{-460, 300, 0};
constexpr Vector3 cBuffInfoPos{-600, 220, 0};
constexpr Vector3 cStageStatePos{500, 255, 0};  // its badges stay on the screen on every stage
constexpr int cSkillButtonCount = 4;
constexpr Vector3 cSkillPos{330, -280, 0};     // the first button; the others go left
constexpr float cSkillGap = 125;
// The top icon layer lies above the HUD, out of the view of the HUD camera and of every popup camera (the
// popups stack downwards), so that its own camera alone sees its icons.
constexpr Vector3 cTopIconLayerPos{0, 2000, 0};

GameObject* MakeAt(GameObject* parent, const char* name, Vector3 pos) {
  GameObject* go = UT::MakeChild(parent, name);
  go->transform().SetLocalPosition(pos);
  return go;
}

UIScreenFade* MakeFade(GameObject* hub) {
  engine::Sprite* cover = UT::MakeSprite(hub, "ScreenFade", "fade", 1280, 720);
  cover->color = engine::Color(0, 0, 0, 1);
  cover->depth = cFadeDepth;
  auto* fade = cover->gameObject().AddComponent<UIScreenFade>();
  fade->m_spriteScreenFade = cover;
  return fade;
}

UIVRStick* MakeStick(GameObject* control) {
  GameObject* area = UT::MakeChild(control, "VRStick");
  auto* bg = area->AddComponent<engine::Sprite>();
  bg->spriteName = "vr_stick_bg";
  bg->SetDimensions(cStickAreaSize, cStickAreaSize);
  auto* stick = area->AddComponent<UIVRStick>();
  stick->m_tranVRStick = &UT::MakeSprite(area, "Knob", "vr_stick", cStickKnobSize, cStickKnobSize)->transform();
  return stick;
}

UIButtonPress* MakePadButton(GameObject* pad, const char* name, float x) {
  engine::Button* button = UT::MakeButton(pad, name, nullptr, cPadButtonSize, cPadButtonSize);
  button->transform().SetLocalPosition({x, 0, 0});
  auto* press = button->gameObject().AddComponent<UIButtonPress>();
  button->onPress = [press](bool b) { press->OnPress(b); };
  return press;
}

UIVRPad* MakePad(GameObject* control) {
  GameObject* go = UT::MakeChild(control, "VRPad");
  auto* pad = go->AddComponent<UIVRPad>();
  pad->m_UIBtnPressLeft = MakePadButton(go, "Left", -cPadButtonGap);
  pad->m_UIBtnPressRight = MakePadButton(go, "Right", cPadButtonGap);
  return pad;
}

UINormalAttack* MakeAttack(GameObject* hub) {
  GameObject* go = MakeAt(hub, "NormalAttack", cAttackPos);
  auto* bg = go->AddComponent<engine::Sprite>();
  bg->spriteName = "btn_attack";
  bg->SetDimensions(cAttackSize, cAttackSize);
  auto* attack = go->AddComponent<UINormalAttack>();
  GameObject* effect = &UT::MakeSprite(go, "ClickEffect", "btn_attack_effect", cAttackSize, cAttackSize)->gameObject();
  auto* ani = effect->AddComponent<engine::TransformAnimation>();
  ani->clips.push_back({"Click", cClickEffectTime, {{0, Vector3::zero()}, {cClickEffectTime, Vector3::zero()}}});
  attack->m_aniClickEffect = ani;
  PimTools::SetActive(effect, false);
  return attack;
}

// A menu button of the HUD: its handler, and the hub's field for its new-item mark, if it has one.
struct MenuButton {
  const char* name;
  const char* sprite;
  void (UIGameManager::*onClick)();
  GameObject* UIGameManager::*mark;
};

constexpr MenuButton kMenuButtons[] = {
    {"SpaceShip", "btn_menu_spaceship", &UIGameManager::OnClickSpaceShip, &UIGameManager::m_objNewSpaceShip},
    {"Weapon", "btn_menu_weapon", &UIGameManager::OnClickWeapon, &UIGameManager::m_objNewWeapon},
    {"Artifact", "btn_menu_artifact", &UIGameManager::OnClickArtifact, &UIGameManager::m_objNewArtifact},
    {"Inventory", "btn_menu_inventory", &UIGameManager::OnClickInventory, &UIGameManager::m_objNewInventory},
    {"Shop", "btn_menu_shop", &UIGameManager::OnClickShop, nullptr},
    {"Quest", "btn_menu_quest", &UIGameManager::OnClickQuest, &UIGameManager::m_objNewQuest},
    {"Rank", "btn_menu_rank", &UIGameManager::OnClickRank, nullptr},
    {"GooglePlay", "btn_menu_leaderboard", &UIGameManager::OnClickGooglePlay, nullptr},
    {"Option", "btn_menu_option", &UIGameManager::OnClickOption, nullptr},
};

// A new-item mark at the button's top right corner, hidden until something is new.
GameObject* MakeMark(GameObject* button) {
  engine::Sprite* mark = UT::MakeSprite(button, "New", "icon_new", cMarkSize, cMarkSize);
  const float corner = static_cast<float>(cMenuButtonSize - cMarkSize) / 2;
  mark->transform().SetLocalPosition({corner, corner, 0});
  PimTools::SetActive(mark, false);
  return &mark->gameObject();
}

// The buttons lie in rows of two; the ranking button is the hub's m_objRank, shown by SetInfo.
void MakeMenuButtons(UIGameManager* hub, GameObject* go) {
  GameObject* menu = MakeAt(go, "Menu", cMenuPos);
  int i = 0;
  for (const MenuButton& m : kMenuButtons) {
    auto onClick = m.onClick;
    engine::Button* button =
        UT::MakeButton(menu, m.name, [hub, onClick] { (hub->*onClick)(); }, cMenuButtonSize, cMenuButtonSize);
    if (auto* sprite = button->gameObject().GetComponent<engine::Sprite>()) sprite->spriteName = m.sprite;
    button->transform().SetLocalPosition({cMenuGap * static_cast<float>(i % cMenuColumns),
                                          -cMenuGap * static_cast<float>(i / cMenuColumns), 0});
    if (m.mark) hub->*m.mark = MakeMark(&button->gameObject());
    if (m.onClick == &UIGameManager::OnClickRank) hub->m_objRank = &button->gameObject();
    ++i;
  }
}

template <class T>
T* Place(T* widget, Vector3 pos) {
  if (widget) widget->transform().SetLocalPosition(pos);
  return widget;
}

void MakeHud(UIGameManager* hub, GameObject* go) {
  GameObject* top = MakeAt(go, "Top", cTopPos);
  hub->m_UIWave = Place(UIWave::Create(top), {0, UIGameManager::cWaveStartPos, 0});
  hub->m_UIBossBattle = Place(UIBossBattle::Create(top), {0, UIGameManager::cBossBattleStartPos, 0});
  hub->m_UIPlayerInfo = Place(UIPlayerInfo::Create(go), cPlayerInfoPos);
  hub->m_UIBuffInfo = Place(UIBuffInfo::Create(go), cBuffInfoPos);
  hub->m_UIStageStateInfo = Place(UIStageState::Create(go), cStageStatePos);
  for (int i = 0; i < cSkillButtonCount; ++i)
    hub->m_arrayUIActiveAttack.push_back(
        Place(UIActiveSkill::Create(go, i), cSkillPos - Vector3{cSkillGap * static_cast<float>(i), 0, 0}));
  hub->m_HUDManager = HUDManager::Create(go);
}

// The top icon layer with its camera, which the hub lifts above every popup camera when it starts.
UIGetItemManager* MakeTopIconLayer(UIGameManager* hub, GameObject* go) {
  GameObject* layer = MakeAt(go, "GetItemTop", cTopIconLayerPos);
  auto* camera = layer->AddComponent<engine::Camera>();
  camera->orthographicSize = 1;
  camera->nearClipPlane = -10;  // the icons lie in the camera's own plane
  camera->farClipPlane = 10;
  camera->clearFlags = engine::CameraClearFlags::Depth;
  camera->cullingMask = 1 << PimTools::NameToLayer("UI");
  hub->m_cameraGetItemForUI = camera;
  return layer->AddComponent<UIGetItemManager>();
}

// The side menus' camera: the HUD camera's view of the side-menu layer, just above the HUD and below every
// popup. One camera for the layer, so two open panels are each drawn once.
void MakeSideMenuCamera(engine::Engine& e, const engine::Camera* uiCamera) {
  engine::Transform* parent = uiCamera->transform().parent();
  GameObject* go = e.Create("SideMenuCamera", parent ? &parent->gameObject() : nullptr);
  go->transform().SetLocalPosition(uiCamera->transform().localPosition());
  auto* camera = go->AddComponent<engine::Camera>();
  camera->orthographicSize = uiCamera->orthographicSize;
  camera->nearClipPlane = uiCamera->nearClipPlane;
  camera->farClipPlane = uiCamera->farClipPlane;
  camera->clearFlags = engine::CameraClearFlags::Depth;
  camera->cullingMask = 1 << PimTools::NameToLayer(UISideMenu::cLayerName);
  camera->depth = uiCamera->depth + 1;
}

}  // namespace

UIGameManager* UIGameManager::Build(engine::GameObject* uiRoot, engine::Camera* uiCamera) {
  GameObject* go = UT::MakeChild(uiRoot, "UIGameManager");
  go->SetActive(false);  // every reference is set before the hub's first step
  auto* hub = go->AddComponent<UIGameManager>();
  hub->m_UICamera = uiCamera;
  MakeHud(hub, go);
  GameObject* control = MakeAt(go, "VRControl", cControlPos);
  hub->m_UIVRControl = control->AddComponent<UIVRControl>();
  hub->m_UIVRControl->m_VRStick = MakeStick(control);
  hub->m_UIVRControl->m_VRPad = MakePad(control);
  hub->m_UINormalAttack = MakeAttack(go);
  MakeMenuButtons(hub, go);
  if (uiCamera) MakeSideMenuCamera(hub->engine(), uiCamera);
  hub->m_UISpaceShip = UISpaceShip::Create(go);
  hub->m_UIWeapon = UIWeapon::Create(go);
  hub->m_UIArtifact = UIArtifact::Create(go);
  hub->m_UIGoods = UIGoods::Create(go);
  UIGetItem::RegisterTemplate(hub->engine().platform().resources);
  hub->m_UIGetItemManagerHUD = UT::MakeChild(go, "GetItemHUD")->AddComponent<UIGetItemManager>();
  hub->m_UIGetItemManagerTop = MakeTopIconLayer(hub, go);
  hub->m_UIScreenFade = MakeFade(go);
  PimTools::ChangeLayers(go, "UI");
  go->SetActive(true);
  return hub;
}
