/*
 * Runs the title as one long coroutine, ShowStart, whose steps are awaited in turn, so a step that
 * cannot succeed holds back all that follow. The version check, sign-in and login repeat until
 * they pass, while failed design data or a refused version leaves the player only a box whose OK
 * quits. Update runs beside the sequence and turns the percent fader into the loading label; the
 * sequence waits for that fader before it opens the start panel.
 */
#include "scenes/TitleManager.h"

#include "core/AudioManager.h"
#include "core/BackgroundEffect.h"
#include "core/ResourceManager.h"
#include "core/TextFormat.h"
#include "core/TremicFunction.h"
#include "data/LanguageCode.h"
#include "data/OrbaltDataManager.h"
#include "net/LoginManager.h"
#include "net/SocialManager.h"
#include "net/TimeManager.h"
#include "net/WebNetwork.h"
#include "net/WebNetworkLib.h"
#include "player/CGameVersion.h"
#include "player/GlobalFunction.h"
#include "player/OptionManager.h"
#include "player/PlayerGameInfo.h"
#include "scenes/UIStart.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIMessageBox.h"

using engine::NextFrame;
using engine::Routine;
using engine::WaitForSeconds;
using engine::WaitUntil;

void TitleManager::Awake() {
  GlobalFunction::Init();
  ResourceManager::Instance()->InitPopUpUI();
  BackgroundEffect* layers[] = {m_Background1, m_Background2, m_Background3, m_Background4};
  const char* textures[] = {"BG_01_01", "BG_01_02", "BG_01_03", "BG_01_04"};
  for (int i = 0; i < 4; ++i)
    if (layers[i]) layers[i]->SetInfo(textures[i]);
  PimTools::SetActive(m_widgetQuessaLogo, false);
  PimTools::SetActive(m_objTitle, false);
  PimTools::SetActive(m_objStart, false);
  PimTools::SetActive(m_objSkyvane, false);
  PimTools::SetActive(m_labelLoading, false);
  PimTools::SetActive(m_aniSkyvane, false);
  PimTools::SetActive(m_aniSkyvane_Eng, false);
  if (m_widgetRights) m_widgetRights->SetAlpha(0);
  m_LoginManager = gameObject().AddComponent<LoginManager>();
}

void TitleManager::Start() {
  // With a time scale of 0, deltaTime would stay at 0 and the logo fades and percent counter would
  // not advance.
  engine().time().SetTimeScale(1);
  engine().platform().screen.SetSleepTimeout(-1);  // never
  TimeManager::Instance()->Init();
  TremicFunction::SetResolution(1280, 720);
  for (engine::UIRoot* root : engine::UIRoot::List(engine())) root->UpdateScale();
  OptionManager::InitOptionSetting();
  StartCoroutine(ShowStart());
}

void TitleManager::Update() {
  // Tested before the fader is advanced, so the step that finishes the count still writes its end
  // value to the label.
  if (!m_faderCount.IsDoing()) return;
  m_faderCount.Update(engine().time().deltaTime());
  std::string& text = GlobalFunction::strLocal;
  text.clear();
  TextFormat::AppendFormat(text, "LOADING.....{0}%", static_cast<int>(m_faderCount.GetCurValue()));
  PimTools::SetLabelText(m_labelLoading, text);
}

// Counts for one second from the previous target, not from the number on screen. After a call with
// 30, a call with 60 half a second later makes the label jump from about 15 to 30 and then run to
// 60. Values above 100 are cut to 100.
void TitleManager::SetLoadingPercent(int percent) {
  int target = std::min(percent, 100);
  m_faderCount.Start(static_cast<float>(m_nLoadingPercent), static_cast<float>(target), 1.0f,
                     TremicMath::EaseType::linear);
  m_nLoadingPercent = target;
}

// A rising fade must end at 1 and a falling one at 0, because the loop waits for exactly those
// alphas. All fades share m_faderAlpha, so one must be awaited before the next begins. A null
// widget ends the fade at once.
Routine TitleManager::FadeAlpha(engine::Widget* widget, float from, float to, float seconds) {
  if (!widget) co_return;
  m_faderAlpha.Start(from, to, seconds, TremicMath::EaseType::linear);
  widget->SetAlpha(m_faderAlpha.GetCurValue());
  // The fader holds its end value once its time is up, so each loop ends.
  while (to > from ? widget->alpha() < 1 : widget->alpha() > 0) {
    m_faderAlpha.Update(engine().time().deltaTime());
    widget->SetAlpha(m_faderAlpha.GetCurValue());
    co_await NextFrame();
  }
}

