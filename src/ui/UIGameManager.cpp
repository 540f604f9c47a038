/*
 * Turns the game mode's calls into widget updates, banner slides, camera moves and flying reward
 * icons. SetInfo stores the player state that the later refresh and credit calls read, and
 * SetEvent distributes the handlers to the widgets. A reward travels from OnRewardGold or FlyGoods
 * to an icon layer, and the icon's arrival callback then moves the counter and, for a credited
 * reward, the player state. Gems on their way are totalled in m_dGemInFlight, which OnDestroy and
 * OnInitByRebirth settle before the icons are lost. Slides and the camera return each pair a Fader
 * with a coroutine, and starting one again stops the routine before it.
 */
#include "ui/UIGameManager.h"

#include <algorithm>
#include <cmath>

#include "battle/CameraManager.h"
#include "core/TremicFunction.h"
#include "core/TremicFunctionScene.h"
#include "battle/Monster.h"
#include "battle/Player.h"
#include "data/OrbaltDataManager.h"
#include "menus/UIArtifact.h"
#include "menus/UISpaceShip.h"
#include "menus/UIWeapon.h"
#include "data/rtDataMethod.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestInfo.h"
#include "player/QuestManager.h"
#include "player/ItemInfo.h"
#include "ui/HUDManager.h"
#include "ui/PimTools.h"
#include "ui/UIActiveSkill.h"
#include "ui/UIBossBattle.h"
#include "ui/UIBuffInfo.h"
#include "ui/UIGetItem.h"
#include "ui/UIGoods.h"
#include "ui/UINormalAttack.h"
#include "ui/UIPlayerInfo.h"
#include "ui/UIScreenFade.h"
#include "ui/UIStageState.h"
#include "ui/UIVRControl.h"
#include "ui/UIWave.h"

namespace {

constexpr float cTopIconCameraDepth = 500;  // above every popup camera
constexpr float cBannerSlideTime = 0.5f;
constexpr float cCameraReturnTime = 1;
constexpr int kMaxRewardIcons = 40;
// Seconds between the icons of one amount: icon i waits i times this, so the last of 41 (i = 40)
// starts after 2 s.
constexpr float kRewardIconGap = 0.05f;
constexpr float kRewardSpeedRate = 2;
constexpr float kRewardSizeRate = 2.5f;
constexpr float kLaunchRadius = 0.08f;

// Towards a point on a small circle around the start, at a random whole-degree angle.
engine::Vector3 LaunchDirection(engine::Vector3 vStart) {
  // Normalising drops the circle's radius, so only the random angle reaches the flight.
  return (TremicFunction::GetRandomRoundPosition2D(vStart, kLaunchRadius) - vStart).normalized();
}

// A point seen by a camera, on the icon layer of another; without the first, the layer's origin.
engine::Vector3 FollowOnLayer(const engine::Camera* from, const engine::Camera* layer, engine::Vector3 vPos) {
  // The fallback is taken only when the layer exists and the source camera does not. Its z is set
  // to 0, so the point does not carry the layer camera's own depth.
  if (from || !layer) return TremicFunctionScene::CalcFollowPosition(from, layer, vPos);
  engine::Vector3 origin = layer->transform().position();
  origin.z = 0;
  return origin;
}

// Reads a tuning number from the key-value table. A missing table or a missing row both give
// fDefault, so callers choose a default that works as a real value.
float KeyValue(std::string_view key, float fDefault) {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataKeyValue* row = method ? method->GetKeyValue(key) : nullptr;
  return row ? row->m_fValue : fDefault;
}

// Changes y alone, so the banner's x and z stay as laid out. A null transform is accepted because
// WaveTransform and BossTransform return null when their widget is unset.
void SetLocalY(engine::Transform* t, float y) {
  if (!t) return;
  engine::Vector3 p = t->localPosition();
  t->SetLocalPosition({p.x, y, p.z});
}

}  // namespace

// ---- Set-up ----

void UIGameManager::Start() {
  if (m_UIVRControl) m_UIVRControl->Init(m_UICamera);
  if (m_cameraGetItemForUI) m_cameraGetItemForUI->depth = cTopIconCameraDepth;
}

