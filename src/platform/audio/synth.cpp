#include "platform/audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>

#if __has_include(<toml++/toml.hpp>)
#include <toml++/toml.hpp>
#else
#include <toml++/toml.h>
#endif

// Fused multiply-adds would round differently on phones than on desktops.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#endif

namespace eng {

namespace {

constexpr int kRate = 44100;
constexpr double kLongestPiece = 240;  // seconds of one piece of music, loops included
constexpr double kNyquist = kRate / 2.0;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kLog2E = 1.44269504088896340736;
constexpr double kPi = 3.14159265358979323846;
// No sound may start or stop faster than this, or it clicks.
constexpr double kShortestRamp = 0.0015;

// ---------------------------------------------------------------------------------------------
// Maths built only from + - * / and exact scaling, so that every platform renders the same
// samples; libm's sin and exp differ in their last bits between systems.

// Exact, and cheaper than ldexp: the bits are written straight into the exponent.
double power_of_two(int exponent) {
  const std::uint64_t bits = static_cast<std::uint64_t>(std::clamp(exponent, -1022, 1023) + 1023)
                             << 52;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double exp2_exact(double x) {
  const double whole = std::floor(x + 0.5);
  const double y = (x - whole) * kLn2;  // |y| <= ln2 / 2
  // Taylor terms 1/k!: ten of them leave an error far below a float's last bit.
  constexpr double kTerms[] = {1.0 / 3628800, 1.0 / 362880, 1.0 / 40320, 1.0 / 5040, 1.0 / 720,
                               1.0 / 120,     1.0 / 24,     1.0 / 6,     1.0 / 2,    1.0};
  double sum = kTerms[0];
  for (std::size_t k = 1; k < std::size(kTerms); ++k) sum = sum * y + kTerms[k];
  return (sum * y + 1.0) * power_of_two(static_cast<int>(whole));
}

double log2_exact(double x) {
  int exponent = 0;
  double m = std::frexp(x, &exponent);
  if (m < 0.70710678118654752440) {
    m *= 2;
    --exponent;
  }
  const double z = (m - 1) / (m + 1);  // |z| < 0.172
  const double z2 = z * z;
  double sum = 0;
  for (int k = 13; k >= 1; k -= 2) sum = 1.0 / k + sum * z2;
  return exponent + 2 * z * sum / kLn2;
}

// sin(2·pi·phase) for phase in [0, 1).
double sine_of_phase(double phase) {
  double t = phase < 0.25 ? phase : (phase < 0.75 ? 0.5 - phase : phase - 1.0);
  const double x = 2 * kPi * t;  // |x| <= pi / 2
  const double x2 = x * x;
  // Taylor terms 1/k! of odd k, alternating in sign below.
  constexpr double kTerms[] = {1.0 / 39916800, 1.0 / 362880, 1.0 / 5040, 1.0 / 120, 1.0 / 6};
  double sum = kTerms[0];
  for (std::size_t k = 1; k < std::size(kTerms); ++k) sum = kTerms[k] - x2 * sum;
  return x * (1.0 - x2 * sum);
}

// Softens the jumps of square and saw waves so high notes do not alias into a harsh buzz.
double poly_blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  // Uniform in [-1, 1), exact in float.
  float next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * (1.0f / 8388608.0f) - 1.0f;
  }

 private:
  std::uint64_t state_;
};

std::uint64_t seed_of(std::string_view name, std::size_t part) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  return hash ^ (part * 0x9E3779B97F4A7C15ull);
}

std::size_t to_samples(double seconds) {
  return static_cast<std::size_t>(std::llround(seconds * kRate));
}

// ---------------------------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------------------------
// Reading recipes. Unknown keys are errors: a misspelt "atack" would otherwise be silently lost.

std::string format_number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

class Fields {
 public:
  Fields(const toml::table& table, std::string where, std::string file)
      : table_(table), where_(std::move(where)), file_(std::move(file)) {}

  const std::string& where() const { return where_; }
  const std::string& file() const { return file_; }

  [[noreturn]] void fail(const toml::node& at, const std::string& problem) const {
    fail_at(at.source(), problem);
  }
  [[noreturn]] void fail_at(const toml::source_region& at, const std::string& problem) const {
    throw std::runtime_error(file_ + ":" + std::to_string(at.begin.line) + ": " + where_ + ": " +
                             problem);
  }

