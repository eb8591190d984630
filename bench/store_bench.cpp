// What the store costs a frame when the game writes a few keys every frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/store/catalog.hpp"
#include "platform/store/store.hpp"

namespace {

constexpr int kFrames = 36'000;  // ten minutes at 60 frames a second
constexpr double kFrameTime = 1.0 / 60;

void StoreFrame(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "suzul-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("cannot make a temp folder");
    return;
  }
  double total_us = 0;
  double worst_us = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    eng::Store store(std::filesystem::path(folder) / "store.sqlite");
    double time = 0;
    for (std::int32_t frame = 0; frame < kFrames; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      // Each with the game's own type: a real under a whole-number key is a bad value at the
      // next start, which would add a copy of the file to every iteration.
      store.set(eng::Key<float>{"score"}, static_cast<float>(frame));
      store.set(eng::Key<float>{"para"}, static_cast<float>(frame / 3));
      store.set(eng::Key<float>{"elmaslarımız"}, static_cast<float>(frame / 7));
      store.set(eng::Key<std::int32_t>{"kaldığısilah"}, frame / 2);
      time += kFrameTime;
      store.end_frame(time);
      const double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count();
      total_us += us;
      worst_us = std::max(worst_us, us);
    }
    frames += kFrames;
  }
  std::filesystem::remove_all(folder);
  state.counters["mean_frame_us"] = total_us / static_cast<double>(frames);
  state.counters["worst_frame_us"] = worst_us;
  state.counters["frames"] = static_cast<double>(frames);
}

// The store's destructor (waiting for the disk) is part of each iteration but not of any frame.
BENCHMARK(StoreFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a program start and quit cost the store, on a file that holds every key of the game: the
// owner's locks, the check of the file, reading and typing every value, and closing.
void StoreOpen(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "suzul-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("cannot make a temp folder");
    return;
  }
  const std::filesystem::path file = std::filesystem::path(folder) / "store.sqlite";
  const auto& keys = eng::KeyCatalog::get().all();
  {
    eng::Store store(file);
    for (const eng::KeyEntry& key : keys)
      key.is_int ? store.set(eng::Key<std::int32_t>{key.name}, 1)
                 : store.set(eng::Key<float>{key.name}, 1.5f);
  }
  for (auto _ : state) {
    eng::Store store(file);
    benchmark::DoNotOptimize(store.values().size());
  }
  std::filesystem::remove_all(folder);
  state.counters["keys"] = static_cast<double>(keys.size());
}

BENCHMARK(StoreOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