// Looks for claimable quests about once a second instead of every frame. Unscaled time keeps the
// badge current while the game's time scale is 0, and the first look comes one second after the
// start because the wait begins at 1.
void UIGameManager::Update() {
  m_fUpdateWaitTime -= engine().time().unscaledDeltaTime();
  if (m_fUpdateWaitTime >= 0) return;
  UpdateQuestNewIcon();
  m_fUpdateWaitTime = 1;
}

void UIGameManager::OnDestroy() {
  // The player state outlives the scene but may already be gone when the whole engine stops; the
  // counters may be gone already, so only the state is credited.
  if (!KilnSingleton<PlayerGameInfo>::IsInited()) m_getPlayerGameInfo = nullptr;
  // The credit must come before the next call, which brings m_dGemInFlight to 0.
  if (m_getPlayerGameInfo && m_dGemInFlight > 0) m_getPlayerGameInfo->AddDia(m_dGemInFlight);
  // Adding the negative of the total leaves exactly 0, and the player state, if still present, is
  // told that nothing flies any more.
  NoteGemInFlight(-m_dGemInFlight);
  // Releases the handlers together with whatever they captured.
  m_events = {};
}

// The HUD manager needs both cameras: the game camera that sees the units and the UI camera that
// draws their gauges. Without a camera manager it is still initialised, with a null game camera.
void UIGameManager::Init(CameraManager* cameraMgr) {
  m_getGameCameraManager = cameraMgr;
  if (m_HUDManager) m_HUDManager->Init(cameraMgr ? cameraMgr->GetCamera() : nullptr, m_UICamera);
}

// The set is kept in m_events as well as handed on, because OnChangeLanguage calls its handler
// from there and GetEvents exposes it. A widget must therefore be assigned before this call to
// receive its handlers.
void UIGameManager::SetEvent(UIGameManagerEvents events) {
  m_events = std::move(events);
  if (m_UIVRControl) m_UIVRControl->SetEvent(m_events.vrControlEvent, m_events.vrPadEVent);
  if (m_UINormalAttack) m_UINormalAttack->SetEvent(m_events.normalAttackEvent);
  for (UIActiveSkill* button : m_arrayUIActiveAttack)
    if (button) button->SetEvent(m_events.skillAttackEvent);
  if (m_UISpaceShip) {
    m_UISpaceShip->SetEvent(m_events.playerLevelUpEvent, m_events.skillLevelUpEvent, m_events.goldExchangeEvent,
                            m_events.getGoldExchangeCountEvent, m_events.startAdsBuffEvent,
                            m_events.startAdsGetGemEvent, m_events.startAdsInitSkillCoolTimeEvent,
                            m_events.rebirthEvent);
    // The ship and artifact panels receive their badge object once, here. The weapon panel is
    // given its badge with each OnRefreshGoldInfo call instead.
    m_UISpaceShip->m_objNew = m_objNewSpaceShip;
  }
  if (m_UIWeapon) m_UIWeapon->SetEvent(m_events.slotLevelUpEvent, m_events.slotBuySkillEvent);
  if (m_UIArtifact) {
    m_UIArtifact->SetEvent(m_events.buyArtifact, m_events.artifactLevelUpEvent);
    m_UIArtifact->m_objNew = m_objNewArtifact;
  }
  if (m_UIBossBattle) m_UIBossBattle->SetEvent(m_events.bossBattleTimeDoneEvent);
}

// Both pointers are stored first because InitSkill, OnRefeshRebirthPoint and RefreshInventory
// below take no arguments and read m_getPlayerGameInfo. With a null gameInfo the rank object is
// hidden and the skill, gold and rebirth-point refreshes are skipped.
void UIGameManager::SetInfo(PlayerGameInfo* gameInfo, Player* player, float fMaxFever, float fFever) {
  m_getPlayerGameInfo = gameInfo;
  m_getPlayer = player;
  if (m_UISpaceShip) m_UISpaceShip->SetInfo(gameInfo, player);
  if (m_UIWeapon) m_UIWeapon->SetInfo(gameInfo, player);
  if (m_UIPlayerInfo) m_UIPlayerInfo->SetFever(fMaxFever, fFever);
  PimTools::SetActive(m_objRank, gameInfo && gameInfo->GetRankType() != RT_None);
  // A stored type that is neither control would hide both: it shows the stick.
  OnChangeController(OptionManager::GetPadType() == VRT_Pad ? VRT_Pad : VRT_Stick);
  InitSkill();
  if (m_UISpaceShip && gameInfo) m_UISpaceShip->OnRefreshGoldInfo(gameInfo->GetGoldCount());
  if (m_UIWeapon && gameInfo) m_UIWeapon->OnRefreshGoldInfo(m_objNewWeapon, gameInfo->GetGoldCount());
  if (m_UIArtifact) m_UIArtifact->SetInfo(gameInfo, player);
  OnRefeshRebirthPoint();
  RefreshInventory();
}

