#pragma once
// The settings panel's language switch: the shown language's own name between two arrows, which
// step through every text table in the order of their numbers, round. A choice is kept under the
// store key "dil" and changes every text on screen at once.
#include "platform/core/object.hpp"

class dilanahtarı : public eng::Behaviour<dilanahtarı> {
 public:
  static void describe(eng::Fields<dilanahtarı>& f) { f.operation("dilsec", &dilanahtarı::dilsec); }
  void dilsec(int button);  // 1: the next language, -1: the one before
};
