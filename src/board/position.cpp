/*
 * Sets up and resets the shared Position: square names, the growing game record, the start-up
 * order in Create, the clearing of per-ply state, the start-position board, and the piece lists,
 * occupancy bits and material derived from Board. RebuildPieceLists and ComputeMaterial read only
 * Board, so they must run after any change to it. PositionSave copies the ply, last-move and
 * game-ply fields when constructed and writes them back when destroyed unless Keep was called;
 * when it also restored the board, it rebuilds the piece lists.
 */
#include "board/position.h"
#include "board/rays.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace zf {

namespace {

std::array<std::string, BoardCells> BuildSquareNames() {
  std::array<std::string, BoardCells> names{};
  for (int r = 0; r < 8; ++r)
    for (int f = 0; f < 8; ++f) names[SquareOf(f, r)] = {char('a' + f), char('1' + r)};
  return names;
}

// Built on the first call; every later call returns the same table.
const std::array<std::string, BoardCells>& SquareNames() {
  static const std::array<std::string, BoardCells> names = BuildSquareNames();
  return names;
}

}  // namespace

std::string_view SquareName(int square) {
  if (square < 0 || square >= BoardCells) return {};
  return SquareNames()[square];
}

int SquareFromName(std::string_view name) {
  // Characters past the second are ignored, so "e4x" reads as e4; for "e4", f = 4 and r = 3. Short
  // or off-board names give 0.
  if (name.size() < 2) return 0;
  const int f = name[0] - 'a';
  const int r = name[1] - '1';
  if (f < 0 || f > 7 || r < 0 || r > 7) return 0;
  return SquareOf(f, r);
}

void GameRecord::Clear() {
  std::fill(Entries.begin(), Entries.end(), GameEntry{});
  GameIndex = 0;
  GameLength = 0;
}

void GameRecord::Append(const GameEntry& e) {
  // Room is needed for the entry and the cleared one after it: with 301 entries, GameIndex 299
  // writes 299 and 300, while GameIndex 300 first grows the vector to 602.
  if (static_cast<size_t>(GameIndex) + 2 > Entries.size()) Entries.resize(Entries.size() * 2);
  Entries[GameIndex] = e;
  Entries[GameIndex + 1] = GameEntry{};
  ++GameIndex;
  // After a take-back has lowered GameIndex, appending sets the length back to it, which drops the
  // entries beyond.
  GameLength = GameIndex;
}

int Position::HalfmoveClock() const {
  const int last = Game.GameIndex - 1;
  // A game begun by black has an empty entry 0.
  if (last < 0 || Game[last].From == 0) return FirstHalfmoveClock;
  return Game[last].HalfmoveClock;
}

std::unique_ptr<Position> Position::Create() {
  auto pos = std::make_unique<Position>();
  // The whole list becomes -1 here because RebuildPieceLists resets only the twelve piece groups.
  std::fill(pos->PieceList, pos->PieceList + PieceListSize, -1);
  pos->ClearPlyState();
  pos->SetUpStartPosition();
  pos->InitHashTables();
  pos->RebuildPieceLists();
  pos->StartKey = pos->HashWord1[pos->Ply];
  pos->Game.FirstKey = pos->StartKey;  // a game may begin here without a set-up
  return pos;
}

void Position::CopyKeptLine(const Position& from) {
  std::copy(std::begin(from.PvFrom), std::end(from.PvFrom), PvFrom);
  std::copy(std::begin(from.PvTo), std::end(from.PvTo), PvTo);
  std::copy(std::begin(from.PvCaptured), std::end(from.PvCaptured), PvCaptured);
  std::copy(std::begin(from.PvKind), std::end(from.PvKind), PvKind);
  PvLength = from.PvLength;
}

void Position::ClearPlyState() {
  std::memset(BucketTop, 0, sizeof BucketTop);
  std::memset(BucketMask, 0, sizeof BucketMask);
  for (int* a : {PlyMoveCount, PlyFrom, PlyTo, PlyKind, PlyMoved, PlyCaptured, PlyMaterial, PlyHashIndex,
                 PlyMovedSlot, PlyCapturedSlot, PlyExtraSlot, PlyPromotedSlot, PlyGivesCheck, PvFollow,
                 PvFrom, PvTo, PvCaptured, PvKind, KillerFrom, KillerTo})
    std::fill(a, a + PlyCount, 0);
  std::memset(CastleLost, 0, sizeof CastleLost);
  std::memset(HashWord1, 0, sizeof HashWord1);
  std::memset(HashWord2, 0, sizeof HashWord2);
  // SetPly also puts ListBase back to one block, for ply 1.
  SetPly(1);
  SearchDepth = 1;
  MoveFrom = MoveTo = 0;
  WhiteKingCapture = BlackKingCapture = KingCaptureFrom = KingCaptureTo = 0;
}

void Position::NewGameState() {
  MoveFrom = MoveTo = 0;
  LastMoveType = 0;
  Game.Clear();
  SetPly(1);
  SearchDepth = 1;
  ComputeHashKey();
  Game.FirstKey = HashWord1[Ply];
  RebuildPieceLists();
  // Columns 0 and 1 are the game's castling rights, the ones PositionSave keeps; zero grants every
  // right.
  for (auto& flags : CastleLost) flags[0] = flags[1] = 0;
  for (int* a : {PvFrom, PvTo, PvCaptured, PvKind, PlyFrom, PlyTo, PlyKind, PlyCaptured, PlyGivesCheck})
    std::fill(a, a + PlyCount, 0);
  PvLength = 2;
  // ComputeMaterial subtracts into this slot, so it must start at zero.
  PlyMaterial[1] = 0;
  ComputeMaterial();
}

