// The program's start-up and shut-down, and the rounds between them.
#pragma once

#include "search/search.h"

#include <cstdint>
#include <string>

namespace zf::ui {

struct Desktop;

struct StartOptions {
  std::string Folder;  // empty: the current working directory
  int64_t TableEntries = DefaultTableEntries;
  bool RaisePriority = true;
  std::string Viewer;  // empty: 3d-gfx/divuvu-3d-i of the folder
  // The engine choice kept between runs; empty: the program's own engine, nothing kept.
  std::string EngineSettings;
};

// The start-up sequence, once, before any event is taken; it ends with a new game on the initial
// position.
void StartUp(Desktop& d, const StartOptions& options = {});
// Releases everything the start-up made.
void ShutDown(Desktop& d);
// Rounds until the close request, then the shutdown; the process's exit code.
int Run(Desktop& d);

// Counts the records of "buch" behind the progress window, or says that there is none.
void ScanOpeningBook(Desktop& d);

}  // namespace zf::ui
