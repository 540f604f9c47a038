// Waves, spawning, unit deaths, gold, fever points and pick-ups.
//
// Stage rows that the content check refuses (fewer wave times than groups, a spawn index without a Monster
// row, an empty special-item table) still play on here: a group beyond its time list is queued on the
// running timer, and anything that cannot be spawned is skipped with a log line.
#include <algorithm>
#include <string>

#include "battle/GameMode.h"
#include "battle/Monster.h"
#include "battle/Player.h"
#include "battle/SpecialItem.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "net/WebNetwork.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestManager.h"
#include "ui/UIGameManager.h"

namespace {

constexpr float kWavePointDistance = 28;
constexpr float kSpawnRadius = 5;
constexpr int kDropRollRange = 1000;  // the drop rate is a percentage in steps of 0.1
constexpr float kDropRateScale = 10;
constexpr const char* kDropRateKey = "InGameSpecialItemSpawnRandomRate";

// May be null, so callers check it before reading rows.
const rtDataMethod* Design() { return OrbaltDataManager::GetMethod(); }

bool IsEnemy(const Unit* unit) { return unit->GetUnitType() == UT_Monster || unit->GetUnitType() == UT_Boss; }

// The group at that position of a link list, or none.
const rtDataMonsterGroup* GroupAt(const rtDataLinkList<rtDataMonsterGroup>& groups, int nIndex) {
  // An index outside the list gives null, which QueueWaveGroup ignores.
  return nIndex >= 0 && static_cast<size_t>(nIndex) < groups.Size() ? groups.begin()[nIndex] : nullptr;
}

}  // namespace

engine::Vector3 GameMode::GetWavePointCenter() {
  return TremicFunction::GetRandomRoundDirection2D(0, 360) * kWavePointDistance;
}

// A queued monster that has not spawned yet keeps the wave from counting as idle. Without a unit
// manager the answer is false, which leaves the timer alone to decide.
bool GameMode::IsWaveIdle() const {
  return m_listSpawnMonsterIndex.empty() && m_UnitManager && m_UnitManager->GetMonsters().empty();
}

// Asking also takes this frame's time off the wave timer, so call it once per frame; a second call
// makes waves come faster. An idle field makes the next wave due even with time left.
bool GameMode::IsWaveDue() {
  m_fNextWaveTime -= engine().time().deltaTime();
  return m_fNextWaveTime <= 0 || IsWaveIdle();
}

void GameMode::QueueWaveGroup(const rtDataMonsterGroup* group) {
  if (!group) return;
  const auto& counts = group->m_arrayMonsterCount;
  // Links and counts are paired by position, and the longer list's tail is ignored. Links 7 and 9
  // with counts 2 and 1 queue 7, 7, 9; a count of zero or less queues nothing.
  size_t kinds = std::min(group->linkMonster.Size(), counts.size());
  for (size_t i = 0; i < kinds; ++i)
    for (int32_t n = 0; n < counts[i]; ++n) m_listSpawnMonsterIndex.push_back(group->linkMonster.begin()[i]->Index);
}

// The next wave time of a list, when it has one; a list too short leaves the timer running down.
void GameMode::SetNextWaveTime(std::span<const int32_t> times, size_t nGroups) {
  // Both callers have already advanced the index, so this is the wait before the group after the
  // one just queued. The value replaces the timer, so any time left over or overrun is dropped.
  auto next = static_cast<size_t>(m_nWaveIndex);
  if (next < times.size()) {
    m_fNextWaveTime = static_cast<float>(times[next]);
  } else if (next < nGroups) {
    engine::LogWarning("GameMode: stage " + std::to_string(m_dataCurStage->Index) + " has no wave time for group " +
                       std::to_string(m_nWaveIndex) + "; it follows on the running timer");
  }
}

void GameMode::UpdateWave() {
  // The due check comes first, so the timer runs down even while no stage is set.
  if (!IsWaveDue() || !m_dataCurStage) return;
  const auto& groups = m_dataCurStage->linkWaveMonsterGroup;
  // With every group queued, an expired timer is not enough to go on: the boss phase also needs a
  // field without monsters.
  if (static_cast<size_t>(m_nWaveIndex) >= groups.Size()) {
    // A failed stage waits for its fail reply here: neither its boss nor its clear may follow.
    if (!m_bStageFailed && m_UnitManager && m_UnitManager->GetMonsters().empty()) OnPhase_BossStart();
    return;
  }
  // The index moves on even when the group is missing, so an absent group is passed over instead
  // of being tried again. SetNextWaveTime relies on this advance having happened.
  QueueWaveGroup(GroupAt(groups, m_nWaveIndex++));
  SetNextWaveTime(m_dataCurStage->m_arrayWaveTime, groups.Size());
  PlayerGameInfo::Instance()->SaveData();
  if (WebNetwork* net = WebNetwork::Instance()) net->UpdateInfoForStage();
}

