// The main menu on the game's own scene: balances, the continue point, the panels and their
// button values, leaving the game, the links; and the music with its switch.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <span>

#include "dump.hpp"
#include "menu/music.hpp"
#include "platform/api.hpp"
#include "platform/audio/mixer_sound.hpp"
#include "platform/core/object.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/widgets.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"
#include "support.hpp"

namespace {

using eng::EventKind;
using Strings = std::vector<std::string>;

// Shared shortcuts for the menu tests. They go through the named objects of the running scene, so
// renaming an object or class there breaks these tests, not just the game.
class MenuTest : public test::GameMenu {
 protected:
  // Calls an operation of the first component of `cls` on `holder`, as a button would.
  void call(const std::string& holder, const std::string& cls, const std::string& operation,
            int value = 0) {
    // The value defaults to 0, so a call without one still passes 0 to the operation; the exit
    // tests below rely on that.
    test::call(component(holder, cls), operation, value);
  }
  // Reads the sprite name on the switch's button, the visible half of its state: "muzik_acik" with
  // sound on, "muzik_kapali" with sound off. It works while the settings panel is still closed.
  std::string icon() { return object("müziktuşu").find<eng::Button>()->sprite.name; }
  // The raw stored number, not a yes or no, so a test can tell 1 from other values that also count
  // as off.
  int muted() { return engine().store().get(keys::muted); }
};

// ---- balances

struct Balance {
  std::optional<float> stored;  // none: never written
  const char* shown;
};
// GoogleTest finds PrintTo through the type's own namespace, so it must stay beside Balance.
// Without it a failing case would print the struct as bytes.
void PrintTo(const Balance& b, std::ostream* os) {
  *os << (b.stored ? std::to_string(*b.stored) : "missing") << " → " << b.shown;
}

class BalanceLabels : public MenuTest, public ::testing::WithParamInterface<Balance> {};

// Both balances get the same value, so each row of the table checks two labels. An empty `stored`
// skips the writes, which leaves the keys absent instead of holding 0.
TEST_P(BalanceLabels, ShowTheWholePartOfTheStoredBalance) {
  for (keys::FloatKey key : {keys::para, keys::elmaslarımız})
    if (GetParam().stored) engine().store().set(key, *GetParam().stored);
  // The menu opens after the writes, so this covers the first text the labels show; the next test
  // covers a change while the menu is open.
  open_menu();
  EXPECT_EQ(label("paramiktarı"), GetParam().shown);
  EXPECT_EQ(label("elmasmiktarı"), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Menu, BalanceLabels,
                         ::testing::Values(Balance{12.9f, "12"}, Balance{std::nullopt, "0"},
                                           Balance{0.99f, "0"}, Balance{-3.7f, "-3"},
                                           Balance{2500.0f, "2500"},
                                           Balance{1234567.0f, "1234567"}));

// The new values are written behind the open menu's back, and a single frame has to be enough for
// both labels to catch up: 40.5 shows as 40.
TEST_F(MenuTest, ABalanceChangeShowsInTheNextFrame) {
  open_menu();
  engine().store().set(keys::para, 40.5f);
  engine().store().set(keys::elmaslarımız, 7.0f);
  frames(1);
  EXPECT_EQ(label("paramiktarı"), "40");
  EXPECT_EQ(label("elmasmiktarı"), "7");
}

TEST_F(MenuTest, OpeningTheMenuSendsTheNextRunBackToGunOne) {
  engine().store().set(keys::kaldığısilah, 6);
  engine().store().set(keys::devam, 1);
  // The gun number lives both in the store and in this shared variable. Both start at 6, so the
  // test passes only if opening the menu resets each of them to 1.
  shared::kontrol::karakterinkaldığısilah = 6;
  open_menu();
  EXPECT_EQ(engine().store().get(keys::kaldığısilah), 1);
  EXPECT_EQ(shared::kontrol::karakterinkaldığısilah, 1);
  EXPECT_EQ(engine().store().get(keys::devam), 1) << "a pending continue is not the menu's";
  // The whole list is compared, so a missing, extra or reordered trigger fails as well.
  EXPECT_EQ(texts(EventKind::Trigger), (Strings{"yazıgel", "tusgel", "sallan"}));
}

// ---- panels and the values their buttons pass

struct PanelStep {
  // One call and its effect: `operation` of `cls` on `holder` gets `value`, while `panel` is the
  // object whose visibility is checked. The holder and the panel may be the same object.
  const char* holder;
  const char* cls;
  const char* operation;
  int value;
  const char* panel;
  // Set by the test before the call, so that a closing operation has something to close and an
  // ignored value can be seen to leave an open panel open.
  bool open_before;
  bool open_after;
};
void PrintTo(const PanelStep& s, std::ostream* os) {
  *os << s.operation << "(" << s.value << ")";
}

class PanelSteps : public MenuTest, public ::testing::WithParamInterface<PanelStep> {};

TEST_P(PanelSteps, ActOnlyOnTheirOwnValue) {
  const PanelStep& s = GetParam();
  open_menu();
  EXPECT_FALSE(shown(s.panel)) << "every panel is closed as the menu opens";
  // This comes after the closed check, since it overwrites the state the menu opened with.
  object(s.panel).set_active(s.open_before);
  call(s.holder, s.cls, s.operation, s.value);
  EXPECT_EQ(shown(s.panel), s.open_after);
}

// The value that acts differs by operation. Both opening calls and characterpanelkapa act on 1,
// but settingskapa closes on 0 and ignores 1. Pairs of rows pin both sides, so making the settings
// panel match the character panel would fail here. The last three rows pass a plain 0.
INSTANTIATE_TEST_SUITE_P(
    Menu, PanelSteps,
    ::testing::Values(
        PanelStep{"menü", "anamenukontrlo", "characterpanelac", 0, "karakterpaneli", false, false},
        PanelStep{"menü", "anamenukontrlo", "characterpanelac", 1, "karakterpaneli", false, true},
        PanelStep{"menü", "anamenukontrlo", "characterpanelkapa", 0, "karakterpaneli", true, true},
        PanelStep{"menü", "anamenukontrlo", "characterpanelkapa", 1, "karakterpaneli", true, false},
        PanelStep{"ayarpaneli", "setingspanel", "settingsac", 0, "ayarpaneli", false, false},
        PanelStep{"ayarpaneli", "setingspanel", "settingsac", 1, "ayarpaneli", false, true},
        PanelStep{"ayarpaneli", "setingspanel", "settingskapa", 1, "ayarpaneli", true, true},
        PanelStep{"ayarpaneli", "setingspanel", "settingskapa", 0, "ayarpaneli", true, false},
        PanelStep{"çıkışdenetimi", "cıkısbutton", "cıkıs", 0, "çıkışpaneli", true, true},
        PanelStep{"çıkışpaneli", "exitthegame", "no", 0, "çıkışpaneli", true, false},
        PanelStep{"çıkışpaneli", "exitthegame", "panelac", 0, "çıkışpaneli", false, true}));

// The table above passes the values by hand; here they come from the scene's own buttons, so a
// button wired with the wrong value, such as 1 for closing the settings, shows up.
TEST_F(MenuTest, TheScenesButtonsOpenAndCloseEachPanel) {
  open_menu();
  press("ayarlartuşu");
  EXPECT_TRUE(shown("ayarpaneli"));
  press("ayarlarıkapat");
  EXPECT_FALSE(shown("ayarpaneli"));
  press("dükkantuşu");
  EXPECT_TRUE(shown("karakterpaneli"));
  press("dükkanıkapat");
  EXPECT_FALSE(shown("karakterpaneli"));
}

// The quit flag is checked after "no" and again after "yes", so neither showing the panel nor
// dismissing it may request a quit.
TEST_F(MenuTest, ExitAsksFirstAndNoKeepsTheGameRunning) {
  open_menu();
  press("çıkıştuşu");
  press("çıkıştuşu");
  EXPECT_TRUE(shown("çıkışpaneli")) << "twice in a row still shows it";
  press("hayırtuşu");
  EXPECT_FALSE(shown("çıkışpaneli"));
  EXPECT_FALSE(eng::quit_requested());
  press("çıkıştuşu");
  press("evettuşu");
  EXPECT_TRUE(eng::quit_requested());
  EXPECT_EQ(texts(EventKind::Log), Strings{"cıktı"});
}

// This operation skips the question: one call requests the quit and writes the same log line as
// the "yes" button.
TEST_F(MenuTest, TheSecondQuitDoesNotAsk) {
  open_menu();
  call("menü", "exit", "oyundancık");
  EXPECT_TRUE(eng::quit_requested());
  EXPECT_EQ(texts(EventKind::Log), Strings{"cıktı"});
}

// The top bar's buttons shown on a phone, by name, and where the bar's last one ends.
struct TopBar {
  std::vector<std::string> buttons;
  // In pixels of the 390-wide screen. It stays 0 if no button is found.
  float right_end = 0;
};
TopBar top_bar(const eng::World& world) {
  eng::UiLayout layout;
  layout.build(world, {390.0f, 844.0f});
  TopBar bar;
  // Counts direct children of the bar that carry a button; anything nested deeper is left out. The
  // names keep the layout's order, which the test below compares.
  for (const eng::UiNode& node : layout.nodes())
    if (node.object->parent() && node.object->parent()->name() == "üstbar" &&
        node.object->find<eng::Button>()) {
      bar.buttons.push_back(node.object->name());
      // A node is placed by its centre, so half its width gives the right edge: a button 48 wide
      // centred on 350 ends at 374. The maximum makes the result independent of node order.
      bar.right_end = std::max(bar.right_end, node.center.x + node.size.x / 2);
    }
  return bar;
}

TEST_F(MenuTest, WhereTheGameCannotQuitThereIsNoExitButtonAndTheBarEndsAsBefore) {
  open_menu();
  const TopBar desktop = top_bar(engine().world());
  EXPECT_EQ(desktop.buttons, (Strings{"ayarlartuşu", "çıkıştuşu"}));
  engine().set_can_quit(false);  // as on the page
  // Opened again so that the menu starts under the new setting; the desktop measurements were
  // taken before it.
  open_menu();
  const TopBar page = top_bar(engine().world());
  EXPECT_EQ(page.buttons, Strings{"ayarlartuşu"});
  EXPECT_FLOAT_EQ(page.right_end, desktop.right_end) << "no gap where the exit button was";
  // With the button gone, the operations behind it can still be called. Both routes must log as
  // usual yet neither set the quit flag nor send a Quit event.
  call("menü", "exit", "oyundancık");
  call("çıkışpaneli", "exitthegame", "yes");
  EXPECT_FALSE(eng::quit_requested());
  EXPECT_EQ(texts(EventKind::Log), (Strings{"cıktı", "cıktı"}));
  EXPECT_TRUE(texts(EventKind::Quit).empty());
}

// How far a button sits from the mascot, across, in the reference canvas's units.
float across_from_mascot(const eng::World& world, glm::vec2 screen, const std::string& button) {
  eng::UiLayout layout;
  layout.build(world, screen);
  const eng::UiNode* mascot = layout.node_of(*world.find("maskot", true));
  const eng::UiNode* shown = layout.node_of(*world.find(button, true));
  // 0 stands for "not laid out", so a caller has to rule it out before comparing distances.
  if (!mascot || !shown) return 0;
  // Dividing by the canvas scale takes the screen's size out of the result: 130 px at a scale of
  // 0.5 is 260 units. Distances from different screens can then be compared directly.
  return (shown->laid_out_center.x - mascot->laid_out_center.x) / eng::canvas_scale(screen);
}

// A window or a tablet wider than the game's column shows more at the sides; the gift's and
// the medals' buttons stay beside the mascot, not at the screen's far edges.
TEST_F(MenuTest, TheGiftAndMedalButtonsStayBesideTheMascotOnAnyScreen) {
  open_menu();
  frames(60);  // the menu's opening animations have ended
  // A narrow phone, a window wider than it is tall, and a tablet, so the column is narrower than
  // the screen in some cases.
  const glm::vec2 screens[] = {{390.0f, 844.0f}, {900.0f, 600.0f}, {768.0f, 1024.0f}};
  for (const char* button : {"hediyetuşu", "rozetlertuşu"}) {
    const float on_a_phone_shaped_screen =
        across_from_mascot(engine().world(), eng::kReferenceCanvas, button);
    // Without this check a missing button would pass, as 0 would be compared with 0 on every
    // screen.
    EXPECT_NE(on_a_phone_shaped_screen, 0.0f) << button;
    for (const glm::vec2 screen : screens)
      EXPECT_NEAR(across_from_mascot(engine().world(), screen, button), on_a_phone_shaped_screen,
                  1.0f)
          << button << " on " << screen.x << "×" << screen.y;
  }
}

// Where each of the settings' parts is shown on a phone, by name.
std::map<std::string, glm::vec2> settings_parts(const eng::World& world) {
  eng::UiLayout layout;
  layout.build(world, {390.0f, 844.0f});
  std::map<std::string, glm::vec2> parts;
  // Takes in every node of the menu, not just the panel's. If two nodes share a name, the later
  // one's centre replaces the earlier one's.
  for (const eng::UiNode& node : layout.nodes()) parts[node.object->name()] = node.center;
  return parts;
}

// Without the switch, each row below it takes the place of the one above: no empty row.
TEST_F(MenuTest, WhereThePhoneCannotVibrateItsRowIsNotShownAndLeavesNoGap) {
  // Indexed by the bool itself: shown[true] is the layout with vibration, shown[false] the one
  // without.
  std::map<std::string, glm::vec2> shown[2];
  for (const bool can : {true, false}) {
    engine().set_can_vibrate(can);
    open_menu();
    press("ayarlartuşu");
    frames(1);  // the opened panel's parts start
    shown[can] = settings_parts(engine().world());
  }
  for (const char* name : {"titreşimtuşu", "titreşimyazı"}) {
    // count() is used because operator[] would add the missing name with a default position.
    EXPECT_EQ(shown[true].count(name), 1u) << name;
    EXPECT_EQ(shown[false].count(name), 0u) << name;
  }
  // Each pair is a place and the part that moves into it: Instagram's icon goes where the
  // vibration icon was, and Facebook's where Instagram's was.
  const std::pair<const char*, const char*> moved_up[] = {{"titreşimtuşu", "instagramtuşu"},
                                                          {"titreşimyazı", "instagramyazı"},
                                                          {"instagramtuşu", "facebooktuşu"}};
  for (const auto& [above, row] : moved_up)
    EXPECT_EQ(shown[false][row].y, shown[true][above].y) << row << " takes " << above << "'s place";
  // The height of one row. With the vibration icon at 400 and Instagram's at 470 the step is 70,
  // so a language row at 610 has to move to 540. The subtractions can round, hence the small
  // tolerance here and the exact comparison above.
  const float step = shown[true]["instagramtuşu"].y - shown[true]["titreşimtuşu"].y;
  for (const char* below : {"dilyazı", "diltuşu"})
    EXPECT_NEAR(shown[true][below].y - shown[false][below].y, step, 0.01f) << below;
  EXPECT_EQ(shown[false]["müziktuşu"], shown[true]["müziktuşu"]) << "the row above stays";
}

TEST_F(MenuTest, TheLinksOpenTheirConfiguredHttpsPages) {
  open_menu();
  press("ayarlartuşu");
  press("instagramtuşu");
  press("facebooktuşu");
  const Strings urls = texts(EventKind::Url);
  // An assertion that stops the test, since the lines below index both entries.
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_TRUE(urls[0].starts_with("https://")) << urls[0];
  EXPECT_TRUE(urls[1].starts_with("https://")) << urls[1];
  EXPECT_NE(urls[0], urls[1]);
  EXPECT_TRUE(texts(EventKind::Error).empty());
}

// ---- music and its switch

TEST_F(MenuTest, TheSwitchFlipsSoundOffAndOnAndStoresIt) {
  open_menu();
  EXPECT_EQ(eng::volume(), 1.0f);
  EXPECT_EQ(icon(), "muzik_acik");
  press("ayarlartuşu");
  press("müziktuşu");
  EXPECT_EQ(muted(), 1);
  EXPECT_EQ(eng::volume(), 0.0f);
  EXPECT_EQ(icon(), "muzik_kapali");
  press("müziktuşu");
  EXPECT_EQ(muted(), 0);
  EXPECT_EQ(eng::volume(), 1.0f);
  EXPECT_EQ(icon(), "muzik_acik");
}

// 5 is treated as muted on opening, and one press must then bring back sound and store a plain 0.
// A switch that toggled by comparing with 1 would store 1 here and stay silent.
TEST_F(MenuTest, AStoredValueOtherThanZeroOrOneCountsAsOff) {
  engine().store().set(keys::muted, 5);
  open_menu();
  EXPECT_EQ(eng::volume(), 0.0f);
  EXPECT_EQ(icon(), "muzik_kapali");
  press("ayarlartuşu");
  press("müziktuşu");
  EXPECT_EQ(muted(), 0);
  EXPECT_EQ(eng::volume(), 1.0f);
}

TEST_F(MenuTest, SilenceIsRememberedAcrossARestartAndKeptOnThePlayField) {
  open_menu();
  press("ayarlartuşu");
  press("müziktuşu");
  // The volume goes back to full but the stored choice stays, so the silence after open_menu() can
  // only come from the menu reading the store.
  engine().restart(false);
  EXPECT_EQ(eng::volume(), 1.0f) << "a new program starts at full volume";
  open_menu();
  EXPECT_EQ(eng::volume(), 0.0f);
  EXPECT_EQ(icon(), "muzik_kapali");
  press("oynatuşu");
  frames(1);
  EXPECT_EQ(engine().scene(), "oyun");
  EXPECT_EQ(eng::volume(), 0.0f);
}

TEST_F(MenuTest, OneMusicObjectPlaysOnThroughEveryLoadAndTheSwitchStillWorks) {
  open_menu();
  press("oynatuşu");
  frames(2);
  // The menu's scene brings its own music object each time it loads. The one from the first load
  // is still playing, so the newcomer has to go without starting its sound.
  open_menu();
  frames(2);
  int music_objects = 0;
  for (const auto& o : engine().world().objects()) music_objects += o->find<müzik>() != nullptr;
  EXPECT_EQ(music_objects, 1);
  EXPECT_TRUE(object("müzik").survives());
  const Strings sounds = texts(EventKind::Sound);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "muzik"), 1) << "started once, never again";
  press("ayarlartuşu");
  press("müziktuşu");
  EXPECT_EQ(muted(), 1) << "the switch found the surviving music, not the copy that left";
  EXPECT_TRUE(texts(EventKind::Error).empty());
}

