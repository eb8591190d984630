#include "platform/store/store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr Key<std::int32_t> kScore{"score"};
constexpr Key<std::int32_t> kMoney{"para"};
constexpr Key<float> kSpeed{"kaldığısilah"};

// Every test gets a fresh folder of its own.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "suzul-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    file_ = folder_ / "store.sqlite";
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  fs::path file_;
};

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Looks into the file the way any other program would, behind the store's back.
struct RawDb {
  explicit RawDb(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK) << file;
  }
  ~RawDb() { sqlite3_close(db); }
  void run(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
  std::optional<double> value(std::string_view key) {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = ?", -1, &query, nullptr);
    sqlite3_bind_text(query, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<double> found;
    if (sqlite3_step(query) == SQLITE_ROW) found = sqlite3_column_double(query, 0);
    sqlite3_finalize(query);
    return found;
  }
  sqlite3* db = nullptr;
};

std::optional<double> on_disk(const fs::path& file, std::string_view key) {
  return RawDb(file).value(key);
}

// Failures name the case instead of dumping its bytes.
template <class Case>
void PrintTo(const Case& c, std::ostream* out) requires requires {
  c.name;
}
{ *out << c.name; }

template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case>& test) {
  return test.param.name;
}

// ---------------------------------------------------------------------------------------------

using StoreValuesTest = TempFolder;

TEST_F(StoreValuesTest, MissingKeysReadZero) {
  Store store(file_);
  EXPECT_EQ(store.get(kScore), 0);
  EXPECT_EQ(store.get(kSpeed), 0.0f);
  EXPECT_EQ(store.find("score"), std::nullopt);
  EXPECT_TRUE(store.values().empty());
  EXPECT_TRUE(store.notice().empty());
  EXPECT_EQ(store.path(), file_);
}

struct TypeCase {
  const char* name;
  std::vector<StoreValue> writes;
  StoreValue held;
  std::int32_t as_int;
  float as_float;
};

class StoreTypes : public TempFolder, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(StoreTypes, KeyKeepsItsFirstTypeAndReadsConvert) {
  const TypeCase& c = GetParam();
  Store store(file_);
  for (const StoreValue& value : c.writes) store.set_value("key", value);
  EXPECT_EQ(store.find("key"), c.held);
  EXPECT_EQ(store.get(Key<std::int32_t>{"key"}), c.as_int);
  EXPECT_EQ(store.get(Key<float>{"key"}), c.as_float);
}

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Store, StoreTypes,
    ::testing::Values(TypeCase{"Int", {7}, 7, 7, 7.0f}, TypeCase{"Float", {2.25f}, 2.25f, 2, 2.25f},
                      TypeCase{"FloatRoundsToNearestInt", {2.5f}, 2.5f, 3, 2.5f},
                      TypeCase{"NegativeFloatRounds", {-2.5f}, -2.5f, -3, -2.5f},
                      TypeCase{"HugeFloatClamps", {1e20f}, 1e20f, kMaxInt, 1e20f},
                      TypeCase{"HugeNegativeFloatClamps", {-1e20f}, -1e20f, kMinInt, -1e20f},
                      TypeCase{"InfinityClamps", {kInfinity}, kInfinity, kMaxInt, kInfinity},
                      TypeCase{"IntKeyTakesFloatAsInt", {5, 2.6f}, 3, 3, 3.0f},
                      TypeCase{"FloatKeyTakesIntAsFloat", {1.5f, 4}, 4.0f, 4, 4.0f},
                      TypeCase{"LatestWriteWins", {1, 2, 3}, 3, 3, 3.0f}),
    case_name<TypeCase>);

TEST_F(StoreValuesTest, NanIsRefusedAndChangesNothing) {
  Store store(file_);
  store.set(kSpeed, 1.5f);
  try {
    store.set(kSpeed, std::nanf(""));
    FAIL() << "NaN was taken";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find("kaldığısilah"), std::string::npos) << error.what();
  }
  EXPECT_EQ(store.get(kSpeed), 1.5f);
}

