// The enemy guns: health and destruction, health bars, the order they come in, the continue
// point, and the backgrounds.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "flight/firing.hpp"
#include "guns/backgroundcontrol.hpp"
#include "guns/gun_health.hpp"
#include "guns/health_bar.hpp"
#include "guns/sequence.hpp"
#include "platform/api.hpp"
#include "platform/core/object.hpp"
#include "platform/physics/physics.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/widgets.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"
#include "support.hpp"

using eng::EventKind;

namespace {

using Strings = std::vector<std::string>;

std::string gun_name(int gun) {
  return "silah" + std::to_string(gun);
}

class GunsTest : public test::EngineTest {
 protected:
  // The guns shown, by number.
  std::vector<int> shown_guns() {
    // Filled in ascending order, so a test can compare the result directly with a literal list
    // such as {3, 4}. An empty list means that none of the nine guns is shown.
    std::vector<int> out;
    for (int gun = 1; gun <= 9; ++gun)
      if (shown(gun_name(gun))) out.push_back(gun);
    return out;
  }
};

// ---- health and destruction

class GunHealth : public GunsTest {
 protected:
  void SetUp() override {
    boot(test::fixtures("guns"));
    // Unlike engine().load_now, load also runs the scene's first frame, so gun 1 and its bar have
    // started before a test fires the first hit. GunSequence counts on the same thing: three logs
    // after load and two frames.
    load("guns");
  }
  // One contact a frame, as bullets arrive.
  void hit(int gun, int times = 1, const std::string& tag = "kckkursun") {
    for (int i = 0; i < times; ++i) {
      engine().queue_contact(object(gun_name(gun)), tag);
      frames(1);
    }
  }
  // Shows a gun out of turn and lets its bar fill it up.
  void show(int gun) {
    object(gun_name(gun)).set_active(true);
    frames(1);
  }
  // Dereferences the result of find without a check, so it may only be called while the component
  // exists. The test that destroys it must not call this again afterwards.
  eng::Component& firing() { return *object("atesdurdur").find<kckkursunkontrol>(); }
};

TEST_F(GunHealth, GunOneRecordsEveryHitAndRaisesTheSoundFlagWhenItGoes) {
  frames(3);
  EXPECT_FALSE(stored("kaldığısilah")) << "gun 1 writes the continue point only on hits";
  // Each hit takes 10 of gun 1's 100, so nine leave 10 and the gun still stands.
  hit(1, 9);
  EXPECT_EQ(engine().store().get(keys::can1), 10.0f);
  EXPECT_EQ(engine().store().get(keys::kaldığısilah), 1);
  EXPECT_FALSE(shared::can::patlamaseskont);
  // Reading events also takes them off the record. This call throws away the copies made so far,
  // so that the spawn list read after the tenth hit holds the explosion alone.
  events(EventKind::Spawn);
  hit(1);
  EXPECT_EQ(engine().store().get(keys::can1), 0.0f);
  EXPECT_TRUE(shared::can::patlamaseskont);
  for (const eng::Event& sound : events(EventKind::Sound))  // gun 2, shown, sounds at its start
    EXPECT_NE(sound.object, "silah1") << "gun 1 is heard through the flag only";
  const auto spawned = events(EventKind::Spawn);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0].copy_of, "boom");
  const eng::Object* boom = engine().world().find(spawned[0].object, false);
  ASSERT_NE(boom, nullptr);
  EXPECT_EQ(glm::vec2(boom->position()), glm::vec2(1.1f, 2.0f)) << "where the gun stood";

  // Both values are statics and outlive a scene load. The flag therefore stays raised, while the
  // health reads 100 again only because the new scene's bar filled it. restart, in contrast, puts
  // statics back to their start values.
  load("guns");
  EXPECT_TRUE(shared::can::patlamaseskont) << "never cleared while the program runs";
  EXPECT_EQ(shared::canbarı::can, 100.0f);
  engine().restart(false);
  EXPECT_FALSE(shared::can::patlamaseskont);
}

