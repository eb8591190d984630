// The store on a real SQLite file: values and their types, when changes reach the disk, what a
// crash or a kill loses, damaged and foreign files moved aside, a second owner, errors of the
// place, and where the file lives.
#include "platform/store/store.hpp"

#include "support.hpp"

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

// One set of names serves the whole file, but each test opens its own folder, so "para" can be a
// whole number here and a float in the bad-value tests. The non-ASCII name also checks that UTF-8
// keys come through files and error texts intact.
constexpr Key<std::int32_t> kScore{"score"};
constexpr Key<std::int32_t> kMoney{"para"};
constexpr Key<float> kSpeed{"kaldığısilah"};

// Every test gets a fresh folder of its own.
class TempFolder : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialised in the order they are declared, and
  // folder_ and then file_ are built from it.
  test::TempDir dir_;
  const fs::path folder_ = dir_.path();
  const fs::path file_ = folder_ / "store.sqlite";
};

// The stream is a temporary, so it is closed and flushed when the statement ends and the bytes can
// be read on the next line. Opening it truncates, so an existing database is replaced whole, and
// empty bytes still create the file.
void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Looks into the file the way any other program would, behind the store's back.
struct RawDb {
  // SQLite creates a missing file here and reads an existing one only at the first statement, so a
  // damaged file would still pass this check.
  explicit RawDb(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK) << file;
  }
  // Closing rolls back an open transaction, which is how a blocking connection lets go. The last
  // connection to close a database in WAL mode also folds the log into the file and deletes it, so
  // a test that wants the log's bytes must read them first.
  ~RawDb() { sqlite3_close(db); }
  void run(const std::string& sql) {
    // Stays null when the statements succeed, and sqlite3_free takes null, so one call covers both
    // outcomes.
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
  // Returns nullopt when the key has no row. SQLite converts the column to double, so whole
  // numbers and floats are compared alike; the stored type is not checked here.
  std::optional<double> value(std::string_view key) {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = ?", -1, &query, nullptr);
    // SQLITE_STATIC means SQLite keeps the pointer without copying. That holds because key
    // outlives the query, which is finalized before the return.
    sqlite3_bind_text(query, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<double> found;
    if (sqlite3_step(query) == SQLITE_ROW) found = sqlite3_column_double(query, 0);
    sqlite3_finalize(query);
    return found;
  }
  sqlite3* db = nullptr;
};

// The connection is a temporary that closes before the caller goes on, so reading a value can
// itself fold the log into the file.
std::optional<double> on_disk(const fs::path& file, std::string_view key) {
  return RawDb(file).value(key);
}

// Failures name the case instead of dumping its bytes.
template <class Case>
void PrintTo(const Case& c, std::ostream* out) requires requires {
  // The constraint limits this printer to types with a name member; others keep GoogleTest's usual
  // output.
  c.name;
}
{ *out << c.name; }

// The result becomes part of the test's name, so names must be unique within a suite and made of
// letters, digits and underscores.
template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case>& test) {
  return test.param.name;
}

// ---------------------------------------------------------------------------------------------

using StoreValuesTest = TempFolder;

// get() cannot tell a missing key from a stored zero, while find() can. values() is checked after
// the reads, so a read that quietly added its key would show.
TEST_F(StoreValuesTest, MissingKeysReadZero) {
  Store store(file_);
  EXPECT_EQ(store.get(kScore), 0);
  EXPECT_EQ(store.get(kSpeed), 0.0f);
  EXPECT_EQ(store.find("score"), std::nullopt);
  EXPECT_TRUE(store.values().empty());
  EXPECT_TRUE(store.notice().empty());
  EXPECT_EQ(store.path(), file_);
}

// The writes all go to one key, in order. held is the value find() must return afterwards, and
// as_int and as_float are what a reader of either type gets from that same value.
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
  // set_value takes the type from the value instead of from a typed key, so a case can send a
  // float to a key that began as a whole number.
  for (const StoreValue& value : c.writes) store.set_value("key", value);
  EXPECT_EQ(store.find("key"), c.held);
  EXPECT_EQ(store.get(Key<std::int32_t>{"key"}), c.as_int);
  EXPECT_EQ(store.get(Key<float>{"key"}), c.as_float);
}

// The limits are the expected results for floats outside the 32-bit range. Casting such a float
// directly is undefined in C++, so a read has to clamp before it converts.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Halves round away from zero: 2.5 reads as 3 and -2.5 as -3, where rounding to even would give 2
// and -2. In IntKeyTakesFloatAsInt the 5 makes the key a whole number, so the later 2.6 is held as
// 3 and a float read gives 3.0, not 2.6.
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

// A good value goes in first, so a refusal that had already cleared or replaced the entry would
// show in the last check. The message has to name the key, or the caller could not tell which
// write was refused.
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
  // The values sit at the edges: both integer limits, a float with no exact binary form, one below
  // the smallest normal float, one near the largest, and a float that happens to be whole and must
  // not come back as an int. The last key holds a zero byte; its length is given because the
  // literal alone would end there.
  const StoreValues written{
      {"score", 123456}, {"para", kMinInt}, {"elmaslarımız", kMaxInt}, {"tenth", 0.1f},
      {"tiny", 1e-38f},  {"big", -3.4e38f}, {"whole", 3.0f},           {std::string("a\0b", 3), 9}};
  {
    // Nothing here calls end_frame() or commit(), so the values reach the file through the
    // destructor at the end of the block.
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
  // The new value and the unchanged count together show that the row was replaced and not added a
  // second time.
  EXPECT_EQ(store.find("score"), StoreValue{7});
  EXPECT_EQ(store.values().size(), written.size());
}

