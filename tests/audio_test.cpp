// Sound: clips synthesised from recipes (their errors, lengths, pitches, glides, loops), the game's
// own clips, the mixer with and without a device, and the game's sounds where players meet them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dump.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/synth.hpp"

namespace eng {
namespace {

// Built on the source directory fixed at compile time, so the tests read the same recipes that the
// game's clips are made from.
const std::filesystem::path kGameRecipes =
    std::filesystem::path(SUZUL_SOURCE_DIR) / "art" / "sounds.toml";

// Gives each test its own temporary directory to write recipes into. A second write goes to the
// same file name and replaces the first, so use one recipe before writing the next.
class SynthRecipe : public ::testing::Test {
 protected:
  std::filesystem::path write(const std::string& text) {
    const std::filesystem::path path = dir_ / "sounds.toml";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is handed back.
    std::ofstream(path) << text;
    return path;
  }
  // For recipes that define exactly one clip. With none, at() throws and the test ends there
  // instead of reading past the end.
  Clip render_one(const std::string& text) {
    std::vector<Clip> clips = synthesise_clips(write(text));
    EXPECT_EQ(clips.size(), 1u);
    return clips.at(0);
  }

  test::TempDir dir_;
};

// Returns the message of the error, or a fixed text that matches no expected problem if there was
// none. Exceptions of other types pass through and fail the test, since recipe faults have to
// arrive as runtime_error.
std::string error_of(const std::filesystem::path& path) {
  try {
    synthesise_clips(path);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "(no error)";
}

// Largest jump between neighbouring samples, 0 for fewer than two. It is the yardstick for clicks:
// a cut or a bad seam shows up as a jump far larger than the wave's own.
float largest_step(const std::vector<float>& samples) {
  float largest = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    largest = std::max(largest, std::fabs(samples[i] - samples[i - 1]));
  return largest;
}

// Upward zero crossings per second over [from, to) seconds: the pitch of a plain tone.
double pitch_between(const Clip& clip, double from, double to) {
  const auto begin = static_cast<std::size_t>(from * clip.rate);
  const auto end = static_cast<std::size_t>(to * clip.rate);
  int crossings = 0;
  // Starts one after the first sample because each step looks back at the one before. Counting
  // upward crossings alone gives one per period.
  for (std::size_t i = begin + 1; i < end; ++i)
    crossings += clip.samples[i - 1] < 0 && clip.samples[i] >= 0;
  // Dividing by the span turns the count into hertz: 264 crossings in 0.6 s are 440 Hz. The count
  // is whole, so a short span gives a coarse result.
  return crossings / (to - from);
}

// ---------------------------------------------------------------------------------------------

struct BadRecipe {
  // A faulty recipe with the line and the wording its error must give. The description doubles as
  // the test's name.
  const char* what;
  const char* text;
  // Counted from 1 within the text above.
  int line;
  const char* problem;
};
void PrintTo(const BadRecipe& r, std::ostream* os) {
  *os << r.what;
}

class RecipeErrors : public SynthRecipe, public ::testing::WithParamInterface<BadRecipe> {};

TEST_P(RecipeErrors, NameFileLineAndProblem) {
  const std::filesystem::path path = write(GetParam().text);
  const std::string message = error_of(path);
  // The place is given as path, colon, line, colon, so the number cannot match merely as the
  // beginning of a longer one.
  EXPECT_NE(message.find(path.string() + ":" + std::to_string(GetParam().line) + ":"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find(GetParam().problem), std::string::npos) << message;
  // Checking alone finds the same fault.
  EXPECT_THROW(clip_names(path), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(
    Synth, RecipeErrors,
    ::testing::Values(
        BadRecipe{"malformed", "[pew]\nlength = 0.1\nwave = \n", 3, ""},
        BadRecipe{"unknown_wave",
                  "[pew]\nlength = 0.1\n[[pew.layer]]\nfreq = 440\nwave = \"sqare\"\n", 5,
                  "unknown wave \"sqare\""},
        BadRecipe{"negative_length", "[pew]\n\nlength = -0.2\n[[pew.layer]]\nwave = \"noise\"\n", 3,
                  "\"length\" must be between"},
        BadRecipe{"negative_attack",
                  "[pew]\nlength = 0.1\n[[pew.layer]]\nwave = \"noise\"\n"
                  "envelope = { attack = -0.01 }\n",
                  5, "\"attack\" must be between"},
        BadRecipe{"misspelt_key",
                  "[pew]\nlength = 0.1\n[[pew.layer]]\nwave = \"noise\"\natack = 0.1\n", 5,
                  "unknown key \"atack\""},
        BadRecipe{"layer_past_clip",
                  "[pew]\nlength = 0.1\n[[pew.layer]]\nwave = \"noise\"\nstart = 0.05\n"
                  "envelope = { length = 0.1 }\n",
                  3, "after the clip's length"},
        BadRecipe{"tone_without_freq", "[pew]\nlength = 0.1\n[[pew.layer]]\nwave = \"saw\"\n", 3,
                  "missing \"freq\""},
        BadRecipe{"bad_note_deep_in_a_long_string",
                  "[song]\ntempo = 120\n[song.instrument.lead]\nwave = \"sine\"\n"
                  "[[song.track]]\ninstrument = \"lead\"\nnotes = \"\"\"\nC4 E4 G4 -\n"
                  "C4 H4 G4 -\n\"\"\"\n",
                  9, "\"H4\" is not a note name"},
        BadRecipe{"hold_without_note",
                  "[song]\ntempo = 120\n[song.instrument.lead]\nwave = \"sine\"\n"
                  "[[song.track]]\ninstrument = \"lead\"\nnotes = \"- C4\"\n",
                  7, "no note to hold"},
        BadRecipe{"unknown_instrument",
                  "[song]\ntempo = 120\n[song.instrument.lead]\nwave = \"sine\"\n"
                  "[[song.track]]\ninstrument = \"bass\"\nnotes = \"C4\"\n",
                  6, "no instrument is called \"bass\""},
        BadRecipe{"loop_too_long",
                  "[song]\ntempo = 120\nloop = true\n[song.instrument.lead]\nwave = \"sine\"\n"
                  "[[song.track]]\ninstrument = \"lead\"\n"
                  "notes = \"C4 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .\"\n"
                  "[[song.track]]\ninstrument = \"lead\"\n"
                  "notes = \"C4 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .\"\n",
                  6, "meet again only after 248 s"},
        BadRecipe{"uneven_tracks",
                  "[song]\ntempo = 120\n[song.instrument.lead]\nwave = \"sine\"\n"
                  "[[song.track]]\ninstrument = \"lead\"\nnotes = \"C4 D4 E4 F4\"\n"
                  "[[song.track]]\ninstrument = \"lead\"\nnotes = \"C4 D4 E4\"\n",
                  8, "does not divide"}),
    [](const ::testing::TestParamInfo<BadRecipe>& test) { return test.param.what; });

// There is no line to point at here, so the path alone has to identify the problem.
TEST_F(SynthRecipe, MissingFileIsNamed) {
  const std::filesystem::path path = dir_ / "nowhere.toml";
  EXPECT_NE(error_of(path).find(path.string()), std::string::npos);
}

// The names are out of alphabetical order on purpose for the check: a reader that sorted its
// tables would return "arp" first.
TEST_F(SynthRecipe, NamesComeInFileOrderWithoutRendering) {
  const std::filesystem::path path = write(
      "[zil]\nlength = 0.1\n[[zil.layer]]\nwave = \"noise\"\n"
      "[arp]\nlength = 0.1\n[[arp.layer]]\nwave = \"noise\"\n");
  EXPECT_EQ(clip_names(path), (std::vector<std::string>{"zil", "arp"}));
}

// ---------------------------------------------------------------------------------------------

struct Length {
  // A recipe with the exact number of samples it must render to. Lengths are compared to the
  // sample, because a loop that is one sample off drifts from its beat.
  const char* what;
  const char* text;
  std::size_t samples;
  bool loop;
};
void PrintTo(const Length& l, std::ostream* os) {
  *os << l.what;
}

class Lengths : public SynthRecipe, public ::testing::WithParamInterface<Length> {};

TEST_P(Lengths, AreWhatTheRecipeGives) {
  const Clip clip = render_one(GetParam().text);
  EXPECT_EQ(clip.samples.size(), GetParam().samples);
  EXPECT_EQ(clip.loop, GetParam().loop);
  EXPECT_EQ(clip.rate, 44100);
}

// At 44100 samples a second, 0.25 s are 11025 samples. At tempo 120 a step lasts a quarter second,
// and the bar line is not a step, so the eight steps make 2 s or 88200. Twelve steps make 132300,
// and the fanfare's half-second release adds 22050.
INSTANTIATE_TEST_SUITE_P(
    Synth, Lengths,
    ::testing::Values(
        Length{"tone", "[a]\nlength = 0.25\n[[a.layer]]\nwave = \"noise\"\n", 11025, false},
        Length{"short_layer_in_long_clip",
               "[a]\nlength = 1\n[[a.layer]]\nwave = \"sine\"\nfreq = 440\nstart = 0.5\n"
               "envelope = { length = 0.1 }\n",
               44100, false},
        // 8 steps of a quarter second: the loop is exactly 2 s, its tails wrap around.
        Length{"loop",
               "[s]\ntempo = 120\nloop = true\n[s.instrument.i]\nwave = \"sine\"\n"
               "envelope = { release = 0.5 }\n[[s.track]]\ninstrument = \"i\"\n"
               "notes = \"C4 - . . | E4 . . G4\"\n",
               88200, true},
        // Tracks of 3 and 4 steps go round together only after 12: 3 s.
        Length{"loop_of_uneven_tracks",
               "[s]\ntempo = 120\nloop = true\n[s.instrument.i]\nwave = \"sine\"\n"
               "[[s.track]]\ninstrument = \"i\"\nnotes = \"C4 . .\"\n"
               "[[s.track]]\ninstrument = \"i\"\nnotes = \"E4 . . .\"\n",
               132300, true},
        // Not a loop: the last note's release rings on after the last step.
        Length{"fanfare",
               "[s]\ntempo = 120\n[s.instrument.i]\nwave = \"sine\"\n"
               "envelope = { release = 0.5 }\n[[s.track]]\ninstrument = \"i\"\n"
               "notes = \"C4 - . . | E4 . . G4\"\n",
               88200 + 22050, false}),
    [](const ::testing::TestParamInfo<Length>& test) { return test.param.what; });

struct Pitch {
  // Written into the recipe as it stands, so a note name carries its own quotation marks and a
  // number has none.
  const char* freq;
  double hz;
};
void PrintTo(const Pitch& p, std::ostream* os) {
  *os << p.freq;
}

class Pitches : public SynthRecipe, public ::testing::WithParamInterface<Pitch> {};

TEST_P(Pitches, NoteNamesAndHertzSoundAtTheirFrequency) {
  // The four waves differ in shape but cross zero upwards once per period, so the same count works
  // for all of them.
  for (const char* wave : {"sine", "square", "triangle", "saw"}) {
    const Clip clip = render_one(std::string("[a]\nlength = 1\n[[a.layer]]\nwave = \"") + wave +
                                 "\"\nfreq = " + GetParam().freq + "\n");
    // The middle of the clip is measured, away from its attack and release. Over 0.6 s one
    // crossing more or less shifts the result by 1.7 Hz, which the tolerance of 3 allows for.
    EXPECT_NEAR(pitch_between(clip, 0.2, 0.8), GetParam().hz, 3) << wave;
  }
}

// Equal temperament from A4 = 440 Hz. C5 is three semitones up, 440 × 2^(3/12) = 523.25, and Bb2
// is 23 down, 116.54. The list covers a plain, a sharp and a flat name as well as a bare number.
INSTANTIATE_TEST_SUITE_P(Synth, Pitches,
                         ::testing::Values(Pitch{"\"A4\"", 440}, Pitch{"\"C5\"", 523.25},
                                           Pitch{"\"F#3\"", 185}, Pitch{"\"Bb2\"", 116.54},
                                           Pitch{"1000", 1000}));

// Attack 0 and a very short release keep the tone audible almost from end to end, so the pitch can
// be measured near both ends of the glide.
TEST_F(SynthRecipe, GlideMovesFromOnePitchToTheOther) {
  const Clip clip = render_one(
      "[a]\nlength = 1\n[[a.layer]]\nwave = \"sine\"\nfreq = [200, 800]\n"
      "envelope = { attack = 0, release = 0.01 }\n");
  // Exponential: a quarter of the way up is half an octave higher.
  EXPECT_NEAR(pitch_between(clip, 0.0, 0.1), 200 * std::pow(4.0, 0.05), 15);
  // Halfway in time is halfway in octaves: 200 × 4^0.5 = 400 Hz. A glide that moved evenly in
  // hertz would be at 500 here.
  EXPECT_NEAR(pitch_between(clip, 0.45, 0.55), 400, 15);
  // The span is centred on 0.945 s, which is 0.055 before the end, so about 741 Hz is expected.
  // The tolerance is wider because in 0.09 s one crossing counts for 11 Hz.
  EXPECT_NEAR(pitch_between(clip, 0.9, 0.99), 800 * std::pow(4.0, -0.055), 20);
}

// The first six steps are rests, so any sound at the start can come only from the last note's
// release, which runs past the end and has to be added in at the front.
TEST_F(SynthRecipe, LoopCarriesItsLastNoteIntoItsStart) {
  // A held sine note right up to the end of the loop, with a long release.
  const Clip clip = render_one(
      "[s]\ntempo = 120\nloop = true\n[s.instrument.i]\nwave = \"sine\"\n"
      "envelope = { attack = 0.01, sustain = 1, release = 0.3 }\n"
      "[[s.track]]\ninstrument = \"i\"\nnotes = \". . . . . . A4 -\"\n");
  const std::vector<float>& s = clip.samples;
  ASSERT_GT(s.size(), 2u);
  EXPECT_GT(std::fabs(s[100]), 0.0f) << "the release should ring on at the start";
  // Played round, the seam is as smooth as the rest of the wave.
  EXPECT_LE(std::fabs(s.front() - s.back()), 1.01f * largest_step(s));
}

// The two gains multiply to 16, far beyond the range. The peak must stay within 1 and yet above
// 0.9, so the sum is bent rather than turned down or wrapped.
TEST_F(SynthRecipe, LoudSumsAreBentBackIntoRange) {
  const Clip clip = render_one(
      "[a]\nlength = 0.2\ngain = 4\n[[a.layer]]\nwave = \"square\"\nfreq = 220\ngain = 4\n");
  const auto [low, high] = std::minmax_element(clip.samples.begin(), clip.samples.end());
  EXPECT_GE(*low, -1.0f);
  EXPECT_LE(*high, 1.0f);
  EXPECT_GT(*high, 0.9f);
}

// Up to 0.75 the value must come back exactly, so ordinary sounds pass unchanged. Above that the
// curve must keep rising and stay below 1.
TEST(SynthSoftClip, IsPlainBelowTheKneeThenBoundedAndRising) {
  for (float x : {0.0f, 0.3f, -0.5f, 0.75f}) EXPECT_EQ(soft_clip(x), x);
  // Starts at the knee's own value, so the first step also shows that the curve does not drop
  // where the bending begins.
  float last = 0.75f;
  // Grows by half each time, from 0.8 through 1.2 and 1.8 up to about 46, so a few steps cover
  // both the bend and the nearly flat part.
  for (float x = 0.8f; x < 50; x *= 1.5f) {
    EXPECT_GT(soft_clip(x), last);
    EXPECT_LT(soft_clip(x), 1.0f);
    EXPECT_EQ(soft_clip(-x), -soft_clip(x));
    last = soft_clip(x);
  }
}

// ---------------------------------------------------------------------------------------------
// The game's own sounds.

class SynthGameClips : public ::testing::Test {
 protected:
  // The clips are rendered once for the whole suite, because rendering all of them for each test
  // would be slow. The tests share them and must not change them.
  static void SetUpTestSuite() { clips_ = new std::vector<Clip>(synthesise_clips(kGameRecipes)); }
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }
  // Finds a clip by its recipe name. An unknown name throws with that name, and the reference
  // stays valid until the suite is torn down.
  static const Clip& clip(const std::string& name) {
    const auto found =
        std::find_if(clips_->begin(), clips_->end(), [&](const Clip& c) { return c.name == name; });
    if (found == clips_->end()) throw std::runtime_error("no clip " + name);
    return *found;
  }
  static std::vector<Clip>* clips_;
};
std::vector<Clip>* SynthGameClips::clips_ = nullptr;

// The listed names must all be there, and others are allowed. The second half ties the two ways of
// reading the file together: same count, same order.
TEST_F(SynthGameClips, AllAreThereAndNamedWithoutRendering) {
  const std::vector<std::string> expected = {"ates", "kan",     "patlama",  "kckates", "kanat",
                                             "tus",  "satinal", "kazandin", "muzik"};
  std::vector<std::string> names = clip_names(kGameRecipes);
  for (const std::string& name : expected)
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  ASSERT_EQ(names.size(), clips_->size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], (*clips_)[i].name);
}

// Looks for samples that are not finite or out of range, then for clips that are too quiet to
// hear. The assertions stop at the first bad sample rather than reporting thousands.
TEST_F(SynthGameClips, StayInRangeAndAreHeard) {
  for (const Clip& c : *clips_) {
    ASSERT_FALSE(c.samples.empty()) << c.name;
    double energy = 0;
    for (float s : c.samples) {
      ASSERT_TRUE(std::isfinite(s)) << c.name;
      ASSERT_LE(std::fabs(s), 1.0f) << c.name;
      energy += double(s) * s;
    }
    // Root of the mean square, which a single loud sample cannot lift: a clip must carry sound
    // over its length to pass.
    EXPECT_GT(std::sqrt(energy / double(c.samples.size())), 0.02) << c.name;
  }
}

// A first or last sample away from zero is heard as a click. Loops are left out, since their end
// runs on into their start and may do so at any level.
TEST_F(SynthGameClips, EffectsStartAndEndInSilence) {
  for (const Clip& c : *clips_) {
    if (c.loop) continue;
    EXPECT_LT(std::fabs(c.samples.front()), 1e-4f) << c.name;
    EXPECT_LT(std::fabs(c.samples.back()), 1e-4f) << c.name;
  }
}

TEST_F(SynthGameClips, MusicIsAQuietLoopWithoutASeam) {
  const Clip& music = clip("muzik");
  EXPECT_TRUE(music.loop);
  const double seconds = double(music.samples.size()) / music.rate;
  EXPECT_GE(seconds, 90.0);
  EXPECT_LE(seconds, 120.0);
  // The step across the seam may be no larger than the largest one inside the music, so it is not
  // heard as a click.
  EXPECT_LE(std::fabs(music.samples.front() - music.samples.back()), largest_step(music.samples));
  const auto peak = [](const Clip& c) {
    float most = 0;
    for (float s : c.samples) most = std::max(most, std::fabs(s));
    return most;
  };
  // Compares peaks, so that the loudest moment of the music still lies below that of the effect.
  EXPECT_LT(peak(music), peak(clip("patlama")));
}

// No stretch of the music comes back within 90 s: every shift by a whole number of eighths up
// to 90 s changes what is heard.
TEST_F(SynthGameClips, MusicRepeatsNothingWithinNinetySeconds) {
  const Clip& music = clip("muzik");
  // An eighth is half a beat, 60 / 192 = 0.3125 s, which comes to 13781 whole samples. Ninety
  // seconds hold 288 such shifts, and all of them are tried.
  const std::size_t step = music.rate * 60 / (96 * 2);  // an eighth at 96
  // Four seconds from the start of the music are compared with the stretch that begins at the
  // shift.
  const std::size_t window = 4 * music.rate;
  for (std::size_t shift = step; shift < 90 * std::size_t(music.rate); shift += step) {
    double difference = 0;
    for (std::size_t i = 0; i < window; ++i)
      difference += std::fabs(music.samples[i] - music.samples[(i + shift) % music.samples.size()]);
    // The mean difference per sample has to exceed a thousandth. Two equal stretches would give
    // zero.
    EXPECT_GT(difference / double(window), 1e-3)
        << "repeats after " << double(shift) / music.rate << " s";
  }
}

// The comparison is exact, so the noise must come from a source that starts the same way each time
// and nothing may depend on earlier renders.
TEST_F(SynthGameClips, TwoRendersAreTheSame) {
  const std::vector<Clip> again = synthesise_clips(kGameRecipes);
  ASSERT_EQ(again.size(), clips_->size());
  for (std::size_t i = 0; i < again.size(); ++i)
    EXPECT_TRUE(again[i].samples == (*clips_)[i].samples) << again[i].name;
}

// A start-up that renders a piece between frames hears what one made whole at once would.
TEST_F(SynthGameClips, RenderedPieceByPieceTheyAreTheSame) {
  ClipsInMaking making(kGameRecipes);
  // Starts at 1 because the last call to step() returns false and would otherwise go uncounted;
  // the result is the number of calls made.
  std::size_t pieces = 1;
  while (making.step()) ++pieces;
  // An average of more than four pieces a clip shows that the work is really divided. If a clip
  // were one piece, the music alone would hold up a frame.
  EXPECT_GT(pieces, 4 * clips_->size()) << "music comes a note at a time";
  // Taken once step() has reported that nothing is left to do.
  const std::vector<Clip> made = making.take();
  ASSERT_EQ(made.size(), clips_->size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i].name, (*clips_)[i].name);
    EXPECT_EQ(made[i].loop, (*clips_)[i].loop);
    EXPECT_TRUE(made[i].samples == (*clips_)[i].samples) << made[i].name;
  }
}

// ---------------------------------------------------------------------------------------------
// The mixer. Without a device nothing pulls sound on its own, so a test pulls it with mix().

constexpr int kFadeFrames = 300;  // a little more than a cut sound's fade

// A clip whose samples all have one value, at the mixer's own rate. The mixed output is then the
// plain sum of what is sounding, so a test can read off which voices are heard and how loud.
Clip constant_clip(const std::string& name, float value, std::size_t length, bool loop = false) {
  return Clip{name, std::vector<float>(length, value), Mixer::kRate, loop};
}

// Names a driver that does not exist, so that no device opens. The setting lasts only while the
// mixer is built, and the environment is put back when this function returns.
std::unique_ptr<Mixer> silent_mixer(std::vector<Clip> clips) {
  const test::ScopedEnvironment no_audio({{"SDL_AUDIODRIVER", "no-such-driver"}});
  return std::make_unique<Mixer>(std::move(clips));
}

// A mixer without a device, with two plain tones, a constant loop and a ramp. The levels 0.25 and
// 0.125 are exact in binary, so sums can be compared for equality.
class MixerSilent : public ::testing::Test {
 protected:
  MixerSilent() {
    std::vector<Clip> clips{constant_clip("tone", 0.25f, 2000),
                            constant_clip("other", 0.125f, 2000),
                            constant_clip("hum", 0.25f, 500, true)};
    Clip ramp{"ramp", {}, Mixer::kRate, true};
    // Gives each of the 100 positions its own value, 0.005 up to 0.5, so one output sample tells
    // where in the loop the voice is. The top stays below the knee of the soft clip.
    for (int i = 0; i < 100; ++i) ramp.samples.push_back(0.005f * float(i + 1));
    clips.push_back(ramp);
    mixer_ = silent_mixer(std::move(clips));
  }