  const toml::node* find(std::string_view key) {
    known_.emplace(key);
    return table_.get(key);
  }
  const toml::node& require(std::string_view key) {
    if (const toml::node* node = find(key)) return *node;
    fail_at(table_.source(), "missing \"" + std::string(key) + "\"");
  }

  double number(const toml::node& node, std::string_view key, double least, double most) const {
    const std::optional<double> value = node.is_number() ? node.value<double>() : std::nullopt;
    if (!value) fail(node, "\"" + std::string(key) + "\" must be a number");
    if (!(*value >= least && *value <= most))
      fail(node, "\"" + std::string(key) + "\" must be between " + format_number(least) + " and " +
                     format_number(most) + ", got " + format_number(*value));
    return *value;
  }
  double number(std::string_view key, double fallback, double least, double most) {
    const toml::node* node = find(key);
    return node ? number(*node, key, least, most) : fallback;
  }
  int whole_number(std::string_view key, int fallback, int least, int most) {
    const toml::node* node = find(key);
    if (!node) return fallback;
    const double value = number(*node, key, least, most);
    if (value != std::floor(value))
      fail(*node, "\"" + std::string(key) + "\" must be a whole number");
    return static_cast<int>(value);
  }
  std::string text(const toml::node& node, std::string_view key) const {
    if (!node.is_string()) fail(node, "\"" + std::string(key) + "\" must be a string");
    return *node.value<std::string>();
  }
  bool flag(std::string_view key, bool fallback) {
    const toml::node* node = find(key);
    if (!node) return fallback;
    if (!node->is_boolean()) fail(*node, "\"" + std::string(key) + "\" must be true or false");
    return *node->value<bool>();
  }
  const toml::table& table(const toml::node& node, std::string_view key) const {
    if (!node.is_table()) fail(node, "\"" + std::string(key) + "\" must be a table");
    return *node.as_table();
  }
  const toml::array& array(const toml::node& node, std::string_view key) const {
    if (!node.is_array()) fail(node, "\"" + std::string(key) + "\" must be an array");
    return *node.as_array();
  }

  void reject_unknown() const {
    for (auto&& [key, value] : table_) {
      if (known_.count(key.str())) continue;
      std::string expected;
      for (const std::string& name : known_) expected += (expected.empty() ? "" : ", ") + name;
      fail_at(key.source(),
              "unknown key \"" + std::string(key.str()) + "\" (expected one of: " + expected + ")");
    }
  }

 private:
  const toml::table& table_;
  std::string where_;
  std::string file_;
  std::set<std::string, std::less<>> known_;
};

Wave parse_wave(Fields& fields) {
  const toml::node& node = fields.require("wave");
  const std::string name = fields.text(node, "wave");
  static const std::pair<std::string_view, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                             {"square", Wave::Square},
                                                             {"triangle", Wave::Triangle},
                                                             {"saw", Wave::Saw},
                                                             {"noise", Wave::Noise}};
  for (const auto& [wave_name, wave] : kWaves)
    if (name == wave_name) return wave;
  fields.fail(node,
              "unknown wave \"" + name + "\" (expected sine, square, triangle, saw or noise)");
}

// "A4" is 440 Hz; sharps are '#', flats 'b'. Empty when the text is no note name.
std::optional<double> note_frequency(std::string_view name) {
  static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSemitones[name[0] - 'A'];
  std::size_t at = 1;
  if (name[at] == '#' || name[at] == 'b') semitone += name[at++] == '#' ? 1 : -1;
  const bool below_zero = at < name.size() && name[at] == '-';
  if (below_zero) ++at;
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
  const int octave = (below_zero ? -1 : 1) * (name[at] - '0');
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * exp2_exact((midi - 69) / 12.0);
}

double parse_hz(const Fields& fields, const toml::node& node, std::string_view key) {
  if (node.is_string()) {
    const std::string name = *node.value<std::string>();
    const std::optional<double> hz = note_frequency(name);
    if (!hz) fields.fail(node, "\"" + name + "\" is not a note name (like C4, F#3 or Bb2)");
    return *hz;
  }
  return fields.number(node, key, 1, kNyquist);
}