// ---- Calls of the game mode ----

void UIGameManager::OnRefreshInfo() {
  RefreshSkillInfo();
  RefreshInventory();
  if (m_UISpaceShip) m_UISpaceShip->OnRefreshInfo();
  if (m_UIWeapon) m_UIWeapon->OnRefreshInfo();
  if (m_UIArtifact) m_UIArtifact->OnRefreshInfo();
}

void UIGameManager::RefreshSkillInfo() {
  for (UIActiveSkill* button : m_arrayUIActiveAttack)
    if (button) button->OnRefreshInfo();
}

// One badge stands for three kinds of item: a single new character, ship or weapon item lights it.
// Without a player state it goes dark.
void UIGameManager::RefreshInventory() {
  RefreshOpenInventory();
  PlayerGameInfo* info = m_getPlayerGameInfo;
  PimTools::SetActive(m_objNewInventory, info && (info->IsNewCharacterItem() || info->IsNewSpaceShipItem() ||
                                                  info->IsNewWeaponItem()));
}

// Skills past the last button are left out (UIActiveSkill logs them).
void UIGameManager::InitSkill() {
  if (m_getPlayerGameInfo) UIActiveSkill::SetSkillInfos(m_arrayUIActiveAttack, m_getPlayerGameInfo->GetActiveSkillInfo());
}

void UIGameManager::OnChangeController(VRType eType) {
  if (m_UIVRControl) m_UIVRControl->SetInfo(eType);
}

// The game mode's handler runs before the widgets are told. The ship name is read again from the
// equipped item, since the player panel only holds the finished text, and the boss banner is
// refreshed only while it is shown and a battle runs.
void UIGameManager::OnChangeLanguage() {
  if (m_events.changeLanguageEvent) m_events.changeLanguageEvent();
  if (m_getPlayerGameInfo && m_getPlayerGameInfo->GetEquipSpaceShipItem())
    SetSpaceShipName(m_getPlayerGameInfo->GetEquipSpaceShipItem()->GetItemName());
  if (PimTools::GetActive(m_UIBossBattle) && m_UIBossBattle->IsBossBattle()) m_UIBossBattle->OnChangeLanguage();
  if (m_UISpaceShip) m_UISpaceShip->OnChangeLanguage();
  if (m_UIWeapon) m_UIWeapon->OnChangeLanguage();
  if (m_UIArtifact) m_UIArtifact->OnChangeLanguage();
}

void UIGameManager::SetSpaceShipName(const std::string& strName) {
  if (m_UIPlayerInfo) m_UIPlayerInfo->SetSpaceShipName(strName);
}

void UIGameManager::OnPause(bool bPause) {
  if (m_UIBossBattle) m_UIBossBattle->OnPause(bPause);
}

// Puts the fade at 1, the value OnEndScreenFade starts from, so that calling the two in turn
// causes no jump.
void UIGameManager::OnInitScreendFade() {
  if (m_UIScreenFade) m_UIScreenFade->OnInitScreenValue(1);
}

// Runs the fade from 0 to 1, and OnEndScreenFade runs it back from 1 to 0. The end event is moved
// into the fade widget, so without that widget it is dropped and not called.
void UIGameManager::OnStartScreenFade(float fFadeTime, std::function<void()> screenFadeEndEvent) {
  if (m_UIScreenFade) m_UIScreenFade->OnStartScreenFade(0, 1, fFadeTime, std::move(screenFadeEndEvent));
}

void UIGameManager::OnEndScreenFade(float fFadeTime, std::function<void()> screenFadeEndEvent) {
  if (m_UIScreenFade) m_UIScreenFade->OnStartScreenFade(1, 0, fFadeTime, std::move(screenFadeEndEvent));
}

void UIGameManager::OnUpdateUnitUI(Unit* unit) {
  if (m_UIPlayerInfo) m_UIPlayerInfo->SetInfo(unit);
}

