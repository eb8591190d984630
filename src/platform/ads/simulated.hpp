#pragma once
// A stand-in for an advertising network, for players and testers alike. In the window a load
// takes about a second and may fail at a chosen rate, and what is shown waits for the player's
// close button (a rewarded video earns its reward after its countdown). Under the headless
// driver it follows the driver's modes: auto, manual (the `ad` commands) and fail.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ads.hpp"
#include "platform/system/random.hpp"

namespace eng {

// The driver's modes: every load fills at once and a shown one ends at once; loads wait and a
// shown one stays for the commands; every load fails.
enum class AdsMode { automatic, manual, failing };
// The driver's commands: fill or fail every pending load; reward or close what is on screen.
enum class AdCommand { fill, fail, reward, close };

class SimulatedAds : public AdService {
 public:
  static constexpr double kLoadSeconds = 1.0;
  static constexpr double kRewardSeconds = 5.0;
  static constexpr double kInterstitialCloseAfter = 2.0;

  SimulatedAds();
  ~SimulatedAds() override;

  std::shared_ptr<Interstitial> create_interstitial(const std::string& unit) override;
  RewardedVideo& rewarded_video() override;

  void set_mode(AdsMode mode);
  // The window's timing; `fail_rate` is the share of loads that fail, 0 to 1.
  void play_in_window(float fail_rate, std::uint64_t seed);
  // Throws when there is nothing the command applies to.
  void command(AdCommand what);
  // Program start again: nothing made, nothing shown, mode auto.
  void reset() override;
  void tick(double seconds) override;
  bool covering() const override;

  struct OnScreen {
    bool rewarded = false;
    std::string unit;
    double seconds_left = 0;  // of the reward's countdown, or until it may be closed
    bool earned = false;      // rewarded: the countdown ran out
    bool closable = false;    // interstitial: long enough on screen
  };
  std::optional<OnScreen> on_screen() const;
  // The player's close button: a rewarded video hands over its earned reward first.
  void close_on_screen();

  AdState interstitial_state() const override;
  AdState rewarded_state() const override;
  std::optional<Kind> showing() const override;

  class Ad;

 private:
  enum class Mode { automatic, manual, failing, timed };
  friend class Ad;
  void begin_load(Ad& ad);
  void begin_show(Ad& ad);
  void finish_load(Ad& ad, bool filled);
  void grant_reward();
  void close(Ad& ad);
  void advance(Ad& ad, double seconds);
  // Everything loading or shown: the interstitials still held by the game, and the video.
  std::vector<Ad*> ads_in_play();

  Mode mode_ = Mode::automatic;
  float fail_rate_ = 0.0f;
  Random random_;
  std::vector<std::shared_ptr<Ad>> interstitials_;
  std::weak_ptr<Ad> latest_interstitial_;
  std::unique_ptr<Ad> rewarded_;
  Ad* showing_ = nullptr;
};

}  // namespace eng
