// The play-testing model: plays the real game through the headless driver as people of four
// kinds do, many seeded runs in parallel, and prints a Markdown table. Run by hand:
//   cmake --build --preset release --target suzul_playtest &&
//   build/release/bench/playtest/suzul_playtest
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "player.hpp"
#include "report.hpp"

namespace {

// What the command line sets, with its defaults. An empty `profiles` means every profile, and
// `setup.store` stays empty here because each job fills in its own.
struct Options {
  int runs = 20;
  int jobs = 6;
  unsigned seed = 1;
  std::vector<std::string> profiles;
  playtest::RunSetup setup{SUZUL_BINARY, std::filesystem::path(SUZUL_SOURCE_DIR) / "scenes", {}};
};

// Returns the exit status 2, so main can print and leave in one statement.
int usage(const std::string& wrong) {
  std::cerr << "suzul_playtest: " << wrong
            << "\nusage: suzul_playtest [--runs N] [--jobs N] [--seed N] [--profile "
               "novice|casual|skilled|naive]... [--game PATH] [--scenes DIR] [--longest SECONDS] "
               "[--first-tap-hold] [--trace]\n";
  return 2;
}

// Accepts a number only when it takes up the whole text and is above zero: "20" passes, while
// "20x" stops at the x and "0" fails the last test.
template <class T>
bool whole(const char* text, T& out) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end && out > 0;
}

bool known_profile(const std::string& name) {
  for (const auto& p : playtest::profiles())
    if (p.name == name) return true;
  return false;
}

// Reads the command line into `o`; an error text or "".
std::string parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // These two take no value, so they are handled before the check that another argument follows.
    if (arg == "--first-tap-hold" || arg == "--trace") {
      (arg == "--trace" ? o.setup.trace : o.setup.first_tap_hold) = true;
      continue;
    }
    if (i + 1 >= argc) return "\"" + arg + "\" needs a value";
    const char* value = argv[++i];
    bool ok = true;
    if (arg == "--runs")
      ok = whole(value, o.runs);
    else if (arg == "--jobs")
      ok = whole(value, o.jobs);
    else if (arg == "--seed")
      ok = whole(value, o.seed);
    else if (arg == "--longest")
      ok = whole(value, o.setup.longest);
    else if (arg == "--game")
      o.setup.game = value;
    else if (arg == "--scenes")
      o.setup.scenes = value;
    else if (arg == "--profile")
      ok = known_profile(value), o.profiles.push_back(value);
    else
      return "unknown option \"" + arg + "\"";
    if (!ok) return "bad value \"" + std::string(value) + "\" for " + arg;
  }
  if (!std::filesystem::exists(o.setup.game)) return "no game at " + o.setup.game.string();
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (std::string wrong = parse(argc, argv, o); !wrong.empty()) return usage(wrong);
  // Each group points into the static list behind profiles(), and its results are sized up front
  // so that every job can write to its own slot without a lock. Groups follow that list's order,
  // and naming a profile twice adds no second group.
  std::vector<playtest::ProfileRuns> all;
  for (const auto& p : playtest::profiles())
    if (o.profiles.empty() ||
        std::find(o.profiles.begin(), o.profiles.end(), p.name) != o.profiles.end())
      all.push_back({&p, std::vector<playtest::RunResult>(static_cast<std::size_t>(o.runs))});

  const auto folder =
      std::filesystem::temp_directory_path() / ("suzul-playtest-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::atomic<std::size_t> next{0};
  const std::size_t total = all.size() * static_cast<std::size_t>(o.runs);
  auto worker = [&] {
    // Threads draw job numbers until none are left. With 20 runs, job 47 is group 2, run 7, and
    // plays with the base seed plus 7.
    for (std::size_t job; (job = next++) < total;) {
      auto& group = all[job / static_cast<std::size_t>(o.runs)];
      const std::size_t run = job % static_cast<std::size_t>(o.runs);
      // A copy for this job, since the threads share `o` and each run needs its own store file.
      playtest::RunSetup setup = o.setup;
      setup.store = folder / ("run" + std::to_string(job) + ".sqlite");
      // The same game seeds for every profile: the profiles meet the same draws.
      group.runs[run] =
          playtest::play_run(*group.profile, o.seed + static_cast<unsigned>(run), setup);
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < o.jobs; ++i) threads.emplace_back(worker);
  // The stores may be removed and the results read only once every run has ended.
  for (auto& t : threads) t.join();
  std::filesystem::remove_all(folder);
  playtest::print_report(std::cout, all);
  return 0;
}
