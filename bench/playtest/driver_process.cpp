/*
 * Starts a child program with pipes on its standard input and output, passes it text with send,
 * takes its output back a line at a time with read_line, and on destruction tells it to quit and
 * reaps it.
 */
#include "driver_process.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace playtest {

DriverProcess::DriverProcess(const std::vector<std::string>& argv) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("cannot open a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The child keeps only the copies at 0 and 1; an in[1] left open in it would stop it from seeing
  // the end of its input.
  for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int failed = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (failed) throw std::runtime_error("cannot start " + argv[0]);
  to_ = fdopen(in[1], "w");
  from_ = fdopen(out[0], "r");
}

DriverProcess::~DriverProcess() {
  if (to_) {
    std::fputs("quit\n", to_);
    std::fclose(to_);
  }
  // Closed before the wait, so that a child still writing to a full pipe gets an error and does
  // not block forever.
  if (from_) std::fclose(from_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

void DriverProcess::send(const std::string& commands) {
  std::fputs(commands.c_str(), to_);
  std::fflush(to_);
}

bool DriverProcess::read_line(std::string& line) {
  line.clear();
  char buffer[1 << 16];
  // A line longer than the buffer comes in pieces, joined here until the newline.
  while (std::fgets(buffer, sizeof buffer, from_)) {
    line += buffer;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      return true;
    }
  }
  return false;
}

}  // namespace playtest