void Position::SetUpStartPosition() {
  FirstMoveNumber = 1;
  FirstHalfmoveClock = 0;
  std::fill(Board, Board + BoardCells, Offboard);
  std::fill(SquareFile, SquareFile + BoardCells, 0);
  std::fill(SquareRank, SquareRank + BoardCells, 0);
  for (int i = 0; i < 8; ++i) {
    int rank = 1;
    // Steps by RankStep up file i from rank 1 to rank 8. File and rank are 1-based, and cells off
    // the board keep 0.
    for (int s = A1 + i; s <= A8 + i; s += RankStep) {
      Board[s] = Empty;
      SquareFile[s] = i + 1;
      SquareRank[s] = rank++;
    }
  }
  int next = 1;
  // Numbers the playable cells 1 to 64 in array order, with 0 off the board. It must run before
  // any pieces are placed, since it tests for Empty.
  for (int s = 0; s < BoardCells; ++s) {
    SquareIndex64[s] = 0;
    if (Board[s] == Empty) SquareIndex64[s] = next++;
  }
  static constexpr int BackRank[8] = {WhiteRook, WhiteKnight, WhiteBishop, WhiteQueen,
                                      WhiteKing, WhiteBishop, WhiteKnight, WhiteRook};
  for (int f = 0; f < 8; ++f) {
    Board[SquareOf(f, 0)] = BackRank[f];
    Board[SquareOf(f, 1)] = WhitePawn;
    Board[SquareOf(f, 6)] = BlackPawn;
    // Black codes are the negated white codes.
    Board[SquareOf(f, 7)] = -BackRank[f];
  }
}

void Position::RebuildPieceLists() {
  // Only the twelve piece groups are ever read; the rest of the list stays -1 from creation.
  static constexpr int Codes[12] = {WhitePawn, WhiteRook,  WhiteQueen, WhiteKing,  WhiteKnight, WhiteBishop,
                                    BlackPawn, BlackRook,  BlackQueen, BlackKing,  BlackKnight, BlackBishop};
  for (int code : Codes) std::fill(PieceList + GroupBase(code), PieceList + GroupBase(code) + GroupSize, -1);
  // Indexed by code + 20, so that codes from -20 to 20 each have a counter.
  int filled[41] = {};
  PiecesOnBoard[White] = PiecesOnBoard[Black] = 0;
  Occupied = WhiteOccupied = 0;
  for (int s = A1; s <= H8; ++s) {
    const int code = Board[s];
    if (code == Empty || code == Offboard) continue;
    Occupied |= uint64_t{1} << Rays.BitOf[s];
    if (IsWhitePiece(code)) WhiteOccupied |= uint64_t{1} << Rays.BitOf[s];
    // The last slot keeps the end mark; a set-up is checked before it gets here.
    int& n = filled[code + 20];
    // At most GroupSize - 1 pieces of one kind are listed; any more get no slot and no bit in
    // PiecesOnBoard.
    if (n < GroupSize - 1) {
      PieceSlot[s] = GroupBase(code) + n;
      PiecesOnBoard[IsWhitePiece(code) ? White : Black] += IsOfficer[code];
      PieceList[GroupBase(code) + n++] = s;
    }
  }
}

void Position::ComputeMaterial() {
  for (int s = A1; s <= H8; ++s) {
    const int code = Board[s];
    // Every cell that is not Offboard is summed, Empty ones included, onto the value already in
    // PlyMaterial[1].
    if (code != Offboard) PlyMaterial[1] -= PieceValue[code];
  }
}

PositionSave::PositionSave(Position& pos, Scope scope)
    : pos_(pos), withBoard_(scope == WithBoard), ply_(pos.Ply), moveFrom_(pos.MoveFrom), moveTo_(pos.MoveTo),
      plyFrom_(pos.PlyFrom[1]), plyTo_(pos.PlyTo[1]), plyKind_(pos.PlyKind[1]), plyMoved_(pos.PlyMoved[1]),
      plyCaptured_(pos.PlyCaptured[1]) {
  // With MoveFields only, the board and castling rights are left to the caller.
  if (!withBoard_) return;
  std::memcpy(board_, pos.Board, sizeof board_);
  // Only columns 0 and 1 of CastleLost are saved, and they are the only ones put back.
  for (int k = 0; k < 4; ++k) castleLost_[k][0] = pos.CastleLost[k][0], castleLost_[k][1] = pos.CastleLost[k][1];
}

PositionSave::~PositionSave() {
  // After Keep(), nothing is restored, not even the ply.
  if (kept_) return;
  Position& p = pos_;
  p.SetPly(ply_);
  p.MoveFrom = moveFrom_, p.MoveTo = moveTo_;
  p.PlyFrom[1] = plyFrom_, p.PlyTo[1] = plyTo_, p.PlyKind[1] = plyKind_;
  p.PlyMoved[1] = plyMoved_, p.PlyCaptured[1] = plyCaptured_;
  if (!withBoard_) return;
  std::memcpy(p.Board, board_, sizeof board_);
  for (int k = 0; k < 4; ++k) p.CastleLost[k][0] = castleLost_[k][0], p.CastleLost[k][1] = castleLost_[k][1];
  // The board was copied back raw, so the piece slots and occupancy bits must be derived from it
  // again.
  p.RebuildPieceLists();
}

}  // namespace zf
