// A world is made with the record and the clock it uses: with no engine running, what its
// components do lands in that record, stamped with that clock's frame, and a routine's wait is
// measured on it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/guard.hpp"
#include "platform/core/world.hpp"
#include "platform/engine.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/system/events.hpp"
#include "platform/time/clock.hpp"
#include "platform/time/routine.hpp"
#include "support.hpp"

namespace {

class OwnWorld : public ::testing::Test {
 protected:
  // Runs after world_ is constructed, so frame 7 and game time 10.0 are set on a clock the world
  // was already given. They are in place before the scene is built.
  void SetUp() override {
    clock_.frame = 7;
    clock_.game_time = 10.0;
    record_.count_frames_of(&clock_);
    const auto file = test::fixtures("world") / "own.toml";
    eng::build_scene(eng::parse_scene(test::read_file(file), file.string(), "own", nullptr),
                     world_);
  }
  // The result of find is dereferenced unchecked, so own.toml must hold an object with exactly
  // this name.
  eng::Object& faded() { return *world_.find("sönük", false); }

  // Declaration order matters: world_ is constructed from record_ and clock_, so both must come
  // before it, and they are then destroyed after it.
  eng::Events record_;
  eng::Clock clock_;
  eng::World world_{record_, clock_};
};

struct Deed {
  const char* what;
  std::function<void(eng::Object&)> act;
  eng::EventKind kind;
  const char* text;
};

TEST_F(OwnWorld, WhatItsComponentsDoIsRecordedWhereItWasMadeAtItsClocksFrame) {
  // Proves the premise first: code that reached for the global engine would throw here instead of
  // quietly using another record.
  ASSERT_THROW(eng::engine(), std::logic_error) << "no engine runs here";
  const Deed deeds[] = {
      {"an animation trigger",
       [](eng::Object& o) { o.find<eng::Animator>()->set_trigger("belir"); },
       eng::EventKind::Trigger, "belir"},
      {"a sound", [](eng::Object& o) { o.find<eng::AudioSource>()->play(); }, eng::EventKind::Sound,
       "tus"},
      {"a failed step",
       [](eng::Object& o) {
         // The exception must not escape guarded; it is expected back as an Error event whose text
         // puts the component and its object before the message.
         eng::guarded(*o.find<eng::Animator>(), [] { throw std::runtime_error("kırık"); });
       },
       eng::EventKind::Error, "animator on object \"sönük\": kırık"},
  };
  for (const Deed& deed : deeds) {
    deed.act(faded());
    // Taking the events empties the record, so each deed is checked against its own single event.
    // The first pass also requires that building the scene left none behind.
    const std::vector<eng::Event> seen = record_.take();
    ASSERT_EQ(seen.size(), 1u) << deed.what;
    EXPECT_EQ(seen[0].kind, deed.kind) << deed.what;
    EXPECT_EQ(seen[0].text, deed.text) << deed.what;
    EXPECT_EQ(seen[0].frame, 7) << deed.what;
  }
}

TEST_F(OwnWorld, ARoutinesWaitIsMeasuredOnItsOwnersWorldsClock) {
  bool woke = false;
  eng::Scheduler scheduler;
  // The flag comes in as a parameter, which the coroutine frame copies, so the routine doesn't
  // depend on captures in the lambda object.
  auto sleeper = [](bool* flag) -> eng::Routine {
    co_await eng::wait(1.0);
    *flag = true;
  };
  scheduler.adopt(*faded().find<eng::Animator>(), sleeper(&woke));
  // The wait ends at 10.0 + 1.0 = 11.0, so 10.5 is too early; counted from 0 it would have ended
  // at 1.0 and woke would already be true.
  scheduler.run(10.5, 8);
  EXPECT_FALSE(woke) << "a second from game time 10, not from 0";
  // Exactly 11.0 must wake it, so the end of the wait is inclusive.
  scheduler.run(11.0, 9);
  EXPECT_TRUE(woke);
}

}  // namespace
