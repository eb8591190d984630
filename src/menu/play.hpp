#pragma once
#include "platform/core/object.hpp"

// Starts a run from the menu's play button.
class play : public eng::Behaviour<play> {
 public:
  static void describe(eng::Fields<play>& f) { f.operation("playy", &play::playy); }
  void playy(int button);
};

// Starts a run when the menu opens under a press already on its way (checked once).
class gamecontrol : public eng::Behaviour<gamecontrol> {
 public:
  static void describe(eng::Fields<gamecontrol>& f) {
    f.operation("oyunubaslat", &gamecontrol::oyunubaslat);
  }
  void start() override;
  void oyunubaslat();
};
