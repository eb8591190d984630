#pragma once
// A rewarded video after a run doubles the money the run earned; the same video can also
// continue a run. Which reward a video brings is told by flags, as every rewarded handler
// hears every reward of the one shared video.
#include <string>

#include "ads/message.hpp"
#include "platform/ads/ads.hpp"
#include "platform/core/object.hpp"
#include "state/shared.hpp"

class ödüllüreklam : public eng::Behaviour<ödüllüreklam>, public shared::ödüllüreklam {
 public:
  std::string id;                    // ad unit
  bool devam = false;                // a continue video was shown and its reward has not come yet
  eng::Ref<eng::Object> erortext;    // no video to show
  eng::Ref<eng::Object> x2erortext;  // the same, on the double-earnings button
  eng::Ref<eng::Object> videoizlepanel;  // the continue offer its continue video goes on from

  static void describe(eng::Fields<ödüllüreklam>& f) {
    f("id", &ödüllüreklam::id)("devam", &ödüllüreklam::devam)("erortext", &ödüllüreklam::erortext)(
        "x2erortext", &ödüllüreklam::x2erortext);
    f("videoizlepanel", &ödüllüreklam::videoizlepanel);
    f.operation("requestAds", &ödüllüreklam::requestAds);
    f.operation("showAds2", &ödüllüreklam::showAds2);
    f.operation("showAds3", &ödüllüreklam::showAds3);
    f.operation("Reward", &ödüllüreklam::Reward);
  }
  void start() override;
  void requestAds();
  void showAds2();  // double the earnings
  void showAds3();  // continue the run
  void videorewarded2();
  void videoclosed2();
  void Reward();

 private:
  eng::RewardedVideo& video() const { return adsui::taken(rAd2); }
  bool show_or_say(const eng::Ref<eng::Object>& message);
  eng::RewardedVideo* rAd2 = nullptr;
};

// Turns a double-earnings reward into money at its next frame.
class x2money : public eng::Behaviour<x2money>, public shared::x2money {
 public:
  eng::Ref<eng::Object> x2button;

  static void describe(eng::Fields<x2money>& f) { f("x2button", &x2money::x2button); }
  void update() override;
};

class showads : public eng::Behaviour<showads> {
 public:
  static void describe(eng::Fields<showads>&) {}
};
