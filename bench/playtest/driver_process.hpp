#pragma once
// The game's headless driver as a child process: commands in, dump lines out.
#include <cstdio>
#include <string>
#include <vector>

namespace playtest {

class DriverProcess {
 public:
  explicit DriverProcess(const std::vector<std::string>& argv);
  ~DriverProcess();
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  void send(const std::string& commands);  // whole lines, each ending in '\n'
  // The next line the driver prints; false when it has ended (a script error included).
  bool read_line(std::string& line);

 private:
  int pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

}  // namespace playtest
