// The stage controller's core: creation, the per-frame step, pause and back key, and the phases of one
// stage from its opening fade to the next stage, the next theme or a restart.
//
// Popups are opened by identity. A popup whose template is missing does not open (the popup manager logs
// it); the stage then goes on as if it had closed at once, so a missing screen never holds the stage.
//
// The clear, fail and video-reward-information requests are stage requests: one at a time, numbered, so a
// late reply of an earlier one is dropped and a reply is acted on once. A refused send (one of its kind
// still pending) is tried again each frame; a failed one, once its error box has closed, is sent once more
// and then given up: the stage starts again (clear, fail) or goes on without the offer (video reward).
#include "battle/GameMode.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "battle/Monster.h"
#include "battle/Player.h"
#include "battle/PlayerAIManager.h"
#include "battle/UnitPoolManager.h"
#include "battle/WeaponPoolManager.h"
#include "core/AudioManager.h"
#include "core/EffectPoolManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "engine/log.h"
#include "net/AdsManager.h"
#include "net/WebNetwork.h"
#include "player/GlobalFunction.h"
#include "player/ItemInfo.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIMessageBox.h"
#include "ui/UIGameManager.h"
#include "ui/UIStageBanners.h"
#include "ui/UIStageResults.h"

namespace {

constexpr float kMusicFadeSpeed = 0.5f;
// Shared by the fade in OnPhase_FadeStage and the one in OnPhase_Init; a theme change or a restart
// goes through both.
constexpr float kStageFadeTime = 2.0f;
constexpr float kNextStageHealTime = 1.0f;
constexpr float kBossRetryTime = 1.0f;
// The first try comes at once and the others kBossRetryTime apart, so the tenth falls a little
// over nine unpaused seconds into the fight.
constexpr int kBossSpawnTries = 10;  // then the boss counts as one that cannot be made
// A failed clear or fail request is sent this many times in all before the stage starts again.
constexpr int kStageRequestTries = 2;
constexpr const char* kBossMusic = "bgm_boss";
constexpr const char* kTitleSceneName = "Title";

template <class T>
T* OpenPopUp(UI_ID eID) {
  // Null stands both for no popup manager and for a popup that did not open, so callers have one
  // case to handle before they bind events.
  PopUpManager* manager = PopUpManager::Instance();
  T* popup = manager ? manager->OpenPopUpUI<T>(eID, false) : nullptr;
  if (!popup) engine::LogWarning("Stage: popup " + std::to_string(eID) + " did not open; the stage goes on");
  return popup;
}

PlayerGameInfo& State() { return *PlayerGameInfo::Instance(); }

}  // namespace

GameMode::GameMode() = default;
GameMode::~GameMode() = default;

// Gives 0 when the player state has no entry for that kind of goods.
int GameMode::GetGoodsItemIndex(CommDefine::GoodsType eType) {
  GoodsItemInfo* goods = PlayerGameInfo::Instance()->GetItemGoods(eType);
  return goods ? goods->GetItemIndex() : 0;
}

// Null before Create has made the unit manager, and also afterwards if the player unit could not
// be made.
Player* GameMode::GetPlayer() const { return m_UnitManager ? m_UnitManager->GetPlayer() : nullptr; }

// ---- creation ----

void GameMode::Create(CameraManager* cameraMgr, BackgroundManager* background, UIGameManager* uiGameManager,
                      BonelEffect* effectFever, engine::Transform* tranUnit,
                      std::vector<engine::Ref<engine::Transform>> bossPos) {
  // The hub and camera are stored first because CreatePlayer, further down, binds events to both.
  m_getCameraManager = cameraMgr;
  m_getBackgroundManager = background;
  m_getUIGameManager = uiGameManager;
  m_FeverEffect = effectFever;
  if (effectFever) effectFever->gameObject().SetActive(false);
  // The cast drops the fraction, so a design value of 2.9 would give 2 monsters per wave point.
  m_nSpawnCountPerWavePoint = static_cast<int>(GetKeyValueFloat("InGameMonsterSpawnCountPerWavePoint"));
  m_fSpawnIntervalTime = GetKeyValueFloat("InGameMonsterSpawnIntervelTime");
  m_nMaxFeverPoint = static_cast<int>(GetKeyValueFloat("InGameFeverMaxValue"));
  m_UnitBalanceInfo.Init();
  m_UnitManager = std::make_unique<UnitManager>(tranUnit);
  m_UnitManager->SetEvent(Call(&GameMode::OnUnitDead));
  // Must follow the unit manager, which makes the player, and precede the hub's SetInfo, which is
  // handed GetPlayer().
  CreatePlayer();
  PlayerGameInfo& state = State();
  m_getUIGameManager->SetInfo(&state, GetPlayer(), static_cast<float>(m_nMaxFeverPoint),
                              static_cast<float>(state.GetFeverPoint()));
  m_getUIGameManager->OnInitScreendFade();
  if (PopUpManager* manager = PopUpManager::Instance())
    manager->SetEvent(Call(&GameMode::OnPopupOpen), Call(&GameMode::OnPopupClose));
  m_tranBossPos = std::move(bossPos);
}

void GameMode::SetRebirthEffect(engine::GameObject* objRebirth, BonelEffect* bonelRebirth) {
  m_objRebirthEffect = objRebirth;
  m_bonelRebirthEffect = bonelRebirth;
  if (objRebirth) objRebirth->SetActive(false);
}

void GameMode::SetBackKeyEvent(CheckKeyEvent checkKey, QuitBoxEvent quitBox) {
  OnCheckKeyEvent = std::move(checkKey);
  OnQuitBoxEvent = std::move(quitBox);
}

