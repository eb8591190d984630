/*
 * Boils the runs of each profile down to two Markdown tables, followed by the errors of failed
 * runs. Each figure is first drawn out of the results by collect, then reduced by quantile and
 * written by number. Two special values travel along that path: NaN marks a run that has no such
 * figure and is left out, while infinity marks something that never happened and is counted.
 */
#include "report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

namespace playtest {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Picks a real value, without averaging between neighbours: of 20 values the 0.25 quantile is the
// one at index lround(4.75) = 5, the sixth smallest. Takes a copy to sort; NaN must not get in, as
// it has no place in the order.
double quantile(std::vector<double> v, double q) {
  if (v.empty()) return std::nan("");
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(std::lround(q * static_cast<double>(v.size() - 1)))];
}

std::string number(double x, const char* format = "%.0f") {
  if (std::isnan(x)) return "–";
  if (std::isinf(x)) return "never";
  char text[32];
  std::snprintf(text, sizeof text, format, x);
  return text;
}

// Median with the middle half of the runs: "14 (9–22)".
std::string spread(const std::vector<double>& v, const char* format = "%.0f") {
  return number(quantile(v, 0.5), format) + " (" + number(quantile(v, 0.25), format) + "–" +
         number(quantile(v, 0.75), format) + ")";
}

std::string percent(const std::vector<RunResult>& runs,
                    const std::function<bool(const RunResult&)>& test) {
  const auto n = std::count_if(runs.begin(), runs.end(), test);
  // The max keeps an empty list from dividing by zero. 7 of 20 runs give "35 %".
  return number(100.0 * static_cast<double>(n) /
                static_cast<double>(std::max<std::size_t>(runs.size(), 1))) +
         " %";
}

std::vector<double> collect(const std::vector<RunResult>& runs,
                            const std::function<double(const RunResult&)>& value) {
  std::vector<double> v;
  for (const RunResult& r : runs)
    if (double x = value(r); !std::isnan(x)) v.push_back(x);
  return v;
}

// Infinity sorts after every real time, so when most runs were never hit the median itself reads
// "never". Leaving those runs out would make the times look shorter than they are.
double or_never(double seconds) {
  return seconds < 0 ? kNever : seconds;
}

void summary_row(std::ostream& out, const ProfileRuns& p) {
  const auto& runs = p.runs;
  int hits = 0, undodgeable = 0, edges = 0;
  for (const RunResult& r : runs)
    hits += r.hits, undodgeable += r.undodgeable, edges += r.edge_deaths;
  // Only won runs have a length here, and their quantiles 0 and 1 are the shortest and the longest
  // win.
  const auto won =
      collect(runs, [](const RunResult& r) { return r.won ? r.length : std::nan(""); });
  out << "| " << p.profile->name << " | " << runs.size() << " | "
      << spread(collect(runs, [](const RunResult& r) { return or_never(r.first_hit); })) << " | "
      << spread(collect(runs, [](const RunResult& r) { return or_never(r.first_death); })) << " | "
      << spread(collect(runs, [](const RunResult& r) { return double(r.furthest_gun); })) << " | "
      << percent(runs, [](const RunResult& r) { return r.furthest_gun >= 3; }) << " | "
      << percent(runs, [](const RunResult& r) { return r.won && r.continues <= 1; }) << " | "
      << (won.empty() ? "–"
                      : number(quantile(won, 0.5)) + " (" + number(quantile(won, 0)) + "–" +
                            number(quantile(won, 1)) + ")")
      << " | " << hits << " | " << undodgeable << " | " << edges << " |\n";
}

void gun_row(std::ostream& out, const ProfileRuns& p) {
  out << "| " << p.profile->name;
  for (std::size_t gun = 1; gun <= 9; ++gun)
    out << " | "
        << number(quantile(collect(p.runs,
                                   [gun](const RunResult& r) {
                                     // Zero means the run never got to this gun; NaN drops it, so
                                     // that the median speaks only for runs that did. A gun nobody
                                     // reached shows a dash.
                                     return r.on_gun[gun] > 0 ? r.on_gun[gun] : std::nan("");
                                   }),
                           0.5));
  out << " |\n";
}

}  // namespace

void print_report(std::ostream& out, const std::vector<ProfileRuns>& all) {
  out << "| profile | runs | first hit, s | first death, s | furthest gun | reach gun 3 | "
         "clear with ≤ 1 continue | won run, s | hits | undodgeable hits | edge deaths |\n"
         "|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const ProfileRuns& p : all) summary_row(out, p);
  out << "\nSeconds alive on each gun (median of the runs that reached it):\n\n"
         "| profile | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 |\n"
         "|---|---|---|---|---|---|---|---|---|---|\n";
  for (const ProfileRuns& p : all) gun_row(out, p);
  // Errors come last, since text between the rows would break a table.
  for (const ProfileRuns& p : all)
    for (const RunResult& r : p.runs)
      if (!r.error.empty()) out << "\n" << p.profile->name << ": a run failed: " << r.error << "\n";
}

}  // namespace playtest
