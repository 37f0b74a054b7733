/*
 * Plays and checks moves entered at the game level, at ply 1, by running the search's own
 * generator and then testing the result on the real board. An entered move counts only if the
 * generator produces it at ply 1. It is then made directly on the board, where castling first
 * tests its path, and a king-capture flag generation for the opponent decides whether the own king
 * could be taken. IsLegalGameMove and LegalGameMoves run the attempt inside a PositionSave.
 * PlayGameMove calls Keep on success, then updates castling rights, last-move and PV fields and
 * the hash, appends a game-record entry and switches sides.
 */
#include "board/game_move.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "board/words.h"

namespace zf {

namespace {

// Finds m among the generated moves of the side to move at ply 1; fills the ply's move fields.
bool FindGenerated(Position& pos, const Move& m, int* kind, int* captured) {
  // The game position always generates at ply 1, so buckets, counts and picked move fields are
  // read from index 1 below.
  pos.SetPly(1);
  pos.SideToMove == White ? pos.GenerateWhiteMoves() : pos.GenerateBlackMoves();
  // Generation may raise king-capture flags as a by-product; clearing them keeps OpponentTakesKing
  // reading only its own result.
  pos.WhiteKingCapture = pos.BlackKingCapture = 0;
  // Each PickNextMove fills PlyFrom, PlyTo and PlyKind[1] with the next move in picking order,
  // once per stored move.
  for (int i = 0; i < pos.PlyMoveCount[1]; ++i) {
    pos.PickNextMove();
    const int k = pos.PlyKind[1];
    if (pos.PlyFrom[1] != m.From || pos.PlyTo[1] != m.To) continue;
    // A generated promotion matches only the requested piece, and a requested promotion never
    // matches a non-promotion; e7e8q skips the generated e7e8 knight promotion.
    if (k >= KindPromoteQueen && m.Kind != k) continue;
    if (k < KindPromoteQueen && m.Kind >= KindPromoteQueen) continue;
    *kind = k;
    *captured = pos.PlyCaptured[1];
    // Kind and capture come from the generator, so castling and en passant are recognised from the
    // two squares alone.
    return true;
  }
  return false;
}

// Makes the move on the board as the move attempt does; false when a castling path is attacked.
bool MakeOnBoard(Position& pos, int from, int to, int kind) {
  const int side = pos.SideToMove;
  const int sign = side == White ? 1 : -1;
  int* b = pos.Board;
  b[to] = b[from];
  b[from] = Empty;
  if (kind == KindEnPassant) {
    // The victim stands one rank behind the target from the mover's side: white taking onto e6
    // clears e5.
    b[to - RankStep * sign] = Empty;
  } else if (kind == KindCastleShort || kind == KindCastleLong) {
    const bool isShort = kind == KindCastleShort;
    if (side == White)
      isShort ? pos.WhiteShortCastlingAttacked() : pos.WhiteLongCastlingAttacked();
    else
      isShort ? pos.BlackShortCastlingAttacked() : pos.BlackLongCastlingAttacked();
    // The king already stands on its target when the path is tested; the flag is reset so it does
    // not carry into later tests.
    if (pos.CastlingPathAttacked == 1) {
      pos.CastlingPathAttacked = 0;
      return false;
    }
    // From e1, short castling moves the h1 rook (from + 3) to f1, and long castling moves the a1
    // rook (from - 4) to d1.
    const int corner = isShort ? from + 3 : from - 4;
    b[corner] = Empty;
    b[isShort ? from + 1 : from - 1] = sign * WhiteRook;
    const int flag = side == White ? (isShort ? WhiteShort : WhiteLong) : (isShort ? BlackShort : BlackLong);
    // Both index 0 and index 1 are marked, so the loss holds at the base ply and the game ply.
    pos.CastleLost[flag][0] = pos.CastleLost[flag][1] = 1;
  } else if (kind >= KindPromoteQueen) {
    b[to] = sign * PromotedCode(kind);
  }
  return true;
}

// Lets the opponent generate one level down; true when it could take the king.
bool OpponentTakesKing(Position& pos) {
  // MakeOnBoard edited only Board, and the generator walks PieceList, so the lists must match the
  // new board first.
  pos.RebuildPieceLists();
  const int savedPly = pos.Ply;
  // At ply 0 no castling of a previous ply is set up for refutation, so only a real king capture
  // raises the flag; the path was already tested.
  pos.SetPly(0);
  bool taken;
  // Only the flag is wanted, so the reply's moves are not stored.
  if (pos.SideToMove == White) {
    pos.GenerateKingCaptureFlag<Black>();
    taken = pos.BlackKingCapture == 1;
    pos.BlackKingCapture = 0;
  } else {
    pos.GenerateKingCaptureFlag<White>();
    taken = pos.WhiteKingCapture == 1;
    pos.WhiteKingCapture = 0;
  }
  // Ply is put back so later code keeps working at the game ply.
  pos.SetPly(savedPly);
  return taken;
}

// Runs after the move is on the board: Board[to] holds the moved piece, or the promoted piece,
// which never matches. A king move loses both rights; a rook leaving h1/h8 loses short, a1/a8
// long.
void LoseCastlingRights(Position& pos, int from, int to) {
  const int sign = pos.SideToMove == White ? 1 : -1;
  const int shortFlag = pos.SideToMove == White ? WhiteShort : BlackShort;
  const int longFlag = pos.SideToMove == White ? WhiteLong : BlackLong;
  const int home = pos.SideToMove == White ? A1 : A8;
  const int piece = pos.Board[to];
  auto lose = [&](int flag) { pos.CastleLost[flag][0] = pos.CastleLost[flag][1] = 1; };
  if (piece == sign * WhiteKing) {
    lose(shortFlag);
    lose(longFlag);
  } else if (piece == sign * WhiteRook) {
    if (from == home + 7) lose(shortFlag);
    if (from == home) lose(longFlag);
  }
}

// The attempt up to the legality verdict; on success the move stands on the board.
bool Attempt(Position& pos, const Move& m, int* kind, int* captured) {
  // Squares are checked before anything is generated, so off-board input never reaches the board
  // arrays.
  if (!IsPlayingSquare(m.From) || !IsPlayingSquare(m.To)) return false;
  if (!FindGenerated(pos, m, kind, captured)) return false;
  // Order matters: a castling through an attacked square is refused before the king test is run.
  if (!MakeOnBoard(pos, m.From, m.To, *kind)) return false;
  return !OpponentTakesKing(pos);
}

}  // namespace

int EnPassantTarget(const Position& pos) {
  const int pawn = pos.SideToMove == White ? BlackPawn : WhitePawn;
  // The pawn looked for belongs to the opponent, who made the last move; MoveTo 0 means there is
  // no last move.
  if (pos.MoveTo == 0 || std::abs(pos.MoveFrom - pos.MoveTo) != 2 * RankStep || pos.Board[pos.MoveTo] != pawn) return 0;
  // The target is the midpoint of the double step: e2 to e4 gives e3.
  return (pos.MoveFrom + pos.MoveTo) / 2;
}

bool IsLegalGameMove(Position& pos, const Move& m) {
  assert(!pos.Searching && "a game move on a position deep in a running search");
  // The save brackets the attempt; per the header, the position is left unchanged whatever the
  // result.
  PositionSave before(pos, PositionSave::WithBoard);
  int kind = 0, captured = 0;
  return Attempt(pos, m, &kind, &captured);
}

bool PlayGameMove(Position& pos, const Move& m) {
  assert(!pos.Searching && "a game move on a position deep in a running search");
  int castleLostBefore = 0;
  // One bit per castling flag already lost at ply 1 before the move, e.g. flags 0 and 2 lost give
  // 5; stored in the record entry.
  for (int flag = 0; flag < 4; ++flag) castleLostBefore |= pos.CastleLost[flag][1] != 0 ? 1 << flag : 0;
  // Read before the move, since playing it overwrites MoveFrom and MoveTo.
  const int enPassantBefore = EnPassantTarget(pos);
  PositionSave before(pos, PositionSave::WithBoard);
  int kind = 0, captured = 0;
  if (!Attempt(pos, m, &kind, &captured)) return false;
  // Reached only after a successful attempt; on each earlier return the save is left as
  // constructed.
  before.Keep();
  // Needs the moved piece on its target square, so it must follow the attempt.
  LoseCastlingRights(pos, m.From, m.To);
  pos.MoveFrom = m.From;
  pos.MoveTo = m.To;
  pos.LastMoveType = kind;
  pos.PvFrom[1] = m.From;
  pos.PvTo[1] = m.To;
  pos.PvCaptured[1] = captured;
  pos.PvKind[1] = kind;
  pos.PlyFrom[1] = m.From;
  pos.PlyTo[1] = m.To;
  pos.PlyKind[1] = 0;
  pos.SetPly(1);
  // The key is recomputed from the whole board at ply 1 and its first word goes into the record
  // entry.
  pos.ComputeHashKey();
  // Board[to] now holds a promoted piece for promotions, so those are tested by kind rather than
  // by the piece code.
  const bool pawnMove = kind == KindEnPassant || kind >= KindPromoteQueen || std::abs(pos.Board[m.To]) == WhitePawn;
  // The clock resets on any capture or pawn move, else counts on: a quiet knight move at clock 5
  // records 6.
  const int clock = captured != Empty || pawnMove ? 0 : pos.HalfmoveClock() + 1;
  if (pos.Game.GameIndex < 1 && pos.SideToMove == Black) pos.Game.GameIndex = 1;
  pos.Game.Append({m.From, m.To, captured, kind, pos.HashWord1[1], clock, castleLostBefore, enPassantBefore});
  // The piece lists were rebuilt on the final board by the legality test.
  pos.SideToMove = 1 - pos.SideToMove;
  pos.PlyMaterial[1] = 0;
  pos.ComputeMaterial();
  return true;
}

std::vector<Move> GeneratedGameMoves(Position& pos) {
  pos.SetPly(1);
  pos.SideToMove == White ? pos.GenerateWhiteMoves() : pos.GenerateBlackMoves();
  std::vector<Move> moves;
  moves.reserve(pos.PlyMoveCount[1]);
  for (int i = 0; i < pos.PlyMoveCount[1]; ++i) {
    pos.PickNextMove();
    moves.push_back({pos.PlyFrom[1], pos.PlyTo[1], pos.PlyKind[1]});
  }
  return moves;
}

std::vector<Move> LegalGameMoves(Position& pos) {
  assert(!pos.Searching && "a game move on a position deep in a running search");
  std::vector<Move> candidates;
  {
    PositionSave before(pos, PositionSave::WithBoard);
    candidates = GeneratedGameMoves(pos);
    pos.WhiteKingCapture = pos.BlackKingCapture = 0;
  }
  std::vector<Move> legal;
  // Each candidate gets its own attempt and save, so every test starts from the same board.
  for (const Move& m : candidates)
    if (IsLegalGameMove(pos, m)) legal.push_back(m);
  return legal;
}

bool PlayUciMoves(Position& pos, std::string_view moves, std::string* error) {
  size_t at = 0;
  // NextWord advances `at` past one blank-separated word; an empty word ends the list.
  for (std::string_view text; !(text = NextWord(moves, at)).empty();) {
    Move m;
    const bool parsed = ParseUciMove(text, &m);
    if (parsed && PlayGameMove(pos, m)) continue;
    // A parsed but illegal move gives "illegal move 'x'"; unparsable text gives "'x' is not a move
    // in long algebraic notation". Moves already played stay on the board.
    error->assign(parsed ? "illegal move '" : "'").append(text);
    error->append(parsed ? "'" : "' is not a move in long algebraic notation");
    return false;
  }
  return true;
}

std::string UciMoveText(const Move& m) {
  std::string text = std::string(SquareName(m.From)) + std::string(SquareName(m.To));
  // Promotion kinds run queen, rook, bishop, knight from KindPromoteQueen, indexing "qrbn"; other
  // kinds add no letter.
  if (m.Kind >= KindPromoteQueen && m.Kind <= KindPromoteKnight) text += "qrbn"[m.Kind - KindPromoteQueen];
  return text;
}

bool ParseUciMove(std::string_view text, Move* m) {
  if (text.size() != 4 && text.size() != 5) return false;
  m->From = SquareFromName(text.substr(0, 2));
  m->To = SquareFromName(text.substr(2, 2));
  m->Kind = 0;
  // SquareFromName gives 0 for text that is no square, which rejects the whole move.
  if (!m->From || !m->To) return false;
  if (text.size() == 5) {
    // Only lowercase promotion letters are accepted, so "e7e8Q" is not a move.
    const auto p = std::string_view("qrbn").find(text[4]);
    if (p == std::string_view::npos) return false;
    m->Kind = KindPromoteQueen + static_cast<int>(p);
  }
  return true;
}

}  // namespace zf

