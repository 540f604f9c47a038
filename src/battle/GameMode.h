// The stage controller of the game scene. It owns the unit manager and the monster balance, carries one
// stage from its opening fade through the stage-level banner, the countdown, the waves, the boss warning and
// the boss fight to the clear or fail request and the result popups, then moves on to the next stage, the
// next theme or a restart of the same stage. It runs the rebirth and time-warp sequences, receives every
// command of the in-game hub through the callbacks it hands over at creation, and pauses the battle while a
// pausable popup is open.
//
//   auto* mode = obj->AddComponent<AdventureMode>();
//   mode->Create(cameraMgr, background, hub, feverEffect, tranUnit, bossPos);
//   mode->SetRebirthEffect(objRebirth, bonelRebirth);   // then the engine starts it: phase Init
//
// The class is split by topic over five files: GameMode.cpp (phases, pause, back key, the stage road),
// GameMode_Wave.cpp (waves, spawning, deaths), GameMode_Buff.cpp (buffs and fever), GameMode_Local.cpp
// (local progression commands) and GameMode_Server.cpp (server-backed commands, rebirth, time warp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "battle/BonelEffect.h"
#include "battle/CameraManager.h"
#include "battle/Unit.h"
#include "battle/UnitBalanceInfo.h"
#include "battle/UnitManager.h"
#include "battle/Weapon.h"
#include "data/CommDefine.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "net/NetworkReplies.h"
#include "player/AbilityInfo.h"
#include "ui/AndroidKeyReult.h"
#include "ui/UIStageResults.h"
#include "ui/UI_ID.h"

class UIGameManager;
class UIPopUp;
class UIMessageBox;
class Buff;
class Boss;
class rtDataStage;
class rtDataMonster;
class rtDataMonsterGroup;
class rtDataItem;
class ItemInfo;
class WeaponItemInfo;
class CharacterItemInfo;
class SpaceShipItemInfo;

// The stage controller's phases. GMP_Done is never entered.
enum GameModePhase : int32_t {
  GMP_Init = 0,
  GMP_Ready = 1,
  GMP_Play = 2,
  GMP_BossReady = 3,
  GMP_Boss = 4,
  GMP_StageClear = 5,
  GMP_Done = 6,
  GMP_ReStage = 7,
  GMP_Rebirth = 8,
  GMP_TimeWarp = 9,
  GMP_Next = 10,
};

class GameMode : public engine::Component {
 public:
  // The hardware back key, as the scene above reads it, and its exit question (handed down by the bootstrap).
  using CheckKeyEvent = std::function<AndroidKeyReult()>;
  using QuitBoxEvent = std::function<void()>;

  GameMode();
  ~GameMode() override;

  // ---- scene life ----
  void Create(CameraManager* cameraMgr, BackgroundManager* background, UIGameManager* uiGameManager,
              BonelEffect* effectFever, engine::Transform* tranUnit,
              std::vector<engine::Ref<engine::Transform>> bossPos);
  void SetRebirthEffect(engine::GameObject* objRebirth, BonelEffect* bonelRebirth);
  void SetBackKeyEvent(CheckKeyEvent checkKey, QuitBoxEvent quitBox);
  // The hub shows the stage and goods, then phase Init.
  void Start() override;
  // The per-frame step.
  void Update() override;
  // Every lent unit and effect goes back to its pool.
  void OnDestroy() override;

  // ---- per-frame step (virtual slots) ----
  virtual bool UpdateAndroidBackkeyMode();
  virtual void UpdatePhase_Play();
  virtual void UpdatePhase_Boss();
  virtual void UpdateUnit();

  // ---- phases (GameMode.cpp) ----
  virtual void OnPhase_Init();
  virtual void OnPhase_StageLevel();
  virtual void OnPhase_Ready();
  virtual void OnPhase_Play(bool bPlay);
  virtual void OnPhase_BossStart();
  void OnPhase_BossSpawn(const rtDataMonster* dataBoss);
  void OnPhase_BossDeadEffect();
  void OnPhase_StageClear();
  void OnPhase_StageClearReward(packetRecvStageClear* recv, stItemInfo rewardGoldInfo);
  void OnStageClearReward(const rtDataItem* dataRewardItem, UI_ID eClearType, StageSuccessType eSuccessType,
                          const packetRecvStageClear& recv);
  void OnStageClearVideoReward(StageSuccessType eSuccessType, const packetRecvStageClear& recv);
  void OnPhase_NextStage();
  void OnPhase_NextTheme();
  void OnPhase_Fail();
  void OnPhase_TimeOut();
  void OnPhase_ADS(packetRecvStageClear* recv);
  void OnPhase_FadeStage();
  // The player unit died: the music stops and the fail popup leads to OnPhase_Fail.
  void OnPlayerDead();

