#pragma once
// Leaving the game: the exit button asks first, on a panel that hides itself when the menu opens.
#include "platform/core/object.hpp"

class exitthegame : public eng::Behaviour<exitthegame> {
 public:
  static void describe(eng::Fields<exitthegame>& f) {
    f.operation("panelac", &exitthegame::panelac)
        .operation("yes", &exitthegame::yes)
        .operation("no", &exitthegame::no);
  }
  void start() override;
  void panelac();
  void yes();
  void no();
};

// Where the game cannot quit (a page cannot close its tab) the exit button is not shown.
class cıkısbutton : public eng::Behaviour<cıkısbutton> {
 public:
  eng::Ref<eng::Object> exitthegame;  // the confirmation panel
  eng::Ref<eng::Object> tuş;          // the exit button

  static void describe(eng::Fields<cıkısbutton>& f) {
    f("exitthegame", &cıkısbutton::exitthegame)("tuş", &cıkısbutton::tuş);
    f.operation("cıkıs", &cıkısbutton::cıkıs);
  }
  void start() override;
  void cıkıs();
};

// Quits without asking. Registered as "exit"; the C library already owns that name.
class exit_at_once : public eng::Behaviour<exit_at_once> {
 public:
  static void describe(eng::Fields<exit_at_once>& f) {
    f.operation("oyundancık", &exit_at_once::oyundancık);
  }
  void oyundancık();
};
