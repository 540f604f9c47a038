// A busy stage: 200 monsters stand around the player's ship as targets while the main weapon (sweeping,
// trigger held) and an auto weapon in every one of the 15 slots fire every frame, about 2,000 projectiles
// live at once, on the simulated clock at the game's frame step (1/60 s). The monsters stand still here
// (their movement is bench_units' work); what is measured is weapons, projectiles and their hit tests.
//
// Prints simulated frames per second on one core (target >= 2,000), heap allocations per steady frame
// (target 0), and the hit tests' cost per frame: a frame at time step 0, in which every live projectile
// tests every monster and nothing moves.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

#include "AllocationCounter.h"
#include "battle/BattleTemplates.h"
#include "battle/Monster.h"
#include "battle/Player.h"
#include "battle/PlayerAIManager.h"
#include "battle/ProjectileManager.h"
#include "battle/UnitManager.h"
#include "battle/WeaponPoolManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "player/WeaponItemInfo.h"

namespace {

constexpr int kMonsters = 200;
constexpr float kDt = 1.0f / 60.0f;
constexpr double kTargetFps = 2000;
constexpr double kTargetHitUs = 250;
constexpr int kMonsterRows[] = {101, 102, 103, 104};
constexpr int kUserRow = 3001;
constexpr int kAutoRows[] = {3101, 3102, 3103, 3104, 3105, 3201, 3202, 3203,
                             3204, 3205, 3301, 3302, 3303, 3304, 3305};

// A weapon row's figures, made to fire every second frame with slow shots so the stage stays busy.
std::unique_ptr<rtDataWeapon> BusyRow(const rtDataWeapon& from) {
  auto r = std::make_unique<rtDataWeapon>(rtDataEnum::TABLE::Weapon, from.Index);
  r->m_eWeaponType = from.m_eWeaponType;
  r->m_eWeaponDetailType = from.m_eWeaponDetailType;
  r->m_eProjectileType = from.m_eProjectileType;
  r->m_strProjectileEffectName = from.m_strProjectileEffectName;
  r->m_strModelName = from.m_strModelName;
  r->m_fMoveSpeed = 720;
  r->m_fAttackDelay = 2 * kDt;
  r->m_fAttackDistance = 40;
  r->m_fFindEnemyDistance = 60;
  r->m_fSplashDamageDistance = from.m_fSplashDamageDistance;
  r->m_fProjectileSpeed = 8;
  r->m_fProjectileBeamDistance = from.m_fProjectileBeamDistance > 0 ? 4 : 0;
  r->m_fProjectileLaserTime = from.m_fProjectileLaserTime;
  r->m_fProjectileLaserDotDamageTime = 0.2f;
  return r;
}

// Steps the player (its weapons and projectiles) and holds the trigger while the main weapon sweeps.
class Stage final : public engine::Component {
 public:
  Player* player = nullptr;
  UserWeapon* user = nullptr;
  void Update() override {
    user->OnControlWeapon(VRPD_Left);
    user->OnFire();
    player->OnUpdate();
    player->OnPostUpdate();
  }
};

struct World {
  engine::Engine e;
  std::unique_ptr<UnitManager> units;
  std::vector<std::unique_ptr<rtDataWeapon>> rows;
  std::vector<std::unique_ptr<WeaponItemInfo>> items;
  Player* player = nullptr;
  ProjectileManager* shots = nullptr;
  bool ok = false;