TEST_F(StoreValuesTest, ValuesSurviveReopeningWithTheirTypes) {
  const StoreValues written{
      {"score", 123456}, {"para", kMinInt}, {"elmaslarımız", kMaxInt}, {"kaldığısilah", 0.1f},
      {"tiny", 1e-38f},  {"big", -3.4e38f}, {"whole", 3.0f},           {std::string("a\0b", 3), 9}};
  {
    Store store(file_);
    for (const auto& [key, value] : written) store.set_value(key, value);
  }
  {
    Store store(file_);
    EXPECT_TRUE(store.notice().empty()) << store.notice();
    EXPECT_EQ(store.values(), written);
    store.set(kScore, 7);  // an update of a key already in the file
  }
  Store store(file_);
  EXPECT_EQ(store.find("score"), StoreValue{7});
  EXPECT_EQ(store.values().size(), written.size());
}

TEST_F(StoreValuesTest, EmptyFileIsUsed) {
  write_bytes(file_, "");
  {
    Store store(file_);
    EXPECT_TRUE(store.notice().empty()) << store.notice();
    store.set(kScore, 4);
  }
  EXPECT_EQ(Store(file_).get(kScore), 4);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 1) << "nothing moved aside";
}

// ---------------------------------------------------------------------------------------------

struct Frame {
  double time;
  std::int32_t score;
};

struct CadenceCase {
  const char* name;
  std::vector<Frame> frames;
  std::optional<double> on_disk;  // after crash(), which keeps only what was handed off
};

// Frames of 1/60 s from 0, the way the game's clock adds them up; frame k writes k + 1.
std::vector<Frame> sixtieths(int count) {
  std::vector<Frame> frames;
  double time = 0;
  for (int k = 0; k < count; ++k, time += 1.0 / 60) frames.push_back({time, k + 1});
  return frames;
}

class StoreCadence : public TempFolder, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(StoreCadence, HandsOffAtMostEveryTenthOfASecond) {
  const CadenceCase& c = GetParam();
  Store store(file_);
  for (const Frame& frame : c.frames) {
    store.set(kScore, frame.score);
    store.end_frame(frame.time);
  }
  store.crash();
  EXPECT_EQ(on_disk(file_, "score"), c.on_disk);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreCadence,
    ::testing::Values(CadenceCase{"FirstChangeGoesAtOnce", {{3.0, 1}}, 1},
                      CadenceCase{"NotBeforeATenth", {{0, 1}, {0.05, 2}, {0.0999, 3}}, 1},
                      CadenceCase{"AtATenth", {{0, 1}, {0.05, 2}, {0.1, 3}}, 3},
                      CadenceCase{"FiveSixtiethsAreTooSoon", sixtieths(6), 1},
                      CadenceCase{"SixSixtiethsAreATenth", sixtieths(7), 7},
                      CadenceCase{"SameValueIsNoChange", {{0, 1}, {0.1, 1}, {0.12, 2}}, 2},
                      CadenceCase{"ClockThatWentBack", {{5, 1}, {0.01, 2}}, 2}),
    case_name<CadenceCase>);

using StoreCommit = TempFolder;

TEST_F(StoreCommit, HandsOffAtOnceAndKeepsTheCadence) {
  Store store(file_);
  store.set(kScore, 1);
  store.end_frame(0);
  store.set(kScore, 2);
  store.commit();
  store.set(kScore, 3);
  store.end_frame(0.05);
  store.crash();
  EXPECT_EQ(on_disk(file_, "score"), 2);
}

// ---------------------------------------------------------------------------------------------

using StoreCrash = TempFolder;

