#pragma once
// Shared by the fuzz targets: the input as a file, for the code that reads its input from disk.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zf::fuzz {

// One fixed path per process, reused for every input and removed at exit.
inline const std::string& InputPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    std::string p = std::string(dir && *dir ? dir : "/tmp") + "/zf-fuzz-" + std::to_string(getpid());
    std::atexit([] { std::remove(InputPath().c_str()); });
    return p;
  }();
  return path;
}

// Writes the input to InputPath() and returns that path.
inline const std::string& WriteInput(const uint8_t* data, size_t size) {
  const std::string& path = InputPath();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();  // no file, no test: better loud than a run that tests nothing
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

}  // namespace zf::fuzz