TEST_F(StoreValuesTest, EmptyFileIsUsed) {
  // Zero bytes are a valid empty database to SQLite, so this must not be taken for damage.
  write_bytes(file_, "");
  {
    Store store(file_);
    EXPECT_TRUE(store.notice().empty()) << store.notice();
    store.set(kScore, 4);
  }
  // The temporary store is closed by the end of this statement. The folder is counted after that,
  // so a count of 1 also means that no lock file, log or shared-memory file stays behind.
  EXPECT_EQ(Store(file_).get(kScore), 4);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 1) << "nothing moved aside";
}

// ---------------------------------------------------------------------------------------------

struct Frame {
  // In seconds, as end_frame() takes it; the score is set just before that call.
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
  // The time is summed step by step, not computed as k / 60, so it carries the rounding error of
  // repeated addition. Six steps may land a hair beside 0.1, and the store has to count that as a
  // full tenth.
  std::vector<Frame> frames;
  double time = 0;
  for (int k = 0; k < count; ++k, time += 1.0 / 60) frames.push_back({time, k + 1});
  return frames;
}

class StoreCadence : public TempFolder, public ::testing::WithParamInterface<CadenceCase> {};

// Each frame sets its value before it ends, so the hand-off at that time includes it. crash()
// replaces the normal close, which would save the remaining changes and hide the cadence.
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

// commit() hands off 2 without waiting for the tenth. It does not open the way for the next frame
// either: 0.05 is still too soon after the hand-off at 0, so 3 is lost in the crash.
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

// Pages in the file's log; every transaction adds one or two of the default size.
std::uintmax_t logged_pages(const fs::path& file) {
  // A WAL file is a 32-byte header followed by a 24-byte header and a page for each logged page.
  // With two pages it is 32 + 2 * 4120 = 8272 bytes, and (8272 - 32) / 4120 gives 2. The check for
  // less than 32 keeps the unsigned subtraction from wrapping. The log must exist, since file_size
  // throws otherwise.
  const std::uintmax_t size = fs::file_size(file.native() + "-wal");
  return size < 32 ? 0 : (size - 32) / (4096 + 24);
}

using StoreWriter = TempFolder;

TEST_F(StoreWriter, HandOffsFasterThanRealTimeGatherIntoFewTransactions) {
  Store store(file_);
  const auto start = std::chrono::steady_clock::now();
  // A tenth of a second of play in every millisecond, each frame handing off.
  for (int frame = 1; frame <= 200; ++frame) {
    store.set(kScore, frame);
    // The game time moves a full tenth per frame, so the cadence lets all 200 hand-offs through
    // and any gathering has to happen in the writer.
    store.end_frame(frame / 10.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Comes before the clock is read, so the time of the last transaction counts towards the
  // allowance.
  store.crash();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Making the table, one transaction at the start, one for every 0.05 s since, one at the end.
  const double most = 2 + 2 * (2 + std::ceil(seconds / 0.05));
  // The log is measured before on_disk() opens the file, because closing that connection may fold
  // the log away.
  EXPECT_LE(static_cast<double>(logged_pages(file_)), most) << seconds << " s";
  EXPECT_EQ(on_disk(file_, "score"), 200) << "nothing handed off is lost";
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
    // Read while the store object still exists, so what is found comes from the hand-offs and not
    // from the destructor.
    EXPECT_EQ(on_disk(file_, "score"), 2);

    store.set(kScore, 4);  // a crashed store writes nothing more, not even when destroyed
    store.commit();
    // A whole second after the last hand-off the cadence would allow a write, so it is the crashed
    // state that has to stop this one.
    store.end_frame(1);
  }
  // The log left by a crash is ordinary SQLite recovery, not damage, hence no notice. kSpeed was
  // set but not handed off, so it is missing altogether.
  Store reopened(file_);
  EXPECT_TRUE(reopened.notice().empty()) << reopened.notice();
  EXPECT_EQ(reopened.values(), (StoreValues{{"score", 2}, {"para", 10}}));
}

// A child counts frames into two keys until it is killed; the parent reopens the file after each
// kill. The counter may start above 0: the same file goes on from round to round.
constexpr Key<std::int32_t> kFirst{"first"};
constexpr Key<std::int32_t> kSecond{"second"};
// A tenth of a second at 60 frames a second: 0.1 * 60 = 6.
constexpr int kFramesPerTenth = 6;

// Runs in the forked child and must not return, or the child would carry on with the parent's
// tests. For the same reason exceptions are swallowed, and _exit ends the process without flushing
// output buffers or running exit handlers copied from the parent.
[[noreturn]] void count_frames_until_killed(const fs::path& file, int report) {
  try {
    Store store(file);
    // Goes on from the saved count. The time below starts at 0 again in each round.
    std::int32_t frame = store.get(kFirst);
    for (double time = 0;;) {
      ++frame;
      store.set(kFirst, frame);
      store.set(kSecond, frame);
      time += 1.0 / 60;
      store.end_frame(time);
      // The report is sent after end_frame(), so a reported frame has already been offered to the
      // store. A kill between the two calls leaves a frame that may be saved but was not reported,
      // which the parent allows for.
      if (write(report, &frame, sizeof frame) != sizeof frame) break;
      // A frame takes its real sixtieth of a second, as the game's do: the tenth of a second the
      // store may lose is the writer's time, whatever else the machine is doing.
      usleep(16667);
    }
  } catch (...) {
  }
  _exit(1);
}

// Collects one whole number even when read() delivers it in pieces. The end of the pipe, an error
// or a number cut short gives nullopt, which is how the parent learns that the child is gone.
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
  // Hand-offs come about every six frames, so counts such as 5, 6, 7 and 12, 13 stop the child
  // shortly before, at and after one.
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
      // Does not return, so the lines below belong to the parent alone.
      count_frames_until_killed(file_, fds[1]);
    }
    // The parent has to drop its copy of the writing end. While it stayed open, read_report()
    // would not see the end of the pipe and the draining loop below would wait for good.
    close(fds[1]);
    std::optional<std::int32_t> last;
    for (int seen = 0; seen < reports; ++seen) {
      const auto frame = read_report(fds[0]);
      if (!frame) break;
      last = frame;
    }
    // The delays run 0, 700, 1400 and so on up to 3500 microseconds, then wrap: 6 * 700 % 4000 =
    // 200. They stay well within one frame of 16667.
    usleep(static_cast<useconds_t>(round++ * 700 % 4000));  // a different moment of the frame
    kill(child, SIGKILL);
    int status = 0;
    // Once the child has been reaped it can write no more, so draining the pipe afterwards finds
    // its true last report. It has also given up the store by then, and the file can be opened
    // again.
    waitpid(child, &status, 0);
    while (const auto frame = read_report(fds[0])) last = frame;
    close(fds[0]);
    // A child that ended through _exit(1) was not killed by a signal, and its round would say
    // nothing about kills.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
    ASSERT_TRUE(last.has_value());

    // Closed at the end of the round, so that the next child can own the file.
    Store reopened(file_);
    EXPECT_TRUE(reopened.notice().empty()) << reopened.notice();
    const std::int32_t first = reopened.get(kFirst);
    EXPECT_EQ(first, reopened.get(kSecond)) << "half a frame was saved";
    // If the last report was 20, the file may hold anything from 14 to 21: six frames may still
    // have been waiting for their hand-off, and one more may have been saved just before its
    // report could be sent.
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
    // The log and shared-memory files move along with their database and share its prefix. Leaving
    // them out makes one moved database count once.
    const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
    if (name.starts_with("store.sqlite.damaged-") && !companion) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