TEST_F(MenuTest, AFreshPressAsTheMenuOpensStartsARunALaterOneDoesNot) {
  // Loaded without running a frame, so the tap falls on the menu's very first one. Later in the
  // test the same tap comes after open_menu() and must leave the menu up.
  engine().load_now("anamenü");
  eng::input().tap();
  frames(2);
  EXPECT_EQ(engine().scene(), "oyun");
  open_menu();
  eng::input().tap();
  frames(2);
  EXPECT_EQ(engine().scene(), "anamenü");
}

// ---- music through a mixer, on a menu of its own

// A mixer with no device, so only the test pulls its sound.
std::unique_ptr<eng::MixerSound> silent_sound(std::vector<eng::Clip> clips) {
  // Kept alive as a local until the return value is built, so SDL sees the unknown driver name
  // while the mixer sound is being constructed.
  const test::ScopedEnvironment no_audio({{"SDL_AUDIODRIVER", "no-such-driver"}});
  return std::make_unique<eng::MixerSound>(std::move(clips));
}

class MusicMix : public test::EngineTest {
 protected:
  static constexpr std::size_t kLength = 100;
  // Rises from 0.005 to 0.5 and wraps after 100 samples. No value is 0, so silence cannot pass for
  // music, and each position in the loop has its own value.
  static float sample(std::size_t i) { return 0.005f * static_cast<float>(i % kLength + 1); }

