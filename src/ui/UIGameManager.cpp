#include "ui/UIGameManager.h"

#include "battle/CameraManager.h"
#include "battle/Monster.h"
#include "battle/Player.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestInfo.h"
#include "player/QuestManager.h"
#include "player/ItemInfo.h"
#include "ui/PimTools.h"
#include "ui/UINormalAttack.h"
#include "ui/UIScreenFade.h"
#include "ui/UIVRControl.h"

namespace {

constexpr float cTopIconCameraDepth = 500;  // above every popup camera
constexpr float cBannerSlideTime = 0.5f;
constexpr float cCameraReturnTime = 1;

[[maybe_unused]] float KeyValue(std::string_view key, float fDefault) {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataKeyValue* row = method ? method->GetKeyValue(key) : nullptr;
  return row ? row->m_fValue : fDefault;
}

[[maybe_unused]] void SetLocalY(engine::Transform* t, float y) {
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

void UIGameManager::Update() {
  m_fUpdateWaitTime -= engine().time().unscaledDeltaTime();
  if (m_fUpdateWaitTime >= 0) return;
  UpdateQuestNewIcon();
  m_fUpdateWaitTime = 1;
}

void UIGameManager::OnDestroy() { m_events = {}; }

void UIGameManager::Init(CameraManager* cameraMgr) { m_getGameCameraManager = cameraMgr; }

void UIGameManager::SetEvent(UIGameManagerEvents events) {
  m_events = std::move(events);
  if (m_UIVRControl) m_UIVRControl->SetEvent(m_events.vrControlEvent, m_events.vrPadEVent);
  if (m_UINormalAttack) m_UINormalAttack->SetEvent(m_events.normalAttackEvent);
}

void UIGameManager::SetInfo(PlayerGameInfo* gameInfo, Player* player, float fMaxFever, float fFever) {
  m_getPlayerGameInfo = gameInfo;
  m_getPlayer = player;
  OnFever(fMaxFever, fFever);
  PimTools::SetActive(m_objRank, gameInfo && gameInfo->GetRankType() != RT_None);
  OnChangeController(static_cast<VRType>(OptionManager::GetPadType()));
  InitSkill();
  RefreshInventory();
}

// ---- Calls of the game mode ----

void UIGameManager::OnRefreshInfo() {
  RefreshSkillInfo();
  RefreshInventory();
}

void UIGameManager::RefreshSkillInfo() {}

void UIGameManager::RefreshInventory() {
  PlayerGameInfo* info = m_getPlayerGameInfo;
  PimTools::SetActive(m_objNewInventory, info && (info->IsNewCharacterItem() || info->IsNewSpaceShipItem() ||
                                                  info->IsNewWeaponItem()));
}

void UIGameManager::InitSkill() {}

void UIGameManager::OnChangeController(VRType eType) {
  if (m_UIVRControl) m_UIVRControl->SetInfo(eType);
}

void UIGameManager::OnChangeLanguage() {
  if (m_events.changeLanguageEvent) m_events.changeLanguageEvent();
  if (m_getPlayerGameInfo && m_getPlayerGameInfo->GetEquipSpaceShipItem())
    SetSpaceShipName(m_getPlayerGameInfo->GetEquipSpaceShipItem()->GetItemName());
}

void UIGameManager::SetSpaceShipName(const std::string&) {}
void UIGameManager::OnUpdateEnchant() {}
void UIGameManager::OnUpdateDisassemble() {}
void UIGameManager::OnPause(bool) {}

void UIGameManager::OnInitScreendFade() {
  if (m_UIScreenFade) m_UIScreenFade->OnInitScreenValue(1);
}

void UIGameManager::OnStartScreenFade(float fFadeTime, std::function<void()> screenFadeEndEvent) {
  if (m_UIScreenFade) m_UIScreenFade->OnStartScreenFade(0, 1, fFadeTime, std::move(screenFadeEndEvent));
}

void UIGameManager::OnEndScreenFade(float fFadeTime, std::function<void()> screenFadeEndEvent) {
  if (m_UIScreenFade) m_UIScreenFade->OnStartScreenFade(1, 0, fFadeTime, std::move(screenFadeEndEvent));
}

void UIGameManager::OnUpdateUnitUI(Unit*) {}
void UIGameManager::SetMonsterHUDHp(Unit*) {}
void UIGameManager::OnUpdateMonsterHUD(Unit*) {}
void UIGameManager::OnUpdateCriticalHUD(Unit*) {}
void UIGameManager::OnFever(float, float) {}
void UIGameManager::OnInitStage(int) {}
void UIGameManager::OnWaveInit(const rtDataStage*) {}
void UIGameManager::OnWaveStart() {}
void UIGameManager::OnWaveEnd() {}
void UIGameManager::OnWaveIcon(const std::string&) {}
void UIGameManager::OnMonsterDead(Unit*) {}
void UIGameManager::OnNextStage(int) {}
void UIGameManager::OnBossBattleStart(Boss*) {}
void UIGameManager::OnBossBattleEnd() {}
void UIGameManager::OnBossBattleTimeEnd() {}

void UIGameManager::OnEquipUserWeapon(WeaponItemInfo* weaponItemInfo) {
  if (m_UINormalAttack) m_UINormalAttack->SetInfo(weaponItemInfo);
}

void UIGameManager::OnCloseSideMenu() {}
void UIGameManager::OnActiveBuff(Buff*) {}
void UIGameManager::OnDeactiveBuff(Buff*) {}

// ---- Goods ----

void UIGameManager::OnInitGoods() {}
void UIGameManager::OnAddGold(double) {}
void UIGameManager::OnAddGem(double) {}
void UIGameManager::OnRefeshGem() {}
void UIGameManager::OnRefeshRebirthPoint() {}

// Kill gold is credited at once (no icon flies yet).
void UIGameManager::OnRewardGold(int, double dRewardCount, engine::Vector3) {
  OnAddGold(dRewardCount);
  if (m_getPlayerGameInfo) m_getPlayerGameInfo->AddGold(dRewardCount);
}

void UIGameManager::OnRewardGoodsItem(int nItemIndex, double dRewardCount, engine::Vector3 vPos) {
  OnRewardGoodsItem(nItemIndex, dRewardCount, m_UICamera, vPos);
}

void UIGameManager::OnRewardGoodsItem(int nItemIndex, double dRewardCount, engine::Camera*, engine::Vector3) {
  CreditGoods(nItemIndex, dRewardCount);
}

// Coin and gem goods go to the counter and the player state; any other item credits nothing.
void UIGameManager::CreditGoods(int nItemIndex, double dCount) {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataGoods* goods = method ? method->GetItem<rtDataGoods>(nItemIndex) : nullptr;
  if (!goods || dCount <= 0) return;
  if (goods->m_eGoodsType == CommDefine::GoodsType::GT_Coin) {
    OnAddGold(dCount);
    if (m_getPlayerGameInfo) m_getPlayerGameInfo->AddGold(dCount);
  } else if (goods->m_eGoodsType == CommDefine::GoodsType::GT_Gem) {
    OnAddGem(dCount);
    if (m_getPlayerGameInfo) m_getPlayerGameInfo->AddDia(dCount);
  }
}

void UIGameManager::OnInitByRebirth() {}

// ---- Queues and tutorials ----

void UIGameManager::CheckTutorialPhase() {}
void UIGameManager::StartTutorialBaseControl() {}
void UIGameManager::StartRankInfo() {}
void UIGameManager::StartRankRewardResult() {}
void UIGameManager::StartEventInfo() {}
void UIGameManager::OnRewardShowAds(stItemInfo, stItemInfo) {}
void UIGameManager::OnTimeWarp() {}

// ---- Helpers ----

void UIGameManager::UpdateQuestNewIcon() {
  bool bShow = false;
  for (QuestInfo* q : QuestManager::Instance()->GetQuestInfoList())
    if (q && q->IsDone() && !q->IsGetedReward()) bShow = true;
  PimTools::SetActive(m_objNewQuest, bShow);
}
