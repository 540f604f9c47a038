// The in-game hub: the one interface object of the game scene. The game mode hands it its 29 action
// callbacks once (SetEvent) and then calls it whenever something the player sees changes; the hub passes
// each callback on to the widget that fires it and never calls the game mode in another way.
//
//   hub->Init(cameraMgr);                          // scene bootstrap
//   hub->SetEvent({.vrControlEvent = ..., ...});   // game mode, with its handlers
//   hub->SetInfo(gameInfo, player, fMaxFever, fFever);
//   hub->OnInitScreendFade();  ...  hub->OnInitStage(nStage);  hub->OnInitGoods();
//
// Build makes the hub and its widgets under the game scene's UI root; a widget reference left unset is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/Weapon.h"
#include "core/Fader.h"
#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "player/AbilityInfo.h"
#include "player/GameData.h"
#include "player/OptionManager.h"

class Boss;
class Buff;
class CameraManager;
class HUDManager;
class Player;
class PlayerGameInfo;
class rtDataStage;
class Unit;
class UIActiveSkill;
class UIArtifact;
class UIBossBattle;
class UIBuffInfo;
class UINormalAttack;
class UIPlayerInfo;
class UIScreenFade;
class UISpaceShip;
class UIStageState;
class UITutorial;
class UIVRControl;
class UIGetItemManager;
class UIGoods;
class UIWave;
class UIWeapon;
class WeaponItemInfo;
struct stGetItemEffect;
enum ShopTabType : int32_t;

// The game mode's handlers, in the order SetEvent takes them.
struct UIGameManagerEvents {
  std::function<void(engine::Vector2)> vrControlEvent{};              // 1 stick direction
  std::function<void(VRPadDirection)> vrPadEVent{};                   // 2 pad direction
  std::function<void(bool)> normalAttackEvent{};                      // 3 main weapon held
  std::function<void(int)> skillAttackEvent{};                        // 4 skill index
  std::function<void()> playerLevelUpEvent{};                         // 5
  std::function<void(int)> slotLevelUpEvent{};                        // 6 slot
  std::function<void(int)> slotBuySkillEvent{};                       // 7 slot
  std::function<void(int)> skillLevelUpEvent{};                       // 8 skill index
  std::function<void(int)> itemEquipEvent{};                          // 9 item index
  std::function<void(int64_t, int64_t)> weaponEquipEvent{};           // 10 uid equipped, uid taken off
  std::function<void(int64_t)> weaponUnEquipEvent{};                  // 11 uid
  std::function<void(int)> itemEnchantEvent{};                        // 12 item index
  std::function<void(int64_t, int64_t)> weaponEnchantEvent{};         // 13 uid enchanted, uid used up
  std::function<void(int64_t)> weaponDisassembleEvent{};              // 14 uid
  std::function<void()> bossBattleTimeDoneEvent{};                    // 15
  std::function<void(int, engine::Vector3)> goldExchangeEvent{};      // 16 gems paid, world position
  std::function<double()> getGoldExchangeCountEvent{};                // 17 gold an exchange gives
  std::function<void(int)> startAdsBuffEvent{};                       // 18 special-contents index
  std::function<void(int, engine::Vector3)> startAdsGetGemEvent{};    // 19 special-contents index, position
  std::function<void(int)> startAdsInitSkillCoolTimeEvent{};          // 20 special-contents index
  std::function<void()> showAdsRewardEvent{};                         // 21
  std::function<bool()> checkCanShowAdsEvent{};                       // 22
  std::function<void()> buyArtifact{};                                // 23
  std::function<void(int)> artifactLevelUpEvent{};                    // 24 artifact item index
  std::function<void()> rebirthEvent{};                               // 25
  std::function<void()> changeLanguageEvent{};                        // 26
  std::function<void()> logoutEvent{};                                // 27
  std::function<void(int)> selectTimeWarpEvent{};                     // 28 stage
  std::function<void(std::string)> rankPlayEvent{};                   // 29 rank key
};

class UIGameManager : public engine::Component {
 public:
  static constexpr int cBossBattleStartPos = 32;
  static constexpr int cBossBattleEndPos = -72;
  static constexpr int cWaveStartPos = 32;
  static constexpr int cWaveEndPos = -72;