void fill_several_pages(const fs::path& file) {
  Store store(file);
  // Enough rows to need many pages, since the damage cases overwrite bytes well past the first
  // page. The rows are saved when the store closes at the end of the function.
  for (int i = 0; i < 2000; ++i) store.set_value(std::to_string(i), i);
}

// make is a plain function pointer, so the lambdas given for it cannot capture and get the path as
// their argument.
struct DamageCase {
  const char* name;
  void (*make)(const fs::path& file);
};

class StoreDamage : public TempFolder, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamage, FileIsMovedAsideUnchangedAndTheStoreStartsEmpty) {
  GetParam().make(file_);
  // Taken after the damage is done, so the later comparison shows that the store altered nothing
  // in the file before or while moving it.
  const std::string before = test::read_file(file_);
  {
    Store store(file_);
    EXPECT_TRUE(store.values().empty());
    const std::vector<fs::path> aside = set_aside_files(folder_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::read_file(aside[0]), before);
    // The space matters: the new name begins with the old path, so without it the new name alone
    // would satisfy this search.
    EXPECT_NE(store.notice().find(file_.string() + " "), std::string::npos) << store.notice();
    EXPECT_NE(store.notice().find(aside[0].string()), std::string::npos) << store.notice();
    // Shows that the fresh file works as a store. Reopening it below must give no notice, so the
    // move is reported once and not at each start.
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
                     // The length of 16 keeps the zero byte that ends SQLite's signature. With the
                     // noise the file is again 8192 bytes.
                     write_bytes(file, std::string("SQLite format 3\0", 16) + noise(8176));
                   }},
        DamageCase{"OurFileWithPagesOverwritten",
                   [](const fs::path& file) {
                     fill_several_pages(file);
                     std::string bytes = test::read_file(file);
                     // With 4096-byte pages this replaces the second and third page. The first
                     // page and its header stay intact, so the file still looks like a store until
                     // its contents are read.
                     bytes.replace(4096, 8192, noise(8192));
                     write_bytes(file, bytes);
                   }},
        DamageCase{"FreeListDamaged",  // no read of the values would notice
                   [](const fs::path& file) {
                     fill_several_pages(file);
                     // Emptying nearly the whole table puts its pages on SQLite's free list, which
                     // the next steps look up in the file header.
                     RawDb(file).run("DELETE FROM store WHERE key <> '1'");
                     std::string bytes = test::read_file(file);
                     const auto byte = [&](std::size_t at) {
                       // Goes through unsigned char because a plain char may be negative, and its
                       // sign bits would spoil the shifts below.
                       return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]));
                     };
                     // SQLite header numbers are big-endian: the page size is in bytes 16 and 17,
                     // so 0x10 0x00 means 4096. The number of the first free-list page is in bytes
                     // 32 to 35.
                     const std::size_t page_size = byte(16) << 8 | byte(17);
                     const std::size_t trunk =
                         byte(32) << 24 | byte(33) << 16 | byte(34) << 8 | byte(35);
                     // Zero means there is no free list, and page 1 holds the header, so a usable
                     // number is at least 2.
                     ASSERT_GT(trunk, 1u) << "no free pages to damage";
                     // Pages are numbered from 1, so page 5 begins at 4 * 4096 = 16384. Its first
                     // eight bytes hold the link to the next list page and the count of entries.
                     bytes.replace((trunk - 1) * page_size, 8, noise(8));
                     write_bytes(file, bytes);
                   }},
        DamageCase{"AnotherProgramsDatabase",
                   [](const fs::path& file) {
                     // A sound database, so an integrity check alone would accept it; what it
                     // lacks is the store's own table and mark.
                     RawDb(file).run(
                         "CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('x')");
                   }},
        DamageCase{"OurTableAmongOthers",
                   [](const fs::path& file) {
                     // The temporary store saves and closes within this statement, so the change
                     // that follows is made to a finished file that nobody owns.
                     Store(file).set(kScore, 1);
                     RawDb(file).run("CREATE TABLE extra (x)");
                   }},
        DamageCase{"OurTableWithoutOurMark",
                   [](const fs::path& file) {
                     Store(file).set(kScore, 1);
                     // The table stays as the store made it. Only the application id in the file
                     // header changes, so matching tables are not enough for a file to be
                     // accepted.
                     RawDb(file).run("PRAGMA application_id = 0");
                   }}),
    case_name<DamageCase>);

