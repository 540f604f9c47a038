// The stage controller's waves, spawning and unit deaths on small stage rows made by the tests: when groups
// are queued, how queued monsters come, what each death pays, when pick-ups drop, and that rows the content
// check refuses still play on to the boss.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "GameModeFixture.h"
#include "battle/BuffManager.h"
#include "player/QuestManager.h"

namespace battletest {
namespace {

using engine::Vector3;
using WaveTest = GameModeFixture;

// Frames until the boss start or the limit; every monster dies as soon as it spawns.
int PlayToBoss(WaveTest& t, float fLimit) {
  t.mode->killAll = true;
  int frames = 0;
  while (t.mode->bossStarts == 0 && frames * WaveTest::kDt < fLimit) {
    t.Step();
    ++frames;
  }
  return frames;
}

TEST_F(WaveTest, AGroupQueuesItsKindsInLinkOrderAsOftenAsItsCountsSay) {
  struct Case {
    Group group;
    std::vector<int> queued;
  };
  for (const Case& c : std::vector<Case>{{{{101, 102, 103}, {2, 0, 1}}, {101, 101, 103}},
                                         {{{101, 102}, {3}}, {101, 101, 101}},
                                         {{{101}, {1, 5}}, {101}},
                                         {{{101, 104}, {0, 0}}, {}},
                                         {{{101}, {-2}}, {}}}) {
    UseStage({c.group, {{102}, {1}}}, {3, 20});
    mode->UpdateWave();
    EXPECT_EQ(mode->m_listSpawnMonsterIndex, c.queued);
    EXPECT_EQ(mode->m_nWaveIndex, 1);
    EXPECT_EQ(mode->m_fNextWaveTime, 20.0f) << "the time of the group that comes next";
  }
}

TEST_F(WaveTest, GroupsComeOnTheTimerOrWhenTheFieldIsClearThenTheBossStarts) {
  UseStage({{{101}, {3}}, {{102}, {1}}, {{103}, {1}}}, {3, 2, 4});
  Step();
  EXPECT_EQ(mode->m_nWaveIndex, 1) << "the first group at once, before its time";
  EXPECT_EQ(Requests("stage/updateInfo"), 1u);
  RunFor(1.9f);
  EXPECT_EQ(mode->m_nWaveIndex, 1) << "monsters of group 0 are alive";
  EXPECT_EQ(mode->GetUnitManager()->GetMonsters().size(), 3u);
  RunFor(0.2f);
  EXPECT_EQ(mode->m_nWaveIndex, 2) << "its time ran out";
  mode->killAll = true;
  Step(40);
  EXPECT_EQ(mode->m_nWaveIndex, 3) << "a clear field calls the next group at once";
  EXPECT_EQ(Requests("stage/updateInfo"), 3u) << "one report per group";
  Step(40);
  EXPECT_EQ(mode->bossStarts, 1);
}

TEST_F(WaveTest, MonstersStillQueuedWhenTheBossStartsSpawnInTheBossFight) {
  UseStage({{{101}, {6}}}, {3, 1});
  RunFor(1.1f);  // three spawned, three queued; the timer has run out
  EXPECT_EQ(mode->bossStarts, 0) << "monsters are alive";
  mode->KillAll();
  Step(2);  // the dead leave the lists in the first frame's unit update
  EXPECT_EQ(mode->bossStarts, 1);
  EXPECT_EQ(mode->m_listSpawnMonsterIndex.size(), 3u);
  mode->m_eGameModePhase = GMP_Boss;
  RunFor(1.5f);
  EXPECT_TRUE(mode->m_listSpawnMonsterIndex.empty());
  EXPECT_EQ(mode->GetUnitManager()->GetMonsters().size(), 3u);
}

// Rows the content check refuses: the stage still reaches its boss, every group once, and nothing is read
// outside a list.
TEST_F(WaveTest, ShortOrEmptyWaveTimeListsStillQueueEveryGroupAndReachTheBoss) {
  ScopedConstant noDrops("InGameSpecialItemSpawnRandomRate", 0);
  for (std::vector<int32_t> times : {std::vector<int32_t>{3}, std::vector<int32_t>{}, std::vector<int32_t>{3, 1}}) {
    UseStage({{{101}, {1}}, {{102}, {1}}, {{103}, {1}}}, times);
    PlayToBoss(*this, 30);
    EXPECT_EQ(mode->bossStarts, 1) << times.size() << " wave times";
    EXPECT_EQ(mode->m_nWaveIndex, 3);
  }
  EXPECT_TRUE(log.Contains("has no wave time for group 1"));
}

TEST_F(WaveTest, BossGroupsComeOnTheTimerAloneAndAShortTimeListReadsNothingOutside) {
  UseStage({}, {3}, {{{101}, {1}}, {{}, {}}, {{102}, {2}}}, {2});
  ASSERT_NE(mode->CreateBoss(MonsterRow(151)), nullptr);
  mode->m_eGameModePhase = GMP_Boss;
  mode->m_fNextWaveTime = 2;
  Step(10);
  EXPECT_EQ(mode->m_nWaveIndex, 0) << "nothing before the boss is spawned";
  mode->m_bBossBattle = true;
  RunFor(1.9f);
  EXPECT_EQ(mode->m_nWaveIndex, 0) << "the boss is alive: the timer alone calls";
  RunFor(0.2f);
  EXPECT_GE(mode->m_nWaveIndex, 1);
  Step(3);
  EXPECT_EQ(mode->m_nWaveIndex, 3) << "groups past the time list follow on the spent timer, the empty one adds nothing";
  RunFor(1.5f);
  EXPECT_EQ(mode->m_nWaveIndex, 3);
  EXPECT_EQ(Requests("stage/updateInfo"), 0u) << "boss groups are not reported";
  EXPECT_EQ(mode->GetUnitManager()->GetMonsters().size(), 4u) << "the boss and three monsters";
}

// ---- spawning ----

TEST_F(WaveTest, OneMonsterPerIntervalAroundACentreThatMovesAfterEnoughSpawns) {
  mode->m_listSpawnMonsterIndex = {101, 102, 103};
  mode->m_vSelectWavePointCenter = {0, 28, 0};
  mode->UpdateMonsterSpawn();
  const UnitList& monsters = mode->GetUnitManager()->GetMonsters();
  ASSERT_EQ(monsters.size(), 1u);
  Unit* first = monsters[0].get();
  EXPECT_NEAR((first->GetPosition() - Vector3{0, 28, 0}).magnitude(), 5.0f, 1e-4f);
  EXPECT_TRUE(Vector3::ApproxEqual(first->GetDirection(), (Vector3::zero() - first->GetPosition()).normalized()));
  EXPECT_DOUBLE_EQ(first->GetMaxHP(), mode->m_UnitBalanceInfo.GetMonsterHP(MonsterRow(101)));
  EXPECT_EQ(mode->m_fSpawnTime, 0.5f);
  RunFor(0.45f);
  EXPECT_EQ(monsters.size(), 1u);
  RunFor(0.1f);
  EXPECT_EQ(monsters.size(), 2u);
  EXPECT_EQ(mode->m_nSpawnMonsterCount, 0) << "two spawns: a new centre";
  EXPECT_NEAR(mode->m_vSelectWavePointCenter.magnitude(), 28.0f, 1e-3f);
}

TEST_F(WaveTest, AQueuedIndexWithoutAMonsterRowIsSkippedWithALogLine) {
  mode->m_listSpawnMonsterIndex = {99999, 101};
  mode->UpdateMonsterSpawn();
  EXPECT_TRUE(mode->GetUnitManager()->GetMonsters().empty());
  EXPECT_EQ(mode->m_nSpawnMonsterCount, 0) << "nothing spawned, nothing counted";
  EXPECT_TRUE(log.Contains("no Monster row 99999"));
  mode->m_fSpawnTime = 0;
  mode->UpdateMonsterSpawn();
  EXPECT_EQ(mode->GetUnitManager()->GetMonsters().size(), 1u);
}

TEST_F(WaveTest, ABossThePoolCannotMakeIsNoneAndLogged) {
  auto* row = static_cast<const rtDataMonster*>(MonsterOrAbsent(99998));
  EXPECT_EQ(mode->CreateBoss(row), nullptr);
  EXPECT_EQ(mode->CreateBoss(nullptr), nullptr);
  EXPECT_TRUE(mode->GetUnitManager()->GetBoss().empty());
  EXPECT_TRUE(log.Contains("the boss 99998 could not be made"));
}

// ---- deaths ----

TEST_F(WaveTest, KillsPayFeverPointsAndOnlyMonstersPayGoldWithThePlayersBonus) {
  ScopedConstant noDrops("InGameSpecialItemSpawnRandomRate", 0);
  PlayerGameInfo* state = PlayerGameInfo::Instance();
  ASSERT_EQ(state->GetGoldCount(), 100);
  // A built hub: kill gold flies as an icon and is credited when it lands.
  engine::GameObject* uiRoot = e.Create("UI Root");
  uiRoot->transform().SetLocalScale(engine::Vector3::one() * (2.0f / 720));  // a 720-unit-high HUD
  UIGameManager* built = UIGameManager::Build(uiRoot, e.Create("UI Camera", uiRoot)->AddComponent<engine::Camera>());
  built->SetInfo(state, player, 10, 0);
  mode->m_getUIGameManager = built;
  const auto land = [&] {
    for (int i = 0; i < 20 * 64 && built->IsGoodsFlying(); ++i) Step();
  };
  player->GetBuffManager()->OnAddBuff(2, 0);  // the ad boost: half as much gold again
  player->OnRefreshInfo();
  ASSERT_FLOAT_EQ(player->ResultAbilityInfo().m_fGetGold, 0.5f);
  Monster* m = SpawnAt(103, {1, 1, 0});
  Boss* b = mode->CreateBoss(MonsterRow(151));
  ASSERT_TRUE(m && b);
  m->OnHit(1e12, false);
  EXPECT_EQ(state->GetFeverPoint(), 5);
  double gold = mode->m_UnitBalanceInfo.GetMonsterGoldValue(CommDefine::MonsterType::MT_Medium) * 1.5;
  EXPECT_GT(gold, 0);
  EXPECT_DOUBLE_EQ(state->GetGoldCount(), 100) << "not before its icon lands";
  ASSERT_TRUE(built->IsGoodsFlying());
  land();
  EXPECT_DOUBLE_EQ(state->GetGoldCount(), 100 + gold);
  QuestInfo* kills = QuestManager::Instance()->GetQuestInfo(11);  // counts monsters, not bosses
  ASSERT_NE(kills, nullptr);
  EXPECT_EQ(kills->GetQuestCurConditionCount(), 1);
  b->OnHit(1e12, false);
  land();
  EXPECT_DOUBLE_EQ(state->GetGoldCount(), 100 + gold) << "the boss's gold comes with the stage clear";
  EXPECT_EQ(kills->GetQuestCurConditionCount(), 1) << "the boss's kill is reported as a boss";
  EXPECT_TRUE(mode->IsFever()) << "the boss's 30 fill the gauge";
  EXPECT_EQ(state->GetFeverPoint(), 0);
}

TEST_F(WaveTest, PickUpsDropOnlyOnScreenAtTheConstantsRate) {
  struct Case {
    float rate;
    Vector3 at;
    size_t dropped;
  };
  for (Case c : {Case{100, {1, 1, 0}, 1}, Case{0, {1, 1, 0}, 0}, Case{100, {100, 0, 0}, 0}, Case{100, {0, -9, 0}, 0}}) {
    ScopedConstant rate("InGameSpecialItemSpawnRandomRate", c.rate);
    mode->GetUnitManager()->AllDelUnit();
    Monster* m = SpawnAt(101, c.at, 1);
    ASSERT_NE(m, nullptr);
    m->OnHit(10, false);
    const UnitList& items = mode->GetUnitManager()->GetSpecialItem();
    EXPECT_EQ(items.size(), c.dropped) << c.rate << " at " << c.at.x << "," << c.at.y;
    if (!items.empty()) {
      auto* item = static_cast<SpecialItem*>(items[0].get());
      EXPECT_EQ(item->m_GameCamera.get(), camera);
      EXPECT_TRUE(Vector3::ApproxEqual(item->GetPosition(), c.at));
    }
  }
}

// A design table emptied for one test.
class ScopedEmptyTable {
 public:
  explicit ScopedEmptyTable(rtDataEnum::TABLE table)
      : m_map(const_cast<rtDataIndexMap*>(OrbaltDataManager::GetMethod()->GetTable(table))),
        m_saved(m_map->begin(), m_map->end()) {
    m_map->Clear();
  }
  ~ScopedEmptyTable() {
    for (const rtDataIndexMap::Entry& entry : m_saved) m_map->Add(entry.index, entry.row);
  }