  // ---- Widgets (set when the interface is built) ----
  engine::Camera* m_UICamera = nullptr;
  UIScreenFade* m_UIScreenFade = nullptr;
  UIBossBattle* m_UIBossBattle = nullptr;
  UIWave* m_UIWave = nullptr;
  UIPlayerInfo* m_UIPlayerInfo = nullptr;
  UIStageState* m_UIStageStateInfo = nullptr;
  UIVRControl* m_UIVRControl = nullptr;
  UINormalAttack* m_UINormalAttack = nullptr;
  std::vector<UIActiveSkill*> m_arrayUIActiveAttack;
  engine::Camera* m_cameraGetItemForUI = nullptr;
  UIBuffInfo* m_UIBuffInfo = nullptr;
  HUDManager* m_HUDManager = nullptr;
  engine::GameObject* m_objRank = nullptr;
  engine::GameObject* m_objNewSpaceShip = nullptr;
  engine::GameObject* m_objNewWeapon = nullptr;
  engine::GameObject* m_objNewArtifact = nullptr;
  engine::GameObject* m_objNewQuest = nullptr;
  engine::GameObject* m_objNewInventory = nullptr;
  UIGoods* m_UIGoods = nullptr;
  UIGetItemManager* m_UIGetItemManagerHUD = nullptr;  // kill gold, seen by the HUD camera
  UIGetItemManager* m_UIGetItemManagerTop = nullptr;  // rewards of screens, seen by m_cameraGetItemForUI
  UISpaceShip* m_UISpaceShip = nullptr;  // side panels, hidden until their buttons show them
  UIWeapon* m_UIWeapon = nullptr;
  UIArtifact* m_UIArtifact = nullptr;

  // ---- Set-up ----
  // The hub and its widgets under the scene's UI root; uiCamera draws the HUD.
  static UIGameManager* Build(engine::GameObject* uiRoot, engine::Camera* uiCamera);
  // Hands the UI camera to the stick and lifts the top icon layer's camera above every popup camera.
  void Start() override;
  void Update() override;
  // A quest claim waiting for a report is given up, with its waiting screen.
  void OnDisable() override;
  void OnDestroy() override;
  void Init(CameraManager* cameraMgr);
  void SetEvent(UIGameManagerEvents events);
  void SetInfo(PlayerGameInfo* gameInfo, Player* player, float fMaxFever, float fFever);

  // ---- Calls of the game mode ----
  void OnRefreshInfo();
  void RefreshSkillInfo();
  void RefreshInventory();
  void InitSkill();
  void OnChangeController(VRType eType);
  void OnChangeLanguage();
  void SetSpaceShipName(const std::string& strName);
  void OnUpdateEnchant();
  void OnUpdateDisassemble();
  void OnPause(bool bPause);
  void OnInitScreendFade();
  void OnStartScreenFade(float fFadeTime, std::function<void()> screenFadeEndEvent);
  void OnEndScreenFade(float fFadeTime, std::function<void()> screenFadeEndEvent);
  void OnUpdateUnitUI(Unit* unit);
  void SetMonsterHUDHp(Unit* unit);
  void OnUpdateMonsterHUD(Unit* unit);
  void OnUpdateCriticalHUD(Unit* unit);
  void OnFever(float fMaxFever, float fFever);
  void OnInitStage(int nStage);
  void OnWaveInit(const rtDataStage* dataStage);
  void OnWaveStart();
  void OnWaveEnd();
  void OnWaveIcon(const std::string& strIconName);
  void OnMonsterDead(Unit* unit);
  void OnNextStage(int nNextStage);
  void OnBossBattleStart(Boss* boss);
  void OnBossBattleEnd();
  void OnBossBattleTimeEnd();
  void OnEquipUserWeapon(WeaponItemInfo* weaponItemInfo);
  void OnCloseSideMenu();
  void OnActiveBuff(Buff* buff);
  void OnDeactiveBuff(Buff* buff);

