/*
 * Assembles the game in code: InstallGame registers the popup templates, connects the request hub
 * and registers a builder for each of the three scenes, which the engine runs later. Each builder
 * starts with MakeUIRoot, creates its controller on an inactive object, fills the controller's
 * fields and activates the object last, so that waking finds them complete. The small helpers make
 * the cameras, labels, animations and background layers that the builders share.
 */
#include "scenes/GameScenes.h"

#include <array>

#include "battle/BonelEffect.h"
#include "battle/CameraManager.h"
#include "core/BackgroundEffect.h"
#include "data/OrbaltDataManager.h"
#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/widgets.h"
#include "menus/SlotMenuTemplates.h"
#include "menus/UIInventoryWeaponMenu.h"
#include "menus/UIEnchantAsks.h"
#include "menus/UIEnchantResults.h"
#include "menus/UIEvent.h"
#include "menus/UIOption.h"
#include "menus/UIInventory.h"
#include "menus/UIRewardWeaponComplete.h"
#include "menus/UIArtifactPopups.h"
#include "menus/UIShop.h"
#include "menus/UISpaceShip.h"
#include "menus/UIQuestScreens.h"
#include "menus/UIRankScreens.h"
#include "menus/UITimeWarpScreens.h"
#include "net/WebNetwork.h"
#include "player/PlayerGameInfo.h"
#include "scenes/GameManager.h"
#include "scenes/OrbaltGameSystem.h"
#include "scenes/Pellux.h"
#include "scenes/TitleManager.h"
#include "scenes/UIStart.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIGameManager.h"
#include "ui/UIStageBanners.h"
#include "ui/UIStageResults.h"
#include "ui/UIResolutionManager.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITutorial.h"

