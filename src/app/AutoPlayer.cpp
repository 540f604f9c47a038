#include "app/AutoPlayer.h"

#include <algorithm>
#include <limits>

#include "battle/GameMode.h"
#include "battle/Player.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/datetime.h"
#include "menus/UIQuestScreens.h"
#include "menus/UIRankRewardScreens.h"
#include "menus/UIRankScreens.h"
#include "data/rtDataRows.h"
#include "menus/UIRebirthScreens.h"
#include "menus/UISpaceShip.h"
#include "menus/UIWeapon.h"
#include "net/AdsManager.h"
#include "net/WebNetwork.h"
#include "player/GameData.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/SkillInfo.h"
#include "scenes/Pellux.h"
#include "scenes/TitleManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIGameManager.h"
#include "ui/UIMessageBox.h"
#include "ui/UIStageResults.h"
#include "ui/UITutorial.h"

namespace {

constexpr double kLookupEvery = 1.0;  // game seconds between two searches for the title's objects
constexpr int kMaxBuysPerRound = 64;

// Takes a callback out of a popup, so that the popup's own closing step reports nothing, and returns it.
template <class F>
F Take(F& f) {
  F out = std::move(f);
  f = nullptr;
  return out;
}

// Taps the button when it is live; false while it is not (the answer is tried again next frame).
bool Press(engine::Button* button) {
  if (!button || !button->isEnabled() || !button->gameObject().activeInHierarchy()) return false;
  engine::Pointer::Tap(&button->gameObject());
  return true;
}

// A video offer: the video when one is ready and the offer takes it, else Cancel. While the video shows
// the offer goes on by itself.
bool AnswerOffer(UIStageADBase& offer) {
  if (offer.m_bADSShow) return true;
  if (AdsManager::Instance()->IsShowableAds() && Press(offer.m_UIBtnOK) && offer.m_bADSShow) return true;
  return Press(offer.m_UIBtnCancle);
}

// A callback without arguments that goes on once the popup closes (the fail screen's OK, an offer's cancel).
template <class P, class F>
void CloseThen(P& popup, F& callback) {
  auto then = Take(callback);
  popup.Close();
  if (then) then();
}

// The player level and every skill level together: a level-up raises it.
int Levels(const PlayerGameInfo& state) {
  int n = state.GetPlayerLevel();
  for (const SkillInfo* skill : state.GetActiveSkillInfo()) n += skill->GetSkillLevel();
  return n;
}

// Presses on through the steps, one press a frame, until the tutorial closes; one without its button
// (a bare stand-in) is answered through its callbacks.
bool AnswerTutorial(UITutorial& tutorial) {
  if (tutorial.m_btnNextStep) {
    Press(tutorial.m_btnNextStep);
    return tutorial.IsClosing() || !tutorial.IsOpened();
  }
  auto complete = Take(tutorial.OnTutorialCompleteEvent);
  if (complete) complete(tutorial.m_eTutorialPhase);
  CloseThen(tutorial, tutorial.OnTutorialCloseEvent);
  return true;
}

// The live look of the one button a slot row shows, or none.
engine::GameObject* LiveSlotButton(const UIWeaponListItem& row) {
  for (engine::GameObject* live : {row.m_objBtnOpenEnable, row.m_objBtnLevelUpEnable, row.m_objBtnBuySkillEnable})
    if (live && live->activeInHierarchy()) return live;
  return nullptr;
}

}  // namespace

AutoPlayer::AutoPlayer(engine::Engine& engine, bool answerMessageBoxes, bool playStages, int maxRebirths)
    : m_engine(engine),
      m_bAnswerMessageBoxes(answerMessageBoxes),
      m_bPlayStages(playStages),
      m_nMaxRebirths(maxRebirths) {}

void AutoPlayer::OnSceneLoaded() {
  m_intro = nullptr;
  m_title = nullptr;
  m_nextLookup = 0;
  m_seen.clear();
  m_questsWithVideo = nullptr;
}

void AutoPlayer::Frame(GameMode* mode) {
  if (!mode) TapStart();
  else if (m_bPlayStages) Play(*mode);
  AnswerPopups();
}

void AutoPlayer::TapStart() {
  const double now = m_engine.time().unscaledTime();
  if (!m_intro && !m_title && now >= m_nextLookup) {
    m_nextLookup = now + kLookupEvery;
    m_intro = m_engine.FindObjectOfType<Pellux>();
    m_title = m_engine.FindObjectOfType<TitleManager>();
  }
  if (Pellux* intro = m_intro.get())
    if (intro->m_objStart && intro->m_objStart->activeInHierarchy()) engine::Pointer::Tap(intro->m_objStart);
  if (TitleManager* title = m_title.get())
    if (title->startPanelOpened() && !title->m_bStartSkyvane && title->m_objStart)
      if (engine::Transform* button = title->m_objStart->transform().Find("GameStart"))
        engine::Pointer::Tap(&button->gameObject());
}