// One scene is played from gun 1 to gun 9, so the rows must stay in this order: each iteration
// relies on the previous destruction having brought up the next gun. The totals at the end are the
// column sums, 2525 points and 670 diamonds.
TEST_F(GunHealth, EachGunFallsToItsHitsPaysItsRewardAndShowsTheNext) {
  struct Row {
    int gun, hits;
    float score, diamonds;
  };
  // Hits are the gun's health divided by the damage of one bullet. Gun 5 has 180 and loses 20 a
  // hit, hence 9; the others lose 10, so gun 2 with 120 needs 12.
  const Row rows[] = {{1, 10, 75, 20},  {2, 12, 125, 30}, {3, 14, 175, 30},
                      {4, 16, 175, 30}, {5, 9, 175, 30},  {6, 20, 225, 50},
                      {7, 22, 275, 90}, {8, 24, 300, 90}, {9, 30, 1000, 300}};
  for (const Row& row : rows) {
    SCOPED_TRACE("gun " + std::to_string(row.gun));
    ASSERT_EQ(shown_guns(), std::vector<int>{row.gun});
    // Score and diamonds add up across the guns, so the values before the fight are kept and only
    // the difference is compared with the row.
    const float score = shared::score::scoree, diamonds = shared::gelenelmas::gelenelmasss;
    hit(row.gun, row.hits - 1);
    ASSERT_TRUE(shown(gun_name(row.gun))) << "one hit short";
    EXPECT_EQ(shared::score::scoree, score);
    hit(row.gun);
    EXPECT_FALSE(shown(gun_name(row.gun)));
    // The bar and its label are destroyed, not just hidden like the gun itself.
    EXPECT_FALSE(exists("bar" + std::to_string(row.gun)));
    EXPECT_FALSE(exists("yazı" + std::to_string(row.gun)));
    EXPECT_EQ(shared::score::scoree - score, row.score);
    EXPECT_EQ(shared::gelenelmas::gelenelmasss - diamonds, row.diamonds);
    EXPECT_EQ(shared::kontrol::oyunsonu, row.gun == 9);
  }
  EXPECT_TRUE(shown_guns().empty()) << "no gun follows gun 9";
  EXPECT_EQ(shared::score::scoree, 2525.0f);
  EXPECT_EQ(shared::gelenelmas::gelenelmasss, 670.0f);
  EXPECT_TRUE(texts(EventKind::Error).empty());
}

TEST_F(GunHealth, GunsTwoToNineHoldTheContinuePointEveryFrame) {
  show(4);
  EXPECT_EQ(engine().store().get(keys::kaldığısilah), 4);
  // The continue point lives twice, in a static and in the store. Both are set back here, so the
  // test fails if the shown gun renews only one of them.
  shared::kontrol::karakterinkaldığısilah = 1;  // as the retry panel does
  engine().store().set(keys::kaldığısilah, 1);
  frames(1);
  EXPECT_EQ(shared::kontrol::karakterinkaldığısilah, 4);
  EXPECT_EQ(engine().store().get(keys::kaldığısilah), 4);
}

TEST_F(GunHealth, GunTwoSoundsItsExplosionAtItsStartAndEveryGunAtItsEnd) {
  show(2);
  EXPECT_EQ(texts(EventKind::Sound), Strings{"patlama"});
  // Eleven of the twelve hits gun 2 takes. They leave it at 10, so a sound heard here would come
  // from a hit and not from the destruction.
  hit(2, 11);
  EXPECT_TRUE(texts(EventKind::Sound).empty());
  hit(2);
  EXPECT_EQ(events(EventKind::Sound).at(0).object, "silah2");
  frames(1);  // gun 3 starts
  EXPECT_TRUE(texts(EventKind::Sound).empty()) << "only gun 2 sounds at its start";
  hit(3, 14);
  EXPECT_EQ(events(EventKind::Sound).at(0).object, "silah3");
}

