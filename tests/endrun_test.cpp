// The end of a run: the continue offer and its countdown, the retry panel, pausing, the ways back
// to the menu, and what the window does when the player steps away.
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dump.hpp"
#include "endrun/away.hpp"
#include "endrun/continue_offer.hpp"
#include "endrun/pause.hpp"
#include "endrun/retry.hpp"
#include "flight/oyuncu.hpp"
#include "platform/api.hpp"
#include "platform/core/guard.hpp"
#include "platform/system/game_hooks.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/widgets.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"
#include "support.hpp"

using eng::EventKind;
using test::active;
using test::dumps_of;
using test::errors_of;
using test::Json;
using test::last_dump;
using test::scene_loads;
using test::shown_gun;

namespace {

// Shared fixture for the end-of-run tests, on a small play field from the fixtures. It makes
// component and object public because the button tables and the step-away cases run lambdas that
// hold only an EndRun& and call them from outside the class.
class EndRun : public test::EngineTest {
 public:
  using test::EngineTest::component;
  using test::EngineTest::object;

 protected:
  // Leaves a play field that has been loaded and run for one frame, so start hooks are done before
  // a test changes anything.
  void SetUp() override {
    boot(test::fixtures("endrun"));
    engine().load_now("oyun");
    frames(1);
    // Both calls are made for their side effect and their results dropped: the events of the
    // setup's own load must not reach the tests, which expect lists such as one "oyun" after one
    // press.
    events(EventKind::Trigger);
    events(EventKind::Scene);
  }
  // Pausing turns off the flight component, not the character's object, so flight is read from the
  // component's enabled flag.
  bool flying() { return component<oyuncu>("karakter").enabled(); }
  vdopanel& offer() { return component<vdopanel>("devampaneli"); }
  // As the character's death does, a second later.
  void open_offer() {
    // The flag goes up before the panel is shown, so it is already set when the panel first runs.
    // The opening lowers it again, which the first test below checks.
    shared::vdopanel::panelaçıldı = true;
    object("devampaneli").set_active(true);
  }
};

using Strings = std::vector<std::string>;

// ---- the continue offer

TEST_F(EndRun, TheOpeningTriggersFireOnceEachInOrderAfterTheStartHooksOwn) {
  open_offer();
  // Three frames, not one, so that an opening that fired again on each frame would lengthen the
  // list below.
  frames(3);
  std::vector<std::pair<std::string, std::string>> fired;
  for (const eng::Event& e : events(EventKind::Trigger)) fired.emplace_back(e.object, e.text);
  // The whole list is compared, so order, repeats and extras all count. The first "vdopnl" is the
  // start hook's; the three after it come from the opening.
  EXPECT_EQ(fired,
            (std::vector<std::pair<std::string, std::string>>{
                {"kart", "vdopnl"}, {"kart", "vdopnl"}, {"tuslar", "tuslar"}, {"ikon", "con"}}));
  EXPECT_FALSE(shared::vdopanel::panelaçıldı);
}

// Quarter-second steps add up exactly, so the last frame of the offer is known to the frame.
TEST_F(EndRun, TheBarEmptiesOverTenSecondsOfPlayTimeAndStandsStillWhilePaused) {
  open_offer();
  // 20 steps of 0.25 s make 5 s of the offer's 10, so 5 s are left and the bar stands at 5 / 10 =
  // 0.5.
  frames(20, 0.25);
  EXPECT_FLOAT_EQ(offer().kalanzaman, 5.0f);
  EXPECT_FLOAT_EQ(component<eng::Image>("bar").fill, 0.5f);
  eng::set_time_scale(0);
  // 200 steps of 0.25 s are 50 s of unscaled time, five times the whole offer; at time scale 0
  // none of it may count.
  frames(200, 0.25);
  EXPECT_FLOAT_EQ(offer().kalanzaman, 5.0f);
  EXPECT_FLOAT_EQ(component<eng::Image>("bar").fill, 0.5f);
  eng::set_time_scale(1);
  // 5 s + 19 × 0.25 s = 9.75 s, so the offer must still be up; the single step after it reaches 10
  // s and swaps the panels in that same frame.
  frames(19, 0.25);
  EXPECT_TRUE(shown("devampaneli"));
  EXPECT_FALSE(shown("tekrarpaneli"));
  frames(1, 0.25);
  EXPECT_FALSE(shown("devampaneli"));
  EXPECT_TRUE(shown("tekrarpaneli"));
  EXPECT_FLOAT_EQ(component<eng::Image>("bar").fill, 0.0f);
}

TEST_F(EndRun, AStepLongerThanTheTimeLeftEndsTheOfferInThatFrameWithTheBarEmpty) {
  open_offer();
  // One 20 s step against a 10 s offer: the time left goes past zero without ever equalling it, so
  // the end has to be found by comparing, not by equality.
  frames(1, 20.0);
  EXPECT_TRUE(shown("tekrarpaneli"));
  // At most zero is enough here, since the overshoot may carry the fill below zero.
  EXPECT_LE(component<eng::Image>("bar").fill, 0.0f);
}

TEST_F(EndRun, TheTimeOutSendsTheNextRunBackToGunOneAndHidesTheField) {
  // Each value starts away from what the time-out should leave (1 against 0, gun 5 against gun 1,
  // false against true), so a write that did not happen shows up.
  shared::devamet::devamedebilirsin = 1;
  shared::kontrol::karakterinkaldığısilah = 5;
  engine().store().set(keys::kaldığısilah, 5);
  shared::kontrol::playerkont = false;
  shared::bannerreklam::karakterölüm = 1;
  shared::backgroundcontrol::mapkontrol = -1;
  open_offer();
  frames(1, 11.0);
  EXPECT_EQ(shared::devamet::devamedebilirsin, 0);
  // The gun is held twice, in a static and in the store, and both must go back to 1; the store's
  // copy is the one that outlives a restart.
  EXPECT_EQ(shared::kontrol::karakterinkaldığısilah, 1);
  EXPECT_EQ(engine().store().get(keys::kaldığısilah), 1);
  EXPECT_FALSE(shown("devampaneli"));
  EXPECT_TRUE(shown("tekrarpaneli"));
  EXPECT_FALSE(shown("skor"));
  // Checked as a range because any of 0 to 4 will do; the -1 set above lies outside it and proves
  // that a new value was written.
  EXPECT_GE(shared::backgroundcontrol::mapkontrol, 0);
  EXPECT_LE(shared::backgroundcontrol::mapkontrol, 4);
  for (int gun = 1; gun <= 9; ++gun) EXPECT_FALSE(shown("gun" + std::to_string(gun))) << gun;
  EXPECT_EQ(shared::bannerreklam::karakterölüm, 1) << "a time-out is no win";
  // The live flag is read only after a further frame, in which the retry panel, shown by now, runs
  // its update.
  frames(1);
  EXPECT_TRUE(shared::kontrol::playerkont) << "the retry panel's doing";
}

TEST_F(EndRun, TheContinueButtonOnlyHidesThePanelWhileAContinueIsPending) {
  open_offer();
  frames(1);
  // Set after the panel's first frame, so that the press, and not the opening, is what meets the
  // pending continue.
  shared::devamet::devamedebilirsin = 1;
  // Half speed is neither paused nor normal, so finding 0.5 afterwards shows that the button left
  // the time scale alone.
  eng::set_time_scale(0.5f);
  component<buton>("devampaneli").butonn();
  EXPECT_FALSE(shown("devampaneli"));
  EXPECT_FLOAT_EQ(eng::time_scale(), 0.5f);
  // Looks the key up by name rather than through get: an absent value tells "never written" from a
  // stored number.
  EXPECT_FALSE(engine().store().find(keys::devam.name).has_value());
  EXPECT_TRUE(scene_loads().empty());
}

TEST_F(EndRun, TheContinueButtonContinuesAtOnceOtherwise) {
  open_offer();
  frames(1);
  // Flag off and time stopped, the opposite of what a continued run needs; the button must put
  // both right itself.
  shared::kontrol::playerkont = false;
  eng::set_time_scale(0);
  component<buton>("devampaneli").butonn();
  EXPECT_FLOAT_EQ(eng::time_scale(), 1.0f);
  EXPECT_TRUE(shared::kontrol::playerkont);
  EXPECT_EQ(shared::devamet::devamedebilirsin, 1);
  // The continue is noted in the store as well as in the static, and the scene is loaded again
  // exactly once.
  EXPECT_EQ(engine().store().get(keys::devam), 1);
  EXPECT_EQ(scene_loads(), Strings{"oyun"});
}

// ---- the retry panel

TEST_F(EndRun, TheRetryPanelHidesItselfAndWhileShownKeepsTheNextRunAtGunOne) {
  // The setup's single frame is enough for the panel to have hidden itself.
  EXPECT_FALSE(shown("tekrarpaneli"));
  object("tekrarpaneli").set_active(true);
  // Two rounds with different guns: a panel that wrote gun 1 only when it was first shown would
  // pass the round with 5 and leave the 7 standing in the next.
  for (int stored : {5, 7}) {
    engine().store().set(keys::kaldığısilah, stored);
    shared::devamet::devamedebilirsin = 1;
    shared::kontrol::playerkont = false;
    frames(1);
    EXPECT_EQ(engine().store().get(keys::kaldığısilah), 1);
    EXPECT_EQ(shared::kontrol::karakterinkaldığısilah, 1);
    EXPECT_EQ(shared::devamet::devamedebilirsin, 0);
    EXPECT_TRUE(shared::kontrol::playerkont);
  }
}

// ---- the buttons and the value each binding passes

struct ButtonCase {
  // Becomes the test's name too, with spaces turned into underscores, so it must be unique in the
  // table and otherwise hold only letters and digits.
  const char* name;
  // Takes the fixture as an argument because the table is built before any fixture object exists.
  std::function<void(EndRun&)> press;
  const char* loads;  // "" for none
  float time_scale;   // after, from 0.5
  bool flying;        // after, from off
  bool menu_shown;    // after, from shown
};
// Found by GoogleTest through argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) {
  *os << c.name;
}

