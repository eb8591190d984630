// The player's record on the game's own scenes: stars for a won level, the medals and what earns
// them, the banner that announces one in a run, and the medals panel on the menu.
#include <array>
#include <string>
#include <vector>

#include "dump.hpp"
#include "guns/gun_health.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/layout.hpp"
#include "progress/keys.hpp"
#include "progress/medals.hpp"
#include "progress/tracker.hpp"
#include "state/keys.hpp"
#include "support.hpp"

namespace {

// Plays the game's scenes in process through the Progress fixture, and at the end through driver
// scripts, then reads the outcome from the store, the statics and the UI. A gun falls by setting
// its health to 1 and queueing one contact, and the helpers for winning, dying and continuing
// build on such queued contacts and the frames that deliver them. A medal is kept in the store as
// "rozet." plus its name, while one that still has to be announced is a bit in
// rozetduyurusu::bekleyen, numbered by its place in kMedals. kGuns must stay in gun order, since
// entry k is used for the object "gun" + (k + 1).
constexpr std::array<const guns::GunRow*, 9> kGuns{&guns::kGun1, &guns::kGun2, &guns::kGun3,
                                                   &guns::kGun4, &guns::kGun5, &guns::kGun6,
                                                   &guns::kGun7, &guns::kGun8, &guns::kGun9};
constexpr int kGenerous = 60 * 30;  // frames: half a minute of play, far more than any wait here

// engine, frames and press are made public so that the captureless lambdas in the case tables can
// reach them through a MedalBanner&; protected access would not allow that from a derived test
// class.
class Progress : public test::GameMenu {
 public:
  using test::GameMenu::engine;
  using test::GameMenu::frames;
  using test::GameMenu::press;

 protected:
  eng::Store& store() { return engine().store(); }
  // A key that was never written reads as 0, the same as a stored 0. The value must be an int:
  // std::get throws on a float key such as enhızlızafer, which has to be read through stored().
  int stored_int(std::string_view key) {
    auto v = stored(key);
    return v ? std::get<std::int32_t>(*v) : 0;
  }
  bool has(std::string_view medal) { return stored_int("rozet." + std::string(medal)) == 1; }
  // Runs frames until `done` holds, for at most kGenerous of them.
  template <class Done>
  bool until(Done done) {
    // The condition is tested before each frame, so one that already holds costs no frames. It is
    // called many times and must have no side effects.
    for (int i = 0; i < kGenerous && !done(); ++i) frames(1);
    // Asked once more, so that a condition met by the very last frame still counts.
    return done();
  }
  // The gun on screen takes its last hit.
  void destroy_shown_gun() {
    // Takes the first gun that find returns, in number order, and leaves the loop after hitting
    // it.
    for (std::size_t k = 0; k < kGuns.size(); ++k) {
      eng::Object* gun = engine().world().find("gun" + std::to_string(k + 1), true);
      if (!gun) continue;
      *kGuns[k]->health = 1.0f;
      // The contact is only queued; the frames after it let the game deliver it and act on it.
      engine().queue_contact(*gun, "kckkursun");
      frames(2);
      return;
    }
    // FAIL leaves this function only, so callers that loop must check HasFatalFailure themselves.
    FAIL() << "no gun on screen";
  }
  // Destroys gun after gun until the game sets oyunsonu. Without the fatal failure check a missing
  // gun would keep the loop going for ever, as no frames run and the flag could not change.
  void win_level() {
    while (!shared::kontrol::oyunsonu) {
      destroy_shown_gun();
      if (HasFatalFailure()) return;
    }
    frames(1);
  }
  // Ends at the continue panel, not at the result: a test may go on with die_and_continue's press
  // or let the panel pass and wait in open_result.
  void die() {
    engine().queue_contact(object("karakter"), "altsınır");
    ASSERT_TRUE(until([&] { return shown("devampaneli"); }));
  }
  void die_and_continue() {
    die();
    frames(40);  // the panel takes presses once it has settled
    press("devamettuşu");
    frames(2);
  }
  // Only waits; the run must already be won or lost, or the wait uses up all its frames and fails.
  void open_result() {
    ASSERT_TRUE(until([&] { return shown("tekrarpaneli"); }));
  }
  // A star counts as lit by its sprite's name alone, whether or not the panel that holds it is
  // shown.
  int lit_stars() {
    int lit = 0;
    for (const char* star : {"sonuçyıldızı1", "sonuçyıldızı2", "sonuçyıldızı3"})
      lit += component<eng::Image>(star).sprite.name == "yildiz";
    return lit;
  }
};

// ---- stars

TEST_F(Progress, AWonLevelEarnsStarsByItsContinuesShowsThemOnTheResultAndKeepsTheBest) {
  struct Case {
    int continues;
    int stars;
    int best_after;
  };
  // In this order: the best stays the highest earned so far.
  const std::vector<Case> cases{{1, 2, 2}, {0, 3, 3}, {2, 1, 3}};
  // Counted across the cases because they share one store: three loads give 1, 2 and 3 runs,
  // however many continues each had.
  int runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.continues << " continues");
    load("oyun");
    for (int i = 0; i < c.continues; ++i) die_and_continue();
    win_level();
    EXPECT_EQ(*ilerleme::kazanılanyıldız, c.stars);
    open_result();
    EXPECT_TRUE(shown("sonuçyıldızları"));
    EXPECT_EQ(lit_stars(), 0) << "the stars light up one by one as the panel opens";
    EXPECT_TRUE(until([&] { return lit_stars() == c.stars; }));
    // until stops the moment the count matches, and a run worth one star would pass through 1 even
    // if all three were to light. The extra frames show that the count stays there.
    frames(120);
    EXPECT_EQ(lit_stars(), c.stars);
    EXPECT_EQ(stored_int("eniyiyıldız"), c.best_after);
    // Belongs to the current run only, so it reads 1, 0 and 2 over the three cases and does not
    // add up.
    EXPECT_EQ(stored_int("turdevam"), c.continues);
    EXPECT_EQ(stored_int("oyunsayısı"), ++runs) << "a continue goes on with the same run";
  }
  EXPECT_EQ(stored_int("zafersayısı"), 3);
  // Three wins of nine guns each; the continues in between add no guns.
  EXPECT_EQ(stored_int("yokedilensilah"), 27);
  // The menu shows the best stars and the wins.
  open_menu();
  frames(1);
  int best_lit = 0;
  for (const char* star : {"eniyiyıldız1", "eniyiyıldız2", "eniyiyıldız3"})
    best_lit += component<eng::Image>(star).sprite.name == "yildiz";
  EXPECT_EQ(best_lit, 3);
  EXPECT_EQ(label("zafersayısı"), "3");
}

