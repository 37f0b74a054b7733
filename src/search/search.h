#pragma once
// The engine: computer move driver, alpha-beta and quiescence search over absolute (white-positive)
// scores, the two transposition tables and the texts of the search information line.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "board/position.h"
#include "book/book.h"
#include "book/book_index.h"
#include "eval/evaluation.h"
#include "search/user_interface.h"

namespace zf {

#pragma pack(push, 1)
struct TableEntry {
  int8_t Depth;   // remaining depth of the stored score; -1 empty
  int8_t Flag;    // 0 exact, 1 cut-off by the move into the position, -1 failed low; -10 empty
  int16_t Score;  // white-positive
  uint32_t Key;   // word 1 of the position's key
  int8_t From;    // best move found in the position
  int8_t To;
};
#pragma pack(pop)
static_assert(sizeof(TableEntry) == 10);

// Scores.
constexpr int KingCaptureScore = 16004;  // minus the ply of the capture
constexpr int MateScore = 16000;
constexpr int MateRange = 15900;
constexpr int OpenBound = 16001;
// A side in check may not stand pat in quiescence: it starts from a king capture's score.
constexpr int CheckedStandPat = KingCaptureScore - 1;

// Entries per table of the full size (two tables of 40 MiB).
constexpr int64_t DefaultTableEntries = 4194304;

// The principal variation found below the node of one ply, element k for ply k.
struct PvRow {
  int From[PlyCount];
  int To[PlyCount];
  int Captured[PlyCount];
  int Kind[PlyCount];
};

// What a search is asked for: every way of starting one is a value of this.
struct SearchLimits {
  int MoveTimeMs = 1000;  // per move
  int Depth = 0;          // nominal plies; 0: none
  int GameTimeMs = 0;     // for the rest of the game, a thirtieth per move; 0: none
  int64_t Nodes = 0;      // moves tried; 0: none
  bool Hint = false;      // a suggestion for the side to move, nothing played
  bool Analysis = false;  // endless, until stopped or the game is decided
  bool Book = true;
  std::vector<Move> RootMoves;  // the root moves to choose from; empty: all
};

enum class SearchOutcome {
  NotSearched,    // two people play and no analysis runs
  Played,         // the computer's move stands on the board and in the game
  HintFound,      // BestMove is the suggestion; the game is as it was
  Stopped,        // the user stopped it (or an analysis was stopped): nothing played
  AnalysisEnded,  // an analysis found the game decided (mate or stalemate)
  GameOver,       // announced without a move: mate, stalemate or resignation
};

enum class GameEnd { None, WhiteMated, BlackMated, WhiteStalemated, BlackStalemated, Resigned };

struct SearchResult {
  SearchOutcome Outcome = SearchOutcome::NotSearched;
  Move BestMove{};  // the move played, or the hint
  int Score = 0;    // white-positive
  GameEnd End = GameEnd::None;  // with GameOver; with Played when the move mates
  int GameTimeLeft = 0;  // after Start: what the game time limit has left once the move is made
};

class Search {
 public:
  // entries: size of each transposition table, a power of two up to DefaultTableEntries. When the
  // memory cannot be had, smaller tables are used and TableMessage says so.
  explicit Search(Position& pos, int64_t entries = DefaultTableEntries);
  ~Search();
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  Position& Pos;
  Evaluator Eval;
  UserInterface* Ui;  // never null
  void SetUserInterface(UserInterface* ui);

  // --- The driver.
  // The one way in for front ends: the search with these limits; what it decided comes back, and
  // the limit fields below are as they were.
  SearchResult Start(const SearchLimits& limits);
  // The search with the limits as they stand in the fields below.
  SearchResult ComputerMove();
  SearchResult PlayComputerMove();
  // The search side of a new game: tables cleared, kept line and scores forgotten.
  void NewGame();
  // The game went on by m (the opponent's move): the kept line stays, one move shorter, when m is
  // the move it predicted, and is forgotten otherwise.
  void GameWentOn(const Move& m);

  // While a search runs, Pos is a position deep in its tree. The game position at the start of
  // the search, for front ends that check a clicked move or list legal targets meanwhile (the
  // game-move functions work on it); it is overwritten when the next search starts.
  Position& Scratch() { return *RootCopy_; }