  WeaponItemInfo* Item(int index) {
    rows.push_back(BusyRow(*OrbaltDataManager::GetMethod()->Get<rtDataWeapon>(index)));
    items.push_back(std::make_unique<WeaponItemInfo>());
    items.back()->m_rtWeaponItemData = rows.back().get();
    return items.back().get();
  }
  template <class W>
  W* Mount(int row, WeaponType kind) {
    WeaponItemInfo* item = Item(row);
    auto* w = dynamic_cast<W*>(WeaponPoolManager::Instance()->AddResource(
        kind, item->m_rtWeaponItemData->m_strModelName, &player->transform()));
    if (!w) return nullptr;
    WeaponFireEvent fire = [this](ProjectileInfo* info, engine::Vector3 pos, engine::Vector3 dir) {
      shots->AddProjectile(info, pos, dir);
    };
    if constexpr (std::is_same_v<W, AutoWeapon>) {
      w->SetEvent([this]() -> const UnitList& { return units->GetMonsters(); }, nullptr, std::move(fire));
      w->SetUnitGrid(&shots->GetUnitGrid());
    } else
      w->SetEvent(std::move(fire));
    w->SetInfo(player, item, 1);
    return w;
  }
  bool Load() {
    OrbaltDataManager::SetResourceFolder(ORBALT_DATA_DIR);
    if (!OrbaltDataManager::IsLoaded() && !OrbaltDataManager::LoadTemplateData()) return false;
    std::string why;
    if (!e.platform().resources.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why) ||
        !BattleTemplates::RegisterFile(e.platform().resources, ORBALT_ASSETS_DIR "/models.json", &why)) {
      std::fprintf(stderr, "assets: %s\n", why.c_str());
      return false;
    }
    return true;
  }
  bool Populate() {
    rtDataMethod* data = OrbaltDataManager::GetMethod();
    for (int i = 0; i < kMonsters; ++i) {
      float a = 2 * engine::Mathf::PI * static_cast<float>(i) / kMonsters;
      float r = 8 + 10 * static_cast<float>(i % 5) / 4;
      engine::Vector3 at{r * std::cos(a), r * std::sin(a), 0};
      if (!units->CreateMonster(data->Get<rtDataMonster>(kMonsterRows[i % 4]), 1e15, 1, at, -at.normalized()))
        return false;
    }
    return true;
  }

  World() {
    if (!Load()) return;
    units = std::make_unique<UnitManager>(&e.Create("Units")->transform());
    player = units->OnCreatePlayer(OrbaltDataManager::GetMethod()->Get<rtDataPlayer>(1), 1);
    player->InitState();
    player->SetStageStart(true);
    shots = player->GetAIManager()->GetProjectileManager();
    shots->SetEvent([this]() -> const UnitList& { return units->GetMonsters(); });
    if (!Populate()) return;
    auto* stage = e.Create("Stage")->AddComponent<Stage>();
    stage->player = player;
    stage->user = Mount<UserWeapon>(kUserRow, WT_User);
    for (size_t i = 0; i < std::size(kAutoRows); ++i)
      if (AutoWeapon* w = Mount<AutoWeapon>(kAutoRows[i], WT_Auto))
        w->SetOrgAngle(static_cast<float>(PlayerAIManager::kAutoWeaponAngle[i]));
    if (!stage->user) return;
    for (int i = 0; i < 1200; ++i) e.Step(kDt);  // warm: pools, lists and tracks at their steady size
    ok = units->GetMonsters().size() == static_cast<size_t>(kMonsters);
  }
  ~World() {
    if (shots) shots->DelAllProjectile();
    units.reset();
  }
};

void BM_StageFrame(benchmark::State& state) {
  World w;
  if (!w.ok) {
    state.SkipWithError("the stage could not be built");
    return;
  }
  uint64_t frames = 0, live = 0;
  uint64_t before = bench::AllocationCount();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    w.e.Step(kDt);
    live += w.shots->Count();
    ++frames;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double allocs = static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
  double fps = static_cast<double>(frames) / seconds;
  state.counters["allocs_per_frame"] = allocs;
  state.counters["live_projectiles"] = static_cast<double>(live) / static_cast<double>(frames);
  state.counters["sim_fps"] = fps;
  std::printf("stage: %.0f simulated frames/s (target >= %.0f), %.2f allocations per frame (target 0), "
              "%.0f live projectiles\n",
              fps, kTargetFps, allocs, static_cast<double>(live) / static_cast<double>(frames));
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

void BM_StageHitTests(benchmark::State& state) {
  World w;
  if (!w.ok) {
    state.SkipWithError("the stage could not be built");
    return;
  }
  uint64_t frames = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    w.e.Step(0);
    ++frames;
  }
  double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
              static_cast<double>(frames);
  std::printf("hit tests: %.1f us per frame for %zu projectiles against %d monsters (target <= %.0f us)\n", us,
              w.shots->Count(), kMonsters, kTargetHitUs);
}
BENCHMARK(BM_StageHitTests)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
