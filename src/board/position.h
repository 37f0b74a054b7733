#pragma once
// The board and the per-ply position state shared by the game, the search and the files.

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/types.h"

namespace zf {

struct StoredMove {
  uint8_t From;
  uint8_t To;
  uint8_t Kind;
  uint8_t Unused;
};

// One played half-move of the game.
struct GameEntry {
  int From = 0;
  int To = 0;
  int Captured = 0;
  int Kind = 0;
  uint32_t Key = 0;
  int HalfmoveClock = 0;  // half-moves since the last capture or pawn move, this one included
  // What a take-back gives back: the castling rights lost before the move (bit k for CastleLost
  // flag k) and the en-passant target square of the position before it (0: none).
  int CastleLostBefore = 0;
  int EnPassantBefore = 0;
};

// The moves of the game. It grows as the game does, so long games are never cut off; the search
// only reads it.
struct GameRecord {
  std::vector<GameEntry> Entries = std::vector<GameEntry>(301);
  int GameIndex = 0;   // entry the next move goes into
  int GameLength = 0;  // entries in use
  uint32_t FirstKey = 0;  // key of the position the game started from

  void Clear();
  // Stores e at GameIndex, clears the entry after it, and advances both counters.
  void Append(const GameEntry& e);
  const GameEntry& operator[](int i) const { return Entries[i]; }
};

struct Position {
  // Board and square tables.
  int Board[BoardCells];
  int SquareFile[BoardCells];
  int SquareRank[BoardCells];
  int SquareIndex64[BoardCells];
  int PieceList[PieceListSize];
  // The slot of PieceList that holds the piece on a square, so that a move finds its slots
  // without walking the group. Only squares with a piece on them have a meaning.
  int PieceSlot[BoardCells];
  // Bit b set when the square of bit b (board/rays.h) holds a piece; kept with the piece lists.
  uint64_t Occupied = 0;
  uint64_t WhiteOccupied = 0;  // the white pieces' bits of Occupied

  // Move store: bucket-major, so the moves of one bucket lie together. Each bucket's row is longer
  // by a cache line, which no move uses: rows a multiple of 4 KiB long put the same ply of every
  // bucket into one set of the cache.
  static constexpr int StorePad = 16;
  StoredMove MoveStore[BucketCount][StoreRecords + StorePad];
  int BucketTop[PlyCount + 1][BucketCount];
  uint32_t BucketMask[PlyCount + 1];  // bit b set while bucket b of the ply holds moves
  // Ply and the start of its block in the move store; ListBase is always Ply * ListBlock, so
  // both change only through EnterPly, LeavePly and SetPly.
  int ListBase = ListBlock;
  int Ply = 1;
  int MoveCount = 0;

  void EnterPly() {
    ++Ply;
    ListBase += ListBlock;
  }
  void LeavePly() {
    --Ply;
    ListBase -= ListBlock;
  }
  void SetPly(int ply) {
    Ply = ply;
    ListBase = ply * ListBlock;
  }

  // Per-ply position state.
  int PlyMoveCount[PlyCount];
  int PlyFrom[PlyCount];
  int PlyTo[PlyCount];
  int PlyKind[PlyCount];
  int PlyMoved[PlyCount];
  int PlyCaptured[PlyCount];
  int PlyMaterial[PlyCount];
  int CastleLost[4][PlyCount];
  uint32_t HashWord1[PlyCount];
  uint32_t HashWord2[PlyCount];
  int PlyHashIndex[PlyCount];
  // Piece-list slots changed by the move of a ply, for the unmake.
  int PlyMovedSlot[PlyCount];
  int PlyCapturedSlot[PlyCount];
  int PlyExtraSlot[PlyCount];
  int PlyPromotedSlot[PlyCount];
  // Occupied and WhiteOccupied before the move of the ply.
  uint64_t PlyOccupied[PlyCount];
  uint64_t PlyWhiteOccupied[PlyCount];

  int MoveFrom = 0;
  int MoveTo = 0;
  int SideToMove = 0;
  int LastMoveType = 0;

  // Set by a side's generation when the opponent's last move left its king capturable.
  int WhiteKingCapture = 0;
  int BlackKingCapture = 0;
  int KingCaptureFrom = 0;
  int KingCaptureTo = 0;
  int CastlingPathAttacked = 0;
  int WhitePieceCount = 0;
  int BlackPieceCount = 0;
  // Knights, bishops, rooks and queens of each side on the board, kept by make and unmake: what
  // a generation counts into the two fields above.
  int PiecesOnBoard[2] = {};

  // Inputs of the add step that the search sets (move ordering).
  int SearchDepth = 1;
  int PlyGivesCheck[PlyCount];
  int PvFollow[PlyCount];
  int PvFrom[PlyCount];
  int PvTo[PlyCount];
  int PvCaptured[PlyCount];
  int PvKind[PlyCount];
  int PvLength = 2;
  int HashMoveFrom = 0;
  int HashMoveTo = 0;
  int KillerFrom[PlyCount];
  int KillerTo[PlyCount];

  // Position keys.
  uint32_t HashRandom1[769];
  uint32_t HashRandom2[769];
  // Both words of a piece's key on a square in one load (word 2 in the high half), rows from
  // KeyRow; the last row, for empty squares, is all zero. Built from the two tables above.
  uint64_t PieceKeys[13 * BoardCells];
  uint32_t StartKey = 0;

  // Set while a search runs on this position: its board is then deep in the search tree, and the
  // game-move functions must not be called on it.
  bool Searching = false;

