// Reading recipes. Unknown keys are errors: a misspelt "atack" would otherwise be silently lost.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/audio/synth_recipe.hpp"
#include "platform/scene/toml.hpp"
#include "platform/system/file_contents.hpp"

namespace eng::synth {

namespace {

// For messages: "%g" drops trailing zeros, so 0.5 reads "0.5" and not "0.500000".
std::string format_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Reads one TOML table and remembers each key it was asked for, so that reject_unknown can report
// the rest. A parser therefore has to ask for all its optional keys before that call, or a valid
// key would be refused. `where_` names the place for messages and grows with nesting, as in a
// clip's layer 2 envelope.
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
    // Noted even when the table lacks the key, so the list of expected keys in an error also names
    // the optional ones left out.
    known_.emplace(key);
    return table_.get(key);
  }
  const toml::node& require(std::string_view key) {
    if (const toml::node* node = find(key)) return *node;
    // A missing key has no position of its own, so the message points to the table that should
    // hold it.
    fail_at(table_.source(), "missing \"" + std::string(key) + "\"");
  }

  double number(const toml::node& node, std::string_view key, double least, double most) const {
    const std::optional<double> value = node.is_number() ? node.value<double>() : std::nullopt;
    if (!value) fail(node, "\"" + std::string(key) + "\" must be a number");
    // Written as a negated "inside" test so that nan, which TOML allows and which fails every
    // comparison, is refused too.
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
    // The value is read as a double, so 2.0 passes and 2.5 does not. The range check has already
    // run, so the cast below fits an int.
    if (value != std::floor(value))
      fail(*node, "\"" + std::string(key) + "\" must be a whole number");
    return static_cast<int>(value);
  }
  std::string text(const toml::node& node, std::string_view key) const {
    // Not "\"" + std::string(key): GCC 12 at -O3 takes that for an overlapping copy here.
    if (!node.is_string()) fail(node, std::string("\"").append(key) + "\" must be a string");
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

  // Throws at the first key nobody asked for. To be called last, when all lookups of this table
  // are done.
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
  // A reference: the parsed file must outlive this object. read_recipes keeps the root until the
  // last recipe is read.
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
  // Semitones above C, indexed from the letter A, because octave numbers change at C and not at A.
  static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSemitones[name[0] - 'A'];
  std::size_t at = 1;
  // Reads the sign and steps past it in one go. A small 'b' cannot be mistaken for the note B,
  // since note letters are capitals.
  if (name[at] == '#' || name[at] == 'b') semitone += name[at++] == '#' ? 1 : -1;
  const bool below_zero = at < name.size() && name[at] == '-';
  if (below_zero) ++at;
  // Exactly one digit must be left. The length is tested first, so for "A#", where the text is
  // used up, name[at] is not read.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
  const int octave = (below_zero ? -1 : 1) * (name[at] - '0');
  // C4 is 12 * 5 + 0 = 60 and A4 is 69, the reference below. C4 thus becomes 440 * 2^(-9/12),
  // about 261.6 Hz.
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * exp2_exact((midi - 69) / 12.0);
}

// Numbers are held between 1 Hz and the Nyquist limit of 22050. Note names need no upper check:
// the highest, B#9, is about 16744 Hz.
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
  // A single value becomes a glide with equal ends, so the pitch stays put. In a pair each end is
  // read by itself, and a note name may stand beside a number.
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

// The result keeps its own list of known keys, so an inner table's keys are checked apart from its
// parent's.
Fields sub_fields(const Fields& parent, const toml::node& node, std::string_view key) {
  return Fields(parent.table(node, key), parent.where() + " " + std::string(key), parent.file());
}

// Returns the envelope's own length when it gives one.
std::optional<double> parse_envelope(Fields& fields, Envelope& envelope, bool with_length) {
  const toml::node* node = fields.find("envelope");
  if (!node) return std::nullopt;
  Fields shape = sub_fields(fields, *node, "envelope");
  // Each fallback is the value the envelope already holds, so a key left out keeps its default.
  envelope.attack = shape.number("attack", envelope.attack, 0, 60);
  envelope.decay = shape.number("decay", envelope.decay, 0, 60);
  envelope.sustain = shape.number("sustain", envelope.sustain, 0, 1);
  envelope.release = shape.number("release", envelope.release, 0, 60);
  std::optional<double> length;
  // Instruments pass false. "length" is then never looked up, and reject_unknown refuses it there:
  // the steps of a note decide how long it lasts.
  if (with_length)
    if (const toml::node* given = shape.find("length"))
      length = shape.number(*given, "length", 0.001, 600);
  shape.reject_unknown();
  // Checked here only against a length given in this table; parse_layer checks the release again
  // once the layer's final length is known.
  if (length && envelope.release > *length)
    shape.fail(*node, "release " + format_number(envelope.release) + " s is longer than length " +
                          format_number(*length) + " s");
  return length;
}

void parse_pitch_drop(Fields& fields, Sound& sound) {
  const toml::node* node = fields.find("pitch_drop");
  if (!node) return;
  Fields drop = sub_fields(fields, *node, "pitch_drop");
  // Required once the table is there, since a drop without an amount means nothing; the time may
  // fall back to its default. 48 semitones are four octaves either way.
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
  // Noise has no pitch, so it alone can do without a frequency.
  if (!layer.sound.freq && layer.sound.wave != Wave::Noise)
    fields.fail_at(table.source(), "missing \"freq\" (only noise may go without)");
  layer.start = fields.number("start", 0, 0, clip_length);
  const std::optional<double> length = parse_envelope(fields, layer.sound.envelope, true);
  // Without a length of its own a layer fills the rest of the clip: starting at 0.2 s in a clip of
  // 0.5 s, it lasts 0.3 s.
  layer.length = length ? *length : clip_length - layer.start;
  fields.reject_unknown();
  // The slack absorbs rounding: 0.1 + 0.2 comes out just above 0.3 in doubles and would otherwise
  // be refused in a clip of 0.3 s.
  if (layer.start + layer.length > clip_length + 1e-9)
    fields.fail_at(table.source(), "ends at " + format_number(layer.start + layer.length) +
                                       " s, after the clip's length " + format_number(clip_length) +
                                       " s");
  // Also catches a release that is too long for a length taken from the clip, which parse_envelope
  // could not know.
  if (layer.sound.envelope.release > layer.length)
    fields.fail_at(table.source(), "release is longer than the layer");
  return layer;
}

Tone parse_tone(Fields& fields) {
  Tone tone;
  // Read before the layers, because it bounds the start of each one and sets the length of those
  // that give none.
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
  // The position in `names` is also the position in music.instruments, as parse_instruments adds
  // to both together.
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
    // For the last token the search gives npos, the largest value, and min turns it into the end
    // of the text.
    const std::size_t end = std::min(notes.find_first_of(" \t\r\n", at), notes.size());
    const std::string token = notes.substr(at, end - at);
    if (token == "-") {
      // A hold is valid only where the last note ends exactly at this step. "C4 - . E4" gives a
      // note of two steps at 0 and one at step 3; "C4 . -" fails at step 3, because the rest came
      // between. Bars take no step, so a note can be held across one.
      if (track.notes.empty() || track.notes.back().step + track.notes.back().steps != track.steps)
        fail(at, "\"-\" at step " + std::to_string(track.steps + 1) + " has no note to hold");
      ++track.notes.back().steps;
    } else if (token == "x") {
      if (!instrument.freq && instrument.wave != Wave::Noise)
        fail(at, "\"x\" needs the instrument to have a \"freq\"");
      // The note stores no pitch of its own; the check above makes sure the instrument has one or
      // is noise.
      track.notes.push_back({track.steps, 1, std::nullopt});
    } else if (const std::optional<double> hz = note_frequency(token)) {
      track.notes.push_back({track.steps, 1, Glide{*hz, *hz}});
    } else if (token != "." && token != "|") {
      fail(at, "\"" + token + "\" is not a note name (like C4, F#3 or Bb2), \"x\", \"-\" or \".\"");
    }
    // The count doubles as the position of the next token, so it moves for rests and holds as well
    // as notes.
    if (token != "|") ++track.steps;
    at = end;
  }
  // Text of nothing but blanks and bars ends up here. Refusing it also keeps a zero out of the lcm
  // and the remainder in parse_tracks.
  if (track.steps == 0) fields.fail(node, "\"notes\" is empty");
}