// IsMonster also rejects null, so the three monster HUD calls ignore a missing unit just as they
// ignore the player.
void UIGameManager::SetMonsterHUDHp(Unit* unit) {
  if (IsMonster(unit) && m_HUDManager) m_HUDManager->AddUnitGage(unit, HUD_GAGE);
}

void UIGameManager::OnUpdateMonsterHUD(Unit* unit) {
  if (!IsMonster(unit) || !m_HUDManager) return;
  // The rate is current over maximum HP: 30 of 120 gives 0.25. HP of 0 or less gives 0 before the
  // maximum is looked at, so a unit with 0 of 0 shows empty.
  double dHP = unit->GetCurHP(), dMaxHP = unit->GetMaxHP();
  // A maximum of 0 with HP left shows full rather than dividing by zero.
  float fRate = dHP <= 0 ? 0.0f : (dMaxHP > 0 ? static_cast<float>(dHP / dMaxHP) : 1.0f);
  m_HUDManager->SetHpGage(unit, fRate);
}

void UIGameManager::OnUpdateCriticalHUD(Unit* unit) {
  if (IsMonster(unit) && m_HUDManager) m_HUDManager->SetCritical(unit);
}

void UIGameManager::OnFever(float fMaxFever, float fFever) {
  if (m_UIPlayerInfo) m_UIPlayerInfo->OnFever(fMaxFever, fFever);
}

// OnBossBattleEnd leaves the boss banner inactive, so both banners are switched on again here and
// put at their start height, local y 32, ready for the next slide.
void UIGameManager::OnInitStage(int nStage) {
  PimTools::SetActive(m_UIBossBattle, true);
  PimTools::SetActive(m_UIWave, true);
  SetLocalY(BossTransform(), cBossBattleStartPos);
  SetLocalY(WaveTransform(), cWaveStartPos);
  if (!m_UIStageStateInfo) return;
  // The handler holds a reference it can test, not a bare this, because the stage widget may fire
  // it after the hub has gone.
  engine::Ref<UIGameManager> self(this);
  m_UIStageStateInfo->SetEvent([self] {
    if (self) self->OnTimeWarp();
  });
  m_UIStageStateInfo->SetInfo(nStage);
}

void UIGameManager::OnWaveInit(const rtDataStage* dataStage) {
  if (m_UIWave) m_UIWave->Init(dataStage);
}

// Moves the banner's local y from 32 to -72. OnWaveEnd runs the same path backwards with another
// easing curve.
void UIGameManager::OnWaveStart() { SlideWave(cWaveStartPos, cWaveEndPos, TremicMath::EaseType::easeOutQuart); }
void UIGameManager::OnWaveEnd() { SlideWave(cWaveEndPos, cWaveStartPos, TremicMath::EaseType::easeInBack); }

void UIGameManager::OnWaveIcon(const std::string& strIconName) {
  if (m_UIWave) m_UIWave->SetIcon(strIconName);
}

void UIGameManager::OnMonsterDead(Unit* unit) {
  if (m_UIWave) m_UIWave->OnMonsterDead(unit);
}

void UIGameManager::OnNextStage(int nNextStage) {
  if (m_UIStageStateInfo) m_UIStageStateInfo->OnChangeStage(nNextStage);
}

// The banner slides in even for a null boss; only the name, HP, time limit and HP callbacks need
// one. If the table has no InGameBossBattleTime row, the time passed on is 0.
void UIGameManager::OnBossBattleStart(Boss* boss) {
  PimTools::SetActive(m_UIBossBattle, true);
  StartSlide(m_faderBoss, m_routineBoss, cBossBattleStartPos, cBossBattleEndPos, TremicMath::EaseType::easeOutQuart,
             BossTransform(), false);
  if (!boss) return;
  if (m_UIBossBattle)
    m_UIBossBattle->SetInfo(boss->GetViewName(), boss->GetMaxHP(), KeyValue("InGameBossBattleTime", 0));
  engine::Ref<UIGameManager> self(this);
  // Each callback tests the hub reference first, since the boss keeps them for as long as it
  // lives. Critical hits go through the same monster check as any other unit.
  boss->SetUIEvent(
      [self](Unit* u) {
        if (self && self->m_UIBossBattle) self->m_UIBossBattle->OnBossHP(u);
      },
      [self](Unit* u) {
        if (self) self->OnUpdateCriticalHUD(u);
      },
      nullptr, nullptr, nullptr);
}

