// The character's lives, looks, death and win; the guns' firing; bullets; aiming; the explosion
// sound. Each on a small scene of its own under fixtures/flight.
#include <glm/geometric.hpp>

#include "flight/aiming.hpp"
#include "flight/bullets.hpp"
#include "flight/firing.hpp"
#include "flight/kontrol.hpp"
#include "flight/oyuncu.hpp"
#include "flight/patlamases.hpp"
#include "platform/api.hpp"
#include "platform/time/clock.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"
#include "support.hpp"

namespace {

using Strings = std::vector<std::string>;
using eng::EventKind;

class FlightScene : public test::EngineTest {
 protected:
  // Runs no frame itself. The fixtures below call frames(1) afterwards to let the scene's start
  // hooks run.
  void open(const std::string& scene) {
    boot(test::fixtures("flight"));
    engine().load_now(scene);
  }
  // The templates copied since the last call, in order.
  Strings spawned() {
    Strings copies;
    for (const auto& e : events(EventKind::Spawn)) copies.push_back(e.copy_of);
    return copies;
  }
  // Takes every copy off the record, not just the ones it counts, so asking for two templates in a
  // row would give 0 for the second. A test that needs several names keeps the whole list from the
  // other overload.
  int spawned(const std::string& copy_of) {
    const Strings copies = spawned();
    return static_cast<int>(std::count(copies.begin(), copies.end(), copy_of));
  }
  // "object clip" for every sound started since the last call.
  Strings sounds() {
    Strings out;
    for (const auto& e : events(EventKind::Sound)) out.push_back(e.object + " " + e.text);
    return out;
  }
  void place(const std::string& name, float x, float y) { object(name).set_position({x, y, 0.0f}); }
};

// ---- kontrol

class Kontrol : public FlightScene {
 protected:
  void SetUp() override {
    open("kontrol");
    frames(1);
    // This and the next call throw away whatever the first frame copied or played, so each test
    // sees only its own events.
    spawned();
    sounds();
  }
  // Looked up afresh on every call, because tests reload the scene and a kept reference would
  // point at the old character.
  kontrol& k() { return *object("karakter").find<kontrol>(); }
  std::string look() { return object("karakter").find<eng::SpriteRenderer>()->sprite.name; }
  bool flight_enabled() { return object("karakter").find<oyuncu>()->enabled(); }
  bool gun_enabled() { return object("silahım").find<kckkursunkontrol>()->enabled(); }
  // One frame handles the contact and then the frame update, so the look read afterwards already
  // matches the new number of lives.
  void contact(const std::string& tag) {
    engine().queue_contact(object("karakter"), tag);
    frames(1);
  }
  // A look needs both values in the same row: the flag that it is owned and the selection at 1.
  // Either one alone leaves the stored picture.
  void select_look(std::size_t row) {
    shared::kontrol::onay[row] = true;
    shared::karaketsecmekontrol::sec[row] = 1;
  }
};

struct ContactRow {
  int lives;
  const char* tag;
  bool won;
  // May go below zero: nothing stops the count at 0, and a border costs two lives at once.
  int lives_after;
  int large_blood;
  int small_blood;
  int hit_sounds;
  bool dies;       // a death step ran
  bool can2_gone;  // the spare life's icon
};

// GoogleTest finds this overload by the argument's type and uses it to describe a failing row, in
// place of a dump of the struct's bytes.
void PrintTo(const ContactRow& r, std::ostream* os) {
  *os << r.lives << " lives, " << r.tag << (r.won ? ", won" : "");
}

class KontrolContact : public Kontrol, public ::testing::WithParamInterface<ContactRow> {};

// A bullet costs one life and a border two. With two lives the bottom border bleeds and sounds
// twice, the top border once; with one life that becomes once and not at all. After a win the
// lives still go down, but there is no blood, no sound and no death step.
TEST_P(KontrolContact, CostsLivesAndRunsTheDeathStepsOfItsRow) {
  const ContactRow& row = GetParam();
  k().kalancan = row.lives;
  // The win is raised before the contact's frame runs, so that frame also starts the win sequence;
  // this is why the gun is off in the won rows although nobody dies.
  shared::kontrol::oyunsonu = row.won;
  contact(row.tag);

  EXPECT_EQ(k().kalancan, row.lives_after);
  // Kept in a variable because reading the list empties it, and two templates are counted from it.
  const Strings copies = spawned();
  EXPECT_EQ(std::count(copies.begin(), copies.end(), "blood"), row.large_blood);
  EXPECT_EQ(std::count(copies.begin(), copies.end(), "bloodkucuk"), row.small_blood);
  EXPECT_EQ(sounds(), Strings(static_cast<std::size_t>(row.hit_sounds), "karakter kan"));
  EXPECT_EQ(shared::kontrol::playerkont, !row.dies);
  EXPECT_EQ(exists("can1"), !row.dies);
  // Lives are set directly, without a first hit. That is why a bullet at one life ends the
  // character but leaves this icon: the hit from two lives to one is the step that removes it, and
  // so does a border.
  EXPECT_EQ(exists("can2"), !row.can2_gone);
  EXPECT_EQ(look(), row.dies ? "dead" : "sahnedeki");
  EXPECT_EQ(flight_enabled(), !row.dies);
  EXPECT_EQ(gun_enabled(), !row.dies && !row.won) << "a win stops the gun as well";
  EXPECT_EQ(shared::vdopanel::panelaçıldı, row.dies);
}

INSTANTIATE_TEST_SUITE_P(
    , KontrolContact,
    ::testing::Values(ContactRow{2, "kursun", false, 1, 0, 1, 1, false, true},
                      ContactRow{1, "kursun", false, 0, 1, 0, 1, true, false},
                      ContactRow{0, "kursun", false, -1, 1, 0, 1, true, false},
                      ContactRow{2, "üstsınır", false, 0, 1, 0, 1, true, true},
                      ContactRow{1, "üstsınır", false, -1, 0, 0, 0, true, true},
                      ContactRow{0, "üstsınır", false, -2, 0, 0, 0, true, true},
                      ContactRow{2, "altsınır", false, 0, 2, 0, 2, true, true},
                      ContactRow{1, "altsınır", false, -1, 1, 0, 1, true, true},
                      ContactRow{2, "altsınır", true, 0, 0, 0, 0, false, false},
                      ContactRow{1, "altsınır", true, -1, 0, 0, 0, false, false},
                      ContactRow{1, "kursun", true, 0, 0, 0, 0, false, false},
                      ContactRow{2, "üstsınır", true, 0, 0, 0, 0, false, false},
                      ContactRow{2, "silah", false, 2, 0, 0, 0, false, false}));

TEST_F(Kontrol, BloodLandsWhereTheCharacterIsWithNoRotation) {
  // Starting from two lives, the first bullet leaves the small blood and the second, which kills,
  // the large one.
  contact("kursun");
  const eng::Object& small = object("bloodkucuk");
  EXPECT_EQ(glm::vec2(small.position()), glm::vec2(1.0f, 2.0f));
  contact("kursun");
  EXPECT_EQ(glm::vec2(object("blood").position()), glm::vec2(1.0f, 2.0f));
  EXPECT_NEAR(object("blood").screen_angle(), 0.0f, 1e-4);
}

TEST_F(Kontrol, ShotDeadThenFallingBleedsAgainButOffersToContinueOnce) {
  contact("kursun");
  contact("kursun");
  EXPECT_TRUE(shared::vdopanel::panelaçıldı);
  shared::vdopanel::panelaçıldı = false;  // as the panel does once it has played its opening
  // Clears the record of the two shots, so that the blood and the sound below belong to the fall
  // alone.
  spawned();
  sounds();
  contact("altsınır");
  EXPECT_EQ(spawned(), Strings{"blood"});
  EXPECT_EQ(sounds(), Strings{"karakter kan"});
  EXPECT_FALSE(shared::vdopanel::panelaçıldı);

  // Enough for the offer from the first death to open. It is then closed by hand, and two more
  // seconds show that the fall did not start a second one.
  frames(60);
  ASSERT_TRUE(object("videopanel").active_self());
  object("videopanel").set_active(false);
  frames(120);
  EXPECT_FALSE(object("videopanel").active_self());
}

TEST_F(Kontrol, TheContinueOfferOpensOneSecondOfPlayAfterTheDeathPausesIncluded) {
  contact("üstsınır");
  frames(30);
  eng::set_time_scale(0);
  // Five seconds of frames at time scale 0, none of which count towards the delay. Played frames
  // are 30 + 28 = 58 when the panel must still be closed and 60 when it must be open.
  frames(300);
  EXPECT_FALSE(object("videopanel").active_self());
  eng::set_time_scale(1);
  frames(28);
  EXPECT_FALSE(object("videopanel").active_self());
  frames(2);
  EXPECT_TRUE(object("videopanel").active_self());
}

TEST_F(Kontrol, ADeadCharacterCannotBeFlownAgain) {
  contact("üstsınır");
  object("karakter").find<oyuncu>()->set_enabled(true);  // as resuming from a pause would
  // One frame is enough to switch the flight off again, so the dead state is enforced in the frame
  // update and not only at the moment of death.
  frames(1);
  EXPECT_FALSE(flight_enabled());
}

struct LookCase {
  const char* what;
  std::vector<std::size_t> flags;     // look flags raised
  std::vector<std::size_t> selected;  // selection statics at 1
  int lives;
  const char* shown;
};

// The picture depends on the lives as well: two show the normal look, one the frightened look,
// zero or fewer the dead look. Three match none of these, so the scene's own picture stays. With
// rows 0 and 10 both selected, row 10 wins because it comes later.
TEST_F(Kontrol, TheLookFollowsTheLastSelectedOwnedCharacter) {
  const LookCase cases[] = {
      {"nothing raised", {}, {}, 2, "sahnedeki"},
      {"flag without selection", {1}, {}, 2, "sahnedeki"},
      {"selection without flag", {}, {1}, 2, "sahnedeki"},
      {"healthy", {1}, {1}, 2, "karakter1"},
      {"frightened", {1}, {1}, 1, "karakter1_korku"},
      {"dead", {1}, {1}, 0, "karakter1_dead"},
      {"well below 0", {1}, {1}, -3, "karakter1_dead"},
      {"above two lives", {1}, {1}, 3, "sahnedeki"},
      {"two apply: the last in roster order", {0, 10}, {0, 10}, 1, "karakterepc3_korku"},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine().restart(false);  // statics back at their start values
    // No frame runs between the load and the checks' own frames(1), so the start hook and the
    // first update already see the flags and lives of this case.
    engine().load_now("kontrol");
    for (std::size_t row : c.flags) shared::kontrol::onay[row] = true;
    for (std::size_t row : c.selected) shared::karaketsecmekontrol::sec[row] = 1;
    k().kalancan = c.lives;
    frames(1);
    EXPECT_EQ(look(), c.shown);
  }
}

TEST_F(Kontrol, WithoutALookTheStoredPictureStaysUntilDeath) {
  contact("kursun");
  EXPECT_EQ(look(), "sahnedeki") << "no frightened look without a roster row";
  contact("kursun");
  // Several frames, to show that the updates after the death do not put another picture back.
  frames(5);
  EXPECT_EQ(look(), "dead");
}

TEST_F(Kontrol, ARosterLookFollowsEachHitFromTheNextFrameUpdate) {
  select_look(8);
  frames(1);
  EXPECT_EQ(look(), "karakterepc1");
  contact("kursun");
  EXPECT_EQ(look(), "karakterepc1_korku");
  contact("kursun");
  EXPECT_EQ(look(), "karakterepc1_dead") << "the row's dead look replaces the generic one";
}

TEST_F(Kontrol, TheStartHookOpensTheFieldAfresh) {
  // Stale values as an earlier level could leave them. Statics and the time scale outlast the
  // load, so only the start hook can put them right.
  shared::kontrol::oyunsonu = true;
  shared::kontrol::videopanelçıktı = true;
  eng::set_time_scale(0);
  engine().load_now("kontrol");
  frames(1);
  EXPECT_FALSE(shared::kontrol::oyunsonu);
  EXPECT_FALSE(shared::kontrol::videopanelçıktı);
  EXPECT_EQ(eng::time_scale(), 1.0f);
  EXPECT_TRUE(object("pausetus").active_self());
  EXPECT_FALSE(object("awesome").active_self());
  EXPECT_FALSE(object("videopanel").active_self());
  EXPECT_EQ(shared::bannerreklam::karakterölüm, 0) << "the cleared win flag starts no win";
}

TEST_F(Kontrol, AWinRunsItsSequenceOnce) {
  shared::kontrol::oyunsonu = true;
  frames(1);
  EXPECT_EQ(shared::bannerreklam::karakterölüm, 1);
  EXPECT_TRUE(object("awesome").active_self());
  EXPECT_FALSE(gun_enabled());
  EXPECT_TRUE(flight_enabled()) << "the flight stops from the next frame on";
  // The win is noticed in one frame's update, and the flight goes off one frame later than the
  // gun.
  frames(1);
  EXPECT_FALSE(flight_enabled());

  // 232 frames after the win the panel must still be closed, and at 252 it must be open.
  frames(230);
  EXPECT_FALSE(object("retrypanel").active_self());
  // 99 lies outside the valid range of 0 to 4, so a value within it afterwards proves that a new
  // background was picked in these 20 frames.
  shared::backgroundcontrol::mapkontrol = 99;
  frames(20);
  EXPECT_TRUE(object("retrypanel").active_self());
  EXPECT_FALSE(object("score").active_self());
  EXPECT_GE(shared::backgroundcontrol::mapkontrol, 0);
  EXPECT_LE(shared::backgroundcontrol::mapkontrol, 4);
  EXPECT_FALSE(exists("can1"));
  EXPECT_FALSE(exists("can2"));
  EXPECT_TRUE(exists("awsemoo")) << "only its text goes";
  EXPECT_EQ(object("awsemoo").find<eng::Text>(), nullptr);

  // The same marker again: if the sequence ran a second time within the next ten seconds, it would
  // overwrite the 99.
  shared::backgroundcontrol::mapkontrol = 99;
  frames(600);
  EXPECT_EQ(shared::backgroundcontrol::mapkontrol, 99) << "one background per win";
  EXPECT_EQ(shared::bannerreklam::karakterölüm, 1) << "one interstitial count per win";
  EXPECT_EQ(texts(EventKind::Trigger), Strings{"awsesomee"});
  EXPECT_TRUE(events(EventKind::Error).empty());
}

// A level won after the death (a small bullet still in flight destroys gun 9) ends the run as
// won: the continue offer closes, or never opens, and the result panel is the one shown.
TEST_F(Kontrol, AWinAfterTheDeathLeavesOnlyTheResultPanel) {
  // The offer opens about 60 frames after the death. A win at 30 therefore comes before it, and
  // one at 90 finds it already open.
  for (const int frames_to_the_win : {30, 90}) {
    SCOPED_TRACE(frames_to_the_win);
    engine().restart(false);
    engine().load_now("kontrol");
    frames(1);
    contact("üstsınır");
    frames(frames_to_the_win);
    shared::kontrol::oyunsonu = true;
    bool offered_after_the_win = false;
    // Watches every frame up to the result panel, not just the last one, so an offer that opened
    // and closed again in between would still be caught. The limit of 600 keeps a panel that never
    // opens from hanging the test.
    for (int i = 0; i < 600 && !object("retrypanel").active_self(); ++i) {
      frames(1);
      offered_after_the_win = offered_after_the_win || object("videopanel").active_self();
    }
    EXPECT_TRUE(object("retrypanel").active_self());
    EXPECT_FALSE(offered_after_the_win);
    frames(120);
    EXPECT_FALSE(object("videopanel").active_self());
  }
}

TEST_F(Kontrol, AWonCharacterStaysWhereTheWinFoundIt) {
  eng::Rigidbody& body = *object("karakter").find<eng::Rigidbody>();
  body.gravity_scale = 1.0f;
  // Called after writing to a field of the body, as in the other tests that change gravity_scale.
  body.fields_changed();
  frames(10);
  ASSERT_LT(body.current_velocity().y, 0.0f) << "it falls while the level goes on";
  shared::kontrol::oyunsonu = true;
  frames(1);
  // Taken after the frame that notices the win. The comparison is exact, so even a slight drift in
  // the four seconds that follow would fail.
  const glm::vec3 won_at = object("karakter").position();
  frames(240);
  EXPECT_EQ(object("karakter").position(), won_at);
}

TEST_F(Kontrol, TheNewLevelOperationShowsTheRetryPanelAndSetsTheContinuePointToGunOne) {
  shared::kontrol::karakterinkaldığısilah = 6;
  shared::devamet::devamedebilirsin = 1;
  shared::bannerreklam::karakterölüm = 3;
  eng::set_time_scale(0.5f);
  // Runs the operation by name, with no frame in between, so the checks up to the time scale see
  // its direct effects only.
  test::call(k(), "yenilevelegec");

  EXPECT_FALSE(shared::kontrol::playerkont);
  EXPECT_EQ(shared::devamet::devamedebilirsin, 0);
  EXPECT_EQ(shared::kontrol::karakterinkaldığısilah, 1);
  EXPECT_EQ(engine().store().get(keys::kaldığısilah), 1);
  EXPECT_EQ(shared::bannerreklam::karakterölüm, 4);
  for (const char* hidden : {"pausetus", "videopanel", "score", "gun1", "gun5", "gun9"})
    EXPECT_FALSE(object(hidden).active_self()) << hidden;
  EXPECT_TRUE(object("retrypanel").active_self());
  EXPECT_GE(shared::backgroundcontrol::mapkontrol, 0);
  EXPECT_LE(shared::backgroundcontrol::mapkontrol, 4);
  // What it leaves alone.
  EXPECT_FALSE(shared::kontrol::oyunsonu);
  EXPECT_EQ(eng::time_scale(), 0.5f);
  // playerkont is already false here, yet the flight goes on: the operation starts neither a death
  // nor a win.
  frames(2);
  EXPECT_TRUE(flight_enabled());
}

// Gives the order within a hit: the life is taken first, then the icon is removed, and blood and
// sound come last. The unset icon stops it after the first of these.
TEST_F(Kontrol, AnUnsetIconEndsTheHitAtThatStep) {
  k().can2.reset();
  contact("kursun");
  EXPECT_EQ(k().kalancan, 1) << "the step before it stays done";
  EXPECT_TRUE(spawned().empty());
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(texts(EventKind::Error), Strings{"kontrol.can2 on object \"karakter\" is unset"});
}

TEST_F(Kontrol, AMissingFlightControlIsNamedAndTheDeathStepStopsThere) {
  eng::destroy_component(eng::Ref<oyuncu>(object("karakter").find<oyuncu>()));
  // Lets the removal take effect before the contact arrives.
  frames(1);
  contact("üstsınır");
  const Strings errors = texts(EventKind::Error);
  ASSERT_FALSE(errors.empty());
  // Only the first error is compared, so further reports after it do not fail the test.
  EXPECT_EQ(errors[0], "kontrol.oyuncu on object \"karakter\": no oyuncu on object \"karakter\"");
  // With the checks below this fixes the order of the death step: the icon goes and the offer is
  // raised, then the flight control is looked up, and after that come playerkont and the gun.
  EXPECT_FALSE(exists("can1")) << "the steps before it stay done";
  EXPECT_TRUE(shared::vdopanel::panelaçıldı);
  EXPECT_TRUE(shared::kontrol::playerkont) << "the steps after it do not run";
  EXPECT_TRUE(gun_enabled());
}

// ---- firing

struct GunCase {
  const char* gun;
  float range;
  const char* bullet;
  int first_frame;  // the first frame after activation in which it can fire
};

void PrintTo(const GunCase& c, std::ostream* os) {
  *os << c.gun;
}

class FiringGun : public FlightScene, public ::testing::WithParamInterface<GunCase> {
 protected:
  void SetUp() override {
    open("firing");
    frames(1);
  }
  // The three guns carry different component classes with flight::Firing as their common base, so
  // the cast finds whichever one is there. It also works on a gun not yet shown. A missing
  // component throws, which fails the test with a message instead of a null dereference.
  flight::Firing& firing() {
    for (const auto& c : object(GetParam().gun).components())
      if (auto* f = dynamic_cast<flight::Firing*>(c.get())) return *f;
    throw std::runtime_error("no firing component");
  }
  void show() { object(GetParam().gun).set_active(true); }
  // Reads and empties the record, so each call counts the shots since the one before.
  int shots() { return spawned(GetParam().bullet); }
};

// The comparison is strict: at exactly 5.0 the full gun stays silent for 120 frames, at 4.99 it
// fires. The second position lies on the other axis, so the distance cannot be taken from x alone.
TEST_P(FiringGun, FiresJustInsideItsRangeAndNeverAtIt) {
  show();
  place("hedef", GetParam().range, 0.0f);
  frames(120);
  EXPECT_EQ(shots(), 0);
  EXPECT_EQ(firing().distance, GetParam().range);
  place("hedef", 0.0f, -(GetParam().range - 0.01f));
  frames(1);  // the full gun's shots of the last second are waiting: one of them fires now
  EXPECT_EQ(shots(), 1);
}

TEST_P(FiringGun, FirstShotComesOnlyAfterItsDelay) {
  place("hedef", 1.0f, 0.0f);
  show();
  // 60 frames for the full gun, whose first shot waits one second, and none at all for the other
  // two, which fire in their very first frame.
  frames(GetParam().first_frame - 1);
  EXPECT_EQ(shots(), 0);
  frames(1);
  EXPECT_EQ(shots(), 1);
}

TEST_P(FiringGun, WithNoIntervalItFiresOncePerFrame) {
  firing().interval = 0;
  place("hedef", 1.0f, 0.0f);
  show();
  frames(GetParam().first_frame);
  // Called only to empty the record, so that the loop starts counting from zero.
  shots();
  for (int frame = 0; frame < 30; ++frame) {
    frames(1);
    ASSERT_EQ(shots(), 1) << "frame " << frame;
  }
}

TEST_P(FiringGun, KeepsToItsInterval) {
  place("hedef", 1.0f, 0.0f);
  show();
  // 100 frames after the first shot, shots at 0, 30, 60 and 90 have been fired and the one at 120
  // has not.
  frames(GetParam().first_frame + 100);  // 1.67 seconds after the first shot
  EXPECT_EQ(shots(), 4) << "at 0, 0.5, 1 and 1.5 seconds";
}

INSTANTIATE_TEST_SUITE_P(, FiringGun,
                         ::testing::Values(GunCase{"tam", 5.0f, "mermi", 61},
                                           GunCase{"sade", 4.0f, "mermi", 1},
                                           GunCase{"küçük", 3.0f, "kckmermi", 1}));

class Firing : public FlightScene {
 protected:
  void SetUp() override {
    open("firing");
    frames(1);
  }
};

TEST_F(Firing, TheFullGunFlashesFiresAndSoundsAtItsMuzzle) {
  place("hedef", 2.0f, 0.0f);
  object("tam").set_active(true);
  frames(61);
  // The list is in order of copying: the flash comes before the bullet.
  EXPECT_EQ(spawned(), (Strings{"alev", "mermi"}));
  EXPECT_EQ(sounds(), Strings{"tam atıs"});
  for (const char* copy : {"alev", "mermi"})
    EXPECT_EQ(glm::vec2(object(copy).position()), glm::vec2(0.5f, 0.0f)) << copy;
}

TEST_F(Firing, APausedFullGunHoldsItsShotsAndThenFiresOneAFrame) {
  object("tam").find<kursunkontrol>()->interval = 0;
  place("hedef", 1.0f, 0.0f);
  object("tam").set_active(true);
  frames(30);
  eng::set_time_scale(0);
  frames(120);
  EXPECT_EQ(spawned("mermi"), 0);
  eng::set_time_scale(1);
  int total = 0;
  // The first shot was started 30 frames before the pause and needs 60 played frames, so 30 of
  // these 90 pass without one and the other 60 bring one each. Shots held during the pause must
  // not come out together in a single frame.
  for (int frame = 0; frame < 90; ++frame) {
    frames(1);
    const int now = spawned("mermi");
    ASSERT_LE(now, 1) << "frame " << frame;
    total += now;
  }
  EXPECT_EQ(total, 60) << "from 1 s after the first shots were started";
}

TEST_F(Firing, APausedPlainGunFiresAtMostOnce) {
  object("sade").find<NewBehaviourScript>()->interval = 0;
  object("sade").set_active(true);
  frames(1);
  eng::set_time_scale(0);
  frames(5);
  place("hedef", 1.0f, 0.0f);
  // With the clock running, an interval of 0 would give a shot in each of these frames. With time
  // stopped there is just the one.
  frames(120);
  EXPECT_EQ(spawned("mermi"), 1);
}

TEST_F(Firing, AHiddenGunDropsTheShotsItHadStarted) {
  place("hedef", 1.0f, 0.0f);
  object("tam").set_active(true);
  frames(30);
  object("tam").set_active(false);
  frames(1);
  object("tam").set_active(true);
  // The shots begun before hiding would have been due within these 60 frames. The first one begun
  // after the return is due at frame 61, which the next two frames cover.
  frames(60);
  EXPECT_EQ(spawned("mermi"), 0) << "only shots started after it came back, a second later";
  frames(2);
  EXPECT_EQ(spawned("mermi"), 1);
}

TEST_F(Firing, AnUnsetTargetEndsTheFrameUpdateWithItsName) {
  object("küçük").find<kckkursunkontrol>()->target.reset();
  object("küçük").set_active(true);
  frames(1);
  // The report uses the name kckkarakter, although the member in C++ is called target; changing
  // the reported name breaks this test.
  EXPECT_EQ(texts(EventKind::Error),
            Strings{"kckkursunkontrol.kckkarakter on object \"küçük\" is unset"});
  EXPECT_EQ(spawned("kckmermi"), 0);
}

// ---- bullets

class Bullet : public FlightScene {
 protected:
  void SetUp() override {
    open("bullets");
    frames(1);
  }
  // Spawns at the position and rotation of the named object, which also gives the bullet its
  // heading.
  eng::Object& fire(const std::string& bullet, const std::string& point) {
    return eng::spawn(eng::Prefab(engine().world().find_template(bullet)), object(point));
  }
  glm::vec2 velocity(eng::Object& bullet) {
    return bullet.find<eng::Rigidbody>()->current_velocity();
  }
};

TEST_F(Bullet, FliesStraightAlongItsSpawnPointAtItsSpeed) {
  struct Case {
    const char* bullet;
    const char* point;
    glm::vec2 velocity;
  };
  // The character's small bullet flies against its point's direction: from düz, where kursun2 goes
  // right at 3, it goes left at 5, and from yukarı it goes down.
  const Case cases[] = {
      {"kursun1", "yukarı", {0.0f, 2.0f}},    {"kursun2", "düz", {3.0f, 0.0f}},
      {"kursun3", "yukarı", {0.0f, 4.0f}},    {"kckkursun", "düz", {-5.0f, 0.0f}},
      {"kckkursun", "yukarı", {0.0f, -5.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bullet) + " from " + c.point);
    eng::Ref<eng::Object> shot(&fire(c.bullet, c.point));
    frames(1);
    EXPECT_NEAR(glm::distance(velocity(*shot), c.velocity), 0.0f, 1e-4f);
    frames(30);
    EXPECT_NEAR(glm::distance(velocity(*shot), c.velocity), 0.0f, 1e-4f) << "no steering";
    // The direction is measured from the origin; a dot product near 1 means the bullet is still on
    // the line of its velocity after half a second.
    EXPECT_NEAR(glm::dot(glm::normalize(glm::vec2(shot->position())), glm::normalize(c.velocity)),
                1.0f, 1e-4f);
    // Removes the shot and runs a frame, so that it is gone before the next case spawns its own.
    eng::destroy(shot);
    frames(1);
  }
}

TEST_F(Bullet, OneThatHitsNothingIsGoneAfterItsLifetime) {
  struct Case {
    const char* bullet;
    int frames;  // its lifetime at 1/60 s
  };
  // 240 frames are 4 seconds and 420 are 7. The bullet must live through the last of them and be
  // gone one frame later.
  for (const Case& c : {Case{"kursun1", 240}, Case{"kursun3", 240}, Case{"kckkursun", 420}}) {
    SCOPED_TRACE(c.bullet);
    eng::Ref<eng::Object> shot(&fire(c.bullet, "düz"));
    frames(c.frames);
    EXPECT_TRUE(shot.alive());
    frames(1);
    EXPECT_FALSE(shot.alive());
  }
}

TEST_F(Bullet, StopsOnlyAtItsMark) {
  struct Case {
    const char* bullet;
    const char* tag;
    bool stops;
  };
  const Case cases[] = {
      {"kursun1", "Player", true},    {"kursun2", "Player", true},
      {"kursun3", "Player", true},    {"kursun1", "silah", false},
      {"kursun1", "kursun", false},   {"kckkursun", "silah", true},
      {"kckkursun", "Player", false}, {"kckkursun", "altsınır", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bullet) + " meets " + c.tag);
    eng::Object& shot = fire(c.bullet, "yukarı");
    eng::Ref<eng::Object> ref(&shot);
    // Gives the bullet a frame to start and get its speed before the contact is queued.
    frames(1);
    engine().queue_contact(shot, c.tag);
    frames(1);
    EXPECT_EQ(ref.alive(), !c.stops);
    if (ref.alive()) {
      // The slowest bullet that flies on here has speed 2, so anything above 1 means the contact
      // did not stop it.
      EXPECT_GT(glm::length(velocity(*ref)), 1.0f) << "flies on";
      eng::destroy(ref);
    }
    frames(1);
  }
}

