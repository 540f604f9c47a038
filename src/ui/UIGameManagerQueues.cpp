// The hub's queued notices, automatic tutorials and the options button.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "menus/UIEvent.h"
#include "menus/UIOption.h"
#include "menus/UISpaceShip.h"
#include "net/TimeManager.h"
#include "data/rtDataRows.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIGameManager.h"
#include "ui/UIGoods.h"
#include "ui/UITutorial.h"

namespace {

// Owning this item suppresses every event notice.
constexpr int kNoEventItemIndex = 1002;

// The automatic tutorials in the order they are tried; the gold and level each needs besides its own rule.
struct AutoTutorial {
  TutorialPhase phase;
  // Compared only in the default branch of IsDue, so the zeros of the rebirth and quest rows are
  // placeholders, not thresholds.
  double gold;
  int level;
};
// The first due row wins and one is opened per check: with 450 gold at level 30 and none of these
// phases completed, FTP_5Gold comes first, and FTP_Level30 must wait until the rows before it are
// completed or marked unavailable.
constexpr AutoTutorial kAutoTutorials[] = {
    {FTP_5Gold, 5, 0}, {FTP_Level10, 30, 10}, {FTP_Level30, 400, 30}, {FTP_Rebirth, 0, 0}, {FTP_QuestComplete, 0, 0},
};

// The phases a replay shows with 0 gold and 0 gems.
bool ReplayShowsNoGoods(TutorialPhase ePhase) {
  return ePhase == FTP_QuestComplete || ePhase == FTP_Inventory || ePhase == FTP_Weapon ||
         ePhase == FTP_Artifact || ePhase == FTP_Timewarp;
}

bool HasTopPopUp() {
  PopUpManager* manager = PopUpManager::Instance();
  // Without a manager this counts as nothing open, so a coroutine waiting on it goes on instead of
  // waiting forever.
  return manager && manager->GetTopPopUpUI();
}

bool IsOpened(UI_ID eUIID) {
  PopUpManager* manager = PopUpManager::Instance();
  return manager && manager->IsPopupUIOpened(eUIID);
}

// One frame at a time while a pausing popup is open.
engine::Routine WaitNoTopPopUp() {
  while (HasTopPopUp()) co_await engine::NextFrame();
}

bool IsEventShowable(const CEventInfoItem& notice, engine::DateTime now, const PlayerGameInfo& state) {
  // Both ends are inclusive: a notice whose start or end equals now still passes.
  if (notice.m_dateStartEvent > now || notice.m_dateEndEvent < now) return false;
  // A notice hidden until a given time shows again from that very moment on.
  if (notice.m_dateHideLimiteViewDay > now) return false;
  return !(notice.m_bOnlyOne && state.IsOnlyOneEventDone(notice.m_nID));
}

// The rule of an automatic tutorial besides its phase not being completed.
bool IsDue(const AutoTutorial& rule, double dGold, const PlayerGameInfo& state) {
  switch (rule.phase) {
    case FTP_Rebirth: {
      const rtDataRebirth* first = GlobalFunction::GetFirstRebirthData();
      return first && state.GetRebirthCount() == 0 && state.GetPlayerLevel() >= first->m_nUserMinLevel;
    }
    case FTP_QuestComplete: {
      QuestManager* quests = QuestManager::Instance();
      return quests && quests->IsQuestCompleteForTutorial();
    }
    default:
      // Both conditions must hold: 30 gold at level 9 does not make FTP_Level10 due, 30 gold at
      // level 10 does.
      return dGold >= rule.gold && state.GetPlayerLevel() >= rule.level;
  }
}

}  // namespace

double UIGameManager::CounterGold() const { return m_UIGoods ? m_UIGoods->GetGold() : 0; }
double UIGameManager::CounterGem() const { return m_UIGoods ? m_UIGoods->GetGem() : 0; }

// ---- Tutorials ----

UITutorial* UIGameManager::OpenTutorial(TutorialPhase ePhase, double dGold, double dGem, bool bRecord) {
  PopUpManager* manager = PopUpManager::Instance();
  auto* tutorial = manager ? manager->OpenPopUpUI<UITutorial>(UI_TUTORIAL) : nullptr;
  if (!tutorial) return nullptr;
  UITutorial::CompleteEvent complete;
  // A replay leaves the handler empty, so finishing it does not mark the phase as completed.
  if (bRecord)
    complete = [](TutorialPhase phase) {
      // Looked up when the tutorial completes, not captured when it opens, because the instance
      // may have changed or gone by then.
      if (PlayerGameInfo* state = PlayerGameInfo::Instance()) state->SetTutorialComplete(phase);
    };
  tutorial->SetEvent(std::move(complete), nullptr);
  tutorial->SetInfo(ePhase, dGold, dGem);
  return tutorial;
}

TutorialPhase UIGameManager::GetDueTutorialPhase() const {
  const PlayerGameInfo* state = PlayerGameInfo::Instance();
  // No automatic tutorial is due before the basic controls are learnt; FTP_Max stands for "none".
  if (!state || !state->GetTutorialCompleted(FTP_BaseControl)) return FTP_Max;
  const double gold = CounterGold();
  for (const AutoTutorial& rule : kAutoTutorials) {
    // One bit per phase, so a phase's value must stay below the bit width of an unsigned int.
    if (m_nTutorialUnavailable & (1u << rule.phase)) continue;
    if (!state->GetTutorialCompleted(rule.phase) && IsDue(rule, gold, *state)) return rule.phase;
  }
  return FTP_Max;
}

