#pragma once
// The example of docs/engine.md: a picture that blinks, shown and hidden in turn.
#include "platform/core/object.hpp"
#include "platform/render/sprite_renderer.hpp"

class yanıpsönen : public eng::Behaviour<yanıpsönen> {
 public:
  eng::Ref<eng::SpriteRenderer> resim;  // every field is registered by name
  float aralık = 0.5f;                  // seconds between turns, game time
  int kez = 0;                          // turns so far
  static void describe(eng::Fields<yanıpsönen>& f) {
    f("resim", &yanıpsönen::resim)("aralık", &yanıpsönen::aralık)("kez", &yanıpsönen::kez);
  }
  void start() override;  // hooks: start, update, on_trigger
  void update() override;

 private:
  float geçen_ = 0;  // since the last turn
};