  void SetUp() override {
    // The clip uses the mixer's own rate, so its samples can be compared exactly with what comes
    // out.
    eng::Clip ramp{"döngü", {}, eng::Mixer::kRate, true};
    for (std::size_t i = 0; i < kLength; ++i) ramp.samples.push_back(sample(i));
    sound_ = silent_sound({ramp});
    boot(test::fixtures("menu"));
  }
  void TearDown() override {
    // The engine is taken down first, so the sound still exists for as long as the engine may use
    // it.
    EngineTest::TearDown();
    sound_.reset();
  }
  std::vector<float> pull(std::size_t count) { return test::pull(sound_->mixer(), count); }
  std::unique_ptr<eng::MixerSound> sound_;
};

TEST_F(MusicMix, LoopsSampleExactAcrossSceneLoads) {
  engine().load_now("anamenü");
  frames(1);
  // Stops halfway through a loop, at sample(149) = 0.25. After the reload the next value must be
  // 0.255; a restart would give 0.005 again, and a second copy would add to the sum.
  std::vector<float> heard = pull(150);
  engine().load_now("anamenü");
  frames(2);
  const std::vector<float> after = pull(350);
  heard.insert(heard.end(), after.begin(), after.end());
  for (std::size_t i = 0; i < heard.size(); ++i)
    ASSERT_EQ(heard[i], sample(i)) << "sample " << i << ": a gap, a restart or a second copy";
}

