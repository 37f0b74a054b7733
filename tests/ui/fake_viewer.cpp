// A scripted stand-in for the 3D board viewer. It runs the steps of the file named by
// ZF_FAKE_VIEWER_SCRIPT and writes every line it reads to ZF_FAKE_VIEWER_LOG, then "END" once its
// input closed. Steps, one a line:
//   say TEXT        write TEXT and a line feed
//   read N          read N lines
//   await TEXT      read lines until one is TEXT
//   go NAME         wait until the file NAME beside the script exists
//   sleep MS
//   garbage N       N bytes of everything but line ends, then a line feed
//   flood N LEN     N lines of LEN characters that hold square names
//   exit
// After the last step it reads until its input closes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

std::FILE* logFile = nullptr;

void Log(const std::string& text) {
  std::fprintf(logFile, "%s\n", text.c_str());
  std::fflush(logFile);
}

void Put(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(1, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::exit(0);
    done += static_cast<size_t>(n);
  }
}

// False at the end of input.
bool ReadLine(std::string& line) {
  line.clear();
  char c;
  while (true) {
    const ssize_t n = read(0, &c, 1);
    if (n <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
}

void ReadToEnd() {
  std::string line;
  while (ReadLine(line)) Log(line);
  Log("END");
  std::exit(0);
}

}  // namespace

int main() {
  const char* script = std::getenv("ZF_FAKE_VIEWER_SCRIPT");
  const char* log = std::getenv("ZF_FAKE_VIEWER_LOG");
  if (!script || !log) return 2;
  logFile = std::fopen(log, "a");
  if (!logFile) return 2;
  const std::filesystem::path folder = std::filesystem::path(script).parent_path();
  std::ifstream steps(script);
  std::string step;
  while (std::getline(steps, step)) {
    std::istringstream words(step);
    std::string word;
    words >> word;
    if (word == "say") {
      Put(step.substr(4) + "\n");
    } else if (word == "read") {
      int n = 0;
      words >> n;
      std::string line;
      for (int i = 0; i < n; ++i) {
        if (!ReadLine(line)) ReadToEnd();
        Log(line);
      }
    } else if (word == "await") {
      std::string line;
      do {
        if (!ReadLine(line)) ReadToEnd();
        Log(line);
      } while (line != step.substr(6));
    } else if (word == "go") {
      words >> word;
      while (!std::filesystem::exists(folder / word))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else if (word == "sleep") {
      int ms = 0;
      words >> ms;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else if (word == "garbage") {
      int n = 0;
      words >> n;
      std::string bytes;
      for (int i = 0; i < n; ++i) {
        const char c = static_cast<char>(i * 37 + 11);
        bytes += c == '\n' || c == '\r' ? '\0' : c;
      }
      Put(bytes + "\n");
    } else if (word == "flood") {
      int n = 0, length = 0;
      words >> n >> length;
      std::string line;
      while (static_cast<int>(line.size()) < length) line += "e2e4";
      line.resize(length);
      for (int i = 0; i < n; ++i) Put(line + "\n");
    } else if (word == "exit") {
      return 0;
    }
  }
  ReadToEnd();
}
