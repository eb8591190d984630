// Headless frames on the play field, and the time from start to the first frame.
// Run by hand: cmake --build --preset release --target suzul_bench &&
// ./build/release/bench/suzul_bench
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/system/events.hpp"

namespace {

std::filesystem::path scratch_store() {
  return std::filesystem::temp_directory_path() / "suzul-bench-store.sqlite";
}

eng::EngineOptions options() {
  return {std::filesystem::path(SUZUL_SOURCE_DIR) / "scenes", scratch_store(), 1};
}

// 36,000 frames at 1/60 s (ten minutes of play) with a tap every 0.3 s.
void PlayFieldFrames(benchmark::State& state) {
  constexpr int kFrames = 36000;
  eng::Engine engine(options());
  for (auto _ : state) {
    engine.load_now("oyun");
    for (int frame = 0; frame < kFrames; ++frame) {
      if (frame % 18 == 0) eng::input().tap();
      engine.frame(1.0 / 60.0);
    }
    eng::events().take();
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(kFrames) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(PlayFieldFrames)->Unit(benchmark::kMillisecond);

// Program start to the end of the first frame: engine, store, scene files, first scene.
void StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    eng::Engine engine(options());
    engine.scenes().check_all();
    engine.load_now("oyun");
    engine.frame(1.0 / 60.0);
  }
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
