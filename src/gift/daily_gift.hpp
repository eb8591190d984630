#pragma once
// The main menu's daily gift: a button whose badge shows while a gift is due, a panel with the
// streak's seven days, and one press that pays the day's gift and keeps it at once, so that a
// kill or a reload never pays it twice. It never opens by itself.
#include "gift/streak.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/widgets.hpp"

class günlükhediye : public eng::Behaviour<günlükhediye> {
 public:
  eng::Ref<eng::Object> rozet;  // the button's badge
  eng::Ref<eng::Object> panel;
  eng::Ref<eng::Object> al;     // the take button, while a gift is due
  eng::Ref<eng::Object> yarın;  // the line asking to come back tomorrow, while none is
  float ilkpara = 100.0f;       // money on the streak's first day
  float paraartışı = 50.0f;     // more on each later day up to the sixth
  float elmas = 50.0f;          // diamonds on the seventh
  eng::Prefab efekt;            // the burst and sound of a gift taken, over the panel

  static void describe(eng::Fields<günlükhediye>& f);
  void start() override { refresh(); }
  void update() override { refresh(); }
  void hediyeac(int button);
  void hediyekapa(int button);
  void hediyeal(int button);  // takes the day's gift, when one is due

  float amount(int day) const;  // the money of days 1 to 6, the diamonds of day 7
  int due_day() const { return gün; }
  int taken_days() const { return alınan; }

 private:
  void refresh();  // today's offer, from the clock and the store

  int bugün = 0;                 // today, as the store keeps a date
  int gün = 0;                   // the day of the streak due now; 0 while none is
  int alınan = 0;                // days of the streak taken
  bool bozukbildirildi = false;  // a damaged stored gift has been reported
};

// One day of the panel's streak: its amount, and whether it is taken, today's or to come.
class hediyegünü : public eng::Behaviour<hediyegünü> {
 public:
  eng::Ref<günlükhediye> hediye;
  int gün = 1;
  eng::Ref<eng::Image> kutu;   // the day's card
  eng::Ref<eng::Text> miktar;  // "+150"
  eng::Ref<eng::Object> tik;   // the mark of a day taken
  eng::Sprite alındı;          // the card of a day taken
  eng::Sprite bugün;           // of the day due now
  eng::Sprite sonra;           // of a day to come

  static void describe(eng::Fields<hediyegünü>& f);
  void update() override;
};
