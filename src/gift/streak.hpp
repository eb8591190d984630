#pragma once
// The daily gift's calendar: one gift a local day, a streak of consecutive days whose seventh
// pays diamonds, a missed day starting it again, and a clock set back paying nothing until the
// day last taken has passed.
#include <cstdint>
#include <string>

#include "platform/system/calendar.hpp"

namespace gift {

inline constexpr int kStreakDays = 7;

struct Offer {
  bool due = false;
  int day = 0;         // the day of the streak a gift due now is, 1 to 7; 0 while none is due
  int taken = 0;       // days of the streak taken so far, as the panel shows them
  std::string damage;  // what of the stored state is no date or day of a streak, when some is
};

// From today and what the store keeps of the last gift taken ("hediyetarihi", "hediyeserisi").
Offer offer(eng::Date today, std::int32_t last_date, std::int32_t last_day);

}  // namespace gift