void GameMode::CreatePlayer() {
  PlayerGameInfo& state = State();
  Player* player = m_UnitManager->OnCreatePlayer(state.GetPlayerData(), state.GetPlayerLevel());
  // Without a player the hub is still bound: its control callbacks look the player up on each call
  // and do nothing when there is none.
  if (!player) {
    engine::LogError("Stage: the player unit could not be made");
    BindHubEvents();
    return;
  }
  player->GetPlayerAIManager()->SetWeaponSource(WeaponPoolManager::GetWeaponSource());
  UIGameManager* hub = m_getUIGameManager;
  CameraManager* camera = m_getCameraManager;
  // The lambdas hold plain pointers, so the hub and the camera manager must outlive the player's
  // events. A null camera manager only skips the shake.
  player->SetUIEvent([hub](Unit* u) { hub->OnUpdateUnitUI(u); }, [hub](Unit* u) { hub->OnUpdateCriticalHUD(u); },
                     [camera] {
                       if (camera) camera->OnShakeAni();
                     },
                     Call(&GameMode::OnActiveBuff), Call(&GameMode::OnDeactiveBuff));
  BindHubEvents();
  ApplyEquipment();
}

// Needs an existing player, whose pointer is used without a test; CreatePlayer calls this only
// after the unit was made.
void GameMode::ApplyEquipment() {
  PlayerGameInfo& state = State();
  Player* player = GetPlayer();
  OnEquipSpaceShip(state.GetEquipSpaceShipItem());
  OnEquipCharacter(state.GetEquipCharacterItem());
  player->SetWeaponItemInfo(state.GetWeaponItems());
  OnEquipUserWeapon(state.GetEquipUserWeaponItem());
  // A copy: mounting may re-sort the player state's lists.
  const std::vector<WeaponItemInfo*> autoWeapons = state.GetEquipAutoWeaponItems();
  // Empty slots are null entries and are skipped; each mounted weapon gets the level of the slot
  // it sits in, not a level of its own.
  for (WeaponItemInfo* weapon : autoWeapons)
    if (weapon) OnEqiupAutoWeapon(weapon, state.GetSlotLevel(weapon->GetSlotPos()));
  player->SetActiveSkillInfo(state.GetActiveSkillInfo());
  player->SetArtifactItemInfo(state.GetArtifactItems());
  m_getUIGameManager->OnUpdateUnitUI(player);
}

void GameMode::BindHubEvents() {
  // Looks the player up at every call instead of keeping a pointer, so input that arrives without
  // a GameMode or a player is dropped.
  auto player = [self = engine::Ref<GameMode>(this)]() -> Player* { return self ? self->GetPlayer() : nullptr; };
  UIGameManagerEvents ev;
  ev.vrControlEvent = [player](engine::Vector2 v) {
    if (Player* p = player()) p->OnControlUserWeapon(v);
  };
  ev.vrPadEVent = [player](VRPadDirection d) {
    if (Player* p = player()) p->OnControlUserWeapon(d);
  };
  ev.normalAttackEvent = [player](bool b) {
    if (Player* p = player()) p->OnUserWeaponAttack(b);
  };
  ev.skillAttackEvent = Call(&GameMode::OnUseSkill);
  ev.playerLevelUpEvent = Call(&GameMode::OnPlayerLevelUp);
  ev.slotLevelUpEvent = Call(&GameMode::OnAutoWeaponSlotLevelUp);
  ev.slotBuySkillEvent = Call(&GameMode::OnAutoWeaponSlotBuySkill);
  ev.skillLevelUpEvent = Call(&GameMode::OnSkillLevelUp);
  ev.itemEquipEvent = Call(&GameMode::OnEquipItem);
  ev.weaponEquipEvent = Call(&GameMode::OnEquipWeapon);
  ev.weaponUnEquipEvent = Call(&GameMode::OnUnEquipWeapon);
  ev.itemEnchantEvent = Call(&GameMode::OnItemEnchant);
  ev.weaponEnchantEvent = Call(&GameMode::OnWeaponEnchant);
  ev.weaponDisassembleEvent = Call(&GameMode::OnWeaponDisassemble);
  ev.bossBattleTimeDoneEvent = Call(&GameMode::OnPhase_TimeOut);
  ev.goldExchangeEvent = Call(&GameMode::OnGoldExchange);
  // The hub expects a value back here, so the lambda settles what a GameMode that is gone answers:
  // 0 exchanges, and false for checkCanShowAdsEvent below.
  ev.getGoldExchangeCountEvent = [self = engine::Ref<GameMode>(this)] { return self ? self->GetGoldExchangeCount() : 0.0; };
  ev.startAdsBuffEvent = Call(&GameMode::OnStartAdsBuff);
  ev.startAdsGetGemEvent = Call(&GameMode::OnStartAdsGetGem);
  ev.startAdsInitSkillCoolTimeEvent = Call(&GameMode::OnStartAdsInitSkillCoolTime);
  ev.showAdsRewardEvent = Call(&GameMode::OnShowAdsReward);
  ev.checkCanShowAdsEvent = [self = engine::Ref<GameMode>(this)] { return self && self->IsShowableAds(); };
  ev.buyArtifact = Call(&GameMode::OnBuyArtfact);
  ev.artifactLevelUpEvent = Call(&GameMode::OnArtfactLevelUp);
  ev.rebirthEvent = Call(&GameMode::OnRebirthStart);
  ev.changeLanguageEvent = Call(&GameMode::OnChangeLanguage);
  ev.logoutEvent = Call(&GameMode::OnLogOut);
  ev.selectTimeWarpEvent = Call(&GameMode::OnTimeWarpStart);
  ev.rankPlayEvent = [self = engine::Ref<GameMode>(this)](std::string data) {
    if (self) self->OnRankStart(data);
  };
  m_getUIGameManager->SetEvent(std::move(ev));
}