// Only once the slide-in has finished and while the banner is shown.
void UIGameManager::OnBossBattleEnd() {
  // The same fader drives both directions, so a second call during the slide-out also stops here,
  // and the camera return is not started twice.
  if (!PimTools::GetActive(m_UIBossBattle) || m_faderBoss.IsDoing()) return;
  StartSlide(m_faderBoss, m_routineBoss, cBossBattleEndPos, cBossBattleStartPos, TremicMath::EaseType::easeInBack,
             BossTransform(), true);
  engine::Camera* camera = m_getGameCameraManager ? m_getGameCameraManager->GetCamera() : nullptr;
  if (!camera) return;
  // The camera's present size is also the default target. Without an InGameCameraMax row the fade
  // runs from a size to that same size and the view stays as it is.
  m_faderCamera.Start(camera->orthographicSize, KeyValue("InGameCameraMax", camera->orthographicSize),
                      cCameraReturnTime, TremicMath::EaseType::linear);
  // The earlier routine steps the same fader, so leaving it running would advance the new return
  // twice a frame.
  StopCoroutine(m_routineCamera);
  m_routineCamera = StartCoroutine(ReturnCamera(camera));
}

void UIGameManager::OnBossBattleTimeEnd() {
  if (m_UIBossBattle) m_UIBossBattle->OnForceEnd();
}

void UIGameManager::OnEquipUserWeapon(WeaponItemInfo* weaponItemInfo) {
  if (m_UINormalAttack) m_UINormalAttack->SetInfo(weaponItemInfo);
}

void UIGameManager::ShowSideMenu(UISideMenu* menu) {
  if (!menu) return;
  // The casts give the braced list one element type; three different pointer types would not
  // compile. Panels that are closed are skipped, so their close does not run without cause.
  for (UISideMenu* other : {static_cast<UISideMenu*>(m_UISpaceShip), static_cast<UISideMenu*>(m_UIWeapon),
                            static_cast<UISideMenu*>(m_UIArtifact)})
    if (other && other != menu && other->IsOpen()) other->OnClickClose();
  // Shown last, after the others have been told to close. An already open panel passes through
  // unchanged, as the loop leaves it out.
  PimTools::SetActive(menu, true);
}

void UIGameManager::OnCloseSideMenu() {
  if (m_UISpaceShip) m_UISpaceShip->OnClickClose();
  if (m_UIWeapon) m_UIWeapon->OnClickClose();
}

void UIGameManager::OnActiveBuff(Buff* buff) {
  if (m_UISpaceShip) m_UISpaceShip->OnActiveBuff(buff);
  if (m_UIPlayerInfo) m_UIPlayerInfo->OnActiveFeverBuff(buff);
  if (m_UIBuffInfo) m_UIBuffInfo->AddBuffInfo(buff);
}

void UIGameManager::OnDeactiveBuff(Buff* buff) {
  if (m_UISpaceShip) m_UISpaceShip->OnDeactiveBuff(buff);
}

// ---- Goods ----

void UIGameManager::OnInitGoods() {
  if (m_UIGoods && m_getPlayerGameInfo)
    m_UIGoods->InitGoods(m_getPlayerGameInfo->GetDiaCount(), m_getPlayerGameInfo->GetGoldCount());
}

// The side panels refresh their prices with the counter's new gold.
void UIGameManager::OnAddGold(double dAddGold) {
  if (!m_UIGoods) return;
  m_UIGoods->AddGold(dAddGold);
  if (m_UISpaceShip) m_UISpaceShip->OnRefreshGoldInfo(m_UIGoods->GetGold());
  if (m_UIWeapon) m_UIWeapon->OnRefreshGoldInfo(m_objNewWeapon, m_UIGoods->GetGold());
}

void UIGameManager::OnAddGem(double dAddGem) {
  if (m_UIGoods) m_UIGoods->AddGem(dAddGem);
}

void UIGameManager::OnRefeshGem() {
  if (m_UIGoods && m_getPlayerGameInfo) m_UIGoods->OnRefeshGem(m_getPlayerGameInfo->GetDiaCount());
}