  std::vector<float> pull(std::size_t frames) { return test::pull(*mixer_, frames); }

  std::unique_ptr<Mixer> mixer_;
};

// A machine without sound must not change how the game behaves: calls are accepted, voices count
// as playing, and sound can still be pulled.
TEST_F(MixerSilent, RunsWithoutADeviceAndAcceptsEveryCall) {
  EXPECT_FALSE(mixer_->has_device());
  EXPECT_TRUE(mixer_->play(7, "tone"));
  // An unknown clip is refused with false rather than an exception, and its voice is not left
  // marked as playing.
  EXPECT_FALSE(mixer_->play(8, "no such clip"));
  EXPECT_FALSE(mixer_->playing(8));
  EXPECT_EQ(pull(10), std::vector<float>(10, 0.25f));
  mixer_->stop(7);
  mixer_->stop(12345);  // never played
  mixer_->set_volume(0.5f);
  EXPECT_EQ(mixer_->volume(), 0.5f);
}

TEST_F(MixerSilent, PlayingAVoiceAgainRestartsIt) {
  ASSERT_TRUE(mixer_->play(1, "tone"));
  // Leaves 500 of the clip's 2000 samples unplayed, so a voice that went on instead of restarting
  // would end long before the next checks.
  pull(1500);
  ASSERT_TRUE(mixer_->play(1, "tone"));
  const std::vector<float> after = pull(1999);
  // Once the cut sound has faded, the voice is one sound again, not two stacked.
  EXPECT_EQ(after.back(), 0.25f);
  // After 1999 of 2000 samples the restarted voice has exactly one left; the single pull below
  // uses it up and ends it.
  EXPECT_TRUE(mixer_->playing(1));  // the full clip again, counted from the restart
  pull(1);
  EXPECT_FALSE(mixer_->playing(1));
  EXPECT_EQ(pull(5), std::vector<float>(5, 0.0f));
}

// A voice that takes a new clip drops the old one, while different voices are summed. If voice 1
// had kept both clips, the level would be 0.5.
TEST_F(MixerSilent, AVoicePlaysOneClipAtATimeAndVoicesAdd) {
  mixer_->play(1, "tone");
  mixer_->play(1, "other");
  mixer_->play(2, "other");
  EXPECT_EQ(pull(kFadeFrames).back(), 0.25f);  // 0.125 twice; the cut 0.25 has faded
}

// The voice counts as stopped at once, though its sound still fades. Callers can therefore rely on
// playing() without waiting for the tail.
TEST_F(MixerSilent, StopFadesOutWithoutAClick) {
  mixer_->play(1, "tone");
  pull(100);
  mixer_->stop(1);
  EXPECT_FALSE(mixer_->playing(1));
  const std::vector<float> tail = pull(kFadeFrames);
  // A limit of 0.00125 a sample means that the fall from 0.25 takes at least 200 samples. It must
  // be complete within the 300 pulled.
  EXPECT_LE(largest_step(tail), 0.25f / 200);
  EXPECT_EQ(tail.back(), 0.0f);
}

// Sample 100 has to be the ramp's first value again, with nothing skipped or repeated at the seam.
// The 350 samples pass it three times.
TEST_F(MixerSilent, LoopRepeatsSampleExact) {
  mixer_->play(1, "ramp");
  const std::vector<float> out = pull(350);
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], 0.005f * float(i % 100 + 1)) << i;
  EXPECT_TRUE(mixer_->playing(1));
}

