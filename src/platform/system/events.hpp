#pragma once
// What happened, in order: read by the headless driver's dump; the window and the browser hand
// it to a Reporter every frame.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

enum class EventKind { Log, Sound, Trigger, Spawn, Destroy, Scene, Url, Quit, Ad, Error, Vibrate };

struct Event {
  std::int64_t frame;
  EventKind kind;
  std::string text;      // log text, error text, scene name, url, ad "what", trigger name, clip,
                         // milliseconds of a vibration
  std::string object;    // object name (sound, trigger, destroy)
  std::uint64_t id = 0;  // spawn, destroy: the object's id
  std::string copy_of;   // spawn
};

struct Clock;

class Events {
 public:
  static constexpr std::size_t kLimit = 10000;
  // Events are stamped with this clock's frame (frame 0 while there is none).
  void count_frames_of(const Clock* clock) { clock_ = clock; }
  void add(EventKind kind, std::string text, std::string object = {}, std::uint64_t id = 0,
           std::string copy_of = {});
  // Hands over what was recorded since the last take.
  std::vector<Event> take();
  std::size_t dropped() const { return dropped_; }

 private:
  std::vector<Event> events_;
  std::size_t dropped_ = 0;
  const Clock* clock_ = nullptr;
};

}  // namespace eng
