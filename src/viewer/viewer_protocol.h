#pragma once
// The viewer's side of the line protocol with the desktop program, free of windows so that it can be
// tested alone. The viewer leads: it sends one request and waits for the one reply before the next,
// so every reply pairs with the request it answers.

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zf::viewer {

// Cell codes of the program's board: 0 empty, 11..16 white, -11..-16 black.
enum PieceCode { kPawn = 11, kRook = 12, kQueen = 13, kKing = 14, kKnight = 15, kBishop = 16 };

struct BoardState {
  std::array<int, 64> squares{};  // a1 = 0, b1 = 1, ..., h8 = 63
  int from = -1, to = -1;         // the last move's squares, -1 when none
  int kind = 0;                   // the last move's kind as the program numbers it
  int redraw = 1;                 // 0 animate the last move, 1 static, 2 after a marker trail
};

// Index 0..63 of a cell of the program's 12 x 12 board, or -1 for a border cell.
int SquareOfCell(int cell);
std::string SquareName(int square);
// The board from the 92 codes of cells 26..117 as "brett_neu" sends them.
std::optional<std::array<int, 64>> ParseBoardText(std::string_view text);
// A whole decimal integer, or nothing.
std::optional<int> ParseNumber(std::string_view text);

// Splits a byte stream into lines at CR, LF or CR LF. A line longer than the limit is cut there and
// the rest of it dropped, so a flood cannot grow the buffer without end.
class LineSplitter {
 public:
  explicit LineSplitter(size_t maxLine = 4096) : maxLine_(maxLine) {}
  std::vector<std::string> Feed(std::string_view bytes);

 private:
  size_t maxLine_;
  std::string current_;
  bool overlong_ = false;
  bool afterCr_ = false;
};

class ViewerProtocol {
 public:
  enum class Event { None, StartBoard, NewBoard, Promotion, Ok };
  struct Result {
    Event event = Event::None;
    std::vector<std::string> send;  // lines to write to the program, in order
  };

  // Acts on one line from the program.
  Result OnLine(const std::string& line);
  // The next request when the viewer may send one: a queued command or square, else "ok".
  std::optional<std::string> NextRequest();
  // A command or square name for the next request.
  void Queue(std::string request) { queued_.push_back(std::move(request)); }
  // The promotion piece: "4" queen, "5" rook, "6" bishop, "7" knight; no reply comes.
  static std::string PromotionAnswer(int code);
  // Gives up on a reply that does not come, so that the viewer stays usable.
  void ForgetReply() { waiting_ = false, dataLeft_ = 0; }

  bool Started() const { return started_; }
  bool Waiting() const { return waiting_ || dataLeft_ > 0; }
  const BoardState& Board() const { return board_; }
  size_t StartLinesRead() const { return startLines_; }

  static constexpr const char* kClose = "HERE 0";
  static constexpr const char* kReady = "3d-ready";
  static constexpr const char* kNewGame = "neue_partie";
  static constexpr const char* kTakeBack = "zug_zurueck";
  static constexpr const char* kForward = "zug_vor";
  static constexpr const char* kComputerMove = "ziehen";

 private:
  Result OnStartLine(const std::string& line);
  Result OnDataLine(const std::string& line);

  BoardState board_;
  std::array<int, 144> startCells_{};
  size_t startLines_ = 0;
  bool started_ = false;
  bool waiting_ = false;
  int dataLeft_ = 0;  // data lines of "brett_neu" still to come
  std::vector<std::string> data_;
  std::deque<std::string> queued_;
};

}  // namespace zf::viewer