// A value in Hz, or [from, to] to glide between two.
Glide parse_glide(const Fields& fields, const toml::node& node, std::string_view key) {
  if (!node.is_array()) {
    const double hz = parse_hz(fields, node, key);
    return {hz, hz};
  }
  const toml::array& ends = *node.as_array();
  if (ends.size() != 2) fields.fail(node, "\"" + std::string(key) + "\" must be [from, to]");
  return {parse_hz(fields, *ends.get(0), key), parse_hz(fields, *ends.get(1), key)};
}

std::optional<Glide> optional_glide(Fields& fields, std::string_view key) {
  const toml::node* node = fields.find(key);
  if (!node) return std::nullopt;
  return parse_glide(fields, *node, key);
}

Fields sub_fields(const Fields& parent, const toml::node& node, std::string_view key) {
  return Fields(parent.table(node, key), parent.where() + " " + std::string(key), parent.file());
}

// Returns the envelope's own length when it gives one.
std::optional<double> parse_envelope(Fields& fields, Envelope& envelope, bool with_length) {
  const toml::node* node = fields.find("envelope");
  if (!node) return std::nullopt;
  Fields shape = sub_fields(fields, *node, "envelope");
  envelope.attack = shape.number("attack", envelope.attack, 0, 60);
  envelope.decay = shape.number("decay", envelope.decay, 0, 60);
  envelope.sustain = shape.number("sustain", envelope.sustain, 0, 1);
  envelope.release = shape.number("release", envelope.release, 0, 60);
  std::optional<double> length;
  if (with_length)
    if (const toml::node* given = shape.find("length"))
      length = shape.number(*given, "length", 0.001, 600);
  shape.reject_unknown();
  if (length && envelope.release > *length)
    shape.fail(*node, "release " + format_number(envelope.release) + " s is longer than length " +
                          format_number(*length) + " s");
  return length;
}

void parse_pitch_drop(Fields& fields, Sound& sound) {
  const toml::node* node = fields.find("pitch_drop");
  if (!node) return;
  Fields drop = sub_fields(fields, *node, "pitch_drop");
  sound.drop_semitones = drop.number(drop.require("semitones"), "semitones", -48, 48);
  sound.drop_time = drop.number("time", sound.drop_time, 0.001, 10);
  drop.reject_unknown();
}

// The keys a layer and an instrument share; the caller reads its own and rejects the rest.
Sound parse_sound(Fields& fields) {
  Sound sound;
  sound.wave = parse_wave(fields);
  sound.gain = fields.number("gain", 1, 0, 4);
  sound.freq = optional_glide(fields, "freq");
  sound.lowpass = optional_glide(fields, "lowpass");
  parse_pitch_drop(fields, sound);
  return sound;
}

Layer parse_layer(const toml::table& table, const Fields& clip, std::size_t index,
                  double clip_length) {
  Fields fields(table, clip.where() + " layer " + std::to_string(index + 1), clip.file());
  Layer layer;
  layer.sound = parse_sound(fields);
  if (!layer.sound.freq && layer.sound.wave != Wave::Noise)
    fields.fail_at(table.source(), "missing \"freq\" (only noise may go without)");
  layer.start = fields.number("start", 0, 0, clip_length);
  const std::optional<double> length = parse_envelope(fields, layer.sound.envelope, true);
  layer.length = length ? *length : clip_length - layer.start;
  fields.reject_unknown();
  if (layer.start + layer.length > clip_length + 1e-9)
    fields.fail_at(table.source(), "ends at " + format_number(layer.start + layer.length) +
                                       " s, after the clip's length " + format_number(clip_length) +
                                       " s");
  if (layer.sound.envelope.release > layer.length)
    fields.fail_at(table.source(), "release is longer than the layer");
  return layer;
}

Tone parse_tone(Fields& fields) {
  Tone tone;
  tone.length = fields.number(fields.require("length"), "length", 0.001, 600);
  const toml::node& layers_node = fields.require("layer");
  const toml::array& layers = fields.array(layers_node, "layer");
  if (layers.empty()) fields.fail(layers_node, "needs at least one [[layer]]");
  for (std::size_t i = 0; i < layers.size(); ++i)
    tone.layers.push_back(
        parse_layer(fields.table(*layers.get(i), "layer"), fields, i, tone.length));
  return tone;
}

std::size_t find_instrument(const Fields& fields, const toml::node& node,
                            const std::vector<std::string>& names) {
  const std::string name = fields.text(node, "instrument");
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) fields.fail(node, "no instrument is called \"" + name + "\"");
  return static_cast<std::size_t>(found - names.begin());
}