TEST_F(MixerSilent, VolumeRampsToItsNewLevel) {
  mixer_->play(1, "hum");
  pull(10);
  mixer_->set_volume(0.5f);
  const std::vector<float> ramp = pull(1000);
  // Half volume brings 0.25 down to 0.125, so a first sample above 0.125 shows that the change did
  // not arrive in one jump.
  EXPECT_GT(ramp.front(), 0.125f);  // no jump
  EXPECT_LE(largest_step(ramp), 0.25f / 100);
  EXPECT_FLOAT_EQ(ramp.back(), 0.125f);
  mixer_->set_volume(0);
  // A volume of 0 has to end in exact silence, not in a faint remainder.
  EXPECT_EQ(pull(1000).back(), 0.0f);
}

// Before anything has been heard there is nothing to click, so a new volume applies at once.
// Ramping here would let a muted player hear the first moments of the music.
TEST_F(MixerSilent, AVolumeSetBeforeTheFirstSampleHoldsFromIt) {
  mixer_->play(1, "hum");  // the music starting in the first frame
  mixer_->set_volume(0);   // the stored mute applied in the same frame
  EXPECT_EQ(pull(500), std::vector<float>(500, 0.0f));
  mixer_->set_volume(1);
  EXPECT_LT(pull(10).back(), 0.25f) << "once heard, changes ramp";
}

