// Physics with many live bullets: the enemy bullet template copied N times into a cluster
// around the play field's middle, each flying its own way, and the cost of one fixed step with
// its contacts. Run by hand, pinned to one core:
//   taskset -c 2 ./build/release/bench/suzul_bench --benchmark_filter=Physics
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "platform/ads/simulated.hpp"
#include "platform/engine.hpp"
#include "platform/system/events.hpp"

namespace {

eng::EngineOptions bench_options() {
  eng::EngineOptions o;
  o.scenes = std::filesystem::path(SUZUL_SOURCE_DIR) / "scenes";
  o.store = std::filesystem::temp_directory_path() / "suzul-physics-bench.sqlite";
  return o;
}

// N bullets over the whole field (5.6 × 10), aimed every which way; put back every 50 steps (a
// second) so that the cluster's density stays as it starts.
void PhysicsStepWithBullets(benchmark::State& state) {
  eng::Engine engine(bench_options(), std::make_unique<eng::SimulatedAds>());
  engine.load_now("oyun");
  engine.frame(1.0 / 60.0);
  const eng::Object& bullet = *engine.world().find_template("mermi1");
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(-2.8f, 2.8f), y(-5, 5), turn(0, 6.2831853f);
  std::vector<eng::Ref<eng::Object>> copies;
  for (int i = 0; i < state.range(0); ++i) {
    const float a = turn(random);
    copies.emplace_back(&engine.world().spawn(bullet, {x(random), y(random), 0},
                                              glm::quat(std::cos(a / 2), 0, 0, std::sin(a / 2))));
  }
  engine.frame(1.0 / 60.0);  // their start hooks set them flying
  std::erase_if(copies, [](const eng::Ref<eng::Object>& c) { return !c.get(); });  // hit
  std::vector<glm::vec3> start;
  for (const auto& c : copies) start.push_back(c->position());
  int steps = 0;
  for (auto _ : state) {
    if (++steps % 50 == 0) {
      state.PauseTiming();
      for (std::size_t i = 0; i < copies.size(); ++i)
        if (eng::Object* c = copies[i].get()) c->set_position(start[i]);
      state.ResumeTiming();
    }
    engine.physics().advance(eng::Physics::kStep);
  }
  eng::events().take();
  state.counters["bullets"] = static_cast<double>(copies.size());
}
BENCHMARK(PhysicsStepWithBullets)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
