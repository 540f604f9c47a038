// Cost of one frame that gives back the N pooled effects lent in the previous frame and takes N new ones,
// spread over 64 effect names, and the heap allocations such a frame makes once the pool is warm (target 0). Giving
// back finds the object's group in constant time, so the cost per object should stay flat from 1,000 to
// 10,000 objects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "core/EffectPoolManager.h"
#include "engine/widgets.h"

namespace {

constexpr int kNames = 64;
constexpr float kDt = 1.0f / 60.0f;

constexpr int kHolders = 100;

struct World {
  engine::Engine e;
  std::vector<std::string> names;
  std::vector<engine::GameObject*> lent;
  std::vector<engine::Transform*> holders;  // units that carry effects
  EffectPoolManager* pool = nullptr;
  bool attach;

  World(int n, bool attachToHolders) : attach(attachToHolders) {
    for (int i = 0; i < kHolders; ++i) holders.push_back(&e.Create("unit")->transform());
    for (int i = 0; i < kNames; ++i) {
      names.push_back("Effect_" + std::to_string(i));
      // An effect: a root with a sprite below it.
      e.platform().resources.RegisterTemplate("Effect/" + names.back(), [this](engine::GameObject& root) {
        e.Create("sprite", &root)->AddComponent<engine::Sprite>();
      });
    }
    pool = EffectPoolManager::Instance();
    lent.reserve(static_cast<size_t>(n));
    for (int i = 0; i < 3; ++i) {  // warm up: every object made, started, and the lists at size
      Frame(n);
      e.Step(kDt);
    }
  }

  // The effects lent in the previous frame come back (their animation is over), N new ones go out.
  void Frame(int n) {
    for (engine::GameObject* fx : lent) pool->SubResource(fx);
    lent.clear();
    for (int i = 0; i < n; ++i) {
      engine::GameObject* fx = pool->AddResource(names[static_cast<size_t>(i % kNames)]);
      if (attach) fx->transform().SetParent(holders[static_cast<size_t>(i % kHolders)], false);
      fx->transform().SetLocalPosition({static_cast<float>(i), 0, -0.12f});
      lent.push_back(fx);
    }
  }
};

// range(1): 1 when each effect is attached to one of 100 units while it is lent. That adds the transform's
// re-parenting, whose search of the old parent's children grows with their number (n / 100 per unit, up to
// n / 64 idle ones per container): a cost of the scene graph, not of the pool.
void BM_TakeAndGiveBack(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World w(n, state.range(1) != 0);
  uint64_t frames = 0;
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    w.Frame(n);
    w.e.Step(kDt);
    ++frames;
  }
  uint64_t allocs = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  // Seconds per pooled object (taken and given back), shown as ns by the reporter's per-item rate.
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<int64_t>(frames) * n);
}
BENCHMARK(BM_TakeAndGiveBack)
    ->ArgsProduct({{1000, 5000, 10000, 40000}, {0, 1}})
    ->ArgNames({"objects", "attached"})
    ->Unit(benchmark::kMicrosecond);

// The best of several runs, so that other load on the machine counts less.
double NsPerObject(int n, int frames) {
  World w(n, false);
  double best = 1e300;
  for (int run = 0; run < 7; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      w.Frame(n);
      w.e.Step(kDt);
    }
    auto t1 = std::chrono::steady_clock::now();
    double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / (static_cast<double>(frames) * n);
    if (ns < best) best = ns;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double small = NsPerObject(1000, 200);
  double large = NsPerObject(10000, 20);
  std::printf("cost per object taken and given back (not attached): %.1f ns at 1,000; %.1f ns at 10,000 "
              "(ratio %.2f)\n",
              small, large, large / small);
  return 0;
}