// ---- scene life ----

void GameMode::Start() {
  m_getUIGameManager->OnInitStage(State().GetCurStageLevel());
  m_getUIGameManager->OnInitGoods();
  OnPhase_Init();
}

void GameMode::OnDestroy() {
  // Makes every outstanding stage request stale, so a reply that still arrives is refused by
  // TakeStageAnswer.
  ++m_nStageRequestSerial;
  // The dead-unit callback is removed before the pools are emptied, so the clean-up cannot call
  // back into a stage that is ending.
  if (m_UnitManager) m_UnitManager->SetEvent(nullptr);
  if (KilnSingleton<UnitPoolManager>::IsInited()) UnitPoolManager::Instance()->AllUnUseResource();
  if (KilnSingleton<EffectPoolManager>::IsInited()) EffectPoolManager::Instance()->AllUnUseResource();
}

void GameMode::Update() {
  if (m_eGameModePhase == GMP_Boss)
    UpdatePhase_Boss();
  else if (m_eGameModePhase == GMP_Play)
    UpdatePhase_Play();
  // Relies on the order of the phase values from GMP_Play to GMP_Done. The start banner is tested
  // separately because OnPhase_Ready sets GMP_Play while that banner is still open.
  if (m_eGameModePhase >= GMP_Play && m_eGameModePhase <= GMP_Done && !m_bPause) {
    PopUpManager* manager = PopUpManager::Instance();
    if (!manager || !manager->IsPopupUIOpened(UI_STAGE_START)) m_getUIGameManager->CheckTutorialPhase();
  }
  UpdateAndroidBackkey();
}

// The key goes to the first taker: an open popup, then the mode's own handling, and only then the
// quit box.
void GameMode::UpdateAndroidBackkey() {
  if (!OnCheckKeyEvent || OnCheckKeyEvent() != AKR_Back) return;
  PopUpManager* manager = PopUpManager::Instance();
  if (manager && manager->UpdateAndroidKey(AKR_Back)) return;
  if (UpdateAndroidBackkeyMode()) return;
  if (OnQuitBoxEvent) OnQuitBoxEvent();
}

// Returning false means the key was not used, which lets it go on to the quit box.
bool GameMode::UpdateAndroidBackkeyMode() { return false; }

// Once the fail request is out the waves go on until the stage is set up again, but the stage moves on to
// no boss and no clear (UpdateWave, and the boss checks here).
void GameMode::UpdatePhase_Play() {
  if (m_bPause) return;
  UpdateWave();
  UpdateMonsterSpawn();
  UpdateUnit();
}

void GameMode::UpdatePhase_Boss() {
  if (m_bPause) return;
  // Runs only while the fight still waits for its boss; after a fail no further boss is tried.
  if (!m_bBossBattle && !m_bStageFailed) RetryBossSpawn();
  UpdateWaveBossBattle();
  UpdateMonsterSpawn();
  UpdateUnit();
  // Only a boss that was made can end the fight, and not once it has failed.
  if (!m_bStageFailed && m_bBossBattle && m_eGameModePhase == GMP_Boss && m_UnitManager->GetBoss().empty())
    OnPhase_BossDeadEffect();
}

void GameMode::UpdateUnit() {
  // A time-out stops the units' main step until StartStage clears the flag, while the post step
  // goes on in each unpaused frame of the fight.
  if (!m_bTimeOut) m_UnitManager->OnUpdate();
  m_UnitManager->OnPostUpdate();
}

// ---- pause and windows ----

void GameMode::OnPause(bool bPause) {
  // Pause is a flag, not a count, so the latest call decides. Units, hub and background get the
  // same value and stay in step.
  m_bPause = bPause;
  if (m_UnitManager) m_UnitManager->OnPause(bPause);
  m_getUIGameManager->OnPause(bPause);
  if (m_getBackgroundManager) m_getBackgroundManager->OnPause(bPause);
}

void GameMode::OnPopupOpen(UIPopUp*) { OnPause(true); }
void GameMode::OnPopupClose(UIPopUp*) { OnPause(false); }

void GameMode::AllCloseWindows() {
  if (PopUpManager* manager = PopUpManager::Instance()) manager->AllOpenPopUpUIClose();
  m_getUIGameManager->OnCloseSideMenu();
}

void GameMode::OnChangeLanguage() {}

void GameMode::OnLogOut() {
  State().SaveData();
  // Raised before the units go, so a reply that comes in while the title scene loads cannot move
  // the stage on.
  ++m_nStageRequestSerial;
  // Units are removed from the stage before the pool's resources are deleted.
  m_UnitManager->AllDelUnit();
  UnitPoolManager::Instance()->AllDeleteResource();
  engine::CurrentEngine().LoadScene(kTitleSceneName);
}

void GameMode::OnPelluxClear(UIMessageBox* msgBox) { StartCoroutine(StartPellux(msgBox)); }

engine::Routine GameMode::StartPellux(UIMessageBox* msgBox) {
  // Held as a Ref because the box may disappear between frames. The wait ends when it is inactive
  // or gone, and a null box leads straight to the title scene.
  engine::Ref<UIMessageBox> box(msgBox);
  if (box) box->Close();
  while (box && box->gameObject().activeSelf()) co_await engine::NextFrame();
  engine::CurrentEngine().LoadScene(kTitleSceneName);
}

// ---- stage set-up ----

