/*
 * Turns the page's queued callbacks into the states and events the game sees. Calls from the game
 * go out through api_, and tick() brings the answers back to hear(), which moves the state on.
 * open_ names the one break in progress, and a reward load that finds it taken waits in
 * reward_pending_ until the break ends. A break's last callback frees open_, closes what was still
 * showing and sends the waiting load.
 */
#include "platform/ads/placement.hpp"

#include <algorithm>

namespace eng {

// The game owns these; the service keeps weak pointers, and a strong one in shown_ while the
// advertisement is on screen.
class PlacementAds::Placed final : public eng::Interstitial {
 public:
  Placed(PlacementAds& service, std::string unit_id)
      : unit(std::move(unit_id)), service_(service) {}
  void load(const AdRequest&) override {
    service_.record("load interstitial");
    // No request goes to the page: the state follows from whether its script is there. While that
    // is unknown it stays loading until settle_loads().
    if (state == AdState::none || state == AdState::failed) state = service_.fresh_state();
  }
  bool is_loaded() const override { return state == AdState::loaded; }
  void show() override {
    if (state == AdState::loaded) service_.show_next(*this);
  }

  const std::string unit;
  AdState state = AdState::none;

 private:
  PlacementAds& service_;
};

class PlacementAds::Rewarded final : public RewardedVideo {
 public:
  explicit Rewarded(PlacementAds& service) : service_(service) {}
  void load(const AdRequest&, const std::string&) override {
    service_.record("load rewarded");
    if (state != AdState::none && state != AdState::failed) return;  // kept, or on its way
    state = AdState::loading;
    service_.load_reward();
  }
  bool is_loaded() const override { return state == AdState::loaded; }
  void show(const std::string&) override {  // the page's reward breaks have no units
    if (state == AdState::loaded) service_.show_reward();
  }
  // The object itself stays, since rewarded_video() hands out a reference to it for the whole
  // program.
  void forget() {
    state = AdState::none;
    closed.clear();
    rewarded.clear();
  }

  AdState state = AdState::none;

