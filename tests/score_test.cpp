// The run's score, high score, earnings and balances, and the two ways labels write numbers.
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/api.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/widgets.hpp"
#include "score/earnings.hpp"
#include "score/number_text.hpp"
#include "score/score.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"
#include "support.hpp"

namespace {

// ---- number texts

struct NumberCase {
  float value;
  const char* text;
};
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.value << " → " << c.text;
}

class Whole : public ::testing::TestWithParam<NumberCase> {};

// Cutting goes toward zero on both sides, so -3.7 gives -3 and not -4, and -0.5 gives a plain 0
// without a minus sign.
TEST_P(Whole, CutsTowardZeroAndWritesPlainDigits) {
  EXPECT_EQ(numtext::whole_text(GetParam().value).view(), GetParam().text);
}

// The largest float is written out in all its 39 digits, far beyond what a 64-bit integer could
// hold. Infinity keeps its sign, while NaN loses it.
INSTANTIATE_TEST_SUITE_P(
    NumberText, Whole,
    ::testing::Values(NumberCase{174.9f, "174"}, NumberCase{74.9f, "74"}, NumberCase{-3.7f, "-3"},
                      NumberCase{-0.5f, "0"}, NumberCase{0.0f, "0"},
                      NumberCase{2147483648.0f, "2147483648"},  // past an int
                      NumberCase{1e10f, "10000000000"},
                      NumberCase{std::numeric_limits<float>::max(),
                                 "340282346638528859811704183484516925440"},
                      NumberCase{-std::numeric_limits<float>::infinity(), "-inf"},
                      NumberCase{-std::numeric_limits<float>::quiet_NaN(), "nan"}));

class General : public ::testing::TestWithParam<NumberCase> {};

TEST_P(General, SevenSignificantDigitsWithoutTrailingZeros) {
  EXPECT_EQ(numtext::general_text(GetParam().value).view(), GetParam().text);
}

// These are the rules of printf's %.7g: exponent form starts at 1e7 and below 0.0001, so 1234567
// stays plain and 12345678 becomes 1.234568e+07. Minus zero keeps its sign here, where the whole
// form drops it for -0.5.
INSTANTIATE_TEST_SUITE_P(
    NumberText, General,
    ::testing::Values(NumberCase{250.0f, "250"}, NumberCase{2.5f, "2.5"}, NumberCase{0.1f, "0.1"},
                      NumberCase{100.25f, "100.25"}, NumberCase{1234567.0f, "1234567"},
                      NumberCase{1234567.5f, "1234568"},  // a tie goes to the even digit
                      NumberCase{12345678.0f, "1.234568e+07"}, NumberCase{0.0001f, "0.0001"},
                      NumberCase{0.00001f, "1e-05"}, NumberCase{-0.0f, "-0"},
                      NumberCase{-1150.5f, "-1150.5"}));

TEST(NumberText, APrefixComesFirstAndALongOneIsRefused) {
  EXPECT_EQ(numtext::whole_text(150.9f, "+").view(), "+150");
  EXPECT_EQ(numtext::general_text(std::numeric_limits<float>::max(), "bakiye: ").view(),
            "bakiye: 3.402823e+38");
  // The prefix has 21 characters against a limit of 16. The exception is caught by hand because
  // its message is checked as well as its type.
  try {
    numtext::whole_text(1.0f, "a prefix far too long");
    FAIL() << "no error";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(),
                 "number text: prefix \"a prefix far too long\" is longer than 16 characters");
  }
}

TEST(NumberText, ALabelIsRewrittenOnlyWhenItsTextChanges) {
  eng::Text label;
  numtext::show(label, numtext::whole_text(150.0f));
  const char* held = label.text.data();
  // 150.7 is cut to 150, the text already in the label, so show should leave the string as it is.
  numtext::show(label, numtext::whole_text(150.7f));
  EXPECT_EQ(label.text.data(), held) << "same text, same buffer";
  numtext::show(label, numtext::whole_text(151.0f));
  EXPECT_EQ(label.text, "151");
}

// The two zeros compare equal as floats, so a cache that looked for a changed value with == would
// answer the second call with the first one's -0.
TEST(NumberText, TheGeneralCacheTellsMinusZeroFromZero) {
  numtext::GeneralText cache;
  EXPECT_EQ(cache.of(-0.0f).view(), "-0");
  EXPECT_EQ(cache.of(0.0f).view(), "0");
  EXPECT_EQ(cache.of(2.5f).view(), "2.5");
}

// ---- the play field's score parts, on a cut-down play field

constexpr double kStep = 1.0 / 64.0;  // 0.15625 points a frame at 10 a second, exactly
// This and its running sums are exact in binary, as multiples of 1/32, which is why many scores
// below are compared with EXPECT_EQ instead of a tolerance.
constexpr float kGrowth = 10.0f / 64.0f;

