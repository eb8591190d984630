#pragma once
// Facts of the game that its tools (the driver's bot, the play-testing model) and its hosts read
// here rather than copy.

namespace game {

inline constexpr const char* kFirstScene = "anamenü";  // the main menu: every start opens on it
inline constexpr float kFlapForce = 200.0f;  // a tap's push on the character, over one physics step

}  // namespace game
