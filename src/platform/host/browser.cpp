// The browser's host: the page's canvas and WebGL, its storage (web/store-copy.js), its ad
// placement interface (web/ads.js), the browser's languages and console, and the app that may
// host the page (window.suzulHost, the Android package) for quitting.
#include <emscripten/console.h>
#include <emscripten/emscripten.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/ads/placement.hpp"
#include "platform/host/host.hpp"
#include "platform/store/browser_storage.hpp"
#include "platform/store/store_file.hpp"

// clang-format off
EM_JS(char*, suzul_browser_languages, (), {
  const list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                 : [navigator.language || ""];
  const text = list.join(":");
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
// clang-format on

namespace eng::host {

namespace {

// The page's ad placement interface, through web/ads.js (window.suzulAds), which relays every
// callback of adBreak() into a queue that the game empties at the start of its frames.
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

// The page's renderer is always WebGL's: a window made for it is not made again.
std::uint32_t window_flags() {
  return SDL_WINDOW_OPENGL;
}

// As SDL's renderer asks for it (WebGL 1, no alpha, depth, stencil or antialiasing); a canvas
// hands every later ask the context it made first. Without WebGL, SDL draws in software.
void open_graphics_context() {
  EM_ASM(Module.canvas.getContext(
      'webgl', {alpha : false, depth : false, stencil : false, antialias : false}););
}

// A page cannot close its tab; an app that hosts the page (the Android package) can, and does.
bool quit_ends_loop() {
  return false;
}
void close_game() {
  EM_ASM(window.suzulHost.quit(););
}
bool can_quit() {
  return EM_ASM_INT(return window.suzulHost ? 1 : 0;) != 0;
}
bool can_vibrate() {
  return EM_ASM_INT(return !!navigator.vibrate;) != 0;
}

std::uint16_t sound_device_frames() {
  return 1024;  // browsers drop out with shorter buffers
}
// A browser makes no sound before the player's first touch, and making its audio context costs
// the page's start tens of milliseconds: the page makes it at that touch (web/index.html), and
// the device opens in the frame after.
bool sound_allowed() {
  return EM_ASM_INT(return !!(Module.SDL2 && Module.SDL2.audioContext););
}

std::unique_ptr<StoreFile> open_store_file(const std::filesystem::path& path) {
  return std::make_unique<StoreFileOf<BrowserStorage>>(path);
}

// A new tab, cut off from the game's page.
bool open_link(const std::string& url) {
  EM_ASM(window.open(UTF8ToString($0), '_blank', 'noopener'), url.c_str());
  return true;
}

void vibrate(int milliseconds) {
  EM_ASM(if (navigator.vibrate) navigator.vibrate($0), milliseconds);
}

std::string language_names() {
  const std::unique_ptr<char, decltype(&std::free)> names(suzul_browser_languages(), std::free);
  return names ? names.get() : "";
}

void print_line(bool error, const std::string& line) {
  if (error) return emscripten_console_error(("suzul: " + line).c_str());
  std::printf("suzul: %s\n", line.c_str());
}

std::unique_ptr<AdService> advertising() {
  return std::make_unique<PlacementAds>(std::make_unique<PagePlacement>());
}

}  // namespace eng::host
