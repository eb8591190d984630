/*
 * Shows and hides the confirmation panel, and sends both the confirmed and the direct exit through
 * one helper that quits and then logs.
 */
#include "menu/exit.hpp"

#include "platform/api.hpp"
#include "platform/system/events.hpp"

SUZUL_COMPONENT(exitthegame);
SUZUL_COMPONENT(cıkısbutton);
SUZUL_COMPONENT_AS(exit_at_once, "exit");

namespace {

void quit() {
  eng::quit_game();
  eng::log("cıktı");
}

}  // namespace

void exitthegame::start() {
  object().set_active(false);
}

void exitthegame::panelac() {
  object().set_active(true);
}

void exitthegame::yes() {
  quit();
}

void exitthegame::no() {
  object().set_active(false);
}

void cıkısbutton::start() {
  // Inside this class the name means the member reference, not the class exitthegame.
  exitthegame->set_active(false);
  if (!eng::can_quit()) tuş->set_active(false);
}

void cıkısbutton::cıkıs() {
  exitthegame->set_active(true);
}

void exit_at_once::oyundancık() {
  quit();
}
