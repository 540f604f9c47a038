// The broad phase of the hit tests gives the same hits, in the same order, with the same random draws, as
// walking the whole enemy list, and the slot weapons' target search through it the same targets: random
// busy scenes are played once each way and every hit and every frame's targets are compared.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "battle/AIManager.h"
#include "battle/BattleTemplates.h"
#include "battle/Monster.h"
#include "battle/Player.h"
#include "battle/ProjectileInfo.h"
#include "battle/ProjectileManager.h"
#include "battle/SpecialItem.h"
#include "battle/UnitGrid.h"
#include "battle/UnitManager.h"
#include "battle/Weapon.h"
#include "battle/WeaponPoolManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "player/WeaponItemInfo.h"
#include "support/DesignData.h"

namespace battletest {
namespace {

using engine::Vector3;
using PT = CommDefine::ProjectileType;
using WDT = CommDefine::WeaponDetailType;

constexpr float kDt = 1.0f / 64;

// One hit as the units report it: frame, the unit's place in the spawn order, its HP after the hit, and
// whether it was critical (reported as a second entry).
struct HitRecord {
  uint64_t frame;
  int unit;
  double hp;
  bool critical;
  friend bool operator==(const HitRecord&, const HitRecord&) = default;
};

std::ostream& operator<<(std::ostream& os, const HitRecord& h) {
  return os << "frame " << h.frame << " unit " << h.unit << " hp " << h.hp << (h.critical ? " critical" : "");
}

// A slot weapon's target at the end of a frame: the unit's place in the spawn order, or -1 for none.
struct AimRecord {
  uint64_t frame;
  size_t weapon;
  int unit;
  friend bool operator==(const AimRecord&, const AimRecord&) = default;
};

std::ostream& operator<<(std::ostream& os, const AimRecord& a) {
  return os << "frame " << a.frame << " weapon " << a.weapon << " unit " << a.unit;
}

constexpr int kSlotRows[] = {3101, 3201, 3205, 3303, 3102, 3301};

class Step final : public engine::Component {
 public:
  std::function<void()> run;
  void Update() override {
    if (run) run();
  }
};

// A busy scene on a seeded engine: monsters, bosses and special items spawned at random places and moving
// towards the ship, the ship's bullets (some with splash), beams and lasers fired in random directions by
// the main weapon's and the slot weapons' kinds, special items dropped where units die (during the hit
// that kills them). The unit pass runs between the updates of older and newer projectiles.
class Scene {
 public:
  Scene(uint32_t seed, bool bGrid) : random(seed), e(engine::PlatformOptions{.log = &log, .random = &random}) {
    std::string why;
    ok = orbalt_test::LoadDesignData() &&
         e.platform().resources.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why) &&
         BattleTemplates::RegisterFile(e.platform().resources, ORBALT_ASSETS_DIR "/models.json", &why);
    if (!ok) return;
    units = std::make_unique<UnitManager>(&e.Create("Units")->transform());
    player = units->OnCreatePlayer(Design().Get<rtDataPlayer>(1), 1);
    player->SetStageStart(true);
    shots = player->GetAIManager()->GetProjectileManager();
    shots->GetUnitGrid().SetEnabled(bGrid);
    units->SetEvent([this](Unit* dead) { OnDead(dead); });
    MakeShots();
    e.Create("Fire")->AddComponent<Step>()->run = [this] { Fire(); };
    MountSlotWeapons(bGrid);
    for (int i = 0; i < 60; ++i) Spawn();
    e.Create("Aims")->AddComponent<Step>()->run = [this] { RecordAims(); };
  }
  ~Scene() { units.reset(); }

