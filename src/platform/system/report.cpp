#include "platform/system/report.hpp"

#include <cstring>
#include <utility>

namespace eng {

namespace {

// The kinds a debug listing shows; sounds, spawns and the like would drown them.
const char* debug_name(EventKind kind) {
  switch (kind) {
    case EventKind::Log:
      return "log";
    case EventKind::Url:
      return "url";
    case EventKind::Quit:
      return "quit";
    default:
      return nullptr;
  }
}

}  // namespace

Reporter::Reporter(Sink sink, bool debug) : sink_(std::move(sink)), debug_(debug) {}

void Reporter::report(const std::vector<Event>& taken, double now) {
  ++frame_;
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (now - it->second.printed < kQuiet) {
      ++it;
    } else if (it->second.repeats > 0) {
      print_repeats(it->first, it->second, now);
      ++it;
    } else if (it->second.last_frame + 1 == frame_) {
      ++it;  // in the frame before: slow frames are no quiet second
    } else {
      it = seen_.erase(it);  // quiet for a second: the next one prints at once
    }
  }
  for (const Event& e : taken) {
    if (e.kind == EventKind::Error) {
      error(e.text, now);
    } else if (const char* name = debug_name(e.kind); debug_ && name) {
      sink_(false, std::string(name) + ": " + e.text);
    }
  }
}

void Reporter::flush() {
  // Passing the entry's own print time leaves its quiet period unchanged; only the count is
  // cleared.
  for (auto& [text, seen] : seen_)
    if (seen.repeats > 0) print_repeats(text, seen, seen.printed);
}

void Reporter::error(const std::string& text, double now) {
  auto [it, first] = seen_.try_emplace(text, Seen{now, 0});
  it->second.last_frame = frame_;
  if (first) return sink_(true, "error: " + text);
  ++it->second.repeats;
}

void Reporter::print_repeats(const std::string& text, Seen& seen, double now) {
  sink_(true, "error: " + text + " (" + std::to_string(seen.repeats) +
                  (seen.repeats == 1 ? " more time)" : " more times)"));
  seen.repeats = 0;
  seen.printed = now;
}

bool debug_lines_asked(const char* setting) {
  // A null setting, as getenv gives for an unset variable, counts as not asked.
  return setting && std::strcmp(setting, "debug") == 0;
}

}  // namespace eng