// A held game's sound fades out without a click, then stands still.
TEST_F(MixerSilent, PausedSoundFadesOutAndStandsStill) {
  mixer_->play(1, "hum");
  pull(10);
  mixer_->set_paused(true);
  // The fade must be over within one chunk of 256 frames.
  const std::vector<float> fade = pull(256);
  EXPECT_LE(largest_step(fade), 0.25f / 100);
  EXPECT_EQ(fade.back(), 0.0f);
  EXPECT_EQ(pull(44100), std::vector<float>(44100, 0.0f));
  // A paused voice is still playing as far as its owner can tell, so a game that checks on its
  // music does not start it a second time.
  EXPECT_TRUE(mixer_->playing(1));
  EXPECT_EQ(mixer_->volume(), 1.0f) << "the player's volume is kept";
}

TEST_F(MixerSilent, PausedSoundGoesOnWhereItStopped) {
  mixer_->play(1, "ramp");
  pull(40);
  mixer_->set_paused(true);
  pull(256 + 44100);  // the fade's chunk, then a second held
  mixer_->set_paused(false);
  // The voice moves on during the fade. It has played 40 + 256 samples when it resumes, and the
  // last of the next 1000 is 999 further: 1295, position 95 of the loop, value 96 × 0.005 = 0.48.
  // By then the sound is back at full level.
  EXPECT_FLOAT_EQ(pull(1000).back(), 0.005f * float((40 + 256 + 999) % 100 + 1));
}