void AutoPlayer::Play(GameMode& mode) {
  UIGameManager* hub = mode.m_getUIGameManager;
  const GameModePhase phase = mode.GetPhase();
  if (!hub || mode.IsPause() || (phase != GMP_Play && phase != GMP_BossReady && phase != GMP_Boss)) return;
  Player* player = mode.GetPlayer();
  if (!player || player->IsDead()) return;
  const UIGameManagerEvents& events = hub->GetEvents();
  Aim(mode, events);
  if (!player->m_bUserWeaponAttackPress && events.normalAttackEvent) events.normalAttackEvent(true);
  const double now = m_engine.time().unscaledTime();
  if (now < m_nextShop) return;
  m_nextShop = now + kShopEvery;
  ShopShip(*hub);
  ShopSlots(*hub);
  if (!hub->m_UIWeapon) Shop(events);  // slots through the hub without a weapon panel
  Rebirth(*hub);
  OpenQuestsForVideo(*hub);
}


void AutoPlayer::Aim(GameMode& mode, const UIGameManagerEvents& events) {
  UnitManager* units = mode.GetUnitManager();
  if (!units || !events.vrControlEvent) return;
  const engine::Vector3 at = mode.GetPlayer()->GetPosition();
  float best = std::numeric_limits<float>::max();
  engine::Vector2 dir;
  for (const auto& ref : units->GetMonsters()) {
    const Unit* monster = ref.get();
    if (!monster || monster->IsDead()) continue;
    const engine::Vector3 p = monster->GetPosition();
    const engine::Vector2 d{p.x - at.x, p.y - at.y};
    const float distance = d.magnitude();
    if (distance > 0 && distance < best) {
      best = distance;
      dir = d.normalized();
    }
  }
  if (best < std::numeric_limits<float>::max()) events.vrControlEvent(dir);
}

// Presses the cheapest live level-up row of the ship panel while there is one; closing the panel reports
// what was bought. The panel is opened only when its rows have something the gold affords.
void AutoPlayer::ShopShip(UIGameManager& hub) {
  UISpaceShip* ship = hub.m_UISpaceShip;
  PlayerGameInfo& state = *PlayerGameInfo::Instance();
  if (!ship || !ship->m_UISpaceShipList ||
      !ship->m_UISpaceShipList->OnRefreshGoldInfo(&state, state.GetPlayerLevel(), state.GetGoldCount()))
    return;
  hub.OnClickSpaceShip();
  for (int n = 0; n < kMaxBuysPerRound; ++n) {
    UISpaceShipListItemLevelUp* cheapest = nullptr;
    for (UIListItemBase* r : ship->m_UISpaceShipList->rows())
      if (auto* row = dynamic_cast<UISpaceShipListItemLevelUp*>(r);
          row && row->IsLevelUpEnabled() && (!cheapest || row->GetPrice() < cheapest->GetPrice()))
        cheapest = row;
    if (!cheapest) break;
    const int before = Levels(state);
    engine::Pointer::Tap(cheapest->m_objBtnLevelUpEnable);
    if (Levels(state) == before) break;  // refused
  }
  ship->OnClickClose();
}

// Buys the cheapest slot level-up while the gold affords it; an offer the controller refuses is left out
// for the rest of the round.
void AutoPlayer::Shop(const UIGameManagerEvents& events) {
  PlayerGameInfo& state = *PlayerGameInfo::Instance();
  std::vector<int> refused;
  for (int n = 0; n < kMaxBuysPerRound; ++n) {
    double cheapest = std::numeric_limits<double>::max();
    int choice = 0;
    auto consider = [&](int what, double cost) {
      if (cost < cheapest && std::find(refused.begin(), refused.end(), what) == refused.end()) {
        cheapest = cost;
        choice = what;
      }
    };
    if (events.slotLevelUpEvent)
      for (const CSlotInfoPtr& slot : state.GetSlotInfoList())
        if (slot) consider(slot->m_bySlotPos, GlobalFunction::CalAutoWeaponSlotLevelCost(slot->m_nSlotLevel + 1, slot->m_bySlotPos));
    const double gold = state.GetGoldCount();
    if (cheapest > gold) return;
    events.slotLevelUpEvent(choice);
    if (state.GetGoldCount() >= gold) refused.push_back(choice);
  }
}

