// Cost of one engine frame with 10,000 updating components and 10,000 waiting routines, and the heap
// allocations a steady-state frame makes (target: 0).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "AllocationCounter.h"
#include "engine/engine.h"

namespace {

struct Ticker : engine::Component {
  uint64_t ticks = 0;
  void Update() override { ++ticks; }
  engine::Routine Pulse(float period) {
    for (;;) {
      co_await engine::WaitForSeconds(period);
      ++ticks;
    }
  }
};

struct World {
  engine::Engine e;
  explicit World(int n) {
    for (int i = 0; i < n; ++i) {
      auto* t = e.Create("ticker")->AddComponent<Ticker>();
      // Periods spread so that a few routines resume each frame and the rest wait.
      t->StartCoroutine(t->Pulse(0.25f + static_cast<float>(i % 97) * 0.01f));
    }
    for (int i = 0; i < 120; ++i) e.Step(1.0f / 60.0f);  // warm up: Starts done, vectors at size
  }
};

void BM_Frame(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  uint64_t frames = 0;
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    w.e.Step(1.0f / 60.0f);
    ++frames;
  }
  uint64_t allocs = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["components"] = static_cast<double>(state.range(0));
  state.counters["routines"] = static_cast<double>(w.e.routineCount());
}
BENCHMARK(BM_Frame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  {
    World w(10000);
    uint64_t before = bench::AllocationCount();
    for (int i = 0; i < 600; ++i) w.e.Step(1.0f / 60.0f);
    std::printf("steady-state heap allocations over 600 frames: %llu (target 0)\n",
                static_cast<unsigned long long>(bench::AllocationCount() - before));
  }
  return 0;
}