void GameMode::StartStage() {
  ++m_nStageRequestSerial;  // replies of the stage left behind change nothing
  m_dataCurStage = State().GetCurStageData();
  // A stage without data passes null, which BackgroundManager::SetInfo ignores, so the layers keep
  // the textures they had.
  if (m_getBackgroundManager) m_getBackgroundManager->SetInfo(m_dataCurStage ? m_dataCurStage->linkThema.GetData() : nullptr);
  // OnPhase_NextStage and OnPhase_FadeStage read this flag to end the hub's boss battle, so they
  // must do so before the stage is set up again.
  m_bBossBattle = false;
  m_bTimeOut = false;
  m_bStageFailed = false;
  // Drops a boss still waiting to be made, so RetryBossSpawn cannot bring the old stage's boss
  // into the new one.
  m_dataPendingBoss = nullptr;
  m_listSpawnMonsterIndex.clear();
  m_nWaveIndex = 0;
  m_fSpawnTime = 0;
  // The first wave is due after entry 0 of the stage's wave times, or at 0 when there is no stage
  // row or the list is empty.
  m_fNextWaveTime = m_dataCurStage && !m_dataCurStage->m_arrayWaveTime.empty()
                        ? static_cast<float>(m_dataCurStage->m_arrayWaveTime[0])
                        : 0;
  m_getUIGameManager->OnWaveInit(m_dataCurStage);
  m_vSelectWavePointCenter = GetWavePointCenter();
  // The balance follows the player state's level, so MoveToNextLevel has to run before StartStage
  // when the stage changes.
  m_UnitBalanceInfo.OnCalMonsterBalance(State().GetCurStageLevel());
  if (Player* player = GetPlayer()) player->InitState();
}

stItemInfo GameMode::GetStageRewardItemInfo() const {
  stItemInfo info;
  info.nItemIndex = GetGoodsItemIndex(CommDefine::GoodsType::GT_Coin);
  const double count =
      GlobalFunction::GetStageRewardGoldCount(State().GetCurStageLevel(), m_UnitBalanceInfo.GetBossMonsterGold());
  const Player* player = GetPlayer();
  // The player's gold ability is a fraction on top of the base: with 200 gold and m_fGetGold at
  // 0.5 the reward is 200 * 1.5 = 300. Without a player the factor is 1.
  const float bonus = 1.0f + (player ? player->ResultAbilityInfo().m_fGetGold : 0.0f);
  info.dItemCount = count * static_cast<double>(bonus);
  return info;
}

// ---- phases ----

void GameMode::OnPhase_Init() {
  StartStage();
  m_UnitManager->AllDelUnit();
  // Update runs no waves and no unit step in GMP_Init, so the new stage stands still until the
  // fade's callback opens the level banner.
  m_getUIGameManager->OnEndScreenFade(kStageFadeTime, Call(&GameMode::OnPhase_StageLevel));
  m_eGameModePhase = GMP_Init;
}

void GameMode::OnPhase_StageLevel() {
  if (m_getBackgroundManager) m_getBackgroundManager->OnPause(false);
  auto* banner = OpenPopUp<UIStageLevel>(UI_STAGE_LEVEL);
  if (banner) {
    banner->SetEvent(Call(&GameMode::OnPhase_Ready));
    banner->SetInfo(m_dataCurStage, State().GetCurStageLevel());
  }
  AudioManager::Instance()->PlayBGM(StageMusic(), kMusicFadeSpeed);
  // Set before the direct call below: OnPhase_Ready moves the phase to GMP_Play, and assigning
  // GMP_Ready after it would take the stage back.
  m_eGameModePhase = GMP_Ready;
  if (!banner) OnPhase_Ready();
}

void GameMode::OnPhase_Ready() {
  auto* banner = OpenPopUp<UIStageStart>(UI_STAGE_START);
  if (banner) banner->SetEvent(Call(&GameMode::OnPhase_Play));
  // The phase changes when the start banner opens, but the player and the hub's wave display start
  // only in OnPhase_Play, which the banner's callback or the direct call reaches.
  m_eGameModePhase = GMP_Play;
  if (!banner) OnPhase_Play(true);
}

void GameMode::OnPhase_Play(bool bPlay) {
  PlayerGameInfo& state = State();
  if (Player* player = GetPlayer()) player->SetStageStart(bPlay);
  UIGameManager* hub = m_getUIGameManager;
  if (!state.GetTutorialCompleted(FTP_BaseControl)) hub->StartTutorialBaseControl();
  const CRankInfo* rank = state.GetRankInfo();
  // The rank introduction needs a running rank game and at least one rebirth.
  if (rank && rank->rank_game_type > 0 && state.GetRebirthCount() > 0) hub->StartRankInfo();
  if (!state.GetRankRewardResultList().empty()) hub->StartRankRewardResult();
  // The flag is kept in the player state, not in this object, so the event information is not
  // opened again on later stages while it stays set.
  if (!state.m_bShowEvent) {
    state.m_bShowEvent = true;
    hub->StartEventInfo();
  }
  hub->OnWaveStart();
}

void GameMode::OnPhase_BossStart() {
  AudioManager::Instance()->StopBGM(true, false);
  // The cast gives null for an empty link as well as for a row that is no monster; either way the
  // stage has no boss and counts as cleared once its waves are done.
  const auto* dataBoss = m_dataCurStage ? dynamic_cast<const rtDataMonster*>(m_dataCurStage->linkBoss.GetData()) : nullptr;
  if (!dataBoss) {
    OnPhase_StageClear();
    return;
  }
  // Has to come before the warning is opened, since it closes all open popups and would take the
  // warning with them.
  AllCloseWindows();
  m_getUIGameManager->OnWaveEnd();
  auto* warning = OpenPopUp<UIStageBossWarning>(UI_STAGE_BOSS);
  if (warning) {
    warning->SetEvent(Call(&GameMode::OnPhase_BossSpawn));
    warning->SetInfo(dataBoss, m_getCameraManager ? m_getCameraManager->GetCamera() : nullptr);
  }
  // In GMP_BossReady Update steps neither waves nor units, so the stage holds until the boss is
  // called for.
  m_eGameModePhase = GMP_BossReady;
  if (!warning) OnPhase_BossSpawn(dataBoss);
}