class Buttons : public EndRun, public ::testing::WithParamInterface<ButtonCase> {
 public:
  // Args is deduced from the method and from the values alike, so each value must have exactly the
  // parameter's type: 1 fits an int, while 1.0f would not compile. With an empty pack it takes
  // methods without parameters.
  template <class C, class... Args>
  static std::function<void(EndRun&)> on(const char* object, void (C::*op)(Args...),
                                         Args... value) {
    // Captures by copy, since the call runs long after on() has returned. Of the object's name
    // only the pointer is copied, so pass a string literal.
    return [=](EndRun& t) { (t.component<C>(object).*op)(value...); };
  }
};

TEST_P(Buttons, ActOnlyForTheirValue) {
  const ButtonCase& c = GetParam();
  // One common start for all cases: menu shown, flight off, half speed. A case whose value the
  // button ignores expects exactly this state back.
  object("duraklatmamenüsü").set_active(true);
  component<oyuncu>("karakter").set_enabled(false);
  eng::set_time_scale(0.5f);
  c.press(*this);
  // No frame runs between the press and these checks, so they see what the handler itself did; a
  // scene load shows as an event as soon as it is asked for.
  EXPECT_FLOAT_EQ(eng::time_scale(), c.time_scale);
  EXPECT_EQ(flying(), c.flying);
  EXPECT_EQ(shown("duraklatmamenüsü"), c.menu_shown);
  // An empty name means that no load at all may have been asked for; otherwise it must be exactly
  // one, of that scene.
  EXPECT_EQ(scene_loads(), std::string(c.loads).empty() ? Strings{} : Strings{c.loads});
}

