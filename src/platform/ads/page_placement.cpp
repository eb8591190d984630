// The page's ad placement interface, through web/ads.js (window.suzulAds), which relays every
// callback of adBreak() into a queue that the game empties at the start of its frames.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "platform/ads/placement.hpp"

namespace eng {

namespace {

class PagePlacement final : public PlacementApi {
 public:
  void ask_reward() override { EM_ASM(window.suzulAds.reward();); }
  void show_reward() override { EM_ASM(window.suzulAds.showReward();); }
  void next(const std::string& name) override {
    EM_ASM(window.suzulAds.next(UTF8ToString($0));, name.c_str());
  }
  std::optional<Heard> take() override {
    if (!looked_) {
      looked_ = true;
      missing_ = EM_ASM_INT(return window.suzulAds ? 0 : 1;) != 0;
      if (missing_) return Heard::off;  // a page without the relay: no advertisements
    }
    if (missing_) return std::nullopt;
    const int code = EM_ASM_INT(return window.suzulAds.take(););
    if (code < static_cast<int>(Heard::ready) || code > static_cast<int>(Heard::next_done))
      return std::nullopt;
    return static_cast<Heard>(code);
  }

 private:
  bool looked_ = false;
  bool missing_ = false;
};

}  // namespace

std::unique_ptr<PlacementApi> page_placement_api() {
  return std::make_unique<PagePlacement>();
}

}  // namespace eng
#endif