// The artifact panel's prices and badge follow the rebirth points.
void UIGameManager::OnRefeshRebirthPoint() {
  if (m_UIArtifact && m_getPlayerGameInfo) m_UIArtifact->OnRefreshPointInfo(m_getPlayerGameInfo->GetRebirthPointCount());
}

void UIGameManager::OnGetRewardGold(const stGetItemEffect& getGold) {
  OnAddGold(getGold.dCount);
  if (m_getPlayerGameInfo) m_getPlayerGameInfo->AddGold(getGold.dCount);
}

// Landing of one credited gem icon. Its amount goes to the counter and the player state and is
// then taken off the in-flight total, so the gems are not counted as still on their way.
void UIGameManager::OnGetRewardGem(const stGetItemEffect& getGem) {
  OnAddGem(getGem.dCount);
  if (m_getPlayerGameInfo) m_getPlayerGameInfo->AddDia(getGem.dCount);
  NoteGemInFlight(-getGem.dCount);
}

// The one place that changes the in-flight total, so the hub's number and the player state's copy
// stay equal. The floor of 0 absorbs an excess subtraction: 3 in flight less 5 gives 0, not -2.
void UIGameManager::NoteGemInFlight(double dDelta) {
  m_dGemInFlight = std::max(0.0, m_dGemInFlight + dDelta);
  if (m_getPlayerGameInfo) m_getPlayerGameInfo->SetGemInFlight(m_dGemInFlight);
}

void UIGameManager::CreditGemInFlight() {
  if (!(m_dGemInFlight > 0)) return;
  // A copy is needed because the next call sets m_dGemInFlight to 0, and the two credits after it
  // would otherwise add nothing.
  const double gems = m_dGemInFlight;
  NoteGemInFlight(-gems);
  OnAddGem(gems);
  if (m_getPlayerGameInfo) m_getPlayerGameInfo->AddDia(gems);
}

// One coin icon from the monster's screen position to the gold counter.
void UIGameManager::OnRewardGold(int nItemIndex, double dRewardCount, engine::Vector3 vPos) {
  if (!m_UIGetItemManagerHUD || !m_UIGoods || dRewardCount <= 0) return;
  engine::Camera* gameCamera = m_getGameCameraManager ? m_getGameCameraManager->GetCamera() : nullptr;
  engine::Ref<UIGameManager> self(this);
  stGetItemEffect fly{.nItemIndex = nItemIndex,
                      .dCount = dRewardCount,
                      .strArriveSoundName = "get_coin_sound",
                      .strPrefabsName = UIGetItem::kTemplateName,
                      .vStart = TremicFunctionScene::CalcFollowPosition(gameCamera, m_UICamera, vPos),
                      .vEnd = m_UIGoods->GetGoldPosition(),
                      .OnAddGetItemEvent = [self](stGetItemEffect e) {
                        if (self) self->OnGetRewardGold(e);
                      }};
  // Set after the initialiser because it is computed from the finished vStart.
  fly.vStartDir = LaunchDirection(fly.vStart);
  m_UIGetItemManagerHUD->AddGetItem(std::move(fly), 1);
}

void UIGameManager::OnRewardGoodsItem(int nItemIndex, double dRewardCount, engine::Vector3 vPos) {
  OnRewardGoodsItem(nItemIndex, dRewardCount, m_UICamera, vPos);
}

void UIGameManager::OnRewardGoodsItem(int nItemIndex, double dRewardCount, engine::Camera* camera,
                                      engine::Vector3 vPos) {
  FlyGoods(nItemIndex, dRewardCount, camera, vPos, true);
}

void UIGameManager::OnShowRewardGoodsItem(int nItemIndex, double dRewardCount, engine::Camera* camera,
                                          engine::Vector3 vPos) {
  FlyGoods(nItemIndex, dRewardCount, camera, vPos, false);
}

void UIGameManager::OnRewardGoodsItem(int nItemIndex, double dRewardCount, int nShowCount, float fDelayTime,
                                      engine::Camera* camera, engine::Vector3 vPos) {
  FlyGoods(nItemIndex, dRewardCount, nShowCount, fDelayTime, camera, vPos, true);
}

