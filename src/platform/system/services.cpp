#include "platform/system/services.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <string>
#include <vector>

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace eng {

#ifdef __EMSCRIPTEN__
// A new tab, cut off from the game's page.
bool open_in_browser(std::string url) {
  EM_ASM(window.open(UTF8ToString($0), '_blank', 'noopener'), url.c_str());
  return true;
}
#else
namespace {
std::vector<pid_t> openers;  // reaped without waiting, so a slow browser never stalls a frame

void reap_openers() {
  std::erase_if(openers, [](pid_t pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}
}  // namespace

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

void vibrate_device(int milliseconds) {
#ifdef __EMSCRIPTEN__
  EM_ASM(if (navigator.vibrate) navigator.vibrate($0), milliseconds);
#else
  (void)milliseconds;
#endif
}

}  // namespace eng