// The file line a character of a (possibly multi-line) string sits on.
std::size_t line_in_string(const toml::node& node, std::string_view value, std::size_t at) {
  const auto newlines = [&](std::size_t end) {
    return static_cast<long>(
        std::count(value.begin(), value.begin() + static_cast<long>(end), '\n'));
  };
  const toml::source_region& source = node.source();
  // A newline right after the opening quotes is not part of the value.
  const long skipped =
      std::max(0L, static_cast<long>(source.end.line - source.begin.line) - newlines(value.size()));
  return static_cast<std::size_t>(source.begin.line + skipped + newlines(at));
}

// Tokens, one a step: a note name starts a note, "x" strikes the instrument's own pitch,
// "-" holds the note before, "." rests; "|" marks bars and counts for nothing.
void parse_notes(const Fields& fields, const toml::node& node, const Sound& instrument,
                 Track& track) {
  const std::string notes = fields.text(node, "notes");
  const auto fail = [&](std::size_t at, const std::string& problem) {
    throw std::runtime_error(fields.file() + ":" + std::to_string(line_in_string(node, notes, at)) +
                             ": " + fields.where() + ": " + problem);
  };
  std::size_t at = 0;
  while ((at = notes.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
    const std::size_t end = std::min(notes.find_first_of(" \t\r\n", at), notes.size());
    const std::string token = notes.substr(at, end - at);
    if (token == "-") {
      if (track.notes.empty() || track.notes.back().step + track.notes.back().steps != track.steps)
        fail(at, "\"-\" at step " + std::to_string(track.steps + 1) + " has no note to hold");
      ++track.notes.back().steps;
    } else if (token == "x") {
      if (!instrument.freq && instrument.wave != Wave::Noise)
        fail(at, "\"x\" needs the instrument to have a \"freq\"");
      track.notes.push_back({track.steps, 1, std::nullopt});
    } else if (const std::optional<double> hz = note_frequency(token)) {
      track.notes.push_back({track.steps, 1, Glide{*hz, *hz}});
    } else if (token != "." && token != "|") {
      fail(at, "\"" + token + "\" is not a note name (like C4, F#3 or Bb2), \"x\", \"-\" or \".\"");
    }
    if (token != "|") ++track.steps;
    at = end;
  }
  if (track.steps == 0) fields.fail(node, "\"notes\" is empty");
}

void parse_instruments(Fields& fields, Music& music, std::vector<std::string>& names) {
  const toml::node& node = fields.require("instrument");
  for (auto&& [key, value] : fields.table(node, "instrument")) {
    names.emplace_back(key.str());
    Fields instrument(fields.table(value, "instrument"),
                      fields.where() + " instrument \"" + names.back() + "\"", fields.file());
    music.instruments.push_back(parse_sound(instrument));
    parse_envelope(instrument, music.instruments.back().envelope, false);
    instrument.reject_unknown();
  }
}

void parse_tracks(Fields& fields, Music& music, const std::vector<std::string>& names) {
  const toml::node& node = fields.require("track");
  const toml::array& tracks = fields.array(node, "track");
  if (tracks.empty()) fields.fail(node, "needs at least one [[track]]");
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    Fields track_fields(fields.table(*tracks.get(i), "track"),
                        fields.where() + " track " + std::to_string(i + 1), fields.file());
    Track track;
    track.instrument = find_instrument(track_fields, track_fields.require("instrument"), names);
    parse_notes(track_fields, track_fields.require("notes"), music.instruments[track.instrument],
                track);
    track_fields.reject_unknown();
    // A loop lasts until all its tracks meet again at their start: tracks of 8 and 10 bars
    // make a piece of 40 that never repeats sooner.
    music.steps = music.loop && music.steps > 0 ? std::lcm(music.steps, track.steps)
                                                : std::max(music.steps, track.steps);
    music.tracks.push_back(std::move(track));
  }
  const double seconds =
      static_cast<double>(music.steps) * 60.0 / (music.tempo * music.steps_per_beat);
  if (seconds > kLongestPiece)
    fields.fail(node, "its tracks meet again only after " + format_number(seconds) +
                          " s; a piece lasts at most " + format_number(kLongestPiece) + " s");
  for (std::size_t i = 0; i < music.tracks.size(); ++i)
    if (music.steps % music.tracks[i].steps != 0)
      fields.fail(*tracks.get(i), "track " + std::to_string(i + 1) + " has " +
                                      std::to_string(music.tracks[i].steps) +
                                      " steps, which does not divide the piece's " +
                                      std::to_string(music.steps));
}