void GameMode::OnPhase_BossSpawn(const rtDataMonster* dataBoss) {
  // The fight counts its waves from 0 again, using the stage's separate list of boss wave times.
  // With an empty list the time left from before stays.
  m_nWaveIndex = 0;
  if (m_dataCurStage && !m_dataCurStage->m_arrayWaveTimeForBoss.empty())
    m_fNextWaveTime = static_cast<float>(m_dataCurStage->m_arrayWaveTimeForBoss[0]);
  m_eGameModePhase = GMP_Boss;
  m_dataPendingBoss = dataBoss;
  // A timer of 0 makes the RetryBossSpawn call below try at once, since any frame time takes it to
  // 0 or less.
  m_fBossRetryTime = 0;
  m_nBossSpawnTries = 0;
  RetryBossSpawn();
  AudioManager::Instance()->PlayBGM(kBossMusic, kMusicFadeSpeed);
}

// The boss of the fight, made now; when the pool yields none the fight waits for it (tried again each
// second) instead of counting as won. A boss still not made after its last try (its template is missing)
// loses the fight as its time-out would, so the stage is played again.
void GameMode::RetryBossSpawn() {
  if (!m_dataPendingBoss) return;
  // Counts down in frame time: after a failed try at 1.0, frames of 0.25 s bring the next try on
  // the fourth frame. Paused frames do not count, as UpdatePhase_Boss returns early.
  m_fBossRetryTime -= engine::CurrentEngine().time().deltaTime();
  if (m_fBossRetryTime > 0) return;
  m_fBossRetryTime = kBossRetryTime;
  Boss* boss = CreateBoss(m_dataPendingBoss);
  // The counter grows only when no boss was made, so the first nine failures just wait for the
  // next try and the tenth loses the fight.
  if (!boss && ++m_nBossSpawnTries >= kBossSpawnTries) {
    engine::LogError("GameMode: the boss " + std::to_string(m_dataPendingBoss->Index) + " could not be made in " +
                     std::to_string(kBossSpawnTries) + " tries; the fight is lost");
    m_dataPendingBoss = nullptr;
    OnPhase_TimeOut();
  }
  if (!boss) return;
  m_dataPendingBoss = nullptr;
  // From here on an empty boss list means a win; before this it only means that the boss is not
  // there yet.
  m_bBossBattle = true;
  m_getUIGameManager->OnBossBattleStart(boss);
}

void GameMode::OnPhase_BossDeadEffect() {
  m_getUIGameManager->OnBossBattleTimeEnd();
  AudioManager::Instance()->StopBGM(false, false);
  OnPhase_StageClear();
}

void GameMode::OnPhase_StageClear() {
  // Leaving GMP_Boss first keeps the empty boss list from ending the fight again next frame and
  // makes a late time-out of the boss clock count for nothing.
  m_eGameModePhase = GMP_StageClear;
  AllCloseWindows();
  // The success type is used by a video-information request alone; here it only fills the record.
  // Whether the theme changes is worked out later in OpenClearResult.
  BeginStageRequest(StageRequestKind::Clear, SST_StageClear);
}

void GameMode::OnPhase_StageClearReward(packetRecvStageClear* recv, stItemInfo rewardGoldInfo) {
  // The hub's record is decoded again by the next stage request: work on a copy.
  const packetRecvStageClear reply = *recv;
  PlayerGameInfo& state = State();
  // The rank refresh runs beside the result screen and nothing waits for it. Its callback goes to
  // the player state directly and does not use this object.
  StartCoroutine(WebNetwork::Instance()->sendGetRankInfo(
      state.GetAccessToken(), [](const std::string& data) { PlayerGameInfo::Instance()->SetRankInfo(data); }, nullptr));
  m_UnitManager->OnStageDone();
  AudioManager::Instance()->AllStopSound();
  stItemInfo gem;
  if (reply.nGem > 0) gem = {GetGoodsItemIndex(CommDefine::GoodsType::GT_Gem), static_cast<double>(reply.nGem)};
  const rtDataItem* rewardItem =
      reply.rewardItemInfo ? OrbaltDataManager::GetMethod()->GetItem(reply.rewardItemInfo->m_nDataIndex) : nullptr;
  // The quest is filled while the player state still holds the level just cleared; MoveToNextLevel
  // comes only after the result screens.
  QuestManager::Instance()->OnQuestFill(state.GetCurStageLevel(), 0, CommDefine::QuestType::QT_StageClear);
  WebNetwork::Instance()->OnSendUpdateQuestInfo(state.GetAccessToken());
  OpenClearResult(rewardGoldInfo, gem, rewardItem, reply);
}

