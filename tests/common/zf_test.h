#pragma once
// What the test folders share: positions set up from FEN, the search's ply, temporary folders
// that are removed afterwards, and little-endian bytes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/game_move.h"
#include "board/position.h"

namespace zf::testing {

// A fresh position set up from FEN as a new game.
inline std::unique_ptr<Position> FromFen(const std::string& fen) {
  auto pos = Position::Create();
  std::string error;
  EXPECT_TRUE(SetFromFen(*pos, fen, &error)) << fen << ": " << error;
  return pos;
}

// The position after playing UCI moves from a FEN, the start position by default.
inline std::unique_ptr<Position> AfterMoves(const std::vector<std::string>& moves,
                                            const std::string& fen = std::string(StartFen)) {
  auto pos = FromFen(fen);
  std::string line, error;
  for (const std::string& text : moves) line += text + ' ';
  EXPECT_TRUE(PlayUciMoves(*pos, line, &error)) << error;
  return pos;
}

inline Move M(const char* uci) {
  Move m;
  EXPECT_TRUE(ParseUciMove(uci, &m)) << uci;
  return m;
}

// Makes the game position (ply 1) the parent of the search's root, as the search does before
// its first node; the root's castling rights are the game's.
inline void PrepareSearchRoot(Position& p, int searchDepth) {
  p.SetPly(1);
  p.SearchDepth = searchDepth;
  p.PlyFrom[1] = p.MoveFrom;
  p.PlyTo[1] = p.MoveTo;
  p.PlyKind[1] = 0;
  p.PlyGivesCheck[1] = 0;
  for (auto& flags : p.CastleLost) flags[2] = flags[0];
}

// The same, and enters the root's ply (2), where the side to move generates.
inline void EnterSearchRoot(Position& p, int searchDepth) {
  PrepareSearchRoot(p, searchDepth);
  p.EnterPly();
}

// A new folder under the system's temporary folder, removed with all it holds at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zf-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    EXPECT_FALSE(path_.empty()) << "no temporary folder";
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A 32-bit word as the files store it, lowest byte first.
inline std::string Le32(uint32_t v) {
  std::string s;
  for (int k = 0; k < 4; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
  return s;
}

// The 32-bit word stored at `at`, lowest byte first.
inline uint32_t ReadLe32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at + k))) << (8 * k);
  return v;
}

}  // namespace zf::testing