void GameMode::UpdateWaveBossBattle() {
  // Testing the boss flag first keeps this method from running the shared timer down outside the
  // boss battle. It shares the wave index with UpdateWave too, so the index must count from the
  // start of the boss list here.
  if (!m_bBossBattle || !IsWaveDue() || !m_dataCurStage) return;
  const auto& groups = m_dataCurStage->linkWaveMonsterGroupForBoss;
  if (static_cast<size_t>(m_nWaveIndex) >= groups.Size()) return;
  QueueWaveGroup(GroupAt(groups, m_nWaveIndex++));
  SetNextWaveTime(m_dataCurStage->m_arrayWaveTimeForBoss, groups.Size());
  PlayerGameInfo::Instance()->SaveData();
}

void GameMode::UpdateMonsterSpawn() {
  // Spawns at most one monster per interval, however long the frame was, because the timer is
  // reset rather than topped up.
  m_fSpawnTime -= engine().time().deltaTime();
  if (m_fSpawnTime > 0) return;
  if (!m_listSpawnMonsterIndex.empty()) {
    int nIndex = m_listSpawnMonsterIndex.front();
    // Taken off the queue before the attempt, so an index that cannot be spawned is dropped
    // instead of blocking those behind it.
    m_listSpawnMonsterIndex.erase(m_listSpawnMonsterIndex.begin());
    if (SpawnMonster(nIndex)) ++m_nSpawnMonsterCount;
  }
  // Only successful spawns count towards the quota. With a quota of 5, five monsters appear around
  // one centre and the next around a new one.
  if (m_nSpawnMonsterCount >= m_nSpawnCountPerWavePoint) {
    m_vSelectWavePointCenter = GetWavePointCenter();
    m_nSpawnMonsterCount = 0;
  }
  m_fSpawnTime = m_fSpawnIntervalTime;
}

engine::Vector3 GameMode::FacePlayer(engine::Vector3 vPos) const {
  // Without a unit manager the unit faces the origin.
  engine::Vector3 player = m_UnitManager ? m_UnitManager->GetPlayerPosition() : engine::Vector3::zero();
  return (player - vPos).normalized();
}

Monster* GameMode::SpawnMonster(int nMonsterIndex) {
  engine::Vector3 pos = TremicFunction::GetRandomRoundPosition2D(m_vSelectWavePointCenter, kSpawnRadius);
  const rtDataMonster* row = Design() ? Design()->Get<rtDataMonster>(nMonsterIndex) : nullptr;
  if (!row) {
    engine::LogError("GameMode: spawn skipped, no Monster row " + std::to_string(nMonsterIndex));
    return nullptr;
  }
  Monster* monster = m_UnitManager->CreateMonster(row, m_UnitBalanceInfo.GetMonsterHP(row),
                                                  m_UnitBalanceInfo.GetMonsterAttackValue(row), pos, FacePlayer(pos));
  if (!monster) {
    engine::LogError("GameMode: spawn skipped, the pool made no Monster " + std::to_string(nMonsterIndex));
    return nullptr;
  }
  UIGameManager* hub = m_getUIGameManager;
  if (hub) hub->SetMonsterHUDHp(monster);
  // The callbacks keep a pointer to this GameMode, so it must outlive their use. They look the UI
  // manager up when they fire, so they do nothing while there is none.
  monster->SetUIEvent(
      [this](Unit* u) {
        if (m_getUIGameManager) m_getUIGameManager->OnUpdateMonsterHUD(u);
      },
      [this](Unit* u) {
        if (m_getUIGameManager) m_getUIGameManager->OnUpdateCriticalHUD(u);
      },
      nullptr, nullptr, nullptr);
  return monster;
}

Boss* GameMode::CreateBoss(const rtDataMonster* dataBoss) {
  // Uses a centre of its own, leaving the one shared by the queued monsters unchanged.
  engine::Vector3 pos = TremicFunction::GetRandomRoundPosition2D(GetWavePointCenter(), kSpawnRadius);
  Boss* boss = dataBoss && m_UnitManager
                   ? m_UnitManager->CreateBoss(dataBoss, m_UnitBalanceInfo.GetMonsterHP(dataBoss),
                                               m_UnitBalanceInfo.GetMonsterAttackValue(dataBoss), pos, FacePlayer(pos))
                   : nullptr;
  // A null row and a failed creation both end here; a null row is logged as 0.
  if (!boss) {
    engine::LogError("GameMode: the boss " + std::to_string(dataBoss ? dataBoss->Index : 0) + " could not be made");
    return nullptr;
  }
  boss->SetBossPos(m_tranBossPos);
  return boss;
}

