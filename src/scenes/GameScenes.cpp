#include "scenes/GameScenes.h"

#include <array>

#include "core/BackgroundEffect.h"
#include "data/OrbaltDataManager.h"
#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/widgets.h"
#include "net/WebNetwork.h"
#include "player/PlayerGameInfo.h"
#include "scenes/OrbaltGameSystem.h"
#include "scenes/Pellux.h"
#include "scenes/TitleManager.h"
#include "scenes/UIStart.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIResolutionManager.h"
#include "ui/UIPopUpTemplate.h"

namespace {

// The popups the built scenes open.
constexpr std::array kStartUpPopUps = {UI_LOADING, UI_SCREENBLOCK, UI_MESSAGEBOX, UI_LINE_MESSAGE, UI_BUY_ASK};

// The request hub's callbacks into the lifecycle object and the player state, handed to the hub.
bool WireHub() {
  WebNetwork* hub = WebNetwork::Instance();
  if (!hub) return false;
  WebNetworkHooks h;
  h.OnGotoTitle = [] {
    if (OrbaltGameSystem* s = OrbaltGameSystem::Instance()) s->OnGotoTitle(nullptr);
  };
  h.OnExit = [] {
    if (OrbaltGameSystem* s = OrbaltGameSystem::Instance()) s->OnExit(nullptr);
  };
  WireHubToPlayer(h);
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
  cam->cullingMask = 1 << 5;
  e.Create("PopUpManager", root)->AddComponent<PopUpManager>();
  // The background camera that clears the screen black below the others, joined to this root.
  engine::GameObject* background = e.Create("UIResolutionManager", root);
  background->SetActive(false);
  background->AddComponent<engine::Camera>();
  background->AddComponent<UIResolutionManager>()->m_uiRoot = root->GetComponent<engine::UIRoot>();
  background->SetActive(true);
  return root;
}

engine::SkeletonAnimation* MakeAnimation(engine::Engine& e, engine::GameObject* parent, const char* name,
                                         const char* set) {
  auto* a = e.Create(name, parent)->AddComponent<engine::SkeletonAnimation>();
  a->SetAnimationSet(set);
  return a;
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

}  // namespace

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

bool InstallGame(engine::Engine& e, const GameInstallOptions& options, std::string* error) {
  OrbaltDataManager::SetResourceFolder(options.designDataFolder);
  RegisterFrameworkPopUpTemplates(e.platform().resources);
  std::string why;
  if (!UIPopUpTemplate::CheckAtStartUp(kStartUpPopUps, &why)) {
    if (error) *error = why;
    return false;
  }
  if (!WireHub()) {
    if (error) *error = "the request hub could not be made";
    return false;
  }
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
  pellux->m_aniPellux = MakeAnimation(e, intro, "Logo", "Animation/Intro/Pellux");
  engine::GameObject* start = e.Create("Start", intro);
  MakeTouchArea(start);
  MakeLabel(e, start, "Label", 400, 60)->text = "Touch";
  engine::Ref<Pellux> ref(pellux);
  start->AddComponent<engine::Button>()->onClick.push_back([ref] {
    if (ref) ref->OnClickStart();
  });
  pellux->m_objStart = start;
  PimTools::ChangeLayers(root, "UI");  // the UI camera draws and hit-tests the whole tree
  intro->SetActive(true);
}

void BuildTitleScene(engine::Engine& e) {
  engine::GameObject* root = MakeUIRoot(e);
  engine::GameObject* title = e.Create("TitleManager", root);
  title->SetActive(false);
  auto* t = title->AddComponent<TitleManager>();

  engine::GameObject* bg = e.Create("Background", title);
  BackgroundEffect** layers[] = {&t->m_Background1, &t->m_Background2, &t->m_Background3, &t->m_Background4};
  const float speeds[] = {10, 20, 40, 80};
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* layer = e.Create("Layer" + std::to_string(i + 1), bg);
    layer->SetActive(false);
    auto* effect = layer->AddComponent<BackgroundEffect>();
    engine::GameObject* tex = e.Create("Texture", layer);
    auto* texture = tex->AddComponent<engine::UITexture>();
    texture->SetDimensions(2560, 720);
    effect->m_tranTex1 = &tex->transform();
    effect->m_tex1 = texture;
    effect->m_fMoveSpeed = speeds[i];
    layer->SetActive(true);
    *layers[i] = effect;
  }

  t->m_widgetQuessaLogo = e.Create("QuessaLogo", title)->AddComponent<engine::Sprite>();
  t->m_widgetQuessaLogo->SetDimensions(512, 256);
  auto* rights = MakeLabel(e, title, "Rights", 1000, 30);
  rights->text = "(C) Orbalt";
  t->m_widgetRights = rights;
  t->m_objTitle = e.Create("Title", title);
  e.Create("TitleLogo", t->m_objTitle)->AddComponent<engine::Sprite>()->SetDimensions(800, 300);
  t->m_objSkyvane = e.Create("Skyvane", title);
  t->m_aniSkyvane = MakeAnimation(e, t->m_objSkyvane, "SkyvaneKor", "Animation/Title/Skyvane");
  t->m_aniSkyvane_Eng = MakeAnimation(e, t->m_objSkyvane, "SkyvaneEng", "Animation/Title/Skyvane_Eng");
  t->m_labelLoading = MakeLabel(e, title, "Loading", 400, 40);

  engine::GameObject* start = e.Create("StartPanel", title);
  start->SetActive(false);
  auto* panel = start->AddComponent<UIStart>();
  auto* back = e.Create("BackGround", start)->AddComponent<engine::Sprite>();
  back->SetDimensions(1280, 120);
  panel->m_widgetBackGround = back;
  panel->m_nMinValue = 200;
  engine::GameObject* button = e.Create("GameStart", start);
  MakeTouchArea(button);
  t->m_labelLocalize.push_back(MakeLabel(e, button, "Label", 600, 60));
  engine::Ref<TitleManager> ref(t);
  button->AddComponent<engine::Button>()->onClick.push_back([ref] {
    if (ref) ref->OnClickGameStart();
  });
  start->SetActive(true);
  t->m_objStart = start;
  t->m_UIStart = panel;
  PimTools::ChangeLayers(root, "UI");
  title->SetActive(true);
}

// The stage runs here; until battle is in place the scene holds its UI root and popup manager only.
void BuildGameScene(engine::Engine& e) { PimTools::ChangeLayers(MakeUIRoot(e), "UI"); }
