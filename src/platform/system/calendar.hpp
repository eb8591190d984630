#pragma once
// The phone's local date, the day a daily reward belongs to. Tests and the driver fix it
// (EngineOptions::date, --date), so a day can be played again and the days after it.
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

struct Date {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to the month's length
  friend bool operator==(const Date&, const Date&) = default;
};

// "2027-01-02"; nothing for anything else, a day the month lacks included.
std::optional<Date> parse_date(std::string_view text);
// As the store keeps a date: 20270102. A number that is no real day gives nothing.
std::int32_t date_number(Date date);
std::optional<Date> date_of_number(std::int32_t number);
// Days since 1 January 1970, so that two dates subtract.
std::int64_t day_count(Date date);

// The local date of the system's clock (eng::today(), platform/api.hpp, is the running
// engine's: the fixed one, else this).
Date system_date();

}  // namespace eng
