#pragma once
// What the window does for a player who steps away: a live run pauses as its pause button
// would, and nothing is left unsaved.
namespace eng {
class Button;
class Engine;
class World;
}  // namespace eng

namespace endrun {

// The play field's pause button while it is shown, else null.
eng::Button* shown_pause_button(const eng::World& world);

// What Esc and a phone's back button press: the pause button in a run, the exit button (and its
// question) on the menu; null where neither is shown.
eng::Button* back_button(const eng::World& world);

// The window lost focus or the app went to the background.
void step_away(eng::Engine& engine);

// Another tab took the game over: a run in progress ends here, paid as a time-out pays it, and
// the player steps away.
void hand_over(eng::Engine& engine);

}  // namespace endrun