Music parse_music(Fields& fields) {
  Music music;
  music.tempo = fields.number(fields.require("tempo"), "tempo", 20, 400);
  music.steps_per_beat = fields.whole_number("steps_per_beat", 2, 1, 16);
  music.loop = fields.flag("loop", false);
  std::vector<std::string> names;
  parse_instruments(fields, music, names);
  parse_tracks(fields, music, names);
  return music;
}

Recipe parse_recipe(const std::string& name, const toml::node& node, const std::string& file) {
  if (!node.is_table())
    throw std::runtime_error(file + ":" + std::to_string(node.source().begin.line) + ": \"" + name +
                             "\" is not a clip table");
  Fields fields(*node.as_table(), "clip \"" + name + "\"", file);
  Recipe recipe;
  recipe.name = name;
  recipe.gain = fields.number("gain", 1, 0, 4);
  if (node.as_table()->contains("tempo"))
    recipe.body = parse_music(fields);
  else
    recipe.body = parse_tone(fields);
  fields.reject_unknown();
  return recipe;
}

toml::table parse_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot read the sound recipes");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return toml::parse(text.str(), path.string());
  } catch (const toml::parse_error& error) {
    throw std::runtime_error(path.string() + ":" + std::to_string(error.source().begin.line) +
                             ": " + std::string(error.description()));
  }
}

std::vector<Recipe> read_recipes(const std::filesystem::path& path) {
  const toml::table root = parse_file(path);
  std::vector<std::pair<std::uint32_t, std::string>> order;
  for (auto&& [key, value] : root) order.emplace_back(key.source().begin.line, key.str());
  std::sort(order.begin(), order.end());
  std::vector<Recipe> recipes;
  for (const auto& [line, name] : order)
    recipes.push_back(parse_recipe(name, *root.get(name), path.string()));
  return recipes;
}

// ---------------------------------------------------------------------------------------------
// Rendering.

// Level over one strike: attack up from zero, decay to the sustain level, hold until the gate
// closes, then release to zero on the last sample. Curved decays sound natural and end softly.
class Shape {
 public:
  Shape(const Envelope& envelope, std::size_t gate, std::size_t total)
      : attack_(std::max(to_samples(envelope.attack), to_samples(kShortestRamp))),
        decay_(to_samples(envelope.decay)),
        sustain_(envelope.sustain),
        gate_(gate),
        total_(total),
        per_attack_(1.0 / static_cast<double>(attack_)),
        per_decay_(decay_ ? 1.0 / static_cast<double>(decay_) : 0),
        per_release_(1.0 / static_cast<double>(total - gate)),
        release_from_(held(gate)) {}

  // Samples until the level stays at zero: a struck sound that decays to silence ends early.
  std::size_t audible() const {
    return sustain_ == 0 && attack_ + decay_ < gate_ ? attack_ + decay_ : total_;
  }

  // Shapes a raw wave, one stage after the other.
  void apply(std::vector<float>& out, double gain) const {
    const std::size_t held_end = std::min(gate_, out.size());
    std::size_t i = 0;
    for (const std::size_t end = std::min(attack_, held_end); i < end; ++i)
      out[i] = static_cast<float>(out[i] * gain * static_cast<double>(i) * per_attack_);
    for (const std::size_t end = std::min(attack_ + decay_, held_end); i < end; ++i) {
      const double left = 1 - static_cast<double>(i - attack_) * per_decay_;
      out[i] = static_cast<float>(out[i] * gain * (sustain_ + (1 - sustain_) * left * left));
    }
    for (; i < held_end; ++i) out[i] = static_cast<float>(out[i] * gain * sustain_);
    for (; i < out.size(); ++i) {
      const double left = 1 - static_cast<double>(i - gate_ + 1) * per_release_;
      out[i] = static_cast<float>(out[i] * gain * release_from_ * left * left);
    }
  }