void GameMode::OpenClearResult(stItemInfo gold, stItemInfo gem, const rtDataItem* rewardItem,
                               const packetRecvStageClear& reply) {
  const int level = State().GetCurStageLevel();
  const rtDataStage* next = GlobalFunction::GetStageData(level + 1);
  const rtDataThema* theme = m_dataCurStage ? m_dataCurStage->linkThema.GetData() : nullptr;
  const rtDataThema* nextTheme = next ? next->linkThema.GetData() : nullptr;
  // If either stage has no theme, or there is no next stage, this is false and the clear is
  // handled as a theme change. Two levels with theme rows 3 and 3 stay in the theme; 3 and 4 do
  // not.
  const bool sameTheme = theme && nextTheme && theme->Index == nextTheme->Index;
  // The theme screen is handled through the stage screen's type, so both get the same events and
  // reward data below.
  UIStageSuccess* popup = nullptr;
  if (sameTheme) {
    popup = OpenPopUp<UIStageSuccess>(UI_STAGE_SUCCESS);
  } else if (auto* themePopup = OpenPopUp<UIThemeSuccess>(UI_THEME_SUCCESS)) {
    themePopup->m_strThemeName = theme ? OrbaltDataManager::ToLocalize(theme->m_strViewName) : std::string();
    popup = themePopup;
  }
  if (popup) {
    popup->SetEvent(RewardGoodsEvent(), Call(&GameMode::OnStageClearVideoReward), Call(&GameMode::OnStageClearReward));
    popup->SetInfo(gold, gem, rewardItem, reply);
    return;
  }
  // Without the screen its goods are credited at once, so the clear pays what the server was told.
  FlyGoods(gold);
  FlyGoods(gem);
  // The way on matches the result: a reward item goes through its own window first, otherwise the
  // video offer is next.
  const StageSuccessType type = sameTheme ? SST_StageClear : SST_ThemeClear;
  if (rewardItem)
    OnStageClearReward(rewardItem, sameTheme ? UI_STAGE_SUCCESS : UI_THEME_SUCCESS, type, reply);
  else
    OnStageClearVideoReward(type, reply);
}

void GameMode::OnStageClearReward(const rtDataItem* dataRewardItem, UI_ID, StageSuccessType eSuccessType,
                                  const packetRecvStageClear& recv) {
  auto* popup = OpenPopUp<UIStageClearReward>(UI_STAGE_CLEAR_REWARD);
  if (popup) {
    popup->SetEvent(Call(&GameMode::OnStageClearVideoReward));
    popup->SetInfo(dataRewardItem, PlayerGameInfo::Instance(), eSuccessType, recv);
    return;
  }
  // With no window to show it, the item in the reply is put into the player state here before the
  // stage goes on.
  if (recv.rewardItemInfo) State().AddItem(recv.rewardItemInfo);
  OnStageClearVideoReward(eSuccessType, recv);
}

void GameMode::OnStageClearVideoReward(StageSuccessType eSuccessType, const packetRecvStageClear& recv) {
  // Both sides must agree: an ad can be shown now and the clear reply allows the video reward.
  // Otherwise no request is sent and the stage moves on at once.
  if (AdsManager::Instance()->IsShowableAds() && recv.bStageClearVideoReward) {
    BeginStageRequest(StageRequestKind::VideoInfo, eSuccessType);
    return;
  }
  GoOnAfterClear(eSuccessType);
}

void GameMode::OnStageClearVideoInfo(packetRecvStageClear* recv, StageSuccessType eSuccessType) {
  auto* offer = OpenPopUp<UIStageClearAD>(UI_STAGE_CLEAR_AD);
  if (!offer) {
    GoOnAfterClear(eSuccessType);
    return;
  }
  // The way on is fixed when the offer opens, so closing it leads to the same phase GoOnAfterClear
  // would have chosen.
  offer->SetEvent(RewardGoodsEvent(), eSuccessType == SST_ThemeClear ? Call(&GameMode::OnPhase_NextTheme)
                                                                     : Call(&GameMode::OnPhase_NextStage));
  // The amounts are taken out of the reply now, because the record behind recv is decoded again by
  // the next stage request.
  offer->SetInfo({GetGoodsItemIndex(CommDefine::GoodsType::GT_Coin), recv->dGold},
                 {GetGoodsItemIndex(CommDefine::GoodsType::GT_Gem), static_cast<double>(recv->nGem)});
}

// A new theme fades the screen and is set up by OnPhase_Init; a stage of the same theme keeps the
// picture and is set up at the end of the heal.
void GameMode::GoOnAfterClear(StageSuccessType eSuccessType) {
  if (eSuccessType == SST_ThemeClear)
    OnPhase_NextTheme();
  else
    OnPhase_NextStage();
}

void GameMode::OnPhase_NextStage() {
  if (m_bBossBattle) m_getUIGameManager->OnBossBattleEnd();
  MoveToNextLevel();
  OnPause(false);
  auto* banner = OpenPopUp<UIStageNext>(UI_STAGE_NEXT);
  if (banner) banner->SetEvent(Call(&GameMode::OnPhase_StageLevel));
  // Set before the routine starts, because the routine reads it at its end to know whether a
  // banner will lead on.
  m_bNextBannerMissing = !banner;
  StartCoroutine(StartNextStageEffect());
  // May follow the start of the routine, which waits at least one frame before it reads the phase.
  m_eGameModePhase = GMP_Next;
  State().SaveData();
}

void GameMode::MoveToNextLevel() {
  const int next = State().GetCurStageLevel() + 1;
  // The player state goes first: StartStage takes the stage row and the balance level from it.
  State().OnChangeNextStage(next);
  m_getUIGameManager->OnNextStage(next);
}

engine::Routine GameMode::StartNextStageEffect() {
  // The routine spans many frames, so the player is held by a Ref and tested at each step; without
  // one only the time passes.
  engine::Ref<Player> player(GetPlayer());
  const double start = player ? player->GetCurHP() : 0;
  const double heal = player ? player->GetMaxHP() - player->GetCurHP() : 0;
  float t = 0;
  while (t < kNextStageHealTime) {
    // The cap at the full time makes the last step land on the maximum HP, whatever the frame
    // length.
    t = std::min(t + engine::CurrentEngine().time().deltaTime(), kNextStageHealTime);
    // OnHeal gets a difference, so the step is target minus current HP. With 40 of 100 HP at the
    // start, t = 0.5 aims at 40 + 60 * 0.5 = 70; a player at 55 gets 15. Here t serves as the
    // healed share only because kNextStageHealTime is 1.
    if (player) player->OnHeal(start + heal * t - player->GetCurHP());
    co_await engine::NextFrame();
  }
  // This path does not pass through OnPhase_Init, so the set-up and the removal of the old units
  // are done here.
  StartStage();
  m_UnitManager->AllDelUnit();
  // With no next-stage banner to end it, the heal leads on itself.
  if (m_bNextBannerMissing && m_eGameModePhase == GMP_Next) OnPhase_StageLevel();
}

