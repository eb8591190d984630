// Advertising: the simulated service, the interstitial cadence, the rewarded continue and the
// rewarded double earnings, which share one video and hear each other's rewards.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ads/double_earnings.hpp"
#include "ads/interstitial.hpp"
#include "ads/rewarded_continue.hpp"
#include "dump.hpp"
#include "platform/ads/ad_card.hpp"
#include "platform/ads/simulated.hpp"
#include "platform/api.hpp"
#include "platform/time/clock.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"

using eng::AdState;
using eng::EventKind;
using test::Json;
using Strings = std::vector<std::string>;

namespace {

// Fixture for the tests that drive the engine in-process. SetUp boots it on the "ads" fixture
// scenes, and the tests then read event lists to see what the service did. A list is emptied by
// reading it, so a bare ad_events() call in a test means that what came before is not under test.
class Ads : public test::EngineTest {
 protected:
  void SetUp() override { boot(test::fixtures("ads")); }
  // Hides the base load and throws away the scene events it causes. A later scene_loads()
  // therefore reports just the loads that the tested action brought about, not the test's own
  // set-up.
  void load(const std::string& scene) {
    EngineTest::load(scene);
    texts(EventKind::Scene);
  }
  // The cast is unchecked, so it holds as long as the engine booted here runs on the simulated
  // service.
  eng::SimulatedAds& service() { return static_cast<eng::SimulatedAds&>(engine().ads()); }
  videoizle& continue_video() { return component<videoizle>("reklamlar"); }
  ödüllüreklam& double_video() { return component<ödüllüreklam>("reklamlar"); }
  // What the service did since the last call.
  Strings ad_events() { return texts(EventKind::Ad); }
};

// ---- the interstitial cadence

struct Cadence {
  // Value given to bannerreklam.karakterölüm before the player leaves.
  int counter;
  // Interstitials expected on leaving, 0 or 1; it also decides whether the next scene has to wait.
  int shows;
  // Value the counter must hold right after leaving.
  int after;
};
void PrintTo(const Cadence& c, std::ostream* os) {
  *os << "counter " << c.counter;
}

// Takes its scene set-up from Ads and its numbers from Cadence, so the cases below differ in
// nothing but the counter.
class InterstitialCadence : public Ads, public ::testing::WithParamInterface<Cadence> {};

TEST_P(InterstitialCadence, AtTwoOrMoreOneShowsAsThePlayerLeavesAndCountingStartsAgain) {
  load("anamenü");
  frames(1);  // loaded
  ad_events();
  // Set after the scene is up and an interstitial is loaded, so the counter alone decides whether
  // one shows.
  shared::bannerreklam::karakterölüm = GetParam().counter;
  frames(60);
  EXPECT_TRUE(ad_events().empty()) << "never over the result it was earned on";
  // This call is the trigger: it looks at the counter, shows the interstitial if one is due, and
  // otherwise loads the scene straight away.
  bannerreklam::leave_for("boş");
  const Strings events = ad_events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "show interstitial"), GetParam().shows);
  EXPECT_EQ(shared::bannerreklam::karakterölüm, GetParam().after);
  // With one show expected the list must be empty, because the load is put off until the
  // advertisement closes. With none expected, "boş" must already have been loaded.
  EXPECT_EQ(scene_loads().empty(), GetParam().shows == 1) << "the next scene waits for it";
}

// The cases sit around the threshold. A counter of 1 shows nothing and stays 1, so leaving does
// not count by itself. Both 2 and 3 show one and end at 0, so the counter is cleared rather than
// lowered by two.
INSTANTIATE_TEST_SUITE_P(Ads, InterstitialCadence,
                         ::testing::Values(Cadence{1, 0, 1}, Cadence{2, 1, 0}, Cadence{3, 1, 0}));

