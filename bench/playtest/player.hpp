#pragma once
// A model of a person playing one run: sees the field 20 times a second, reacts after a drawn
// reaction time, taps to stay near a height of its liking, dodges the shots it notices as far
// ahead as it looks (now and then one goes unnoticed or is misjudged), and takes one continue.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace playtest {

struct Profile {
  std::string name;
  double reaction;         // mean seconds from seeing to the tap
  double reaction_spread;  // their spread from one choice to the next
  double overlook;         // share of volleys never noticed (a single shot is one)
  double misjudge;         // spread of the error in a noticed shot's direction, radians
  float margin;            // distance kept from a shot beyond touching it
  float wander;            // spread of the height the player drifts to around the middle
  double continue_after;   // mean seconds from the continue offer to pressing it
  double looks_ahead;      // seconds of flight weighed in a choice
};

const std::vector<Profile>& profiles();

struct RunSetup {
  std::filesystem::path game;    // the suzul binary
  std::filesystem::path scenes;  // "" for the game's own
  std::filesystem::path store;   // a fresh file for this run
  double longest = 600;          // seconds of play before the run is given up
  bool first_tap_hold = false;   // the window's hold until the first tap
  bool trace = false;            // a line on standard error for every hit
};

struct RunResult {
  double first_hit = -1;    // seconds from the start; -1 when never
  double first_death = -1;  // seconds from the start; -1 when never
  int furthest_gun = 0;
  bool won = false;
  int continues = 0;
  double length = 0;                // seconds from the start to the win or the end
  std::array<double, 10> on_gun{};  // seconds alive with gun N on screen
  int hits = 0;                     // shots that touched the character
  int undodgeable = 0;              // of those, ones no tap plan could have escaped in time
  int edge_deaths = 0;
  std::string error;
};

RunResult play_run(const Profile& profile, unsigned seed, const RunSetup& setup);

}  // namespace playtest