  // ---- pause, windows, scene ----
  void OnPause(bool bPause);
  virtual void OnPopupOpen(UIPopUp* popup);
  virtual void OnPopupClose(UIPopUp* popup);
  void AllCloseWindows();
  void OnChangeLanguage();
  void OnLogOut();
  void OnPelluxClear(UIMessageBox* msgBox);

  // ---- stage ----
  void StartStage();
  // The stage's clear reward in gold: stage gold × (1 + the player's gold bonus).
  stItemInfo GetStageRewardItemInfo() const;
  // Merges a reply that carries the player's totals, keeping the gold earned on the device since the
  // request went out: gold = reply gold + (gold now − dGoldSent). The one rule for every merged reply.
  // A reply without "gold" is merged as it is.
  bool MergeReplyKeepingGold(double dGoldSent, std::string_view strData);
  // The design index of the player's goods item of that kind (coin, gem, rebirth point); 0 without one.
  static int GetGoodsItemIndex(CommDefine::GoodsType eType);
  // The hub's goods flight in the camera form that result screens take.
  RewardGoodsEffectEvent RewardGoodsEvent() const;

  // A callback that runs the member while the game mode lives (nothing once it is destroyed).
  template <class... A>
  std::function<void(A...)> Call(void (GameMode::*f)(A...)) {
    engine::Ref<GameMode> self(this);
    return [self, f](A... a) {
      if (GameMode* mode = self.get()) (mode->*f)(a...);
    };
  }

  // ---- waves, spawning and deaths (GameMode_Wave.cpp) ----
  virtual void OnUnitDead(Unit* unit);
  virtual void UpdateWave();
  virtual void UpdateWaveBossBattle();
  virtual void UpdateMonsterSpawn();
  virtual void OnRewardGold(Unit* monster);
  engine::Vector3 GetWavePointCenter();
  // The boss at a fresh point around a fresh centre; none (logged) when the pool yields none.
  Boss* CreateBoss(const rtDataMonster* dataBoss);

  // ---- buffs and fever (GameMode_Buff.cpp) ----
  void OnFeverGage(Unit* monster);
  void OnActiveBuff(Buff* buff);
  void OnDeactiveBuff(Buff* buff);

  // ---- local progression commands (GameMode_Local.cpp) ----
  virtual void OnPlayerLevelUp();
  virtual void OnSkillLevelUp(int nIndex);
  virtual void OnAutoWeaponSlotLevelUp(int nSlotPos);
  virtual void OnAutoWeaponSlotBuySkill(int nSlotPos);
  void OnUseSkill(int nIndex);