TEST_F(MusicMix, MutingSilencesTheMixer) {
  engine().load_now("anamenü");
  frames(1);
  eng::input().press(*object("müziktuşu").find<eng::Button>());
  frames(2);
  pull(1000);  // past the volume's short ramp
  EXPECT_EQ(pull(10), std::vector<float>(10, 0.0f));
  EXPECT_EQ(sound_->mixer().volume(), 0.0f);
}

// This scene has no music object. The press must leave the icon, the volume and the store as they
// were and report one error.
TEST_F(MusicMix, WithoutMusicTheSwitchChangesNothing) {
  engine().load_now("sessiz");
  frames(1);
  EXPECT_EQ(object("müziktuşu").find<eng::Button>()->sprite.name, "muzik_acik");
  eng::input().press(*object("müziktuşu").find<eng::Button>());
  frames(2);
  // Looks the key up by name to tell "never written" from a stored 0.
  EXPECT_FALSE(engine().store().find(keys::muted.name).has_value());
  EXPECT_EQ(eng::volume(), 1.0f);
  EXPECT_EQ(texts(EventKind::Error).size(), 1u);
}

// The game's own scenes as a window plays them: each run waits for its first tap. The music is
// a ramp that counts its own samples, so a gap, a restart or a copy heard shows in the count.
class GameMusicMix : public test::GameMenu {
 protected:
  // Ten seconds, longer than the 180 frames, or three seconds, that the test plays. The ramp never
  // wraps, so a restart at any moment gives a wrong count.
  static constexpr std::size_t kLength = 10 * eng::Mixer::kRate;
  static float sample(std::size_t i) { return 1e-6f * static_cast<float>(i % kLength + 1); }