void parse_instruments(Fields& fields, Music& music, std::vector<std::string>& names) {
  const toml::node& node = fields.require("instrument");
  for (auto&& [key, value] : fields.table(node, "instrument")) {
    names.emplace_back(key.str());
    Fields instrument(fields.table(value, "instrument"),
                      fields.where() + " instrument \"" + names.back() + "\"", fields.file());
    // Added in step with `names`: tracks find their instrument by the shared index, so neither
    // list may be filled or reordered alone.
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
    // The instrument is looked up first because parse_notes needs it to decide whether "x" is
    // allowed.
    parse_notes(track_fields, track_fields.require("notes"), music.instruments[track.instrument],
                track);
    track_fields.reject_unknown();
    // A loop lasts until all its tracks meet again at their start: tracks of 8 and 10 bars
    // make a piece of 40 that never repeats sooner.
    music.steps = music.loop && music.steps > 0 ? std::lcm(music.steps, track.steps)
                                                : std::max(music.steps, track.steps);
    music.tracks.push_back(std::move(track));
  }
  // Steps over steps per minute, times 60: 64 steps at tempo 120 with 2 steps a beat last 64 * 60
  // / 240 = 16 s.
  const double seconds =
      static_cast<double>(music.steps) * 60.0 / (music.tempo * music.steps_per_beat);
  if (seconds > kLongestPiece)
    fields.fail(node, "its tracks meet again only after " + format_number(seconds) +
                          " s; a piece lasts at most " + format_number(kLongestPiece) + " s");
  // Runs after all tracks are read, when the piece's length is final. In a loop the least common
  // multiple already fits every track, so this concerns pieces played once, as long as their
  // longest track: 4 and 12 steps pass, 8 and 12 do not.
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
  // Has to be known before the tracks are read, since it decides how their lengths combine.
  music.loop = fields.flag("loop", false);
  std::vector<std::string> names;
  // Instruments come before tracks, whatever their order in the file, because tracks refer to them
  // by name.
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
  // The "tempo" key alone makes a clip music. Music that lacks it is read as a tone, and the error
  // then speaks of a missing "length".
  if (node.as_table()->contains("tempo"))
    recipe.body = parse_music(fields);
  else
    recipe.body = parse_tone(fields);
  // Comes after the body, whose parser marks its own keys as known on this same object.
  fields.reject_unknown();
  return recipe;
}

toml::table parse_file(const std::filesystem::path& path) {
  const std::optional<std::string> text = file_contents(path);
  if (!text) throw std::runtime_error(path.string() + ": cannot read the sound recipes");
  try {
    return toml::parse(*text, path.string());
  } catch (const toml::parse_error& error) {
    // Rewritten into the same "file:line: problem" form as the recipe errors, so a caller has one
    // exception type to handle.
    throw std::runtime_error(path.string() + ":" + std::to_string(error.source().begin.line) +
                             ": " + std::string(error.description()));
  }
}

}  // namespace

std::vector<Recipe> read_recipes(const std::filesystem::path& path) {
  const toml::table root = parse_file(path);
  std::vector<std::pair<std::uint32_t, std::string>> order;
  // The TOML table is ordered by key and not by place in the file, so the line of each key is kept
  // and sorted on. Names decide between clips that begin on the same line.
  for (auto&& [key, value] : root) order.emplace_back(key.source().begin.line, key.str());
  std::sort(order.begin(), order.end());
  std::vector<Recipe> recipes;
  for (const auto& [line, name] : order)
    recipes.push_back(parse_recipe(name, *root.get(name), path.string()));
  return recipes;
}

}  // namespace eng::synth