Routine TitleManager::ShowLogo() {
  // StopOnDesignData does not come back, so the localized texts below are looked up only after the
  // tables have loaded.
  if (std::string failure = LoadDesignData(); !failure.empty()) co_await StopOnDesignData(failure);
  co_await WebNetwork::Instance()->sendGetShopInfo(&OrbaltDataManager::SetShopData, nullptr);

  if (!m_labelLocalize.empty())
    PimTools::SetLabelText(m_labelLocalize[0], OrbaltDataManager::ToLocalize("$strKey_Title_GameStart"));
  PimTools::SetActive(m_widgetQuessaLogo, true);
  co_await FadeAlpha(m_widgetQuessaLogo, 0, 1, 0.8f);

  PlayerGameInfo::Instance()->Init(true);
  // Sign-in starts while the logo is still up, and SignIn later waits for its outcome. The
  // callback tests its reference because the answer may arrive after this scene and its
  // LoginManager are gone.
  engine::Ref<LoginManager> login(m_LoginManager);
  SocialManager::Instance()->SocialInitialization([login] {
    if (login) login->OnSocialLoginComplete();
  });
  co_await WaitForSeconds(1.5f);

  co_await FadeAlpha(m_widgetQuessaLogo, 1, 0, 0.8f);
  co_await NextFrame();

  PimTools::SetActive(m_objTitle, true);
  co_await WaitForSeconds(0.2f);

  PimTools::SetActive(m_objSkyvane, true);
  engine::SkeletonAnimation* art =
      LanguageCode::GetToTable() == rtDataEnum::TABLE::LanguageKorean ? m_aniSkyvane : m_aniSkyvane_Eng;
  PimTools::SetActive(art, true);
  if (art) art->state().SetAnimation(0, "animation", false);
  AudioManager::Instance()->PlayBGM("bgm_game", 0.5f);
  co_await WaitForSeconds(2.0f);

  co_await FadeAlpha(m_widgetRights, 0, 1, 0.3f);

  PimTools::SetActive(m_labelLoading, true);
  SetLoadingPercent(0);
}

// Each round has three ways out: a failed request or unreadable answer shows an error box and
// starts a new round, an accepted version returns, and a refused one parks the coroutine for good
// behind the update box. The callbacks write to version and passed by reference; both live in the
// coroutine's frame while the send is awaited.
Routine TitleManager::StartCheckAppVersion() {
  for (;;) {
    CGameVersion version;
    packetVersionCheck packet;
    packet.m_nStore = 1;
    WebNetworkLib* lib = WebNetworkLib::Instance();
    while (lib->IsSending()) co_await NextFrame();
    bool passed = false;
    co_await lib->StartSend(
        "check/onVersionCheck", packet,
        [&](int32_t result, const std::string& data) {
          if (result != WNRS_SUCCESS) {
            WebNetwork::OnNetworkErrorMessage(result, nullptr, nullptr, std::string());
            return;
          }
          passed = version.StartJsonDecode(data);
          if (!passed) WebNetwork::OnNetworkErrorMessage(WNRS_SERVER_ERROR, nullptr, nullptr, std::string());
        },
        [](const std::string& error) { WebNetwork::OnNetworkErrorMessage(error); });
    if (!passed) {
      // The title does not stop here: once the error box is closed, the check runs again.
      co_await WebNetwork::WaitErrorBoxClosed();
      continue;
    }
    const std::string appVersion = engine().platform().app.version();
    // An empty version from the server accepts every build; otherwise the strings must be equal.
    // With "1.2.0" from the server, an app at "1.2.0" goes on, while "1.1.9" and "1.3.0" both get
    // the update box. So does an answer in which m_bHasVersion is not set.
    if (version.m_bHasVersion && (version.m_strVersion.empty() || version.m_strVersion == appVersion)) co_return;
    UIMessageBox* box = PopUpManager::OnMessageBox(
        OrbaltDataManager::ToLocalize("$strKey_Title_Update_Info_TitleName"),
        OrbaltDataManager::ToLocalize("$strKey_Title_Update_Info_Description"), MsgT_Info,
        [this](UIMessageBox* b) { OnAppUpdateStart(b); });
    if (box) box->SetExitActive(false);
    co_await WebNetwork::WaitForever();  // the box's OK leaves the application
  }
}

void TitleManager::OnAppUpdateStart(UIMessageBox* box) {
  if (box) box->Close();
  engine::Platform& p = engine().platform();
  p.app.OpenURL(p.settings.Get("store_link") + p.app.identifier());
  engine().Quit();
}

// Turns both kinds of failure, a thrown exception and a load that ends without its tables, into
// one text for the caller; an empty string means success.
std::string TitleManager::LoadDesignData() {
  try {
    OrbaltDataManager::LoadLocal();
  } catch (const std::exception& e) {
    return e.what();
  }
  return OrbaltDataManager::IsLoaded() ? std::string() : OrbaltDataManager::GetLoadError();
}

