// The engine's frame semantics that the game's components rely on.
#include <algorithm>

#include "platform/api.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/object.hpp"
#include "platform/core/statics.hpp"
#include "platform/input/input.hpp"
#include "platform/system/random.hpp"
#include "platform/time/clock.hpp"
#include "support.hpp"
#include "test_components.hpp"

using eng::EventKind;
using test::trace;

namespace {

// Fixture for the frame tests. The test components write a line to a shared trace when they start,
// update or meet something, so the order of the engine's steps can be read from a list of strings.
class Frame : public test::EngineTest {
 protected:
  void SetUp() override {
    // The trace is global and outlives a test, so lines left by the previous one are cleared
    // before the boot.
    trace().clear();
    boot(test::fixtures("engine"));
  }
  // The trace of one frame, from a clean start.
  std::vector<std::string> frame_trace(double dt = 1.0 / 60.0) {
    trace().clear();
    engine().frame(dt);
    return trace();
  }
  // Compares the first occurrence of each line. If either is missing the answer is false, so an
  // expectation of true also proves that both happened.
  static bool before(const std::vector<std::string>& t, const std::string& a,
                     const std::string& b) {
    auto ia = std::find(t.begin(), t.end(), a), ib = std::find(t.begin(), t.end(), b);
    return ia != t.end() && ib != t.end() && ia < ib;
  }
};

using Strings = std::vector<std::string>;

TEST_F(Frame, StartHooksRunBeforeTheFirstUpdateAndWaitForActivation) {
  engine().load_now("hooks");
  EXPECT_EQ(frame_trace(), (Strings{"first.start", "first.update"}));
  EXPECT_EQ(frame_trace(), (Strings{"first.update"}));
  object("hidden").set_active(true);  // between frames: its children come along
  // All the new start hooks run before any update of the frame, parent before child, and the
  // updates then keep the same order.
  EXPECT_EQ(frame_trace(), (Strings{"hidden.start", "child.start", "first.update", "hidden.update",
                                    "child.update"}));
  // Off and on again between two frames: only updates follow, no second start.
  object("hidden").set_active(false);
  object("hidden").set_active(true);
  EXPECT_EQ(frame_trace(), (Strings{"first.update", "hidden.update", "child.update"}))
      << "start hooks run once in a component's life";
}

// What a frame switches on is drawn started and updated once, whichever step switched it on: its
// start hooks and a first update that sees no play time end that frame. Not where the frame
// leaves the scene: nothing of a scene being left runs after the request.
struct SwitchedOn {
  const char* name;
  const char* pressed;  // the button that switches it on; nullptr: the watcher's update
  Strings frame;        // the trace of the frame that switches it on
  Strings next;
};

// Prints the case by name in failures, where the strings and pointers would otherwise show as raw
// bytes.
void PrintTo(const SwitchedOn& s, std::ostream* os) {
  *os << s.name;
}

class Switching : public Frame, public ::testing::WithParamInterface<SwitchedOn> {};

TEST_P(Switching, TheFrameThatSwitchesOnStartsAndUpdatesWhatItSwitchedOn) {
  engine().load_now("switch");
  // Lets the scene's own start hooks pass, so the frame compared below holds only what the switch
  // causes.
  frames(1);
  if (GetParam().pressed) {
    eng::input().press(*object(GetParam().pressed).find<eng::Button>());
    frames(1);  // down; up, and the binding runs, in the next
  } else {
    // The watcher acts in its own update, so being active is enough; it needs no frame in advance
    // as a press does.
    object("watcher").set_active(true);
  }
  EXPECT_EQ(frame_trace(), GetParam().frame);
  EXPECT_EQ(frame_trace(), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, Switching,
    ::testing::Values(
        SwitchedOn{"ByAButton",
                   "opener",
                   {"hidden.start", "child.start", "hidden.update 0.000000", "child.update"},
                   {"hidden.update 0.016667", "child.update"}},
        SwitchedOn{"ByAnUpdate",
                   nullptr,
                   {"watcher.before", "watcher.after", "hidden.start", "child.start",
                    "hidden.update 0.000000", "child.update"},
                   {"watcher.before", "watcher.after", "hidden.update 0.016667", "child.update"}},
        SwitchedOn{"ByAButtonThatLeavesTheScene", "leaver", {}, {"first.start", "first.update"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Frame, DisabledComponentsNeitherStartNorUpdate) {
  engine().load_now("hooks");
  object("first").components()[0]->set_enabled(false);
  // Neither line appears, so the start hook is held back along with the update; it comes later,
  // once the component is enabled.
  EXPECT_TRUE(frame_trace().empty());
  object("first").components()[0]->set_enabled(true);
  EXPECT_EQ(frame_trace(), (Strings{"first.start", "first.update"}));
}

TEST_F(Frame, ContactsArriveAfterPhysicsAndBeforeTheFrameUpdate) {
  engine().load_now("contact");
  // At 1/60 s the first frame pays for no 0.02 s step yet; the second does.
  Strings first = frame_trace();
  EXPECT_EQ(std::count_if(first.begin(), first.end(),
                          [](const std::string& s) { return s.find("contact") != s.npos; }),
            0);
  // The contact must come before the updates of both sides, so an update can already act on what
  // was hit in the same frame.
  Strings second = frame_trace();
  EXPECT_TRUE(before(second, "ball.contact wall", "ball.update"));
  EXPECT_TRUE(before(second, "wall.contact ball", "wall.update"));
  EXPECT_EQ(std::count(second.begin(), second.end(), "ball.contact wall"), 1)
      << "an overlap that goes on is no new contact";
  // The third frame brings the time to 0.05 s and pays for another step. The overlap goes on, so
  // only the two updates are recorded.
  EXPECT_TRUE(frame_trace().size() == 2);
}

// A cloud of bullets must not pay for contacts among themselves: one tag never meets itself.
TEST_F(Frame, ContactsPassBetweenTagsNeverWithinOne) {
  engine().load_now("crowd");
  Strings contacts;
  // Frames of 0.02 s each pay for one physics step, so three steps have the chance to report a
  // wrong or repeated contact.
  for (int i = 0; i < 3; ++i)
    for (const std::string& s : frame_trace(0.02))
      if (s.find(".contact") != s.npos) contacts.push_back(s);
  // Sorted because only which contacts happen matters here, not the order in which the pairs are
  // found.
  std::sort(contacts.begin(), contacts.end());
  // The wall records two contacts, one for each body that touches it. There is no line for ball
  // and twin meeting each other, and none repeats over the three steps.
  EXPECT_EQ(contacts, (Strings{"ball.contact wall", "twin.contact wall", "wall.contact ball",
                               "wall.contact ball"}));
}

TEST_F(Frame, TimeScaleZeroStopsPhysicsAndGameTimeButNotUpdates) {
  engine().load_now("contact");
  eng::set_time_scale(0);
  frames(10);
  EXPECT_EQ(eng::clock().game_time, 0.0);
  EXPECT_EQ(std::count(trace().begin(), trace().end(), "ball.contact wall"), 0);
  // Updates run in each of the ten frames even though no game time passes, so components must not
  // take an update as a sign that time moved.
  EXPECT_EQ(std::count(trace().begin(), trace().end(), "ball.update"), 10);
  eng::set_time_scale(1);
  // Two frames are needed: 1/60 s is short of the 0.02 s step, 2/60 s is past it.
  frames(2);
  EXPECT_EQ(std::count(trace().begin(), trace().end(), "ball.contact wall"), 1);
}

TEST_F(Frame, RoutinesResumeInTheFirstFrameAfterTheirWait) {
  engine().load_now("routines");
  frames(1);
  EXPECT_TRUE(before(trace(), "timer.waiting", "slow.waiting"));
  // Brings the count to 60 frames. The slow wait of 60 frames began in frame 1 and so ends in
  // frame 61, one more than has run here.
  frames(59);
  // 0.1 s at 1/60 s is 6 frames after the one that started it (frame 1), whatever the rounding.
  EXPECT_NE(std::find(trace().begin(), trace().end(), "timer.woke 7"), trace().end());
  EXPECT_EQ(std::find(trace().begin(), trace().end(), "slow.woke 61"), trace().end());
  frames(1);
  EXPECT_NE(std::find(trace().begin(), trace().end(), "slow.woke 61"), trace().end());
}

TEST_F(Frame, RoutinesStandStillWhilePaused) {
  engine().load_now("routines");
  frames(1);
  eng::set_time_scale(0);
  frames(300);
  EXPECT_EQ(std::count_if(trace().begin(), trace().end(),
                          [](const std::string& s) { return s.find("woke") != s.npos; }),
            0);
  eng::set_time_scale(1);
  frames(6);
  // 1 frame before the pause, 300 during it and 6 after make 307: the wait of 0.1 s counts play
  // time, while the frame number goes on through the pause.
  EXPECT_NE(std::find(trace().begin(), trace().end(), "timer.woke 307"), trace().end());
}

// Unlike time scale 0, a hold stops everything: updates, contacts, routines and both clocks.
TEST_F(Frame, AHeldGameRunsNoStepAndNoTimePassesUntilEveryReasonIsReleased) {
  engine().load_now("contact");
  frames(1);
  // A copy, not a reference, so the values from before the hold stay to be compared with.
  const eng::Clock before = eng::clock();
  trace().clear();
  engine().hold(eng::Hold::advertisement);
  engine().hold(eng::Hold::hidden);
  EXPECT_TRUE(eng::sound_paused());
  frames(300);
  // Two reasons hold the game, and lifting one must not let it go while the other stands.
  engine().release(eng::Hold::advertisement);
  frames(300);
  EXPECT_TRUE(engine().held_by(eng::Hold::hidden));
  EXPECT_TRUE(eng::sound_paused());
  EXPECT_EQ(trace(), Strings{});
  EXPECT_EQ(eng::clock().game_time, before.game_time);
  EXPECT_EQ(eng::clock().unscaled_time, before.unscaled_time);
  engine().release(eng::Hold::hidden);
  EXPECT_FALSE(eng::sound_paused());
  frames(2);
  EXPECT_EQ(std::count(trace().begin(), trace().end(), "ball.contact wall"), 1)
      << "the contact waited for the release";
  // Only the two frames after the release count: 2/60 s, with nothing made up for the 600 held
  // ones.
  EXPECT_DOUBLE_EQ(eng::clock().game_time, before.game_time + 2.0 / 60.0);
}

// The wait for a first tap comes with every load of the play field; the music plays through it.
TEST_F(Frame, OnlyTheFirstTapWaitLeavesTheSoundPlaying) {
  engine().load_now("contact");
  frames(1);
  engine().hold(eng::Hold::first_tap);
  EXPECT_FALSE(eng::sound_paused());
  engine().hold(eng::Hold::advertisement);
  EXPECT_TRUE(eng::sound_paused()) << "an advertisement over the wait";
  engine().release(eng::Hold::advertisement);
  EXPECT_TRUE(engine().held());
  // The sound comes back while the game is still held: it depends on which reasons are left, not
  // on whether there is one.
  EXPECT_FALSE(eng::sound_paused());
  engine().release(eng::Hold::first_tap);
  EXPECT_FALSE(eng::sound_paused());
}

TEST_F(Frame, RoutinesAndPressesWaitOutAHold) {
  engine().load_now("routines");
  frames(1);
  engine().hold(eng::Hold::hidden);
  // Tapped during the hold, this press must be neither lost nor seen early; it waits for the first
  // frame that really runs.
  eng::input().tap();
  frames(600);
  EXPECT_FALSE(eng::input().went_down());
  engine().release(eng::Hold::hidden);
  frames(1);
  EXPECT_TRUE(eng::input().went_down()) << "a tap while held lands after the release";
  // With the release frame this makes 5 running frames of the 6 the wait needs, so nothing may
  // have woken yet.
  frames(4);
  EXPECT_EQ(std::count_if(trace().begin(), trace().end(),
                          [](const std::string& s) { return s.find("woke") != s.npos; }),
            0);
  frames(1);
  // 1 + 600 + 6 = 607: held frames raise the frame number but do not shorten the wait.
  EXPECT_NE(std::find(trace().begin(), trace().end(), "timer.woke 607"), trace().end())
      << "0.1 s of play time, counted without the held frames";
}

TEST_F(Frame, RoutinesAreDroppedWhenTheirObjectIsDeactivatedOrTheSceneLeft) {
  engine().load_now("routines");
  frames(1);
  object("timer").set_active(false);
  object("timer").set_active(true);  // back again: the old wait is gone all the same
  engine().load_now("hooks");        // and the slow one goes with its scene
  // Two seconds, longer than either wait (0.1 s and 1 s), so a routine that had survived would
  // have woken by now.
  frames(120);
  EXPECT_EQ(std::count_if(trace().begin(), trace().end(),
                          [](const std::string& s) { return s.find("woke") != s.npos; }),
            0);
  // Dropped waits leave the scheduler altogether and do not stay in it asleep.
  EXPECT_EQ(engine().scheduler().size(), 0u);
}

TEST_F(Frame, DelayedDestructionTakesTheEarliestRequest) {
  engine().load_now("hooks");
  eng::Object& first = object("first");
  eng::destroy(first, 0.5f);
  // A shorter delay replaces the 0.5 s and the longer one after it changes nothing, so the object
  // goes at 0.2 s, the 12th frame at 1/60 s.
  eng::destroy(first, 0.2f);
  eng::destroy(first, 0.9f);
  frames(11);  // 0.183 s
  EXPECT_NE(engine().world().find("first", false), nullptr);
  frames(1);  // 0.2 s
  EXPECT_EQ(engine().world().find("first", false), nullptr);
}

TEST_F(Frame, DestructionWaitsForTheEndOfTheFrameAndTwiceIsHarmless) {
  engine().load_now("hooks");
  // The reference outlives its object and can still be asked whether it is alive, which a plain
  // pointer could not.
  eng::Ref<eng::Object> child(&object("child"));
  eng::destroy(object("hidden"));
  EXPECT_TRUE(child.alive()) << "nothing goes before the end of the frame";
  frames(1);
  EXPECT_FALSE(child.alive()) << "children go with their parent";
  // Destroying what is already gone does nothing, unlike an unset reference, which throws below.
  EXPECT_NO_THROW(eng::destroy(child));
  const auto gone = events(EventKind::Destroy);
  // A single event, for the object that was named: neither the child nor the repeated request adds
  // one.
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].object, "hidden");
  eng::Ref<eng::Object> unset;
  EXPECT_THROW(eng::destroy(unset), eng::BrokenRef) << "an unset reference is a broken step";
}

TEST_F(Frame, AnUnsetOrDestroyedReferenceAbortsOnlyThatStep) {
  engine().load_now("broken");
  eng::destroy(object("gone"));
  frames(2);
  // The broken update is entered again in the second frame: an abort ends that one step and does
  // not switch the component off.
  EXPECT_EQ(std::count(trace().begin(), trace().end(), "breaker.before"), 2);
  EXPECT_EQ(std::count(trace().begin(), trace().end(), "breaker.after"), 0);
  const auto errors = texts(EventKind::Error);
  // The victim's target goes only at the end of the first frame.
  EXPECT_EQ(errors, (Strings{"breaker.target on object \"breaker\" is unset",
                             "breaker.target on object \"breaker\" is unset",
                             "breaker.target on object \"victim\" is destroyed"}));
}

TEST_F(Frame, ASceneLoadTakesEffectAfterTheFrame) {
  engine().load_now("load_a");
  // The load is asked for in the loader's update, yet the component after it still gets its own in
  // the same frame.
  Strings t = frame_trace();
  EXPECT_TRUE(before(t, "loader.update", "a.after.update")) << "the old scene finishes its frame";
  EXPECT_EQ(engine().scene(), "load_b");
  // The new scene is in place when the frame ends, but its start hooks run only in the next one.
  EXPECT_EQ(frame_trace(), (Strings{"b.start", "b.update"}));
}

TEST_F(Frame, StaticsSurviveLoadsAndARestartResetsThem) {
  engine().load_now("hooks");
  // Any number other than the starting value 7 will do; the restart must bring the 7 back.
  probe::counter = 12;
  engine().store().set(eng::Key<std::int32_t>{"devam"}, 5);
  engine().load_now("load_b");
  EXPECT_EQ(probe::counter, 12);
  engine().restart(false);
  EXPECT_EQ(probe::counter, 7);
  EXPECT_TRUE(engine().scene().empty());
  EXPECT_EQ(engine().store().get(eng::Key<std::int32_t>{"devam"}), 5) << "the store is kept";
}

TEST_F(Frame, TheFirstSurvivingInstanceStaysAndLaterCopiesGo) {
  engine().load_now("survive");
  frames(1);
  // The address is kept to tell the first instance from later copies of the same name; it stays
  // good only because that object survives the loads.
  eng::Object* first = &object("keeper");
  for (int load = 0; load < 3; ++load) {
    engine().load_now("survive");
    frames(1);
  }
  int keepers = 0;
  for (const auto& o : engine().world().objects()) keepers += o->name() == "keeper";
  EXPECT_EQ(keepers, 1);
  EXPECT_EQ(&object("keeper"), first);
  EXPECT_TRUE(first->survives());
  engine().restart(false);
  // The static reference itself may still be asked after the restart; it just reports its object
  // as gone.
  EXPECT_FALSE(keeper::instance->alive()) << "a restart starts without survivors";
}

TEST_F(Frame, SpawnedCopiesTakeThePointOrNoRotationAndPointAtThemselves) {
  engine().load_now("spawn");
  eng::Prefab bullet(engine().world().find_template("bullet"));
  // Spawned at an object, the copy takes over its place and rotation; spawned at a bare point, as
  // further down, it gets no rotation.
  eng::Object& aimed = eng::spawn(bullet, object("muzzle"));
  EXPECT_EQ(glm::vec2(aimed.position()), glm::vec2(1.0f, 2.0f));
  EXPECT_NEAR(aimed.screen_angle(), 90.0f, 1e-4);
  EXPECT_EQ(aimed.copy_of(), "bullet");
  auto* refs = aimed.find<selfref>();
  // If the reference were copied as it stands, each bullet would act on the template instead of on
  // itself.
  EXPECT_EQ(refs->me.get(), &aimed) << "references into the template follow the copy";
  ASSERT_EQ(aimed.children().size(), 1u);
  EXPECT_EQ(refs->part.get(), aimed.children()[0]->find<probe>());
  // The copy sits at y = 2, and once turned by 90 degrees its tail lies half a unit below it.
  EXPECT_NEAR(aimed.children()[0]->position().y, 1.5f, 1e-5) << "the tail turns with its parent";

  eng::Object& plain = eng::spawn(bullet, glm::vec3(3.0f, 4.0f, 0.0f));
  EXPECT_NEAR(plain.screen_angle(), 0.0f, 1e-4);
  // Both copies' tails start before either updates, as for any objects that appear between two
  // frames.
  EXPECT_EQ(frame_trace(), (Strings{"tail.start", "tail.start", "tail.update", "tail.update"}));
}

TEST(Transform, LookAtPointsForwardAtTheTargetWithUpNearWorldUp) {
  struct Case {
    glm::vec3 target;
  };
  // One target to the right, one to the left and one mostly below: turning towards the last two is
  // where up could end on the wrong side.
  for (const Case& c : {Case{{3, 0, 0}}, Case{{-2, 1, 0}}, Case{{0.5f, -4, 0}}}) {
    eng::Object o("pivot");
    o.look_at(c.target);
    const glm::vec3 forward = o.forward();
    // The pivot stands at the origin, so the target, normalized, is the wanted direction; a dot
    // product of 1 between unit vectors means they are the same.
    EXPECT_NEAR(glm::dot(forward, glm::normalize(c.target)), 1.0f, 1e-5);
    EXPECT_GE(o.up().y, 0.0f) << "up stays on the world's up side";
    EXPECT_NEAR(glm::dot(o.right(), forward), 0.0f, 1e-5);
  }
}

TEST(Random, TheSameSeedDrawsTheSameAndEveryValueComes) {
  // Two generators with their own state, drawn in turn: equal results show that they share nothing
  // but the seed.
  eng::Random a, b;
  a.seed(42);
  b.seed(42);
  std::array<int, 5> seen{};
  for (int i = 0; i < 500; ++i) {
    // Both ends belong to the range, so five values can come, 0 to 4.
    const int v = a.range(0, 4);
    ASSERT_EQ(v, b.range(0, 4));
    // Asserted before the value is used as an index, since one out of range would write outside
    // the array.
    ASSERT_TRUE(v >= 0 && v <= 4);
    ++seen[static_cast<std::size_t>(v)];
  }
  // 500 draws over 5 values make about 100 each; 60 leaves room for chance, and the fixed seed
  // gives the same counts on every run.
  for (int count : seen) EXPECT_GT(count, 60);
}

}  // namespace
