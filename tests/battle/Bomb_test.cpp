// Item skills and their bombs: electric rings, fire explosions in the four areas around the ship, ice
// shards from a turning spray; their times, areas and hit values, and every bomb back in its pool once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "BattleFixture.h"
#include "battle/Bomb.h"
#include "battle/PlayerAIManager.h"
#include "battle/Projectile.h"
#include "battle/ProjectileManager.h"
#include "battle/Skill.h"
#include "battle/WeaponPoolManager.h"
#include "core/EffectPoolManager.h"
#include "data/rtDataRows.h"
#include "player/GlobalFunction.h"
#include "player/ItemSkillInfo.h"
#include "player/WeaponItemInfo.h"

namespace battletest {
namespace {

using engine::Vector3;
using SIT = CommDefine::SpecialItemType;

// Steps only the player (its skills, bombs and shots), as the unit manager would; the monsters stand still.
class PlayerDriver final : public engine::Component {
 public:
  Player* player = nullptr;
  void Update() override {
    if (!player) return;
    player->OnUpdate();
    player->OnPostUpdate();
  }
};

struct Hit {
  Unit* unit;
  int frame;
  double value;
};

// The player with its main weapon (row 3001) from the weapon pool and every item skill; each hit on a
// target is recorded with its frame and value.
struct BombTest : BattleFixture {
  Player* player = nullptr;
  PlayerDriver* playerDriver = nullptr;
  std::shared_ptr<CItemInfo> userRecord = CItemInfo::Create(CIIT_UserWeapon);
  UserWeaponItemInfo userItem;
  std::vector<SkillInfo*> noSkills;
  std::vector<Hit> hits;
  std::map<Unit*, double> lastHP;
  int criticals = 0;