// The rows come in pairs: a value the button acts on, and one it must ignore (2 for the pause, 0
// for the others), which expects 0.5, no flight and the menu still shown. Only durdur gives both 1
// and 0 a meaning, pause and resume. The last three rows pass no value and differ in whether they
// reset the time scale.
INSTANTIATE_TEST_SUITE_P(
    EndRun, Buttons,
    ::testing::Values(
        ButtonCase{"pause", Buttons::on("duraklat", &pausemenu::durdur, 1), "", 0.0f, false, true},
        ButtonCase{"resume by the pause menu", Buttons::on("duraklat", &pausemenu::durdur, 0), "",
                   1.0f, true, false},
        ButtonCase{"pause with 2", Buttons::on("duraklat", &pausemenu::durdur, 2), "", 0.5f, false,
                   true},
        ButtonCase{"resume", Buttons::on("tuşlar", &resume::resum, 1), "", 1.0f, true, false},
        ButtonCase{"resume with 0", Buttons::on("tuşlar", &resume::resum, 0), "", 0.5f, false,
                   true},
        ButtonCase{"retry", Buttons::on("tuşlar", &retry::retryy, 1), "oyun", 1.0f, true, true},
        ButtonCase{"retry with 0", Buttons::on("tuşlar", &retry::retryy, 0), "", 0.5f, false, true},
        ButtonCase{"main menu", Buttons::on("tuşlar", &maınmenu::menu, 1), "anamenü", 1.0f, true,
                   true},
        ButtonCase{"main menu with 0", Buttons::on("tuşlar", &maınmenu::menu, 0), "", 0.5f, false,
                   true},
        ButtonCase{"menu as things stand", Buttons::on("tuşlar", &menüyegit::menuyegıt), "anamenü",
                   0.5f, false, true},
        ButtonCase{"menu from the pause menu", Buttons::on("tuşlar", &pausemenubutton::menutus),
                   "anamenü", 1.0f, false, true},
        ButtonCase{"restart", Buttons::on("tekrarpaneli", &menü::restart), "oyun", 1.0f, false,
                   true}),
    [](const ::testing::TestParamInfo<ButtonCase>& p) {
      // GoogleTest allows only letters, digits and underscores in a parameter's name, so "pause
      // with 2" becomes "pause_with_2".
      std::string name;
      for (char ch : std::string(p.param.name)) name += ch == ' ' ? '_' : ch;
      return name;
    });

TEST_F(EndRun, PauseThenResumeLeavesTheRunAsItWas) {
  // Both calls take effect at once, with no frame between them; the second has to undo the time
  // scale, the menu and the flight stop of the first.
  component<pausemenu>("duraklat").durdur(1);
  component<pausemenu>("duraklat").durdur(0);
  EXPECT_FLOAT_EQ(eng::time_scale(), 1.0f);
  EXPECT_FALSE(shown("duraklatmamenüsü"));
  EXPECT_TRUE(flying());
}

// The pause shows its menu and stops time, then finds no flight control to stop.
TEST_F(EndRun, APauseWithoutTheFlightControlNamesTheFieldThatLedThere) {
  // Destruction waits for the end of a frame, so the frame after this line is what really removes
  // the component.
  eng::destroy_component(eng::Ref<oyuncu>(&component<oyuncu>("karakter")));
  frames(1);
  pausemenu& pause = component<pausemenu>("duraklat");
  // guarded gives false when the step inside it was broken off; the missing component becomes an
  // error event instead of an exception that ends the test.
  EXPECT_FALSE(eng::guarded(pause, [&] { pause.durdur(1); }));
  // The text names the field, the object holding it and what was not found where, so that a broken
  // scene can be traced from the log alone.
  EXPECT_EQ(texts(EventKind::Error),
            Strings{"pausemenu.oyuncu on object \"duraklat\": no oyuncu on object \"karakter\""});
  EXPECT_TRUE(shown("duraklatmamenüsü")) << "the steps before it stay done";
  EXPECT_FLOAT_EQ(eng::time_scale(), 0.0f);
}