  // ---- Goods ----
  void OnInitGoods();
  void OnAddGold(double dAddGold);
  void OnAddGem(double dAddGem);
  void OnRefeshGem();
  void OnRefeshRebirthPoint();
  // Arrival of an icon: the counter, then the player state.
  void OnGetRewardGold(const stGetItemEffect& getGold);
  void OnGetRewardGem(const stGetItemEffect& getGem);
  // Gold of a kill at a world position of the game camera.
  void OnRewardGold(int nItemIndex, double dRewardCount, engine::Vector3 vPos);
  // Goods at a world position of the HUD camera, or of a screen's camera.
  void OnRewardGoodsItem(int nItemIndex, double dRewardCount, engine::Vector3 vPos);
  // Split into up to 41 icons, one every 0.05 s; nothing for an amount of 0 or less.
  void OnRewardGoodsItem(int nItemIndex, double dRewardCount, engine::Camera* camera, engine::Vector3 vPos);
  // One flight of nShowCount icons of dRewardCount each; only coin and gem goods fly.
  void OnRewardGoodsItem(int nItemIndex, double dRewardCount, int nShowCount, float fDelayTime,
                         engine::Camera* camera, engine::Vector3 vPos);
  // Goods a merged reply has already given the player state: the icons fly as above and count the counter
  // up, never past the amount held, crediting nothing.
  void OnShowRewardGoodsItem(int nItemIndex, double dRewardCount, engine::Camera* camera, engine::Vector3 vPos);
  // Drops every flying icon: the gems still flying are credited first (the server holds them), the gold
  // goes uncredited (the reset's reply sets it).
  void OnInitByRebirth();

  // ---- Menus: the three side panels (UIGameManagerShip.cpp, UIGameManagerSlots.cpp, UIGameManagerShop.cpp) ----
  // Each button shows its panel and calls its OnOpen (a panel open already only runs OnOpen again). One
  // panel shows at a time: the others that are open roll up first, through their own close (the ship and
  // weapon panels report their changes then, as on every close).
  void OnClickSpaceShip();


  void OnClickWeapon();
  void OnClickArtifact();


  // ---- Menus: inventory (UIGameManagerInventory.cpp) ----
  // Opens the inventory with the game mode's six inventory callbacks and the short-payment message.
  void OnClickInventory();
  // The inventory's lists again from the player state, when it is open (part of RefreshInventory).
  void RefreshOpenInventory();
  // An enchantment's payment is short: a line message for an item that is not goods; for goods a box
  // whose OK leads to the shop. The amount is not shown.
  void OnNotEnoughPaymentItem(class ItemInfo* payItemInfo, double dPayCount);
  // OK of the short-payment box: the box closes, then the shop opens.
  void OnShopOpen(class UIMessageBox* msgBox);
  engine::Routine ShopAfterBoxClosed(engine::Ref<class UIPopUp> box);


  // ---- Menus: shop and artifacts (UIGameManagerShop.cpp) ----
  // The shop on its character tab.
  void OnClickShop();
  // The shop (30) on a tab, with the gem refresh, the goods flight and the inventory refresh.
  void OpenShop(ShopTabType eShopCategory);


  // ---- Menus: ranking, quests and time warp (UIGameManagerRank.cpp) ----
  // After a first rebirth and while a ranking runs: the intro (55) until the player is on the board, then
  // the board (56).
  void OnClickRank();
  // The games service's leaderboard screen.
  void OnClickGooglePlay();
  // The ranking invitation (57), whose OK is the ranking button; null when it cannot open.
  class UIPopUp* OpenRankAsk();
  // One pending ranking result (60): its claim's gems are merged, so they fly only as a show.
  class UIPopUp* OpenRankReward(const class CRankRewardResult& result);
  // The quest list (37) with the quest manager's live list and the next video time.
  void OnClickQuest();
  // A quest's claim: the quest list's counts reported, then "quest/rewardQuest" behind the waiting screen.
  // A report already under way may have been written before the latest counts: the claim waits for it
  // (behind the waiting screen) and reports again first. One claim waits at a time.
  void OnQuestReward(class QuestInfo* questInfo);
  // Its reply: merged, the reward credited once (by the reply's total or here), the reward popup (38),
  // the chain moved on and the list sent.
  void OnQuestRewardSuccess(class QuestInfo* questInfo, const std::string& strData);
  // The reward popup has closed: the list and the counters show what the player holds.
  void OnQuestRewardDone();
  // A quest-screen video's reward: flown from the video row, or from the middle of the screen when the
  // quest list has been closed meanwhile.
  void OnRewardShowAds(stItemInfo rewardGemInfo, stItemInfo rewardGoldInfo);
  void CreditQuestCurrency(const class rtDataItem* row, double dCount, const std::string& strData);
  void RefreshQuestList();
  void SendQuestReward(class QuestInfo* questInfo);
  engine::Routine QuestRewardAfterReport(class QuestInfo* questInfo);
  bool m_bQuestRewardWaiting = false;
  engine::RoutineHandle m_routineQuestReward;
  void OnTimeWarp();


