// The lines a UCI engine sends, read into plain values: its name and author, its options, its
// search information and its move. Text only; the process is the engine link's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zf::ui {

// An engine's setting as its "option" line describes it.
struct UciOption {
  enum class Kind { Spin, Check, Combo, String, Button };
  std::string Name;
  Kind Type = Kind::String;
  std::string Default;
  int Min = 0, Max = 0;               // spin
  std::vector<std::string> Choices;   // combo
};

// One "info" line; what it does not say stays at its mark.
struct UciInfo {
  int Depth = -1, SelDepth = -1;
  bool HasScore = false;
  bool Mate = false;   // Score counts moves to mate, else centipawns
  int Score = 0;       // for the side to move
  bool Bound = false;  // lowerbound or upperbound: not the final word
  int64_t Nodes = -1, Nps = -1;
  int TimeMs = -1;
  std::vector<std::string> Pv;
};

// "id name X" / "id author Y": which one and its text; nullopt for other lines.
struct UciId {
  bool IsName = true;
  std::string Text;
};
std::optional<UciId> ParseIdLine(std::string_view line);
std::optional<UciOption> ParseOptionLine(std::string_view line);
std::optional<UciInfo> ParseInfoLine(std::string_view line);
// The move of a "bestmove" line ("e2e4", "0000" or "(none)" when there is none); nullopt for other
// lines.
std::optional<std::string> ParseBestMoveLine(std::string_view line);

// Option names and values go into "setoption" as they are; a line break in them would end the
// command early and start another.
// A button has no value; an empty string goes as "<empty>".
std::string SetOptionCommand(const UciOption& option, const std::string& value);

const char* KindName(UciOption::Kind kind);

}  // namespace zf::ui
