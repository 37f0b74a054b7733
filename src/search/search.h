#pragma once
// The engine: computer move driver, alpha-beta and quiescence search over absolute (white-positive)
// scores, the two transposition tables and the texts of the search information line.

#include <time.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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

// Entries per table of the full size (two tables of 40 MiB).
constexpr int64_t DefaultTableEntries = 4194304;

// The principal variation found below the node of one ply, element k for ply k.
struct PvRow {
  int From[PlyCount];
  int To[PlyCount];
  int Captured[PlyCount];
  int Kind[PlyCount];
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
  void ComputerMove();
  void PlayComputerMove();
  // The search side of a new game: tables cleared, kept line and scores forgotten.
  void NewGame();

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

  int PlyIllegalCount[PlyCount] = {};
  int PlyMoveIndex[PlyCount] = {};
  int PlyAlpha[PlyCount] = {};
  int PlyBeta[PlyCount] = {};
  int KillerScore[PlyCount] = {};
  PvRow PvTable[PlyCount] = {};

  // Check-test direction tables.
  int LineStep[201] = {};
  int DiagonalStep[61] = {};
  int StraightStep[61] = {};
  int KnightStep[61] = {};

  // Milliseconds since the system started. The coarse clock is read at every full-width move; a
  // few milliseconds of grain do not matter to the time limits.
  static int64_t Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  }

  // The kept line as moves (elements 2 .. PvLength), for front ends.
  Move KeptMove(int ply) const { return {Pos.PvFrom[ply], Pos.PvTo[ply], Pos.PvKind[ply]}; }

  template <int Side> void FullNode();
  template <int Side> void Quiesce();
  template <int Side> void GivesCheck();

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
  void InitStepTables();
  void InitKillers();
  void CopyLine();
  void RunRootSearch();
  bool IterationStopped() const { return Elapsed > MoveTimeLimit || StopSearch == 1; }
  // End of game and a legal kept move: the driver's safety net.
  bool AnnounceEndOfGame();
  void ForgetUnplayableLine();
  template <int Side> bool RootBookMove();
  void BeginHeader(int from, int to);
  void ShowProgress();
  void ShowSummary();
  void ShowPv(int score, bool lowerBound);

  void EventPoll() {
    if (--PollCountdown < 0) {
      PollCountdown = PollInterval;
      Ui->EventPoll(*this);
    }
  }

  struct FreeTable {
    void operator()(TableEntry* t) const;
  };
  int PollCountdown = 0;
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