// The game cannot run without its tables: the box names the failure and its OK quits.
Routine TitleManager::StopOnDesignData(std::string failure) {
  engine::LogError("design data: " + failure);
  UIMessageBox* box = PopUpManager::OnMessageBox(
      OrbaltDataManager::ToLocalize("$strKey_UI_Information"),
      OrbaltDataManager::ToLocalize("$strKey_Title_DesignData_Fail") + "\n(" + failure + ")", MsgT_Info,
      [this](UIMessageBox* b) {
        if (b) b->Close();
        engine().Quit();
      });
  if (box) box->SetExitActive(false);
  co_await WebNetwork::WaitForever();
}

void TitleManager::OnSocialLoginFail() {
  engine::LogError("소셜 로그인 실패!!!!");
  m_bSignInFailed = true;
}

// First waits for the attempt begun in ShowLogo. If that one signed the player in, it returns at
// once and the counter later goes from 30 straight to 70; the 60 appears only after a login made
// in the loop. Success also triggers the server login through the callback, which WaitLogin then
// watches.
Routine TitleManager::SignIn() {
  SocialManager* social = SocialManager::Instance();
  co_await WaitUntil([&social] { return social->IsSignInProcessDone(); });
  if (social->IsSocialAuthenticated()) co_return;
  engine::Ref<LoginManager> login(m_LoginManager);
  for (;;) {
    m_bSignInFailed = false;
    engine::Ref<TitleManager> self(this);
    social->SocialLogin([login] { if (login) login->OnSocialLoginComplete(); },
                        [self] { if (self) self->OnSocialLoginFail(); });
    co_await NextFrame();
    co_await WaitUntil([&social] { return social->IsSignInProcessDone(); });
    if (social->IsSocialAuthenticated()) break;
    // Not signed in: the player is asked to try again instead of waiting for a login that never comes.
    UIMessageBox* box = PopUpManager::OnMessageBox(OrbaltDataManager::ToLocalize("$strKey_UI_Information"),
                                                   OrbaltDataManager::ToLocalize("$strKey_Title_SignIn_Fail"),
                                                   MsgT_Info, nullptr);
    if (box) box->SetExitActive(false);
    co_await WebNetwork::WaitErrorBoxClosed();
  }
  SetLoadingPercent(60);
}

Routine TitleManager::WaitLogin() {
  for (;;) {
    if (m_LoginManager->IsLoaginDone()) co_return;
    if (m_LoginManager->IsLoginFailed()) {
      // The error box is up; once it is closed the login is sent again (token errors lead to the title and
      // a blocked account quits through the box itself).
      co_await WebNetwork::WaitErrorBoxClosed();
      // The login may have completed while the box was open; without this second look it would be
      // sent again.
      if (m_LoginManager->IsLoaginDone()) co_return;
      m_LoginManager->OnSocialLoginComplete();
    }
    co_await NextFrame();
  }
}

// The two ranking requests carry the access token, so they come after WaitLogin. The token is read
// anew for each request instead of being kept across the awaits.
Routine TitleManager::ShowStart() {
  co_await ShowLogo();
  co_await WebNetwork::Instance()->sendServerCheck();
  co_await StartCheckAppVersion();
  SetLoadingPercent(30);
  co_await SignIn();
  co_await WaitLogin();
  SetLoadingPercent(70);

  PlayerGameInfo* player = PlayerGameInfo::Instance();
  auto setRank = [player](const std::string& data) { player->SetRankInfo(data); };
  co_await WebNetwork::Instance()->sendGetEventInfo();
  co_await WebNetwork::Instance()->sendGetRankInfo(player->GetAccessToken(), setRank, nullptr);
  co_await WebNetwork::Instance()->sendGetRankRewardResultInfo(player->GetAccessToken(), setRank, nullptr);

  SetLoadingPercent(100);
  // Lets the label count up to 100 before it is hidden; the counter needs a second after the last
  // call.
  co_await WaitUntil([this] { return !m_faderCount.IsDoing(); });
  co_await WaitForSeconds(0.3f);
  PimTools::SetActive(m_labelLoading, false);
  PimTools::SetActive(m_objStart, true);
  if (m_UIStart) m_UIStart->SetInfo();
  m_bStartPanelOpened = true;
}

void TitleManager::OnClickGameStart() {
  // The flag stays set, so further taps during the 2 s before the scene change do not start a
  // second load.
  if (m_bStartSkyvane) return;
  m_bStartSkyvane = true;
  StartCoroutine(StartGameStart());
}

Routine TitleManager::StartGameStart() {
  PopUpManager::ShowLoading();
  co_await WaitForSeconds(2.0f);
  engine().LoadScene("Game");
}