  // ---- Queues, tutorials and options (UIGameManagerQueues.cpp) ----
  // Every frame of play: opens the first automatic tutorial that is due. A phase whose popup could not be
  // opened is passed over for the rest of the scene (the options' replay still opens it).
  void CheckTutorialPhase();
  // The automatic tutorial that is due now, FTP_Max for none.
  TutorialPhase GetDueTutorialPhase() const;
  // The queued screens, each a routine on the hub that waits until no popup is on top and then opens its
  // screen: the first tutorial, the ranking question, the ranking results, the event notices.
  void StartTutorialBaseControl();
  void StartRankInfo();
  void StartRankRewardResult();
  void StartEventInfo();
  // A replay from the options: the tutorial opens with no callbacks, so nothing is recorded.
  void OnPlayTutorial(TutorialPhase eTutorial);
  void OnClickOption();

 private:
  engine::Routine TutorialBaseControlQueue();
  engine::Routine RankInfoQueue();
  engine::Routine RankRewardResultQueue();
  engine::Routine EventInfoQueue();
  // Opens the tutorial popup; a completion records the phase when bRecord. Null when it cannot open.
  UITutorial* OpenTutorial(TutorialPhase ePhase, double dGold, double dGem, bool bRecord);
  double CounterGold() const;
  double CounterGem() const;
  uint32_t m_nTutorialUnavailable = 0;  // one bit per phase

 public:



  // ---- State read by tests and the driver ----
  CameraManager* GetGameCameraManager() const { return m_getGameCameraManager; }
  PlayerGameInfo* GetPlayerGameInfo() const { return m_getPlayerGameInfo; }
  Player* GetPlayer() const { return m_getPlayer; }
  const UIGameManagerEvents& GetEvents() const { return m_events; }
  bool IsBossSliding() const { return m_faderBoss.IsDoing(); }
  bool IsWaveSliding() const { return m_faderWave.IsDoing(); }
  bool IsCameraReturning() const { return m_faderCamera.IsDoing(); }
  // Goods icons waiting or flying on either layer.
  bool IsGoodsFlying() const;

 private:
  static bool IsMonster(const Unit* unit);
  // Rolls up the other open side panels, then shows this one.
  void ShowSideMenu(class UISideMenu* menu);
  void UpdateQuestNewIcon();
  engine::Transform* WaveTransform() const;
  engine::Transform* BossTransform() const;
  void SlideWave(float fFrom, float fTo, TremicMath::EaseType eEase);
  void StartSlide(Fader& fader, engine::RoutineHandle& routine, float fFrom, float fTo, TremicMath::EaseType eEase,
                  engine::Transform* target, bool bHideAtEnd);
  engine::Routine SlideBanner(Fader& fader, engine::Transform* target, bool bHideAtEnd);
  engine::Routine ReturnCamera(engine::Camera* camera);
  engine::Camera* TopCamera() const { return m_cameraGetItemForUI ? m_cameraGetItemForUI : m_UICamera; }
  // The icons of an amount (up to 41, one every 0.05 s) and one flight of them; bCredit says whether each
  // landing credits the player state or only counts the counter up to what it holds.
  void FlyGoods(int nItemIndex, double dRewardCount, engine::Camera* camera, engine::Vector3 vPos, bool bCredit);
  void FlyGoods(int nItemIndex, double dRewardCount, int nShowCount, float fDelayTime, engine::Camera* camera,
                engine::Vector3 vPos, bool bCredit);
  void OnShowRewardGoods(const stGetItemEffect& e, bool bGem);
  // The credited gems still flying (the player state reads merged totals less these).
  void NoteGemInFlight(double dDelta);
  // Credits the gems still flying at once (their icons are about to go).
  void CreditGemInFlight();

  CameraManager* m_getGameCameraManager = nullptr;
  double m_dGemInFlight = 0;
  PlayerGameInfo* m_getPlayerGameInfo = nullptr;
  Player* m_getPlayer = nullptr;
  float m_fUpdateWaitTime = 1;
  Fader m_faderBoss, m_faderWave, m_faderCamera;
  engine::RoutineHandle m_routineWave, m_routineBoss, m_routineCamera;
  UIGameManagerEvents m_events;
};