// Values outside 0 to 1 are pulled to the nearer end. Not-a-number has no nearer end, so it
// throws, and the volume set before it stays in force.
TEST_F(MixerSilent, VolumeIsClampedAndNotANumberIsRefused) {
  mixer_->set_volume(3);
  EXPECT_EQ(mixer_->volume(), 1.0f);
  mixer_->set_volume(-1);
  EXPECT_EQ(mixer_->volume(), 0.0f);
  EXPECT_THROW(mixer_->set_volume(std::nanf("")), std::invalid_argument);
  EXPECT_EQ(mixer_->volume(), 0.0f);
}

// Eight voices at 0.5 add up to 4. The first sample is already above 0.9, so a voice begins at
// full level with no fade-in.
TEST(MixerLimits, LoudSumsAreSoftClipped) {
  auto mixer = silent_mixer({constant_clip("loud", 0.5f, 1000)});
  for (std::uint64_t voice = 0; voice < 8; ++voice) mixer->play(voice, "loud");
  // Left and right alternate in this buffer, so 20 values are 10 frames.
  std::vector<float> stereo(20);
  mixer->mix(stereo);
  EXPECT_GT(stereo[0], 0.9f);
  EXPECT_LT(stereo[0], 1.0f);
}

// Three voices more than there is room for push out the three started first, 0 to 2. Voice 3 is
// the oldest left, and the newest must have found a place.
TEST(MixerLimits, TheOldestSoundMakesRoomWhenEveryVoiceIsBusy) {
  auto mixer = silent_mixer({constant_clip("tone", 0.01f, 1000)});
  for (std::uint64_t voice = 0; voice < Mixer::kVoices + 3; ++voice) mixer->play(voice, "tone");
  EXPECT_FALSE(mixer->playing(0));
  EXPECT_FALSE(mixer->playing(2));
  EXPECT_TRUE(mixer->playing(3));
  EXPECT_TRUE(mixer->playing(Mixer::kVoices + 2));
}