// Splits an amount into equal whole parts and one remainder. For 100, n is 40 and per is
// trunc(2.5) = 2, so 40 icons carry 80 and a 41st carries the last 20. For 7, seven icons carry 1
// each and nothing is left. For 0.5, n is 0 and the remainder alone flies, without delay.
void UIGameManager::FlyGoods(int nItemIndex, double dRewardCount, engine::Camera* camera, engine::Vector3 vPos,
                             bool bCredit) {
  if (!(dRewardCount > 0)) return;  // nothing (or not a number) flies nothing
  // The cap is applied before the conversion, since converting a double too large for an int is
  // undefined.
  const int n = static_cast<int>(std::min(dRewardCount, static_cast<double>(kMaxRewardIcons)));
  const double per = n > 0 ? std::trunc(dRewardCount / n) : 0;
  double left = dRewardCount;
  for (int i = 0; i < n; ++i) {
    const double amount = std::min(per, left);
    FlyGoods(nItemIndex, amount, 1, kRewardIconGap * static_cast<float>(i), camera, vPos, bCredit);
    left -= amount;
  }
  // Carries what truncation left over, so the parts add up to the amount asked for. Its delay
  // follows on from the last equal part.
  if (left > 0) FlyGoods(nItemIndex, left, 1, kRewardIconGap * static_cast<float>(n), camera, vPos, bCredit);
}

// Each of the nShowCount icons carries the full dRewardCount, so the total is their product. The
// start is mapped from the caller's camera and the end from the UI camera, both onto the top layer
// where the icons are drawn.
void UIGameManager::FlyGoods(int nItemIndex, double dRewardCount, int nShowCount, float fDelayTime,
                             engine::Camera* camera, engine::Vector3 vPos, bool bCredit) {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataGoods* goods = method ? method->GetItem<rtDataGoods>(nItemIndex) : nullptr;
  if (!goods || !m_UIGetItemManagerTop || !m_UIGoods) return;
  const bool bGem = goods->m_eGoodsType == CommDefine::GoodsType::GT_Gem;
  // Rebirth points have no counter: they neither fly nor credit here.
  if (!bGem && goods->m_eGoodsType != CommDefine::GoodsType::GT_Coin) return;
  engine::Ref<UIGameManager> self(this);
  engine::Camera* top = TopCamera();
  stGetItemEffect fly{
      .nItemIndex = nItemIndex,
      .dCount = dRewardCount,
      .strArriveSoundName = bGem ? "get_gem_sound" : "get_coin_sound",
      .strPrefabsName = UIGetItem::kTemplateName,
      .vStart = FollowOnLayer(camera, top, vPos),
      .vEnd = FollowOnLayer(m_UICamera, top, bGem ? m_UIGoods->GetGemPosition() : m_UIGoods->GetGoldPosition()),
      .fSpeedRate = kRewardSpeedRate,
      .fSizeRate = kRewardSizeRate,
      .fDelayTime = fDelayTime,
      .OnAddGetItemEvent = [self, bGem, bCredit](stGetItemEffect e) {
        if (!self) return;
        if (!bCredit)
          self->OnShowRewardGoods(e, bGem);
        else if (bGem)
          self->OnGetRewardGem(e);
        else
          self->OnGetRewardGold(e);
      }};
  fly.vStartDir = LaunchDirection(fly.vStart);
  // The list's growth across AddGetItem tells how many icons were really made. Measure directly
  // around that call, or other changes to the list would be counted too.
  const size_t before = m_UIGetItemManagerTop->m_listGetItem.size();
  m_UIGetItemManagerTop->AddGetItem(std::move(fly), nShowCount);
  // Gold is not tracked in flight, and a shown-only reward is already in the player state, so
  // neither needs the bookkeeping below.
  if (!bCredit || !bGem) return;
  const double launched = static_cast<double>(m_UIGetItemManagerTop->m_listGetItem.size() - before);
  // With nShowCount 3 and 10 gems each, two icons made put 20 in flight, and the third's 10 are
  // credited just below.
  NoteGemInFlight(launched * dRewardCount);
  // Icons that could not be made credit their gems at once: the credit does not wait on a flight.
  const double unlaunched = static_cast<double>(nShowCount) - launched;
  if (unlaunched > 0 && m_getPlayerGameInfo) {
    OnAddGem(unlaunched * dRewardCount);
    m_getPlayerGameInfo->AddDia(unlaunched * dRewardCount);
  }
}

