#pragma once
// The engine's text protocol: UCI plus the commands "d" and "perft".

#include <iosfwd>
#include <memory>
#include <string>

#include "board/position.h"

namespace zf {

class UciEngine {
 public:
  explicit UciEngine(std::ostream& out);
  // Handles one command line; false once "quit" was read.
  bool Handle(const std::string& line);
  // Reads and handles lines until "quit" or the end of input.
  void Run(std::istream& in);
  Position& Pos() { return *pos_; }

 private:
  void SetPosition(const std::string& args);
  void Perft(const std::string& args);
  void Error(const std::string& what);

  std::ostream& out_;
  std::unique_ptr<Position> pos_;
};

}  // namespace zf
