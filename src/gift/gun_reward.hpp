#pragma once
// What a destroyed gun paid, rising from where it stood: its score and its diamonds as small
// numbers on the play field, under every panel and taking no press.
#include <array>

#include "platform/core/object.hpp"
#include "platform/ui/widgets.hpp"

// Watches the nine guns; when the one shown is destroyed, shows its reward over it.
class silahkazancı : public eng::Behaviour<silahkazancı> {
 public:
  eng::Ref<eng::Object> gun1, gun2, gun3, gun4, gun5, gun6, gun7, gun8, gun9;
  eng::Prefab yazı;  // the rising numbers, a kazançyazısı

  static void describe(eng::Fields<silahkazancı>& f);
  void update() override;

 private:
  int shown_gun() const;  // 1 to 9; 0 while none is shown
  int gösterilen = 0;     // the gun shown in the frame before
};

// The rising numbers of one destroyed gun; the copy removes itself after `süre`.
class kazançyazısı : public eng::Behaviour<kazançyazısı> {
 public:
  eng::Ref<eng::Text> skor;   // "+75"
  eng::Ref<eng::Text> elmas;  // "+20", beside a diamond
  float süre = 1.4f;          // seconds on screen

  static void describe(eng::Fields<kazançyazısı>& f);
  void start() override;
  void show(float score, float diamonds);
};
