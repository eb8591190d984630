#pragma once
// The parts of the synthesiser: synth_read.cpp turns a recipe file into these, synth_render.cpp
// turns them into samples.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/audio/synth.hpp"
#include "platform/audio/synth_maths.hpp"

namespace eng::synth {

// What a recipe says.

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Glide {  // an exponential move from one value to another over a sound's length
  double from = 0;
  double to = 0;
};

struct Envelope {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 1;  // level, 0..1
  double release = 0.05;
};

struct Sound {  // one oscillator with its shaping: a layer of a clip, or an instrument
  Wave wave = Wave::Sine;
  double gain = 1;
  Envelope envelope;
  std::optional<Glide> freq;     // noise without a freq is white
  std::optional<Glide> lowpass;  // cutoff in Hz
  double drop_semitones = 0;     // the pitch starts this much higher and falls back quickly
  double drop_time = 0.03;
};

struct Layer {
  Sound sound;
  double start = 0;
  double length = 0;  // sounding time, release included
};

struct Tone {
  double length = 0;
  std::vector<Layer> layers;
};

struct Note {
  std::size_t step = 0;
  std::size_t steps = 1;
  std::optional<Glide> pitch;  // empty: the instrument's own freq
};

struct Track {
  std::size_t instrument = 0;
  std::size_t steps = 0;
  std::vector<Note> notes;
};

struct Music {
  double tempo = 0;
  int steps_per_beat = 2;
  bool loop = false;
  std::vector<Sound> instruments;
  std::vector<Track> tracks;
  std::size_t steps = 0;  // of the whole piece; shorter tracks repeat
};

struct Recipe {
  std::string name;
  double gain = 1;
  std::variant<Tone, Music> body;
};

// The recipes of a file, in file order; a malformed one throws naming the file and the line.
std::vector<Recipe> read_recipes(const std::filesystem::path& path);

// A clip rendered a piece at a time (a sound, or one note of a piece of music, a piece), so that
// its work can be spread between frames.
class ClipMaker {
 public:
  explicit ClipMaker(Recipe recipe);
  ~ClipMaker();
  ClipMaker(ClipMaker&&) noexcept;
  ClipMaker& operator=(ClipMaker&&) noexcept;
  // Renders the next piece; false once the clip is whole.
  bool step();
  // The whole clip (rendering what is left first).
  Clip take();

 private:
  struct Making;
  std::unique_ptr<Making> making_;
};

}  // namespace eng::synth
