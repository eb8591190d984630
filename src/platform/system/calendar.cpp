/*
 * Converts a calendar day between "YYYY-MM-DD" text, a packed eight-digit number and a running day
 * count, and reads the local day from the system clock. Both parsers finish with the same range
 * check, so a Date they return is a real day from 1970 to 9999. date_number() and day_count()
 * check nothing and take their argument as it is.
 */
#include "platform/system/calendar.hpp"

#include <charconv>
#include <ctime>

namespace eng {

namespace {

bool leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table, so it must already be 1 to 12; real() tests that before it calls
  // here.
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// Years a store's eight digits can hold, from the first a phone could show.
bool real(Date d) {
  return d.year >= 1970 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= days_in_month(d.year, d.month);
}

// The whole text must be used up, so "1x" gives nothing. A minus sign gets through: "-5" gives -5,
// which real() then turns down.
std::optional<int> digits(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Date> parse_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = digits(text.substr(0, 4)), month = digits(text.substr(5, 2)),
             day = digits(text.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  const Date date{*year, *month, *day};
  if (!real(date)) return std::nullopt;
  return date;
}

std::int32_t date_number(Date date) {
  return date.year * 10000 + date.month * 100 + date.day;
}

std::optional<Date> date_of_number(std::int32_t number) {
  // 20270102 splits into 2027, 202701 % 100 = 1 and 2.
  const Date date{number / 10000, number / 100 % 100, number % 100};
  if (number <= 0 || !real(date)) return std::nullopt;
  return date;
}

// Howard Hinnant's days_from_civil.
std::int64_t day_count(Date date) {
  // The year is counted from March, which puts the leap day last. 1 January 1970 has y 1969, era
  // 4, year_of_era 369 and day_of_year 306, so day_of_era is 135080 and the result 584388 + 135080
  // - 719468 = 0.
  const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t year_of_era = y - era * 400;
  const std::int64_t month = date.month > 2 ? date.month - 3 : date.month + 9;
  // The fraction is the number of days before the month: 0 for March, 31 for April, 61 for May.
  const std::int64_t day_of_year = (153 * month + 2) / 5 + date.day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

Date system_date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace eng
