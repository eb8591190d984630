#pragma once
// The short burst a purchase shows; the copy removes itself once it has played.
#include "platform/core/object.hpp"

class satınalefekti : public eng::Behaviour<satınalefekti> {
 public:
  float süre = 1.0f;  // seconds on screen

  static void describe(eng::Fields<satınalefekti>& f) { f("süre", &satınalefekti::süre); }
  void start() override;
};