// Presses the cheapest live button of the weapon panel's rows (open, level-up, buy skill) while there is
// one; closing the panel reports what was bought. The panel opens only when some slot's action is
// affordable.
void AutoPlayer::ShopSlots(UIGameManager& hub) {
  UIWeapon* panel = hub.m_UIWeapon;
  PlayerGameInfo& state = *PlayerGameInfo::Instance();
  if (!panel || !panel->m_UIWeaponList ||
      !panel->m_UIWeaponList->OnRefreshGoldInfo(&state, state.GetPlayerLevel(), state.GetRebirthCount(),
                                                state.GetGoldCount()))
    return;
  hub.OnClickWeapon();
  for (int n = 0; n < kMaxBuysPerRound; ++n) {
    engine::GameObject* cheapest = nullptr;
    double price = std::numeric_limits<double>::max();
    for (UIWeaponListItem* row : panel->m_UIWeaponList->ActiveRows()) {
      engine::GameObject* live = LiveSlotButton(*row);
      if (!live || !row->m_SlotInfo) continue;
      const double cost = UIWeaponListItem::GetPrice(row->m_dataWeaponSlot, *row->m_SlotInfo, state.GetPlayerLevel(),
                                                     state.GetRebirthCount()).dCost;
      if (cost < price) {
        price = cost;
        cheapest = live;
      }
    }
    if (!cheapest) break;
    const double gold = state.GetGoldCount();
    engine::Pointer::Tap(cheapest);
    if (state.GetGoldCount() >= gold) break;  // refused
  }
  panel->OnClickClose();
}

// Once the player's level allows it, at most m_nMaxRebirths times a run: the ship panel's rebirth row, then
// OK on its question; the screens that follow are answered as they open.
void AutoPlayer::Rebirth(UIGameManager& hub) {
  UISpaceShip* ship = hub.m_UISpaceShip;
  if (m_nRebirths >= m_nMaxRebirths || !ship || !ship->m_UISpaceShipList) return;
  PlayerGameInfo& state = *PlayerGameInfo::Instance();
  const rtDataRebirth* data = GlobalFunction::GetRebirthData(state.GetRebirthCount());
  if (!data || state.GetPlayerLevel() < data->m_nUserMinLevel) return;
  hub.OnClickSpaceShip();
  UISpaceShipListItemRebirth* row = nullptr;
  for (UIListItemBase* r : ship->m_UISpaceShipList->rows())
    if (auto* rebirth = dynamic_cast<UISpaceShipListItemRebirth*>(r)) row = rebirth;
  if (row && row->m_objBtnRebirth && row->m_objBtnRebirth->activeInHierarchy()) {
    engine::Pointer::Tap(row->m_objBtnRebirth);
    PopUpManager* popups = PopUpManager::Instance();
    auto* ask = popups ? dynamic_cast<UIMessageBox*>(popups->GetTopPopUpUI()) : nullptr;
    if (ask && ask->m_transYes) {
      engine::Pointer::Tap(&ask->m_transYes->gameObject());
      ++m_nRebirths;
    }
  }
  ship->OnClickClose();
}

// The quest list, when nothing else is open and its video row would be live: the next ad time has come
// and the ad client has a video.
void AutoPlayer::OpenQuestsForVideo(UIGameManager& hub) {
  const UIGameManagerEvents& events = hub.GetEvents();
  PopUpManager* popups = PopUpManager::Instance();
  if (!popups || !popups->openPopups().empty() || !events.showAdsRewardEvent || !events.checkCanShowAdsEvent) return;
  if (engine::DateTime::UtcNow() < PlayerGameInfo::Instance()->GetNextShowAdsLastTime()) return;
  if (events.checkCanShowAdsEvent()) hub.OnClickQuest();
}

bool AutoPlayer::AnswerQuests(UIQuest& quests, double now) {
  UIAdsRewardItem* video = quests.m_UIQuestList ? quests.m_UIQuestList->m_UIAdsRewardItem : nullptr;
  if (m_questsWithVideo != &quests) {
    const bool live = video && video->m_objOn && video->m_objOn->activeInHierarchy();
    if (live && AdsManager::Instance()->IsShowableAds() && Press(video->m_btnShowAds)) {
      m_questsWithVideo = &quests;
      m_questVideoSettledSince = -1;
      return false;
    }
  } else {
    // The video's outcome is in once it no longer shows and its reward request (if any) has been answered.
    WebNetwork* net = WebNetwork::Instance();
    const bool waiting = AdsManager::Instance()->IsShowADS() || (net && net->IsDoingNetworkDataPacket(NDPT_AdsReward));
    if (waiting) m_questVideoSettledSince = -1;
    else if (m_questVideoSettledSince < 0) m_questVideoSettledSince = now;
    if (waiting || now - m_questVideoSettledSince < kAnswerAfter) return false;
  }
  if (!quests.m_objExit || !quests.m_objExit->activeInHierarchy()) return false;
  engine::Pointer::Tap(quests.m_objExit);
  m_questsWithVideo = nullptr;
  return true;
}

