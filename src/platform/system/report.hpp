#pragma once
// Tells the person running the game what the event record holds, and keeps the record from
// growing: the window and the browser hand it every frame's events. Errors always, each distinct
// text at most once a second with a count of its repeats; debug lines only when asked.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/system/events.hpp"

namespace eng {

class Reporter {
 public:
  static constexpr double kQuiet = 1.0;  // seconds between two lines of one error text
  // Gets each line to print; `error` tells an error from a debug line.
  using Sink = std::function<void(bool error, const std::string& line)>;

  Reporter(Sink sink, bool debug);
  // Prints the repeats whose second has passed at `now` (seconds of real time), then what
  // `taken` calls for.
  void report(const std::vector<Event>& taken, double now);
  // The repeats not printed yet; at the end of a session.
  void flush();

 private:
  struct Seen {
    double printed = 0.0;
    int repeats = 0;      // since it was printed
    long last_frame = 0;  // the latest report() that had it
  };
  void error(const std::string& text, double now);
  void print_repeats(const std::string& text, Seen& seen, double now);

  Sink sink_;
  bool debug_;
  std::map<std::string, Seen> seen_;
  long frame_ = 0;  // report() calls so far
};

// Asked for with SUZUL_LOG=debug (the browser's page passes its `log` query parameter).
bool debug_lines_asked(const char* setting);

}  // namespace eng