void UIGameManager::CheckTutorialPhase() {
  // An open tutorial's phase stays due until its completion is recorded, so without this check the
  // same phase would be opened again.
  if (IsOpened(UI_TUTORIAL)) return;
  const TutorialPhase phase = GetDueTutorialPhase();
  if (phase == FTP_Max) return;
  // Must agree with ReplayShowsNoGoods, or the first showing and the replay of this phase would
  // show different amounts.
  const bool noGoods = phase == FTP_QuestComplete;
  if (!OpenTutorial(phase, noGoods ? 0 : CounterGold(), noGoods ? 0 : CounterGem(), true)) {
    // Tried once per scene: without this the check would fail again on every frame of play.
    m_nTutorialUnavailable |= 1u << phase;
    engine::LogError("UIGameManager: the tutorial " + std::to_string(static_cast<int>(phase)) +
                     " cannot open; it is not offered again in this scene");
    return;
  }
  // The side panels close under the tutorial.
  OnCloseSideMenu();
}

void UIGameManager::OnPlayTutorial(TutorialPhase eTutorial) {
  if (eTutorial >= FTP_Max) return;
  const bool noGoods = ReplayShowsNoGoods(eTutorial);
  OpenTutorial(eTutorial, noGoods ? 0 : CounterGold(), noGoods ? 0 : CounterGem(), false);
}

// ---- Queued screens ----

void UIGameManager::StartTutorialBaseControl() { StartCoroutine(TutorialBaseControlQueue()); }
void UIGameManager::StartRankInfo() { StartCoroutine(RankInfoQueue()); }
void UIGameManager::StartRankRewardResult() { StartCoroutine(RankRewardResultQueue()); }
void UIGameManager::StartEventInfo() { StartCoroutine(EventInfoQueue()); }

engine::Routine UIGameManager::TutorialBaseControlQueue() {
  PopUpManager::ShowScreenBlock();
  while (IsOpened(UI_STAGE_START)) co_await engine::NextFrame();
  // Lifted before the second wait, so the block spans just the stage start screen and not the time
  // other popups stay open.
  PopUpManager::HideScreenBlock();
  co_await WaitNoTopPopUp();
  // Read after the waits, since the phase may have been completed while they ran.
  const PlayerGameInfo* state = PlayerGameInfo::Instance();
  if (!state || state->GetTutorialCompleted(FTP_BaseControl)) co_return;
  OpenTutorial(FTP_BaseControl, state->GetGoldCount(), state->GetDiaCount(), true);
}

engine::Routine UIGameManager::RankInfoQueue() {
  const PlayerGameInfo* state = PlayerGameInfo::Instance();
  // Goes on only while the rank list is empty; this is tested before the wait, so a run that is
  // not needed ends at once.
  if (!state || !state->GetRankList().empty()) co_return;
  co_await WaitNoTopPopUp();
  OpenRankAsk();
}

engine::Routine UIGameManager::RankRewardResultQueue() {
  co_await WaitNoTopPopUp();
  PlayerGameInfo* state = PlayerGameInfo::Instance();
  if (!state) co_return;
  // A copy, because the loop is suspended across frames while each screen is open and the state's
  // own list may change meanwhile.
  const std::vector<CRankRewardResult> results = state->GetRankRewardResultList();
  for (const CRankRewardResult& result : results) {
    UIPopUp* screen = OpenRankReward(result);
    if (!screen) co_return;  // nothing shown: the results stay pending
    // Shows the results one after another: the wait ends when the screen is closed or when the
    // reference turns null because the screen is gone.
    for (engine::Ref<UIPopUp> shown(screen); shown && shown->IsOpened();) co_await engine::NextFrame();
  }
  // Fetched again because frames have passed. Clearing comes after the last screen, so leaving the
  // loop early keeps the whole list, including results already shown.
  if ((state = PlayerGameInfo::Instance())) state->ClearRankRewardResultInfo();
}

engine::Routine UIGameManager::EventInfoQueue() {
  co_await WaitNoTopPopUp();
  PlayerGameInfo* state = PlayerGameInfo::Instance();
  if (!state) co_return;
  // The list at this moment; a notice merged in later waits for the next run.
  const std::vector<CEventInfoItemPtr> notices = state->GetEventInfo();
  // Taken once, after the wait: all notices are judged against the same moment, however long the
  // player keeps one open.
  const engine::DateTime now = TimeManager::Instance()->GetCurUtcTimeZone();
  for (const CEventInfoItemPtr& notice : notices) {
    // Checked anew for each notice, as the previous one may have stayed open for many frames;
    // gaining the item in that time, for instance in the shop, ends the queue.
    state = PlayerGameInfo::Instance();
    if (!state || state->GetItem(kNoEventItemIndex)) co_return;
    if (!notice || !IsEventShowable(*notice, now, *state)) continue;
    PopUpManager* manager = PopUpManager::Instance();
    auto* popup = manager ? manager->OpenPopUpUI<UIEvent>(UI_EVENT) : nullptr;
    if (!popup) co_return;
    popup->SetEvent([self = engine::Ref<UIGameManager>(this)] {
      if (self) self->OnClickShop();
    });
    popup->SetInfo(notice);
    for (engine::Ref<UIPopUp> shown(popup); shown && shown->IsOpened();) co_await engine::NextFrame();
  }
}

// ---- Options ----

void UIGameManager::OnClickOption() {
  PopUpManager* manager = PopUpManager::Instance();
  auto* option = manager ? manager->OpenPopUpUI<UIOption>(UI_OPTION) : nullptr;
  if (!option) return;
  engine::Ref<UIGameManager> self(this);
  // The handlers hold a reference that is tested before use, since the popup may call them after
  // the hub is gone.
  option->SetEvent([self] { if (self) self->OnChangeLanguage(); },
                   [self](VRType type) { if (self) self->OnChangeController(type); },
                   m_events.logoutEvent,
                   [self](TutorialPhase phase) { if (self) self->OnPlayTutorial(phase); });
  option->SetInfo();
}
