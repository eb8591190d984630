#pragma once
// The play-test table, in Markdown, one row per profile.
#include <ostream>
#include <vector>

#include "player.hpp"

namespace playtest {

struct ProfileRuns {
  const Profile* profile;
  std::vector<RunResult> runs;
};

void print_report(std::ostream& out, const std::vector<ProfileRuns>& all);

}  // namespace playtest
