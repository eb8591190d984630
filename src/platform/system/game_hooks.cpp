/*
 * Keeps one hook table, built on first use, so static registrations work in whatever order they
 * run.
 */
#include "platform/system/game_hooks.hpp"

namespace eng {

GameHooks& game_hooks() {
  static GameHooks hooks;
  return hooks;
}

}  // namespace eng
