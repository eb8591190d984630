// A finger's press on the menu with the shop open (the window lays the interface out for each
// one), and the menu's subtitle drawn with and without its outline.
// Run by hand: cmake --build --preset release --target suzul_bench &&
// ./build/release/bench/suzul_bench --benchmark_filter='Press|Subtitle'
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/ads/simulated.hpp"
#include "platform/core/object.hpp"
#include "platform/engine.hpp"
#include "platform/render/font.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/widgets.hpp"

namespace {

void PressOnTheOpenShop(benchmark::State& state) {
  eng::EngineOptions options;
  options.scenes = std::filesystem::path(SUZUL_SOURCE_DIR) / "scenes";
  options.store = std::filesystem::temp_directory_path() / "suzul-bench-ui.sqlite";
  eng::Engine engine(options, std::make_unique<eng::SimulatedAds>());
  engine.load_now("anamenü");
  engine.frame(1.0 / 60.0);
  engine.world().find("dükkantuşu", true)->find<eng::Button>()->click();
  for (int i = 0; i < 120; ++i) engine.frame(1.0 / 60.0);
  float y = 0.0f;
  for (auto _ : state) {
    y = y >= 1919.0f ? 0.0f : y + 37.0f;
    benchmark::DoNotOptimize(eng::hit_test(engine.world(), {540.0f, y}, 1080, 1920));
  }
}
BENCHMARK(PressOnTheOpenShop)->Unit(benchmark::kMicrosecond);

void SubtitleText(benchmark::State& state) {
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  const std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target(
      SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer);
  eng::TextPainter painter(target.get());
  eng::TextStyle style;
  style.pixel_size = 54.0f;
  if (state.range(0)) style.outline = {0x1d, 0x4f, 0x7a, 255};
  for (auto _ : state) {
    painter.draw("Dokun, süzül, silahları sustur!", style, {540, 600}, {980, 90});
    painter.end_frame();
  }
}
BENCHMARK(SubtitleText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