TEST_F(StoreCrash, LosesWhatWasNotHandedOffAndNothingElse) {
  {
    Store store(file_);
    store.set(kScore, 1);
    store.set(kMoney, 10);
    store.end_frame(0);  // handed off
    store.set(kScore, 2);
    store.commit();  // handed off
    store.set(kScore, 3);
    store.set(kSpeed, 9.0f);
    store.end_frame(0.01);  // too soon
    store.crash();
    EXPECT_EQ(on_disk(file_, "score"), 2);

    store.set(kScore, 4);  // a crashed store writes nothing more, not even when destroyed
    store.commit();
    store.end_frame(1);
  }
  Store reopened(file_);
  EXPECT_TRUE(reopened.notice().empty()) << reopened.notice();
  EXPECT_EQ(reopened.values(), (StoreValues{{"score", 2}, {"para", 10}}));
}

// A child counts frames into two keys until it is killed; the parent reopens the file after each
// kill. The counter may start above 0: the same file goes on from round to round.
constexpr Key<std::int32_t> kFirst{"first"};
constexpr Key<std::int32_t> kSecond{"second"};
constexpr int kFramesPerTenth = 6;

[[noreturn]] void count_frames_until_killed(const fs::path& file, int report) {
  try {
    Store store(file);
    std::int32_t frame = store.get(kFirst);
    for (double time = 0;;) {
      ++frame;
      store.set(kFirst, frame);
      store.set(kSecond, frame);
      time += 1.0 / 60;
      store.end_frame(time);
      if (write(report, &frame, sizeof frame) != sizeof frame) break;
      usleep(3000);  // gives the writer thread its time, as a real frame would
    }
  } catch (...) {
  }
  _exit(1);
}

std::optional<std::int32_t> read_report(int fd) {
  std::int32_t frame = 0;
  char* into = reinterpret_cast<char*>(&frame);
  for (std::size_t got = 0; got < sizeof frame;) {
    const ssize_t n = read(fd, into + got, sizeof frame - got);
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  return frame;
}

using StoreKill = TempFolder;

TEST_F(StoreKill, KilledProcessKeepsWholeFramesAndLosesAtMostATenth) {
  const int kill_after_reports[] = {1, 2, 3, 5, 6, 7, 8, 12, 13, 19, 30, 47};
  int round = 0;
  for (const int reports : kill_after_reports) {
    SCOPED_TRACE("killed after " + std::to_string(reports) + " reports");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      count_frames_until_killed(file_, fds[1]);
    }
    close(fds[1]);
    std::optional<std::int32_t> last;
    for (int seen = 0; seen < reports; ++seen) {
      const auto frame = read_report(fds[0]);
      if (!frame) break;
      last = frame;
    }
    usleep(static_cast<useconds_t>(round++ * 700 % 4000));  // a different moment of the frame
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (const auto frame = read_report(fds[0])) last = frame;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
    ASSERT_TRUE(last.has_value());

    Store reopened(file_);
    EXPECT_TRUE(reopened.notice().empty()) << reopened.notice();
    const std::int32_t first = reopened.get(kFirst);
    EXPECT_EQ(first, reopened.get(kSecond)) << "half a frame was saved";
    EXPECT_GE(first, *last - kFramesPerTenth) << "last reported frame " << *last;
    EXPECT_LE(first, *last + 1) << "last reported frame " << *last;
  }
}

// ---------------------------------------------------------------------------------------------

