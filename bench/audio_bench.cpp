#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/audio/mixer.hpp"
#include "platform/audio/synth.hpp"

namespace {

const std::filesystem::path kRecipes =
    std::filesystem::path(SUZUL_SOURCE_DIR) / "art" / "sounds.toml";

// Start-up pays for this once; it should stay well under 50 ms in a release build.
void BM_SynthesiseAllClips(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(eng::synthesise_clips(kRecipes));
}
BENCHMARK(BM_SynthesiseAllClips)->Unit(benchmark::kMillisecond);

// One device buffer with a busy scene: the music and a dozen effects.
void BM_MixBusyScene(benchmark::State& state) {
  eng::Mixer mixer(eng::synthesise_clips(kRecipes));
  std::vector<float> stereo(2 * 512);
  std::uint64_t frame = 0;
  mixer.play(0, "muzik");
  for (auto _ : state) {
    if (frame++ % 8 == 0)
      for (std::uint64_t voice = 1; voice <= 12; ++voice) mixer.play(voice, "ates");
    mixer.mix(stereo);
    benchmark::DoNotOptimize(stereo.data());
  }
}
BENCHMARK(BM_MixBusyScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