 private:
  double held(std::size_t i) const {
    if (i < attack_) return static_cast<double>(i) * per_attack_;
    if (i < attack_ + decay_) {
      const double left = 1 - static_cast<double>(i - attack_) * per_decay_;
      return sustain_ + (1 - sustain_) * left * left;
    }
    return sustain_;
  }

  std::size_t attack_;
  std::size_t decay_;
  double sustain_;
  std::size_t gate_;
  std::size_t total_;
  double per_attack_;
  double per_decay_;
  double per_release_;
  double release_from_;
};

// A value that glides exponentially over `total` samples, optionally with a falling kick.
class Curve {
 public:
  Curve(Glide glide, std::size_t total, double drop_semitones = 0, double drop_time = 1)
      : from_(glide.from),
        octaves_per_sample_(log2_exact(glide.to / glide.from) / static_cast<double>(total)),
        drop_octaves_(drop_semitones / 12),
        drop_per_sample_(-kLog2E / (drop_time * kRate)),
        steady_(glide.from == glide.to && drop_semitones == 0) {}

  bool steady() const { return steady_; }
  double at(std::size_t i) const {
    if (steady_) return from_;
    const double t = static_cast<double>(i);
    const double drop = drop_octaves_ == 0 ? 0 : drop_octaves_ * exp2_exact(t * drop_per_sample_);
    return from_ * exp2_exact(t * octaves_per_sample_ + drop);
  }

 private:
  double from_;
  double octaves_per_sample_;
  double drop_octaves_;
  double drop_per_sample_;
  bool steady_;
};

// Walks `value(i)` one sample after the other, exact every few samples and straight between:
// the ear cannot tell, and exp2 is the dearest part of a glide.
template <class Value>
class Walk {
 public:
  explicit Walk(Value value) : value_(value) {}

  double next() {
    if (step_ == kSpan) {
      step_ = 0;
      anchor_ += kSpan;
      from_ = to_;
      to_ = value_(anchor_ + kSpan);
    }
    return from_ + (to_ - from_) * (static_cast<double>(step_++) / kSpan);
  }

 private:
  static constexpr std::size_t kSpan = 32;
  Value value_;
  std::size_t anchor_ = 0;
  std::size_t step_ = 0;
  double from_ = value_(0);
  double to_ = value_(kSpan);
};

// Runs `wave(phase, step)` over a phase in [0, 1) that turns at `freq` Hz, never past `fastest`
// turns a sample. Each wave gets its own loop, as start-up spends most of its time here.
template <class WaveFn>
void write_phases(const Curve& freq, double fastest, std::vector<float>& out, WaveFn wave) {
  const auto run = [&](auto step_at) {
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double dt = step_at(i);
      out[i] = static_cast<float>(wave(phase, dt));
      phase += dt;
      if (phase >= 1) phase -= 1;
    }
  };
  if (freq.steady()) {
    const double dt = std::min(freq.at(0) / kRate, fastest);
    run([dt](std::size_t) { return dt; });
  } else {
    Walk walk([&](std::size_t i) { return std::min(freq.at(i) / kRate, fastest); });
    run([&](std::size_t) { return walk.next(); });
  }
}

// Noise moves through fresh random points `freq` times a second, gliding between them.
void write_noise(const Curve& freq, std::uint64_t seed, std::vector<float>& out) {
  Noise noise(seed);
  double from = noise.next();
  double to = noise.next();
  write_phases(freq, 1.0, out, [&](double phase, double dt) {
    const double value = from + (to - from) * phase;
    if (phase + dt >= 1) {
      from = to;
      to = noise.next();
    }
    return value;
  });
}

void write_wave(Wave wave, const Curve& freq, std::uint64_t seed, std::vector<float>& out) {
  constexpr double kFastest = 0.5;  // Nyquist
  switch (wave) {
    case Wave::Sine:
      return write_phases(freq, kFastest, out,
                          [](double phase, double) { return sine_of_phase(phase); });
    case Wave::Square:
      return write_phases(freq, kFastest, out, [](double phase, double dt) {
        const double half = phase < 0.5 ? phase + 0.5 : phase - 0.5;
        return (phase < 0.5 ? 1.0 : -1.0) + poly_blep(phase, dt) - poly_blep(half, dt);
      });
    case Wave::Triangle:
      return write_phases(freq, kFastest, out,
                          [](double phase, double) { return 1 - 4 * std::fabs(phase - 0.5); });
    case Wave::Saw:
      return write_phases(freq, kFastest, out, [](double phase, double dt) {
        return 2 * phase - 1 - poly_blep(phase, dt);
      });
    case Wave::Noise:
      return write_noise(freq, seed, out);
  }
}