 private:
  rtDataIndexMap* m_map;
  std::vector<rtDataIndexMap::Entry> m_saved;
};

TEST_F(WaveTest, AnEmptySpecialItemTableDropsNothingAndSaysSo) {
  ScopedConstant always("InGameSpecialItemSpawnRandomRate", 100);
  {
    ScopedEmptyTable none(rtDataEnum::TABLE::SpecialItem);
    SpawnAt(101, {1, 1, 0}, 1)->OnHit(10, false);
  }
  EXPECT_TRUE(mode->GetUnitManager()->GetSpecialItem().empty());
  EXPECT_TRUE(log.Contains("the SpecialItem table is empty"));
}

TEST_F(WaveTest, AnOpenedPickUpStartsItsSkillAndPaysNothingElse) {
  PlayerGameInfo* state = PlayerGameInfo::Instance();
  SpecialItem* item = mode->GetUnitManager()->CreateSpecialItem(ItemRow(901), {1, 1, 0});
  ASSERT_NE(item, nullptr);
  for (int hit = 0; hit < SpecialItem::kHitCount; ++hit) item->OnHit(1, false);
  SkillInfo* skill = player->GetPlayerUnitInfo()->GetItemSkillInfo(item->GetItemSkillIndex());
  ASSERT_NE(skill, nullptr);
  EXPECT_TRUE(skill->IsActive());
  EXPECT_EQ(state->GetFeverPoint(), 0);
}

// The fail request goes out and stays out (its reply would set the stage up again).
void HoldTheFailRequest(WaveTest& t) {
  t.http.SetResponder([](const engine::HttpRequest& request) -> std::optional<engine::FakeHttp::Answer> {
    if (request.url.ends_with("stage/stageFail")) return std::nullopt;
    engine::FakeHttp::Answer down;
    down.error = "down";
    return down;
  });
}

// While the fail request is out the waves go on (groups come, monsters spawn), but the stage moves on to
// neither its boss nor its clear.
TEST_F(WaveTest, OnceTheFailRequestIsOutTheWavesGoOnButNoBossFollows) {
  HoldTheFailRequest(*this);
  mode->phaseStep = true;
  UseStage({{{101}, {2}}, {{102}, {2}}}, {3, 2});
  Step();
  ASSERT_EQ(mode->m_nWaveIndex, 1);
  mode->OnPhase_Fail();
  Step(2);  // the wave's report goes first
  ASSERT_EQ(Requests("stage/stageFail"), 1u);
  RunFor(2.1f);
  EXPECT_EQ(mode->m_nWaveIndex, 2) << "the next group came on its timer";
  RunFor(1.0f);
  EXPECT_TRUE(mode->m_listSpawnMonsterIndex.empty());
  EXPECT_EQ(mode->GetUnitManager()->GetMonsters().size(), 4u);
  mode->killAll = true;
  RunFor(1.0f);
  EXPECT_EQ(mode->bossStarts, 0) << "every group came and the field is clear, but the stage has failed";
  EXPECT_EQ(mode->GetPhase(), GMP_Play);
  EXPECT_EQ(Requests("stage/stageClear"), 0u);
  EXPECT_EQ(Requests("stage/stageFail"), 1u);
}

TEST_F(WaveTest, OnceTheFailRequestIsOutTheBossWavesGoOnButNoClearFollows) {
  HoldTheFailRequest(*this);
  UseStage({{{101}, {1}}}, {3}, {{{102}, {1}}, {{103}, {1}}}, {5, 5});
  mode->phaseStep = true;
  mode->m_eGameModePhase = GMP_Boss;
  mode->m_bBossBattle = true;  // its boss already gone: the fight would be won
  mode->OnPhase_Fail();
  Step(2);
  ASSERT_EQ(Requests("stage/stageFail"), 1u);
  EXPECT_EQ(mode->m_nWaveIndex, 1) << "the idle field calls the first boss group";
  RunFor(0.6f);
  EXPECT_TRUE(mode->m_listSpawnMonsterIndex.empty());
  EXPECT_EQ(mode->GetUnitManager()->GetMonsters().size(), 1u);
  EXPECT_EQ(mode->GetPhase(), GMP_Boss);
  EXPECT_EQ(Requests("stage/stageClear"), 0u);
}

// The ship's dead event comes 2 s after its death: in the fight it starts the fail road (without a fail
// popup, the fail request at once); once the stage is won, or between stages, it fails nothing.
TEST_F(WaveTest, ThePlayersDeathCountsOnlyDuringTheFight) {
  HoldTheFailRequest(*this);  // nothing moves the stage on while a case looks
  struct Case {
    GameModePhase phase;
    bool fails;
  } cases[] = {{GMP_StageClear, false}, {GMP_Next, false}, {GMP_ReStage, false},
               {GMP_Play, true},        {GMP_BossReady, true}, {GMP_Boss, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    log.Clear();
    mode->StartStage();  // a fresh stage; the player whole again
    for (const auto& op : http.pending()) http.Fail(op, "down");
    Step(2);
    const size_t before = Requests("stage/stageFail");
    mode->m_eGameModePhase = c.phase;
    player->OnHit(1e12, false);
    ASSERT_TRUE(player->IsDead());
    RunFor(Player::kDeadEventDelay - 0.1f);
    EXPECT_EQ(Requests("stage/stageFail"), before) << "before the ship's dead event";
    RunFor(0.2f);
    EXPECT_EQ(Requests("stage/stageFail"), before + (c.fails ? 1 : 0));
    EXPECT_EQ(log.Contains("the player's death outside the fight is ignored"), !c.fails);
  }
}

}  // namespace
}  // namespace battletest
