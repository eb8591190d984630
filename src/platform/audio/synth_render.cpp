// Rendering: from what a recipe says to samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "platform/audio/synth_recipe.hpp"

namespace eng::synth {

namespace {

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

// Adds note `index` of a track into its round: the last ones ring on past the round's end (in a
// loop they ring on into its start, so that rounds laid end to end have no seam).
void add_note(const Music& music, const Track& track, std::size_t index, std::uint64_t seed,
              std::vector<float>& round, std::vector<float>& sound) {
  const Sound& instrument = music.instruments[track.instrument];
  const Note& note = track.notes[index];
  const std::size_t start = sample_of(music, note.step);
  const std::size_t gate = sample_of(music, note.step + note.steps) - start;
  const Strike strike{gate, gate + release_samples(instrument)};
  const Glide pitch = note.pitch ? *note.pitch : noise_rate(instrument);
  render_sound(instrument, pitch, strike, seed + index, sound);
  if (!music.loop) round.resize(std::max(round.size(), start + sound.size()), 0.0f);
  add_into(round, sound, start, music.loop);
}

std::uint64_t track_seed(const Recipe& recipe, std::size_t track) {
  return seed_of(recipe.name, track) * 1000;
}

struct Round {
  std::size_t steps;
  std::vector<float> samples;
};

Round empty_round(const Music& music, const Track& track) {
  return {track.steps, std::vector<float>(sample_of(music, track.steps), 0.0f)};
}

// Samples at the recipe's gain, bent into range.
void bring_into_range(const Recipe& recipe, float* from, float* to) {
  const float gain = static_cast<float>(recipe.gain);
  for (float* sample = from; sample != to; ++sample) *sample = soft_clip(*sample * gain);
}

Clip clip_of(const Recipe& recipe, std::vector<float> samples) {
  Clip clip;
  clip.name = recipe.name;
  clip.rate = kRate;
  clip.samples = std::move(samples);
  if (const Music* music = std::get_if<Music>(&recipe.body)) clip.loop = music->loop;
  return clip;
}

Clip finished(const Recipe& recipe, std::vector<float> samples) {
  bring_into_range(recipe, samples.data(), samples.data() + samples.size());
  return clip_of(recipe, std::move(samples));
}

// Samples of the mix made ready in one piece: a long piece of music takes several.
constexpr std::size_t kStretch = std::size_t{1} << 16;

}  // namespace

// A sound is one piece. A piece of music is a piece a note, then a piece for each stretch of the
// mix made ready, each round laid down and each stretch brought into range, in the order
// render() takes them.
struct ClipMaker::Making {
  Recipe recipe;
  std::deque<std::function<void()>> pieces;
  std::vector<Round> rounds;
  std::vector<float> sound;
  std::vector<float> mix;
  std::optional<Clip> clip;

  void plan_notes(const Music& music) {
    for (std::size_t t = 0; t < music.tracks.size(); ++t) {
      pieces.emplace_back(
          [this, &music, t] { rounds.push_back(empty_round(music, music.tracks[t])); });
      for (std::size_t n = 0; n < music.tracks[t].notes.size(); ++n)
        pieces.emplace_back([this, &music, t, n] {
          add_note(music, music.tracks[t], n, track_seed(recipe, t), rounds[t].samples, sound);
        });
    }
    pieces.emplace_back([this, &music] { plan_mix(music); });
  }

  // In a loop a round that fits a longer one is laid into that one first, so that a long piece
  // is written by only a few rounds.
  void plan_mix(const Music& music) {
    std::vector<std::size_t> order(rounds.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (music.loop)
      std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return rounds[a].steps > rounds[b].steps;
      });
    std::vector<std::size_t> kept;
    for (const std::size_t round : order) {
      const auto fits = std::find_if(kept.begin(), kept.end(), [&](std::size_t longer) {
        return music.loop && rounds[longer].steps % rounds[round].steps == 0;
      });
      if (fits == kept.end())
        kept.push_back(round);
      else
        plan_lay_down(music, round, rounds[*fits].steps, &rounds[*fits].samples);
    }
    const std::size_t length = music_length(music);
    pieces.emplace_back([this, length] { mix.reserve(length); });
    for (std::size_t at = kStretch; at < length + kStretch; at += kStretch)
      pieces.emplace_back([this, end = std::min(at, length)] { mix.resize(end, 0.0f); });
    for (const std::size_t round : kept) plan_lay_down(music, round, music.steps, &mix);
    for (std::size_t at = 0; at < length; at += kStretch)
      pieces.emplace_back([this, at, end = std::min(at + kStretch, length)] {
        bring_into_range(recipe, mix.data() + at, mix.data() + end);
      });
    pieces.emplace_back([this] { clip = clip_of(recipe, std::move(mix)); });
  }

  // A round at each of its repeats over `steps` steps of `into`, a piece a repeat.
  void plan_lay_down(const Music& music, std::size_t round, std::size_t steps,
                     std::vector<float>* into) {
    for (std::size_t repeat = 0; repeat < steps; repeat += rounds[round].steps)
      pieces.emplace_back([this, &music, round, repeat, into] {
        add_into(*into, rounds[round].samples, sample_of(music, repeat), music.loop);
      });
  }
};

ClipMaker::ClipMaker(Recipe recipe) : making_(std::make_unique<Making>()) {
  Making& m = *making_;
  m.recipe = std::move(recipe);
  if (const Music* music = std::get_if<Music>(&m.recipe.body))
    m.plan_notes(*music);
  else
    m.pieces.emplace_back([&m] {
      m.clip = finished(m.recipe, render_tone(m.recipe, std::get<Tone>(m.recipe.body)));
    });
}
ClipMaker::~ClipMaker() = default;
ClipMaker::ClipMaker(ClipMaker&&) noexcept = default;
ClipMaker& ClipMaker::operator=(ClipMaker&&) noexcept = default;

bool ClipMaker::step() {
  Making& m = *making_;
  if (m.pieces.empty()) return false;
  const std::function<void()> piece = std::move(m.pieces.front());
  m.pieces.pop_front();
  piece();
  return !m.pieces.empty();
}

Clip ClipMaker::take() {
  while (step()) {
  }
  return std::move(*making_->clip);
}

}  // namespace eng::synth

namespace eng {

float soft_clip(float x) {
  constexpr float kKnee = 0.75f;
  const float size = std::fabs(x);
  if (size <= kKnee) return x;
  const float over = (size - kKnee) / (1 - kKnee);
  return std::copysign(kKnee + (1 - kKnee) * over / (1 + over), x);
}

}  // namespace eng