void GameMode::OnPhase_NextTheme() {
  MoveToNextLevel();
  auto* banner = OpenPopUp<UIStageNext>(UI_STAGE_NEXT);
  if (banner) banner->SetEvent(Call(&GameMode::OnPhase_FadeStage));
  // Set before a possible direct call to OnPhase_FadeStage, which puts the phase on to
  // GMP_ReStage.
  m_eGameModePhase = GMP_Next;
  State().SaveData();
  if (!banner) OnPhase_FadeStage();
}

// Serves a theme change as well as a restart. OnPhase_Init sets up whatever level the player state
// holds, so the next stage comes if MoveToNextLevel ran before and the same one if it did not.
void GameMode::OnPhase_FadeStage() {
  if (m_bBossBattle) m_getUIGameManager->OnBossBattleEnd();
  m_getUIGameManager->OnStartScreenFade(kStageFadeTime, Call(&GameMode::OnPhase_Init));
  m_eGameModePhase = GMP_ReStage;
}

// The death itself does not mark the stage as failed; OnPhase_Fail does, from the popup's callback
// or at once when the popup is missing.
void GameMode::OnPlayerDead() {
  AudioManager::Instance()->StopBGM(false, false);
  auto* popup = OpenPopUp<UIStageFail>(UI_STAGE_FAIL);
  if (popup)
    popup->SetEvent(Call(&GameMode::OnPhase_Fail));
  else
    OnPhase_Fail();
}

void GameMode::OnPhase_Fail() {
  // Once per stage, and only in the fight: a clear (or a fail) already under way is not undone.
  if (m_bStageFailed || m_eGameModePhase < GMP_Play || m_eGameModePhase > GMP_Boss) {
    engine::LogWarning("Stage: a fail outside the fight is ignored");
    return;
  }
  // The phase stays GMP_Play or GMP_Boss while the request runs, so this flag alone holds back a
  // second fail, a boss win and further boss tries. StartStage clears it.
  m_bStageFailed = true;
  m_UnitManager->OnStageDone();
  AudioManager::Instance()->AllStopSound();
  AllCloseWindows();
  BeginStageRequest(StageRequestKind::Fail, SST_StageClear);
  // A fight lost because no boss could be made never started the hub's boss battle, so there is no
  // clock to end.
  if (m_bBossBattle) {
    AudioManager::Instance()->StopBGM(true, false);
    m_getUIGameManager->OnBossBattleTimeEnd();
  }
}

void GameMode::OnPhase_TimeOut() {
  // Repeats the guard of OnPhase_Fail so that a refused time-out does not set m_bTimeOut, which
  // would stop the units.
  if (m_eGameModePhase != GMP_Boss || m_bStageFailed) return;
  m_bTimeOut = true;
  OnPhase_Fail();
}

// Each branch ends in OnPhase_FadeStage and so in a restart; the ad offer only comes before it.
void GameMode::OnPhase_ADS(packetRecvStageClear* recv) {
  if (!AdsManager::Instance()->IsShowableAds() || !recv->bStageClearVideoReward) {
    OnPhase_FadeStage();
    return;
  }
  auto* offer = OpenPopUp<UIStageFailAD>(UI_STAGE_FAIL_AD);
  if (!offer) {
    OnPhase_FadeStage();
    return;
  }
  offer->SetEvent(RewardGoodsEvent(), Call(&GameMode::OnPhase_FadeStage));
  offer->SetInfo(PlayerGameInfo::Instance(), m_UnitBalanceInfo.GetBossMonsterGold());
}

// ---- goods ----

RewardGoodsEffectEvent GameMode::RewardGoodsEvent() const {
  // The returned callback keeps the hub's pointer and not this object, so it depends on the hub
  // alone being alive when a popup calls it.
  UIGameManager* hub = m_getUIGameManager;
  return [hub](int nIndex, double dCount, engine::Camera* camera, engine::Vector3 vPos) {
    hub->OnRewardGoodsItem(nIndex, dCount, camera, vPos);
  };
}

void GameMode::FlyGoods(stItemInfo goods) {
  // A count of 0, as for a clear without gems, makes no effect and no credit.
  if (goods.dItemCount > 0) m_getUIGameManager->OnRewardGoodsItem(goods.nItemIndex, goods.dItemCount, {0, 0, 0});
}

bool GameMode::MergeReplyKeepingGold(double dGoldSent, std::string_view strData) {
  PlayerGameInfo& state = State();
  // What changed locally while the request was out. With 1000 gold sent and 1150 now, 150 was
  // earned; a reply that sets 800 ends at 950. It must be read before EditItemInfo replaces the
  // gold.
  const double earned = state.GetGoldCount() - dGoldSent;
  // Parsing without exceptions: malformed text gives a discarded value, which is no object, so it
  // counts as carrying no gold.
  const nlohmann::json data = nlohmann::json::parse(strData, nullptr, false);
  const bool carriesGold = data.is_object() && data.contains("gold");
  if (!state.EditItemInfo(strData)) return false;
  // Without gold in the reply the local count was not replaced and already holds the change;
  // adding it again would count it twice.
  if (!carriesGold) return true;
  // The change can be negative when gold was spent meanwhile: 1000 sent and 970 now takes 30 off
  // the reply's gold.
  if (earned > 0)
    state.AddGold(earned);
  else if (earned < 0)
    state.SubGold(-earned);
  return true;
}

// ---- stage requests ----