TEST(MixerLimits, ClipsAtAnotherRateAreRefused) {
  Clip slow = constant_clip("slow", 0.1f, 10);
  // Half the usual rate. Mixed sample for sample it would play twice as fast and an octave too
  // high, so the constructor refuses it and names the clip.
  slow.rate = 22050;
  try {
    silent_mixer({slow});
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("\"slow\""), std::string::npos);
  }
}

// A device held until start() pulls nothing: the game applies its stored volume first.
TEST(MixerDevice, PlaysNothingBeforeItIsStarted) {
  Mixer mixer({constant_clip("short", 0.25f, 441)});  // 10 ms
  ASSERT_TRUE(mixer.has_device());
  ASSERT_TRUE(mixer.play(1, "short"));
  // Twenty times the clip's length, so a device that was already running would have finished it.
  SDL_Delay(200);
  EXPECT_TRUE(mixer.playing(1)) << "not a sample was taken";
  mixer.start();
  // Asks every 10 ms and gives up after about 5 s, so a slow machine passes and a device that
  // never starts fails instead of hanging.
  for (int waited = 0; mixer.playing(1) && waited < 5000; waited += 10) SDL_Delay(10);
  EXPECT_FALSE(mixer.playing(1));
}

// On the dummy driver (SDL_AUDIODRIVER=dummy in the tests) SDL opens a device and runs the
// callback on its own thread, as a real one would.
TEST(MixerDevice, PlaysTheGameClipsWhileTheCallbackRuns) {
  // Exercises the calls while the callback pulls sound on another thread, including a voice
  // restarted while it may be in use.
  Mixer mixer(synthesise_clips(kGameRecipes));
  mixer.start();
  EXPECT_TRUE(mixer.play(1, "muzik"));
  EXPECT_TRUE(mixer.play(2, "ates"));
  EXPECT_TRUE(mixer.play(2, "ates"));
  EXPECT_FALSE(mixer.play(3, "nothing"));
  mixer.set_volume(0.3f);
  // Returns the level that was asked for, not the point the ramp has reached, so it holds at once
  // even with the callback running.
  EXPECT_EQ(mixer.volume(), 0.3f);
  mixer.stop(1);
  mixer.stop(2);
  EXPECT_FALSE(mixer.playing(1));
}

