// The headless driver as other tools use it: the real binary, scripts in, JSON lines out.
#include <optional>
#include <ostream>

#include "dump.hpp"

namespace {

using test::dumps_of;
using test::Json;
using test::last_dump;

// One row of the error table. Neither string ends in a newline: the test adds one to each, so a
// row written with its own would fail the exact comparison.
struct BadLine {
  const char* script;
  const char* error;  // the whole stderr line
};
// GoogleTest finds this overload through the type's namespace when it names a failing row. Without
// it the struct would be printed as raw bytes, which are pointer values. Line breaks become " / ",
// so "load oyun\npress karakter" reads as "load oyun / press karakter" on one line.
void PrintTo(const BadLine& l, std::ostream* os) {
  for (const char* c = l.script; *c; ++c)
    *os << (*c == '\n' ? std::string(" / ") : std::string(1, *c));
}

class DriverErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(DriverErrors, StopAtTheLineWithStatusTwoAndRunNothingAfter) {
  const BadLine& c = GetParam();
  // The failing command must be the last line of the row's script, since a dump is appended
  // straight after it. Any output then proves that the driver read on past the error. Being
  // appended, the dump leaves the line numbers in the messages unchanged.
  const auto r = test::run_suzul(std::string(c.script) + "\ndump\n");
  EXPECT_EQ(r.status, 2);
  // Exact equality also rules out a second message or a warning beside the expected one.
  EXPECT_EQ(r.err, std::string(c.error) + "\n");
  EXPECT_TRUE(r.out.empty()) << "the dump after the failing line must not run";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DriverErrors,
    ::testing::Values(
        BadLine{"jump", "error: line 1: unknown command \"jump\""},
        BadLine{"load oyun\nset karakter rigidbody velocity 1",
                "error: line 2: bad value \"1\": expected a pair of numbers"},
        BadLine{"# comment\n\nload nowhere", "error: line 3: unknown scene \"nowhere\""},
        BadLine{"frame x", "error: line 1: frame count must be a whole number of 0 or more: \"x\""},
        BadLine{"dt 0", "error: line 1: dt must be a positive number of seconds: \"0\""},
        BadLine{"run -1", "error: line 1: seconds must be a number of 0 or more: \"-1\""},
        BadLine{"store kaldığısilah 2.5",
                "error: line 1: key \"kaldığısilah\" holds a whole number"},
        BadLine{"store gold 5", "error: line 1: unknown store key \"gold\""},
        BadLine{"set kontrol.nothing 1", "error: line 1: unknown static \"kontrol.nothing\""},
        BadLine{"set kontrol.playerkont 3", "error: line 1: bad value \"3\": expected a boolean"},
        BadLine{"load oyun\nset karakter rigidbody mass heavy",
                "error: line 2: bad value \"heavy\": expected a number"},
        BadLine{"load oyun\nset karakter oyuncu fizik nobody",
                "error: line 2: no object named \"nobody\""},
        BadLine{"load oyun\npress karakter", "error: line 2: object \"karakter\" has no button"},
        BadLine{"load anamenü\nframe\npress dükkantuşu\nframe 3\npress çıkıştuşu",
                "error: line 5: the button of \"çıkıştuşu\" is covered by \"karakterpaneli\""},
        BadLine{"load oyun\nframe\npress duraklat\nframe 2\npress duraklat",
                "error: line 5: the button of \"duraklat\" is covered by \"duraklatmamenüsü\""},
        BadLine{"load oyun\ntap\nrun 0.5\ncontact karakter altsınır\nrun 1.2\npress videoizletuşu",
                "error: line 6: the button of \"videoizletuşu\" is on \"devampaneli\", which has "
                "only just opened and takes no press yet"},
        BadLine{"ads manual\nload oyun\ntap\nrun 0.5\ncontact karakter altsınır\nrun 1.2\nad fill\n"
                "run 3\npress videoizletuşu\nframe 2\npress videoizletuşu",
                "error: line 11: the button of \"videoizletuşu\" is covered by the advertisement "
                "on screen"},
        BadLine{"load oyun\ncall nobody run", "error: line 2: unknown class \"nobody\""},
        BadLine{"load anamenü\ncall play playy",
                "error: line 2: operation \"playy\" takes a whole number"},
        BadLine{"load oyun\ncall play playy 1",
                "error: line 2: no enabled play on an active object"},
        BadLine{"load oyun\ncontact nobody kursun",
                "error: line 2: no active object named \"nobody\""},
        BadLine{"ads sometimes", "error: line 1: ads takes auto, manual or fail"},
        BadLine{"autoplay maybe", "error: line 1: autoplay takes on or off"},
        BadLine{"dump extra", "error: line 1: \"dump\" takes 0 arguments"},
        // Counts and durations that do not fit, or run more than the most frames of a line
        BadLine{"run inf",
                "error: line 1: \"inf s\" is more than 1000000 frames, the most one "
                "line may run"},
        BadLine{"run 1e20",
                "error: line 1: \"1e20 s\" is more than 1000000 frames, the most "
                "one line may run"},
        BadLine{"dt 1e-300\nrun 1",
                "error: line 2: \"1 s\" is more than 1000000 frames, the "
                "most one line may run"},
        BadLine{"frame 1000001",
                "error: line 1: \"1000001\" is more than 1000000 frames, the "
                "most one line may run"},
        BadLine{"frame 99999999999999999999",
                "error: line 1: frame count must be a whole number of 0 or more: "
                "\"99999999999999999999\""},
        // Floats that a float cannot hold
        BadLine{"set score.scoree 1e300", "error: line 1: bad value \"1e300\": expected a number"},
        BadLine{"load oyun\nset karakter rigidbody velocity 0,-1e39",
                "error: line 2: bad value \"0,-1e39\": expected a pair of numbers"}));

TEST(DriverInput, NulBytesAndLongWordsAreErrorsThatQuoteAShortPiece) {
  // Twenty million bytes in one word, which the message must report by size while quoting 200
  // bytes of it at most.
  const std::string long_name(20'000'000, 'a');
  struct Case {
    const char* name;
    std::string script;
    std::string error;
  };
  // The NUL case passes its length, 17, because a string built from the bare literal would end at
  // the NUL and hold only "load oyun". In the last case 199 letters are followed by two of two
  // bytes each, 203 bytes in all. A cut at 200 would split the first "ğ", so the quoted piece
  // stops at 199 and stays valid UTF-8.
  const Case cases[] = {
      {"nul in a scene name", std::string("load oyun\0x\ndump\n", 17),
       "error: line 1: a NUL byte in \"load oyun\\x00x\"\n"},
      {"long scene name", "load " + long_name + "\ndump\n",
       "error: line 1: unknown scene \"" + std::string(200, 'a') + "\"... (20000000 bytes)\n"},
      {"long command", long_name + "\n",
       "error: line 1: unknown command \"" + std::string(200, 'a') + "\"... (20000000 bytes)\n"},
      {"long name cut between letters", "load " + std::string(199, 'a') + "ğğ\n",
       "error: line 1: unknown scene \"" + std::string(199, 'a') + "\"... (203 bytes)\n"}};
  for (const Case& c : cases) {
    const auto r = test::run_suzul(c.script);
    EXPECT_EQ(r.status, 2) << c.name;
    // These expected texts carry their own final newline, unlike the rows of the table above.
    EXPECT_EQ(r.err, c.error) << c.name;
    EXPECT_TRUE(r.out.empty()) << c.name;
  }
}

TEST(Driver, DumpsEveryFieldOnOneLine) {
  // The stores come after the run and no frame follows them, so the dump has to show values set
  // since the last frame.
  const auto r = test::run_suzul("load oyun\nrun 2\nstore para 150\nstore kaldığısilah 3\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json d = last_dump(r);
  for (const char* field : {"frame", "time", "unscaled_time", "time_scale", "scene", "volume",
                            "statics", "store", "objects", "events", "classes", "ads"})
    EXPECT_TRUE(d.contains(field)) << field;
  // Two seconds make 120 frames, so a script that sets no dt steps by 1/60 s.
  EXPECT_EQ(d["frame"], 120);
  EXPECT_EQ(d["time"], 2.0);
  EXPECT_EQ(d["scene"], "oyun");
  // The JSON type matters as well as the value: para was stored as the whole number 150 and still
  // comes out as a float, while kaldığısilah stays an integer.
  EXPECT_TRUE(d["store"]["para"].is_number_float());
  EXPECT_EQ(d["store"]["para"], 150.0);
  EXPECT_TRUE(d["store"]["kaldığısilah"].is_number_integer());
  EXPECT_EQ(d["statics"]["kontrol.playerkont"], false) << "two seconds of falling end the run";
  EXPECT_EQ(d["statics"]["karakterilk.secildiilk"], 1);
  EXPECT_EQ(d["statics"]["deneme.secildi"], 0);
  EXPECT_EQ(d["statics"]["canabrı9.can9"], 0.0);
  EXPECT_EQ(d["events"][0]["kind"], "scene");
  const auto& classes = d["classes"];
  for (const char* c : {"oyuncu", "rigidbody", "collider", "sprite_renderer", "text", "image",
                        "button", "audio_source", "animator", "camera"})
    EXPECT_NE(std::find(classes.begin(), classes.end(), c), classes.end()) << c;
  const Json body = test::fields_of(d, "karakter", "rigidbody");
  ASSERT_FALSE(body.is_null());
  EXPECT_LT(body["velocity"][1], -10.0) << "the body's velocity as it is now";
  EXPECT_EQ(body["mass"], 1.0);
}

TEST(Driver, EventsAreHandedOverOncePerDump) {
  const auto r = test::run_suzul("load oyun\ndump\ndump\n");
  const auto d = dumps_of(r);
  ASSERT_EQ(d.size(), 2u);
  // Loading the scene is the one event so far. The first dump takes it, and as no frame runs in
  // between, the second has nothing to report.
  EXPECT_EQ(d[0]["events"].size(), 1u);
  EXPECT_TRUE(d[1]["events"].empty());
}

TEST(Driver, RestartResetsStaticsAndKeepsTheStore) {
  // Both statics are moved off their starting values first, so finding true and 0 afterwards shows
  // a reset and not merely untouched defaults. The frame before the restart does the same for the
  // frame counter.
  const auto r = test::run_suzul(
      "load oyun\nset kontrol.playerkont false\nset score.scoree 12.5\nstore para 7\nframe\n"
      "restart\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json d = last_dump(r);
  EXPECT_EQ(d["statics"]["kontrol.playerkont"], true);
  EXPECT_EQ(d["statics"]["score.scoree"], 0.0);
  EXPECT_EQ(d["store"]["para"], 7.0);
  EXPECT_TRUE(d["scene"].is_null());
  EXPECT_EQ(d["frame"], 0);
  EXPECT_TRUE(d["objects"].empty());
}

TEST(Driver, RestartsKeepTheStoreFromAGameWaitingForIt) {
  test::TempDir dir;
  const std::string store = (dir / "store.sqlite").string();
  test::RunningSuzul first({"--store", store});
  first.send("store para 100\ndump\n");
  // Seeing this output means the first game is running with its store open. Starting the waiter
  // earlier could let it take the file first.
  ASSERT_TRUE(first.wait_for_out("\"para\":100.0"));
  test::RunningSuzul waiter({"--store", store, "--wait"});
  // The restarts must not begin until the second game is really waiting, or they would not test
  // whether it can slip in between.
  ASSERT_TRUE(waiter.wait_for_err("waiting for it to close"));
  std::string script;
  // Even rounds restart and odd ones crash, each followed by a new value. The last, round 29,
  // crashes and then stores 200 + 29 = 229, the value both games must show at the end.
  for (int round = 0; round < 30; ++round)
    script += (round % 2 ? "crash\n" : "restart\n") + std::string("store para ") +
              std::to_string(200 + round) + "\n";
  first.send(script + "dump\n");
  // The first game has to end before the waiter can open the store and answer its own dump.
  const auto r = first.finish();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(last_dump(r)["store"]["para"], 229.0);
  waiter.send("dump\n");
  const auto waited = waiter.finish();
  ASSERT_EQ(waited.status, 0) << waited.err;
  EXPECT_EQ(last_dump(waited)["store"]["para"], 229.0) << "it starts on all that the first kept";
}

TEST(Driver, ACrashKeepsOnlyWhatWasLasting) {
  // The first change of a run is handed to the disk at the end of its frame; the next waits 0.1 s.
  const auto r =
      test::run_suzul("store para 5\nframe\nstore para 6\nstore elmaslarımız 2\ncrash\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json d = last_dump(r);
  // The 5 was lasting at the end of its frame. The 6 and the other key were set after it, with no
  // frame before the crash, so para falls back to 5 and the other key is absent rather than 0.
  EXPECT_EQ(d["store"]["para"], 5.0);
  EXPECT_FALSE(d["store"].contains("elmaslarımız"));
}

TEST(Driver, ASceneLoadCommitsTheStore) {
  // The second store is again followed by no frame. Only the scene load stands between it and the
  // crash, so reading 6 instead of 5 shows that the load made it lasting.
  const auto r = test::run_suzul("store para 5\nframe\nstore para 6\nload oyun\ncrash\ndump\n");
  EXPECT_EQ(last_dump(r)["store"]["para"], 6.0);
}

TEST(Driver, AButtonPressRunsItsBindingAsItComesUp) {
  // A press spans two frames, so there is a dump after each: the button is down in the first and
  // its binding runs in the second, which changes the scene.
  const auto r = test::run_suzul("load anamenü\nframe\npress oynatuşu\nframe\ndump\nframe\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = dumps_of(r);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["scene"], "anamenü") << "down in this frame, up in the next";
  EXPECT_EQ(d[1]["scene"], "oyun");
}

TEST(Driver, ACallBetweenFramesLoadsBeforeTheNextFrame) {
  const auto r =
      test::run_suzul("load anamenü\nframe\ncall play playy 0\ndump\ncall play playy 1\ndump\n");
  const auto d = dumps_of(r);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["scene"], "anamenü") << "playy(0) does nothing";
  EXPECT_EQ(d[1]["scene"], "oyun");
  // Still 1, from the single frame run at the start: the load took effect without a frame and did
  // not reset the counter.
  EXPECT_EQ(d[1]["frame"], 1);
}

TEST(Driver, SetsFieldsAndStaticsByName) {
  const auto r = test::run_suzul(
      "load oyun\nset karakter rigidbody gravity_scale 0\nset karakter rigidbody velocity 0,0\n"
      "set karakter oyuncu fizik null\nset backgroundcontrol.mapkontrol 3\ndump\nframe 30\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = dumps_of(r);
  ASSERT_EQ(d.size(), 2u);
  // Gives -100 when the object is not in the dump, so a karakter that vanishes during the 30
  // frames fails the comparison instead of dereferencing null.
  const auto height = [](const Json& dump) {
    const Json* o = test::find_object(dump, "karakter");
    return o ? (*o)["position"][1].get<double>() : -100.0;
  };
  const Json &before = d[0], &after = d[1];
  EXPECT_EQ(after["statics"]["backgroundcontrol.mapkontrol"], 3);
  // Exact equality is fair here, since a body with no speed and no gravity has nothing added to
  // its position.
  EXPECT_EQ(height(after), height(before)) << "no gravity and no speed: no fall";
}

TEST(Driver, AScriptThatIsAFolderOrAnEmptyStorePathIsRefused) {
  const test::TempDir dir;
  const auto folder = test::run_suzul("dump\n", {"--script", dir.path().string()});
  EXPECT_EQ(folder.status, 2);
  // A refusal of the command line starts with the program's name, with no line number, as no
  // script line has been read.
  EXPECT_EQ(folder.err, "suzul: cannot read the script " + dir.path().string() + "\n");
  const auto empty = test::run_suzul("dump\n", {"--store", ""});
  EXPECT_EQ(empty.status, 2);
  EXPECT_NE(empty.err.find("--store needs a file"), std::string::npos) << empty.err;
  EXPECT_TRUE(empty.out.empty());
}

TEST(Driver, AGivenStorePathNeedsNoHomeFolder) {
  // The lambda ends the changed environment as soon as the run is over, so the checks below happen
  // outside it.
  const auto r = [] {
    // Not even root can make folders under /proc/self.
    const test::ScopedEnvironment no_home(
        {{"HOME", "/proc/self/no-home"}, {"XDG_DATA_HOME", std::nullopt}});
    return test::run_suzul("store para 3\ndump\n");
  }();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(last_dump(r)["store"]["para"], 3.0);
  // The run must not even have tried its luck with a folder at the false home.
  EXPECT_FALSE(std::filesystem::exists("/proc/self/no-home"));
}

TEST(Driver, BadCommandLinesGetUsage) {
  // One known option with a value it cannot take, and one unknown option: both must end in the
  // same usage text and status 2.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--seed", "x"}, {"--bogus"}}) {
    const auto r = test::run_suzul("dump\n", args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: suzul"), std::string::npos) << r.err;
  }
}

}  // namespace
