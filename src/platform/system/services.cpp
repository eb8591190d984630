/*
 * Passes the game's wishes for links, vibration and quitting on to the engine and the host. Links
 * and vibrations are put in the event record before the host is called, so they show there
 * whatever the host does.
 */
#include "platform/system/services.hpp"

#include <string>

#include "platform/engine.hpp"
#include "platform/host/host.hpp"
#include "platform/system/events.hpp"

namespace eng {

namespace {

bool allowed(std::string_view url) {
  const bool scheme = url.starts_with("https://") || url.starts_with("http://");
  // The cast matters where char is signed: bytes from 0x80 up would be negative and count as below
  // a space.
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
  // With links closed the request is still recorded and reported as a success, but the host is not
  // called.
  if (!engine().links_open()) return true;
  return host::open_link(std::string(url));
}

void vibrate(int milliseconds) {
  events().add(EventKind::Vibrate, std::to_string(milliseconds));
  host::vibrate(milliseconds);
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
