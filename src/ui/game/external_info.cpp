/*
 * Turns an external engine's info report into the search information list's text. The reported
 * line is replayed on a copy of the board so its moves can be written with captures marked, then
 * the score, depth, time and node counts are formatted. ShowExternalInfo appends the resulting
 * block only when asked, and always rewrites the header from the same parsed line.
 */
#include "ui/game/external_info.h"

#include "board/game_move.h"
#include "search/search.h"
#include "ui/board/move_list.h"
#include "ui/board/search_info.h"
#include "ui/link/uci_protocol.h"
#include "ui/state/desktop.h"

#include <algorithm>
#include <array>

namespace zf::ui {
namespace {

// As many moves of the line as the program's own search shows.
constexpr size_t ShownMoves = 19;
constexpr int ScoreColour = 0x009999;

const char* PromotionSuffix(int kind) {
  switch (kind) {
    case KindPromoteQueen: return "-D";
    case KindPromoteRook: return "-T";
    case KindPromoteBishop: return "-L";
    case KindPromoteKnight: return "-S";
    default: return "";
  }
}

// The engine's line in the move list's notation, followed on a copy of the board for its
// captures; it stops at the first move that is no move on that board.
std::string LineText(const Position& pos, const std::vector<std::string>& pv, std::vector<Move>* moves) {
  std::array<int, BoardCells> board;
  std::copy(std::begin(pos.Board), std::end(pos.Board), board.begin());
  std::string text;
  // Move numbering continues from the game's current index, so the line's first move gets the
  // entry the next game move would get.
  int entry = pos.Game.GameIndex;
  for (const std::string& word : pv) {
    Move m;
    if (moves->size() >= ShownMoves || !ParseUciMove(word, &m) || !IsPlayingSquare(m.From) ||
        !IsPlayingSquare(m.To) || board[m.From] == Empty)
      break;
    const int piece = board[m.From];
    const bool pawn = piece == WhitePawn || piece == BlackPawn;
    // A pawn that changes file onto an empty square can only be capturing en passant. It is marked
    // as a capture, and the taken pawn is removed one rank behind the target.
    const bool enPassant = pawn && FileOf(m.From) != FileOf(m.To) && board[m.To] == Empty;
    text += MoveCellText(entry++, m.From, m.To, board[m.To] != Empty || enPassant);
    text += PromotionSuffix(m.Kind);
    text += "    ";
    if (enPassant) board[m.To + (piece > 0 ? -RankStep : RankStep)] = Empty;
    const bool king = piece == WhiteKing || piece == BlackKing;
    // A king stepping two squares is castling, and the rook must move too or later moves of the
    // line read a wrong board. On the short side the rook just past the target swaps with the
    // square the king crossed.
    if (king && m.To - m.From == 2) std::swap(board[m.To + 1], board[m.To - 1]);
    if (king && m.From - m.To == 2) std::swap(board[m.To - 2], board[m.To + 1]);
    board[m.To] = m.Kind >= KindPromoteQueen ? (piece > 0 ? 1 : -1) * PromotedCode(m.Kind) : piece;
    board[m.From] = Empty;
    moves->push_back(m);
  }
  return text;
}

std::string ScoreText(const Position& pos, const UciInfo& info) {
  std::string s = "Tiefe " + std::to_string(std::max(info.Depth, 0)) + "       Bewertung-> ";
  // UCI scores are from the side to move's view, so this sign shows them from White's view: +50
  // with Black to move becomes -50.
  const int sign = pos.SideToMove == White ? 1 : -1;
  if (!info.HasScore) s += "?";
  else if (info.Mate) s += "Matt in " + std::to_string(std::abs(info.Score));
  else s += PawnsText(sign * info.Score);
  s += "     Zeit->" + SecondsText(std::max(info.TimeMs, 0)) + " sec.";
  return s;
}

std::string HeaderText(const UciInfo& info, const std::vector<Move>& line) {
  // SelDepth is shown at least as deep as Depth, so a report without a deeper selective depth
  // reads, for example, 12/12.
  std::string h = "Tiefe-> " + std::to_string(std::max(info.Depth, 0)) + '/' +
                  std::to_string(std::max(info.SelDepth, info.Depth)) + "    ###    ";
  if (!line.empty()) h += std::string(SquareName(line[0].From)) + '-' + std::string(SquareName(line[0].To));
  h += "     ###    Kn.-> " + std::to_string(std::max<int64_t>(info.Nodes, 0));
  // A negative Nps is left out; otherwise it shows in thousands, so 1234567 becomes 1234k.
  if (info.Nps >= 0) h += "  [ Kn./sec-> " + std::to_string(info.Nps / 1000) + "k ]";
  return h + "    ###";
}

}  // namespace

void ShowExternalInfo(Desktop& d, const UciInfo& info, bool newBlock) {
  const Position& pos = *d.Pos;
  PvBlock block;
  block.Dashes.assign(210, '-');
  block.LineText = LineText(pos, info.Pv, &block.Line);
  block.ScoreText = ScoreText(pos, info);
  block.ScoreColour = ScoreColour;
  block.Depth = info.Depth;
  block.SelDepth = info.SelDepth;
  block.Nodes = info.Nodes;
  block.ElapsedMs = info.TimeMs;
  block.LowerBound = info.Bound;
  if (newBlock) AddPvBlock(d, block);
  SetSearchHeader(d, HeaderText(info, block.Line));
}

}  // namespace zf::ui