// Manual mode leaves the menu's request in the loading state until a fill command, which never
// comes here. The player must not be kept waiting for it, and the spent chance must not be saved
// up for a later scene.
TEST_F(Ads, AChanceWithNothingLoadedIsLostAndTheCounterStillResets) {
  service().set_mode(eng::AdsMode::manual);
  load("anamenü");
  shared::bannerreklam::karakterölüm = 2;
  frames(1);
  bannerreklam::leave_for("boş");
  // The single event is the menu's own request: leaving adds neither a show nor a second load.
  EXPECT_EQ(ad_events(), Strings{"load interstitial"});
  EXPECT_EQ(shared::bannerreklam::karakterölüm, 0);
  EXPECT_EQ(service().interstitial_state(), AdState::loading);
  EXPECT_EQ(scene_loads(), Strings{"boş"}) << "at once";
}

// The reklam object outlives scene loads, so going back to the menu creates a second one. That
// copy has to remove itself, or two components would answer the same events.
TEST_F(Ads, LoadingTheMenuAgainLeavesTheFirstInstanceTheOnlySurvivor) {
  load("anamenü");
  // The reference is held across the second load, which is valid because this object survives it.
  eng::Object& first = object("reklam");
  load("anamenü");
  frames(1);
  std::vector<const eng::Object*> instances;
  for (const auto& o : engine().world().objects())
    if (o->name() == "reklam") instances.push_back(o.get());
  // An assertion rather than an expectation, since the next line indexes the list.
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_EQ(instances[0], &first);
  EXPECT_TRUE(first.survives());
  // The static handle must still lead to the component on the surviving object, not to the copy
  // that has gone.
  EXPECT_EQ(bannerreklam::reklaam->get(), first.find<bannerreklam>());
  EXPECT_EQ(ad_events(), (Strings{"load interstitial", "load interstitial"}))
      << "the copy asks for one before it goes";
}

// Follows one interstitial through its whole cycle: shown on leaving, closed a frame later, the
// postponed scene loaded, and a replacement requested in the same frame and ready one frame after
// that.
TEST_F(Ads, AClosedInterstitialLetsThePlayerOnAndIsFollowedAtOnceByANewOneLoading) {
  load("anamenü");
  frames(1);  // loaded
  ad_events();
  shared::bannerreklam::karakterölüm = 2;
  bannerreklam::leave_for("boş");
  EXPECT_EQ(ad_events(), Strings{"show interstitial"});
  EXPECT_TRUE(scene_loads().empty());
  frames(1);  // auto mode closes it
  // The order matters: the close is reported first and the new request follows it.
  EXPECT_EQ(ad_events(), (Strings{"closed", "load interstitial"}));
  EXPECT_EQ(scene_loads(), Strings{"boş"});
  EXPECT_EQ(service().interstitial_state(), AdState::loading);
  frames(1);
  EXPECT_EQ(service().interstitial_state(), AdState::loaded);
}

// ---- the rewarded continue

TEST_F(Ads, AContinueVideoClosesTheOfferAndReloadsThePlayFieldToGoOn) {
  // The fixture scene holds both video components on one object, reklamlar, and the offer panel,
  // devampaneli.
  load("oyun");
  frames(1);  // loaded
  // Together with the time scale of 0, this puts the game in the state of a run that has ended
  // with the offer open.
  shared::kontrol::playerkont = false;
  eng::set_time_scale(0);
  continue_video().showAds();
  // The pending flag goes up when the video is shown, not when the reward comes. The reward
  // handler needs it to tell a continue from a doubling.
  EXPECT_TRUE(shared::videoizle::devaam);
  EXPECT_FLOAT_EQ(eng::time_scale(), 1.0f);
  frames(1);  // rewarded and closed
  EXPECT_FALSE(shared::videoizle::devaam);
  EXPECT_TRUE(shared::kontrol::playerkont);
  // The continue is written to the store before the play field is loaded afresh, so the new scene
  // can find it there.
  EXPECT_EQ(engine().store().get(keys::devam), 1);
  EXPECT_EQ(scene_loads(), Strings{"oyun"});
}