void AutoPlayer::AnswerPopups() {
  PopUpManager* popups = PopUpManager::Instance();
  if (!popups) return;
  const double now = m_engine.time().unscaledTime();
  const std::vector<UIPopUp*>& open = popups->openPopups();
  std::erase_if(m_seen, [&](const Seen& s) { return std::find(open.begin(), open.end(), s.popup) == open.end(); });
  // A copy: an answer may open or close popups.
  const std::vector<UIPopUp*> list = open;
  for (UIPopUp* popup : list) {
    auto it = std::find_if(m_seen.begin(), m_seen.end(), [popup](const Seen& s) { return s.popup == popup; });
    if (it == m_seen.end()) {
      if (popup == m_questsWithVideo) m_questsWithVideo = nullptr;  // opened again: a new visit
      m_seen.push_back({popup, now, false});
      continue;
    }
    if (it->answered || popup->IsClosing()) continue;
    const double openFor = now - it->since;
    if (Answer(*popup, openFor)) {
      // The answer may have changed the list.
      auto again = std::find_if(m_seen.begin(), m_seen.end(), [popup](const Seen& s) { return s.popup == popup; });
      if (again != m_seen.end()) again->answered = true;
    }
  }
}

bool AutoPlayer::Answer(UIPopUp& popup, double openFor) {
  if (openFor < kAnswerAfter) return false;
  // Tutorials and event notices come up by themselves and hold the game until answered.
  switch (popup.GetPopUIID()) {
    case UI_TUTORIAL:
      if (auto* tutorial = dynamic_cast<UITutorial*>(&popup)) return AnswerTutorial(*tutorial);
      return true;
    case UI_EVENT:
      if (!popup.m_objExit || !popup.m_objExit->activeInHierarchy()) return false;
      engine::Pointer::Tap(popup.m_objExit);
      return true;
    case UI_RANK_ASK:
      // The ranking invitation is declined: a ranked start would reset the run.
      if (auto* ask = dynamic_cast<UIRankAsk*>(&popup)) return Press(ask->m_btnCancle);
      return true;
    case UI_RANK_REWARD:
      // A past ranking's result is claimed; it closes by itself after its reveals.
      if (auto* result = dynamic_cast<UIRankReward*>(&popup)) return Press(result->m_btnOK);
      return true;
    default:
      break;
  }
  if (!m_bPlayStages && popup.GetPopUIID() != UI_MESSAGEBOX) return true;
  switch (popup.GetPopUIID()) {
    case UI_STAGE_SUCCESS:
    case UI_THEME_SUCCESS:
      if (auto* screen = dynamic_cast<UIStageSuccess*>(&popup)) return Press(screen->m_UIBtnOK);
      return true;
    case UI_STAGE_FAIL:
      if (auto* screen = dynamic_cast<UIStageFail*>(&popup)) return Press(screen->m_UIBtnOK);
      return true;
    case UI_STAGE_FAIL_AD:
    case UI_STAGE_CLEAR_AD:
      if (auto* offer = dynamic_cast<UIStageADBase*>(&popup)) return AnswerOffer(*offer);
      return true;
    case UI_REWARD_WEAPON_COMPLETE:
      // The reveal's exit shows once its reveal has ended.
      if (!popup.m_objExit || !popup.m_objExit->activeInHierarchy()) return false;
      engine::Pointer::Tap(popup.m_objExit);
      return true;
    case UI_QUEST:
      if (auto* quests = dynamic_cast<UIQuest*>(&popup)) return AnswerQuests(*quests, m_engine.time().unscaledTime());
      return true;
    case UI_REBIRTH_SUCCESS:
      if (auto* screen = dynamic_cast<UIRebirthSuccess*>(&popup)) return Press(screen->m_btnOK);
      return true;
    case UI_MESSAGEBOX: {
      auto* box = dynamic_cast<UIMessageBox*>(&popup);
      if (!m_bAnswerMessageBoxes || !box || !box->m_transYes || openFor < kMessageBoxAfter) return false;
      engine::Pointer::Tap(&box->m_transYes->gameObject());
      return true;
    }
    default:
      return true;  // banners and waiting screens go on by themselves
  }
}