// Counts the counter up towards what the player already holds and never past it. With 130 held,
// 100 shown and icons of 20, the first landing adds 20, the second only 10, and the third returns
// early.
void UIGameManager::OnShowRewardGoods(const stGetItemEffect& e, bool bGem) {
  if (!m_UIGoods || !m_getPlayerGameInfo) return;
  const double held = bGem ? m_getPlayerGameInfo->GetDiaCount() : m_getPlayerGameInfo->GetGoldCount();
  const double shown = bGem ? m_UIGoods->GetGem() : m_UIGoods->GetGold();
  const double step = std::min(e.dCount, held - shown);
  // Also covers a counter that already shows more than is held: the step is then negative and the
  // counter is not lowered.
  if (!(step > 0)) return;
  if (bGem)
    OnAddGem(step);
  else
    OnAddGold(step);
}

bool UIGameManager::IsGoodsFlying() const {
  return (m_UIGetItemManagerHUD && !m_UIGetItemManagerHUD->m_listGetItem.empty()) ||
         (m_UIGetItemManagerTop && !m_UIGetItemManagerTop->m_listGetItem.empty());
}

void UIGameManager::OnInitByRebirth() {
  // A reset keeps the gems (the server holds them): what still flies is credited before its icons go.
  CreditGemInFlight();
  if (m_UIGetItemManagerHUD) m_UIGetItemManagerHUD->AllForceDelete();
  if (m_UIGetItemManagerTop) m_UIGetItemManagerTop->AllForceDelete();
}

// ---- Helpers ----

bool UIGameManager::IsMonster(const Unit* unit) { return unit && unit->GetUnitType() == UT_Monster; }

engine::Transform* UIGameManager::WaveTransform() const { return m_UIWave ? &m_UIWave->transform() : nullptr; }

engine::Transform* UIGameManager::BossTransform() const {
  return m_UIBossBattle ? &m_UIBossBattle->transform() : nullptr;
}

void UIGameManager::SlideWave(float fFrom, float fTo, TremicMath::EaseType eEase) {
  StartSlide(m_faderWave, m_routineWave, fFrom, fTo, eEase, WaveTransform(), false);
}

// A slide started while another runs on the same fader takes its place from its own start value.
void UIGameManager::StartSlide(Fader& fader, engine::RoutineHandle& routine, float fFrom, float fTo,
                               TremicMath::EaseType eEase, engine::Transform* target, bool bHideAtEnd) {
  // Two routines on one fader would each step it every frame and halve the slide's length, so the
  // old one is stopped before the fader restarts.
  StopCoroutine(routine);
  fader.Start(fFrom, fTo, cBannerSlideTime, eEase);
  routine = StartCoroutine(SlideBanner(fader, target, bHideAtEnd));
}

// Each frame the fader steps by the game's frame time and its value becomes the banner's local y.
engine::Routine UIGameManager::SlideBanner(Fader& fader, engine::Transform* target, bool bHideAtEnd) {
  while (fader.IsDoing()) {
    co_await engine::NextFrame();
    fader.Update(engine().time().deltaTime());
    SetLocalY(target, fader.GetCurValue());
  }
  // Reached only when the slide runs to its end. A slide-out replaced by StartSlide is stopped
  // earlier, so it cannot hide the banner that is sliding in again.
  if (bHideAtEnd && target) PimTools::SetActive(target, false);
}

engine::Routine UIGameManager::ReturnCamera(engine::Camera* camera) {
  engine::Ref<engine::Camera> ref(camera);
  while (m_faderCamera.IsDoing()) {
    co_await engine::NextFrame();
    // The camera can be destroyed while the routine waits for the next frame, so the reference is
    // tested after each wait and before the size is written.
    if (!ref) co_return;
    m_faderCamera.Update(engine().time().deltaTime());
    ref->orthographicSize = m_faderCamera.GetCurValue();
  }
}

// The badge lights when at least one quest is finished and its reward not yet claimed. It is
// recomputed from the whole list, so a claimed reward turns it off at the next look.
void UIGameManager::UpdateQuestNewIcon() {
  bool bShow = false;
  for (QuestInfo* q : QuestManager::Instance()->GetQuestInfoList())
    if (q && q->IsDone() && !q->IsGetedReward()) bShow = true;
  PimTools::SetActive(m_objNewQuest, bShow);
}