TEST_F(Progress, ALostRunShowsNoStarsAndBreaksTheStreak) {
  // Starts as a player with two wins in a row whose last run was won, so there is a streak to
  // lose.
  store().set(progress::zaferserisi, 2);
  store().set(progress::turkazanıldı, 1);
  load("oyun");
  die();
  open_result();
  // Time in which stars would appear if the lost run had any to show.
  frames(60);
  EXPECT_FALSE(shown("sonuçyıldızları"));
  EXPECT_EQ(*ilerleme::kazanılanyıldız, 0);
  load("oyun");  // the next run
  // Read after the next load, so the test does not fix at which moment between the death and the
  // new run the streak falls to 0.
  EXPECT_EQ(stored_int("zaferserisi"), 0);
}

// ---- medals

TEST(MedalConditions, EachMedalIsEarnedAtItsMarkAndNotJustShortOfIt) {
  using progress::Record;
  struct Case {
    std::string_view medal;
    Record at_mark;
    Record short_of_it;
  };
  Record all_but_one_background;
  // Five backgrounds make the full set, one bit each: 0b01111 lacks one of them, while 0b111111
  // has all five and a sixth bit. The condition therefore has to look at the five bits and not
  // compare the whole number with 0b11111.
  all_but_one_background.backgrounds = 0b01111;
  Record every_background;
  every_background.backgrounds = 0b111111;  // with a bit no background has
  // Fields not named keep their defaults, so each row shows that its own fields are enough. The
  // rows follow the order of kMedals, which the loop below checks by name.
  const std::vector<Case> cases{
      {"ilksilah", {.guns = 1}, {}},
      {"ilkzafer", {.wins = 1}, {}},
      {"devamsiz", {.best_stars = 3}, {.best_stars = 2}},
      {"kusursuz", {.flawless_win = true}, {.wins = 5, .best_stars = 3}},
      {"ucseri", {.streak = 3}, {.wins = 5, .streak = 2}},
      {"onzafer", {.wins = 10}, {.wins = 9}},
      {"yuzsilah", {.guns = 100}, {.guns = 99}},
      {"arkaplanlar", every_background, all_but_one_background},
      {"skor3000", {.best_score = 3000}, {.best_score = 2999.5f}},
      {"ondakika", {.run_seconds = 600}, {.run_seconds = 599.9f}},
      {"ilkkarakter", {.character_bought = true}, {}},
      {"koleksiyon", {.every_character = true}, {.character_bought = true}},
  };
  // Stops before the loop if the tables differ in length, so a new medal needs a row here and no
  // index runs past kMedals.
  ASSERT_EQ(cases.size(), progress::kMedals.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const progress::Medal& medal = progress::kMedals[i];
    ASSERT_EQ(medal.name, cases[i].medal);
    EXPECT_TRUE(medal.earned(cases[i].at_mark)) << medal.name;
    EXPECT_FALSE(medal.earned(cases[i].short_of_it)) << medal.name;
  }
}