class ScoreField : public test::EngineTest {
 protected:
  void SetUp() override { boot(test::fixtures("score")); }
  // One frame has already run when this returns, so a new run's score stands at kGrowth, not 0,
  // and tests counting frames must include it.
  void load() {
    engine().load_now("oyun");
    frames(1, kStep);  // start hooks and a first frame
  }
  // What the end-of-run paths do: hide the running score, show the result.
  void show_result() {
    object("scoreee").set_active(false);
    object("retrypanel1").set_active(true);
  }
};

using shared::kontrol;

class Score : public ScoreField {};

TEST_F(Score, GrowsWithLivePlayTimeAndStandsStillWhilePaused) {
  load();
  EXPECT_EQ(score::scoree, kGrowth) << "a new run starts at 0";
  score::scoree = 0.0f;
  // 192 frames of 10/64 points make exactly 30.
  frames(192, kStep);  // three seconds
  EXPECT_EQ(score::scoree, 30.0f);
  EXPECT_EQ(stored("score"), eng::StoreValue(30.0f));
  // The last frame began at 29.84375, which is cut to 29.
  EXPECT_EQ(label("scoreee"), "29") << "the label shows the score before this frame's growth";
  eng::set_time_scale(0);
  frames(100, kStep);
  EXPECT_EQ(score::scoree, 30.0f);
}

TEST_F(Score, TheLabelNeverShowsAFraction) {
  load();
  score::scoree = 74.9f;
  frames(1, kStep);
  EXPECT_EQ(label("scoreee"), "74");
  EXPECT_FLOAT_EQ(score::scoree, 74.9f + kGrowth);
}

struct MoneyCase {
  bool live;
  bool won;
  float score;
  float money;  // after one frame; 42 is an earlier run's money left alone
};
void PrintTo(const MoneyCase& c, std::ostream* os) {
  *os << (c.live ? "live" : "over") << (c.won ? ", won" : "") << ", score " << c.score;
}

class Money : public ScoreField, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(Money, IsHalfTheWholeScoreOnceTheRunIsOverOrWon) {
  load();
  const MoneyCase c = GetParam();
  kontrol::playerkont = c.live;
  kontrol::oyunsonu = c.won;
  score::scoree = c.score;
  // A marker that no row's formula gives, so an unchanged 42 shows that the money wasn't computed.
  score::gelenpara = 42.0f;
  frames(1, kStep);
  EXPECT_EQ(score::gelenpara, c.money);
}

// The score is cut before halving and the half is cut again: 151.7 goes to 151, then 75.5, then
// 75. The live and won row grows first, from 301.9 to about 302.06, and so gives 151 where the
// ungrown score would give 150.
INSTANTIATE_TEST_SUITE_P(
    Score, Money,
    ::testing::Values(MoneyCase{false, false, 151.7f, 75.0f}, MoneyCase{false, false, 1.0f, 0.0f},
                      MoneyCase{false, false, 301.0f, 150.0f},
                      MoneyCase{true, false, 301.0f, 42.0f},  // live: not derived
                      MoneyCase{true, true, 301.9f, 151.0f},  // won: from the grown score
                      MoneyCase{false, true, 301.0f, 150.0f}));

TEST_F(Score, AfterDeathTheScoreHoldsAndTheMoneyFollowsItEveryFrame) {
  load();
  frames(63, kStep);  // 10 points in all
  kontrol::playerkont = false;
  const std::string shown = label("scoreee");
  frames(30, kStep);
  EXPECT_EQ(score::scoree, 10.0f);
  EXPECT_EQ(stored("score"), eng::StoreValue(10.0f));
  // The label stays one growth behind: it was last written from 9.84375 and is not brought up to
  // 10 after the death.
  EXPECT_EQ(label("scoreee"), shown);
  EXPECT_EQ(score::gelenpara, 5.0f);
  score::scoree += 75.0f;  // a gun hit by a bullet still in flight
  frames(1, kStep);
  // 85 halves to 42.5 and is cut to 42.
  EXPECT_EQ(score::gelenpara, 42.0f);
}

TEST_F(Score, AContinuedRunResumesTheStoredScoreAndANewRunStartsAtZero) {
  load();
  frames(63, kStep);
  kontrol::playerkont = false;  // death
  score::scoree += 75.0f;       // after the death: not stored, so not resumed
  // The continue request.
  kontrol::playerkont = true;
  shared::devamet::devamedebilirsin = 1;
  load();
  // The run starts from the stored 10, not the 85 held in memory, and load's first frame adds one
  // growth.
  EXPECT_EQ(score::scoree, 10.0f + kGrowth);
  score::scoree += 75.0f;  // a gun destroyed after the continue
  frames(1, kStep);
  // One growth comes from load's frame and one from the frame just run; the gun's 75 is stored
  // this time because the run is live.
  EXPECT_EQ(stored("score"), eng::StoreValue(85.0f + 2 * kGrowth));

  shared::devamet::devamedebilirsin = 0;
  load();
  EXPECT_EQ(score::scoree, kGrowth);
}