// ---- deaths ----

void GameMode::OnUnitDead(Unit* unit) {
  if (!unit) return;
  switch (unit->GetUnitType()) {
    case UT_Monster:
    case UT_Boss:
      // Bosses take the same path as monsters, and OnEnemyDead tells them apart by unit type.
      OnEnemyDead(static_cast<Monster*>(unit));
      break;
    case UT_Player:
      // A death reported once the stage is won (the ship's dead event comes late) fails nothing.
      if (m_eGameModePhase == GMP_Play || m_eGameModePhase == GMP_BossReady || m_eGameModePhase == GMP_Boss)
        OnPlayerDead();
      else
        engine::LogWarning("GameMode: the player's death outside the fight is ignored");
      break;
    case UT_SpecialItem:
      // The death of a pick-up is what triggers its skill; without a player it has no effect.
      if (Player* player = GetPlayer()) player->OnUseItemSkill(static_cast<SpecialItem*>(unit)->GetItemSkillIndex());
      break;
  }
}

void GameMode::OnEnemyDead(Monster* monster) {
  // A boss pays no gold here, but it still feeds fever, HUD, quests and drops.
  if (monster->GetUnitType() != UT_Boss) OnRewardGold(monster);
  OnFeverGage(monster);
  if (m_getUIGameManager) m_getUIGameManager->OnMonsterDead(monster);
  int nUnitType = static_cast<int>(monster->GetUnitType());
  if (QuestManager* quests = QuestManager::Instance())
    quests->OnQuestFill(1, nUnitType, CommDefine::QuestType::QT_Monster);
  DropSpecialItem(monster->GetPosition());
}

void GameMode::DropSpecialItem(engine::Vector3 vPos) {
  engine::Camera* camera = m_getCameraManager ? m_getCameraManager->GetCamera() : nullptr;
  if (!camera) return;
  engine::Vector3 vp = camera->WorldToViewportPoint(vPos);
  // Drops are limited to points strictly inside the view, where x and y run from 0 to 1. A
  // perspective camera can project a point behind it into that range, hence the depth test, which
  // an orthographic camera does not need.
  if (!(vp.x > 0 && vp.x < 1 && vp.y > 0 && vp.y < 1 && (vp.z > 0 || camera->orthographic))) return;
  int r = TremicFunction::RandomSource().Range(0, kDropRollRange);
  // A rate of 2.5 becomes 25, which beats rolls 0 to 24, so 25 of 1000 rolls drop. The roll comes
  // before the table check, so an empty table is logged only when a drop was won.
  if (!(GetKeyValueFloat(kDropRateKey) * kDropRateScale > static_cast<float>(r))) return;
  auto rows = Design() ? Design()->Rows<rtDataSpecialItem>() : rtDataRows<rtDataSpecialItem>(nullptr);
  if (rows.empty()) {
    engine::LogError("GameMode: no pick-up dropped, the SpecialItem table is empty");
    return;
  }
  // The row count is the upper bound of the roll and must be excluded from it, or the index would
  // run past the table.
  const rtDataSpecialItem* row =
      rows[static_cast<size_t>(TremicFunction::RandomSource().Range(0, static_cast<int>(rows.size())))];
  SpecialItem* item = m_UnitManager->CreateSpecialItem(row, vPos);
  if (!item) {
    engine::LogError("GameMode: no pick-up dropped, the pool made no SpecialItem " + std::to_string(row->Index));
    return;
  }
  item->SetGameCamera(camera);
}

void GameMode::OnRewardGold(Unit* monster) {
  // The enemy test is what makes the cast to Monster below valid. Gold is paid through the UI
  // manager, so without one nothing is paid.
  if (!monster || !IsEnemy(monster) || !m_getUIGameManager) return;
  const Player* player = GetPlayer();
  // The ability is a fraction added to 1: a value of 0.5 turns a base of 100 into 150.
  float fBonus = 1.0f + (player ? player->ResultAbilityInfo().m_fGetGold : 0.0f);
  double dGold = m_UnitBalanceInfo.GetMonsterGoldValue(static_cast<Monster*>(monster)->GetMonsterType()) * fBonus;
  m_getUIGameManager->OnRewardGold(GetGoodsItemIndex(CommDefine::GoodsType::GT_Coin), dGold, monster->GetPosition());
}