namespace {

// The popups the built scenes open.
constexpr std::array kStartUpPopUps = {UI_LOADING, UI_SCREENBLOCK, UI_MESSAGEBOX, UI_LINE_MESSAGE, UI_BUY_ASK};

// Where the boss moves between, around the player at the centre.
constexpr std::array<engine::Vector3, 4> kBossAnchors{{{-12, 8, 0}, {12, 8, 0}, {12, -8, 0}, {-12, -8, 0}}};

// The request hub's callbacks into the lifecycle object and the player state, handed to the hub.
bool WireHub() {
  // Without a hub nothing is wired, and InstallGame reports the failure to its caller.
  WebNetwork* hub = WebNetwork::Instance();
  if (!hub) return false;
  WebNetworkHooks h;
  // The lifecycle object is looked up at each call and not captured, so the hook does nothing when
  // there is no instance at that moment.
  h.OnGotoTitle = [] {
    if (OrbaltGameSystem* s = OrbaltGameSystem::Instance()) s->OnGotoTitle(nullptr);
  };
  h.OnExit = [] {
    if (OrbaltGameSystem* s = OrbaltGameSystem::Instance()) s->OnExit(nullptr);
  };
  WireHubToPlayer(h);
  // The hooks are moved into the hub, so every callback has to be filled in before this line.
  hub->SetHooks(std::move(h));
  return true;
}

// The UI root of a scene: root scaling, the UI camera, the scene's popup manager and the resolution
// manager's background camera.
engine::GameObject* MakeUIRoot(engine::Engine& e) {
  engine::GameObject* root = e.Create("UI Root");
  root->AddComponent<engine::UIRoot>();
  auto* cam = e.Create("Camera", root)->AddComponent<engine::Camera>();
  cam->orthographicSize = 1;
  cam->nearClipPlane = -10;  // the widgets lie in the camera's own plane
  cam->farClipPlane = 10;
  // Layer 5 alone, the same number as kUILayer below. A widget is drawn only once its object is on
  // that layer, which is why the scene builders call ChangeLayers on the root after filling it.
  cam->cullingMask = 1 << 5;
  e.Create("PopUpManager", root)->AddComponent<PopUpManager>();
  // The background camera that clears the screen black below the others, joined to this root.
  engine::GameObject* background = e.Create("UIResolutionManager", root);
  // Inactive while the camera and the root reference are put in place, so the resolution manager
  // does not wake with m_uiRoot still null.
  background->SetActive(false);
  background->AddComponent<engine::Camera>();
  background->AddComponent<UIResolutionManager>()->m_uiRoot = root->GetComponent<engine::UIRoot>();
  background->SetActive(true);
  return root;
}

engine::SkeletonAnimation* MakeAnimation(engine::Engine& e, engine::GameObject* parent, const char* name,
                                         const char* set, engine::Vector2 size = {1, 1}) {
  auto* a = e.Create(name, parent)->AddComponent<engine::SkeletonAnimation>();
  a->SetAnimationSet(set);
  a->size = size;
  return a;
}

// The intro's and the title's layout, in UI units of the 1280 x 720 root: the logos and the title art in
// the upper half, the loading line and the start panel below them, the rights line at the bottom.
constexpr engine::Vector2 kLogoSize{512, 256};
// Both language versions of the title animation use this size, so they cover the same area.
constexpr engine::Vector2 kTitleArtSize{640, 170};
constexpr engine::Vector3 kTitlePos{0, 150, 0};
constexpr engine::Vector3 kStartPanelPos{0, -200, 0};
constexpr engine::Vector3 kRightsPos{0, -320, 0};

engine::GameObject* Place(engine::GameObject* go, engine::Vector3 pos) {
  go->transform().SetLocalPosition(pos);
  return go;
}

engine::Label* MakeLabel(engine::Engine& e, engine::GameObject* parent, const char* name, int w, int h) {
  auto* l = e.Create(name, parent)->AddComponent<engine::Label>();
  l->SetDimensions(w, h);
  return l;
}

// The whole screen takes the tap; the area itself shows nothing.
void MakeTouchArea(engine::GameObject* go) {
  auto* area = go->AddComponent<engine::Sprite>();
  area->SetDimensions(1280, 720);
  area->SetAlpha(0);
}

// The four scrolling background layers, slowest first.
std::array<BackgroundEffect*, 4> MakeBackgroundLayers(engine::Engine& e, engine::GameObject* parent) {
  // Each layer moves at twice the speed of the one before it, which gives the impression of depth.
  const float speeds[] = {10, 20, 40, 80};
  std::array<BackgroundEffect*, 4> layers{};
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* layer = e.Create("Layer" + std::to_string(i + 1), parent);
    // The layer sleeps until its texture and speed are set, so the effect does not start with
    // empty fields.
    layer->SetActive(false);
    auto* effect = layer->AddComponent<BackgroundEffect>();
    engine::GameObject* tex = e.Create("Texture", layer);
    auto* texture = tex->AddComponent<engine::UITexture>();
    // Two screens wide: 2 x 1280 = 2560, at the full height of 720.
    texture->SetDimensions(2560, 720);
    effect->m_tranTex1 = &tex->transform();
    effect->m_tex1 = texture;
    effect->m_fMoveSpeed = speeds[i];
    layer->SetActive(true);
    layers[static_cast<size_t>(i)] = effect;
  }
  return layers;
}

// A skeletal effect (fever, rebirth): the effect player over its animation, hidden until played.
BonelEffect* MakeEffect(engine::Engine& e, engine::GameObject* parent, const char* name, const char* set) {
  engine::GameObject* obj = e.Create(name, parent);
  // The animation child is made before the effect component is added, so it is already there when
  // the component starts on the active object.
  MakeAnimation(e, obj, "Animation", set);
  auto* effect = obj->AddComponent<BonelEffect>();
  effect->m_strAniName = "animation";
  return effect;
}

}  // namespace

// Fills only the hooks that concern the player; OnGotoTitle and OnExit are left to WireHub. Each
// callback asks for the player instance when it is called, so the hub reads the current state and
// not a snapshot from installation. The quest, slot and skill hooks return the address of the
// player's own containers, so the hub must not treat those as copies.
void WireHubToPlayer(WebNetworkHooks& h) {
  h.GetNickName = [] { return PlayerGameInfo::Instance()->GetNickName(); };
  h.GetUniqueID = [] { return PlayerGameInfo::Instance()->GetUniqueID(); };
  h.GetQuestInfos = [] { return &PlayerGameInfo::Instance()->GetQuestInfos(); };
  h.SetEventInfo = [](const std::string& data) { PlayerGameInfo::Instance()->SetEventInfo(data); };
  h.GetAccessToken = [] { return PlayerGameInfo::Instance()->GetAccessToken(); };
  h.GetGoldCount = [] { return PlayerGameInfo::Instance()->GetGoldCount(); };
  h.GetPlayerLevel = [] { return PlayerGameInfo::Instance()->GetPlayerLevel(); };
  h.GetSlotInfoList = [] { return &PlayerGameInfo::Instance()->GetSlotInfoList(); };
  h.GetSkillInfos = [] { return &PlayerGameInfo::Instance()->GetSkillInfos(); };
  h.HoldPlayerRecord = [] { return PlayerGameInfo::Instance()->ShareGameData(); };
}