// ---- the game's own sounds, heard through the driver's sound events

struct GameSound {
  // A script for the driver and a sound event it must produce, given by the object that plays and
  // the clip it plays.
  const char* name;
  const char* script;
  const char* object;  // the sound event expected
  const char* clip;
  const char* absent_clip;  // a clip that must not sound; nullptr: none
};

void PrintTo(const GameSound& s, std::ostream* os) {
  *os << s.name;
}

class GameSounds : public ::testing::TestWithParam<GameSound> {};

TEST_P(GameSounds, PlayWhereThePlayerMeetsThem) {
  const GameSound& c = GetParam();
  const auto r = test::run_suzul(std::string(c.script) + "\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const test::Json d = test::last_dump(r);
  EXPECT_EQ(test::errors_of(d), "");
  std::vector<std::pair<std::string, std::string>> sounds;
  for (const test::Json& e : test::events_of(d, "sound"))
    sounds.emplace_back(e["object"], e["clip"]);
  // Object and clip are compared as a pair, so the right clip from the wrong object does not
  // count.
  const std::pair<std::string, std::string> expected{c.object, c.clip};
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), expected), sounds.end());
  if (!c.absent_clip) return;
  // The unwanted clip is looked for on all objects, not just the one expected to sound.
  for (const auto& [object, clip] : sounds) EXPECT_NE(clip, c.absent_clip) << object;
}