  void SetUp() override {
    ASSERT_TRUE(GlobalFunction::InitGlobalInfo());
    driver->run = false;
    player = MakePlayer();
    player->SetStageStart(true);
    player->GetPlayerAIManager()->SetWeaponSource(WeaponPoolManager::GetWeaponSource());
    userRecord->m_nDataIndex = 3001;
    userItem.SetData(Design().GetItem(3001), userRecord);
    player->OnEquipUserWeapon(&userItem);
    ASSERT_NE(player->GetUserWeapon(), nullptr);
    player->SetActiveSkillInfo(noSkills);
    playerDriver = e.Create("PlayerDriver")->AddComponent<PlayerDriver>();
    playerDriver->player = player;
  }
  template <class U>
  U* Record(U* u) {
    lastHP[u] = u->GetCurHP();
    u->SetUIEvent(nullptr, [this](Unit*) { ++criticals; },
                  [this, u] {
                    hits.push_back({u, static_cast<int>(e.time().frameCount()), lastHP[u] - u->GetCurHP()});
                    lastHP[u] = u->GetCurHP();
                  },
                  nullptr, nullptr);
    return u;
  }
  Monster* Target(Vector3 pos) { return Record(Spawn(101, pos, 1e9)); }
  static const rtDataSpecialItem* Item(SIT kind) {
    for (const rtDataSpecialItem* r : Design().Rows<rtDataSpecialItem>())
      if (r->m_eSpecialItemType == kind) return r;
    return nullptr;
  }
  ItemSkillInfo* Use(SIT kind) {
    const int index = Item(kind)->linkSkill.GetDataIndex();
    player->OnUseItemSkill(index);
    return static_cast<ItemSkillInfo*>(player->GetPlayerUnitInfo()->GetItemSkillInfo(index));
  }
  double BombValue(SIT kind) const {
    return static_cast<double>(Item(kind)->m_fDamageRate) * player->GetUserWeapon()->GetAttackValue();
  }
  std::vector<int> FramesOn(const Unit* u) const {
    std::vector<int> out;
    for (const Hit& h : hits)
      if (h.unit == u) out.push_back(h.frame);
    return out;
  }
  static PoolGroup* Group(const char* name) { return EffectPoolManager::Instance()->GetPoolGroup(name); }
  // Frames since the use, the use's own frame counting as 0.
  int FrameAt(float seconds) const { return start + static_cast<int>(std::lround(seconds / kDt)); }
  int start = 0;
  void Begin() { start = static_cast<int>(e.time().frameCount()); }
  // The newest bomb lent under that name.
  static engine::GameObject* Newest(const char* name) {
    ResourcePool* newest = nullptr;
    for (ResourcePool* p : Group(name)->m_listUseResource) newest = p;
    return newest ? newest->GetObject() : nullptr;
  }
};

TEST_F(BombTest, AnElectricItemReleasesItsValueInRingsASecondApartThenEnds) {
  Monster* near = Target({3, 0, 0});  // reached once the ring has grown to 2.5
  Monster* far = Target({0, 9, 0});   // beyond 7 + its radius
  Begin();
  ItemSkillInfo* skill = Use(SIT::SIT_Electric);
  ASSERT_EQ(Item(SIT::SIT_Electric)->m_nItemValue, 3);
  RunFor(2.5f);
  std::vector<int> frames = FramesOn(near);
  ASSERT_EQ(frames.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Released in the first frame after each second; reached within the next 0.1 s.
    EXPECT_GT(frames[i], FrameAt(static_cast<float>(i)));
    EXPECT_LE(frames[i], FrameAt(static_cast<float>(i) + 0.15f));
  }
  EXPECT_TRUE(FramesOn(far).empty());
  EXPECT_FALSE(skill->IsActive());
  EXPECT_TRUE(player->GetPlayerAIManager()->GetUseSkillList().empty());
  for (const Hit& h : hits) EXPECT_DOUBLE_EQ(h.value, BombValue(SIT::SIT_Electric));
  EXPECT_EQ(criticals, 0);
  RunFor(0.5f);
  EXPECT_EQ(Group(SkillElectricBomb::kEffectName)->useCount(), 0u);
}

TEST_F(BombTest, UsingTheElectricItemAgainRestartsItsCountAndEachRingHitsOnce) {
  Monster* near = Target({3, 0, 0});
  Begin();
  Use(SIT::SIT_Electric);
  RunFor(0.25f);
  ASSERT_EQ(FramesOn(near).size(), 1u);
  Use(SIT::SIT_Electric);  // while the first ring still grows
  EXPECT_EQ(player->GetPlayerAIManager()->GetUseSkillList().size(), 1u);
  Step();
  EXPECT_EQ(Group(SkillElectricBomb::kEffectName)->useCount(), 2u);
  RunFor(3);
  // One hit of the first ring, then three more rings of the restarted count.
  std::vector<int> frames = FramesOn(near);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_LE(frames[1], FrameAt(0.25f + 0.15f));
  EXPECT_GT(frames[3], FrameAt(2.25f));
}

TEST_F(BombTest, BombsHitSpecialItemsAndBossesWithTheirPlainValue) {
  SpecialItem* item = Record(units->CreateSpecialItem(ItemRow(901), {0, 2, 0}));
  Boss* boss = Record(units->CreateBoss(MonsterRow(151), 1e9, 1, {-3, 0, 0}, {1, 0, 0}));
  Use(SIT::SIT_Electric);
  RunFor(0.6f);
  EXPECT_EQ(item->m_nHitCount, 4);
  ASSERT_EQ(FramesOn(boss).size(), 1u);
  EXPECT_DOUBLE_EQ(hits.back().value, BombValue(SIT::SIT_Electric));
  EXPECT_EQ(criticals, 0);
}

TEST_F(BombTest, AFireItemExplodesEvery0_3SecondsOnceInEachArea) {
  ASSERT_EQ(Item(SIT::SIT_Fire)->m_nItemValue, 5);
  player->GetTransform()->SetPosition({2, 1, 0});
  Begin();
  ItemSkillInfo* skill = Use(SIT::SIT_Fire);
  ASSERT_EQ(player->GetPlayerAIManager()->GetUseSkillList().size(), 1u);
  auto* fire = dynamic_cast<SkillFireBomb*>(player->GetPlayerAIManager()->GetUseSkillList()[0].m_Skill.get());
  ASSERT_NE(fire, nullptr);
  std::vector<int> frames;
  std::vector<int> areas;
  while (frames.size() < 4) {
    Step();
    if (fire->m_fFireWait != SkillFireBomb::kFireWait) continue;
    Vector3 at = Newest(SkillFireBomb::kEffectName)->transform().position() - Vector3{2, 1, 0};
    frames.push_back(static_cast<int>(e.time().frameCount()));
    areas.push_back((at.x > 0 ? 1 : 0) + (at.y < 0 ? 2 : 0));
  }
  // Each wait ends in the frame after it runs out: 20 frames of 1/64 s for 0.3 s.
  EXPECT_EQ(frames[0], start + 1);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(frames[i] - frames[i - 1], 20);
  std::sort(areas.begin(), areas.end());
  EXPECT_EQ(areas, (std::vector<int>{0, 1, 2, 3}));
  RunFor(5);
  EXPECT_FALSE(skill->IsActive());
  EXPECT_TRUE(player->GetPlayerAIManager()->GetUseSkillList().empty());
  RunFor(1);
  EXPECT_EQ(Group(SkillFireBomb::kEffectName)->useCount(), 0u);
}

// The fire bomb's spots, drawn many times straight from the skill: each lies in its area and the draws
// spread over the whole of it, whichever bound is written first.
TEST_F(BombTest, FireSpotsAreDrawnUniformlyOverTheirAreas) {
  const rtDataSpecialItem* row = Item(SIT::SIT_Fire);
  ItemSkillInfo info;
  info.SetInfo(row);
  SkillFireBomb bomb(player, &info, 1, nullptr);
  struct Spread {
    int n = 0;
    double sumX = 0, sumY = 0;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  };
  std::vector<Spread> spread(4);
  for (int i = 0; i < 2000; ++i) {
    bomb.OnUpdate();
    Vector3 at = Newest(SkillFireBomb::kEffectName)->transform().position();
    // The explosions' animations end and their objects go back.
    e.Step(0.3f);
    e.Step(0.3f);
    size_t k = 0;
    for (; k < 4; ++k) {
      const auto& a = SkillFireBomb::kAreas[k];
      if (at.x >= std::min(a.fMinX, a.fMaxX) && at.x <= std::max(a.fMinX, a.fMaxX) &&
          at.y >= std::min(a.fMinY, a.fMaxY) && at.y <= std::max(a.fMinY, a.fMaxY))
        break;
    }
    ASSERT_LT(k, 4u) << at.x << ", " << at.y;
    Spread& s = spread[k];
    ++s.n;
    s.sumX += at.x;
    s.sumY += at.y;
    s.minX = std::min(s.minX, at.x), s.maxX = std::max(s.maxX, at.x);
    s.minY = std::min(s.minY, at.y), s.maxY = std::max(s.maxY, at.y);
  }
  EXPECT_EQ(Group(SkillFireBomb::kEffectName)->useCount(), 0u);
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const auto& a = SkillFireBomb::kAreas[k];
    const Spread& s = spread[k];
    ASSERT_GT(s.n, 100);
    EXPECT_NEAR(s.sumX / s.n, (a.fMinX + a.fMaxX) / 2, 0.25);
    EXPECT_NEAR(s.sumY / s.n, (a.fMinY + a.fMaxY) / 2, 0.15);
    EXPECT_LT(s.maxX - s.minX, 4.0f + 1e-4f);
    EXPECT_GT(s.maxX - s.minX, 3.8f);
    EXPECT_GT(s.maxY - s.minY, 1.8f);
  }
}

TEST_F(BombTest, AnExplosionHitsEveryUnitWithinItsRadiusOnce) {
  const rtDataSpecialItem* row = Item(SIT::SIT_Fire);
  ItemSkillInfo info;
  info.SetInfo(row);
  // Spots are 3 to 7 across and 3 to 5 up or down: a unit at each corner ring of an area is reached only
  // by that area's explosions; here one unit stands in the middle of each area.
  std::vector<Monster*> inAreas;
  for (const auto& a : SkillFireBomb::kAreas) inAreas.push_back(Target({(a.fMinX + a.fMaxX) / 2, (a.fMinY + a.fMaxY) / 2, 0}));
  Monster* atShip = Target({0, 0, 0});
  SkillFireBomb bomb(player, &info, 10, [this]() -> const UnitList& { return units->GetMonsters(); });
  for (int i = 0; i < 4; ++i) {
    bomb.OnUpdate();
    e.Step(0.3f);
  }
  // Each of the four explosions was in a different area and reaches the unit in its middle (at most
  // sqrt(2^2 + 1^2) away, inside 2 + 0.5).
  for (Monster* m : inAreas) EXPECT_EQ(FramesOn(m).size(), 1u);
  EXPECT_TRUE(FramesOn(atShip).empty());
  for (const Hit& h : hits) EXPECT_DOUBLE_EQ(h.value, static_cast<double>(row->m_fDamageRate) * 10);
}

TEST_F(BombTest, IceShardsLeaveAboutEvery0_05SecondsTurningClockwiseFromTheWorldOrigin) {
  const rtDataSpecialItem* row = Item(SIT::SIT_Ice);
  ItemSkillInfo info;
  info.SetInfo(row);
  player->GetTransform()->SetPosition({5, 5, 0});
  SkillIceBomb ice(player, &info, 10);
  ASSERT_TRUE(ice.IsReady());
  struct Shard {
    int frame;
    Vector3 pos, dir;
  };
  std::vector<Shard> shards;
  ice.SetEvent([&](ProjectileInfo* shot, Vector3 p, Vector3 d) {
    EXPECT_EQ(shot, ice.GetProjectileInfo());
    shards.push_back({static_cast<int>(e.time().frameCount()), p, d});
  });
  for (int i = 0; i < 20; ++i) {
    Step();
    ice.OnUpdate();
  }
  ASSERT_EQ(shards.size(), 5u);  // frames 1, 5, 9, ...: a 0.05 s wait ends in its fourth frame of 1/64 s
  EXPECT_NEAR(shards[0].dir.x, 0, 1e-6);
  EXPECT_NEAR(shards[0].dir.y, 1, 1e-6);
  const float radius = player->GetColRadius();
  for (size_t i = 0; i < shards.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(Vector3::Distance(shards[i].pos, shards[i].dir * radius), 0, 1e-5);
    if (i == 0) continue;
    EXPECT_EQ(shards[i].frame - shards[i - 1].frame, 4);
    float turned = engine::Vector2::SignedAngle(engine::Vector2(shards[i - 1].dir), engine::Vector2(shards[i].dir));
    EXPECT_NEAR(turned, -180 * 4 * kDt, 1e-3);
  }
  EXPECT_DOUBLE_EQ(ice.GetProjectileInfo()->GetAttackValue(), static_cast<double>(row->m_fDamageRate) * 10);
  EXPECT_EQ(ice.GetProjectileInfo()->GetOwnerWeaponDetailType(), CommDefine::WeaponDetailType::WDT_Normal);
}

TEST_F(BombTest, IceShardsFlyAsTheShipsShotsAndOutliveTheirSkill) {
  // A ring of monsters 6 away, each wider than the spray's turn between two shards: every one is reached;
  // a special item is passed by.
  std::vector<Monster*> ring;
  for (int i = 0; i < 12; ++i) {
    float a = static_cast<float>(i) * 30 * engine::Mathf::Deg2Rad;
    ring.push_back(Target({6 * std::cos(a), 6 * std::sin(a), 0}));
  }
  SpecialItem* item = Record(units->CreateSpecialItem(ItemRow(901), {1, 3, 0}));
  ProjectileManager* shots = player->GetPlayerAIManager()->GetProjectileManager();
  Begin();
  ItemSkillInfo* skill = Use(SIT::SIT_Ice);
  Step(2);
  EXPECT_GT(shots->Count(), 0u);
  while (skill->IsActive()) Step();
  // Shards fired before the end fly on and hit (they read the ended skill's description).
  ASSERT_GT(shots->Count(), 0u);
  RunFor(1);
  EXPECT_EQ(shots->Count(), 0u);
  EXPECT_EQ(item->m_nHitCount, 5);
  for (Monster* m : ring) EXPECT_FALSE(FramesOn(m).empty());
}

TEST_F(BombTest, ARingWhoseShipIsGoneGoesBack) {
  Use(SIT::SIT_Electric);
  Step(2);
  ASSERT_EQ(Group(SkillElectricBomb::kEffectName)->useCount(), 1u);
  playerDriver->player = nullptr;
  e.Destroy(&player->gameObject());
  Step(2);
  EXPECT_EQ(Group(SkillElectricBomb::kEffectName)->useCount(), 0u);
}

TEST_F(BombTest, AnElectricItemWithoutAMainWeaponEndsAtOnce) {
  player->OnEquipUserWeapon(nullptr);
  ItemSkillInfo* skill = Use(SIT::SIT_Electric);
  EXPECT_TRUE(log.Contains("no weapon, no shot"));
  Step(2);
  EXPECT_FALSE(skill->IsActive());
  EXPECT_TRUE(player->GetPlayerAIManager()->GetUseSkillList().empty());
}

// Without the ring template (logged by the pool) each ring still counts, so the item ends.
TEST(BombTemplates, AnElectricItemWhoseRingsCannotBeMadeStillEnds) {
  engine::CaptureLog log;
  engine::Engine e(engine::PlatformOptions{.log = &log});
  ASSERT_TRUE(orbalt_test::LoadDesignData());
  auto* owner = e.Create("Ship")->AddComponent<Player>();
  ItemSkillInfo info;
  info.SetInfo(BombTest::Item(SIT::SIT_Electric));
  info.OnUseSkill();
  SkillElectricBomb bomb(owner, &info, 1, nullptr);
  for (int i = 0; i < 200 && info.IsActive(); ++i) {
    e.Step(BattleFixture::kDt);
    bomb.OnUpdate();
  }
  EXPECT_FALSE(info.IsActive());
  EXPECT_TRUE(log.Contains("Effect_Special"));
}

}  // namespace
}  // namespace battletest