// Runs in a fixed order: design data folder, popup templates, the check of the start-up popups,
// the hub, then the scenes. On failure it returns false before any scene is registered and writes
// the reason to error, which may be null.
bool InstallGame(engine::Engine& e, const GameInstallOptions& options, std::string* error) {
  OrbaltDataManager::SetResourceFolder(options.designDataFolder);
  RegisterFrameworkPopUpTemplates(e.platform().resources);
  RegisterStageBannerTemplates(e.platform().resources);
  UITutorial::RegisterTemplate(e.platform().resources);
  RegisterOptionTemplates(e.platform().resources);
  UIEvent::RegisterTemplate(e.platform().resources);
  UIShopBuyWeaponComplete::RegisterTemplate(e.platform().resources);
  UIRewardWeaponComplete::RegisterTemplate(e.platform().resources);
  RegisterShopTemplates(e.platform().resources);
  RegisterArtifactTemplates(e.platform().resources);
  RegisterStageResultTemplates(e.platform().resources);
  RegisterShipMenuTemplates(e.platform().resources);
  RegisterTimeWarpTemplates(e.platform().resources);
  RegisterInventoryWeaponTemplates(e.platform().resources);
  RegisterEnchantAskTemplates(e.platform().resources);
  RegisterEnchantResultTemplates(e.platform().resources);
  RegisterSlotMenuTemplates(e.platform().resources);
  RegisterRankTemplates(e.platform().resources);
  UIInventory::RegisterTemplate(e.platform().resources);
  RegisterQuestTemplates(e.platform().resources);
  std::string why;
  // Has to follow the registrations above, since it checks that the popups listed in
  // kStartUpPopUps can be used. The other popups are not part of this check.
  if (!UIPopUpTemplate::CheckAtStartUp(kStartUpPopUps, &why)) {
    if (error) *error = why;
    return false;
  }
  if (!WireHub()) {
    if (error) *error = "the request hub could not be made";
    return false;
  }
  // The builders capture the engine by reference and run when a scene is created, not here, so the
  // engine has to outlive its registered scenes.
  e.RegisterScene(kIntroScene, [&e](engine::Scene&) { BuildIntroScene(e); });
  e.RegisterScene(kTitleScene, [&e](engine::Scene&) { BuildTitleScene(e); });
  e.RegisterScene(kGameScene, [&e](engine::Scene&) { BuildGameScene(e); });
  return true;
}

void BuildIntroScene(engine::Engine& e) {
  engine::GameObject* root = MakeUIRoot(e);
  // Built inactive: the controller's fields are in place before it wakes.
  engine::GameObject* intro = e.Create("Pellux", root);
  intro->SetActive(false);
  auto* pellux = intro->AddComponent<Pellux>();
  pellux->m_aniPellux = MakeAnimation(e, intro, "Logo", "Animation/Intro/Pellux", kLogoSize);
  engine::GameObject* start = e.Create("Start", intro);
  MakeTouchArea(start);
  MakeLabel(e, start, "Label", 400, 60)->text = "Touch";
  // The click handler keeps a Ref and tests it, so a tap that arrives when the controller is gone
  // does nothing.
  engine::Ref<Pellux> ref(pellux);
  start->AddComponent<engine::Button>()->onClick.push_back([ref] {
    if (ref) ref->OnClickStart();
  });
  // The start object is left active here; the controller receives it and can switch it on and off.
  pellux->m_objStart = start;
  PimTools::ChangeLayers(root, "UI");  // the UI camera draws and hit-tests the whole tree
  // Comes last: the animation, the start object and the layers are all set before the controller
  // wakes.
  intro->SetActive(true);
}