std::string stamp(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  // Must match the form and the local time zone the store uses in its names, or the names prepared
  // from it would not be in the store's way. The text is 15 characters long and fits the buffer.
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

using StoreSetAside = TempFolder;

TEST_F(StoreSetAside, TakenNamesAreNeverReplaced) {
  // Both names of the next few seconds are taken, whichever second the store sees.
  std::vector<fs::path> taken;
  const std::time_t now = std::time(nullptr);
  // Three seconds with two names each make six files. Whichever of these seconds the store uses,
  // the plain name and "-2" are both taken and it has to go on to "-3".
  for (std::time_t second = now; second <= now + 2; ++second) {
    const std::string base = file_.string() + ".damaged-" + stamp(second);
    taken.push_back(base);
    taken.push_back(base + "-2");
  }
  // Each file holds its own name, so one that was replaced or swapped would be noticed.
  for (const fs::path& name : taken) write_bytes(name, name.string());
  write_bytes(file_, noise(4096));

  Store store(file_);
  for (const fs::path& name : taken) EXPECT_EQ(test::read_file(name), name.string());
  const std::vector<fs::path> aside = set_aside_files(folder_);
  ASSERT_EQ(aside.size(), taken.size() + 1);
  const auto moved = std::find_if(aside.begin(), aside.end(), [](const fs::path& name) {
    // The time stamp ends in six digits in a row, so a name that ends in "-3" must carry the
    // counter.
    return name.string().ends_with("-3");
  });
  ASSERT_NE(moved, aside.end());
  EXPECT_EQ(test::read_file(*moved), noise(4096));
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
    // Leaves without sqlite3_close, which would fold the log into the database and delete it.
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  const fs::path log = file_.string() + "-wal";
  ASSERT_TRUE(fs::exists(log));
  // The raw bytes are read instead of opening the database, because a SQLite connection could
  // change or remove the log it is meant to record.
  const std::string database_bytes = test::read_file(file_);
  const std::string log_bytes = test::read_file(log);

  fs::path aside;
  {
    Store store(file_);
    aside = set_aside_files(folder_).at(0);
  }
  // The bytes are compared before the moved database is opened below, since opening and closing it
  // may fold in the log.
  EXPECT_EQ(test::read_file(aside), database_bytes);
  EXPECT_EQ(test::read_file(aside.string() + "-wal"), log_bytes);

  // A log is found by its database's name plus "-wal". The row shows up only if both were renamed
  // to match.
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
  // The first place lies beneath a plain file, so its folder cannot exist. The second is itself a
  // folder where the database file should be.
  for (const fs::path& place : {folder_ / "plain" / "store.sqlite", folder_ / "folder"}) {
    try {
      Store store(place);
      ADD_FAILURE() << "opened " << place;
    } catch (const StoreError& error) {
      EXPECT_NE(std::string(error.what()).find(place.string()), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(test::read_file(folder_ / "plain"), "a file, not a folder");
}

TEST_F(StoreErrors, RefusedWriteIsReportedOnceAndKeptForTheNextOne) {
  Store store(file_);
  auto blocker = std::make_unique<RawDb>(file_);
  // Takes SQLite's write lock without changing anything, so the store's next transaction is
  // refused while this connection stays open.
  blocker->run("BEGIN IMMEDIATE");  // another process holds the file
  store.set(kScore, 1);
  store.commit();

  std::string reported;
  // commit() itself does not report the refusal; a later end_frame() throws it once the writer has
  // given up. The loop allows about 10 s for that, 400 waits of 25 ms.
  for (int wait = 0; wait < 400 && reported.empty(); ++wait) {
    try {
      store.end_frame(0);
    } catch (const StoreError& error) {
      reported = error.what();
    }
    if (reported.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_NE(reported.find(file_.string()), std::string::npos) << reported;
  // The other connection still holds the file, so the silence comes from the error having been
  // reported and not from a write that succeeded.
  EXPECT_NO_THROW(store.end_frame(0)) << "reported once";

  // Closing the connection rolls back its transaction and frees the write lock.
  blocker.reset();
  // A different key is changed, so the score found on disk afterwards must come from the refused
  // hand-off, which the store kept.
  store.set(kMoney, 5);
  store.commit();
  store.crash();  // what was refused went again with the next hand-off
  EXPECT_EQ(on_disk(file_, "score"), 1);
  EXPECT_EQ(on_disk(file_, "para"), 5);
}

// ---------------------------------------------------------------------------------------------

std::vector<fs::path> named_like(const fs::path& folder, std::string_view prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm"))
      found.push_back(entry.path());
  }
  return found;
}

// why is the piece of the notice that must explain the refusal. It goes together with key, the
// name the notice puts in quotes.
struct BadValueCase {
  const char* name;
  const char* sql;  // spoils "karakter1" or "para" in a file that holds both and "elmas"
  const char* key;
  const char* why;
};

class StoreBadValue : public TempFolder, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(StoreBadValue, ReadsAsMissingKeepsTheRestAndACopyOfTheFile) {
  const BadValueCase& c = GetParam();
  {
    Store store(file_);
    store.set(Key<std::int32_t>{"karakter1"}, 1);
    store.set(Key<float>{"para"}, 700.5f);
    store.set(Key<std::int32_t>{"elmas"}, 3);
  }
  // Runs after the store above has closed, so the spoilt value is in the file before the next
  // store loads it.
  RawDb(file_).run(c.sql);
  {
    Store store(file_);
    EXPECT_EQ(store.find(c.key), std::nullopt);
    EXPECT_EQ(store.values().size(), 2u) << "every good value is kept";
    EXPECT_EQ(store.get(Key<std::int32_t>{"elmas"}), 3);
    const std::vector<fs::path> copies = named_like(folder_, "store.sqlite.bad-values-");
    ASSERT_EQ(copies.size(), 1u);
    // The space after the path and the quotes around the key keep these searches from being met by
    // the copy's name or by a longer key.
    for (const std::string& part : {file_.string() + " ", "\"" + std::string(c.key) + "\"",
                                    std::string(c.why), copies[0].string()})
      EXPECT_NE(store.notice().find(part), std::string::npos) << part << " in " << store.notice();
    RawDb copy(copies[0]);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(copy.db, "SELECT count(*) FROM store", -1, &query, nullptr);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    // The copy has three rows where the store keeps two, so it was made before the bad value was
    // dropped.
    EXPECT_EQ(sqlite3_column_int(query, 0), 3) << "the copy holds the bad value too";
    sqlite3_finalize(query);
  }
  // The second opening finds nothing to complain about and makes no further copy, so the first one
  // also removed the bad value from the file.
  Store reopened(file_);
  EXPECT_TRUE(reopened.notice().empty()) << reopened.notice();
  EXPECT_EQ(reopened.values().size(), 2u);
  EXPECT_EQ(named_like(folder_, "store.sqlite.bad-values-").size(), 1u) << "one copy is enough";
  EXPECT_TRUE(named_like(folder_, "store.sqlite.damaged-").empty());
}

// 5000000000 is over the limit of 2147483647, and 1e300 is over a float's roughly 3.4e38. 9e999
// does not fit a double either, so SQLite reads it as infinity. Text gets in only with the check
// constraints switched off. Under a whole-number key, 2.5 is refused for its fraction, but 1e300
// for its size.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreBadValue,
    ::testing::Values(BadValueCase{"IntBeyondThirtyTwoBits",
                                   "UPDATE store SET value = 5000000000 WHERE key = 'karakter1'",
                                   "karakter1", "beyond a 32-bit whole number"},
                      BadValueCase{"FloatBeyondFloat",
                                   "UPDATE store SET value = 1e300 WHERE key = 'para'", "para",
                                   "beyond a 32-bit float"},
                      BadValueCase{"Infinity", "UPDATE store SET value = 9e999 WHERE key = 'para'",
                                   "para", "beyond a 32-bit float"},
                      BadValueCase{"Text",
                                   "PRAGMA ignore_check_constraints = 1; "
                                   "UPDATE store SET value = 'lots' WHERE key = 'para'",
                                   "para", "is no number"},
                      // As the phone page reads it: the game keeps this key as a whole number
                      BadValueCase{"RealUnderAWholeNumberKey",
                                   "UPDATE store SET value = 2.5 WHERE key = 'karakter1'",
                                   "karakter1", "\"karakter1\" = 2.5 is no whole number"},
                      BadValueCase{"HugeRealUnderAWholeNumberKey",
                                   "UPDATE store SET value = 1e300 WHERE key = 'karakter1'",
                                   "karakter1", "beyond a 32-bit whole number"}),
    case_name<BadValueCase>);

TEST_F(StoreValuesTest, WholeRealUnderAWholeNumberKeyReadsAsThatNumber) {
  Store(file_).set(Key<std::int32_t>{"karakter1"}, 1);
  // Stored as a real but without a fraction, so nothing is lost by reading it as 3. The same key
  // holding 2.5 is refused as a bad value.
  RawDb(file_).run("UPDATE store SET value = 3.0 WHERE key = 'karakter1'");
  Store store(file_);
  EXPECT_TRUE(store.notice().empty()) << store.notice();
  EXPECT_EQ(store.find("karakter1"), StoreValue{3});
}

TEST_F(StoreValuesTest, FloatKeyHeldAsAWholeNumberIsWrittenAsAFloat) {
  Store(file_).set(Key<std::int32_t>{"para"}, 12345);  // as another version might have left it
  {
    Store store(file_);
    // A typed float key decides the type here. Had the value followed the type already held, as
    // set_value() does, it would have been rounded to 12345 and lost its fraction.
    store.set(Key<float>{"para"}, 12345.4f);
    EXPECT_EQ(store.get(Key<float>{"para"}), 12345.4f);
  }
  EXPECT_EQ(Store(file_).find("para"), StoreValue{12345.4f});
}

// ---------------------------------------------------------------------------------------------

using StoreOwner = TempFolder;

TEST_F(StoreOwner, ASecondStoreOnTheFileIsRefusedOrWaits) {
  // Held by pointer so that it can be closed in the middle of the test, while the second store is
  // waiting.
  auto first = std::make_unique<Store>(file_);
  try {
    Store second(file_);
    FAIL() << "two stores own one file";
  } catch (const StoreInUse& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find(file_.string() + " is in use"), std::string::npos) << text;
    // Both stores live in this process, so the owner named in the message is the test's own
    // process id. It also means that the lock must hold between two stores of one process.
    EXPECT_NE(text.find(std::to_string(getpid())), std::string::npos) << text;
  }
  // Not committed, so the waiting store can read 1700 only if the first saves on closing before it
  // gives up the file.
  first->set(kMoney, 1700);
  std::optional<std::int32_t> seen;
  std::thread waiter([&] { seen = Store(file_, /*wait_for_owner=*/true).get(kMoney); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(seen.has_value()) << "it waits for the first to close";
  first.reset();
  // Joining first makes sure that the thread has finished with seen before it is read.
  waiter.join();
  EXPECT_EQ(seen, 1700);
}

TEST_F(StoreOwner, ASecondGameOnAStoreInUseExitsWithTwo) {
  // Stays open to the end of the test, so the game meets an owned file. The empty output below
  // shows that it stopped before running its commands.
  Store held(file_);
  const auto r = test::run_suzul("store para 100\ndump\n", {"--store", file_.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(file_.string() + " is in use by another game"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

// A second game reaches the file of a running one by another name, or after its lock file went.
struct OtherNameCase {
  const char* name;
  fs::path (*reach)(const fs::path& file);  // the name the second game is given
};

class StoreOwnerByName : public TempFolder, public ::testing::WithParamInterface<OtherNameCase> {};

TEST_P(StoreOwnerByName, ASecondGameIsRefusedAndTheFirstKeepsItsEarnings) {
  test::RunningSuzul first({"--store", file_.string()});
  first.send("store para 100\ndump\n");
  // Waiting for the output proves that the first game has the store open. Without it the second
  // could start first and become the owner.
  ASSERT_TRUE(first.wait_for_out("\"para\":100.0"));
  const fs::path other = GetParam().reach(file_);

  const auto second = test::run_suzul("store para 5\ndump\n", {"--store", other.string()});
  EXPECT_EQ(second.status, 2);
  // The message must carry the name the second game was given, not the one the first game uses.
  EXPECT_NE(second.err.find(other.string() + " is in use by another game"), std::string::npos)
      << second.err;
  EXPECT_TRUE(second.out.empty());

  // The first game must still be able to save after the refusal. Both amounts are then read under
  // the original name, and 100 shows that the refused 5 was not written.
  first.send("store elmaslarımız 3\n");
  EXPECT_EQ(first.finish().status, 0);
  EXPECT_EQ(on_disk(file_, "para"), 100);
  EXPECT_EQ(on_disk(file_, "elmaslarımız"), 3);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreOwnerByName,
                         ::testing::Values(OtherNameCase{"SymbolicLink",
                                                         [](const fs::path& file) {
                                                           const fs::path link =
                                                               file.parent_path() / "link.sqlite";
                                                           // The target is a bare file name, which is resolved
                                                           // from the link's own folder, so it leads to the
                                                           // store beside it.
                                                           fs::create_symlink(file.filename(),
                                                                              link);
                                                           return link;
                                                         }},
                                           OtherNameCase{"HardLink",
                                                         [](const fs::path& file) {
                                                           const fs::path link =
                                                               file.parent_path() / "hard.sqlite";
                                                           // A hard link is an equal name for the same file,
                                                           // and resolving paths does not lead back to the
                                                           // first one. The owner has to be recognised by the
                                                           // file itself.
                                                           fs::create_hard_link(file, link);
                                                           return link;
                                                         }},
                                           OtherNameCase{"LockFileRemoved",
                                                         [](const fs::path& file) {
                                                           // The first game is still running. A lock file
                                                           // created anew under this name would be another
                                                           // file, so finding it free must not count as finding
                                                           // the store free.
                                                           fs::remove(file.string() + ".lock");
                                                           return file;
                                                         }}),
                         case_name<OtherNameCase>);

TEST_F(StoreOwner, AGameThatWaitedAfterTheLockFileWentKeepsItsLockWhenTheFirstLeaves) {
  test::RunningSuzul first({"--store", file_.string()});
  first.send("store para 100\ndump\n");
  ASSERT_TRUE(first.wait_for_out("\"para\":100.0"));
  fs::remove(file_.string() + ".lock");
  test::RunningSuzul second({"--store", file_.string(), "--wait"});
  // Seeing the waiting message shows that the second game noticed the owner although the lock file
  // was gone.
  ASSERT_TRUE(second.wait_for_err("waiting for it to close")) << "it started beside the first";
  EXPECT_EQ(first.finish().status, 0);
  second.send("dump\n");
  // The answer comes once the second game owns the store, and it includes what the first one
  // saved. The third game below therefore competes with the second alone.
  ASSERT_TRUE(second.wait_for_out("\"para\":100.0"));
  const auto third = test::run_suzul("dump\n", {"--store", file_.string()});
  EXPECT_EQ(third.status, 2) << "the first one's exit let go of the second one's lock";
  EXPECT_EQ(second.finish().status, 0);
}

struct LockNameCase {
  const char* name;
  // Makes lock, the name the store will use for its lock file, lead to target before any store is
  // opened.
  void (*make)(const fs::path& target, const fs::path& lock);
};

class StoreLockName : public TempFolder, public ::testing::WithParamInterface<LockNameCase> {};

TEST_P(StoreLockName, WhatTheLockFilesNameLeadsToIsNeverWritten) {
  const fs::path notes = folder_ / "notes.txt";
  write_bytes(notes, "the player's notes");
  GetParam().make(notes, file_.string() + ".lock");
  {
    Store store(file_);
    store.set(kScore, 1);
    // Giving up the lock because its name is taken would also leave the notes unharmed, so the
    // second store checks that ownership is still enforced.
    EXPECT_THROW(Store second(file_), StoreInUse) << "the lock holds all the same";
  }
  EXPECT_EQ(test::read_file(notes), "the player's notes");
  EXPECT_EQ(on_disk(file_, "score"), 1);
}

// A symbolic link can be recognised by its type, but a hard link looks like an ordinary file, so
// the two need different care.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreLockName,
    ::testing::Values(LockNameCase{"SymbolicLink",
                                   [](const fs::path& target, const fs::path& lock) {
                                     fs::create_symlink(target, lock);
                                   }},
                      LockNameCase{"HardLink",
                                   [](const fs::path& target, const fs::path& lock) {
                                     fs::create_hard_link(target, lock);
                                   }}),
    case_name<LockNameCase>);

// ---------------------------------------------------------------------------------------------

using StoreBusy = TempFolder;

TEST_F(StoreBusy, StartWaitsForAnotherConnectionThatHoldsTheFile) {
  Store(file_).set(kScore, 1);
  auto other = std::make_unique<RawDb>(file_);
  // In exclusive mode SQLite keeps its locks after the statement has finished, until the
  // connection closes. The 2 it writes shows that the store read the file after the wait.
  other->run("PRAGMA locking_mode = EXCLUSIVE; UPDATE store SET value = 2");  // holds it on
  // Closes the blocking connection from a second thread, because this one is held up in the
  // constructor of the store below.
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.reset();
  });
  std::optional<std::int32_t> seen;
  EXPECT_NO_THROW(seen = Store(file_).get(kScore));
  closer.join();
  EXPECT_EQ(seen, 2);
}

// ---------------------------------------------------------------------------------------------

// Waits for the writer's report of a commit.
std::string next_report(Store& store) {
  // The writer's errors come out of end_frame(), so it is called repeatedly for up to about 4 s.
  // If nothing is reported the result is empty, and the caller's search for its text fails.
  for (int wait = 0; wait < 400; ++wait) {
    try {
      store.end_frame(0);
    } catch (const StoreError& error) {
      return error.what();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}

struct GoneCase {
  const char* name;
  bool renamed;
};

class StoreGone : public TempFolder, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(StoreGone, FileRemovedOrRenamedWhileRunningIsWrittenAnewWhole) {
  const fs::path elsewhere = folder_ / "elsewhere.sqlite";
  {
    Store store(file_);
    store.set(kScore, 1);
    store.set(kMoney, 50);
    store.commit();
    // Gives the writer time to finish the first commit, so that the file disappears after a good
    // save and not during one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NO_THROW(store.end_frame(0)) << "nothing to say yet";
    // rename returns nothing and remove returns a bool; the cast gives both branches the same
    // type, as the conditional operator requires.
    GetParam().renamed ? fs::rename(file_, elsewhere) : (void)fs::remove(file_);
    // Only the score changes after the file is gone. The 50 found at the end must therefore have
    // been written again from what the store holds in memory. An open file that was removed can
    // still be written on this platform, so the write alone would not fail.
    store.set(kScore, 2);
    store.commit();
    const std::string report = next_report(store);
    EXPECT_NE(report.find(file_.string() + " was removed or renamed"), std::string::npos) << report;
  }
  Store reopened(file_);
  EXPECT_TRUE(reopened.notice().empty()) << reopened.notice();
  EXPECT_EQ(reopened.values(), (StoreValues{{"score", 2}, {"para", 50}}));
}

INSTANTIATE_TEST_SUITE_P(Store, StoreGone,
                         ::testing::Values(GoneCase{"Removed", false}, GoneCase{"Renamed", true}),
                         case_name<GoneCase>);

TEST_F(StoreSetAside, LogWhoseFileIsMissingIsMovedAsideNotDeleted) {
  // What a kill between the renames of a move aside used to leave: the file gone, its log there.
  {
    Store store(file_);
    store.set(kScore, 7);
    store.commit();
    store.crash();  // the log keeps the commit
  }
  // Moves the database but not its log, which leaves the log alone under the store's name.
  fs::rename(file_, folder_ / "moved.sqlite");
  const std::string log = test::read_file(file_.string() + "-wal");
  ASSERT_FALSE(log.empty());
  {
    Store store(file_);
    EXPECT_TRUE(store.values().empty());
    EXPECT_NE(store.notice().find("-wal"), std::string::npos) << store.notice();
  }
  // set_aside_files() leaves logs out on purpose, so they are gathered here by hand.
  std::vector<fs::path> logs;
  for (const auto& entry : fs::directory_iterator(folder_))
    if (const std::string name = entry.path().filename().string();
        name.starts_with("store.sqlite.damaged-") && name.ends_with("-wal"))
      logs.push_back(entry);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(test::read_file(logs[0]), log);
}

// ---------------------------------------------------------------------------------------------

// Runs the game on `store` in a mount namespace of its own, with `setup` done first as its root;
// nullopt when the system lets no user have one.
std::optional<test::RunResult> in_own_mounts(const fs::path& folder, const fs::path& store,
                                             const std::string& setup) {
  // Tries an empty run first, so that a system which forbids such namespaces leads to a skipped
  // test and not to a failed one.
  if (std::system("unshare --user --map-root-user --mount true 2>/dev/null") != 0)
    return std::nullopt;
  // The whole script stands in single quotes, so neither setup nor the paths may contain one. The
  // output goes to folder, outside the small disk, and can be written even when that disk is full.
  // The mounts vanish with the shell.
  const std::string command = "unshare --user --map-root-user --mount sh -c '" + setup +
                              "; echo dump | " + SUZUL_BINARY + " --headless --store " +
                              store.string() + " >" + (folder / "out").string() + " 2>" +
                              (folder / "err").string() + "'";
  const int raw = std::system(command.c_str());
  // The pipeline's status is that of its last command, the game. -1 stands for a run that did not
  // exit normally.
  return test::RunResult{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::read_file(folder / "out"),
                         test::read_file(folder / "err")};
}

TEST_F(StoreErrors, FullDiskAtStartSaysSoAndWhere) {
  const fs::path disk = folder_ / "disk";
  fs::create_directory(disk);
  for (const int free_kib : {4, 16}) {  // no room for the file; room for it but not its log
    SCOPED_TRACE(std::to_string(free_kib) + " KiB free");
    const auto r = in_own_mounts(folder_, disk / "store.sqlite",
                                 "mount -t tmpfs -o size=128k tmpfs " + disk.string() +
                                     " && head -c " + std::to_string(128 - free_kib) +
                                     "K /dev/zero >" + disk.string() + "/fill 2>/dev/null");
    if (!r) GTEST_SKIP() << "no mount namespaces here";
    EXPECT_EQ(r->status, 2);
    EXPECT_NE(r->err.find("the disk holding " + disk.string() + " is full"), std::string::npos)
        << r->err;
    EXPECT_TRUE(r->out.empty());
  }
}

TEST_F(StoreErrors, ReadOnlyFileIsRefusedAtStart) {
  Store(file_).set(kScore, 1);
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Root passes the access check whatever the permissions say, so the immutable attribute is tried
  // next, and the test is skipped if that cannot be set either.
  if (access(file_.c_str(), W_OK) == 0 &&
      std::system(("chattr +i '" + file_.string() + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "cannot make a file read-only for this user";
  try {
    Store store(file_);
    ADD_FAILURE() << "a store that can save nothing was opened";
  } catch (const StoreError& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find(file_.string() + " is read-only"), std::string::npos) << text;
  }
  // Undone before the last check and before the folder is cleaned up, since an immutable file can
  // be neither changed nor deleted. The attribute has to go first, because it also blocks the
  // change of permissions.
  std::system(("chattr -i '" + file_.string() + "' 2>/dev/null").c_str());
  fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(on_disk(file_, "score"), 1);
}

// Its files stay writable; root, whom permissions do not stop, gets an immutable folder instead.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
    fs::permissions(folder_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Evaluated after the permissions are gone: if the folder can still be written, they do not
    // bind this user and the attribute is tried. It records whether that worked, so that the
    // destructor undoes no more than was done.
    immutable_ = access(folder_.c_str(), W_OK) == 0 &&
                 std::system(("chattr +i '" + folder_.string() + "' 2>/dev/null").c_str()) == 0;
  }
  // Undoes the steps in reverse order, as an immutable folder refuses a change of its permissions.
  // Without this the folder's files could not be removed.
  ~ReadOnlyFolder() {
    if (immutable_) std::system(("chattr -i '" + folder_.string() + "'").c_str());
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add);
  }
  // Asks the system instead of trusting the steps above, so it is false when neither of them
  // worked and the caller can skip.
  bool read_only() const { return access(folder_.c_str(), W_OK) != 0; }

 private:
  fs::path folder_;
  bool immutable_ = false;
};

TEST_F(StoreErrors, ReadOnlyFolderIsSaidToBeOne) {
  Store(file_).set(kScore, 1);
  for (const bool lock_file_there : {false, true}) {
    SCOPED_TRACE(lock_file_there ? "its lock file there" : "no lock file");
    // Has to come before the folder becomes read-only. With the lock file in place the store can
    // get past locking and meets the folder when it needs its journal; without it, creating the
    // lock file is already impossible.
    if (lock_file_there) write_bytes(file_.string() + ".lock", "");
    // Lives for one round, so the folder can be written again when the next round adds the lock
    // file.
    const ReadOnlyFolder read_only(folder_);
    if (!read_only.read_only()) GTEST_SKIP() << "cannot make a folder read-only for this user";
    try {
      Store store(file_);
      ADD_FAILURE() << "a store that cannot keep its journal was opened";
    } catch (const StoreError& error) {
      const std::string text = error.what();
      EXPECT_NE(text.find("the folder " + folder_.string() + " is read-only"), std::string::npos)
          << text;
    }
  }
  EXPECT_EQ(on_disk(file_, "score"), 1);
}

// ---------------------------------------------------------------------------------------------

using StorePath = TempFolder;

TEST_F(StorePath, FollowsXdgThenHomeAndCreatesTheFolder) {
  const std::string xdg = (folder_ / "xdg").string();
  const std::string home = (folder_ / "home").string();
  struct Case {
    const char* xdg;
    fs::path expected;
  };
  // A relative path in XDG_DATA_HOME is ignored and an empty one counts as unset, so the last
  // three cases all fall back to HOME.
  const Case cases[] = {{xdg.c_str(), folder_ / "xdg/suzul/store.sqlite"},
                        {"relative/ignored", folder_ / "home/.local/share/suzul/store.sqlite"},
                        {"", folder_ / "home/.local/share/suzul/store.sqlite"},
                        {nullptr, folder_ / "home/.local/share/suzul/store.sqlite"}};
  const test::ScopedEnvironment home_env({{"HOME", home}});
  for (const Case& c : cases) {
    // nullopt stands for a variable that is not set at all, which differs from one set to an empty
    // string.
    const test::ScopedEnvironment xdg_env(
        {{"XDG_DATA_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt}});
    EXPECT_EQ(default_store_path(), c.expected) << (c.xdg ? c.xdg : "unset");
    // Neither the xdg nor the home folder was made beforehand, so the missing parents must have
    // been created along with the last folder.
    EXPECT_TRUE(fs::is_directory(c.expected.parent_path()));
  }
}

}  // namespace
}  // namespace eng