TEST_F(Score, WithoutItsLabelTheScoreKeepsItsValue) {
  engine().load_now("etiketsiz");
  frames(1, kStep);
  // Ten frames with the line above, matching the ten errors counted below: one a frame, with no
  // growth and nothing stored.
  frames(9, kStep);
  EXPECT_EQ(score::scoree, 0.0f);
  EXPECT_FALSE(stored("score"));
  const auto errors = texts(eng::EventKind::Error);
  EXPECT_EQ(
      std::count(errors.begin(), errors.end(), "score.scoretext on object \"scoreee\" is unset"),
      10);
}

class ScoreHigh : public ScoreField {};

TEST_F(ScoreHigh, AFirstStartStoresZeroAndTheFinalScoreShowsWhole) {
  load();
  kontrol::playerkont = false;
  show_result();
  // Nothing is written until the result has run a frame, so an absent key and a stored 0 are told
  // apart.
  EXPECT_FALSE(stored("hıghscore"));
  frames(1, kStep);
  EXPECT_EQ(stored("hıghscore"), eng::StoreValue(0.0f));
  score::scoree = 74.9f;
  frames(2, kStep);
  EXPECT_EQ(shared::gelenscore::gelenscoreee, 74.0f);
  EXPECT_EQ(label("gelenscoreyazı"), "74");
  EXPECT_EQ(stored("hıghscore"), eng::StoreValue(74.0f));
  EXPECT_EQ(label("hıghscoreyazı"), "74");
}

TEST_F(ScoreHigh, OnlyAHigherFinalScoreReplacesItAndItOutlivesARestart) {
  engine().store().set(keys::hıghscore, 200.0f);
  load();
  kontrol::playerkont = false;
  score::scoree = 200.9f;  // equal once cut
  show_result();
  frames(3, kStep);
  EXPECT_EQ(stored("hıghscore"), eng::StoreValue(200.0f));
  score::scoree = 201.0f;
  frames(2, kStep);  // one frame late at most
  EXPECT_EQ(stored("hıghscore"), eng::StoreValue(201.0f));
  EXPECT_EQ(label("hıghscoreyazı"), "201");
  score::scoree = 150.0f;  // a worse run
  frames(2, kStep);
  EXPECT_EQ(stored("hıghscore"), eng::StoreValue(201.0f));

  // A restart drops the run's shared values, so 201 can only come back from the store.
  engine().restart(false);
  load();
  show_result();
  frames(1, kStep);
  EXPECT_EQ(label("hıghscoreyazı"), "201");
}

// ---- earnings and balances

class Earnings : public ScoreField {
 protected:
  // A run that reaches `run_score` and earns `diamonds`, then dies.
  void die_with(float run_score, float diamonds) {
    score::scoree = run_score;
    shared::gelenelmas::gelenelmasss += diamonds;
    kontrol::playerkont = false;
    // This frame derives gelenpara from the final score, before a caller switches to the result
    // that credits it.
    frames(1, kStep);
  }
  float balance(keys::FloatKey key) { return engine().store().get(key); }
};

TEST_F(Earnings, TheResultCreditsTheRunOnceHoweverLongItStays) {
  engine().store().set(keys::para, 1000.5f);
  engine().store().set(keys::elmaslarımız, 20.0f);
  load();
  die_with(301.0f, 50.0f);
  show_result();
  frames(1, kStep);
  EXPECT_EQ(label("gelenparayazı"), "+150");
  EXPECT_EQ(label("gelenelmasyazı"), "+50");
  EXPECT_EQ(label("moneyyazı"), "1000.5") << "the old balance for one frame";
  EXPECT_EQ(label("elmaslaryazı"), "20");
  frames(1, kStep);
  EXPECT_EQ(label("moneyyazı"), "1150.5");
  EXPECT_EQ(label("elmaslaryazı"), "70");
  // More than nine further seconds on the result must not add the credit again.
  frames(600, kStep);
  EXPECT_EQ(balance(keys::para), 1150.5f);
  EXPECT_EQ(balance(keys::elmaslarımız), 70.0f);
  EXPECT_EQ(shared::moneyy::coins, 1150.5f);
}