  // --- The searches; on entry Pos.Ply is the ply of the move that led to the node.
  void WhiteSearch();
  void BlackSearch();
  void WhiteQuiesce();
  void BlackQuiesce();
  void WhiteGivesCheck();
  void BlackGivesCheck();
  void UpdatePv();

  // --- Transposition tables.
  void ClearTables();
  // New table size (power of two, at most DefaultTableEntries); the tables come back empty.
  void ResizeTables(int64_t entries);
  int64_t TableEntries() const { return TableMask + 1; }
  const std::string& TableMessage() const { return TableMessage_; }
  TableEntry* TableWhiteToMove = nullptr;
  TableEntry* TableBlackToMove = nullptr;
  int64_t TableMask = 0;

  // --- Limits and options set by the front end.
  int MoveTimeLimit = 1000;
  int DepthLimit = 0;
  int GameTimeLeft = 0;
  int SearchExtensions = 1;
  int ResignAllowed = 1;
  int HumanVsHuman = 0;
  int AnalysisOn = 0;  // menu item "Analyse\t[ Permanent Brain ]"
  int UseBook = 1;     // menu item "Buch benutzen"
  int HintMode = 0;
  // Checked beside the time limit: the search stops once it has tried this many moves.
  int64_t NodeLimit = std::numeric_limits<int64_t>::max();
  // The root moves the search may choose from (kind 0, or 4 to 7 for a promotion); none: all.
  static constexpr int RootFilterSize = 256;
  int RootFilterCount = 0;
  Move RootFilter[RootFilterSize];
  std::string BookPath = "buch";
  // The index of the book file behind the default ProbeBook, kept from move to move.
  BookIndex Book;
  // The book reader used at the root; tests put their own here.
  std::function<BookProbeResult(Search&)> ProbeBook;
  // Calls of the user interface's event poll come once per this many moves tried.
  int PollInterval = 1024;

  // --- Search state.
  int Alpha = 0;
  int Beta = 0;
  int NodeScore = 0;
  int SelDepth = 1;
  int64_t NodeCount = 0;
  int NullMoveReduction = 0;
  int StopSearch = 0;
  int PendingEvent = 0;
  int LastScore = 0;
  int AspirationWidth = 150;
  int IterationScore = 0;
  int RootEval = 0;
  int ExtensionLimit = 0;
  int WhiteCheckExtensions = 0;
  int BlackCheckExtensions = 0;
  int StalemateFound = 0;
  int BookMoveFound = 0;
  int BookOnce = 0;
  int SearchedBefore = 0;
  int64_t SearchStart = 0;
  int Elapsed = 0;
  int KnodesPerSecond = 0;
  int RootMoveCounter = 0;
  int AspirationResearches = 0;  // re-searches of the root in this move, for the curious

  // Repetitions: half-moves since the last capture, pawn move, castling, promotion or null move
  // (for ply 1, the game's), and the game's positions back to there, the root's first.
  static constexpr int MaxGameKeys = 128;
  int SinceIrreversible[PlyCount] = {};
  uint32_t GameKeys[MaxGameKeys] = {};
  int GameKeyCount = 0;
  uint64_t GameKeyFilter[16] = {};  // one bit per key's low ten bits: most positions skip the game scan
  void PrepareRepetitionKeys();

  int PlyIllegalCount[PlyCount] = {};
  int PlyMoveIndex[PlyCount] = {};
  int PlyAlpha[PlyCount] = {};
  int PlyBeta[PlyCount] = {};
  int KillerScore[PlyCount] = {};
  PvRow PvTable[PlyCount] = {};


  // Milliseconds since the system started. The coarse clock is read at every full-width move; a
  // few milliseconds of grain do not matter to the time limits.
  static int64_t Now();

  // The kept line as moves (elements 2 .. PvLength), for front ends.
  Move KeptMove(int ply) const { return {Pos.PvFrom[ply], Pos.PvTo[ply], Pos.PvKind[ply]}; }

  template <int Side> void FullNode();
  template <int Side> void Quiesce();
  template <int Side> void GivesCheck();
  template <int Side> bool Attacks(int king, int from) const;
  template <int Side> bool Uncovers(int king, int square) const;

