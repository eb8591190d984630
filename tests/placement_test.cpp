// The service over the page's ad placement interface, with the game's own advertising
// components, fed the page's callbacks in their documented order. The phone test plays the same
// in chromium; here are the paths a short session there cannot reach: the interstitial's break
// and a reward offer that the next break ends.
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/interstitial.hpp"
#include "platform/ads/placement.hpp"
#include "state/shared.hpp"
#include "support.hpp"

using eng::AdState;
using Heard = eng::PlacementApi::Heard;
using Strings = std::vector<std::string>;

namespace {

// The page as the service sees it: the breaks asked for, and the callbacks to hand over.
struct Page {
  Strings asked;
  std::deque<Heard> heard;
};

class PageApi final : public eng::PlacementApi {
 public:
  explicit PageApi(Page& page) : page_(page) {}
  void ask_reward() override { page_.asked.push_back("reward"); }
  void show_reward() override { page_.asked.push_back("showAdFn"); }
  void next(const std::string& name) override { page_.asked.push_back("next " + name); }
  std::optional<Heard> take() override {
    if (page_.heard.empty()) return std::nullopt;
    const Heard h = page_.heard.front();
    page_.heard.pop_front();
    return h;
  }

 private:
  Page& page_;
};

class Placement : public test::EngineTest {
 protected:
  void SetUp() override {
    eng::EngineOptions options;
    options.scenes = test::fixtures("ads");
    options.store = dir_ / "store.sqlite";
    options.texts = test::game_scenes() / "texts";
    engine_ = std::make_unique<eng::Engine>(
        options, std::make_unique<eng::PlacementAds>(std::make_unique<PageApi>(page_)));
  }
  // The page says this, and the game hears it in its next frame.
  void hear(std::initializer_list<Heard> heard) {
    page_.heard.insert(page_.heard.end(), heard);
    frames(1);
  }
  eng::AdService& service() { return engine().ads(); }
  Strings asked() { return std::exchange(page_.asked, {}); }

  Page page_;
};

TEST_F(Placement, TheInterstitialIsANextBreakThatHoldsTheGameUntilItIsDone) {
  engine().load_now("anamenü");
  frames(1);
  EXPECT_EQ(service().interstitial_state(), AdState::loading) << "the script is on its way";
  hear({Heard::ready});
  EXPECT_EQ(service().interstitial_state(), AdState::loaded);
  shared::bannerreklam::karakterölüm = 2;
  frames(1);
  EXPECT_EQ(asked(), Strings{}) << "not over the win";
  scene_loads();
  bannerreklam::leave_for("boş");
  EXPECT_EQ(asked(), Strings{"next deneme-gecis"}) << "as the player leaves the result";
  frames(1);
  bannerreklam::leave_for("oyun");  // pressed again before the advertisement came
  EXPECT_EQ(asked(), Strings{});
  hear({Heard::before_ad});
  EXPECT_TRUE(engine().held());
  EXPECT_TRUE(scene_loads().empty()) << "the next scene waits for the break";
  hear({Heard::after_ad, Heard::next_done});
  EXPECT_FALSE(engine().held());
  EXPECT_EQ(scene_loads(), Strings{"oyun"}) << "the latest choice";
  EXPECT_EQ(service().interstitial_state(), AdState::loaded) << "closed, and the next one made";
  EXPECT_FALSE(service().showing().has_value());
}

TEST_F(Placement, ANextBreakEndsAnUntakenRewardOfferAndTheVideoIsAskedForAfterIt) {
  hear({Heard::ready});
  engine().load_now("oyun");
  frames(1);
  EXPECT_EQ(asked(), Strings{"reward"}) << "two components, one break";
  hear({Heard::reward_offered});
  EXPECT_EQ(service().rewarded_state(), AdState::loaded);
  const auto interstitial = service().create_interstitial("ara");
  interstitial->load({});
  interstitial->show();
  EXPECT_EQ(asked(), Strings{"next ara"});
  EXPECT_EQ(service().rewarded_state(), AdState::none);
  hear({Heard::reward_done});  // "ignored"
  service().rewarded_video().load({}, "deneme-devam");
  EXPECT_EQ(asked(), Strings{}) << "never a second break while one is open";
  hear({Heard::next_done});
  EXPECT_EQ(asked(), Strings{"reward"});
  EXPECT_EQ(service().rewarded_state(), AdState::loading);
}

TEST_F(Placement, WithoutTheScriptEveryLoadFailsAndNothingIsAsked) {
  hear({Heard::off});
  engine().load_now("oyun");
  frames(1);
  EXPECT_EQ(service().rewarded_state(), AdState::failed);
  service().rewarded_video().show("deneme-devam");
  EXPECT_EQ(asked(), Strings{});
  EXPECT_FALSE(engine().held());
}

}  // namespace