  // ---- server-backed commands, rebirth and time warp (GameMode_Server.cpp) ----
  void OnEquipItem(int nIndex);
  void OnEquipSpaceShip(SpaceShipItemInfo* shipItemInfo);
  void OnEquipCharacter(CharacterItemInfo* charItemInfo);
  void OnEquipUserWeapon(WeaponItemInfo* weaponItemInfo);
  void OnEqiupAutoWeapon(WeaponItemInfo* weaponItemInfo, int nSlotLevel);
  void OnEquipWeapon(int64_t lUIDEquipWeapon, int64_t lUIDUnEquipWeapon);
  void OnUnEquipWeapon(int64_t lUIDUnEquipWeapon);
  void OnItemEnchant(int nIndex);
  void OnItemEnchantSuccess(ItemInfo* itemInfo, const std::string& strData);
  void OnWeaponEnchant(int64_t lUID_1, int64_t lUID_2);
  void OnWeaponEnchantSuccess(int64_t lUID_1, int64_t lUID_2, const std::string& strData);
  void OnUpdateWeaponEnchant();
  void OnWeaponDisassemble(int64_t lUID);
  void OnWeaponDisassembleSuccess(int64_t lUID, const std::string& strData);
  void OnUpdateDisassemble();
  void OnBuyArtfact();
  void OnArtfactLevelUp(int nArtifactItemIndex);
  void OnArtfactLevelUpSuccess(int nArtifactItemIndex, const std::string& strData);
  double GetGoldExchangeCount();
  void OnGoldExchange(int nPayCount, engine::Vector3 vPos);
  void OnGoldExchangeSuccess(int nPayCount, double dGold, int nCoinItemIndex, engine::Vector3 vPos);
  void OnStartAdsBuff(int nBuffIndex);
  void OnStartAdsGetGem(int nSpecialContentsIndex, engine::Vector3 vPos);
  void OnStartAdsInitSkillCoolTime(int nDummy);
  bool IsShowableAds();
  void OnShowAdsReward();
  void OnShowAdsRewardDone();
  void OnShowAdsRewardSuccess(packetRecvBaseReward* recv, stItemInfo rewardGoldInfo);
  void OnCancleAdsDone();
  void OnRebirthStart();
  void OnRebirthSuccess(const std::string& strData);
  engine::Routine StartRebirthEffect(std::string strData);
  void OnRebirthRewardBoxOpen(std::shared_ptr<GDReceiveReawrdInfo> rebirthRewardItemInfo);
  void OnRebirthReward(std::shared_ptr<GDReceiveReawrdInfo> rebirthRewardItemInfo);
  void OnRebirthResult();
  void OnArtifactTutorial();
  void OnRankStart(const std::string& strData);
  void OnTimeWarpStart(int nMoveStageLevel);
  void OnTimeWarpSuccess(const std::string& strData);
  void OnTimeWarpSendDataDone();
  engine::Routine StartTimeWarpEffect(std::string strData);

  // ---- state, for the hub, the driver and tests ----
  GameModePhase GetPhase() const { return m_eGameModePhase; }
  bool IsPause() const { return m_bPause; }
  bool IsBossBattle() const { return m_bBossBattle; }
  bool IsTimeOut() const { return m_bTimeOut; }
  bool IsFever() const { return m_bFever; }
  UnitManager* GetUnitManager() const { return m_UnitManager.get(); }
  Player* GetPlayer() const;
  const rtDataStage* GetCurStage() const { return m_dataCurStage; }
  const UnitBalanceInfo& GetBalance() const { return m_UnitBalanceInfo; }

  // ---- fields ----
  std::unique_ptr<UnitManager> m_UnitManager;
  CameraManager* m_getCameraManager = nullptr;
  BackgroundManager* m_getBackgroundManager = nullptr;
  UIGameManager* m_getUIGameManager = nullptr;
  const rtDataStage* m_dataCurStage = nullptr;  // owned by the design store
  std::vector<engine::Ref<engine::Transform>> m_tranBossPos;
  int m_nWaveIndex = 0;
  float m_fNextWaveTime = 0;
  UnitBalanceInfo m_UnitBalanceInfo;
  std::vector<int> m_listSpawnMonsterIndex;
  float m_fSpawnTime = 0;
  engine::Vector3 m_vSelectWavePointCenter{0, 0, 0};
  int m_nSpawnMonsterCount = 0;
  int m_nSpawnCountPerWavePoint = 0;
  float m_fSpawnIntervalTime = 0;
  engine::Ref<BonelEffect> m_FeverEffect;
  int m_nMaxFeverPoint = 0;
  bool m_bFever = false;
  engine::Ref<engine::GameObject> m_objRebirthEffect;
  engine::Ref<BonelEffect> m_bonelRebirthEffect;
  float m_fReadyTime = 0;
  bool m_bBossBattle = false;
  bool m_bTimeOut = false;
  bool m_bPause = false;
  GameModePhase m_eGameModePhase = GMP_Init;

 private:
  // ---- phases, pause and the stage road (GameMode.cpp) ----
  // The clear, fail and video-reward-information requests, one at a time.
  enum class StageRequestKind : uint8_t { Clear, Fail, VideoInfo };
  struct StageRequest {
    StageRequestKind eKind = StageRequestKind::Clear;
    StageSuccessType eSuccessType = SST_StageClear;  // of the clear a video-reward request follows
    bool bInFlight = false;
    bool bAnswered = false;
  };