TEST_F(EndRun, RestartDropsAPendingContinueAndShowsTheScoreAgain) {
  // Pending continue, panel shown, score hidden: each is the reverse of what restart must leave.
  shared::devamet::devamedebilirsin = 1;
  object("tekrarpaneli").set_active(true);
  object("skor").set_active(false);
  component<menü>("tekrarpaneli").restart();
  EXPECT_EQ(shared::devamet::devamedebilirsin, 0);
  EXPECT_FALSE(shown("tekrarpaneli"));
  EXPECT_TRUE(shown("skor"));
}

TEST_F(EndRun, RetryTurnsTheLiveFlagOn) {
  // The state after a death. Statics outlive a scene load, so the retry has to raise the flag
  // itself or the new run would begin dead.
  shared::kontrol::playerkont = false;
  component<retry>("tuşlar").retryy(1);
  EXPECT_TRUE(shared::kontrol::playerkont);
}

// ---- stepping away from the window

TEST_F(EndRun, SteppingAwayFromALiveRunPausesItAsThePauseButtonAndSaves) {
  frames(1);
  // A value put in the store but not yet known to be saved; the restart below tells whether
  // stepping away wrote it out.
  engine().store().set(keys::para, 7.0f);
  endrun::step_away(engine());
  EXPECT_FLOAT_EQ(eng::time_scale(), 0.0f);
  EXPECT_TRUE(shown("duraklatmamenüsü"));
  EXPECT_FALSE(flying());
  // Restarting as after a crash gives no chance of a late save, so 7 can be read back only if
  // step_away had saved by then.
  engine().restart(/*crash=*/true);
  EXPECT_FLOAT_EQ(engine().store().get(keys::para), 7.0f);
}

TEST_F(EndRun, SteppingAwayOtherwiseOnlySaves) {
  // Each entry breaks one condition for a live run that can be paused: the live flag, the run not
  // yet won, time not already stopped, the pause button shown.
  const std::vector<std::pair<const char*, std::function<void(EndRun&)>>> not_live{
      {"dead", [](EndRun&) { shared::kontrol::playerkont = false; }},
      {"won", [](EndRun&) { shared::kontrol::oyunsonu = true; }},
      {"paused", [](EndRun& t) { t.component<pausemenu>("duraklat").durdur(1); }},
      {"no pause button", [](EndRun& t) { t.object("duraklat").set_active(false); }}};
  for (const auto& [why, make] : not_live) {
    SCOPED_TRACE(why);
    // Statics survive scene loads, so without this restart the "dead" case's lowered flag would
    // leak into the cases after it.
    engine().restart(false);
    engine().load_now("oyun");
    frames(1);
    make(*this);
    // Read after make, because the "paused" case already has time scale 0 and its menu shown; the
    // check is that nothing changes, not that the run is going.
    const float scale = eng::time_scale();
    const bool menu = shown("duraklatmamenüsü");
    endrun::step_away(engine());
    EXPECT_FLOAT_EQ(eng::time_scale(), scale);
    EXPECT_EQ(shown("duraklatmamenüsü"), menu);
  }
}

TEST_F(EndRun, EscFindsThePauseButtonOnlyWhileItIsShown) {
  EXPECT_EQ(endrun::shown_pause_button(engine().world()), object("duraklat").find<eng::Button>());
  object("duraklat").set_active(false);
  // A hidden button gives null, not the hidden button, so callers must check before pressing it.
  EXPECT_EQ(endrun::shown_pause_button(engine().world()), nullptr);
}

// ---- the game's own play field

class PlayFieldPanels : public test::EngineTest {
 protected:
  // Uses the game's real scenes where EndRun uses a fixture, since these tests depend on the true
  // layout and stacking of the panels.
  void SetUp() override {
    boot(test::game_scenes());
    engine().load_now("oyun");
    frames(1);
  }
  // What a press lands on at the middle of `name` on a 1080×1920 output.
  eng::UiHit pressed_at(const std::string& name) {
    // Built anew on each call: showing or hiding a panel changes the layout, and a kept one would
    // answer for the old screen.
    eng::UiLayout layout;
    layout.build(engine().world(), eng::kReferenceCanvas);
    for (const eng::UiNode& node : layout.nodes())
      if (node.object->name() == name) return layout.hit(node.center);
    // A name with no node in the layout, such as a hidden object's, gives an empty hit: no button
    // and no taker.
    return {};
  }
};

TEST_F(PlayFieldPanels, BackIsThePauseInARunAndTheExitQuestionOnTheMenu) {
  for (const auto& [scene, button] :
       {std::pair{"oyun", "duraklat"}, std::pair{"anamenü", "çıkıştuşu"}}) {
    SCOPED_TRACE(scene);
    engine().load_now(scene);
    frames(1);
    // Compared by address: back must give the very button of the scene just loaded, not one that
    // merely looks like it.
    EXPECT_EQ(eng::game_hooks().back_button(engine().world()), object(button).find<eng::Button>());
  }
}

struct BackCase {
  const char* scene;
  const char* opener;  // the button that opens the panel
  const char* close;   // the panel's own close button, which back presses
  // GoogleTest prints the case through this operator, so a failure names the opener.
  friend std::ostream& operator<<(std::ostream& os, const BackCase& c) { return os << c.opener; }
};