 private:
  // After a reply returns: the move of the ply and the window as they were before it; gives the
  // move's number so the node's loop goes on from there.
  int RestoreAfterReply(int ply) {
    Pos.MoveFrom = Pos.PlyFrom[ply];
    Pos.MoveTo = Pos.PlyTo[ply];
    Alpha = PlyAlpha[ply];
    Beta = PlyBeta[ply];
    return PlyMoveIndex[ply];
  }
  // Does the position after the move of `ply` stand earlier in the line or the game, with the same
  // side to move?
  bool Repeats(int ply) const {
    const Position& p = Pos;
    const uint32_t w1 = p.HashWord1[ply], w2 = p.HashWord2[ply];
    const int n = SinceIrreversible[ply];
    for (int k = 2; k <= n && k < ply; k += 2)
      if (p.HashWord1[ply - k] == w1 && p.HashWord2[ply - k] == w2) return true;
    if (n < ply || !(GameKeyFilter[(w1 >> 6) & 15] >> (w1 & 63) & 1)) return false;
    for (int k = ply + (ply & 1); k <= n; k += 2)
      if (GameKeys[k + 1 - ply] == w1) return true;
    return false;
  }
  void InitKillers();
  void CopyLine();
  void RunRootSearch();
  bool RootMoveAllowed() const {
    const int kind = Pos.PlyKind[2] >= KindPromoteQueen ? Pos.PlyKind[2] : 0;
    for (int k = 0; k < RootFilterCount; ++k)
      if (RootFilter[k].From == Pos.PlyFrom[2] && RootFilter[k].To == Pos.PlyTo[2] && RootFilter[k].Kind == kind)
        return true;
    return false;
  }
  bool IterationStopped() const { return Elapsed > MoveTimeLimit || StopSearch == 1; }
  void PrepareRoot();
  void RunIteration();
  bool AnotherIteration();
  SearchResult Result(SearchOutcome outcome) const;
  // The end of the game seen by the last iteration, announced; None when the game goes on.
  GameEnd AnnounceEndOfGame();
  void Announce(GameEnd end);
  void ForgetLine();
  void ShiftKeptLine();
  void ForgetUnplayableLine();
  template <int Side> bool RootBookMove();
  template <int Side> bool ReplyCapturesKing(bool fullWidthReply);
  // The steps of a full-width node.
  template <int Side> void EnterFullNode(int ply);
  template <int Side> bool NullMoveCuts(int ply);
  template <int Side> bool TableScores(int ply, const TableEntry& e, uint32_t key);
  template <int Side> int ScoreMove(int ply, int i, int inCheck, uint32_t key);
  template <int Side> bool RecordScore(int ply, uint32_t key);
  void BeginHeader(int from, int to);
  void ShowProgress();
  void ShowSummary();
  void ShowPv(int score, bool lowerBound);

  // After a generation of Side's moves at ply: when one of them takes the king, the move into ply
  // was illegal and gets the score of that capture.
  template <int Side>
  bool KingTaken(int ply) {
    int& flag = Side == White ? Pos.WhiteKingCapture : Pos.BlackKingCapture;
    if (!flag) return false;
    flag = 0;
    ++PlyIllegalCount[ply - 1];
    NodeScore = Side == White ? KingCaptureScore - ply : ply - KingCaptureScore;
    return true;
  }
  template <int Side>
  bool GenerateOrRefute(int ply) {
    Pos.template Generate<Side>();
    return KingTaken<Side>(ply);
  }

  // The user interface's poll and clock, every PollInterval moves tried.
  void EventPoll() {
    if (--PollCountdown < 0) {
      PollCountdown = PollInterval;
      Ui->TickClock();
      Ui->EventPoll(*this);
    }
  }

  struct FreeTable {
    void operator()(TableEntry* t) const;
  };
  int PollCountdown = 0;
  std::unique_ptr<Position> RootCopy_ = std::make_unique<Position>();
  std::unique_ptr<TableEntry, FreeTable> WhiteStore_;
  std::unique_ptr<TableEntry, FreeTable> BlackStore_;
  std::string TableMessage_;
  // Text buffers reused from move to move.
  std::string Header_;
  std::string LineText_;
  std::string ScoreText_;
  std::string Dashes_;
};

// Text helpers of the information line.
std::string PawnsText(int score);       // 35 -> "0.35", -120 -> "-1.20"
std::string SecondsText(int ms);        // 1234 -> "1.234"

}  // namespace zf