  std::vector<HitRecord> Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      e.Step(kDt);
      // The unit pass starts after the first shots exist, so it runs between older and newer projectiles.
      if (i == 8) e.Create("Units pass")->AddComponent<Step>()->run = [this] {
        units->OnUpdate();
        units->OnPostUpdate();
      };
    }
    return hits;
  }

  static rtDataMethod& Design() { return *OrbaltDataManager::GetMethod(); }

  engine::CaptureLog log;
  engine::DefaultRandom random;
  engine::Engine e;
  bool ok = false;
  std::unique_ptr<UnitManager> units;
  Player* player = nullptr;
  ProjectileManager* shots = nullptr;
  std::vector<HitRecord> hits;
  std::vector<AimRecord> aims;

 private:
  struct Shot {
    std::unique_ptr<rtDataWeapon> row;
    MonsterProjectileInfo info;
  };

  float Draw(float lo, float hi) { return random.Range(lo, hi); }
  int Draw(int lo, int hi) { return random.Range(lo, hi); }

  void MakeShots() {
    const struct {
      PT type;
      const char* effect;
      float splash, beam, speed;
    } kinds[] = {{PT::PT_Bullet, "Projectile_Vulcan", 0, 0, 40},
                 {PT::PT_Bullet, "Projectile_Cannon", 2.5f, 0, 25},
                 {PT::PT_Beam, "Projectile_Beam", 0, 5, 30},
                 {PT::PT_Lazer, "Projectile_Laser", 0, 0, 60}};
    for (int g = 0; g < 3; ++g) guns.push_back(&e.Create("Gun", &player->gameObject())->transform());
    for (const auto& k : kinds)
      for (WDT owner : {WDT::WDT_User, WDT::WDT_Auto}) {
        auto s = std::make_unique<Shot>();
        s->row = std::make_unique<rtDataWeapon>(rtDataEnum::TABLE::Weapon, 1);
        s->row->m_eProjectileType = k.type;
        s->row->m_strProjectileEffectName = k.effect;
        s->row->m_fSplashDamageDistance = k.splash;
        s->row->m_fProjectileBeamDistance = k.beam;
        s->row->m_fProjectileSpeed = k.speed;
        s->row->m_fAttackDistance = 22;
        s->row->m_fProjectileLaserTime = 0.8f;
        s->row->m_fProjectileLaserDotDamageTime = 0.15f;
        s->info.SetInfo(player, s->row.get(), 7, guns[static_cast<size_t>(Draw(0, 3))]);
        s->info.ProjectileInfo::SetInfo(player, owner);
        kindsMade.push_back(std::move(s));
      }
  }

  void Spawn() {
    static constexpr int kRows[] = {101, 102, 103, 104};
    Vector3 at{Draw(-16.0f, 16.0f), Draw(-16.0f, 16.0f), 0};
    if (at.magnitude() < 3) at = at.normalized() * 3 + Vector3{3, 0, 0};
    int kind = Draw(0, 20);
    Unit* u = nullptr;
    if (kind == 0)
      u = units->CreateBoss(Design().Get<rtDataMonster>(151), Draw(200.0f, 600.0f), 0, at, -at.normalized());
    else if (kind == 1)
      u = units->CreateSpecialItem(Design().Get<rtDataSpecialItem>(901 + Draw(0, 4)), at);
    else
      u = units->CreateMonster(Design().Get<rtDataMonster>(kRows[Draw(0, 4)]), Draw(20.0f, 160.0f), 0, at,
                               -at.normalized());
    if (u) Record(u);
  }

  // Slot weapons of the design rows at random slot angles, firing through the ship's projectiles.
  void MountSlotWeapons(bool bGrid) {
    for (int row : kSlotRows) {
      items.push_back(std::make_unique<WeaponItemInfo>());
      items.back()->m_rtWeaponItemData = Design().Get<rtDataWeapon>(row);
      auto* w = dynamic_cast<AutoWeapon*>(WeaponPoolManager::Instance()->AddResource(
          WT_Auto, items.back()->m_rtWeaponItemData->m_strModelName, &player->transform()));
      if (!w) {
        ok = false;
        return;
      }
      w->SetEvent([this]() -> const UnitList& { return units->GetMonsters(); }, nullptr,
                  [this](ProjectileInfo* info, Vector3 p, Vector3 d) { shots->AddProjectile(info, p, d); });
      if (bGrid) w->SetUnitGrid(&shots->GetUnitGrid());
      w->SetInfo(player, items.back().get(), 1);
      w->SetOrgAngle(Draw(-180.0f, 180.0f));
      slotWeapons.push_back(w);
    }
  }

  void RecordAims() {
    for (size_t i = 0; i < slotWeapons.size(); ++i) {
      Unit* t = slotWeapons[i]->GetTarget();
      auto seq = t ? sequence.find(t) : sequence.end();
      aims.push_back({e.time().frameCount(), i, seq == sequence.end() ? -1 : seq->second});
    }
  }

  void Record(Unit* u) {
    const int seq = spawned++;
    sequence[u] = seq;
    u->SetUIEvent(nullptr, [this, seq](Unit*) { hits.push_back({e.time().frameCount(), seq, 0, true}); },
                  [this, seq, u] { hits.push_back({e.time().frameCount(), seq, u->GetCurHP(), false}); }, nullptr,
                  nullptr);
  }

  void OnDead(Unit* dead) {
    if (dead->GetUnitType() == UT_Player || Draw(0, 2) == 0) return;
    if (SpecialItem* item = units->CreateSpecialItem(Design().Get<rtDataSpecialItem>(901), dead->GetPosition()))
      Record(item);
  }

  void Fire() {
    for (engine::Transform* g : guns) g->SetRotation(engine::Quaternion::Euler(0, 0, Draw(0.0f, 360.0f)));
    if (Draw(0, 3) == 0) Spawn();
    for (int i = 0; i < 8; ++i) {
      Shot& s = *kindsMade[static_cast<size_t>(Draw(0, static_cast<int>(kindsMade.size())))];
      if (s.row->m_eProjectileType == PT::PT_Lazer && Draw(0, 10) != 0) continue;
      float a = Draw(0.0f, 360.0f) * engine::Mathf::Deg2Rad;
      Vector3 dir{-std::sin(a), std::cos(a), 0};
      shots->AddProjectile(&s.info, dir * Draw(0.0f, 2.0f), dir);
    }
  }

  std::vector<engine::Transform*> guns;
  std::vector<std::unique_ptr<Shot>> kindsMade;
  std::vector<std::unique_ptr<WeaponItemInfo>> items;
  std::vector<AutoWeapon*> slotWeapons;
  std::map<const Unit*, int> sequence;
  int spawned = 0;
};