class BackClosesThePanel : public test::GameMenu, public ::testing::WithParamInterface<BackCase> {};

// A phone's back closes the open panel rather than do nothing under it; once it is closed back is
// the scene's own again.
TEST_P(BackClosesThePanel, ByItsOwnCloseButton) {
  const BackCase& c = GetParam();
  load(c.scene);
  // Taken before the panel opens, to compare with at the end. The pointer stays good because no
  // scene is loaded in between.
  const eng::Button* scene_back = eng::game_hooks().back_button(engine().world());
  press(c.opener);
  frames(60);  // the panel has popped up
  eng::Button* back = eng::game_hooks().back_button(engine().world());
  // An assert, not an expect, since the button is dereferenced on the next line and null would
  // crash the test.
  ASSERT_EQ(back, object(c.close).find<eng::Button>());
  eng::input().press(*back);
  // A press needs one frame to go down and another to come up and act; the rest of this second
  // lets the panel close.
  frames(60);
  EXPECT_FALSE(object(c.close).active()) << "the panel is closed";
  EXPECT_EQ(eng::game_hooks().back_button(engine().world()), scene_back);
}

// In the "çıkıştuşu" and "duraklat" rows the opener is also the scene's own back button, so there
// one back press opens the panel and the next closes it.
INSTANTIATE_TEST_SUITE_P(Panels, BackClosesThePanel,
                         ::testing::Values(BackCase{"anamenü", "ayarlartuşu", "ayarlarıkapat"},
                                           BackCase{"anamenü", "dükkantuşu", "dükkanıkapat"},
                                           BackCase{"anamenü", "rozetlertuşu", "rozetlerikapat"},
                                           BackCase{"anamenü", "hediyetuşu", "hediyeyikapat"},
                                           BackCase{"anamenü", "çıkıştuşu", "hayırtuşu"},
                                           BackCase{"oyun", "duraklat", "kapattuşu"}));

TEST_F(PlayFieldPanels, ThePauseMenuKeepsPressesOffTheOfferUnderIt) {
  object("devampaneli").set_active(true);
  frames(60);  // the card has popped up
  // The control for what follows: without the pause menu the same point does reach the offer's
  // button, so the later miss is the menu's doing.
  EXPECT_EQ(pressed_at("vazgeçtuşu").button, object("vazgeçtuşu").find<eng::Button>());
  object("duraklat").find<pausemenu>()->durdur(1);
  const eng::UiHit pressed = pressed_at("vazgeçtuşu");
  EXPECT_EQ(pressed.button, nullptr) << "a press on the pause menu's panel does nothing";
  // The taker tells a blocked press from one that hit nothing, as both have no button: here the
  // pause menu's own object must have swallowed it.
  ASSERT_NE(pressed.taker, nullptr);
  EXPECT_EQ(pressed.taker->name(), "duraklatmamenüsü");
}

// A panel over the field hides the pause button beside it rather than leave it there dead; it
// comes back, to be pressed again, when the pause menu closes.
TEST_F(PlayFieldPanels, EveryPanelOverTheFieldHidesThePauseButton) {
  const eng::Button& pause = *object("duraklat").find<eng::Button>();
  // Lays the field out afresh each time; having no node means that the button is not on screen,
  // even though its object may still be active.
  const auto drawn = [this] {
    eng::UiLayout layout;
    layout.build(engine().world(), eng::kReferenceCanvas);
    return layout.node_of(object("duraklat")) != nullptr;
  };
  ASSERT_TRUE(drawn());
  for (const char* panel : {"devampaneli", "tekrarpaneli"}) {
    object(panel).set_active(true);
    frames(1);
    EXPECT_FALSE(drawn()) << panel;
    // Hidden again before the next panel is shown, so each of the two is proved to hide the button
    // by itself.
    object(panel).set_active(false);
  }
  // Lets the field settle with both panels gone before the pause menu is tried alone.
  frames(1);
  object("duraklat").find<pausemenu>()->durdur(1);
  // No frame has run since the pause, so the button has to vanish together with the menu's
  // appearance and not an update later.
  EXPECT_FALSE(drawn()) << "under the pause menu";
  EXPECT_EQ(pressed_at("duraklat").button, nullptr);
  object("duraklat").find<pausemenu>()->durdur(0);
  EXPECT_TRUE(drawn());
  // Being drawn is not enough: a press at the button must also land on it, with no leftover panel
  // in the way.
  EXPECT_EQ(eng::press_on(engine().world(), pause, eng::kReferenceCanvas).button, &pause);
}

