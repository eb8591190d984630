#pragma once
// The advertising service over the browser's ad placement interface for games (adBreak() and
// adConfig()). The interstitial is a break of type "next" shown when the game shows it; the one
// rewarded video is a break of type "reward", "loaded" once it offers its showAdFn. One break is
// open at a time; a reward offer the player never took is ended by the next break ("ignored").
// Without the publisher's script every load fails, as when no network fills it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ads.hpp"

namespace eng {

// The page's side: calls into adBreak() and what its callbacks said, oldest first.
class PlacementApi {
 public:
  enum class Heard {
    ready = 1,       // the script is there and adConfig's onReady came
    off,             // no script: not configured, offline or blocked
    before_ad,       // an advertisement covers the page
    after_ad,        // and is gone
    reward_offered,  // beforeReward(showAdFn)
    viewed,          // adViewed
    dismissed,       // adDismissed
    reward_done,     // adBreakDone of the reward break
    next_done,       // adBreakDone of the interstitial break
  };
  virtual ~PlacementApi() = default;
  virtual void ask_reward() = 0;                   // adBreak({type: 'reward', ...})
  virtual void show_reward() = 0;                  // the offer's showAdFn()
  virtual void next(const std::string& name) = 0;  // adBreak({type: 'next', name, ...})
  virtual std::optional<Heard> take() = 0;
};

class PlacementAds : public AdService {
 public:
  explicit PlacementAds(std::unique_ptr<PlacementApi> api);
  ~PlacementAds() override;

  std::shared_ptr<eng::Interstitial> create_interstitial(const std::string& unit) override;
  RewardedVideo& rewarded_video() override;
  void tick(double seconds) override;
  void reset() override;
  bool covering() const override;
  AdState interstitial_state() const override;
  AdState rewarded_state() const override;
  std::optional<Kind> showing() const override;

  class Placed;
  class Rewarded;

 private:
  enum class Status { waiting, ready, off };
  enum class Open { none, reward_asked, reward_offered, reward_showing, next_showing };
  friend class Placed;
  friend class Rewarded;
  // What a load becomes now: loaded once the page's script is ready, failed without one.
  AdState fresh_state() const;
  void hear(PlacementApi::Heard heard);
  void settle_loads();
  void load_reward();
  void ask_pending_reward();
  void show_reward();
  void show_next(Placed& ad);
  void close_reward();
  void end_reward_break();
  void end_next_break();
  void cover(bool covering);

  std::unique_ptr<PlacementApi> api_;
  Status status_ = Status::waiting;
  Open open_ = Open::none;
  bool reward_pending_ = false;  // asked for while the page could not ask yet
  bool reward_given_ = false;
  bool covering_ = false;  // between the page's beforeAd and the break's end
  int superseded_ = 0;     // ignored offers whose adBreakDone is still to come
  std::unique_ptr<Rewarded> rewarded_;
  std::vector<std::weak_ptr<Placed>> interstitials_;
  std::shared_ptr<Placed> shown_;
};

}  // namespace eng