// Two gentle one-pole stages: -12 dB an octave, never rings, cannot blow up.
void low_pass(const Curve& cutoff, std::vector<float>& out) {
  const auto coefficient = [](double hz) {
    return 1 - exp2_exact(-2 * kPi * std::min(hz, kNyquist) / kRate * kLog2E);
  };
  double first = 0;
  double second = 0;
  const auto run = [&](auto k_at) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double k = k_at(i);
      // Written so that each stage waits on one multiply-add of its own past only.
      first = (1 - k) * first + k * out[i];
      second = (1 - k) * second + k * first;
      out[i] = static_cast<float>(second);
    }
  };
  if (cutoff.steady()) {
    const double k = coefficient(cutoff.at(0));
    run([k](std::size_t) { return k; });
  } else {
    Walk walk([&](std::size_t i) { return coefficient(cutoff.at(i)); });
    run([&](std::size_t) { return walk.next(); });
  }
}

struct Strike {
  std::size_t gate = 0;   // samples until the release begins
  std::size_t total = 0;  // samples, release included
};

// White noise changes every sample.
Glide noise_rate(const Sound& sound) {
  return sound.freq ? *sound.freq : Glide{kRate, kRate};
}

void render_sound(const Sound& sound, Glide pitch, Strike strike, std::uint64_t seed,
                  std::vector<float>& out) {
  const Shape shape(sound.envelope, strike.gate, strike.total);
  out.assign(shape.audible(), 0.0f);
  write_wave(sound.wave, Curve(pitch, strike.total, sound.drop_semitones, sound.drop_time), seed,
             out);
  if (sound.lowpass) low_pass(Curve(*sound.lowpass, strike.total), out);
  shape.apply(out, sound.gain);
}

// Adds a sound at `offset`; in a loop whatever runs past the end continues at the start, so the
// seam sounds like any other moment of the piece.
void add_into(std::vector<float>& clip, const std::vector<float>& sound, std::size_t offset,
              bool wrap) {
  std::size_t at = wrap ? offset % clip.size() : offset;
  std::size_t done = 0;
  while (done < sound.size()) {
    const std::size_t run = std::min(sound.size() - done, clip.size() - at);
    for (std::size_t i = 0; i < run; ++i) clip[at + i] += sound[done + i];
    done += run;
    if (!wrap) break;  // a clip that is no loop is made long enough for all its sounds
    at = 0;
  }
}

Strike layer_strike(const Layer& layer) {
  const std::size_t total = std::max<std::size_t>(to_samples(layer.length), 2);
  const std::size_t release =
      std::max(to_samples(layer.sound.envelope.release), to_samples(kShortestRamp));
  return {total - std::min(release, total - 1), total};
}

std::vector<float> render_tone(const Recipe& recipe, const Tone& tone) {
  std::vector<float> clip(to_samples(tone.length), 0.0f);
  std::vector<float> sound;
  for (std::size_t i = 0; i < tone.layers.size(); ++i) {
    const Layer& layer = tone.layers[i];
    Strike strike = layer_strike(layer);
    const std::size_t offset = std::min(to_samples(layer.start), clip.size() - 1);
    // Rounding to samples may overshoot the clip by one; the attack gives it up, not the release.
    const std::size_t overshoot = std::max(offset + strike.total, clip.size()) - clip.size();
    strike.total -= overshoot;
    strike.gate -= std::min(strike.gate, overshoot);
    render_sound(layer.sound, layer.sound.freq ? *layer.sound.freq : noise_rate(layer.sound),
                 strike, seed_of(recipe.name, i), sound);
    add_into(clip, sound, offset, false);
  }
  return clip;
}

std::size_t release_samples(const Sound& sound) {
  return std::max(to_samples(sound.envelope.release), to_samples(kShortestRamp));
}

double step_samples(const Music& music) {
  return kRate * 60.0 / (music.tempo * music.steps_per_beat);
}