  GameRecord Game;
  int FirstMoveNumber = 1;     // move number of the game's first position
  int FirstHalfmoveClock = 0;  // halfmove clock of the game's first position

  // The halfmove clock of the game position: the record's last entry has it, so a take-back
  // (a lower GameIndex) gives back the clock of the position it returns to.
  int HalfmoveClock() const;

  // A position with all tables built and the start position set up (the start-up order).
  static std::unique_ptr<Position> Create();

  void SetUpStartPosition();
  void RebuildPieceLists();
  void ComputeMaterial();
  void ClearPlyState();
  // The search's kept line (PvFrom ... PvKind, PvLength) taken over from another position.
  void CopyKeptLine(const Position& from);
  // The board-side steps of a new game on the position now on the Board: keys, piece lists,
  // all castling rights granted, kept line and game record emptied.
  void NewGameState();

  // Move generation.
  void GenerateWhiteMoves();
  void GenerateBlackMoves();
  inline void PickNextMove();
  // Makes m the move of the ply, as a pick does.
  inline void SetPlyMove(StoredMove m);
  // The key index (PlyHashIndex) the move the next pick takes would give, or with `later` the move
  // that many picks after it, for an early look into the tables; special moves count as plain
  // ones there. -1 when no such move is left.
  int NextPickHashIndex(int later = 0) const;

  // Castling-path tests; the king already stands on its target square.
  void WhiteShortCastlingAttacked();
  void WhiteLongCastlingAttacked();
  void BlackShortCastlingAttacked();
  void BlackLongCastlingAttacked();

  // Position keys.
  void InitHashTables();
  void ComputeHashKey();
  void UpdateHashWhite();
  void UpdateHashBlack();

  // Making and unmaking the move picked at Ply inside the search. The plain pair does what the
  // quiescence search needs (a castling move moves only the king); the full pair also moves the
  // castling rook, keeps both key words and the castling rights of the ply.
  void MakeWhiteMove();
  void MakeBlackMove();
  void UnmakeWhiteMove();
  void UnmakeBlackMove();
  void MakeWhiteMoveFull();
  void MakeBlackMoveFull();
  void UnmakeWhiteMoveFull();
  void UnmakeBlackMoveFull();

  template <int Side> void Generate();
  // The same generation for its king-capture flag alone: nothing is stored or counted.
  template <int Side> void GenerateKingCaptureFlag();
  template <int Side> void MakeMoveCore();
  template <int Side> void UnmakeMoveCore();
  template <int Side> void MakeMoveFull();
  template <int Side> void UnmakeMoveFull();
  template <int Side> void UpdateHash();

  struct AddContext;

 private:
  // Classes of the add step besides the two castling kinds.
  static constexpr int ClassPiece = 0, ClassEnPassant = 1, ClassPawn = 8;
  template <int Side, bool FlagOnly> AddContext MakeAddContext() const;
  template <int Side, bool FlagOnly, int Class, bool Captures> void AddMove(AddContext& c, int from, int to);
  template <int Side, bool FlagOnly> void GenerateMoves();
  // The stepping through the pieces; Captures: short of full width, only captures can be stored.
  template <int Side, bool FlagOnly, bool Captures> void GenerateFrom(AddContext& c);
  template <int Side> void FlagKingCaptures();
  template <int Side, bool FlagOnly, bool Captures>
  void GenerateSliders(AddContext& c, int group, const int* steps, int stepCount);
  template <int Side, bool FlagOnly, bool Captures>
  void GenerateSteppers(AddContext& c, int group, const int* steps, int stepCount);
  void Push(AddContext& c, int bucket, int from, int to, int kind);
  inline void XorPiece(int code, int square);
  void TestCastlingPath(int first, int attackerSign);
};

// Puts back, when it goes out of scope, what generating, picking and trying moves at the game ply
// overwrite: the ply, the last move and the game ply's move fields; with the board also the board
// and the game's castling rights. Keep() lets the changes stand.
class PositionSave {
 public:
  enum Scope { MoveFields, WithBoard };
  PositionSave(Position& pos, Scope scope);
  ~PositionSave();
  PositionSave(const PositionSave&) = delete;
  PositionSave& operator=(const PositionSave&) = delete;
  void Keep() { kept_ = true; }

 private:
  Position& pos_;
  bool withBoard_;
  bool kept_ = false;
  int ply_, moveFrom_, moveTo_, plyFrom_, plyTo_, plyKind_, plyMoved_, plyCaptured_;
  int board_[BoardCells];
  int castleLost_[4][2];
};

// Takes the next move from the lowest bucket that holds one; called for every move tried.
inline void Position::PickNextMove() {
  const int ply = Ply;
  const uint32_t mask = BucketMask[ply];
  assert(mask != 0);
  const int bucket = __builtin_ctz(mask | (1u << BucketCount));
  if (bucket == BucketCount) return;  // misuse: nothing left to pick
  const int top = BucketTop[ply][bucket]--;
  if (top - 1 <= ListBase) BucketMask[ply] = mask & ~(1u << bucket);
  SetPlyMove(MoveStore[bucket][top]);
}

inline void Position::SetPlyMove(StoredMove m) {
  const int ply = Ply;
  const int from = m.From, to = m.To, kind = m.Kind;
  const int moved = Board[from], captured = kind == KindEnPassant ? 0 : Board[to];
  MoveFrom = from;
  MoveTo = to;
  PlyFrom[ply] = from;
  PlyTo[ply] = to;
  PlyKind[ply] = kind;
  PlyMoved[ply] = moved;
  PlyCaptured[ply] = captured;
}

}  // namespace zf