void BuildTitleScene(engine::Engine& e) {
  engine::GameObject* root = MakeUIRoot(e);
  engine::GameObject* title = e.Create("TitleManager", root);
  title->SetActive(false);
  auto* t = title->AddComponent<TitleManager>();

  // The order of the array is the order of speed, so m_Background1 gets the slowest layer (10) and
  // m_Background4 the fastest (80).
  std::array<BackgroundEffect*, 4> layers = MakeBackgroundLayers(e, e.Create("Background", title));
  t->m_Background1 = layers[0];
  t->m_Background2 = layers[1];
  t->m_Background3 = layers[2];
  t->m_Background4 = layers[3];

  auto* studio = e.Create("QuessaLogo", title)->AddComponent<engine::Sprite>();
  studio->spriteName = "studio_logo";
  studio->SetDimensions(static_cast<int>(kLogoSize.x), static_cast<int>(kLogoSize.y));
  t->m_widgetQuessaLogo = studio;
  auto* rights = MakeLabel(e, title, "Rights", 1000, 30);
  Place(&rights->gameObject(), kRightsPos);
  rights->text = "(C) Orbalt";
  t->m_widgetRights = rights;
  t->m_objTitle = Place(e.Create("Title", title), kTitlePos);
  auto* logo = e.Create("TitleLogo", t->m_objTitle)->AddComponent<engine::Sprite>();
  logo->spriteName = "title_logo";
  logo->SetDimensions(800, 240);
  // Both language animations are built at the same spot, on top of each other. Nothing here
  // chooses between them; the title manager gets a pointer to each.
  t->m_objSkyvane = Place(e.Create("Skyvane", title), kTitlePos);
  t->m_aniSkyvane = MakeAnimation(e, t->m_objSkyvane, "SkyvaneKor", "Animation/Title/Skyvane", kTitleArtSize);
  t->m_aniSkyvane_Eng =
      MakeAnimation(e, t->m_objSkyvane, "SkyvaneEng", "Animation/Title/Skyvane_Eng", kTitleArtSize);
  t->m_labelLoading = MakeLabel(e, title, "Loading", 400, 40);
  // The loading line and the start panel share this position, so showing both at once would
  // overlap them.
  Place(&t->m_labelLoading->gameObject(), kStartPanelPos);

  engine::GameObject* start = Place(e.Create("StartPanel", title), kStartPanelPos);
  // The panel is switched off on its own while its background widget and minimum value are filled
  // in, as its controller is separate from the title's.
  start->SetActive(false);
  auto* panel = start->AddComponent<UIStart>();
  auto* back = e.Create("BackGround", start)->AddComponent<engine::Sprite>();
  back->spriteName = "start_panel_bg";
  back->SetDimensions(1280, 120);
  panel->m_widgetBackGround = back;
  panel->m_nMinValue = 200;
  engine::GameObject* button = e.Create("GameStart", start);
  MakeTouchArea(button);
  // Gets no text here. It is handed to the title manager in the list of labels to localize.
  t->m_labelLocalize.push_back(MakeLabel(e, button, "Label", 600, 60));
  engine::Ref<TitleManager> ref(t);
  button->AddComponent<engine::Button>()->onClick.push_back([ref] {
    if (ref) ref->OnClickGameStart();
  });
  // The panel's own flag is set while its parent, the title object, is still inactive; the parent
  // is activated at the end, when the title manager's fields are complete.
  start->SetActive(true);
  t->m_objStart = start;
  t->m_UIStart = panel;
  // Runs after the last object is created, because the UI camera draws layer 5 only and an object
  // added later would need its layer set separately.
  PimTools::ChangeLayers(root, "UI");
  title->SetActive(true);
}

// Must stay equal to the layer in the UI camera's mask in MakeUIRoot, or the game camera would
// leave out the wrong layer.
constexpr int kUILayer = 5;
constexpr int kBackgroundLayer = 9;
constexpr float kGameCameraZ = -10;  // the stage lies near z = 0, in front of the camera's near plane