  void SetUp() override {
    eng::Clip ramp{"muzik", {}, eng::Mixer::kRate, true};
    for (std::size_t i = 0; i < kLength; ++i) ramp.samples.push_back(sample(i));
    // Created before the base class sets up the engine and released after its teardown, so it
    // spans the engine's whole life.
    sound_ = silent_sound({ramp});
    GameMenu::SetUp();
    engine().set_first_tap(true);
  }
  void TearDown() override {
    GameMenu::TearDown();
    sound_.reset();
  }
  // Frames at 60 Hz, each followed by the sound a device would take meanwhile.
  void play(int count) {
    for (int i = 0; i < count; ++i) {
      // The frame runs before the pull, so music started in the first frame is already in the
      // first samples and heard_[0] lines up with sample(0).
      frames(1);
      const std::vector<float> more = test::pull(sound_->mixer(), eng::Mixer::kRate / 60);
      heard_.insert(heard_.end(), more.begin(), more.end());
    }
  }
  std::unique_ptr<eng::MixerSound> sound_;
  // Grows through the whole test, so an index is the number of samples since the music began,
  // across every scene load.
  std::vector<float> heard_;
};

TEST_F(GameMusicMix, PlaysOnThroughTheFirstTapWaitAndEveryLoad) {
  engine().load_now("anamenü");
  play(30);
  eng::input().press(*object("oynatuşu").find<eng::Button>());
  // The run is loaded but held for its first tap during these frames; the music has to keep
  // advancing all the same.
  play(60);
  ASSERT_EQ(engine().scene(), "oyun");
  EXPECT_TRUE(engine().held_by(eng::Hold::first_tap));
  eng::input().tap();
  play(30);
  EXPECT_FALSE(engine().held());
  engine().load_now("oyun");  // a continue or a retry
  play(30);
  engine().load_now("anamenü");
  play(30);
  EXPECT_EQ(scene_loads(), (Strings{"anamenü", "oyun", "oyun", "anamenü"}));
  for (std::size_t i = 0; i < heard_.size(); ++i)
    ASSERT_EQ(heard_[i], sample(i)) << "sample " << i << ": a gap, a restart or a second copy";
  EXPECT_TRUE(texts(EventKind::Error).empty());
}

