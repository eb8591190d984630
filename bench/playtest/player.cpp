/*
 * Plays one run as a person would, in a loop of look, decide and advance against the headless
 * driver. Each look reads one dump line, settles what was lost since the previous look, and ends
 * the run or presses continue where due. Shots then pass through the profile's oversights and
 * misjudgements before the flight planner is asked about a tap one reaction time ahead. Planned
 * taps wait by frame number in a shared list until the frames holding them are sent. Every batch
 * of commands ends in one dump, which keeps the next read in step.
 */
#include "player.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>

#include <glm/geometric.hpp>

#include "bot/flight_plan.hpp"
#include "driver_process.hpp"
#include "field.hpp"

namespace playtest {

// The list is static because callers keep references and pointers to its entries.
const std::vector<Profile>& profiles() {
  static const std::vector<Profile> all{
      {"novice", 0.35, 0.09, 0.15, 0.10, 0.05f, 1.0f, 2.5, 1.6},
      {"casual", 0.25, 0.06, 0.10, 0.07, 0.08f, 0.8f, 1.8, 1.6},
      {"skilled", 0.18, 0.04, 0.03, 0.04, 0.10f, 0.6f, 1.2, 1.6},
      // Reacts as quickly as a casual player but plans only a second ahead, for the middle.
      {"naive", 0.25, 0.06, 0.10, 0.07, 0.05f, 0.0f, 2.0, 1.0},
  };
  return all;
}

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerLook = 3;    // 20 looks a second
constexpr double kWanderTime = 3.0;  // seconds over which the liked height drifts
constexpr double kShortestReaction = 0.1;
constexpr double kTapsApart = 0.12;  // a finger does not tap again sooner
constexpr float kAtEdge = 0.3f;      // how near an edge the character lies in the look after

// What was recorded when a shot was first found moving. Overlooked shots get an entry too, so a
// hit by one can still be judged.
struct Noticed {
  bool seen = false;
  float turn = 0;  // error in its direction, radians
  double first_seen = 0;
  glm::vec2 first_position{0.0f}, first_velocity{0.0f};
  float radius = 0;
};

struct Moment {
  double time;
  float y, vy;
};

glm::vec2 turned(glm::vec2 v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

class Player {
 public:
  Player(const Profile& profile, unsigned seed, const RunSetup& setup)
      : profile_(profile),
        setup_(setup),
        random_(seed * 7919u + profile.name.size()),
        seed_(seed),
        driver_({setup.game.string(), "--headless", "--store", setup.store.string(), "--seed",
                 std::to_string(seed), "--scenes", setup.scenes.string()}) {
    // The normal distribution needs a spread above zero, so a profile without wander keeps to the
    // middle.
    if (profile.wander > 0) liked_ = normal(0, profile.wander);
  }

  RunResult play() {
    std::string start = "load oyun\n";
    if (setup_.first_tap_hold) start = "hold first-tap on\n" + start;
    driver_.send(start + "dump\n");
    Field field;
    while (look(field)) {
      if (over(field)) break;
      choose(field);
      advance();
    }
    // A failed look leaves `field` as it was, so the length is that of the last good look.
    result_.length = field.time;
    return result_;
  }

 private:
  double normal(double mean, double spread) {
    return std::normal_distribution<double>(mean, spread)(random_);
  }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

  bool look(Field& field) {
    std::string line;
    if (!driver_.read_line(line)) {
      result_.error = "the driver ended early";
      return false;
    }
    try {
      field = read_field(line);
    } catch (const std::exception& e) {
      result_.error = e.what();
      return false;
    }
    // Compares with `previous_`, so it has to run before that is overwritten.
    account(field);
    previous_ = field;
    return true;
  }

  // Hits, deaths, guns and time, from one look to the next.
  void account(const Field& f) {
    const double step = kFramesPerLook * kFrame;
    if (f.live && f.character) {
      result_.on_gun[static_cast<std::size_t>(f.gun)] += step;
      history_.push_back({f.time, f.character->position.y, f.character->velocity.y});
      if (history_.size() > 200) history_.pop_front();
    }
    result_.furthest_gun = std::max(result_.furthest_gun, f.gun);
    if (f.won) result_.furthest_gun = 9;
    const int lost = previous_.lives - f.lives;
    // Both lives at once at an edge is the edge; elsewhere it is two shots of one pattern.
    const bool edge = f.character && lost == 2 &&
                      (f.character->position.y <= f.lowest + kAtEdge ||
                       f.character->position.y >= f.highest - kAtEdge);
    if (previous_.character && f.character && same_load_ && lost > 0) {
      // Lives lost at an edge also set the time of the first hit, but they are not counted among
      // the hits by shots.
      if (result_.first_hit < 0) result_.first_hit = f.time;
      if (previous_.live && !edge)
        for (int i = 0; i < lost; ++i) judge_hit(f);
    }
    if (previous_.live && !f.live && !f.won) {
      if (result_.first_death < 0) result_.first_death = f.time;
      if (edge) ++result_.edge_deaths;
      died_at_ = f.time;
    }
    same_load_ = true;
  }

  // The shot that hit: the one nearest the character last look that is gone now, and not
  // already judged.
  void judge_hit(const Field& f) {
    ++result_.hits;
    const Body* nearest = nullptr;
    float distance = 1e9f;
    for (const Body& s : previous_.shots) {
      const bool gone = std::none_of(f.shots.begin(), f.shots.end(),
                                     [&](const Body& now) { return now.id == s.id; }) &&
                        !judged_.contains(s.id);
      const float d = glm::length(s.position - previous_.character->position);
      if (gone && d < distance) distance = d, nearest = &s;
    }
    // With no vanished shot to blame, the hit stays counted but goes unjudged.
    if (!nearest) return;
    judged_.insert(nearest->id);
    // The lookup adds an entry if there is none, so the volley holds at least this shot and
    // could_escape can take its front.
    const Noticed& n = noticed_[nearest->id];
    const bool escapable = could_escape(volley_of(n), f);
    if (!escapable) ++result_.undodgeable;
    if (setup_.trace)
      std::fprintf(stderr, "%s seed %u hit at %.2f s on gun %d: shot seen %s, %.2f s in flight%s\n",
                   profile_.name.c_str(), seed_, f.time, f.gun, n.seen ? "yes" : "no",
                   f.time - n.first_seen, escapable ? "" : ", could not be escaped");
  }

  // The shots that appeared in the same look as this one: a gun's pattern is dodged as a whole.
  std::vector<Noticed> volley_of(const Noticed& shot) const {
    std::vector<Noticed> volley;
    // Exact equality works here: shots noticed in one look copy the same time value.
    for (const auto& [id, n] : noticed_)
      if (n.first_seen == shot.first_seen) volley.push_back(n);
    return volley;
  }

  // Whether some tapping, started one average reaction after the shots appeared, misses them.
  bool could_escape(const std::vector<Noticed>& volley, const Field& f) const {
    const double react_at = volley.front().first_seen + profile_.reaction;
    auto at = std::find_if(history_.begin(), history_.end(),
                           [&](const Moment& m) { return m.time >= react_at; });
    if (at == history_.end()) return false;
    bot::Flight flight = flight_of(f);
    flight.position.y = at->y;
    flight.vertical_speed = at->vy;
    std::vector<bot::Shot> shots;
    // The shots are moved along their true straight paths to the moment of that look, so misjudged
    // directions play no part in the verdict. One first seen at x 2 with a speed of -4 stands at 1
    // a quarter of a second later.
    for (const Noticed& n : volley)
      shots.push_back(
          {n.first_position + n.first_velocity * static_cast<float>(at->time - n.first_seen),
           n.first_velocity, n.radius});
    return bot::can_escape(flight, shots, 2.0);
  }

  bool over(const Field& f) {
    if (f.won) {
      result_.won = true;
      return true;
    }
    if (f.time > setup_.longest) return true;
    if (f.live) return false;
    // One continue is allowed; once it is used, the first look that is not live ends the run.
    if (result_.continues >= 1) return true;
    if (!f.continue_button.empty()) {
      // The moment of pressing is drawn once per offer, at least 0.6 s ahead; -1 marks that none
      // is drawn.
      if (press_at_ < 0) press_at_ = f.time + std::max(0.6, normal(profile_.continue_after, 0.4));
      if (f.time >= press_at_) {
        ++result_.continues;
        press_at_ = -1;
        // The continued run brings a new count of lives, which must not be compared with the old
        // one as a hit; the taps and history of the ended flight go too.
        same_load_ = false;
        taps_.clear();
        history_.clear();
        pending_press_ = f.continue_button;
      }
      return false;
    }
    return f.time - died_at_ > 6.0;  // no offer came
  }

  bot::Flight flight_of(const Field& f) const {
    bot::Flight flight;
    flight.position = f.character->position;
    flight.vertical_speed = f.character->velocity.y;
    flight.radius = f.character->radius;
    flight.gravity = f.gravity;
    flight.push = f.push;
    flight.lowest = f.lowest;
    flight.highest = f.highest;
    return flight;
  }

  std::vector<bot::Shot> perceive(const Field& f) {
    std::vector<bot::Shot> shots;
    std::optional<bool> volley_seen;  // the shots that appear together are noticed together
    for (const Body& s : f.shots) {
      if (glm::length(s.velocity) < 1e-3f) continue;  // not yet on its way
      // An entry is filled on first sight alone, so a shot's direction error stays the same from
      // look to look.
      auto [it, fresh] = noticed_.try_emplace(s.id);
      Noticed& n = it->second;
      if (fresh) {
        if (!volley_seen) volley_seen = !chance(profile_.overlook);
        n.seen = *volley_seen;
        n.turn = static_cast<float>(normal(0, profile_.misjudge));
        n.first_seen = f.time;
        n.first_position = s.position;
        n.first_velocity = s.velocity;
        n.radius = s.radius;
      }
      if (getenv("PT_DEBUG"))
        fprintf(stderr, "shot %ld fresh=%d seen=%d v=%.2f\n", s.id, fresh, n.seen, s.velocity.x);
      if (n.seen) shots.push_back({s.position, turned(s.velocity, n.turn), s.radius});
    }
    return shots;
  }

  void choose(const Field& f) {
    const double step = kFramesPerLook * kFrame;
    // Each look pulls the liked height 1/60 (0.05 / 3) of the way back to the middle and adds
    // noise scaled by sqrt(2 / 60), about 0.18, which holds its long-run spread near `wander`.
    // This goes on while the character is dead.
    const double pull = step / kWanderTime;
    liked_ += -liked_ * pull + profile_.wander * std::sqrt(2 * pull) * normal(0, 1);
    if (!f.live || !f.character || !pending_press_.empty()) return;
    const std::vector<bot::Shot> shots = perceive(f);
    const double reaction =
        std::max(kShortestReaction, normal(profile_.reaction, profile_.reaction_spread));
    // The choice made now takes effect at this frame: a reaction of 0.25 s is 15 frames. Since
    // 0.12 s is 7.2 frames, the checks below keep `act` at least 8 frames from other taps.
    const long act = frame_ + std::lround(reaction / kFrame);
    if (static_cast<double>(act - last_tap_) * kFrame < kTapsApart) return;
    bot::FlightPlanInput in;
    in.flight = flight_of(f);
    in.shots = shots;
    // Taps already planned are taken as settled. A new one too close on either side is dropped,
    // since drawn reactions can put it before an older one.
    for (const long t : taps_) {
      if (static_cast<double>(std::abs(t - act)) * kFrame < kTapsApart) return;
      if (t > frame_) in.taps.push_back(static_cast<double>(t - frame_) * kFrame);
    }
    // A tap just made has zeroed the speed and its push comes with the next physics step.
    if (frame_ - last_tap_ <= kFramesPerLook && f.character->velocity.y == 0.0f)
      in.taps.push_back(0.0);
    in.act_at = static_cast<double>(act - frame_) * kFrame;
    in.next_choice = step;
    in.target = (f.lowest + f.highest) / 2 + static_cast<float>(liked_);
    in.margin = profile_.margin;
    in.horizon = profile_.looks_ahead;
    // While held, the player taps without asking the planner, and the tap goes into the next frame
    // instead of waiting out the reaction.
    const bool tap = f.held || bot::should_tap(in);
    if (getenv("PT_DEBUG")) {
      fprintf(stderr, "n=%zu t=%.2f y=%.2f vy=%.2f lives=%d act=%.2f tap=%d target=%.2f taps=%zu",
              f.shots.size(), f.time, in.flight.position.y, in.flight.vertical_speed, f.lives,
              in.act_at, tap, in.target, in.taps.size());
      for (auto& s : in.shots)
        fprintf(stderr, " [%.2f,%.2f v%.2f,%.2f]", s.position.x, s.position.y, s.velocity.x,
                s.velocity.y);
      fprintf(stderr, "\n");
    }
    if (tap) taps_.push_back(f.held ? frame_ + 1 : act);
  }

  // Runs the frames up to the next look, with the taps that fall in them.
  void advance() {
    std::string commands;
    if (!pending_press_.empty()) {
      commands += "press " + pending_press_ + "\n";
      pending_press_.clear();
    }
    // A tap is sent just ahead of the frame it falls in. The shortest reaction is 6 frames, so a
    // tap from the planner lies past this batch of 3 when it is chosen.
    for (int i = 1; i <= kFramesPerLook; ++i) {
      if (std::find(taps_.begin(), taps_.end(), frame_ + i) != taps_.end()) {
        commands += "tap\n";
        last_tap_ = frame_ + i;
      }
      commands += "frame\n";
    }
    frame_ += kFramesPerLook;
    std::erase_if(taps_, [&](long t) { return t <= frame_; });
    driver_.send(commands + "dump\n");
  }

  // Both references must outlive the player.
  const Profile& profile_;
  const RunSetup& setup_;
  std::mt19937_64 random_;
  unsigned seed_;
  DriverProcess driver_;
  RunResult result_;
  Field previous_;
  std::map<long, Noticed> noticed_;
  std::set<long> judged_;  // shots already counted as a hit
  std::deque<Moment> history_;
  std::vector<long> taps_;  // frames in which the pointer goes down
  std::string pending_press_;
  long frame_ = 0;
  long last_tap_ = -100;  // the frame of the last tap sent
  double liked_ = 0;      // the liked height's offset from the middle
  double press_at_ = -1;
  double died_at_ = 0;
  // False at the start and after a continue, when `previous_` says nothing about lives lost;
  // account sets it again.
  bool same_load_ = false;
};

}  // namespace

RunResult play_run(const Profile& profile, unsigned seed, const RunSetup& setup) {
  // An exception must not leave a worker thread, as that would end the whole program. The run is
  // reported with the reason and without its partial figures.
  try {
    return Player(profile, seed, setup).play();
  } catch (const std::exception& e) {
    RunResult failed;
    failed.error = e.what();
    return failed;
  }
}

}  // namespace playtest