std::string noise(std::size_t size) {
  std::mt19937 random(1234);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

std::vector<fs::path> set_aside_files(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
    if (name.starts_with("store.sqlite.damaged-") && !companion) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

void fill_several_pages(const fs::path& file) {
  Store store(file);
  for (int i = 0; i < 2000; ++i) store.set_value(std::to_string(i), i);
}

struct DamageCase {
  const char* name;
  void (*make)(const fs::path& file);
};

class StoreDamage : public TempFolder, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamage, FileIsMovedAsideUnchangedAndTheStoreStartsEmpty) {
  GetParam().make(file_);
  const std::string before = bytes_of(file_);
  {
    Store store(file_);
    EXPECT_TRUE(store.values().empty());
    const std::vector<fs::path> aside = set_aside_files(folder_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(bytes_of(aside[0]), before);
    EXPECT_NE(store.notice().find(file_.string() + " "), std::string::npos) << store.notice();
    EXPECT_NE(store.notice().find(aside[0].string()), std::string::npos) << store.notice();
    store.set(kScore, 5);
  }
  Store reopened(file_);
  EXPECT_TRUE(reopened.notice().empty()) << reopened.notice();
  EXPECT_EQ(reopened.get(kScore), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreDamage,
    ::testing::Values(
        DamageCase{"RandomBytes", [](const fs::path& file) { write_bytes(file, noise(8192)); }},
        DamageCase{"SqliteHeaderThenNoise",
                   [](const fs::path& file) {
                     write_bytes(file, std::string("SQLite format 3\0", 16) + noise(8176));
                   }},
        DamageCase{"OurFileWithPagesOverwritten",
                   [](const fs::path& file) {
                     fill_several_pages(file);
                     std::string bytes = bytes_of(file);
                     bytes.replace(4096, 8192, noise(8192));
                     write_bytes(file, bytes);
                   }},
        DamageCase{"FreeListDamaged",  // no read of the values would notice
                   [](const fs::path& file) {
                     fill_several_pages(file);
                     RawDb(file).run("DELETE FROM store WHERE key <> '1'");
                     std::string bytes = bytes_of(file);
                     const auto byte = [&](std::size_t at) {
                       return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]));
                     };
                     const std::size_t page_size = byte(16) << 8 | byte(17);
                     const std::size_t trunk =
                         byte(32) << 24 | byte(33) << 16 | byte(34) << 8 | byte(35);
                     ASSERT_GT(trunk, 1u) << "no free pages to damage";
                     bytes.replace((trunk - 1) * page_size, 8, noise(8));
                     write_bytes(file, bytes);
                   }},
        DamageCase{"AnotherProgramsDatabase",
                   [](const fs::path& file) {
                     RawDb(file).run(
                         "CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('x')");
                   }},
        DamageCase{"OurTableAmongOthers",
                   [](const fs::path& file) {
                     Store(file).set(kScore, 1);
                     RawDb(file).run("CREATE TABLE extra (x)");
                   }},
        DamageCase{"OurTableWithoutOurMark",
                   [](const fs::path& file) {
                     Store(file).set(kScore, 1);
                     RawDb(file).run("PRAGMA application_id = 0");
                   }},
        DamageCase{"ValueTooBigForThirtyTwoBits",
                   [](const fs::path& file) {
                     Store(file).set(kScore, 1);
                     RawDb(file).run("UPDATE store SET value = 5000000000");
                   }}),
    case_name<DamageCase>);