TEST(BroadPhase, RandomScenesGiveTheSameHitsBothWays) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    std::vector<HitRecord> plain, grid;
    std::vector<AimRecord> plainAims, gridAims;
    uint64_t gridQueries = 0;
    {
      Scene s(seed, false);
      ASSERT_TRUE(s.ok);
      plain = s.Play(300);
      plainAims = s.aims;
      EXPECT_EQ(s.shots->GetUnitGrid().GridQueries(), 0u);
    }
    {
      Scene s(seed, true);
      ASSERT_TRUE(s.ok);
      grid = s.Play(300);
      gridAims = s.aims;
      gridQueries = s.shots->GetUnitGrid().GridQueries();
    }
    EXPECT_GT(gridQueries, 1000u);
    ASSERT_GT(plain.size(), 200u);
    size_t criticals = 0;
    for (const HitRecord& h : plain) criticals += h.critical ? 1 : 0;
    EXPECT_GT(criticals, 0u);
    ASSERT_EQ(grid.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(grid[i], plain[i]) << "hit " << i;
    size_t aimed = 0;
    for (const AimRecord& a : plainAims) aimed += a.unit >= 0 ? 1 : 0;
    EXPECT_GT(aimed, plainAims.size() / 2);
    ASSERT_EQ(gridAims.size(), plainAims.size());
    for (size_t i = 0; i < plainAims.size(); ++i) ASSERT_EQ(gridAims[i], plainAims[i]) << "aim " << i;
  }
}

// Slot weapons around a ship at the origin, monsters (and special items) at mirrored places so that many
// measures are equal: through the grid and through the list the same target is chosen, while the chosen
// ones die one after another within the frame.
struct SlotTargets : BattleFixture {
  Player* player = MakePlayer();
  UnitGrid grid;
  std::vector<std::unique_ptr<WeaponItemInfo>> items;
  std::vector<AutoWeapon*> weapons;

  SlotTargets() {
    driver->run = false;
    player->SetStageStart(true);
    for (float angle : {0.0f, 45.0f, 90.0f, 150.0f, -100.0f, 180.0f}) {
      items.push_back(std::make_unique<WeaponItemInfo>());
      items.back()->m_rtWeaponItemData = Design().Get<rtDataWeapon>(3101);
      auto* w = dynamic_cast<AutoWeapon*>(WeaponPoolManager::Instance()->AddResource(
          WT_Auto, items.back()->m_rtWeaponItemData->m_strModelName, &player->transform()));
      if (!w) continue;
      w->SetEvent([this]() -> const UnitList& { return units->GetMonsters(); }, nullptr, nullptr);
      w->SetInfo(player, items.back().get(), 1);
      w->SetOrgAngle(angle);
      weapons.push_back(w);
    }
  }
  Unit* Target(AutoWeapon* w, UnitGrid* g) {
    w->SetUnitGrid(g);
    w->UpdateAutoTarget();
    return w->GetTarget();
  }
};

TEST_F(SlotTargets, EqualMeasuresKeepListOrderThroughTheGrid) {
  ASSERT_EQ(weapons.size(), 6u);
  ASSERT_EQ(player->GetPosition(), Vector3::zero());
  for (auto [a, b] : {std::pair{3.0f, 4.0f}, {2.5f, 6.0f}, {5.0f, 5.0f}, {1.0f, 7.0f}, {4.5f, 2.0f}})
    for (float sx : {1.0f, -1.0f})
      for (float sy : {1.0f, -1.0f}) {
        ASSERT_TRUE(Spawn(101, {sx * a, sy * b, 0}, 1));
        ASSERT_TRUE(Spawn(102, {sy * b, sx * a, 0}, 1));
      }
  ASSERT_TRUE(units->CreateSpecialItem(ItemRow(901), {0, 2, 0}));
  ASSERT_GE(units->GetMonsters().size(), UnitGrid::kMinUnits);
  int kills = 0;
  for (bool any = true; any;) {
    any = false;
    for (AutoWeapon* w : weapons) {
      Unit* plain = Target(w, nullptr);
      Unit* viaGrid = Target(w, &grid);
      ASSERT_EQ(viaGrid, plain) << "after " << kills << " kills";
      if (!plain) continue;
      any = true;
      plain->OnHit(1e9, false);
      ++kills;
    }
  }
  EXPECT_EQ(kills, 40);
  EXPECT_GT(grid.GridQueries(), 40u);
}

}  // namespace
}  // namespace battletest