// The result panel's first frame shows the run's result and the balances, not the scene's zeros:
// the result as the frames after it show it, the balances as stored (credited or about to be).
TEST_F(PlayFieldPanels, TheResultPanelsFirstFrameShowsTheResult) {
  // Balances that are not zero, so a label still showing the scene's "0" is caught. The best score
  // of 500 is high enough for a two-second run not to beat it, which is why "500" is expected
  // below.
  engine().store().set(keys::para, 100.0f);
  engine().store().set(keys::elmaslarımız, 7.0f);
  engine().store().set(keys::hıghscore, 500.0f);
  frames(120);  // the run earns a score
  engine().queue_contact(object("karakter"), "altsınır");
  // Steps one frame at a time and stops at the first that shows the panel, so the labels read next
  // belong to that frame. The limit is 1200 frames, 20 s at 60 a second, well over the 11 s it
  // needs.
  for (int frame = 0; frame < 60 * 20 && !shown("tekrarpaneli"); ++frame) frames(1);
  ASSERT_TRUE(shown("tekrarpaneli"));
  const std::vector<std::string> result{"gelenscoreyazı", "hıghscoreyazı", "gelenparayazı"};
  std::vector<std::string> first;
  for (const std::string& name : result) first.push_back(label(name));
  EXPECT_EQ(first[1], "500");
  // Only "not zero" is asked of the balances, because the run's earnings may or may not have been
  // added by this frame.
  EXPECT_NE(label("moneyyazı"), "0");
  EXPECT_NE(label("elmaslaryazı"), "0");
  frames(1);
  for (std::size_t i = 0; i < result.size(); ++i) {
    EXPECT_EQ(first[i], label(result[i])) << result[i];
    // Equal labels alone would also pass if both frames showed nothing, so zeros are ruled out,
    // with and without a plus sign.
    EXPECT_TRUE(first[i] != "0" && first[i] != "+0") << result[i];
  }
}

// ---- the game's own play field, through the driver

// Dies on the lower edge once the run has gone on for a while.
const std::string kDeath =
    "load oyun\nset karakter rigidbody gravity_scale 0\nset karakter rigidbody velocity 0,0\nrun "
    "3\n"
    "contact karakter altsınır\n";