 private:
  PlacementAds& service_;
};

PlacementAds::PlacementAds(std::unique_ptr<PlacementApi> api)
    : api_(std::move(api)), rewarded_(std::make_unique<Rewarded>(*this)) {}

// Defined here, where Rewarded is complete, as the unique_ptr to it needs.
PlacementAds::~PlacementAds() = default;

std::shared_ptr<eng::Interstitial> PlacementAds::create_interstitial(const std::string& unit) {
  // Entries of interstitials the game has let go are removed here, so the list stays as short as
  // what is in use.
  std::erase_if(interstitials_, [](const auto& ad) { return ad.expired(); });
  auto made = std::make_shared<Placed>(*this, unit);
  interstitials_.push_back(made);
  return made;
}

RewardedVideo& PlacementAds::rewarded_video() {
  return *rewarded_;
}

AdState PlacementAds::fresh_state() const {
  switch (status_) {
    case Status::ready:
      return AdState::loaded;  // the page preloads its breaks; whether one fills shows at the break
    case Status::waiting:
      return AdState::loading;
    case Status::off:
      break;
  }
  return AdState::failed;
}

// Empties the whole queue in order, so one frame may carry a break from its offer to its end.
void PlacementAds::tick(double) {
  while (const auto heard = api_->take()) hear(*heard);
}

void PlacementAds::hear(PlacementApi::Heard heard) {
  using Heard = PlacementApi::Heard;
  switch (heard) {
    case Heard::ready:
    case Heard::off:
      status_ = heard == Heard::ready ? Status::ready : Status::off;
      return settle_loads();
    case Heard::before_ad:
    case Heard::after_ad:
      return cover(heard == Heard::before_ad);
    case Heard::reward_offered:
      // An offer counts only while the break that asked for it is open; after a reset, for
      // example, open_ is none and it is passed over.
      if (open_ != Open::reward_asked) return;
      open_ = Open::reward_offered;
      rewarded_->state = AdState::loaded;
      return;
    case Heard::viewed:
      // One reward for each showing: the flag is set before the handlers run, and a repeated
      // callback stops here.
      if (rewarded_->state != AdState::showing || reward_given_) return;
      reward_given_ = true;
      record("rewarded");
      return rewarded_->rewarded.raise(reports());
    case Heard::dismissed:
      // Closes at once but leaves open_ taken until reward_done. A load from the closed handler
      // therefore becomes loading with reward_pending_ set, and goes to the page when the break
      // has ended.
      if (rewarded_->state == AdState::showing) close_reward();
      return;
    case Heard::reward_done:
      return end_reward_break();
    case Heard::next_done:
      return end_next_break();
  }
}

// The page's script came, or will not: what waited for it loads or fails now.
void PlacementAds::settle_loads() {
  for (const auto& weak : interstitials_)
    if (const auto ad = weak.lock(); ad && ad->state == AdState::loading) ad->state = fresh_state();
  // Without the script no callback will end an open break, so the slot and the waiting load are
  // dropped here.
  if (status_ == Status::off) {
    open_ = Open::none;
    reward_pending_ = false;
    if (rewarded_->state == AdState::loading || rewarded_->state == AdState::loaded)
      rewarded_->state = AdState::failed;
  }
  ask_pending_reward();
}

void PlacementAds::load_reward() {
  if (status_ == Status::off) {
    rewarded_->state = AdState::failed;
    return;
  }
  // Set even when the page can be asked at once: ask_pending_reward() clears it on asking,
  // otherwise the end of a break or the script's arrival tries again.
  reward_pending_ = true;
  ask_pending_reward();
}

void PlacementAds::ask_pending_reward() {
  if (!reward_pending_ || status_ != Status::ready || open_ != Open::none) return;
  reward_pending_ = false;
  open_ = Open::reward_asked;
  api_->ask_reward();
}

void PlacementAds::show_reward() {
  if (open_ != Open::reward_offered) return;
  // Leaving reward_offered matters: show_next() may supersede an offer, but not a video that is
  // playing.
  open_ = Open::reward_showing;
  rewarded_->state = AdState::showing;
  reward_given_ = false;
  record("show rewarded");
  api_->show_reward();
}

void PlacementAds::show_next(Placed& ad) {
  // An offer the player has not taken is ended by the next break, as the page's interface
  // means it to be; any other open break keeps the interstitial from showing.
  if (open_ == Open::reward_offered) {
    // The ignored offer still sends its reward_done later. Counting it lets end_reward_break()
    // tell that one from the end of a newer reward break.
    ++superseded_;
    rewarded_->state = AdState::none;
  } else if (open_ != Open::none) {
    // The interstitial stays loaded, so the game can show it later.
    return;
  }
  open_ = Open::next_showing;
  ad.state = AdState::showing;
  // Finds the owning pointer for the reference, so the advertisement lives until its break ends
  // even if the game drops it meanwhile.
  for (const auto& weak : interstitials_)
    if (const auto kept = weak.lock(); kept.get() == &ad) shown_ = kept;
  record("show interstitial");
  api_->next(ad.unit);
}

void PlacementAds::close_reward() {
  // The state changes before the event, so that a handler can load the next video straight away.
  rewarded_->state = AdState::none;
  record("closed");
  rewarded_->closed.raise(reports());
}

// adBreakDone comes last of every break: whatever it did not say yet, it says now.
void PlacementAds::end_reward_break() {
  // For an offer replaced by an interstitial the count goes from 1 to 0 and nothing else changes:
  // the interstitial keeps its slot, its cover and its state.
  if (superseded_ > 0) {
    --superseded_;
    return;
  }
  cover(false);
  // Freed before close_reward() below, whose handlers may then show an interstitial.
  if (open_ != Open::next_showing) open_ = Open::none;
  switch (rewarded_->state) {
    case AdState::loading:  // no offer came: not ready, capped, nothing preloaded, …
      if (!reward_pending_) rewarded_->state = AdState::failed;  // else asked for the next break
      break;
    case AdState::loaded:
      rewarded_->state = AdState::none;
      break;
    // Reached when no dismissal was heard; after one the state is no longer showing, so closed is
    // not raised twice.
    case AdState::showing:
      close_reward();
      break;
    default:
      break;
  }
  ask_pending_reward();
}

void PlacementAds::end_next_break() {
  cover(false);
  if (open_ == Open::next_showing) open_ = Open::none;
  // Taking the pointer out first makes showing() empty for the closed handlers, while the local
  // copy keeps the advertisement alive until they have been raised.
  if (const auto ad = std::move(shown_)) {
    shown_.reset();
    ad->state = AdState::none;
    record("closed");
    ad->closed.raise(reports());
  }
  ask_pending_reward();
}

void PlacementAds::cover(bool covering) {
  // Stored before the report, because the engine may ask covering() in answer to it.
  covering_ = covering;
  reports().covering_changed();
}

bool PlacementAds::covering() const {
  return covering_;
}

// status_ is kept, as whether the script came is a matter of the page; PagePlacement reports a
// missing relay only once.
void PlacementAds::reset() {
  rewarded_->forget();
  interstitials_.clear();
  shown_.reset();
  open_ = Open::none;
  reward_pending_ = false;
  reward_given_ = false;
  covering_ = false;
  superseded_ = 0;
}

AdState PlacementAds::interstitial_state() const {
  // Newest first, passing over those the game no longer holds.
  for (auto it = interstitials_.rbegin(); it != interstitials_.rend(); ++it)
    if (const auto ad = it->lock()) return ad->state;
  return AdState::none;
}

AdState PlacementAds::rewarded_state() const {
  return rewarded_->state;
}

std::optional<AdService::Kind> PlacementAds::showing() const {
  if (rewarded_->state == AdState::showing) return Kind::rewarded;
  // Set from show_next() to the end of the break, so this can be true while covering() is false.
  if (shown_) return Kind::interstitial;
  return std::nullopt;
}

}  // namespace eng