  void CreatePlayer();
  void ApplyEquipment();
  void BindHubEvents();
  void UpdateAndroidBackkey();
  void RetryBossSpawn();
  void MoveToNextLevel();
  void OpenClearResult(stItemInfo gold, stItemInfo gem, const rtDataItem* rewardItem, const packetRecvStageClear& reply);
  void OnStageClearVideoInfo(packetRecvStageClear* recv, StageSuccessType eSuccessType);
  void GoOnAfterClear(StageSuccessType eSuccessType);
  void FlyGoods(stItemInfo goods);
  void BeginStageRequest(StageRequestKind eKind, StageSuccessType eSuccessType);
  engine::Routine RunStageRequest(uint32_t nSerial);
  bool SendStageRequest(uint32_t nSerial);
  void EndStageRequest(uint32_t nSerial);
  bool TakeStageAnswer(uint32_t nSerial);
  void GiveUpStageRequest();
  engine::Routine StartNextStageEffect();
  engine::Routine StartPellux(UIMessageBox* msgBox);

  CheckKeyEvent OnCheckKeyEvent;
  QuitBoxEvent OnQuitBoxEvent;
  const rtDataMonster* m_dataPendingBoss = nullptr;  // the boss of the fight until the pool has made it
  float m_fBossRetryTime = 0;
  int m_nBossSpawnTries = 0;
  bool m_bNextBannerMissing = false;
  bool m_bStageFailed = false;  // the fail road has begun; cleared by StartStage
  uint32_t m_nStageRequestSerial = 0;  // moves on with each stage request and each stage set-up
  StageRequest m_StageRequest;

  // ---- waves, spawning and deaths (GameMode_Wave.cpp) ----
  // The spawn queue is empty and no monster (nor pick-up) is alive.
  bool IsWaveIdle() const;
  // Runs the wave timer down; true when it has run out or the field is idle.
  bool IsWaveDue();
  void QueueWaveGroup(const rtDataMonsterGroup* group);
  // The timer takes the time of the group now next, when the list has one.
  void SetNextWaveTime(std::span<const int32_t> times, size_t nGroups);
  engine::Vector3 FacePlayer(engine::Vector3 vPos) const;
  // Around the current centre; none (logged) without a Monster row or when the pool yields none.
  Monster* SpawnMonster(int nMonsterIndex);
  void OnEnemyDead(Monster* monster);
  // Maybe a pick-up where an enemy died on screen.
  void DropSpecialItem(engine::Vector3 vPos);

  // ---- buffs and fever (GameMode_Buff.cpp) ----
  void StartFever(Player* player);
  void StopFever();
  // The boss music in the boss fight, else the theme's.
  std::string StageMusic() const;

  // ---- local progression commands (GameMode_Local.cpp) ----
  // The hub shows a local payment: texts, the gold counter and, when asked, the player view.
  void ShowLocalPayment(double dCost, bool bPlayerView);

  // ---- server-backed commands, rebirth and time warp (GameMode_Server.cpp) ----
  // Opens a screen by identity and hands it to `fill`; without one of class T (no template) `missing`
  // runs at once, so the road goes on.
  template <class T, class Fill, class Missing>
  void OpenScreen(UI_ID eUIID, Fill fill, Missing missing);
  template <class T>
  void OpenEnchantResult(UI_ID eUIID, const std::string& strModelName, std::function<void()> doneEvent);
  void RefreshPlayerView();
  void ResyncAutoWeapons();
  // The success steps with the gold the request carried, for the merge that keeps gold earned meanwhile.
  void ApplyItemEnchant(double dGoldSent, ItemInfo* itemInfo, const std::string& strData);
  void ApplyWeaponEnchant(double dGoldSent, int64_t lUID_1, int64_t lUID_2, const std::string& strData);
  // A rebirth or a time warp is under way (from its reply until the stage-level banner).
  bool IsResetRunning() const;
  // The first step of both resets: the phase, the stage banners silenced, the boss view ended, music and
  // sounds stopped.
  void BeginReset(GameModePhase ePhase);
  void SilenceStageBanners();
  // Ends the boss time bar and the boss view with its camera zoom, as a clear does.
  void EndBossView();
  void PlayRebirthEffect();
  void HideRebirthEffect();
  void RefreshHubAfterReset();
  void RestartStage();
  void CloseTimeWarpLoading();
  // Steps 2 and 3 of the rebirth (all of the ranked start).
  engine::Routine RebirthReset(std::string strData);
  engine::Routine TimeWarpSteps(double dGoldSent, std::string strData);
  bool m_bBossWarningCut = false;  // a reset closed the boss warning while it zoomed the camera
};
