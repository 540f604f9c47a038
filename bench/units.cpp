// A stage's units without shooting: 200 monsters of the first theme follow the player's ship, which flies
// a loop of waypoints, and every unit is updated through the unit manager's two passes in each frame.
// Measures the cost of one frame and the heap allocations of a steady frame (target 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "battle/BattleTemplates.h"
#include "battle/Monster.h"
#include "battle/MoveManager.h"
#include "battle/Player.h"
#include "battle/UnitManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "player/ItemInfo.h"

namespace {

constexpr int kMonsters = 200;
constexpr float kDt = 1.0f / 60.0f;
constexpr double kTargetFrameUs = 1000;  // a sixteenth of a 60 Hz frame
// Rows are dealt out by i % 4, so the 200 monsters are 50 of each kind.
constexpr int kMonsterRows[] = {101, 102, 103, 104};
constexpr int kWaypoints = 8;
constexpr float kLoopRadius = 6;

// Builds an item over a fresh record that carries only its data index. The design tables must be
// loaded first, because the item's row is looked up through GetMethod(); the caller owns the
// result and must keep it while the player uses it.
template <class Item>
std::unique_ptr<Item> MakeItem(int index) {
  auto item = std::make_unique<Item>();
  auto record = std::make_shared<CItemInfo>();
  record->m_nDataIndex = index;
  item->SetData(OrbaltDataManager::GetMethod()->GetItem(index), record);
  return item;
}

// Runs the two passes, keeps the ship on its loop and the monsters after it, as their behaviour would.
class Stage final : public engine::Component {
 public:
  UnitManager* units = nullptr;
  int waypoint = 0;
  void Update() override {
    Player* p = units->GetPlayer();
    // A new target is given only once the last move has ended. The index advances first, so the
    // first target is waypoint 1, at 45 degrees or about (4.24, 4.24), and after waypoint 7 it
    // wraps to 0.
    if (!p->GetMoveManager()->IsMoving()) {
      waypoint = (waypoint + 1) % kWaypoints;
      float a = 2 * engine::Mathf::PI * static_cast<float>(waypoint) / kWaypoints;
      p->GetMoveManager()->Move({kLoopRadius * std::cos(a), kLoopRadius * std::sin(a), 0}, 0);
    }
    // A reference may have lost its unit, hence the null test. Monsters whose move has ended are
    // sent after the ship again, before the two passes, so this frame's passes already see the new
    // order.
    for (const engine::Ref<Unit>& r : units->GetMonsters())
      if (Unit* m = r.get(); m && !m->GetMoveManager()->IsMoving()) m->GetMoveManager()->Move(p);
    units->OnUpdate();
    units->OnPostUpdate();
  }
};

struct World {
  engine::Engine e;
  std::unique_ptr<UnitManager> units;
  std::unique_ptr<SpaceShipItemInfo> ship = nullptr;
  std::unique_ptr<CharacterItemInfo> pilot = nullptr;
  // Stays false on every early return of the constructor, so callers must test it before stepping
  // the engine.
  bool ok = false;

  World() {
    OrbaltDataManager::SetResourceFolder(ORBALT_DATA_DIR);
    // The tables outlive a World, so a later one in the same process skips the load.
    if (!OrbaltDataManager::IsLoaded() && !OrbaltDataManager::LoadTemplateData()) return;
    std::string why;
    if (!e.platform().resources.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why) ||
        !BattleTemplates::RegisterFile(e.platform().resources, ORBALT_ASSETS_DIR "/models.json", &why)) {
      std::fprintf(stderr, "assets: %s\n", why.c_str());
      return;
    }
    rtDataMethod* data = OrbaltDataManager::GetMethod();
    units = std::make_unique<UnitManager>(&e.Create("Units")->transform());
    Player* p = units->OnCreatePlayer(data->Get<rtDataPlayer>(1), 1);
    ship = MakeItem<SpaceShipItemInfo>(2001);
    pilot = MakeItem<CharacterItemInfo>(1001);
    p->OnChangeSpaceShip(ship.get());
    p->OnChangeCharacter(pilot.get());
    p->InitState();
    for (int i = 0; i < kMonsters; ++i) {
      // Spreads the monsters over an ellipse of 20 by 12, outside the ship's loop of radius 6,
      // each facing the player. For i = 50 the angle is a quarter turn and the place is (0, 12).
      float a = 2 * engine::Mathf::PI * static_cast<float>(i) / kMonsters;
      engine::Vector3 at{20 * std::cos(a), 12 * std::sin(a), 0};
      const rtDataMonster* row = data->Get<rtDataMonster>(kMonsterRows[i % 4]);
      Monster* m = units->CreateMonster(row, 100, 10, at, (p->GetPosition() - at).normalized());
      if (!m) return;
      m->gameObject().GetComponentInChildren<engine::SkeletonAnimation>()->state().SetAnimation(0, "Idle", true);
    }
    // The pointer must be set before the first Step, since Update uses it unchecked.
    e.Create("Stage")->AddComponent<Stage>()->units = units.get();
    for (int i = 0; i < 120; ++i) e.Step(kDt);  // warm: every list, track and listener at size
    ok = units->GetMonsters().size() == static_cast<size_t>(kMonsters);
  }
  // Members are destroyed in reverse order, which would free pilot and ship before units.
  // Resetting units first ends the player while the items it was handed as raw pointers, and the
  // engine, still exist.
  ~World() { units.reset(); }
};

void BM_UnitsFrame(benchmark::State& state) {
  World w;
  if (!w.ok) {
    state.SkipWithError("the stage could not be built");
    return;
  }
  uint64_t frames = 0;
  // Read after the World is built and warmed, so set-up allocations stay out of the figure.
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    w.e.Step(kDt);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_UnitsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  World w;
  if (!w.ok) return 1;
  constexpr int kFrames = 600;
  double best = 1e300;
  uint64_t allocs = 0;
  // The five runs go on in one World, each 600 frames or 10 simulated seconds. The time is the
  // fastest run's mean, which damps noise from the machine, while allocations add up over all
  // 3,000 frames: 3 of them print as 0.001.
  for (int run = 0; run < 5; ++run) {
    uint64_t a0 = bench::AllocationCount();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) w.e.Step(kDt);
    auto t1 = std::chrono::steady_clock::now();
    allocs += bench::AllocationCount() - a0;
    best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count() / kFrames);
  }
  std::printf("%d monsters and the player, no shooting: %.1f us per frame (target < %.0f us); "
              "%.3f heap allocations per steady frame (target 0)\n",
              kMonsters, best, kTargetFrameUs, static_cast<double>(allocs) / (5.0 * kFrames));
  return 0;
}