// A close without a reward must leave no trace except the pending flag, and the handlers left over
// from the first video must not make the second reward count twice.
TEST_F(Ads, AVideoClosedEarlyContinuesNothingAndTheNextRewardContinuesOnce) {
  service().set_mode(eng::AdsMode::manual);
  load("oyun");
  service().command(eng::AdCommand::fill);
  continue_video().showAds();
  service().command(eng::AdCommand::close);
  EXPECT_TRUE(scene_loads().empty());
  EXPECT_TRUE(shared::videoizle::devaam) << "closing early leaves it pending";
  EXPECT_EQ(service().rewarded_state(), AdState::loading) << "a close asks for the next video";
  service().command(eng::AdCommand::fill);
  // Both pairs of handlers hear the reward below. Exactly one load of "oyun" is expected, so
  // handling it a second time must do nothing.
  continue_video().showAds();  // a second pair of handlers
  service().command(eng::AdCommand::reward);
  EXPECT_EQ(scene_loads(), Strings{"oyun"});
}

// The offer ran out under the video: that run is over and already paid.
TEST_F(Ads, ARewardAfterTheOfferRanOutContinuesNothing) {
  // Manual mode lets the test put the end of the offer between the show and the reward.
  service().set_mode(eng::AdsMode::manual);
  load("oyun");
  service().command(eng::AdCommand::fill);
  continue_video().showAds();
  // Switching the panel off stands for the offer running out; the reward handler has to notice
  // that it is no longer open.
  object("devampaneli").set_active(false);
  service().command(eng::AdCommand::reward);
  EXPECT_TRUE(scene_loads().empty());
  // The flag is lowered even though nothing was continued, so a later reward cannot be taken for
  // this one.
  EXPECT_FALSE(shared::videoizle::devaam);
  // Looks for the key itself rather than its value: a refused continue must not write the key at
  // all.
  EXPECT_FALSE(engine().store().find(keys::devam.name).has_value());
}

// ---- the rewarded double earnings

TEST_F(Ads, OneDoubleEarningsRewardHeardByBothHandlersDoublesOnce) {
  // Both components subscribe to the one shared video, so a single reward arrives at the
  // continue's old handlers as well as the doubling's. The money may still be doubled just once.
  service().set_mode(eng::AdsMode::manual);
  load("oyun");
  shared::moneyy::coins = 100.0f;
  shared::score::gelenpara = 40.0f;
  service().command(eng::AdCommand::fill);
  continue_video().showAds();  // closed early: its handlers stay subscribed
  service().command(eng::AdCommand::close);
  // The continue is still pending after the early close. With the panel closed its handler must
  // not continue the run when the doubling's reward arrives.
  object("devampaneli").set_active(false);  // the offer ran out
  service().command(eng::AdCommand::fill);
  double_video().showAds2();
  EXPECT_TRUE(shared::ödüllüreklam::ikikpara);
  service().command(eng::AdCommand::reward);
  EXPECT_TRUE(shared::x2money::x2para);
  EXPECT_FALSE(shared::ödüllüreklam::ikikpara);
  // The reward merely raises x2para. The money moves when a component picks that flag up during
  // these frames and lowers it again.
  frames(2);
  // The run's 40 is added to the balance once more, 100 + 40 = 140, while the run's own figure
  // goes from 40 to 80. Doubling twice would give more than 140.
  EXPECT_FLOAT_EQ(shared::moneyy::coins, 140.0f);
  EXPECT_FLOAT_EQ(shared::score::gelenpara, 80.0f);
  EXPECT_FLOAT_EQ(engine().store().get(keys::para), 140.0f);
  EXPECT_FALSE(shown("x2tuşu"));
  EXPECT_FALSE(shared::x2money::x2para);
  EXPECT_TRUE(scene_loads().empty());
}

// Calls the handler directly, without a video, to pin down its branch for a reward that was not
// meant for it: it passes the doubling on by raising x2para and lowers the request.
TEST_F(Ads, TheContinueHandlerHandsOnADoubleEarningsRewardWithNoContinuePending) {
  load("oyun");
  shared::ödüllüreklam::ikikpara = true;
  continue_video().Rewarddevamet();
  EXPECT_TRUE(shared::x2money::x2para);
  EXPECT_FALSE(shared::ödüllüreklam::ikikpara);
  EXPECT_TRUE(scene_loads().empty());
}