// Two cases also check for silence. Without the stored 5000, the same presses in the shop give the
// button's click and no coin. Without a tap there is no flap, while the gun heard in the same run
// shows that sounds were being recorded.
INSTANTIATE_TEST_SUITE_P(
    Game, GameSounds,
    ::testing::Values(
        GameSound{"AMenuButtonClicks", "load anamenü\nframe 2\npress ayarlartuşu\nframe 2",
                  "ayarlartuşu", "tus", nullptr},
        GameSound{"APlayFieldButtonClicks", "load oyun\nrun 0.5\npress duraklat\nframe 2",
                  "duraklat", "tus", nullptr},
        GameSound{"APurchaseRingsTheCoin",
                  "store para 5000\nload anamenü\nframe 2\npress dükkantuşu\nframe 3\n"
                  "press karakter1satınal\nframe 3",
                  "alışefekti", "satinal", nullptr},
        GameSound{"TooLittleMoneyOnlyClicks",
                  "load anamenü\nframe 2\npress dükkantuşu\nframe 3\npress karakter1satınal\n"
                  "frame 3",
                  "karakter1satınal", "tus", "satinal"},
        GameSound{"ATapFlaps", "load oyun\nframe\ntap\nframe 2", "kanatsesi", "kanat", nullptr},
        GameSound{"NoTapNoFlap", "load oyun\nrun 2", "kckmermi", "kckates", "kanat"},
        GameSound{"TheCharactersGunIsHeard", "load oyun\nrun 2", "kckmermi", "kckates", nullptr},
        GameSound{"AWinPlaysTheFanfare", "load oyun\nframe\nset kontrol.oyunsonu true\nframe 3",
                  "afferin", "kazandin", nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace eng
