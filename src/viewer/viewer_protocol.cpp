/*
 * Maps the program's 12 x 12 cells to squares 0..63 and reads board text. Splits input into lines
 * and runs the viewer's side of the exchange. Numeric lines first fill the start board one cell at
 * a time until all 144 have come. After that, lines count only as replies to the one open request.
 * "brett_neu" switches to collecting five data lines, answering each with "ok".
 */
#include "viewer/viewer_protocol.h"

#include <charconv>

namespace zf::viewer {

namespace {

// 26 = 2 * 12 + 2, past two border rows and two border columns.
constexpr int kFirstBoardCell = 26;  // a1 on the 12 x 12 board
// h8 is cell 9 * 12 + 9 = 117, and 117 - 26 + 1 = 92.
constexpr int kBoardCells = 92;      // a1 to h8, border cells between the ranks included

bool IsPieceOrEmpty(int code) {
  const int size = code < 0 ? -code : code;
  return code == 0 || (size >= kPawn && size <= kBishop);
}

}  // namespace

int SquareOfCell(int cell) {
  if (cell < 0 || cell >= 144) return -1;
  // Example: cell 38 gives file 38 % 12 - 2 = 0 and rank 1, so square 8 (a2). Cell 36 gives file
  // -2, a border cell.
  const int file = cell % 12 - 2, rank = cell / 12 - 2;
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return -1;
  return rank * 8 + file;
}

std::string SquareName(int square) {
  return {static_cast<char>('a' + square % 8), static_cast<char>('1' + square / 8)};
}

std::optional<int> ParseNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A trailing character, as in "12x", leaves ptr short of end and is refused. from_chars also
  // takes no leading blank or '+'.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::array<int, 64>> ParseBoardText(std::string_view text) {
  std::array<int, 64> squares{};
  int cell = kFirstBoardCell;
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    // Each token uses up one cell, border cells between ranks included. Their codes must be
    // numbers but are not checked as pieces.
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    const auto code = ParseNumber(text.substr(pos, end - pos));
    if (!code || cell >= kFirstBoardCell + kBoardCells) return std::nullopt;
    const int square = SquareOfCell(cell++);
    if (square >= 0) {
      if (!IsPieceOrEmpty(*code)) return std::nullopt;
      squares[square] = *code;
    }
    pos = end;
  }
  // Fewer than 92 tokens is refused here; more than 92 is refused inside the loop.
  if (cell != kFirstBoardCell + kBoardCells) return std::nullopt;
  return squares;
}

std::vector<std::string> LineSplitter::Feed(std::string_view bytes) {
  std::vector<std::string> lines;
  for (char c : bytes) {
    // afterCr_ survives between calls, so a CR ending one chunk and an LF starting the next still
    // make one break.
    const bool skipLf = afterCr_ && c == '\n';
    afterCr_ = c == '\r';
    if (skipLf) continue;
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(current_));
      current_.clear();
      overlong_ = false;
    } else if (current_.size() < maxLine_) {
      current_.push_back(c);
    } else {
      // Bytes past the limit are dropped until the next break.
      overlong_ = true;
    }
  }
  // A line with no break yet stays in current_ for a later call.
  return lines;
}

std::string ViewerProtocol::PromotionAnswer(int code) {
  switch (code) {
    case kQueen: return "4";
    case kRook: return "5";
    case kBishop: return "6";
    case kKnight: return "7";
    // Unknown codes are answered as a queen.
    default: return "4";
  }
}

std::optional<std::string> ViewerProtocol::NextRequest() {
  if (Waiting()) return std::nullopt;
  waiting_ = true;
  if (queued_.empty()) return std::string("ok");
  std::string request = std::move(queued_.front());
  queued_.pop_front();
  return request;
}

ViewerProtocol::Result ViewerProtocol::OnLine(const std::string& line) {
  if (dataLeft_ > 0) return OnDataLine(line);
  // Until the start board is complete, any number is taken as a start cell, even while a reply is
  // awaited.
  if (!started_ && ParseNumber(line)) return OnStartLine(line);
  if (!waiting_) return {};  // nothing asked: not a reply
  if (line == "ok") {
    waiting_ = false;
    return {Event::Ok, {}};
  }
  if (line == "umwandlung") {
    waiting_ = false;
    return {Event::Promotion, {}};
  }
  if (line == "brett_neu") {
    waiting_ = false;
    dataLeft_ = 5;
    data_.clear();
    return {Event::None, {"ok"}};  // the program reads one line before each data line
  }
  return {};
}

ViewerProtocol::Result ViewerProtocol::OnStartLine(const std::string& line) {
  const int code = *ParseNumber(line);
  startCells_[startLines_++] = code;
  // The index of this line is its cell number, so border cells fill startCells_ but not the board.
  const int square = SquareOfCell(static_cast<int>(startLines_) - 1);
  if (square >= 0) board_.squares[square] = IsPieceOrEmpty(code) ? code : 0;
  if (startLines_ < startCells_.size()) return {};
  started_ = true;
  board_.from = board_.to = -1;
  return {Event::StartBoard, {}};
}

ViewerProtocol::Result ViewerProtocol::OnDataLine(const std::string& line) {
  data_.push_back(line);
  // Together with the "ok" sent for "brett_neu", the program gets one "ok" before each of its five
  // data lines.
  if (--dataLeft_ > 0) return {Event::None, {"ok"}};
  started_ = true;  // a board update ends the start lines even when some were lost
  const auto squares = ParseBoardText(data_[0]);
  const auto from = ParseNumber(data_[1]), to = ParseNumber(data_[2]);
  const auto kind = ParseNumber(data_[3]), redraw = ParseNumber(data_[4]);
  // On malformed data the board keeps its last state and no event comes, though the start phase
  // has ended.
  if (!squares || !from || !to || !kind || !redraw) return {};
  board_.squares = *squares;
  // The move arrives as cell numbers; border or out-of-range cells become -1.
  board_.from = SquareOfCell(*from);
  board_.to = SquareOfCell(*to);
  board_.kind = *kind;
  board_.redraw = *redraw;
  return {Event::NewBoard, {}};
}

}  // namespace zf::viewer