// One reward can answer two requests. Here the second component's own continue is pending and the
// doubling flag is up, and neither may swallow the other.
TEST_F(Ads, ARewardForBothDoublesTheEarningsAndContinuesTheRun) {
  service().set_mode(eng::AdsMode::manual);
  load("oyun");
  service().command(eng::AdCommand::fill);
  double_video().showAds3();
  // showAds3 marks its continue in the component's own devam field, not in the shared devaam flag
  // that showAds raises.
  EXPECT_TRUE(double_video().devam);
  shared::ödüllüreklam::ikikpara = true;
  service().command(eng::AdCommand::reward);
  EXPECT_TRUE(shared::x2money::x2para);
  EXPECT_EQ(engine().store().get(keys::devam), 1);
  EXPECT_EQ(scene_loads(), Strings{"oyun"});
}

// ---- with no video to show

class WithNoVideo;
// One button pressed while no video is available, and the message it must bring up.
struct NoVideo {
  const char* name;
  // Takes the fixture as an argument because the components can be reached only through a running
  // test.
  std::function<void(WithNoVideo&)> press;
  std::string message;  // the object that says there is no video
};
void PrintTo(const NoVideo& c, std::ostream* os) {
  *os << c.name;
}

// Makes the two component accessors public, so that the press functions in the parameter list,
// which are not members, can call them.
class WithNoVideo : public Ads, public ::testing::WithParamInterface<NoVideo> {
 public:
  void press_now() { GetParam().press(*this); }
  using Ads::continue_video;
  using Ads::double_video;
};

TEST_P(WithNoVideo, OnlyTheMessageShowsForTwoSeconds) {
  // Set before the scene loads, since the components request their video then and it is that
  // request which has to fail.
  service().set_mode(eng::AdsMode::failing);
  load("oyun");
  frames(1);
  ASSERT_EQ(service().rewarded_state(), AdState::failed);
  // Drops the failed request, so that the check for no events further down speaks for the press
  // alone.
  ad_events();
  press_now();
  // Compares both message objects with the expected name, so showing the wrong message fails as
  // well as showing none.
  const auto only_the_message = [&] {
    for (const std::string each : {"videoyok", "x2videoyok"})
      EXPECT_EQ(shown(each), each == GetParam().message) << each;
  };
  only_the_message();
  // At 60 frames a second, 119 frames are 1.98 s and the message must still be up. Two more make
  // 121, or 2.02 s, and it must be gone.
  frames(119);
  only_the_message();
  frames(2);
  EXPECT_FALSE(shown(GetParam().message));
  EXPECT_TRUE(ad_events().empty());
  // None of the three request flags may stay up, or a reward for some later video would be taken
  // as the answer to this press. The offer stays open too.
  EXPECT_FALSE(shared::videoizle::devaam);
  EXPECT_FALSE(shared::ödüllüreklam::ikikpara);
  EXPECT_FALSE(double_video().devam);
  EXPECT_TRUE(shown("devampaneli"));
}

// Both ways to ask for a continue must bring up videoyok, although they live in different
// components; the doubling has its own message.
INSTANTIATE_TEST_SUITE_P(
    Ads, WithNoVideo,
    ::testing::Values(
        NoVideo{"continue", [](WithNoVideo& w) { w.continue_video().showAds(); }, "videoyok"},
        NoVideo{"continue by the second", [](WithNoVideo& w) { w.double_video().showAds3(); },
                "videoyok"},
        NoVideo{"double", [](WithNoVideo& w) { w.double_video().showAds2(); }, "x2videoyok"}),
    [](const ::testing::TestParamInfo<NoVideo>& p) {
      // Test names may hold just letters, digits and underscores, so "continue by the second"
      // becomes "continue_by_the_second".
      std::string name;
      for (char ch : std::string(p.param.name)) name += ch == ' ' ? '_' : ch;
      return name;
    });

// ---- handlers of a scene that was left

TEST_F(Ads, AHandlerOfALeftSceneIsNeverCalledWhenTheEventComesBetweenFrames) {
  // No frame runs between the load and the reward, so the old scene's handlers have to be out of
  // reach as soon as the scene is replaced, not at some later update.
  service().set_mode(eng::AdsMode::manual);
  load("oyun");
  service().command(eng::AdCommand::fill);
  continue_video().showAds();
  load("boş");
  service().command(eng::AdCommand::reward);
  service().command(eng::AdCommand::close);
  EXPECT_TRUE(shared::videoizle::devaam) << "nobody handled the reward";
  EXPECT_TRUE(scene_loads().empty());
  EXPECT_EQ(service().rewarded_state(), AdState::none) << "nobody asked for the next video";
}

