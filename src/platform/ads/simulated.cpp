/*
 * Plays an advertising network with timers and commands in place of a real one. A load takes an
 * advertisement from none or failed to loading, and tick() or a command ends it as loaded or
 * failed. A show puts it in showing_, the single screen slot, and closing returns it to none, or
 * to loading if another load was asked for meanwhile. The frame drives this through tick(), the
 * driver through command() and the player through close_on_screen(); the last two also report that
 * they acted between frames.
 */
#include "platform/ads/simulated.hpp"

#include <algorithm>
#include <stdexcept>

namespace eng {

// What the simulation keeps of one advertisement, whichever kind it is.
class SimulatedAds::Ad {
 public:
  Ad(SimulatedAds& service, bool is_video) : video(is_video), service_(service) {}
  virtual ~Ad() = default;
  virtual Advert& advert() = 0;
  // Back to how the program found it: nothing loaded, nobody listening.
  virtual void forget() {
    state = AdState::none;
    unit.clear();
    seconds = 0;
    reload_after_close = earned = reward_given = false;
    advert().closed.clear();
  }
  const char* kind() const { return video ? "rewarded" : "interstitial"; }

  const bool video;  // the rewarded video, else an interstitial
  AdState state = AdState::none;
  std::string unit;
  double seconds = 0;  // loading, or on screen
  bool reload_after_close = false;
  bool earned = false;  // rewarded: its countdown ran out
  bool reward_given = false;

 protected:
  // The derived classes are no friends of the service, so they reach its private begin_load() and
  // begin_show() through these two.
  void request_load() { service_.begin_load(*this); }
  void request_show() { service_.begin_show(*this); }