void GameMode::BeginStageRequest(StageRequestKind eKind, StageSuccessType eSuccessType) {
  // The one request record is overwritten, so an earlier request must no longer touch it; the new
  // number given below sees to that.
  m_StageRequest = {eKind, eSuccessType, false, false};
  StartCoroutine(RunStageRequest(++m_nStageRequestSerial));
}

engine::Routine GameMode::RunStageRequest(uint32_t nSerial) {
  // The video information is asked for once only; clear and fail requests get kStageRequestTries.
  const int tries = m_StageRequest.eKind == StageRequestKind::VideoInfo ? 1 : kStageRequestTries;
  for (int failures = 0;;) {
    while (!SendStageRequest(nSerial)) {  // one of its kind still pending
      co_await engine::NextFrame();
      // The stage may have been set up again, or another request begun, during the wait; a routine
      // with an old number ends here without sending.
      if (nSerial != m_nStageRequestSerial) co_return;
    }
    // Also wakes on a changed number, since the in-flight flag then belongs to another request and
    // this routine could wait on it wrongly.
    co_await engine::WaitUntil([this, &nSerial] { return nSerial != m_nStageRequestSerial || !m_StageRequest.bInFlight; });
    // An answered request needs nothing more: its reply callback has already taken the stage on. A
    // finished one without an answer counts as failed.
    if (nSerial != m_nStageRequestSerial || m_StageRequest.bAnswered) co_return;
    ++failures;
    // The request's error box first; then the request again, or the way on without it.
    co_await engine::WaitUntil([] {
      PopUpManager* manager = PopUpManager::Instance();
      return !manager || !manager->IsPopupUIOpened(UI_MESSAGEBOX);
    });
    if (nSerial != m_nStageRequestSerial) co_return;
    // With two tries the first failure (1) goes round to send again and the second (2) gives up.
    // Refused sends are not counted, so they may repeat without limit.
    if (failures >= tries) break;
  }
  engine::LogWarning("Stage: a stage request failed " + std::to_string(tries) + " time(s); the stage goes on without it");
  GiveUpStageRequest();
}

bool GameMode::SendStageRequest(uint32_t nSerial) {
  PlayerGameInfo& state = State();
  WebNetwork* net = WebNetwork::Instance();
  // Copied for the callbacks, so a late finish still hides the overlay of its own request even
  // when m_StageRequest describes another by then.
  const StageRequestKind kind = m_StageRequest.eKind;
  // The overlay is hidden before the test of self, so it goes away even if the stage is gone by
  // the time the request ends.
  auto done = [self = engine::Ref<GameMode>(this), nSerial, kind] {
    if (kind == StageRequestKind::Clear) PopUpManager::HideScreenBlock();
    if (kind == StageRequestKind::Fail) PopUpManager::HideLoading();
    if (self) self->EndStageRequest(nSerial);
  };
  m_StageRequest.bInFlight = true;
  bool accepted = false;
  if (kind == StageRequestKind::Clear) {
    accepted = net->OnSendStageCleaer(
        state.GetAccessToken(), state.GetCurStageLevel(), state.GetGoldCount(), GetStageRewardItemInfo(),
        state.GetPlayerLevel(), state.GetSlotInfoList(),
        [self = engine::Ref<GameMode>(this), nSerial](packetRecvStageClear* recv, stItemInfo gold) {
          if (self && self->TakeStageAnswer(nSerial)) self->OnPhase_StageClearReward(recv, gold);
        },
        done);
    // Shown for an accepted send only, since done takes it away again; a refused send repeated
    // each frame leaves the screen alone.
    if (accepted) PopUpManager::ShowScreenBlock();
  } else if (kind == StageRequestKind::Fail) {
    accepted = net->OnSendStageFail(
        state.GetAccessToken(), state.GetGoldCount(), state.GetPlayerLevel(), state.GetSlotInfoList(),
        [self = engine::Ref<GameMode>(this), nSerial](packetRecvStageClear* recv) {
          if (self && self->TakeStageAnswer(nSerial)) self->OnPhase_ADS(recv);
        },
        done);
    if (accepted) PopUpManager::ShowLoading();
  } else {
    const StageSuccessType type = m_StageRequest.eSuccessType;
    accepted = net->OnSendVideoRewardItemInfo(
        state.GetAccessToken(), GetStageRewardItemInfo().dItemCount,
        [self = engine::Ref<GameMode>(this), nSerial, type](packetRecvStageClear* recv) {
          if (self && self->TakeStageAnswer(nSerial)) self->OnStageClearVideoInfo(recv, type);
        },
        done);
  }
  // A refused send leaves nothing in flight, and the false returned makes RunStageRequest try
  // again on the next frame.
  m_StageRequest.bInFlight = accepted;
  return accepted;
}

void GameMode::EndStageRequest(uint32_t nSerial) {
  // With number 8 current, the late end of request 7 must not mark 8 as finished, or its routine
  // would count a failure.
  if (nSerial == m_nStageRequestSerial) m_StageRequest.bInFlight = false;
}

bool GameMode::TakeStageAnswer(uint32_t nSerial) {
  // The number drops replies to earlier requests. A repeated send keeps its number, so there the
  // answered flag is what limits the request to one reply acted on.
  if (nSerial != m_nStageRequestSerial || m_StageRequest.bAnswered) return false;
  m_StageRequest.bAnswered = true;
  return true;
}

void GameMode::GiveUpStageRequest() {
  // Giving up the offer costs only the offer: the clear itself was already answered, so the stage
  // moves on with the success type kept in the request.
  if (m_StageRequest.eKind == StageRequestKind::VideoInfo)
    GoOnAfterClear(m_StageRequest.eSuccessType);
  else
    OnPhase_FadeStage();  // the same stage again: the player state has not moved on
}