std::size_t music_length(const Music& music) {
  const std::size_t body = static_cast<std::size_t>(
      std::llround(static_cast<double>(music.steps) * step_samples(music)));
  if (music.loop) return body;
  std::size_t tail = 0;
  for (const Track& track : music.tracks)
    tail = std::max(tail, release_samples(music.instruments[track.instrument]));
  return body + tail;
}

double step_position(const Music& music, std::size_t step) {
  return static_cast<double>(step) * step_samples(music);
}

std::size_t sample_of(const Music& music, std::size_t step) {
  return static_cast<std::size_t>(std::llround(step_position(music, step)));
}

// One round of a track: its notes once, the last ones ringing on past its end (in a loop they
// ring on into its start, so that rounds laid end to end have no seam).
std::vector<float> render_round(const Music& music, const Track& track, std::uint64_t seed) {
  const Sound& instrument = music.instruments[track.instrument];
  std::vector<float> round(sample_of(music, track.steps), 0.0f);
  std::vector<float> sound;
  std::size_t strike_index = 0;
  for (const Note& note : track.notes) {
    const std::size_t start = sample_of(music, note.step);
    const std::size_t gate = sample_of(music, note.step + note.steps) - start;
    const Strike strike{gate, gate + release_samples(instrument)};
    const Glide pitch = note.pitch ? *note.pitch : noise_rate(instrument);
    render_sound(instrument, pitch, strike, seed + strike_index++, sound);
    if (!music.loop) round.resize(std::max(round.size(), start + sound.size()), 0.0f);
    add_into(round, sound, start, music.loop);
  }
  return round;
}

struct Round {
  std::size_t steps;
  std::vector<float> samples;
};

// Lays a round down at each of its repeats over `steps` steps of `into`.
void lay_down(const Music& music, const Round& round, std::size_t steps, std::vector<float>& into) {
  for (std::size_t repeat = 0; repeat < steps; repeat += round.steps)
    add_into(into, round.samples, sample_of(music, repeat), music.loop);
}

// Each track is rendered once. In a loop a round that fits a longer one is laid into that one
// first, so that a long piece is written by only a few rounds.
std::vector<float> render_music(const Recipe& recipe, const Music& music) {
  std::vector<Round> rounds;
  for (std::size_t i = 0; i < music.tracks.size(); ++i)
    rounds.push_back({music.tracks[i].steps,
                      render_round(music, music.tracks[i], seed_of(recipe.name, i) * 1000)});
  std::vector<Round> kept;
  if (music.loop)
    std::stable_sort(rounds.begin(), rounds.end(),
                     [](const Round& a, const Round& b) { return a.steps > b.steps; });
  for (Round& round : rounds) {
    const auto fits = std::find_if(kept.begin(), kept.end(), [&](const Round& longer) {
      return music.loop && longer.steps % round.steps == 0;
    });
    if (fits == kept.end())
      kept.push_back(std::move(round));
    else
      lay_down(music, round, fits->steps, fits->samples);
  }
  std::vector<float> clip(music_length(music), 0.0f);
  for (const Round& round : kept) lay_down(music, round, music.steps, clip);
  return clip;
}

Clip render(const Recipe& recipe) {
  Clip clip;
  clip.name = recipe.name;
  clip.rate = kRate;
  if (const Tone* tone = std::get_if<Tone>(&recipe.body)) {
    clip.samples = render_tone(recipe, *tone);
  } else {
    const Music& music = std::get<Music>(recipe.body);
    clip.samples = render_music(recipe, music);
    clip.loop = music.loop;
  }
  const float gain = static_cast<float>(recipe.gain);
  for (float& sample : clip.samples) sample = soft_clip(sample * gain);
  return clip;
}

}  // namespace

float soft_clip(float x) {
  constexpr float kKnee = 0.75f;
  const float size = std::fabs(x);
  if (size <= kKnee) return x;
  const float over = (size - kKnee) / (1 - kKnee);
  return std::copysign(kKnee + (1 - kKnee) * over / (1 + over), x);
}

std::vector<Clip> synthesise_clips(const std::filesystem::path& recipes) {
  std::vector<Clip> clips;
  for (const Recipe& recipe : read_recipes(recipes)) clips.push_back(render(recipe));
  return clips;
}

std::vector<std::string> clip_names(const std::filesystem::path& recipes) {
  std::vector<std::string> names;
  for (Recipe& recipe : read_recipes(recipes)) names.push_back(std::move(recipe.name));
  return names;
}

}  // namespace eng
