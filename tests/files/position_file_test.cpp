/*
 * Tests the plain-text position file: 65 lines of integers with CRLF endings, made of 64 square
 * codes followed by a side-to-move line. SavePositionFile writes the codes, and LoadPositionFile
 * reads them back into a Position, translating older codes. A load that fails leaves the position
 * as it was. Saving goes through a ".tmp" file next to the target, which must not remain after
 * either success or failure.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "board/fen.h"
#include "files/position_file.h"
#include "test_util.h"

namespace zf {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Writes each value in decimal followed by CRLF, as the saved file is expected to look.
std::string Lines65(const std::vector<int>& values) {
  std::string text;
  for (int v : values) text += std::to_string(v) + "\r\n";
  return text;
}

// The start position's 65 codes: white's back rank and pawns first, 32 empty squares as 0, black's
// pieces with negative codes, and 0 on the side line since White moves first.
std::vector<int> StartCodes() {
  std::vector<int> v = {12, 15, 16, 13, 14, 16, 15, 12};
  for (int i = 0; i < 8; ++i) v.push_back(11);
  for (int i = 0; i < 32; ++i) v.push_back(0);
  for (int i = 0; i < 8; ++i) v.push_back(-11);
  for (int c : {-12, -15, -16, -13, -14, -16, -15, -12}) v.push_back(c);
  v.push_back(0);
  return v;
}

TEST(PositionFile, SaveWritesSixtyFiveCrLfLinesAndLoadsBack) {
  TempDir dir;
  auto pos = Position::Create();
  std::string error;
  ASSERT_TRUE(SavePositionFile(dir.File("start.txt"), *pos, &error)) << error;
  EXPECT_EQ(ReadFile(dir.File("start.txt")), Lines65(StartCodes()));

  ASSERT_TRUE(SetFromFen(*pos, "8/8/3k4/8/8/2K5/6p1/8 b - - 0 1", &error));
  // Saving again under the same name replaces the file, and the load must then give back the
  // black-to-move endgame.
  ASSERT_TRUE(SavePositionFile(dir.File("start.txt"), *pos, &error)) << error;  // replaces the old file
  auto loaded = Position::Create();
  ASSERT_TRUE(LoadPositionFile(dir.File("start.txt"), *loaded, &error)) << error;
  EXPECT_EQ(ToFen(*loaded), "8/8/3k4/8/8/2K5/6p1/8 b - - 0 1");
  EXPECT_FALSE(std::filesystem::exists(dir.File("start.txt.tmp")));
}

TEST(PositionFile, OlderCodesLoadAsTodays) {
  TempDir dir;
  std::vector<int> old = StartCodes();
  for (int& v : old) {
    // Each pair maps a current code to the one older files used. Negative codes keep their sign,
    // so every start code is turned into its old form.
    const int table[][2] = {{11, 101}, {12, 502}, {13, 903}, {14, 16004}, {15, 325}, {16, 326}};
    for (auto& [now, before] : table) {
      if (v == now) v = before;
      else if (v == -now) v = -before;
    }
  }
  WriteFile(dir.File("old.txt"), Lines65(old));
  auto pos = Position::Create();
  std::string error;
  ASSERT_TRUE(LoadPositionFile(dir.File("old.txt"), *pos, &error)) << error;
  // King and rooks at home keep their castling rights.
  EXPECT_EQ(ToFen(*pos), std::string(StartFen));
  // The sign is kept when an old code is mapped, and a code with no old form passes through
  // unchanged.
  EXPECT_EQ(TranslatePositionCode(-16004), -14);
  EXPECT_EQ(TranslatePositionCode(7), 7);
}

TEST(PositionFile, BadFilesAreRefusedAndChangeNothing) {
  struct Case {
    const char* Name;
    std::string Text;
    const char* Says;
  };
  // Each damaged copy changes one thing: index 20 gets an unknown code, index 4 loses its king
  // code, the side line gets 2, or the first "11" line is spelled out as a word.
  std::vector<int> unknown = StartCodes();
  unknown[20] = 99;
  std::vector<int> noKing = StartCodes();
  noKing[4] = 0;
  std::vector<int> badSide = StartCodes();
  badSide[64] = 2;
  std::string word = Lines65(StartCodes());
  word.replace(word.find("11\r\n"), 4, "elf\r\n");
  const std::vector<int> all = StartCodes();
  // Errors give the count of lines read out of 65, so 30 lines give "30 of 65" and an empty file
  // gives "0 of 65".
  const std::vector<Case> cases = {
      {"unknown code", Lines65(unknown), "99"},
      {"no white king", Lines65(noKing), "king"},
      {"side 2", Lines65(badSide), "side to move"},
      {"not a number", word, "not a number"},
      {"too short", Lines65(std::vector<int>(all.begin(), all.begin() + 30)), "30 of 65"},
      {"empty", "", "0 of 65"},
  };
  TempDir dir;
  auto pos = testing::FromFen("8/8/3k4/8/8/2K5/6p1/8 b - - 0 1");
  std::string error;
  for (const Case& c : cases) {
    WriteFile(dir.File("bad.txt"), c.Text);
    error.clear();
    EXPECT_FALSE(LoadPositionFile(dir.File("bad.txt"), *pos, &error)) << c.Name;
    EXPECT_NE(error.find(c.Says), std::string::npos) << c.Name << ": " << error;
    // After every refused load the earlier position must still be in place.
    EXPECT_EQ(ToFen(*pos), "8/8/3k4/8/8/2K5/6p1/8 b - - 0 1") << c.Name;
  }
  EXPECT_FALSE(LoadPositionFile(dir.File("missing.txt"), *pos, &error));

  // Without the side line, white is to move.
  WriteFile(dir.File("short.txt"), Lines65(std::vector<int>(all.begin(), all.begin() + 64)));
  EXPECT_TRUE(LoadPositionFile(dir.File("short.txt"), *pos, &error)) << error;
  EXPECT_EQ(pos->SideToMove, White);
}

TEST(PositionFile, FailedSaveIsReportedAndKeepsTheOldFile) {
  TempDir dir;
  auto pos = Position::Create();
  std::string error;
  // A path into a folder that does not exist must fail with an error text.
  EXPECT_FALSE(SavePositionFile(dir.File("no/such/folder.txt"), *pos, &error));
  EXPECT_FALSE(error.empty());
  // A folder where the file should go: the rename fails, nothing is left behind.
  std::filesystem::create_directory(dir.File("taken.txt"));
  WriteFile(dir.File("taken.txt/inside"), "keep");
  EXPECT_FALSE(SavePositionFile(dir.File("taken.txt"), *pos, &error));
  // The folder and its file survive, and the temporary file is removed after the failed rename.
  EXPECT_EQ(ReadFile(dir.File("taken.txt/inside")), "keep");
  EXPECT_FALSE(std::filesystem::exists(dir.File("taken.txt.tmp")));
}

}  // namespace
}  // namespace zf
