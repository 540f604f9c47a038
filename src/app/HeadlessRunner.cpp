#include "app/HeadlessRunner.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "engine/engine.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/widgets.h"
#include "net/WebNetworkLib.h"
#include "scenes/GameScenes.h"
#include "scenes/Pellux.h"
#include "scenes/TitleManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIMessageBox.h"
#include "ui/UIPopUpTemplate.h"

HeadlessRunner::HeadlessRunner(engine::Engine& engine, RunOptions options, std::ostream& progress)
    : m_engine(engine), m_options(std::move(options)), m_out(progress) {
  if (m_options.maxSeconds <= 0 && !m_options.exitAt.empty()) m_options.maxSeconds = 600;
  m_sceneLoads = m_engine.sceneLoadCount();
  m_startTime = m_engine.time().unscaledTime();
  if (WebNetworkLib* lib = WebNetworkLib::Instance())
    lib->SetOnRequestEnded([this](std::string_view path, int32_t result) {
      Print("request " + std::string(path) + " -> " + std::to_string(result));
    });
  if (m_sceneLoads > 0) Print("scene " + m_engine.activeSceneName());
}

HeadlessRunner::~HeadlessRunner() {
  if (WebNetworkLib::IsInited()) WebNetworkLib::Instance()->SetOnRequestEnded(nullptr);
}

void HeadlessRunner::Print(std::string line) {
  double t = m_engine.time().unscaledTime();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%7.2f] ", t);
  m_out << "orbalt: " << stamp << line << std::endl;
  m_lines.push_back({t, std::move(line)});
}

double HeadlessRunner::TimeOf(std::string_view prefix) const {
  for (const ProgressLine& l : m_lines)
    if (std::string_view(l.text).substr(0, prefix.size()) == prefix) return l.time;
  return -1;
}

void HeadlessRunner::Finish(int code, std::string reason) {
  m_done = true;
  m_exitCode = code;
  m_reason = std::move(reason);
  Print(code == 0 ? "done: " + m_reason : "failed: " + m_reason);
}

int HeadlessRunner::Run() {
  while (Step()) {
  }
  return m_exitCode;
}

bool HeadlessRunner::Step() {
  if (!Frame(m_options.fixedDt)) return false;
  // The next frame waits for the replies in flight, so game time does not depend on the server's latency.
  engine::Http& http = m_engine.platform().http;
  if (http.activeCount() > 0) http.AwaitActive(kReplyWaitLimit);
  return true;
}

bool HeadlessRunner::Frame(float dt) {
  if (m_done) return false;
  m_engine.Step(dt);
  Observe();
  if (m_done) return false;
  if (m_engine.platform().app.quitRequested()) {
    if (m_options.exitAt.empty()) Finish(0, "the game quit");
    else Finish(1, "the game quit before " + m_options.exitAt);
    return false;
  }
  if (m_options.maxSeconds > 0 && m_engine.time().unscaledTime() - m_startTime >= m_options.maxSeconds) {
    if (m_options.exitAt.empty()) Finish(0, "time is up");
    else Finish(1, "no " + m_options.exitAt + " within " + std::to_string(static_cast<int>(m_options.maxSeconds)) +
                       " s of game time");
    return false;
  }
  if (m_options.autoPlay) AutoTap();
  return true;
}

void HeadlessRunner::Observe() {
  if (m_engine.sceneLoadCount() != m_sceneLoads) {
    m_sceneLoads = m_engine.sceneLoadCount();
    Print("scene " + m_engine.activeSceneName());
    m_loadingPercent = -1;
    m_openPopups.clear();
    if (m_options.exitAt == "game" && m_engine.activeSceneName() == kGameScene) {
      Finish(0, "the game scene is loaded");
      return;
    }
  }
  if (TitleManager* title = m_engine.FindObjectOfType<TitleManager>()) {
    if (title->m_nLoadingPercent != m_loadingPercent && title->m_labelLoading &&
        title->m_labelLoading->gameObject().activeInHierarchy()) {
      m_loadingPercent = title->m_nLoadingPercent;
      Print("loading " + std::to_string(m_loadingPercent) + "%");
    }
    if (m_options.exitAt == "title-ready" && title->startPanelOpened()) {
      Finish(0, "the start panel is open");
      return;
    }
  }
  PopUpManager* popups = m_engine.FindObjectOfType<PopUpManager>();
  std::vector<const void*> open;
  if (popups)
    for (UIPopUp* p : popups->openPopups()) {
      open.push_back(p);
      if (std::find(m_openPopups.begin(), m_openPopups.end(), p) != m_openPopups.end()) continue;
      std::string line = "popup " + std::string(UIPopUpTemplate::GetName(p->GetPopUIID()));
      if (auto* box = dynamic_cast<UIMessageBox*>(p)) {
        std::string title = box->m_labelTitle ? box->m_labelTitle->text : std::string();
        std::string text = box->m_labelDescription ? box->m_labelDescription->text : std::string();
        line += " \"" + title + "\": " + text;
        if (!m_options.exitAt.empty()) {
          Print(line);
          Finish(1, "message box \"" + title + "\": " + text);
          return;
        }
      }
      Print(line);
    }
  m_openPopups = std::move(open);
}

void HeadlessRunner::AutoTap() {
  if (Pellux* intro = m_engine.FindObjectOfType<Pellux>())
    if (intro->m_objStart && intro->m_objStart->activeInHierarchy()) engine::Pointer::Tap(intro->m_objStart);
  if (TitleManager* title = m_engine.FindObjectOfType<TitleManager>())
    if (title->startPanelOpened() && !title->m_bStartSkyvane && title->m_objStart)
      if (engine::Transform* button = title->m_objStart->transform().Find("GameStart"))
        engine::Pointer::Tap(&button->gameObject());
  // Without an exit target a player reads a message box for a moment and then taps OK to go on.
  PopUpManager* popups = m_engine.FindObjectOfType<PopUpManager>();
  auto* box = popups ? popups->GetPopUpUI<UIMessageBox>(UI_MESSAGEBOX) : nullptr;
  if (!m_options.exitAt.empty() || !box || !box->IsOpened()) {
    m_messageBoxSince = -1;
    return;
  }
  double now = m_engine.time().unscaledTime();
  if (m_messageBoxSince < 0) m_messageBoxSince = now;
  if (now - m_messageBoxSince >= 1.0 && box->m_transYes) {
    engine::Pointer::Tap(&box->m_transYes->gameObject());
    m_messageBoxSince = -1;
  }
}
