#pragma once
// The menu's mascot is the character the next run flies: bought and selected in the shop, it
// shows on the menu at once.
#include "platform/core/object.hpp"
#include "platform/ui/widgets.hpp"

class maskot : public eng::Behaviour<maskot> {
 public:
  static void describe(eng::Fields<maskot>&) {}
  void start() override;
  void update() override;

 private:
  eng::Image* picture_ = nullptr;
};