TEST(EndRunPlay, TheRetryPanelOpensElevenSecondsAfterTheDeath) {
  // The offer opens 1 s after the death and lasts 10 s. The dumps fall just before and just after
  // 11 s: about 10.9 s and then 11.1 s.
  const auto r = test::run_suzul(kDeath + "frame\nrun 10.9\ndump\nrun 0.2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = dumps_of(r);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_TRUE(active(d[0], "devampaneli"));
  EXPECT_FALSE(active(d[0], "tekrarpaneli"));
  EXPECT_FALSE(active(d[1], "devampaneli"));
  EXPECT_TRUE(active(d[1], "tekrarpaneli"));
  EXPECT_EQ(errors_of(d[0]) + errors_of(d[1]), "");
}

TEST(EndRunPlay, AVideoOnTheOfferContinuesAtTheGunReachedWithTheScore) {
  // The stored gun 4 with a continue noted makes the run start at gun 4. Two seconds after the
  // death the offer, which opens after one, is up and can be pressed.
  const auto r = test::run_suzul("store kaldığısilah 4\nstore devam 1\n" + kDeath +
                                 "run 2\ndump\npress videoizletuşu\nframe 5\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = dumps_of(r);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_TRUE(active(d[0], "devampaneli"));
  EXPECT_EQ(shown_gun(d[0]), 4);
  // Read before the video, to be compared with the score after the reload.
  const float score = d[0]["statics"]["score.scoree"];
  // Each dump holds only the events since the one before it: the first load of "oyun" belongs to
  // d[0], so the one seen here is the continue's.
  EXPECT_EQ(scene_loads(d[1]), Strings{"oyun"});
  EXPECT_EQ(shown_gun(d[1]), 4);
  // Not an exact match, since the continued run is already going for a few frames and may have
  // added to the score.
  EXPECT_GE(d[1]["statics"]["score.scoree"].get<float>(), score);
  EXPECT_TRUE(d[1]["statics"]["kontrol.playerkont"]);
  EXPECT_FALSE(active(d[1], "devampaneli"));
  EXPECT_EQ(errors_of(d[0]) + errors_of(d[1]), "");
}

// Real videos run longer than the offer's ten seconds: the game is held under them.
TEST(EndRunPlay, AVideoWatchedLongerThanTheOfferStillContinuesAtTheGunReached) {
  // With manual ads the script decides when a video is loaded and when it pays out. The 20 s run
  // between the first two dumps is twice the offer's length.
  const auto r =
      test::run_suzul("ads manual\nstore kaldığısilah 4\nstore devam 1\n" + kDeath +
                      "ad fill\nrun 2\npress videoizletuşu\nframe 2\ndump\nrun 20\ndump\n"
                      "ad reward\nrun 1\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = dumps_of(r);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]["ads"]["showing"], "rewarded");
  EXPECT_EQ(d[1]["ads"]["showing"], "rewarded");
  // Both clocks stand still under the video. A time scale of 0 would have stopped only the first
  // and let the unscaled time run on.
  EXPECT_EQ(d[1]["time"], d[0]["time"]);
  EXPECT_EQ(d[1]["unscaled_time"], d[0]["unscaled_time"]);
  EXPECT_TRUE(active(d[1], "devampaneli")) << "the offer's countdown stood still";
  EXPECT_EQ(scene_loads(d[2]), Strings{"oyun"});
  EXPECT_EQ(shown_gun(d[2]), 4);
  EXPECT_TRUE(d[2]["statics"]["kontrol.playerkont"]);
  EXPECT_GT(d[2]["time"].get<double>(), d[1]["time"].get<double>()) << "its reward ends the hold";
  for (const Json& one : d) EXPECT_EQ(errors_of(one), "");
}

TEST(EndRunPlay, AfterTheTimeOutAVideoDoublesTheMoneyAndRetryStartsAtGunOne) {
  // 12 s after the death lies past the 11 s at which the offer gives way to the retry panel, so
  // its buttons can be pressed.
  const auto r = test::run_suzul(
      "store para 100\nstore kaldığısilah 3\nstore devam 1\n" + kDeath +
      "run 12\ndump\npress x2tuşu\nframe 5\ndump\npress retrytuşu\nframe 5\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = dumps_of(r);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_TRUE(active(d[0], "tekrarpaneli"));
  const float earned = d[0]["statics"]["score.gelenpara"];
  // With nothing earned, doubling could not be told from doing nothing, so the test stops here.
  ASSERT_GT(earned, 0.0f);
  EXPECT_FLOAT_EQ(d[0]["store"]["para"].get<float>(), 100.0f + earned);
  EXPECT_FLOAT_EQ(d[1]["statics"]["score.gelenpara"].get<float>(), 2.0f * earned);
  // The first payment is already in the store, so the video adds the earnings once more, not
  // twice: with 30 earned it goes from 130 to 160, not 190.
  EXPECT_FLOAT_EQ(d[1]["store"]["para"].get<float>(), 100.0f + 2.0f * earned);
  // The button goes away after use, so one run cannot be doubled twice.
  EXPECT_FALSE(active(d[1], "x2tuşu"));
  EXPECT_EQ(scene_loads(d[2]), Strings{"oyun"});
  EXPECT_EQ(shown_gun(d[2]), 1);
  // The retry itself pays nothing: the balance stays as it was after the video.
  EXPECT_FLOAT_EQ(d[2]["store"]["para"].get<float>(), 100.0f + 2.0f * earned);
  for (const Json& one : d) EXPECT_EQ(errors_of(one), "");
}

// With no video loaded (none to be had, or one still on its way) the double-earnings button says
// so in place of its words for two seconds, and takes nothing.
class NoDoublingVideo : public ::testing::TestWithParam<const char*> {};

TEST_P(NoDoublingVideo, TheButtonSaysSoForTwoSeconds) {
  // The dumps come about 0.03 s, 1.93 s and 2.13 s after the press, the last two on either side of
  // the two seconds the words should stay.
  const auto r =
      test::run_suzul(std::string("ads ") + GetParam() + "\n" + kDeath +
                      "run 12\npress x2tuşu\nframe 2\ndump\nrun 1.9\ndump\nrun 0.2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = dumps_of(r);
  ASSERT_EQ(d.size(), 3u);
  const Json* line = test::find_object(d[0], "x2videoyokyazı");
  // Asserted first because the pointer is dereferenced on the next line; find_object gives null
  // for an unknown name.
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE((*line)["active"]);
  // Compares the parent's id, so the words are proved to hang on this button and not just to be
  // somewhere on screen.
  EXPECT_EQ(test::find_object(d[0], "x2videoyok")->at("parent"),
            test::find_object(d[0], "x2tuşu")->at("id"))
      << "on the button";
  EXPECT_TRUE(active(d[1], "x2videoyokyazı"));
  EXPECT_FALSE(active(d[2], "x2videoyokyazı"));
  for (const Json& one : d) {
    EXPECT_TRUE(active(one, "x2tuşu")) << "a later tap may find a video";
    EXPECT_TRUE(active(one, "tekrarpaneli"));
    EXPECT_FALSE(active(one, "videoyokyazı")) << "the continue offer's own line stays hidden";
    EXPECT_EQ(one["ads"]["showing"], nullptr);
    EXPECT_EQ(errors_of(one), "");
  }
  // A press that got no video must not leave the doubling flag up, or it could be acted on later.
  EXPECT_FALSE(d[2]["statics"]["ödüllüreklam.ikikpara"]);
}

// "fail" stands for no video to be had; with "manual" one is still on its way, as this script
// never sends the "ad fill" that would deliver it.
INSTANTIATE_TEST_SUITE_P(EndRunPlay, NoDoublingVideo, ::testing::Values("fail", "manual"));

TEST(EndRunPlay, FromTheRetryPanelTheMenuButtonGoesToTheMainMenu) {
  const auto r = test::run_suzul(kDeath + "run 12\npress anamenütuşu\nframe 3\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json d = last_dump(r);
  EXPECT_EQ(d["scene"], "anamenü");
  // The menu must run at normal speed whatever the end of the run did to time.
  EXPECT_EQ(d["time_scale"], 1.0);
}

TEST(EndRunPlay, ThePauseMenuStopsTheRunAndItsResumeButtonGoesOn) {
  const auto r = test::run_suzul(
      "load oyun\nrun 0.5\npress duraklat\nframe 2\ndump\nrun 3\ndump\npress sürdürtuşu\n"
      "frame 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = dumps_of(r);
  EXPECT_EQ(d[0]["time_scale"], 0.0);
  EXPECT_TRUE(active(d[0], "duraklatmamenüsü"));
  // Three seconds of frames ran between these dumps, yet game time did not move.
  EXPECT_EQ(d[1]["time"], d[0]["time"]);
  EXPECT_EQ(d[2]["time_scale"], 1.0);
  EXPECT_FALSE(active(d[2], "duraklatmamenüsü"));
}

// Every way from a lost run to a new one starts that run live: its score counts and shows, and
// a pause during its wait for the first tap waits again on resume.
struct WayToANewRun {
  // Used unchanged as the test's name, so only letters, digits and underscores are allowed;
  // nothing is replaced here as it is for ButtonCase.
  const char* what;
  std::string script;  // from the death to the new run's wait for its first tap
};
void PrintTo(const WayToANewRun& w, std::ostream* os) {
  *os << w.what;
}

class NewRunAfterADeath : public ::testing::TestWithParam<WayToANewRun> {};

TEST_P(NewRunAfterADeath, IsLiveAndWaitsForItsFirstTapAgainAfterAPause) {
  // The first-tap wait is switched on for this script, which is why it taps to start each run.
  // Gravity is taken away again before the second flight, as the reload brought a fresh character.
  const auto r = test::run_suzul(
      "hold first-tap on\nload oyun\ntap\nset karakter rigidbody gravity_scale 0\n"
      "set karakter rigidbody velocity 0,0\nrun 1\ncontact karakter altsınır\n" +
      GetParam().script +
      "dump\npress duraklat\nframe 2\npress sürdürtuşu\nframe 2\ndump\n"
      "set karakter rigidbody gravity_scale 0\ntap\nrun 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = dumps_of(r);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]["scene"], "oyun");
  // The new run is loaded but stands still, with the tap as its only reason to wait.
  EXPECT_EQ(d[0]["holds"], Json::array({"first-tap"}));
  EXPECT_TRUE(d[0]["statics"]["kontrol.playerkont"]);
  EXPECT_EQ(d[1]["holds"], Json::array({"first-tap"})) << "the resume waits for a tap";
  // The score must really have grown in the 2 s after the tap: a run left marked dead would not
  // count.
  EXPECT_GT(d[2]["statics"]["score.scoree"].get<float>(), 5.0f);
  EXPECT_NE(test::fields_of(d[2], "skor", "text")["text"], "0") << "the score is shown";
  for (const Json& one : d) EXPECT_EQ(errors_of(one), "");
}

// Three frames for the menu to load, half a second for it to settle, then play. It ends without a
// tap, leaving the new run at its wait.
const std::string kToTheMenuAndPlay = "frame 3\nrun 0.5\npress oynatuşu\nframe 3\n";

// The three ways part at different times after the death: at 2 s from the offer, at 12 s from the
// result panel, and at once through the pause menu, before the offer's 1 s is up.
INSTANTIATE_TEST_SUITE_P(
    Driver, NewRunAfterADeath,
    ::testing::Values(
        WayToANewRun{"the_offers_menu_button", "run 2\npress vazgeçtuşu\n" + kToTheMenuAndPlay},
        WayToANewRun{"the_result_panels_menu_button",
                     "run 12\npress anamenütuşu\n" + kToTheMenuAndPlay},
        WayToANewRun{"the_pause_menus_restart_before_the_offer",
                     "call pausemenu durdur 1\nframe 2\npress yenidentuşu\nframe 3\n"}),
    [](const ::testing::TestParamInfo<WayToANewRun>& test) { return test.param.what; });

// The bot destroys gun 9 with both lives left: from the win to its retry from the result, no
// death step bleeds and no continue offer opens.
TEST(EndRunPlay, AWonLevelEndsOnItsResultAlone) {
  const auto r = test::run_suzul(
      "store kaldığısilah 9\nstore devam 1\nload oyun\nautoplay on\nrun 90\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json d = last_dump(r);
  bool won = false;
  int scenes = 0;
  // The events come in order, so one pass can judge just the stretch from the win to the bot's
  // retry.
  for (const Json& e : d["events"]) {
    // The first scene event is the script's own load, the second the retry. Stopping there keeps a
    // death in the next run from counting; the counter moves only on scene events, as && stops at
    // the first false.
    if (e["kind"] == "scene" && ++scenes == 2) break;  // the bot left the result
    if (e["kind"] == "trigger" && e["name"] == "awsesomee") won = true;
    // What happens before the win is skipped, as a death or an offer is only wrong after it.
    if (!won) continue;
    EXPECT_FALSE(e["kind"] == "spawn" && e["copy_of"] == "kan")
        << "a death at frame " << e["frame"];
    EXPECT_FALSE(e["kind"] == "trigger" && e["name"] == "vdopnl")
        << "an offer at frame " << e["frame"];
  }
  EXPECT_TRUE(won);
  EXPECT_EQ(scenes, 2) << "the result's retry button was reached";
  EXPECT_EQ(errors_of(d), "");
}

TEST(EndRunPlay, TheBotGoesOnThroughTheRetryButton) {
  // 13 s lies between the retry panel's 11 s and the 15 s of the bot's own reload, so a second
  // load can only have come from the button.
  const auto r = test::run_suzul(kDeath + "autoplay on\nrun 13\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json d = last_dump(r);
  // The retry panel opens 11 s after the death; the bot's own reload would wait 15 s.
  ASSERT_EQ(scene_loads(d), (Strings{"oyun", "oyun"}));
  EXPECT_TRUE(d["statics"]["kontrol.playerkont"]);
  EXPECT_FALSE(active(d, "tekrarpaneli"));
  EXPECT_EQ(shown_gun(d), 1);
}

}  // namespace
