/*
 * Test helpers that build fixture paths under ZF_FIXTURES and run a shell command, capturing its
 * exit code, standard output and standard error. They also split text into lines and tab-separated
 * cells.
 */
#pragma once
// Fixtures and running the real command-line tools.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "zf_test.h"

namespace zf::testing {

inline std::string Fixture(const std::string& name) { return std::string(ZF_FIXTURES) + "/" + name; }

struct CommandResult {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

// Runs a shell command line; standard error goes to a file beside it.
inline CommandResult RunTool(const std::string& command, const TempDir& dir) {
  // Exit stays -1 when popen fails, and also when the command did not end normally.
  CommandResult r;
  const std::string errFile = dir.File("stderr.txt");
  // The stderr file is overwritten on each call, so Err holds only this command's output.
  FILE* p = popen((command + " 2>" + errFile).c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.Out.append(buffer, n);
  const int status = pclose(p);
  r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Err = ReadFile(errFile);
  return r;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each newline, so text that ends in "\n" gives no empty last line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) cells.push_back(cell);
  return cells;
}

}  // namespace zf::testing
