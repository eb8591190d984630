#pragma once
// The interstitial between levels: one surviving instance for the whole program shows one
// whenever the counter that wins raise has reached two.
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
    f("geçişid", &bannerreklam::geçişid);
    f.operation("request", &bannerreklam::request);
  }
  void start() override;
  void update() override;
  void request();
  void adsclosed();

 private:
  std::shared_ptr<eng::Interstitial> inter;
};
