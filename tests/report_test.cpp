// What the window and the browser tell the person running the game: errors at once, each text
// at most once a second with its repeats counted; debug lines only when asked.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/system/report.hpp"
#include "support.hpp"

namespace {

using eng::Event;
using eng::EventKind;
using Lines = std::vector<std::string>;

Event event(EventKind kind, std::string text) {
  return Event{0, kind, std::move(text), {}, 0, {}};
}
Event error(std::string text) {
  return event(EventKind::Error, std::move(text));
}

struct Step {
  double now;
  std::vector<Event> events;
  Lines printed;  // during this step
};

struct Telling {
  const char* name;
  bool debug;
  std::vector<Step> steps;
};

void PrintTo(const Telling& t, std::ostream* os) {
  *os << t.name;
}

class Reports : public ::testing::TestWithParam<Telling> {};

TEST_P(Reports, PrintWhatTheStepsCallFor) {
  Lines printed;
  eng::Reporter reporter(
      [&printed](bool is_error, const std::string& line) {
        printed.push_back((is_error ? "E " : "D ") + line);
      },
      GetParam().debug);
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(testing::Message() << "at " << step.now);
    printed.clear();
    reporter.report(step.events, step.now);
    EXPECT_EQ(printed, step.printed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Reports,
    ::testing::Values(
        Telling{"RepeatsOnceASecondWithTheirCount",
                false,
                {{0.0, {error("a")}, {"E error: a"}},
                 {0.5, {error("a"), error("a")}, {}},
                 {0.9, {error("b")}, {"E error: b"}},
                 {1.0, {error("a")}, {"E error: a (2 more times)"}},
                 {1.5, {}, {}},
                 {2.0, {}, {"E error: a (1 more time)"}},
                 {2.1, {error("b")}, {"E error: b"}},  // b was quiet for a second
                 {3.5, {error("a")}, {"E error: a"}}}},
        // A frame more than a second after the last is no quiet second: still repeats.
        Telling{"AnErrorInEverySlowFrameIsRepeatsNotNewLines",
                false,
                {{0.0, {error("a")}, {"E error: a"}},
                 {1.5, {error("a")}, {}},
                 {3.0, {error("a")}, {"E error: a (1 more time)"}},
                 {4.5, {}, {"E error: a (1 more time)"}},
                 {6.0, {}, {}},
                 {7.5, {error("a")}, {"E error: a"}}}},
        Telling{"DebugLinesOnlyWhenAsked",
                false,
                {{0.0,
                  {event(EventKind::Log, "0"), event(EventKind::Url, "https://example.com/"),
                   event(EventKind::Quit, "")},
                  {}}}},
        Telling{"DebugLinesWhenAskedButNotEveryEvent",
                true,
                {{0.0,
                  {event(EventKind::Log, "0"), event(EventKind::Sound, "tus"),
                   event(EventKind::Scene, "oyun"), error("x"), event(EventKind::Log, "0")},
                  {"D log: 0", "E error: x", "D log: 0"}}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Report, FlushTellsTheRepeatsNotYetPrinted) {
  Lines printed;
  eng::Reporter reporter([&printed](bool, const std::string& line) { printed.push_back(line); },
                         false);
  reporter.report({error("a"), error("a"), error("a")}, 0.0);
  reporter.flush();
  EXPECT_EQ(printed, (Lines{"error: a", "error: a (2 more times)"}));
}

TEST(Report, AskedForWithDebugOnly) {
  EXPECT_TRUE(eng::debug_lines_asked("debug"));
  for (const char* other : {"", "1", "DEBUG", "info"}) EXPECT_FALSE(eng::debug_lines_asked(other));
  EXPECT_FALSE(eng::debug_lines_asked(nullptr));
}

Lines error_lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  Lines errors;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("suzul: error: ")) errors.push_back(line);
  return errors;
}

// Asks the process to quit as a ^C does, then waits for it; false if it will not end.
bool interrupt(pid_t child) {
  kill(child, SIGINT);
  for (auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       std::chrono::steady_clock::now() < limit;) {
    if (waitpid(child, nullptr, WNOHANG) == child) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return false;
}

// The window game on a menu with a broken reference, until its repeats are told: a sanitised
// window on a busy machine may take seconds for its first frame and more between frames.
TEST(Report, AWindowedRunPrintsABrokenReferenceOnStderr) {
  test::TempDir dir;
  const std::string command = "SUZUL_LOG= exec '" + std::string(SUZUL_BINARY) + "' --scenes '" +
                              test::fixtures("broken").string() + "' --store '" +
                              (dir / "store.sqlite").string() + "' >'" + (dir / "out").string() +
                              "' 2>'" + (dir / "err").string() + "'";
  const pid_t game = fork();
  if (game == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
    _exit(127);
  }
  ASSERT_GT(game, 0);
  for (auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
       error_lines(dir / "err").size() < 2 && std::chrono::steady_clock::now() < limit;)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(interrupt(game)) << "the window quits on SIGINT";
  const Lines errors = error_lines(dir / "err");
  const std::string text = "suzul: error: anamenumoney.paramız on object \"paramiktarı\" is unset";
  ASSERT_GE(errors.size(), 2u) << "one line at once, then its repeats a second later";
  EXPECT_EQ(errors[0], text);
  for (std::size_t i = 1; i < errors.size(); ++i)
    EXPECT_TRUE(errors[i].starts_with(text + " (")) << "only its repeats after that: " << errors[i];
}

// A window that cannot start on what it was given says why in one line and exits with 2, as the
// driver does; the limit only stops a window that starts anyway.
struct RefusedStart {
  const char* name;
  std::vector<std::string> (*arguments)(const test::TempDir& dir);
  const char* says;
};

void PrintTo(const RefusedStart& r, std::ostream* os) {
  *os << r.name;
}

class WindowRefuses : public ::testing::TestWithParam<RefusedStart> {};

TEST_P(WindowRefuses, WithOneLineAndStatusTwo) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "texts");
  std::ofstream(dir / "texts" / "tr.toml") << "no table\n";
  std::ofstream(dir / "a file") << "";
  const eng::Store held(dir / "held.sqlite");  // another game's
  const test::RunResult r = test::run_window(GetParam().arguments(dir), 20);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_TRUE(r.err.starts_with("suzul: ")) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowRefuses,
    ::testing::Values(
        RefusedStart{"StoreInUse",
                     [](const test::TempDir& dir) {
                       return std::vector<std::string>{"--store", (dir / "held.sqlite").string()};
                     },
                     "is in use by another game"},
        RefusedStart{
            "StoreCannotBeMade",
            [](const test::TempDir& dir) {
              return std::vector<std::string>{"--store", (dir / "a file" / "s.sqlite").string()};
            },
            "store: cannot"},
        RefusedStart{"BrokenTextTable",
                     [](const test::TempDir& dir) {
                       return std::vector<std::string>{"--scenes", dir.path().string()};
                     },
                     "/texts/tr.toml:1: "}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