TEST_F(Ads, AHandlerOfALeftSceneIsNeverCalledWhenTheEventComesInAFrame) {
  load("oyun");
  frames(1);  // loaded
  continue_video().showAds();
  // Goes past the fixture's load, which would have emptied the scene events. "boş" therefore stays
  // in the list, and the final check shows that the reward added no "oyun" to it.
  engine().load_now("boş");
  frames(1);  // auto mode: rewarded and closed
  EXPECT_TRUE(shared::videoizle::devaam);
  EXPECT_EQ(scene_loads(), Strings{"boş"});
}

// The one shared video is loaded by whoever asked first; each panel still shows its own unit.
TEST_F(Ads, EachPanelShowsItsOwnAdUnitWhoeverAskedForTheVideo) {
  // Both panels request a video when the scene loads, and after a close the next one is requested
  // again. The unit must come from the panel that shows it, not from the request that filled it.
  service().set_mode(eng::AdsMode::manual);
  load("oyun");
  // The order covers a change of panel in both directions and the same panel twice running.
  const std::vector<std::pair<std::function<void()>, std::string>> shows{
      {[&] { continue_video().showAds(); }, "deneme-devam"},
      {[&] { double_video().showAds2(); }, "deneme-x2"},
      {[&] { double_video().showAds2(); }, "deneme-x2"},
      {[&] { continue_video().showAds(); }, "deneme-devam"}};
  for (const auto& [show, unit] : shows) {
    // Closing uses the video up, so each round has to fill a new one before it can show.
    service().command(eng::AdCommand::fill);
    show();
    ASSERT_TRUE(service().on_screen().has_value());
    EXPECT_EQ(service().on_screen()->unit, unit);
    service().command(eng::AdCommand::close);
  }
}

// ---- the simulated service in the window

class InTheWindow : public Ads {
 protected:
  // Output size in pixels. The close button is placed for it and releases are measured against it,
  // so both helpers have to use the same value.
  static constexpr glm::vec2 kOutput{540.0f, 960.0f};
  void SetUp() override {
    Ads::SetUp();
    service().play_in_window(0.0f, 1);
  }
  // Adds half a frame before truncating, so a product just under a whole number does not lose a
  // frame: 0.9 s gives 54.5 and so 54 frames.
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  // Centre of the close button. Call it only while a card is up and can be closed, as it reads
  // both optionals without checking them.
  glm::vec2 close_button() {
    const auto button = eng::ad_close_button(*service().on_screen(), kOutput);
    return {button->x + button->w * 0.5f, button->y + button->h * 0.5f};
  }
  void release(glm::vec2 at) { eng::release_on_ad(service(), at, kOutput); }
};

// Loading takes about a second here: still under way after 54 frames, done after 66. The first
// video is left at 3 s, too early to earn anything, and the second is watched for 5.1 s, which is
// enough.
TEST_F(InTheWindow, AVideoClosedEarlyForfeitsAndOneWatchedToItsEndRewards) {
  load("oyun");
  seconds(0.9);
  EXPECT_EQ(service().rewarded_state(), AdState::loading);
  seconds(0.2);
  ASSERT_EQ(service().rewarded_state(), AdState::loaded);
  ad_events();
  continue_video().showAds();
  seconds(3);
  // A release near the corner misses the button and must leave the video running.
  release({1.0f, 1.0f});
  EXPECT_TRUE(service().on_screen().has_value()) << "only its button closes it";
  release(close_button());
  // No reward appears in the list, and one close brings two load requests.
  EXPECT_EQ(ad_events(), (Strings{"show rewarded", "closed", "load rewarded", "load rewarded"}));
  seconds(1.1);
  continue_video().showAds();
  seconds(5.1);
  EXPECT_TRUE(service().on_screen()->earned);
  EXPECT_TRUE(scene_loads().empty()) << "the game hears of the reward as the video goes away";
  release(close_button());
  EXPECT_EQ(scene_loads(), Strings{"oyun"});
}

