// The title scene's controller: the road from a cold start to a logged-in player. Design data, shop
// catalogue, player state, games-service sign-in, server and version checks, server login, event notices
// and rankings, then the start panel whose button opens the game scene.
#pragma once

#include <string>
#include <vector>

#include "core/Fader.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/widgets.h"

class BackgroundEffect;
class LoginManager;
class UIMessageBox;
class UIStart;

class TitleManager : public engine::Component {
 public:
  LoginManager* m_LoginManager = nullptr;
  // Set by the scene.
  engine::Widget* m_widgetQuessaLogo = nullptr;
  engine::Widget* m_widgetRights = nullptr;  // the rights notice
  engine::GameObject* m_objTitle = nullptr;
  engine::GameObject* m_objStart = nullptr;
  engine::GameObject* m_objSkyvane = nullptr;
  engine::SkeletonAnimation* m_aniSkyvane = nullptr;
  engine::SkeletonAnimation* m_aniSkyvane_Eng = nullptr;
  engine::Label* m_labelLoading = nullptr;
  int m_nLoadingPercent = 0;
  UIStart* m_UIStart = nullptr;
  std::vector<engine::Label*> m_labelLocalize;
  Fader m_faderAlpha;
  Fader m_faderCount;
  BackgroundEffect* m_Background1 = nullptr;
  BackgroundEffect* m_Background2 = nullptr;
  BackgroundEffect* m_Background3 = nullptr;
  BackgroundEffect* m_Background4 = nullptr;
  bool m_bStartSkyvane = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  void SetLoadingPercent(int percent);
  void OnClickGameStart();
  void OnAppUpdateStart(UIMessageBox* box);
  void OnSocialLoginFail();

  // The sequence has opened the start panel.
  bool startPanelOpened() const { return m_bStartPanelOpened; }

 private:
  engine::Routine ShowStart();
  engine::Routine ShowLogo();
  engine::Routine StartCheckAppVersion();
  engine::Routine SignIn();
  engine::Routine WaitLogin();
  engine::Routine StartGameStart();
  engine::Routine FadeAlpha(engine::Widget* widget, float from, float to, float seconds);
  // Loads the design data once per process: why it failed, or "".
  static std::string LoadDesignData();
  engine::Routine StopOnDesignData(std::string failure);

  bool m_bStartPanelOpened = false;
  bool m_bSignInFailed = false;
};
