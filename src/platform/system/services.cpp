#include "platform/system/services.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/system/events.hpp"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace eng {

namespace {

#ifdef __EMSCRIPTEN__
// A new tab, cut off from the game's page.
bool open_in_browser(std::string url) {
  EM_ASM(window.open(UTF8ToString($0), '_blank', 'noopener'), url.c_str());
  return true;
}
#else
std::vector<pid_t> openers;  // reaped without waiting, so a slow browser never stalls a frame

void reap_openers() {
  std::erase_if(openers, [](pid_t pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

bool open_in_browser(std::string target) {
  char program[] = "xdg-open";
  char* argv[] = {program, target.data(), nullptr};
  reap_openers();
  pid_t child;
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return false;
  openers.push_back(child);
  return true;
}
#endif

bool allowed(std::string_view url) {
  const bool scheme = url.starts_with("https://") || url.starts_with("http://");
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  return scheme;
}
}  // namespace

bool open_url(std::string_view url) {
  if (!allowed(url)) {
    events().add(EventKind::Error,
                 "refused to open a link that is not http or https: " + std::string(url));
    return false;
  }
  events().add(EventKind::Url, std::string(url));
  if (!engine().links_open()) return true;
  return open_in_browser(std::string(url));
}

void vibrate(int milliseconds) {
  events().add(EventKind::Vibrate, std::to_string(milliseconds));
#ifdef __EMSCRIPTEN__
  EM_ASM(if (navigator.vibrate) navigator.vibrate($0), milliseconds);
#endif
}

void quit_game() {
  if (!can_quit()) return;
  engine().set_quit_requested(true);
  events().add(EventKind::Quit, "");
}
bool can_quit() {
  return engine().can_quit();
}
bool can_vibrate() {
  return engine().can_vibrate();
}
bool quit_requested() {
  return engine().quit_requested();
}
void set_links_open(bool open) {
  engine().set_links_open(open);
}

}  // namespace eng
