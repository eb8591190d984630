#include "gift/streak.hpp"

#include <optional>

namespace gift {

namespace {

Offer due_on(int day) {
  return {.due = true, .day = day, .taken = day - 1, .damage = {}};
}

}  // namespace

Offer offer(eng::Date today, std::int32_t last_date, std::int32_t last_day) {
  if (last_date == 0) return due_on(1);  // never taken
  const std::optional<eng::Date> last = eng::date_of_number(last_date);
  // A damaged date cannot tell a streak from a clock set back: the streak starts again.
  if (!last) {
    Offer o = due_on(1);
    o.damage = "the stored \"hediyetarihi\" " + std::to_string(last_date) + " is no date";
    return o;
  }
  std::string damage;
  if (last_day < 1 || last_day > kStreakDays) {
    damage = "the stored \"hediyeserisi\" " + std::to_string(last_day) + " is no day of 1 to 7";
    last_day = 0;
  }
  const std::int64_t days_since = eng::day_count(today) - eng::day_count(*last);
  // Taken today, or the clock is behind the day taken: nothing until that day has passed.
  Offer o = days_since <= 0 ? Offer{.due = false, .day = 0, .taken = last_day, .damage = {}}
                            : due_on(days_since == 1 ? last_day % kStreakDays + 1 : 1);
  o.damage = std::move(damage);
  return o;
}

}  // namespace gift