class BulletOnCharacter : public Kontrol {};

// No contact is queued: the bullet really flies into the character. Lives are checked before each
// frame while it is alive, so losing a life a frame before the bullet vanishes would fail.
TEST_F(BulletOnCharacter, VanishesInTheContactThatCostsALife) {
  eng::Object& shot =
      eng::spawn(eng::Prefab(engine().world().find_template("düşmankursun")), object("namlu"));
  eng::Ref<eng::Object> ref(&shot);
  int frame = 0;
  for (; frame < 60 && ref.alive(); ++frame) {
    ASSERT_EQ(k().kalancan, 2) << "frame " << frame;
    frames(1);
  }
  ASSERT_FALSE(ref.alive());
  EXPECT_EQ(k().kalancan, 1);
  // Guards the setup: a bullet spawned already touching the character would pass the other checks
  // without having flown.
  EXPECT_GT(frame, 5) << "it flew there";
}

// ---- aiming

struct AimCase {
  const char* pivot;
  float range;
};

void PrintTo(const AimCase& c, std::ostream* os) {
  *os << c.pivot;
}

class Aiming : public FlightScene, public ::testing::WithParamInterface<AimCase> {
 protected:
  void SetUp() override {
    open("aiming");
    frames(1);
    object(GetParam().pivot).set_active(true);
  }
  eng::Object& pivot() { return object(GetParam().pivot); }
  // Reads the field by name because the two pivots need not share a class. It takes the first
  // component, so the aiming script must stay first on its pivot in the scene.
  float mesafe() { return test::field<float>(*pivot().components()[0], "mesafe"); }
};