// What the store keeps earns its medals on the menu, once and for good.
TEST_F(Progress, TheKeptRecordEarnsItsMedalsOnTheMenu) {
  struct Case {
    std::string_view medal;
    void (*keep)(eng::Store&);
  };
  const std::vector<Case> cases{
      {"yuzsilah", [](eng::Store& s) { s.set(progress::yokedilensilah, 100); }},
      {"arkaplanlar", [](eng::Store& s) { s.set(progress::görülenarkaplan, 0b11111); }},
      {"skor3000", [](eng::Store& s) { s.set(keys::hıghscore, 3000.0f); }},
      {"ucseri", [](eng::Store& s) { s.set(progress::zaferserisi, 3); }},
      {"onzafer", [](eng::Store& s) { s.set(progress::zafersayısı, 10); }},
      {"ondakika", [](eng::Store& s) { s.set(progress::tursüresi, 600.0f); }},
      {"ilkkarakter", [](eng::Store& s) { s.set(keys::karakteracdı, 1); }},
      {"koleksiyon",
       [](eng::Store& s) {
         for (keys::IntKey k : keys::owned()) s.set(k, 1);
       }},
  };
  open_menu();
  frames(2);
  // All are checked before anything is written, because the cases share one store and what one
  // keeps is still there for the next.
  for (const Case& c : cases) EXPECT_FALSE(has(c.medal)) << c.medal << " on an empty store";
  for (const Case& c : cases) {
    c.keep(store());
    EXPECT_TRUE(until([&] { return has(c.medal); })) << c.medal;
  }
  // Earned for good: the record falling back takes nothing away.
  store().set(progress::zaferserisi, 0);
  frames(1);
  EXPECT_TRUE(has("ucseri"));
  // Medals can be earned without being queued for the banner: no bit was set for the ones above.
  EXPECT_EQ(*progress::rozetduyurusu::bekleyen, 0) << "nothing earned on the menu is announced";
}

TEST_F(Progress, AFirstWinWithoutAHitEarnsItsMedals) {
  load("oyun");
  win_level();
  for (const char* medal : {"ilksilah", "ilkzafer", "devamsiz", "kusursuz"})
    EXPECT_TRUE(has(medal)) << medal;
  // Only its presence is checked, as the time itself depends on how long the run took.
  EXPECT_TRUE(stored(progress::enhızlızafer.name).has_value());
}

TEST_F(Progress, AWinAfterABulletHitIsNoFlawlessWin) {
  load("oyun");
  engine().queue_contact(object("karakter"), "kursun");
  frames(1);
  win_level();
  // The hit costs no stars: devamsiz, earned at three stars, still comes, and only the flawless
  // medal is lost.
  EXPECT_TRUE(has("devamsiz"));
  EXPECT_FALSE(has("kusursuz"));
}

// ---- the banner

class MedalBanner : public Progress {
 public:
  void SetUp() override {
    Progress::SetUp();
    load("oyun");
    // The character hovers where it starts and outlives every bullet: nothing but the case
    // at hand opens a panel.
    auto& body = component<eng::Rigidbody>("karakter");
    // Without gravity the character would still keep any speed it has already gained, so the
    // velocity is cleared too.
    body.gravity_scale = 0.0f;
    body.velocity = {};
    body.fields_changed();
    component<kontrol>("karakter").kalancan = 1000;
    frames(2);
  }
  bool banner() { return shown("rozetkutusu"); }
  void pause(int on) {
    test::call(component("duraklat", "pausemenu"), "durdur", on);
    frames(1);
  }
  // The text's key, such as "rozet.ilksilah", and not the words shown, so it is the same in every
  // language.
  std::string banner_name() { return component<eng::Text>("rozetkutusuadı").key; }
};

