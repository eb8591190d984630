// The desktop's host: an SDL window paced by the display, SQLite for the store, xdg-open for
// links, the locale's languages, stdout and stderr, and the simulated advertising service. The
// headless driver runs on it too.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <box2d/b2_timer.h>

#include "platform/ads/simulated.hpp"
#include "platform/host/host.hpp"
#include "platform/store/sqlite_file.hpp"
#include "platform/store/store_file.hpp"

extern char** environ;

namespace eng::host {

namespace {

std::vector<pid_t> openers;  // reaped without waiting, so a slow browser never stalls a frame

void reap_openers() {
  std::erase_if(openers, [](pid_t pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::uint32_t window_flags() {
  return 0;
}
void open_graphics_context() {}
bool quit_ends_loop() {
  return true;
}
void close_game() {}
bool can_quit() {
  return true;
}
bool can_vibrate() {
  return true;
}

std::uint16_t sound_device_frames() {
  return 512;
}
bool sound_allowed() {
  return true;
}

std::unique_ptr<StoreFile> open_store_file(const std::filesystem::path& path) {
  return std::make_unique<StoreFileOf<SqliteFile>>(path);
}

bool open_link(const std::string& url) {
  std::string target = url;
  char program[] = "xdg-open";
  char* argv[] = {program, target.data(), nullptr};
  reap_openers();
  pid_t child;
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return false;
  openers.push_back(child);
  return true;
}

void vibrate(int) {}

std::string language_names() {
  std::string locale = environment("LC_ALL");
  if (locale.empty()) locale = environment("LC_MESSAGES");
  if (locale.empty()) locale = environment("LANG");
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C."))
    return "";  // gettext ignores LANGUAGE under the C locale too
  const std::string preferred = environment("LANGUAGE");
  return preferred.empty() ? locale : preferred + ":" + locale;
}

void print_line(bool error, const std::string& line) {
  std::fprintf(error ? stderr : stdout, "suzul: %s\n", line.c_str());
  if (!error) std::fflush(stdout);
}

std::unique_ptr<AdService> advertising() {
  return std::make_unique<SimulatedAds>();
}

}  // namespace eng::host

// Box2D times every step and every island for a profile that the game never reads: two clock
// reads per body a step. These stand in for the shared library's own (its calls go through the
// PLT), so that no clock is read. Here, as this file is always linked where Box2D is shared.
b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
  return 0.0f;
}
