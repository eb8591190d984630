// Headless frames on the play field, the time from start to the first frame, and a language
// switch on the menu.
// Run by hand: cmake --build --preset release --target suzul_bench &&
// ./build/release/bench/suzul_bench
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bot/autoplay.hpp"
#include "platform/ads/simulated.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/system/events.hpp"

namespace {

std::filesystem::path scratch_store() {
  return std::filesystem::temp_directory_path() / "suzul-bench-store.sqlite";
}

eng::EngineOptions options() {
  eng::EngineOptions o;
  o.scenes = std::filesystem::path(SUZUL_SOURCE_DIR) / "scenes";
  o.store = scratch_store();
  return o;
}

constexpr int kTenMinutes = 36000;  // frames at 1/60 s

void count_frames(benchmark::State& state) {
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(kTenMinutes) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// Ten minutes of flight alone, a tap every 0.3 s.
void FlightFrames(benchmark::State& state) {
  eng::Engine engine(options(), std::make_unique<eng::SimulatedAds>());
  for (auto _ : state) {
    engine.load_now("oyun");
    for (int frame = 0; frame < kTenMinutes; ++frame) {
      if (frame % 18 == 0) eng::input().tap();
      engine.frame(1.0 / 60.0);
    }
    eng::events().take();
  }
  count_frames(state);
}
BENCHMARK(FlightFrames)->Unit(benchmark::kMillisecond);

// Ten minutes of the whole play field with the driver's bot: guns firing, bullets, hits, guns
// destroyed, score labels rewritten, a new run after each end.
void PlayFieldFrames(benchmark::State& state) {
  eng::Engine engine(options(), std::make_unique<eng::SimulatedAds>());
  for (auto _ : state) {
    bot::Autoplay bot;
    engine.load_now("oyun");
    for (int frame = 0; frame < kTenMinutes; ++frame) {
      bot.play_one_frame(engine);
      engine.apply_pending_load();  // as the driver does between frames
      engine.frame(1.0 / 60.0);
    }
    eng::events().take();
  }
  count_frames(state);
}
BENCHMARK(PlayFieldFrames)->Unit(benchmark::kMillisecond);

// Program start to the end of the first frame: engine, store, scene files, first scene.
void StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    eng::Engine engine(options(), std::make_unique<eng::SimulatedAds>());
    engine.scenes().check_all();
    engine.load_now("oyun");
    engine.frame(1.0 / 60.0);
  }
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond);

// The settings panel's switch on the whole menu: every text of the scene rewritten, and the
// frame that follows.
void LanguageSwitch(benchmark::State& state) {
  eng::Engine engine(options(), std::make_unique<eng::SimulatedAds>());
  engine.load_now("anamenü");
  engine.frame(1.0 / 60.0);
  bool english = false;
  for (auto _ : state) {
    english = !english;
    engine.store().set(eng::kLanguageKey, english ? 2 : 1);
    engine.frame(1.0 / 60.0);
  }
  eng::events().take();
}
BENCHMARK(LanguageSwitch)->Unit(benchmark::kMicrosecond);

// A menu frame with nothing to switch, for comparison.
void MenuFrame(benchmark::State& state) {
  eng::Engine engine(options(), std::make_unique<eng::SimulatedAds>());
  engine.load_now("anamenü");
  for (auto _ : state) engine.frame(1.0 / 60.0);
  eng::events().take();
}
BENCHMARK(MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