 private:
  SimulatedAds& service_;
};

namespace {

// One object with two faces: the game holds it as an Interstitial, the service as an Ad. Both
// share one reference count, which is how the service sees that the game has let go.
class SimInterstitial final : public Interstitial, public SimulatedAds::Ad {
 public:
  SimInterstitial(SimulatedAds& service, std::string unit_id) : Ad(service, false) {
    unit = std::move(unit_id);
  }
  Advert& advert() override { return *this; }
  void load(const AdRequest&) override { request_load(); }
  bool is_loaded() const override { return state == AdState::loaded; }
  void show() override { request_show(); }
};

class SimRewarded final : public RewardedVideo, public SimulatedAds::Ad {
 public:
  explicit SimRewarded(SimulatedAds& service) : Ad(service, true) {}
  Advert& advert() override { return *this; }
  void forget() override {
    Ad::forget();
    RewardedVideo::rewarded.clear();
  }
  void load(const AdRequest&, const std::string&) override { request_load(); }
  bool is_loaded() const override { return state == AdState::loaded; }
  void show(const std::string& unit_id) override {
    if (state == AdState::loaded) unit = unit_id;  // not while on screen: its card keeps its unit
    request_show();
  }
};

}  // namespace

SimulatedAds::SimulatedAds() : rewarded_(std::make_unique<SimRewarded>(*this)) {}
// Defined where Ad is complete, because the header only declares it and unique_ptr has to destroy
// it.
SimulatedAds::~SimulatedAds() = default;

std::shared_ptr<Interstitial> SimulatedAds::create_interstitial(const std::string& unit) {
  auto made = std::make_shared<SimInterstitial>(*this, unit);
  interstitials_.push_back(made);
  return made;
}

RewardedVideo& SimulatedAds::rewarded_video() {
  // RewardedVideo and Ad are unrelated bases, so the way from one to the other leads through the
  // derived class; the constructor puts nothing else in rewarded_.
  return static_cast<SimRewarded&>(*rewarded_);
}

void SimulatedAds::set_mode(AdsMode mode) {
  // Indexed by the value of AdsMode, so the order must match its enumerators and a new one needs
  // an entry here.
  static constexpr Mode kModes[] = {Mode::automatic, Mode::manual, Mode::failing};  // AdsMode's
  mode_ = kModes[static_cast<int>(mode)];
}

void SimulatedAds::play_in_window(float fail_rate, std::uint64_t seed) {
  mode_ = Mode::timed;
  // Clamped so that the comparison in advance() stays between no failures and nothing but
  // failures.
  fail_rate_ = std::clamp(fail_rate, 0.0f, 1.0f);
  random_.seed(seed);
}

void SimulatedAds::reset() {
  // Cleared before the list, as it may point to an interstitial that only the list keeps alive.
  showing_ = nullptr;
  interstitials_.clear();
  rewarded_->forget();
  mode_ = Mode::automatic;
  fail_rate_ = 0.0f;
}

std::vector<SimulatedAds::Ad*> SimulatedAds::ads_in_play() {
  // An interstitial only the simulation still holds is gone for the game, unless it is shown.
  std::erase_if(interstitials_, [this](const std::shared_ptr<Ad>& ad) {
    // A count of 1 is the list's own pointer. The one on screen stays in any case, since showing_
    // is a plain pointer to it.
    return ad.use_count() == 1 && ad.get() != showing_;
  });
  // A separate list, so a closed handler that makes a new interstitial during tick() does not
  // disturb the loop; the new one is first advanced on the next tick.
  std::vector<Ad*> in_play;
  for (const auto& ad : interstitials_) in_play.push_back(ad.get());
  in_play.push_back(rewarded_.get());
  return in_play;
}

void SimulatedAds::tick(double seconds) {
  for (Ad* ad : ads_in_play()) advance(*ad, seconds);
}

void SimulatedAds::advance(Ad& ad, double seconds) {
  if (ad.state == AdState::loading) {
    // Outside the window a load ends on the first tick after it was asked for; in manual mode it
    // stays until a command.
    if (mode_ == Mode::automatic || mode_ == Mode::failing)
      finish_load(ad, mode_ == Mode::automatic);
    if (mode_ != Mode::timed) return;
    // Timed loads end once kLoadSeconds have added up. A rate of 0.25 gives a threshold of 2500,
    // so draws from 0 to 2499 fail; at 0 none does, and at 1 every draw lies below 10000.
    ad.seconds += seconds;
    if (ad.seconds >= kLoadSeconds)
      finish_load(ad, static_cast<float>(random_.range(0, 9999)) >= fail_rate_ * 10000.0f);
  } else if (ad.state == AdState::showing) {
    if (mode_ == Mode::manual) return;
    // In automatic and failing mode whatever is on screen ends on the next tick, a video with its
    // reward first.
    if (mode_ != Mode::timed) {
      if (ad.video) grant_reward();
      return close(ad);
    }
    ad.seconds += seconds;
    // The countdown only marks the reward as earned. It is handed over in close_on_screen(), and
    // an interstitial waits there for the player too.
    if (ad.video && ad.seconds >= kRewardSeconds) ad.earned = true;
  }
}

void SimulatedAds::begin_load(Ad& ad) {
  record(std::string("load ") + ad.kind());
  // A ready video is kept and a running load goes on; one asked for on screen follows the close.
  if (ad.state == AdState::showing) ad.reload_after_close = true;
  // From loaded, loading or showing the state is left alone, so repeated loads never restart the
  // timer.
  if (ad.state != AdState::none && ad.state != AdState::failed) return;
  ad.state = AdState::loading;
  ad.seconds = 0;
}

void SimulatedAds::finish_load(Ad& ad, bool filled) {
  ad.state = filled ? AdState::loaded : AdState::failed;
  ad.seconds = 0;
}

void SimulatedAds::begin_show(Ad& ad) {
  // Nothing is shown unless loaded, nor while another advertisement has the screen; the refused
  // one stays loaded.
  if (ad.state != AdState::loaded || showing_) return;
  ad.state = AdState::showing;
  ad.seconds = 0;
  ad.earned = ad.reward_given = false;
  // Set before the report below, because covering() reads it.
  showing_ = &ad;
  reports().covering_changed();  // held, as a phone holds an app under a full-screen one
  record(std::string("show ") + ad.kind());
}

void SimulatedAds::grant_reward() {
  Ad& ad = *rewarded_;
  // Both flags come first: reward_given makes covering() false for the report that follows, and it
  // keeps close_on_screen() from giving the reward again.
  ad.earned = ad.reward_given = true;
  reports().covering_changed();  // watched to its end: the game goes on under the card
  record("rewarded");
  static_cast<SimRewarded&>(ad).RewardedVideo::rewarded.raise(reports());
}

void SimulatedAds::close(Ad& ad) {
  // All state is settled before the event at the end, so a closed handler finds the screen free
  // and can load or show again. If a reload was asked for, the advertisement is already loading
  // and a further load changes nothing.
  ad.state = ad.reload_after_close ? AdState::loading : AdState::none;
  ad.reload_after_close = false;
  ad.seconds = 0;
  showing_ = nullptr;
  reports().covering_changed();
  record("closed");
  ad.advert().closed.raise(reports());
}

void SimulatedAds::command(AdCommand what) {
  switch (what) {
    case AdCommand::fill:
    case AdCommand::fail:
      for (Ad* ad : ads_in_play())
        if (ad->state == AdState::loading) finish_load(*ad, what == AdCommand::fill);
      // Ending loads raises no event, so there is nothing for the engine to act on between frames.
      return;
    case AdCommand::reward:
      // Also covers an empty screen, since showing_ is then null and rewarded_ never is.
      if (showing_ != rewarded_.get()) throw std::runtime_error("no rewarded video is on screen");
      if (showing_->reward_given)
        throw std::runtime_error("the video on screen has given its reward already");
      grant_reward();
      break;
    case AdCommand::close:
      if (!showing_) throw std::runtime_error("no advertisement is on screen");
      close(*showing_);
      break;
  }
  reports().acted_between_frames();
}

void SimulatedAds::close_on_screen() {
  if (!showing_) return;
  Ad& ad = *showing_;
  // An interstitial ignores the button for its first two seconds. A video may be closed at any
  // time, but before its countdown has run out it gives no reward.
  if (!ad.video && ad.seconds < kInterstitialCloseAfter) return;
  // Like a phone's, the game hears of the reward as the video goes away.
  if (ad.earned && !ad.reward_given) grant_reward();
  close(ad);
  reports().acted_between_frames();
}

bool SimulatedAds::covering() const {
  // Once the reward is given the video no longer holds the game, though it stays in showing_ until
  // closed.
  return showing_ && !showing_->reward_given;
}

std::optional<SimulatedAds::OnScreen> SimulatedAds::on_screen() const {
  if (!showing_) return std::nullopt;
  const Ad& ad = *showing_;
  OnScreen shown;
  shown.rewarded = ad.video;
  shown.unit = ad.unit;
  const double length = ad.video ? kRewardSeconds : kInterstitialCloseAfter;
  // An interstitial 0.5 seconds in has 1.5 left and is not closable; a video 3 seconds in has 2
  // left and is. A reward granted by command shows 0 at once.
  shown.seconds_left = ad.earned ? 0.0 : std::max(0.0, length - ad.seconds);
  shown.earned = ad.earned;
  shown.closable = ad.video || ad.seconds >= kInterstitialCloseAfter;
  return shown;
}

AdState SimulatedAds::interstitial_state() const {
  // The newest one the game still holds or that is on screen; those waiting to be erased by
  // ads_in_play() are passed over.
  for (auto it = interstitials_.rbegin(); it != interstitials_.rend(); ++it)
    if (it->use_count() > 1 || it->get() == showing_) return (*it)->state;
  return AdState::none;
}

std::optional<AdService::Kind> SimulatedAds::showing() const {
  if (!showing_) return std::nullopt;
  return showing_->video ? Kind::rewarded : Kind::interstitial;
}

AdState SimulatedAds::rewarded_state() const {
  return rewarded_->state;
}

}  // namespace eng