TEST_F(InTheWindow, TheCardHoldsTheGameAndItsOwnCountdownRunsOn) {
  load("oyun");
  seconds(1.1);
  continue_video().showAds();
  // Taken with the card already up. The later comparison is exact, so not even one frame of game
  // time may pass while the card shows.
  const double played = eng::clock().unscaled_time;
  seconds(30);
  EXPECT_EQ(eng::clock().unscaled_time, played);
  EXPECT_TRUE(service().on_screen()->earned);
  release(close_button());
  // Closing has to lift the hold, or the scene loaded by the reward would stand still.
  EXPECT_FALSE(engine().held());
  EXPECT_EQ(scene_loads(), Strings{"oyun"});
}

TEST_F(InTheWindow, AnInterstitialCanBeClosedAfterTwoSeconds) {
  load("anamenü");
  seconds(1.1);
  shared::bannerreklam::karakterölüm = 2;
  bannerreklam::leave_for("boş");
  frames(1);
  EXPECT_FALSE(service().on_screen()->closable);
  // Until it can be closed the card has no button at all, so there is nothing for a release to
  // hit.
  EXPECT_FALSE(eng::ad_close_button(*service().on_screen(), kOutput).has_value());
  seconds(2.1);
  ASSERT_TRUE(service().on_screen()->closable);
  release(close_button());
  EXPECT_FALSE(service().on_screen().has_value());
  EXPECT_EQ(service().interstitial_state(), AdState::loading);
}

TEST_F(InTheWindow, LoadsFailAtTheChosenRate) {
  // Replaces the setting made in SetUp. A first argument of 1 makes the load fail where 0 let it
  // succeed, and it has to be set before the scene requests its video.
  service().play_in_window(1.0f, 1);
  load("oyun");
  seconds(1.1);
  EXPECT_EQ(service().rewarded_state(), AdState::failed);
}

// ---- through the driver

const Json& ads_of(const Json& dump) {
  return dump["ads"];
}

// One script and the three entries of the dump's "ads" part that it must lead to.
struct DriverAds {
  const char* script;
  const char* interstitial;
  const char* rewarded;
  const char* showing;  // "" for null
};
void PrintTo(const DriverAds& c, std::ostream* os) {
  *os << c.script;
}

class AdsModes : public ::testing::TestWithParam<DriverAds> {};

