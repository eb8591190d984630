// A program run's state belongs to its engine: a restart replaces it, and an engine made after
// another starts from nothing the other left. Only the app's wiring outlives a restart.
#include <stdexcept>

#include "platform/ads/simulated.hpp"
#include "platform/api.hpp"
#include "platform/core/statics.hpp"
#include "platform/input/input.hpp"
#include "platform/render/screen_feel.hpp"
#include "platform/store/catalog.hpp"
#include "platform/system/random.hpp"
#include "platform/time/clock.hpp"
#include "support.hpp"
#include "test_components.hpp"

namespace {

// Shared by every boot here, so a generator built apart from the engine with the same seed can
// predict the run's first draw.
constexpr std::uint64_t kSeed = 5;

class RunState : public test::EngineTest {
 protected:
  void SetUp() override { boot(test::fixtures("engine"), kSeed); }

  // Leaves a mark on every part of the run: time, bodies, input, feel, holds, quit, statics.
  void mark_the_run() {
    engine().load_now("contact");
    eng::set_time_scale(0.5f);
    frames(3);
    eng::random_int(0, 1000);
    eng::input().tap();  // still waiting for a frame
    eng::screen_feel().shake(1.0f);
    eng::quit_game();
    engine().hold(eng::Hold::hidden);
    probe::counter = 12;
  }

  // The order matters: clock and statics are read before any frame runs, and the one frame comes
  // last, because it advances the clock and would deliver a press still waiting. The draw must be
  // the run's first, since it is compared with the first number of a new generator.
  void expect_a_fresh_run() {
    EXPECT_EQ(eng::clock().frame, 0);
    EXPECT_EQ(eng::clock().game_time, 0.0);
    EXPECT_EQ(eng::time_scale(), 1.0f);
    EXPECT_EQ(eng::screen_feel().shake_offset(), glm::vec2(0.0f));
    EXPECT_FALSE(eng::quit_requested());
    EXPECT_FALSE(engine().held());
    EXPECT_TRUE(engine().scene().empty());
    // mark_the_run left 12 here, so 7 shows that the static's starting value came back.
    EXPECT_EQ(probe::counter, 7);
    EXPECT_EQ(eng::random_int(0, 1000), eng::Random(kSeed).range(0, 1000)) << "seeded anew";
    frames(1);
    EXPECT_FALSE(eng::input().went_down()) << "the old run's press is forgotten";
  }
};

TEST_F(RunState, AnEngineMadeAfterAnotherStartsFromNothingItLeft) {
  eng::set_links_open(true);
  mark_the_run();
  // The old engine has to be gone before boot makes the next, as two may not exist at once.
  engine_.reset();
  boot(test::fixtures("engine"), kSeed);
  expect_a_fresh_run();
  EXPECT_FALSE(engine().links_open()) << "the window's links went with its engine";
}

TEST_F(RunState, ARestartReplacesTheRunAndKeepsTheAppsWiring) {
  int asked = 0;
  eng::input().set_hit_test([&asked](glm::vec2) -> eng::Button* {
    ++asked;
    return nullptr;
  });
  eng::set_links_open(true);
  mark_the_run();
  engine().restart(false);
  expect_a_fresh_run();
  EXPECT_TRUE(engine().links_open());
  eng::input().pointer_down({1, 1});
  // The count also shows that neither the forgotten tap nor the fresh run's frame reached the hit
  // test.
  EXPECT_EQ(asked, 1) << "the window's hit test is still asked";
  // The lambda holds a reference to the local asked and outlives restarts, so it is taken out
  // before that local goes.
  eng::input().set_hit_test(nullptr);
}

TEST_F(RunState, OnlyOneEngineRunsAtATime) {
  eng::EngineOptions options;
  options.scenes = test::fixtures("engine");
  options.texts = test::game_scenes() / "texts";
  // A store of its own, so the refusal cannot come from sharing a file with the running engine.
  options.store = dir_ / "second.sqlite";
  EXPECT_THROW(eng::Engine(options, std::make_unique<eng::SimulatedAds>()), std::logic_error);
  EXPECT_EQ(&eng::engine(), &engine()) << "the refused one took nothing over";
}

TEST_F(RunState, TheRegistriesRefuseWhatRegistersOnceAnEngineRuns) {
  EXPECT_THROW(eng::Static<int>("late.value", 1), std::logic_error);
  EXPECT_THROW(eng::KeyCatalog::get().add({"late", true}), std::logic_error);
  EXPECT_EQ(eng::Statics::get().find("late.value"), nullptr);
  EXPECT_NE(eng::Statics::get().find("probe.counter"), nullptr);
}

}  // namespace
