#pragma once
// Watching a rewarded video on the continue offer goes on with the run at the gun reached.
#include <string>

#include "ads/message.hpp"
#include "platform/ads/ads.hpp"
#include "platform/core/object.hpp"
#include "platform/time/routine.hpp"
#include "state/shared.hpp"

class videoizle : public eng::Behaviour<videoizle>, public shared::videoizle {
 public:
  std::string id;  // ad unit
  eng::Ref<eng::Object> videoizlepanel;
  eng::Ref<eng::Object> erortext;   // no video to show
  eng::Ref<eng::Object> erortext2;  // a reward came

  static void describe(eng::Fields<videoizle>& f) {
    f("id", &videoizle::id)("videoizlepanel", &videoizle::videoizlepanel);
    f("erortext", &videoizle::erortext)("erortext2", &videoizle::erortext2);
    f.operation("requestAds", &videoizle::requestAds);
    f.operation("showAds", &videoizle::showAds);
    f.operation("Rewarddevamet", &videoizle::Rewarddevamet);
  }
  void start() override;
  void requestAds();
  void showAds();
  void videorewarded();
  void videoclosed();
  void Rewarddevamet();

 private:
  eng::RewardedVideo& video() const { return adsui::taken(rAd); }
  eng::RewardedVideo* rAd = nullptr;
};