TEST_P(AdsModes, TheDumpSaysWhereEachAdvertisementStands) {
  const DriverAds& c = GetParam();
  const auto r =
      test::run_suzul(std::string(c.script) + "\ndump\n", {"--scenes", test::fixtures("ads")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Copied rather than bound to a reference, because ads_of returns a reference into its argument
  // and that may be a temporary.
  const Json ads = ads_of(test::last_dump(r));
  EXPECT_EQ(ads["interstitial"], c.interstitial);
  EXPECT_EQ(ads["rewarded"], c.rewarded);
  if (std::string(c.showing).empty())
    EXPECT_TRUE(ads["showing"].is_null());
  else
    EXPECT_EQ(ads["showing"], c.showing);
}

// The rows walk through the states. The play field alone requests no interstitial, manual mode
// stays at "loading" however many frames pass, a restart puts both back to "none", and in
// automatic mode a shown video is over and its successor requested within one frame.
INSTANTIATE_TEST_SUITE_P(
    Ads, AdsModes,
    ::testing::Values(
        DriverAds{"frame", "none", "none", ""},
        DriverAds{"load anamenü\nframe\nload oyun\nframe 2", "loaded", "loaded", ""},
        DriverAds{"ads fail\nload oyun\nframe 2", "none", "failed", ""},
        DriverAds{"ads manual\nload oyun\nframe 5", "none", "loading", ""},
        DriverAds{"ads manual\nload oyun\nframe\nad fill", "none", "loaded", ""},
        DriverAds{"ads manual\nload oyun\nframe\nad fail", "none", "failed", ""},
        DriverAds{"ads manual\nload oyun\nframe\nad fill\ncall videoizle showAds\nframe 5", "none",
                  "showing", "rewarded"},
        DriverAds{"ads manual\nload oyun\nframe\nad fill\ncall videoizle showAds\nrestart", "none",
                  "none", ""},
        DriverAds{"load oyun\nframe 2\ncall videoizle showAds\nframe", "none", "loading", ""}));

// Paths of rewarded videos that meet at a result panel: whatever each reward was for, and in
// whichever order the result's components update, the run is credited once, doubled at most
// once, and its money label shows what the balance gained.
struct PaidResult {
  const char* what;
  std::string to_the_last_offer;  // ends with the last run's continue offer open
  std::string to_the_result;      // from there to the result, settled
};
void PrintTo(const PaidResult& c, std::ostream* os) {
  *os << c.what;
}

// The character holds still and touches the lower edge a while into the run.
const std::string kDie =
    "set karakter rigidbody gravity_scale 0\nset karakter rigidbody velocity 0,0\nrun 3\n"
    "contact karakter altsınır\nrun 2\nad fill\nframe\n";
// Lets the continue offer run out, then fills the next video so that the result's doubling button
// has one to show.
const std::string kToTheResult = "run 12\nad fill\nframe\n";
const std::string kDoubleOnTheResult = "press x2tuşu\nframe 2\nad reward\nframe 3\n";

class PaidOnce : public ::testing::TestWithParam<PaidResult> {};

// Takes two dumps, one with the last offer still open and one at the settled result, and judges
// the difference. Earlier runs in the same script have been credited by the first dump and so do
// not count.
TEST_P(PaidOnce, CreditsTheRunOnceDoubledOnceAndShowsWhatItCredited) {
  const PaidResult& c = GetParam();
  const auto r = test::run_suzul("ads manual\nstore para 10\nload oyun\nad fill\n" +
                                 c.to_the_last_offer + "dump\n" + c.to_the_result + "dump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = test::dumps_of(r);
  ASSERT_EQ(d.size(), 2u);
  ASSERT_TRUE(test::active(d[0], "devampaneli"));
  ASSERT_TRUE(test::active(d[1], "tekrarpaneli"));
  EXPECT_TRUE(test::scene_loads(d[1]).empty()) << "the result stays";
  const int score = static_cast<int>(d[1]["statics"]["score.scoree"].get<float>());
  // Without this a run worth nothing would pass, as zero doubled is still zero.
  ASSERT_GT(score / 2, 0) << "a run that earned money";
  const float gained = d[1]["store"]["para"].get<float>() - d[0]["store"]["para"].get<float>();
  // A run pays half its score in whole coins: a score of 25 pays 12, doubled 24. Halving after
  // doubling would give 25, so the order of the operations matters.
  EXPECT_FLOAT_EQ(gained, 2.0f * static_cast<float>(score / 2));
  EXPECT_EQ(test::fields_of(d[1], "gelenparayazı", "text")["text"],
            std::string("+").append(std::to_string(static_cast<int>(gained))));
  EXPECT_FALSE(d[1]["statics"]["x2money.x2para"]) << "nothing is left to double a later run";
  for (const Json& one : d) EXPECT_EQ(test::errors_of(one), "");
}

// The description also serves as the test's name, so it must consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Driver, PaidOnce,
    ::testing::Values(
        // The doubling video of a result closed early stays asked for; a continue video watched
        // in a later run hands it on, to the result that run ends on.
        PaidResult{"a_doubling_left_pending",
                   kDie + kToTheResult +
                       "press x2tuşu\nframe 2\nad close\npress retrytuşu\nframe 3\n" + kDie +
                       "press videoizletuşu\nframe 2\nad reward\nad close\nframe 2\n" + kDie,
                   "run 12\nframe 3\n"},
        // A continue video closed early, the offer run out and paid: the doubling video's reward
        // reaches the continue's handler too, and continues nothing.
        PaidResult{"a_late_continue_reward", kDie + "press videoizletuşu\nframe 2\nad close\n",
                   kToTheResult + kDoubleOnTheResult},
        PaidResult{"a_late_continue_reward_of_the_second_video",
                   kDie + "call ödüllüreklam showAds3\nframe 2\nad close\n",
                   kToTheResult + kDoubleOnTheResult}),
    [](const ::testing::TestParamInfo<PaidResult>& p) { return p.param.what; });

// The second win has earned an interstitial. It shows as the player leaves that win's result,
// not over the win, and the scene they chose comes once it is closed.
struct LeavingAWin {
  const char* button;
  const char* scene;
};
void PrintTo(const LeavingAWin& c, std::ostream* os) {
  *os << c.button;
}

class EarnedInterstitial : public ::testing::TestWithParam<LeavingAWin> {};

// The counter starts at 1 and leaving shows an interstitial from 2 on, so the one seen here proves
// that the win itself was counted. The three dumps are taken at the result, after the button, and
// after the advertisement has closed.
TEST_P(EarnedInterstitial, ShowsAsThePlayerLeavesTheWinsResult) {
  const LeavingAWin& c = GetParam();
  const auto r = test::run_suzul(
      "ads manual\nload anamenü\nad fill\nframe 2\nset bannerreklam.karakterölüm 1\n"
      "store kaldığısilah 9\nstore devam 1\nload oyun\nad fill\nframe 2\n"
      "set canabrı9.can9 10\ncontact gun9 kckkursun\nframe\nrun 5\ndump\npress " +
      std::string(c.button) + "\nframe 3\ndump\nad close\nframe 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = test::dumps_of(r);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_TRUE(ads_of(d[0])["showing"].is_null()) << "not over the win";
  EXPECT_TRUE(test::active(d[0], "tekrarpaneli"));
  EXPECT_EQ(ads_of(d[1])["showing"], "interstitial");
  EXPECT_TRUE(test::scene_loads(d[1]).empty()) << "the next scene waits for the break";
  EXPECT_EQ(test::scene_loads(d[2]), Strings{c.scene});
  EXPECT_EQ(d[2]["statics"]["bannerreklam.karakterölüm"], 0);
  for (const Json& one : d) EXPECT_EQ(test::errors_of(one), "");
}

// Both ways out of the result have to pass through the interstitial and still arrive at their own
// scene.
INSTANTIATE_TEST_SUITE_P(Driver, EarnedInterstitial,
                         ::testing::Values(LeavingAWin{"retrytuşu", "oyun"},
                                           LeavingAWin{"anamenütuşu", "anamenü"}));

// A script error ends the program with status 2 and names the script line. Just the start of the
// message is compared, because the rest may differ between the two commands.
TEST(AdsDriver, RewardAndCloseWithNothingOnScreenAreErrors) {
  for (const char* command : {"reward", "close"}) {
    const auto r = test::run_suzul(std::string("ad ") + command + "\n");
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_NE(r.err.find("error: line 1: no "), std::string::npos) << r.err;
  }
}

TEST(AdsDriver, TheAdvertisementCardCoversTheScreenshot) {
  test::TempDir dir;
  const auto file = dir / "reklam.png";
  const auto r = test::run_suzul(
      "ads manual\nload oyun\nframe\nad fill\ncall videoizle showAds\nframe\nscreenshot " +
      file.string() + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The deleter frees the surface even when a failed assertion leaves the test early.
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> png(IMG_Load(file.c_str()),
                                                                     SDL_FreeSurface);
  ASSERT_NE(png, nullptr) << IMG_GetError();
  // Converted so that a pixel is four bytes in the order red, green, blue, alpha, whatever format
  // the picture was loaded in.
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
      SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  const auto pixel = [&](int x, int y) {
    // Rows are found by pitch, the length of a row in bytes, which may be more than the width
    // times four.
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(5, 5), (std::vector<int>{20, 18, 28})) << "the backdrop, corner to corner";
  // The mirror image of (5, 5) in a picture of 1080 by 1920: 1079 - 5 = 1074 and 1919 - 5 = 1914.
  EXPECT_EQ(pixel(1074, 1914), (std::vector<int>{20, 18, 28}));
  EXPECT_EQ(pixel(80, 270), (std::vector<int>{43, 37, 64})) << "the card";
}

}  // namespace
