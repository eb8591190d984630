// The daily gift's calendar on the real driver and store file, day after day (--date), a kill
// between the press and the store, and the numbers a destroyed gun's reward rises as.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "dump.hpp"
#include "support.hpp"

namespace gift_test {

using test::Json;

// One launch of the game on a day: what the menu offers and what taking it pays.
struct Launch {
  // Handed to the driver as `--date`, so the test never depends on the machine's clock.
  const char* date;
  int day;  // the day of the streak due; 0: none
  // What this launch adds to `para`, not the balance after it; `diamonds` is the same for
  // `elmaslarımız`.
  float money;
  float diamonds;
};

// The order of the launches matters: each finds the date, streak and balance the ones before it
// left in the store.
struct CalendarCase {
  const char* name;
  std::vector<Launch> launches;  // one after another on one store file
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; without it a failing case is printed as raw bytes.
void PrintTo(const CalendarCase& c, std::ostream* out) {
  *out << c.name;
}

// Its dump is the "before" picture, d[0]; the scripts appended to it end in the "after" one.
constexpr const char* kOpenMenu = "load anamenü\nframe 2\ndump\n";
// The badge's button, then the panel's; then once more by hand, which must pay nothing more.
constexpr const char* kTake =
    "press hediyetuşu\nframe 2\npress hediyealtuşu\nframe 2\ncall günlükhediye hediyeal 1\nframe\n"
    "dump\n";
// For a launch with no gift due: there is no badge to press, so the taking is called directly and
// has to refuse by itself.
constexpr const char* kTakeByHand = "call günlükhediye hediyeal 1\nframe\ndump\n";

// A key not yet written counts as 0, so on a fresh store the first gift's difference is the whole
// gift: 100 - 0.
float number(const Json& store, const char* key) {
  return store.contains(key) ? store[key].get<float>() : 0.0f;
}

class GiftCalendar : public ::testing::TestWithParam<CalendarCase> {};

// Each launch is compared before and after the taking. As the store carries over, only the
// difference shows the day's pay: on the third day of the first case `para` goes from 250 to 450,
// and 200 is expected.
TEST_P(GiftCalendar, PaysEachDayOfTheStreakOnceAndNothingMore) {
  test::TempDir dir;
  const std::string store = (dir / "store.sqlite").string();
  for (const Launch& launch : GetParam().launches) {
    SCOPED_TRACE(launch.date);
    const auto r = test::run_suzul(std::string(kOpenMenu) + (launch.day ? kTake : kTakeByHand),
                                   {"--store", store, "--date", launch.date});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto d = test::dumps_of(r);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(test::active(d[0], "hediyerozeti"), launch.day != 0) << "the badge";
    EXPECT_FALSE(test::active(d[0], "hediyepaneli")) << "the gift never opens by itself";
    EXPECT_EQ(test::fields_of(d[0], "günlükhediye", "günlükhediye")["gün"], launch.day);
    EXPECT_EQ(number(d[1]["store"], "para") - number(d[0]["store"], "para"), launch.money);
    EXPECT_EQ(number(d[1]["store"], "elmaslarımız") - number(d[0]["store"], "elmaslarımız"),
              launch.diamonds);
    EXPECT_FALSE(test::active(d[1], "hediyerozeti"));
    EXPECT_EQ(test::errors_of(d[1]), "");
  }
}

// A streak goes on only from the day right after the last one taken: 2 to 4 January falls back to
// day 1, as does 1 January to 28 February, while 29 February to 1 March 2028 is one step. After
// the clock is set back, the 3rd, 4th and 5th pay nothing, and the 6th is day 2 because the gift
// of the 5th still counts.
INSTANTIATE_TEST_SUITE_P(
    Gift, GiftCalendar,
    ::testing::Values(CalendarCase{"SevenDaysThenTheStreakStartsAgain",
                                   {{"2027-01-01", 1, 100, 0},
                                    {"2027-01-02", 2, 150, 0},
                                    {"2027-01-03", 3, 200, 0},
                                    {"2027-01-04", 4, 250, 0},
                                    {"2027-01-05", 5, 300, 0},
                                    {"2027-01-06", 6, 350, 0},
                                    {"2027-01-07", 7, 0, 50},
                                    {"2027-01-08", 1, 100, 0}}},
                      CalendarCase{"AMissedDayStartsTheStreakAgain",
                                   {{"2027-01-01", 1, 100, 0},
                                    {"2027-01-02", 2, 150, 0},
                                    {"2027-01-04", 1, 100, 0},
                                    {"2027-01-05", 2, 150, 0}}},
                      CalendarCase{"ALaterLaunchTheSameDayPaysNothing",
                                   {{"2027-01-01", 1, 100, 0}, {"2027-01-01", 0, 0, 0}}},
                      CalendarCase{"AClockSetBackPaysNothingUntilTheDayTakenHasPassed",
                                   {{"2027-01-05", 1, 100, 0},
                                    {"2027-01-03", 0, 0, 0},
                                    {"2027-01-04", 0, 0, 0},
                                    {"2027-01-05", 0, 0, 0},
                                    {"2027-01-06", 2, 150, 0}}},
                      CalendarCase{"DaysFollowAcrossAYearAndALeapDay",
                                   {{"2027-12-31", 1, 100, 0},
                                    {"2028-01-01", 2, 150, 0},
                                    {"2028-02-28", 1, 100, 0},
                                    {"2028-02-29", 2, 150, 0},
                                    {"2028-03-01", 3, 200, 0}}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// What the store holds of the last gift is no date or no day of a streak: said, with the value
// and the key, and the streak starts again rather than paying nothing for ever.
struct DamageCase {
  const char* name;
  // Driver lines run before the menu loads; each needs its closing newline, as the next command is
  // appended straight after.
  const char* stored;
  // Searched for as a part of the errors, so it need not be the whole message.
  const char* said;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.name;
}

class GiftDamage : public ::testing::TestWithParam<DamageCase> {};

// The repaired state is that of a first gift: 100 money, streak 1, and the day written as year *
// 10000 + month * 100 + day, which makes 2027-01-05 the number 20270105.
TEST_P(GiftDamage, IsReportedAndTheStreakStartsAgain) {
  const auto r =
      test::run_suzul(std::string(GetParam().stored) + kOpenMenu + kTake, {"--date", "2027-01-05"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = test::dumps_of(r);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_NE(test::errors_of(d[0]).find(GetParam().said), std::string::npos)
      << test::errors_of(d[0]);
  EXPECT_EQ(number(d[1]["store"], "para"), 100.0f);
  EXPECT_EQ(d[1]["store"]["hediyetarihi"], 20270105);
  EXPECT_EQ(d[1]["store"]["hediyeserisi"], 1);
}

// Each case damages one value only. In the second the date is sound and is the very day before the
// launch, so the 9 alone must break the streak.
INSTANTIATE_TEST_SUITE_P(
    Gift, GiftDamage,
    ::testing::Values(DamageCase{"NoDate", "store hediyetarihi 20271399\nstore hediyeserisi 3\n",
                                 "the stored \"hediyetarihi\" 20271399 is no date"},
                      DamageCase{"NoDayOfAStreak",
                                 "store hediyetarihi 20270104\nstore hediyeserisi 9\n",
                                 "the stored \"hediyeserisi\" 9 is no day of 1 to 7"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// One input for each way to be wrong: 29 February in a year without one, a month 13, a year of two
// digits, and no number at all.
TEST(GiftOption, ADateThatIsNoDayIsRefusedWithWhatWasGiven) {
  for (const char* date : {"2027-02-29", "2027-13-01", "27-01-01", "tomorrow"}) {
    const auto r = test::run_suzul("dump\n", {"--date", date});
    EXPECT_EQ(r.status, 2) << date;
    EXPECT_NE(r.err.find(std::string("--date needs a day as YYYY-MM-DD, not \"") + date + "\""),
              std::string::npos)
        << r.err;
  }
}

// What another program reading the file would find there now.
std::optional<double> on_disk(const std::string& file, const char* key) {
  sqlite3* db = nullptr;
  std::optional<double> found;
  // Read-only, so polling before the game has made its file cannot create an empty one in its
  // place; the open just fails and nothing is found.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    // Fails while the table does not exist yet. `query` then stays null, which sqlite3_finalize
    // accepts.
    if (sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = ?", -1, &query, nullptr) ==
        SQLITE_OK) {
      // SQLITE_STATIC makes no copy: `key` has to stay alive until the statement is finalized, as
      // it does here. Parameters count from 1, the columns read below from 0.
      sqlite3_bind_text(query, 1, key, -1, SQLITE_STATIC);
      if (sqlite3_step(query) == SQLITE_ROW) found = sqlite3_column_double(query, 0);
    }
    sqlite3_finalize(query);
  }
  // Needed after a failed open too, since SQLite usually hands out a handle even then.
  sqlite3_close(db);
  return found;
}

// Polls every 10 ms, 3000 times, so it gives up after some 30 seconds. Any value under the key
// ends the wait, so callers check the value themselves.
bool wait_on_disk(const std::string& file, const char* key) {
  for (int wait = 0; wait < 3000; ++wait) {
    if (on_disk(file, key)) return true;
    usleep(10'000);
  }
  return false;
}

// The gift is on the disk as soon as it is taken, with its day, though the game runs no further
// frame; a kill then and a new launch the same day pay nothing more.
TEST(GiftKill, AKillAfterThePressKeepsTheGiftAndItsDayAndPaysItOnce) {
  // Declared outside the inner block, so the folder outlives the killed game and the second launch
  // finds the same store.
  test::TempDir dir;
  const std::string store = (dir / "store.sqlite").string();
  {
    test::RunningSuzul game({"--store", store, "--date", "2027-01-05"});
    game.send(
        "load anamenü\nframe\npress hediyetuşu\nframe 2\npress hediyealtuşu\nframe 2\ndump\n");
    // The dump's output proves that the press has been handled; killing earlier could end the game
    // before it took the gift.
    ASSERT_TRUE(game.wait_for_out("\"hediyeserisi\":1"));
    ASSERT_TRUE(wait_on_disk(store, "hediyetarihi")) << "the gift waits in memory";
  }  // killed
  // Only the date was waited for. Were the money written separately, the kill could fall between
  // the two and `para` would be missing here.
  EXPECT_EQ(on_disk(store, "para"), 100.0) << "the gift and its day land together";
  EXPECT_EQ(on_disk(store, "hediyetarihi"), 20270105.0);
  const auto again = test::run_suzul(std::string(kOpenMenu) + kTakeByHand,
                                     {"--store", store, "--date", "2027-01-05"});
  ASSERT_EQ(again.status, 0) << again.err;
  const Json d = test::last_dump(again);
  EXPECT_EQ(d["store"]["para"], 100.0);
  EXPECT_FALSE(test::active(d, "hediyerozeti"));
}

// ---- what a destroyed gun paid

struct GunReward {
  int gun;
  // Spelled out for each gun because the names follow no single pattern, so they can't be built
  // from the number.
  const char* health;  // the gun's health static
  const char* score;
  const char* diamonds;
};

void PrintTo(const GunReward& c, std::ostream* out) {
  *out << "gun " << c.gun;
}

class GunRewardNumbers : public ::testing::TestWithParam<GunReward> {};

// The stored gun and `devam` start the run at the gun under test. Its health is then set to 10,
// low enough for the one contact to destroy it, and the second dump holds the reward.
TEST_P(GunRewardNumbers, RiseFromTheGunAsItsScoreAndDiamonds) {
  const GunReward& c = GetParam();
  const std::string gun = "gun" + std::to_string(c.gun);
  const auto r = test::run_suzul("store kaldığısilah " + std::to_string(c.gun) +
                                 "\nstore devam 1\nload oyun\nrun 1\ndump\nset " + c.health +
                                 " 10\ncontact " + gun + " kckkursun\nframe 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = test::dumps_of(r);
  ASSERT_EQ(d.size(), 2u);
  // Makes sure the run did start at this gun; otherwise the contact would say nothing about its
  // reward.
  ASSERT_TRUE(test::active(d[0], gun));
  std::vector<const Json*> copies;
  // Only copies without a parent count, so the template itself and anything nested under another
  // object are left out. The pointers lead into `d`, which must stay unchanged while they are
  // used.
  for (const Json& o : d[1]["objects"])
    if (o["copy_of"] == "kazançyazısı" && o["parent"].is_null()) copies.push_back(&o);
  ASSERT_EQ(copies.size(), 1u) << "one reward, for the gun destroyed";
  EXPECT_EQ((*copies[0])["position"], (*test::find_object(d[1], gun))["position"]);
  const auto label = [&](const char* name) {
    return test::fields_of(d[1], name, "text")["text"].get<std::string>();
  };
  EXPECT_EQ(label("kazançskoru"), c.score);
  EXPECT_EQ(label("kazançelması"), c.diamonds);
}

// The texts are compared exactly, plus sign included. Guns 3 to 5 share one reward; score and
// diamonds never fall from one gun to the next.
INSTANTIATE_TEST_SUITE_P(Gift, GunRewardNumbers,
                         ::testing::Values(GunReward{1, "canbarı.can", "+75", "+20"},
                                           GunReward{2, "canbar2.can2", "+125", "+30"},
                                           GunReward{3, "canbar3.can3", "+175", "+30"},
                                           GunReward{4, "canbar4.can4", "+175", "+30"},
                                           GunReward{5, "canbar5.can5", "+175", "+30"},
                                           GunReward{6, "canbarı6.can6", "+225", "+50"},
                                           GunReward{7, "canabrı7.can7", "+275", "+90"},
                                           GunReward{8, "canbarı8.can8", "+300", "+90"},
                                           GunReward{9, "canabrı9.can9", "+1000", "+300"}),
                         [](const auto& test_case) {
                           // Test names take letters and digits only, hence "Gun1" here and not
                           // the "gun 1" that PrintTo writes.
                           return "Gun" + std::to_string(test_case.param.gun);
                         });

}  // namespace gift_test