std::string stamp(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

using StoreSetAside = TempFolder;

TEST_F(StoreSetAside, TakenNamesAreNeverReplaced) {
  // Both names of the next few seconds are taken, whichever second the store sees.
  std::vector<fs::path> taken;
  const std::time_t now = std::time(nullptr);
  for (std::time_t second = now; second <= now + 2; ++second) {
    const std::string base = file_.string() + ".damaged-" + stamp(second);
    taken.push_back(base);
    taken.push_back(base + "-2");
  }
  for (const fs::path& name : taken) write_bytes(name, name.string());
  write_bytes(file_, noise(4096));

  Store store(file_);
  for (const fs::path& name : taken) EXPECT_EQ(bytes_of(name), name.string());
  const std::vector<fs::path> aside = set_aside_files(folder_);
  ASSERT_EQ(aside.size(), taken.size() + 1);
  const auto moved = std::find_if(aside.begin(), aside.end(), [](const fs::path& name) {
    return name.string().ends_with("-3");
  });
  ASSERT_NE(moved, aside.end());
  EXPECT_EQ(bytes_of(*moved), noise(4096));
  EXPECT_NE(store.notice().find(moved->string()), std::string::npos) << store.notice();
}

TEST_F(StoreSetAside, LogOfAKilledForeignWriterGoesAlong) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // leaves its -wal and -shm behind, as a killed program does
    sqlite3* db = nullptr;
    sqlite3_open(file_.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; CREATE TABLE notes (text); "
                 "INSERT INTO notes VALUES ('kept')",
                 nullptr, nullptr, nullptr);
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  const fs::path log = file_.string() + "-wal";
  ASSERT_TRUE(fs::exists(log));
  const std::string database_bytes = bytes_of(file_);
  const std::string log_bytes = bytes_of(log);

  fs::path aside;
  {
    Store store(file_);
    aside = set_aside_files(folder_).at(0);
  }
  EXPECT_EQ(bytes_of(aside), database_bytes);
  EXPECT_EQ(bytes_of(aside.string() + "-wal"), log_bytes);

  RawDb moved(aside);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(moved.db, "SELECT text FROM notes", -1, &query, nullptr);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW) << "the log did not move with its database";
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "kept");
  sqlite3_finalize(query);
}

// ---------------------------------------------------------------------------------------------

using StoreErrors = TempFolder;

TEST_F(StoreErrors, UnusableLocationThrowsWithThePath) {
  write_bytes(folder_ / "plain", "a file, not a folder");
  fs::create_directory(folder_ / "folder");
  for (const fs::path& place : {folder_ / "plain" / "store.sqlite", folder_ / "folder"}) {
    try {
      Store store(place);
      ADD_FAILURE() << "opened " << place;
    } catch (const StoreError& error) {
      EXPECT_NE(std::string(error.what()).find(place.string()), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(bytes_of(folder_ / "plain"), "a file, not a folder");
}

TEST_F(StoreErrors, RefusedWriteIsReportedOnceAndKeptForTheNextOne) {
  Store store(file_);
  auto blocker = std::make_unique<RawDb>(file_);
  blocker->run("BEGIN IMMEDIATE");  // another process holds the file
  store.set(kScore, 1);
  store.commit();

  std::string reported;
  for (int wait = 0; wait < 400 && reported.empty(); ++wait) {
    try {
      store.end_frame(0);
    } catch (const StoreError& error) {
      reported = error.what();
    }
    if (reported.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_NE(reported.find(file_.string()), std::string::npos) << reported;
  EXPECT_NO_THROW(store.end_frame(0)) << "reported once";

  blocker.reset();
  store.set(kMoney, 5);
  store.commit();
  store.crash();  // what was refused went again with the next hand-off
  EXPECT_EQ(on_disk(file_, "score"), 1);
  EXPECT_EQ(on_disk(file_, "para"), 5);
}

// ---------------------------------------------------------------------------------------------

// Sets or clears an environment variable for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

using StorePath = TempFolder;

TEST_F(StorePath, FollowsXdgThenHomeAndCreatesTheFolder) {
  const std::string xdg = (folder_ / "xdg").string();
  const std::string home = (folder_ / "home").string();
  struct Case {
    const char* xdg;
    fs::path expected;
  };
  const Case cases[] = {{xdg.c_str(), folder_ / "xdg/suzul/store.sqlite"},
                        {"relative/ignored", folder_ / "home/.local/share/suzul/store.sqlite"},
                        {"", folder_ / "home/.local/share/suzul/store.sqlite"},
                        {nullptr, folder_ / "home/.local/share/suzul/store.sqlite"}};
  ScopedEnv home_env("HOME", home.c_str());
  for (const Case& c : cases) {
    ScopedEnv xdg_env("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(default_store_path(), c.expected) << (c.xdg ? c.xdg : "unset");
    EXPECT_TRUE(fs::is_directory(c.expected.parent_path()));
  }
}

}  // namespace
}  // namespace eng