// ---- on the real binary: the switch remembered between two launches

TEST(MenuDriver, TheMusicSwitchIsRememberedBetweenLaunches) {
  test::TempDir dir;
  // Both launches get this one file, the only thing that carries the choice from the first process
  // to the second.
  const std::string store = (dir / "store.sqlite").string();
  const auto first = test::run_suzul(
      "load anamenü\nframe\npress ayarlartuşu\nframe 2\npress müziktuşu\nframe 2\nquit\n",
      {"--store", store});
  ASSERT_EQ(first.status, 0) << first.err;
  // The second launch opens the menu and presses nothing, so the zero volume must come from the
  // stored value.
  const auto second = test::run_suzul("load anamenü\nframe\ndump\n", {"--store", store});
  ASSERT_EQ(second.status, 0) << second.err;
  const test::Json dump = test::last_dump(second);
  EXPECT_EQ(dump["volume"], 0.0);
  EXPECT_EQ(dump["store"]["muted"], 1);
}

// ---- on the real binary: a settings row's words take a tap as its icon does

TEST(MenuDriver, ASettingsRowTakesATapOnItsWords) {
  // Presses the text objects instead of the icons, one for each of four rows. Each row leaves its
  // own trace in the dump: a stored flag for music and vibration, an opened page for the two
  // links.
  const auto r = test::run_suzul(
      "load anamenü\nframe\npress ayarlartuşu\nframe 2\npress müzikyazı\nframe 2\n"
      "press titreşimyazı\nframe 2\npress instagramyazı\nframe 2\npress facebookyazı\nframe 2\n"
      "dump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const test::Json dump = test::last_dump(r);
  EXPECT_EQ(dump["store"]["muted"], 1);
  EXPECT_EQ(dump["volume"], 0.0);
  EXPECT_EQ(dump["store"]["titreşimkapalı"], 1);
  const std::vector<test::Json> urls = test::events_of(dump, "url");
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_NE(urls[0]["url"].get<std::string>().find("instagram"), std::string::npos);
  EXPECT_NE(urls[1]["url"].get<std::string>().find("facebook"), std::string::npos);
}

// ---- on the real binary: the Instagram page asked for in the language the player reads

struct LinkLanguage {
  // Also becomes the test case's name, which GoogleTest requires to be unique and free of spaces
  // and punctuation.
  const char* name;
  const char* script;  // from the settings panel, open on the menu
  // The code expected at the end of the Instagram address, after "?hl=".
  const char* language;
};
void PrintTo(const LinkLanguage& l, std::ostream* os) {
  *os << l.name;
}

class LinksDriver : public ::testing::TestWithParam<LinkLanguage> {};

TEST_P(LinksDriver, FollowTheLanguageShown) {
  const auto r = test::run_suzul(
      std::string("load anamenü\nframe\npress ayarlartuşu\nframe 2\n") + GetParam().script +
      "press instagramtuşu\nframe 2\npress facebooktuşu\nframe 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<test::Json> urls = test::events_of(test::last_dump(r), "url");
  ASSERT_EQ(urls.size(), 2u);
  const std::string instagram = urls[0]["url"];
  // Checks the end of the address, so nothing may follow the language code.
  EXPECT_TRUE(instagram.ends_with(std::string("?hl=") + GetParam().language)) << instagram;
  const std::string facebook = urls[1]["url"];
  EXPECT_EQ(facebook.find("hl="), std::string::npos) << facebook << " names no language";
}

// The cases show the order of the languages: stored 1 is Turkish, with Indonesian before it and
// English after. Each case starts on a neighbour and gets to its language by a button, so the link
// must follow a switch made while the panel is open. The third goes to Turkish and back, so a link
// stuck on the first change would fail.
INSTANTIATE_TEST_SUITE_P(
    Menu, LinksDriver,
    ::testing::Values(
        LinkLanguage{"Turkish", "store dil 2\nframe\npress öncekidiltuşu\nframe 2\n", "tr"},
        LinkLanguage{"English", "store dil 1\nframe\npress sonrakidiltuşu\nframe 2\n", "en"},
        LinkLanguage{"EnglishAfterTurkish",
                     "store dil 2\nframe\npress öncekidiltuşu\nframe 2\npress "
                     "sonrakidiltuşu\nframe 2\n",
                     "en"},
        LinkLanguage{"Indonesian", "store dil 1\nframe\npress öncekidiltuşu\nframe 2\n", "id"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