TEST_P(Aiming, TurnsAtOnceWhileTheTargetIsInRangeAndHoldsOutside) {
  const float range = GetParam().range;
  // Exactly at the range counts as outside: the distance is updated but the pivot does not turn.
  place("hedef", range, 0.0f);
  frames(1);
  EXPECT_EQ(mesafe(), range);
  EXPECT_NEAR(glm::dot(pivot().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-6f) << "not turned";

  // Up and to the left, away from the starting heading, so that a pivot that had not turned could
  // not pass. Both pivots must reach it within one frame.
  const glm::vec3 way = glm::normalize(glm::vec3(-0.6f, 0.8f, 0.0f));
  place("hedef", way.x * (range - 0.01f), way.y * (range - 0.01f));
  frames(1);
  EXPECT_NEAR(glm::dot(pivot().forward(), way), 1.0f, 1e-5f);
  EXPECT_GE(pivot().up().y, 0.0f) << "up stays near the world's up";

  place("hedef", range + 1.0f, 0.0f);
  frames(1);
  EXPECT_NEAR(glm::dot(pivot().forward(), way), 1.0f, 1e-5f) << "keeps its last heading";
  EXPECT_EQ(mesafe(), range + 1.0f);
}

INSTANTIATE_TEST_SUITE_P(, Aiming,
                         ::testing::Values(AimCase{"kckyapay", 7.0f}, AimCase{"yapayzeka", 6.0f}));

// ---- explosion sound

class ExplosionSound : public FlightScene {
 protected:
  void SetUp() override {
    open("patlamases");
    frames(1);
  }
};

// The first listener to play clears the flag in the same frame, which keeps the second one quiet
// and the sound from repeating over the 30 frames.
TEST_F(ExplosionSound, SoundsOnceForEachDestructionOfGunOne) {
  frames(5);
  EXPECT_TRUE(sounds().empty());
  shared::can::patlamaseskont = true;
  frames(30);
  EXPECT_EQ(sounds(), Strings{"ses1 patlama"}) << "one sound, however many listen";
  EXPECT_FALSE(shared::can::patlamaseskont);

  engine().load_now("patlamases");
  // Raised after the load, so the new scene's listeners meet it in their first frame.
  shared::can::patlamaseskont = true;
  frames(30);
  EXPECT_EQ(sounds().size(), 1u) << "again after a reload";
}

// The flag is cleared only after the sound has started. ses1 fails before that point, so ses2
// still finds the flag raised in the same frame, plays and clears it.
TEST_F(ExplosionSound, AFailedPlayLeavesTheFlagForTheNextListener) {
  object("ses1").find<patlamases>()->patlama.reset();
  shared::can::patlamaseskont = true;
  frames(1);
  EXPECT_EQ(texts(EventKind::Error), Strings{"patlamases.patlama on object \"ses1\" is unset"});
  EXPECT_EQ(sounds(), Strings{"ses2 patlama"});
  EXPECT_FALSE(shared::can::patlamaseskont);
}

}  // namespace
