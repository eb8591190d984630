#pragma once
// The advertising service as the game sees it: interstitials made per ad unit, one rewarded
// video shared by the whole program, and their "closed" and "rewarded" events. The game never
// knows which service runs behind this (the simulated one, or a real network's).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.hpp"

namespace eng {

class Events;
class TextKey;

// A plain request: no targeting, keywords or extras.
struct AdRequest {};

// What a service tells the engine that runs it, and all it reaches: the engine decides what the
// reports mean (holding the game, when handlers run, a scene load they asked for).
class AdReports {
 public:
  virtual Events& record() = 0;
  // The words of `key` in the language shown (for what the service draws itself).
  virtual const std::string& text(const TextKey& key) = 0;
  // A handler of a raised event, for its owner.
  virtual void raised(Component& owner, const std::function<void()>& handler) = 0;
  // covering() may have changed.
  virtual void covering_changed() = 0;
  // The service acted on news from outside between frames (a driver command, the window's close
  // button): what its handlers asked for takes effect now.
  virtual void acted_between_frames() = 0;

 protected:
  ~AdReports() = default;
};

// Handlers run on the frame thread (step 7 of the frame, or at once between frames) and never
// after their component is gone, whatever became of its scene.
class AdEvent {
 public:
  void subscribe(Component& owner, std::function<void()> handler);
  void raise(AdReports& reports);
  void clear() { handlers_.clear(); }
  std::size_t size() const { return handlers_.size(); }

 private:
  struct Handler {
    Ref<Component> owner;
    std::function<void()> run;
  };
  std::vector<Handler> handlers_;
};

class Advert {
 public:
  virtual ~Advert() = default;
  virtual bool is_loaded() const = 0;
  AdEvent closed;
};

class Interstitial : public Advert {
 public:
  virtual void load(const AdRequest& request) = 0;
  // Shows it over the game when it has loaded; does nothing otherwise.
  virtual void show() = 0;
};

class RewardedVideo : public Advert {
 public:
  virtual void load(const AdRequest& request, const std::string& unit) = 0;
  // As Interstitial::show, for `unit`: the one video is loaded by whichever component asked
  // first, and each shows it for its own ad unit.
  virtual void show(const std::string& unit) = 0;
  AdEvent rewarded;
};

enum class AdState { none, loading, loaded, failed, showing };
const char* state_name(AdState state);

// The advertising interface the engine holds; the app chooses the service behind it at start.
// The engine holds the game (Hold::advertisement) while the service's advertisement covers the
// screen.
class AdService {
 public:
  virtual ~AdService() = default;
  // The engine, before anything else.
  void report_to(AdReports& reports) { reports_ = &reports; }
  const std::string& text_of(const TextKey& key) const { return reports().text(key); }
  virtual bool covering() const = 0;
  virtual std::shared_ptr<Interstitial> create_interstitial(const std::string& unit) = 0;
  // The same object for the whole program.
  virtual RewardedVideo& rewarded_video() = 0;
  AdRequest build_request() const { return {}; }

  // At the start of every frame, held or not, with its unscaled seconds: what the service has
  // heard since the last one is raised here, on the frame thread.
  virtual void tick(double seconds) = 0;
  // Program start again: nothing made, nothing shown.
  virtual void reset() = 0;

  // Where the advertisements stand, for the driver's dump and the page's state.
  virtual AdState interstitial_state() const = 0;  // of the latest interstitial made
  virtual AdState rewarded_state() const = 0;
  enum class Kind { interstitial, rewarded };
  virtual std::optional<Kind> showing() const = 0;

 protected:
  AdReports& reports() const;
  void record(std::string what) const;  // an "ad" event

 private:
  AdReports* reports_ = nullptr;
};
const char* kind_name(AdService::Kind kind);  // "interstitial" or "rewarded"

}  // namespace eng