TEST_F(Earnings, ADoublingOfTheRunsMoneyIsShownAndStored) {
  load();
  die_with(301.0f, 0.0f);
  show_result();
  // Lets the first credit of 150 reach coins, since the doubling below takes it back out.
  frames(2, kStep);
  // What the double-earnings reward does to the shared values.
  shared::moneyy::coins -= float(score::gelenpara);
  // coins is at 0 by now; the money goes from 150 to 300 and the next line adds it, giving 300
  // instead of 450.
  score::gelenpara = score::gelenpara * 2.0f;
  shared::moneyy::coins += float(score::gelenpara);
  frames(1, kStep);
  EXPECT_EQ(label("gelenparayazı"), "+300");
  EXPECT_EQ(label("gelenelmasyazı"), "+0");
  EXPECT_EQ(balance(keys::para), 300.0f);
}

// A continue pays for the whole run: the diamonds of the guns destroyed before it, which rose
// from them as they went, as well as the score's money. Only a fresh run starts from nothing.
TEST_F(Earnings, AContinueKeepsTheRunsDiamondsAsItKeepsItsScore) {
  load();
  frames(63, kStep);               // 10 points, stored
  die_with(score::scoree, 50.0f);  // guns 1 and 2
  kontrol::playerkont = true;      // the continue request
  shared::devamet::devamedebilirsin = 1;
  load();
  EXPECT_EQ(shared::gelenelmas::gelenelmasss, 50.0f);
  shared::devamet::devamedebilirsin = 0;
  die_with(score::scoree + 190.0f, 60.0f);  // guns 3 and 4
  show_result();
  frames(2, kStep);
  EXPECT_EQ(balance(keys::elmaslarımız), 110.0f);
  EXPECT_EQ(balance(keys::para), 100.0f);  // half of 200 (10.15625 + 190, cut)
  load();                                  // the next run, from the retry panel
  EXPECT_EQ(shared::gelenelmas::gelenelmasss, 0.0f);
}

TEST_F(Earnings, AWinCreditsTheWonRunsMoneyNotAnEarlierRuns) {
  engine().store().set(keys::para, 1000.0f);
  load();
  score::gelenpara = 999.0f;  // an earlier run's money, doubled or not
  // Replaces the first frame's growth, so the 256 frames below add 40 and end on exactly 340,
  // worth 170.
  score::scoree = 300.0f;
  kontrol::oyunsonu = true;  // gun 9 destroyed; the run stays live
  frames(256, kStep);        // the four seconds before the result
  EXPECT_TRUE(kontrol::playerkont);
  EXPECT_EQ(score::scoree, 340.0f);
  show_result();
  frames(2, kStep);
  EXPECT_EQ(label("gelenparayazı"), "+170");
  EXPECT_EQ(balance(keys::para), 1170.0f);
}

// The page taken over by another tab: a run that has not been credited yet is paid as the
// time-out would pay it, and one the result panel credited is not paid again.
TEST_F(Earnings, ARunLeftBeforeItsResultIsPaidOnceAsATimeOutPaysIt) {
  const std::vector<std::pair<const char*, std::function<void()>>> runs{
      {"live", [] { score::scoree = 301.0f; }},
      {"on the continue offer", [this] { die_with(301.0f, 0.0f); }},
      {"won, before the result",
       [] {
         score::scoree = 301.0f;
         kontrol::oyunsonu = true;
       }},
      {"on the result", [this] {
         die_with(301.0f, 0.0f);
         show_result();
         frames(2, kStep);
       }}};
  for (const auto& [run, reach] : runs) {
    SCOPED_TRACE(run);
    engine().restart(false);
    engine().store().set(keys::para, 1000.0f);
    engine().store().set(keys::elmaslarımız, 20.0f);
    engine().store().set(keys::hıghscore, 100.0f);
    load();
    score::gelenpara = 999.0f;  // an earlier run's money
    shared::gelenelmas::gelenelmasss = 50.0f;
    reach();
    credit_unshown_result(engine().world());
    EXPECT_EQ(balance(keys::para), 1150.0f);
    EXPECT_EQ(balance(keys::elmaslarımız), 70.0f);
    EXPECT_EQ(balance(keys::hıghscore), 301.0f);
  }
}

TEST_F(Earnings, WithoutTheirLabelsTheBalancesNeitherCreditNorStore) {
  engine().store().set(keys::para, 10.0f);
  // Money that would be credited if the scene had its labels, so coins staying at 10 shows the
  // credit was skipped.
  score::gelenpara = 150.0f;
  engine().load_now("etiketsiz");
  frames(5, kStep);
  EXPECT_EQ(shared::moneyy::coins, 10.0f);
  EXPECT_FALSE(stored("elmaslarımız"));
  const auto errors = texts(eng::EventKind::Error);
  EXPECT_NE(std::find(errors.begin(), errors.end(), "moneyy.money on object \"sonuç\" is unset"),
            errors.end());
  EXPECT_NE(std::find(errors.begin(), errors.end(), "elmaslar.elmas on object \"sonuç\" is unset"),
            errors.end());
}

}  // namespace