TEST_F(GunHealth, OnlySmallBulletsWearAGunDownButAnyContactExplodesOneUsedUp) {
  show(2);
  hit(2, 3, "kursun");
  hit(2, 1, "Player");
  EXPECT_EQ(shared::canbar2::can2, 120.0f);
  // Emptied by hand, so no hit has run the destruction yet. The Player contact takes no health but
  // still finds the gun at zero, which shows that the check for zero does not depend on the tag.
  shared::canbar2::can2 = 0;
  hit(2, 1, "Player");
  EXPECT_FALSE(shown("silah2"));
  EXPECT_EQ(shared::score::scoree, 125.0f);
  // Shown again by other means, it explodes again at the next contact of any kind.
  object("silah2").set_active(true);
  // The health is still zero, so the whole destruction runs a second time and pays again: 125 +
  // 125 points and 30 + 30 diamonds.
  hit(2, 1, "altsınır");
  EXPECT_FALSE(shown("silah2"));
  EXPECT_EQ(shared::score::scoree, 250.0f);
  EXPECT_EQ(shared::gelenelmas::gelenelmasss, 60.0f);
}

TEST_F(GunHealth, DestroyingAGunLeavesTheCharactersGunAsItWas) {
  struct Row {
    int gun;
    // Every gun keeps its health in a static of its own, so the row carries a pointer to the one
    // to set.
    eng::Static<float>* health;
    bool firing;
  };
  // A dead character's gun is off: a bullet still in flight must not switch it back on.
  const Row rows[] = {{2, &shared::canbar2::can2, false},
                      {2, &shared::canbar2::can2, true},
                      {9, &shared::canabrı9::can9, false},
                      {1, &shared::canbarı::can, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE("gun " + std::to_string(row.gun) + (row.firing ? ", firing" : ", silent"));
    load("guns");
    show(row.gun);
    // Set after show and before the hit, with the gun's health down to its last 10, so that a
    // single bullet destroys it and nothing but the destruction could change the switch.
    firing().set_enabled(row.firing);
    *row.health = 10;
    hit(row.gun);
    ASSERT_FALSE(shown(gun_name(row.gun)));
    EXPECT_EQ(firing().enabled(), row.firing);
  }
}

// Shows the order inside the destruction: the reward is paid first, then the character's gun is
// looked up, and only after that is the gun hidden and the next one shown. A failed lookup
// therefore leaves gun 2 standing with its 125 points already paid.
TEST_F(GunHealth, WithoutTheCharactersGunTheDestructionStopsBeforeTheHandOver) {
  show(2);
  eng::destroy_component(eng::Ref<eng::Component>(&firing()));
  frames(1);
  shared::canbar2::can2 = 10;
  hit(2);
  EXPECT_EQ(texts(EventKind::Error),
            Strings{"can2.atesdurdur on object \"silah2\": no kckkursunkontrol on object "
                    "\"atesdurdur\""});
  EXPECT_EQ(shared::score::scoree, 125.0f) << "the steps before it stay done";
  EXPECT_TRUE(shown("silah2"));
  EXPECT_FALSE(shown("silah3"));
}

TEST_F(GunHealth, ExplosionsAndMuzzleFlashesRemoveThemselves) {
  struct Row {
    const char* effect;
    int frames;  // its life at 60 frames a second, counted from the frame it starts in
  };
  for (const Row& row : {Row{"boom", 300}, Row{"gunfire", 3}}) {
    SCOPED_TRACE(row.effect);
    eng::Prefab effect(engine().world().find_template(row.effect));
    // Held through a Ref because the object destroys itself during the test; alive() can still be
    // asked once it is gone, which a plain reference would not allow.
    eng::Ref<eng::Object> copy(&eng::spawn(effect, glm::vec3(0.0f)));
    // 300 frames are 5 seconds and 3 frames are 0.05 seconds. The copy must survive exactly that
    // many and be gone one frame later.
    frames(row.frames);
    EXPECT_TRUE(copy.alive());
    frames(1);
    EXPECT_FALSE(copy.alive());
  }
}

// ---- health bars

class HealthBar : public GunHealth {
 protected:
  float fill(int gun) { return object("bar" + std::to_string(gun)).find<eng::Image>()->fill; }
};

TEST_F(HealthBar, ShowsTheHealthLeftAsAShareOfItsMaximum) {
  struct Row {
    int gun, hits;
    float fill;
  };
  // The fill is health left over maximum. Gun 2 after 3 hits: 90 / 120 = 0.75. Gun 5 loses 20 a
  // hit: 120 / 180 = 0.6667. Gun 9 after 15 hits: 150 / 300 = 0.5.
  for (const Row& row :
       {Row{1, 0, 1.0f}, Row{2, 3, 0.75f}, Row{5, 3, 0.6666667f}, Row{9, 15, 0.5f}}) {
    SCOPED_TRACE("gun " + std::to_string(row.gun));
    load("guns");
    show(row.gun);
    hit(row.gun, row.hits);
    EXPECT_FLOAT_EQ(fill(row.gun), row.fill);
  }
}

TEST_F(HealthBar, AHealthBelowZeroShowsAnEmptyBar) {
  shared::canbarı::can = -20;
  frames(1);
  EXPECT_LE(fill(1), 0.0f) << "drawn as empty: the image clamps its fill";
}

TEST_F(HealthBar, EveryNewPlayFieldStartsEachGunFull) {
  struct Row {
    int gun;
    eng::Static<float>* health;
    float maximum;
  };
  const Row rows[] = {{1, &shared::canbarı::can, 100},   {2, &shared::canbar2::can2, 120},
                      {3, &shared::canbar3::can3, 140},  {4, &shared::canbar4::can4, 160},
                      {5, &shared::canbar5::can5, 180},  {6, &shared::canbarı6::can6, 200},
                      {7, &shared::canabrı7::can7, 220}, {8, &shared::canbarı8::can8, 240},
                      {9, &shared::canabrı9::can9, 300}};
  hit(1, 4);
  // Statics survive a load, so without a refill by the new bars these values would still be -5 in
  // the next play field.
  for (const Row& row : rows) *row.health = -5;
  // load_now runs no frame, which leaves room to show all nine guns before their first one; a
  // single frame then starts every bar.
  engine().load_now("guns");
  for (const Row& row : rows) object(gun_name(row.gun)).set_active(true);
  frames(1);
  for (const Row& row : rows) {
    EXPECT_EQ(*row.health, row.maximum) << "gun " << row.gun;
    EXPECT_EQ(fill(row.gun), 1.0f) << "gun " << row.gun;
  }
}

// ---- the order of the guns and the continue point

class GunSequence : public GunsTest {
 protected:
  // Loads no scene, because these tests first set up the statics and the store that the scene
  // reads when it starts.
  void SetUp() override { boot(test::fixtures("guns")); }
  // What a continue request leaves behind before the play field loads.
  void request_continue(int gun) {
    shared::devamet::devamedebilirsin = 1;
    engine().store().set(keys::devam, 1);
    shared::kontrol::karakterinkaldığısilah = gun;
    engine().store().set(keys::kaldığısilah, gun);
  }
};

TEST_F(GunSequence, ANormalStartShowsGunOneAndLogsTheFlagEveryFrame) {
  eng::set_time_scale(0);
  load("sequence");
  frames(2);
  EXPECT_EQ(shown_guns(), std::vector<int>{1});
  EXPECT_EQ(eng::time_scale(), 1.0f);
  // One log from the frame inside load and one from each of the two frames after it.
  EXPECT_EQ(texts(EventKind::Log), (Strings{"0", "0", "0"}));
}

TEST_F(GunSequence, AContinueGoesOnAtTheGunReached) {
  struct Row {
    int reached;
    std::vector<int> shown;  // after the first frame
    int point;               // the continue point after the second frame
  };
  // A number without a gun, such as 12 or 0, shows none at all and leaves the point at 1.
  const Row rows[] = {{6, {6}, 6}, {1, {1}, 1}, {9, {9}, 9}, {12, {}, 1}, {0, {}, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE("gun " + std::to_string(row.reached));
    request_continue(row.reached);
    load("sequence");
    EXPECT_EQ(shown_guns(), row.shown);
    EXPECT_EQ(shared::devamet::devamedebilirsin, 0);
    EXPECT_EQ(engine().store().get(keys::devam), 0);
    // The point goes back to 1 in the first frame. A gun from 2 to 9 then writes its own number in
    // the next one, so reaching 6 reads 1 here and 6 after another frame.
    EXPECT_EQ(engine().store().get(keys::kaldığısilah), 1);
    frames(1);
    EXPECT_EQ(shown_guns(), row.shown);
    EXPECT_EQ(engine().store().get(keys::kaldığısilah), row.point);
  }
}

TEST_F(GunSequence, AContinueLeftOverFromBeforeARestartStartsAtGunOne) {
  engine().store().set(keys::devam, 1);
  engine().store().set(keys::kaldığısilah, 1);  // the main menu's reset
  // Puts the statics back but keeps the store, so the continue flag now comes from the store
  // alone; the logged 1 shows that it was read before being cleared.
  engine().restart(false);
  load("sequence");
  EXPECT_EQ(shown_guns(), std::vector<int>{1});
  EXPECT_EQ(engine().store().get(keys::devam), 0);
  EXPECT_EQ(texts(EventKind::Log), Strings{"1"});
}

TEST_F(GunSequence, SilahkontrolShowsTheStoredGunOnceAndLogsAtThree) {
  struct Row {
    int stored;
    std::vector<int> shown;
    Strings logs;
  };
  // The scene starts with guns 1, 2 and 4 shown, as the row for 0 leaves it. A stored 3 hides 1
  // and 2, shows 3 and leaves 4; a stored 5 hides all three and shows 5.
  const Row rows[] = {{3, {3, 4}, {"ggpkıkagıkKMGKNGNA"}}, {5, {5}, {}}, {0, {1, 2, 4}, {}}};
  for (const Row& row : rows) {
    SCOPED_TRACE("gun " + std::to_string(row.stored));
    engine().store().set(keys::kaldığısilah, row.stored);
    engine().store().set(keys::devam, 1);
    load("silahkontrol");
    frames(2);
    EXPECT_EQ(shown_guns(), row.shown) << "guns above it are left as they are";
    EXPECT_EQ(shared::kontrol::karakterinkaldığısilah, row.stored);
    EXPECT_EQ(texts(EventKind::Log), row.logs);
    EXPECT_EQ(engine().store().get(keys::devam), 1) << "the continue flag is not its business";
  }
}

TEST_F(GunSequence, SilahsifirlamaSetsTheContinuePointBackToOne) {
  engine().store().set(keys::kaldığısilah, 7);
  shared::kontrol::karakterinkaldığısilah = 7;
  load("sifirlama");
  EXPECT_EQ(shared::kontrol::karakterinkaldığısilah, 1);
  EXPECT_EQ(engine().store().get(keys::kaldığısilah), 1);
}

// ---- backgrounds

class Background : public GunsTest {
 protected:
  void SetUp() override {
    boot(test::fixtures("guns"));
    // Runs no frame, so a test can choose the number before the first update. With an earlier
    // frame the out-of-range test would not find all five backgrounds still shown.
    engine().load_now("backgrounds");
  }
  std::vector<int> shown_maps() {
    std::vector<int> out;
    for (int map = 1; map <= 5; ++map)
      if (shown("arkaplan" + std::to_string(map))) out.push_back(map);
    return out;
  }
};

TEST_F(Background, ExactlyTheSelectedBackgroundIsShownEveryFrame) {
  for (int number = 0; number <= 4; ++number) {
    SCOPED_TRACE(number);
    shared::backgroundcontrol::mapkontrol = number;
    // All five are shown again before each frame, so the control has to hide four of them itself.
    // The numbers count from 0 and the object names from 1: number 2 leaves arkaplan3.
    for (int map = 1; map <= 5; ++map) object("arkaplan" + std::to_string(map)).set_active(true);
    frames(1);
    EXPECT_EQ(shown_maps(), std::vector<int>{number + 1});
  }
}

TEST_F(Background, ANumberOutsideZeroToFourIsReportedAndChangesNothing) {
  shared::backgroundcontrol::mapkontrol = 5;
  frames(1);
  EXPECT_EQ(shown_maps(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(texts(EventKind::Error),
            Strings{"backgroundcontrol on object \"arkaplanlar\": backgroundcontrol.mapkontrol is "
                    "5, not a background from 0 to 4"});
}

}  // namespace

// ---- the real play field at a phone's slow frames

// Frames longer than one physics step run several steps each; a gun shown by one step's hit
// must be full before the next step's bullets reach it.
class SlowFrames : public GunsTest, public ::testing::WithParamInterface<double> {
 protected:
  void SetUp() override {
    boot(test::game_scenes());
    load("oyun");
    // A character that holds still at mid-height and cannot die: its gun wears every gun down.
    auto& body = component<eng::Rigidbody>("karakter");
    body.gravity_scale = 0;
    body.fields_changed();
    // Takes away any speed picked up in the frame that load has already run.
    body.set_velocity({0, 0});
    test::field<float>(component("karakter", "kontrol"), "kalancan") = 1e6f;
  }
};

TEST_P(SlowFrames, EveryGunTakesItsFullNumberOfHits) {
  struct Gun {
    const eng::Static<float>* health;
    float full, damage;
    int hits;
  };
  const Gun guns[] = {
      {&shared::canbarı::can, 100, 10, 10},   {&shared::canbar2::can2, 120, 10, 12},
      {&shared::canbar3::can3, 140, 10, 14},  {&shared::canbar4::can4, 160, 10, 16},
      {&shared::canbar5::can5, 180, 20, 9},   {&shared::canbarı6::can6, 200, 10, 20},
      {&shared::canabrı7::can7, 220, 10, 22}, {&shared::canbarı8::can8, 240, 10, 24},
      {&shared::canabrı9::can9, 300, 10, 30}};
  // The lowest health seen for each gun. Starting at full health, gun 5 falling to 0 gives 180 /
  // 20 = 9 hits, while gun 2 driven on to -10 would give 13 and fail.
  float lowest[9];
  for (int i = 0; i < 9; ++i) lowest[i] = *guns[i].health;
  const double dt = GetParam();
  // Gives up after 400 seconds of play, whatever the frame length: 12000 frames at 1/30 and 4000
  // at 1/10.
  for (int frame = 0; frame < 400 / dt && !shared::kontrol::oyunsonu; ++frame) {
    frames(1, dt);
    // The template argument is spelled out because a float and a Static<float> would not deduce to
    // one type.
    for (int i = 0; i < 9; ++i) lowest[i] = std::min<float>(lowest[i], *guns[i].health);
  }
  ASSERT_TRUE(shared::kontrol::oyunsonu) << "the level is won";
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(std::lround((guns[i].full - lowest[i]) / guns[i].damage), guns[i].hits)
        << "gun " << i + 1;
  EXPECT_TRUE(texts(EventKind::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Guns, SlowFrames, ::testing::Values(1.0 / 30, 1.0 / 20, 1.0 / 10));
