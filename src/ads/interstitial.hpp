#pragma once
// The interstitial between levels: one surviving instance for the whole program. The wins raise
// a counter; once it has reached two an interstitial is earned, and it shows when the player
// leaves that result, as the break before the next level, never over the win itself.
#include <memory>
#include <string>

#include "platform/ads/ads.hpp"
#include "platform/core/object.hpp"
#include "state/shared.hpp"

class bannerreklam : public eng::Behaviour<bannerreklam>, public shared::bannerreklam {
 public:
  std::string geçişid;  // ad unit
  // The surviving instance. Kept here, not with the other statics: it names this class.
  static eng::Static<eng::Ref<bannerreklam>> reklaam;

  static void describe(eng::Fields<bannerreklam>& f) {
    f("geçişid", &bannerreklam::geçişid)("sonrakisahne", &bannerreklam::sonrakisahne);
    f.operation("request", &bannerreklam::request);
  }
  // The player leaves a result for `scene`: an earned interstitial shows first, and the scene
  // loads once it is closed; without one (or with none loaded: that chance is lost) at once.
  static void leave_for(std::string scene);
  void start() override;
  void request();
  void adsclosed();

 private:
  bool show_before(const std::string& scene);

  std::shared_ptr<eng::Interstitial> inter;
  std::string sonrakisahne;  // where the player goes once the interstitial on screen is closed
};