TEST_F(MedalBanner, AnnouncesAMedalEarnedInPlayForItsTimeOnlyAndTakesNoPress) {
  EXPECT_FALSE(banner());
  destroy_shown_gun();
  frames(1);
  ASSERT_TRUE(banner());
  EXPECT_EQ(banner_name(), "rozet.ilksilah");
  // A press on it lands on nothing: the tap goes on to fly the character.
  eng::UiLayout layout;
  // The layout is built here from the world as it stands, so it must come after the banner is up;
  // otherwise the box could have no node to press.
  layout.build(engine().world(), eng::kReferenceCanvas);
  const eng::UiNode* box = layout.node_of(object("rozetkutusu"));
  ASSERT_NE(box, nullptr);
  const eng::UiHit hit = layout.hit(box->center);
  EXPECT_EQ(hit.button, nullptr);
  EXPECT_EQ(hit.taker, nullptr);
  EXPECT_TRUE(until([&] { return !banner(); }));
  EXPECT_EQ(*progress::rozetduyurusu::bekleyen, 0);
}

TEST_F(MedalBanner, WaitsWhileAPanelIsOpenOrABulletFliesUnderItAndThenShows) {
  struct Case {
    const char* what;
    void (*block)(MedalBanner&);
    void (*unblock)(MedalBanner&);
  };
  const std::vector<Case> cases{
      // Its buttons' operations, without the taps that would fly the character away.
      {"the pause menu", [](MedalBanner& t) { t.pause(1); }, [](MedalBanner& t) { t.pause(0); }},
      {"a bullet under it",
       [](MedalBanner& t) {
         const eng::Object* bullet = t.engine().world().find_template("mermi1");
         t.engine().world().spawn(*bullet, {0.0f, 3.0f, 0.0f}, std::nullopt);
         t.frames(1);
       },
       [](MedalBanner& t) {
         // Switches off every bullet in the world and not just the one spawned above, since the
         // gun on screen may have fired its own meanwhile.
         for (const auto& o : t.engine().world().objects())
           if (auto* c = o->find<eng::Collider>(); c && c->tag == "kursun") o->set_active(false);
         t.frames(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Blocks before the medal is set to wait; the other way round the banner could already be up.
    c.block(*this);
    ASSERT_FALSE(HasFatalFailure());
    progress::rozetduyurusu::bekleyen = 1;  // a medal earned meanwhile
    frames(30);
    EXPECT_FALSE(banner());
    c.unblock(*this);
    frames(1);
    EXPECT_TRUE(banner());
    // Shown and blocked again: it hides at once, and comes back for the rest of its time.
    c.block(*this);
    frames(1);
    EXPECT_FALSE(banner());
    c.unblock(*this);
    frames(1);
    EXPECT_TRUE(banner());
    // Lets the banner run out, so the next case starts with none on screen.
    EXPECT_TRUE(until([&] { return !banner(); }));
  }
}

TEST_F(MedalBanner, ShowsTheNameOfEachMedalItAnnouncesInTheLanguageShown) {
  // Two in a row, neither the one the scene's box was written with.
  for (const char* medal : {"onzafer", "kusursuz"}) {
    SCOPED_TRACE(medal);
    // Finds the medal's place in kMedals, which is its bit: kusursuz is at 3, giving 1 << 3 = 8,
    // and onzafer at 5, giving 32. A name that is not in the list makes at() throw instead of
    // looping on.
    std::size_t bit = 0;
    while (progress::kMedals.at(bit).name != medal) ++bit;
    progress::rozetduyurusu::bekleyen = 1 << bit;
    ASSERT_TRUE(until([&] { return banner() && banner_name() == "rozet." + std::string(medal); }));
    const std::string* words = engine().texts().find(engine().language(), banner_name());
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(component<eng::Text>("rozetkutusuadı").text, *words);
    EXPECT_TRUE(until([&] { return !banner(); }));
  }
}

TEST_F(MedalBanner, NeverShowsOverTheResultAndWaitsForTheNextRun) {
  win_level();
  open_result();
  // The shift binds tighter than the |, so this adds bit 5, onzafer, to whatever the win has left
  // waiting.
  progress::rozetduyurusu::bekleyen = progress::rozetduyurusu::bekleyen | 1 << 5;
  frames(600);
  EXPECT_FALSE(banner());
  EXPECT_NE(*progress::rozetduyurusu::bekleyen, 0);
  // The waiting bits are a static and outlive the scene, which is how the new run can still
  // announce them.
  load("oyun");
  frames(1);
  EXPECT_TRUE(banner());
}

// ---- the panel

TEST_F(Progress, TheMedalsPanelShowsEarnedAndNotYetAndThePlayersRecord) {
  store().set(keys::karakteracdı, 1);
  store().set(progress::oyunsayısı, 7);
  store().set(progress::enhızlızafer, 125.4f);
  open_menu();
  EXPECT_FALSE(shown("rozetpaneli"));
  press("rozetlertuşu");
  ASSERT_TRUE(shown("rozetpaneli"));
  frames(1);
  EXPECT_EQ(component<eng::Image>("rozetresmi_ilkkarakter").sprite.name, "rozet_ilkkarakter")
      << "earned";
  EXPECT_EQ(component<eng::Image>("rozetresmi_ilkzafer").sprite.name, "rozet_kilitli") << "not yet";
  EXPECT_EQ(label("istatistiksayısı_oyun"), "7");
  // 125.4 seconds are shown as whole minutes and seconds: 2 * 60 + 5, with the seconds padded to
  // two digits.
  EXPECT_EQ(label("istatistiksayısı_enhizli"), "2:05");
  // Nothing was stored for this one, and the panel shows 0 rather than an empty label.
  EXPECT_EQ(label("istatistiksayısı_silah"), "0");
  press("rozetlerikapat");
  EXPECT_FALSE(shown("rozetpaneli"));
}

// ---- the driver

TEST(ProgressDump, TheDriversDumpShowsTheRecordTheStarsAndTheMedals) {
  // The driver's names for the guns' health, in gun order. The spelling varies from gun to gun and
  // has to be kept exactly, or set would not reach the value.
  const std::array<const char*, 9> healths{"canbarı.can",   "canbar2.can2",  "canbar3.can3",
                                           "canbar4.can4",  "canbar5.can5",  "canbarı6.can6",
                                           "canabrı7.can7", "canbarı8.can8", "canabrı9.can9"};
  std::string script = "load oyun\nframe 2\n";
  // The same kill as destroy_shown_gun, written as a script: health to 1, one contact, two frames,
  // for guns 1 to 9 in turn.
  for (std::size_t k = 0; k < healths.size(); ++k)
    script += std::string("set ") + healths[k] + " 1\ncontact gun" + std::to_string(k + 1) +
              " kckkursun\nframe 2\n";
  script += "dump\n";
  const test::RunResult r = test::run_suzul(script);
  ASSERT_EQ(r.status, 0) << r.err;
  const test::Json d = test::last_dump(r);
  EXPECT_EQ(d["statics"]["ilerleme.kazanılanyıldız"], 3);
  EXPECT_EQ(d["store"]["eniyiyıldız"], 3);
  EXPECT_EQ(d["store"]["zafersayısı"], 1);
  EXPECT_EQ(d["store"]["oyunsayısı"], 1);
  EXPECT_EQ(d["store"]["yokedilensilah"], 9);
  EXPECT_EQ(d["store"]["rozet.ilkzafer"], 1);
  EXPECT_TRUE(d["statics"].contains("rozetduyurusu.bekleyen"));
  EXPECT_EQ(test::errors_of(d), "");
}

TEST(ProgressDump, EveryMedalAnnouncedInARunPopsUpUnderItsOwnName) {
  // The character hovers where it starts and outlives every bullet; two medals wait.
  std::string script =
      "load oyun\nframe 2\nset karakter kontrol kalancan 1000\n"
      "set karakter rigidbody gravity_scale 0\nset karakter rigidbody velocity 0,0\n"
      "set rozetduyurusu.bekleyen 6\n";
  // Twelve seconds of play, looked at every half second, so a medal has to stay up longer than
  // that to be sure of being seen.
  for (int i = 0; i < 24; ++i) script += "run 0.5\ndump\n";
  const test::RunResult r = test::run_suzul(script);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;  // each name the box showed, in order
  int pops = 0;
  for (const test::Json& d : test::dumps_of(r)) {
    // Pops are counted from the events before the box's state is looked at, so one still counts
    // when the box is hidden again by the time of the dump.
    for (const test::Json& e : test::events_of(d, "trigger"))
      if (e["object"] == "rozetkutusu" && e["name"] == "rozet") ++pops;
    if (!test::active(d, "rozetkutusu")) continue;
    const std::string name = test::fields_of(d, "rozetkutusuadı", "text")["text"];
    // A medal seen in several dumps in a row is listed once.
    if (names.empty() || names.back() != name) names.push_back(name);
  }
  // The two waiting, and the first gun's if the character's gun has destroyed it meanwhile.
  EXPECT_GE(names.size(), 2u);
  // 6 is 0b110, so ilkzafer and devamsiz wait and give two names and two pops; ilksilah, bit 0,
  // may make it three of each. A second pop for a medal already on show would break the match.
  EXPECT_EQ(pops, static_cast<int>(names.size())) << "one pop for each medal shown";
}

}  // namespace