// The game camera over the stage, below the HUD; below it a camera that draws the background's texture
// widgets in UI pixels (a screen is 720 high), so they stay behind the world's renderers.
engine::Camera* MakeGameCameras(engine::Engine& e, engine::GameObject* game, engine::GameObject* background) {
  // Moves the background tree to a layer of its own, so that one camera can draw it and the other
  // leave it out.
  PimTools::ChangeLayers(background, kBackgroundLayer);
  auto* back = e.Create("BackgroundCamera", game)->AddComponent<engine::Camera>();
  // Half of the 720 pixel screen height, so one unit in this camera is one UI pixel.
  back->orthographicSize = 360;
  back->nearClipPlane = -10;
  back->farClipPlane = 10;
  back->cullingMask = 1 << kBackgroundLayer;
  // The lower depth is drawn first: the background at -2, then the stage at -1 over it.
  back->depth = -2;
  // Clears depth only, so the colours already on the screen stay; the black comes from the
  // background camera of the UI root.
  back->clearFlags = engine::CameraClearFlags::Depth;
  auto* cam = e.Create("GameCamera", game)->AddComponent<engine::Camera>();
  cam->transform().SetLocalPosition({0, 0, kGameCameraZ});
  const int sideMenuLayer = PimTools::NameToLayer(UISideMenu::cLayerName);
  // Everything except three layers. The UI and background bits are 1 << 5 = 32 and 1 << 9 = 512;
  // together with the side menu's bit they are cleared from the mask, so none of these is drawn a
  // second time by the stage camera.
  cam->cullingMask = ~((1 << kUILayer) | (1 << sideMenuLayer) | (1 << kBackgroundLayer));
  cam->depth = -1;
  cam->clearFlags = engine::CameraClearFlags::Depth;
  return cam;
}

// The stage: the game camera, the background, the unit container, the boss anchors, the fever and rebirth
// effects and the in-game hub's root; the game manager wakes last, when every field is in place.
void BuildGameScene(engine::Engine& e) {
  engine::GameObject* root = MakeUIRoot(e);
  // Two cameras hang under this root. The search has to meet the UI camera, which MakeUIRoot
  // creates before the resolution manager's; swapping their creation order could pick the wrong
  // one.
  auto* uiCamera = root->GetComponentInChildren<engine::Camera>();
  uiCamera->clearFlags = engine::CameraClearFlags::Depth;  // the stage shows through the HUD
  UIGameManager* hub = UIGameManager::Build(root, uiCamera);
  // Called after Build, so what the hub has put under the root gets the layer too. The stage
  // objects are made later under a separate object and are not affected.
  PimTools::ChangeLayers(root, "UI");

  engine::GameObject* game = e.Create("GameManager");
  // GameManager::Awake uses the hub and the background and camera managers without creating them,
  // so the object must stay inactive until all of them are assigned.
  game->SetActive(false);
  auto* manager = game->AddComponent<GameManager>();
  engine::GameObject* background = e.Create("Background", game);
  manager->m_BackgroundManager = background->AddComponent<BackgroundManager>();
  std::array<BackgroundEffect*, 4> layers = MakeBackgroundLayers(e, background);
  for (size_t i = 0; i < layers.size(); ++i) manager->m_BackgroundManager->m_Background[i] = layers[i];
  manager->m_GameCamera = MakeGameCameras(e, game, background);
  // The camera manager sits on the camera's own object, so moving that object moves the view.
  manager->m_CameraManager = manager->m_GameCamera->gameObject().AddComponent<CameraManager>();
  manager->m_CameraManager->m_Camera = manager->m_GameCamera;
  manager->m_tranUnit = &e.Create("Units", game)->transform();
  for (size_t i = 0; i < kBossAnchors.size(); ++i) {
    engine::GameObject* anchor = e.Create("BossPos" + std::to_string(i + 1), game);
    // Set as a world position, unlike the local positions used for the title's layout. The list
    // keeps the order of kBossAnchors: upper left, upper right, lower right, lower left.
    anchor->transform().SetPosition(kBossAnchors[i]);
    manager->m_tranBossPos.emplace_back(&anchor->transform());
  }
  manager->m_FeverEffect = MakeEffect(e, game, "FeverEffect", "Animation/Effect/Effect_Fever");
  manager->m_RebirthEffect = MakeEffect(e, game, "RebirthEffect", "Animation/Effect/Effect_Rebirth");
  // This is the object that carries the rebirth effect, with the animation as its child, so hiding
  // it in CreateGameMode hides both.
  manager->m_objRebirth = &manager->m_RebirthEffect->gameObject();
  manager->m_UIGameManager = hub;
  // Starts GameManager::Awake and with it the whole bootstrap, so nothing the manager needs may be
  // assigned after this line.
  game->SetActive(true);
}
