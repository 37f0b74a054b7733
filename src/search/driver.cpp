// The computer move driver: iterative deepening with an aspiration window, the stop rules, the end
// of the game, and playing the chosen move.
#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "board/game_move.h"
#include "board/san.h"
#include "search/search.h"

namespace zf {

namespace {

UserInterface& NullInterface() {
  static UserInterface ui;
  return ui;
}

}  // namespace

Search::Search(Position& pos, int64_t entries) : Pos(pos), Ui(&NullInterface()) {
  ResizeTables(entries);
  ProbeBook = [](Search& s) {
    Position& p = s.Pos;
    s.Ui->ClearInfoList();
    return s.Book.Probe(s.BookPath, p.HashWord1[p.Ply], p.StartKey, p.SideToMove, static_cast<uint32_t>(Now()),
                        [&s] { s.Ui->KeepResponsive(); });
  };
  Dashes_.assign(210, '-');
  Header_.reserve(256);
  LineText_.reserve(1024);
  ScoreText_.reserve(256);
}

Search::~Search() = default;

void Search::SetUserInterface(UserInterface* ui) { Ui = ui ? ui : &NullInterface(); }

namespace {

// Large pages where the system offers them: the probes jump all over the tables, and with small
// pages nearly every one also misses the address cache.
TableEntry* AllocateTable(int64_t entries) {
  constexpr size_t LargePage = size_t{2} << 20;
  const size_t bytes = static_cast<size_t>(entries) * sizeof(TableEntry);
  const size_t rounded = (bytes + LargePage - 1) / LargePage * LargePage;
  void* memory = std::aligned_alloc(LargePage, rounded);
  if (!memory) return nullptr;
  madvise(memory, rounded, MADV_HUGEPAGE);  // a hint; without it the tables work the same
  return static_cast<TableEntry*>(memory);
}

}  // namespace

void Search::FreeTable::operator()(TableEntry* t) const { std::free(t); }

void Search::ResizeTables(int64_t entries) {
  int64_t want = 1;
  while (want * 2 <= std::min(entries, DefaultTableEntries)) want *= 2;
  WhiteStore_.reset();
  BlackStore_.reset();
  TableMessage_.clear();
  int64_t n = want;
  for (;; n /= 2) {
    WhiteStore_.reset(AllocateTable(n));
    BlackStore_.reset(AllocateTable(n));
    if ((WhiteStore_ && BlackStore_) || n == 1) break;
    WhiteStore_.reset();
    BlackStore_.reset();
  }
  if (!WhiteStore_ || !BlackStore_) std::abort();  // not even two entries: nothing can run
  if (n < want)
    TableMessage_ = "Nicht genug Speicher für die Hashtabellen: " + std::to_string(n) + " statt " +
                    std::to_string(want) + " Einträge";
  TableWhiteToMove = WhiteStore_.get();
  TableBlackToMove = BlackStore_.get();
  TableMask = n - 1;
  ClearTables();
}

void Search::ClearTables() {
  constexpr TableEntry empty{-1, -10, 0, 0, 0, 0};
  std::fill(TableWhiteToMove, TableWhiteToMove + TableMask + 1, empty);
  std::fill(TableBlackToMove, TableBlackToMove + TableMask + 1, empty);
}

void Search::NewGame() {
  ClearTables();
  SearchedBefore = 0;
  IterationScore = 0;
  StalemateFound = 0;
  HintMode = 0;
  StopSearch = 0;
  PendingEvent = 0;
  NodeCount = 0;
  ForgetLine();
  Pos.PvLength = 2;
  // Indexing a large book takes a while: better now than on the clock of the first move.
  if (UseBook == 1) Book.Refresh(BookPath, Pos.StartKey, [this] { Ui->KeepResponsive(); });
}

void Search::InitKillers() {
  for (int ply = 2; ply < PlyCount; ++ply) {
    const int side = (ply % 2 == 0) ? Pos.SideToMove : 1 - Pos.SideToMove;
    KillerScore[ply] = side == White ? -MateScore : MateScore;
    Pos.KillerFrom[ply] = Pos.KillerTo[ply] = 0;
  }
}

void Search::CopyLine() {
  Position& p = Pos;
  const PvRow& row = PvTable[2];
  for (int k = 2; k <= p.PvLength && k < PlyCount - 1; ++k) {
    if (row.From[k] == 0) break;
    p.PvFrom[k] = row.From[k];
    p.PvTo[k] = row.To[k];
    p.PvCaptured[k] = row.Captured[k];
    p.PvKind[k] = row.Kind[k];
  }
}

// The kept line may not fit the position (the opponent played something else, or a position was
// set up): its root move must never be played, so such a line is dropped.
void Search::ForgetUnplayableLine() {
  if (Pos.PvFrom[2] == 0 || IsLegalGameMove(Pos, KeptMove(2))) return;
  ForgetLine();
  SearchedBefore = 0;
}

void Search::PrepareRepetitionKeys() {
  const GameRecord& g = Pos.Game;
  GameKeyCount = 0;
  std::fill(std::begin(GameKeyFilter), std::end(GameKeyFilter), 0);
  auto add = [this](uint32_t key) {
    GameKeys[GameKeyCount++] = key;
    GameKeyFilter[(key >> 6) & 15] |= uint64_t{1} << (key & 63);
  };
  add(Pos.HashWord1[1]);
  // Walk back over the game's moves while they can be undone; a set-up with black to move leaves
  // the first entry empty.
  for (int e = g.GameIndex - 1; e >= 0 && GameKeyCount < MaxGameKeys; --e) {
    const GameEntry& m = g[e];
    if (m.From == 0 || m.HalfmoveClock == 0 || m.Kind != KindNormal) break;  // a capture, pawn move or castling
    const bool first = e == 0 || g[e - 1].From == 0;
    add(first ? g.FirstKey : g[e - 1].Key);
    if (first) break;
  }
  SinceIrreversible[1] = GameKeyCount - 1;
}

void Search::RunRootSearch() {
  Position& p = Pos;
  p.SetPly(1);
  p.MoveFrom = p.PlyFrom[1];
  p.MoveTo = p.PlyTo[1];
  p.SideToMove == White ? WhiteSearch() : BlackSearch();
}

SearchResult Search::Start(const SearchLimits& limits) {
  // The limits are this search's alone: the fields are as they were once it returns.
  const int moveTime = MoveTimeLimit, depth = DepthLimit, gameTime = GameTimeLeft;
  const int hint = HintMode, analysis = AnalysisOn, book = UseBook;
  const int64_t nodes = NodeLimit;
  MoveTimeLimit = limits.MoveTimeMs;
  DepthLimit = limits.Depth > 0 ? limits.Depth + 1 : 0;
  GameTimeLeft = limits.GameTimeMs;
  NodeLimit = limits.Nodes > 0 ? limits.Nodes : std::numeric_limits<int64_t>::max();
  HintMode = limits.Hint ? 1 : 0;
  AnalysisOn = limits.Analysis ? 1 : 0;
  UseBook = limits.Book ? 1 : 0;
  PendingEvent = 0;
  RootFilterCount = static_cast<int>(std::min<size_t>(limits.RootMoves.size(), RootFilterSize));
  std::copy_n(limits.RootMoves.begin(), RootFilterCount, RootFilter);
  SearchResult result = ComputerMove();
  result.GameTimeLeft = GameTimeLeft;
  RootFilterCount = 0;
  MoveTimeLimit = moveTime;
  DepthLimit = depth;
  GameTimeLeft = gameTime;
  HintMode = hint;
  AnalysisOn = analysis;
  UseBook = book;
  NodeLimit = nodes;
  return result;
}

// The search state of a new move: ply 1 holds the game's last move, and whether it gave check.
void Search::PrepareRoot() {
  Position& p = Pos;
  p.SetPly(1);
  p.SearchDepth = 1;
  StopSearch = 0;
  p.PlyFrom[1] = p.MoveFrom;
  p.PlyTo[1] = p.MoveTo;
  SelDepth = 1;
  p.PlyGivesCheck[1] = 0;
  NullMoveReduction = 0;
  NodeCount = 0;
  AspirationResearches = 0;
  WhiteCheckExtensions = BlackCheckExtensions = 0;
  Elapsed = 0;
  PollCountdown = PollInterval;
  Ui->ClearSearchInfo();

  p.PlyKind[0] = 0;
  if (p.SideToMove == White) {
    p.GenerateBlackMoves();
    if (p.BlackKingCapture) p.PlyGivesCheck[1] = 1;
  } else {
    p.GenerateWhiteMoves();
    if (p.WhiteKingCapture) p.PlyGivesCheck[1] = 1;
  }
  p.WhiteKingCapture = p.BlackKingCapture = 0;
  p.ComputeHashKey();
  PrepareRepetitionKeys();

  if (SearchedBefore == 0) p.PvLength = 1;
  p.PvLength = std::clamp(p.PvLength, 1, 8);
  p.SearchDepth = p.PvLength;
  BookOnce = 1;
  for (int row = 2; row < PlyCount; ++row) {
    PvRow& r = PvTable[row];
    for (int k = 2; k < PlyCount; ++k) r.From[k] = r.To[k] = r.Captured[k] = r.Kind[k] = 0;
  }
  InitKillers();
  p.PlyMaterial[1] = 0;
  p.ComputeMaterial();
  LastScore = RootEval = p.PlyMaterial[1];
  SearchStart = Now();
  p.PvFollow[1] = 1;
  AspirationWidth = 150;
}

// One iteration one ply deeper, searched again with an open side when the score leaves the
// aspiration window.
void Search::RunIteration() {
  Position& p = Pos;
  p.MoveFrom = p.PlyFrom[1];
  p.MoveTo = p.PlyTo[1];
  ++p.SearchDepth;
  ExtensionLimit = p.SearchDepth + 5;
  Alpha = LastScore - AspirationWidth;
  Beta = LastScore + AspirationWidth;
  IterationScore = RootEval;
  RunRootSearch();
  if (!IterationStopped()) {
    IterationScore = NodeScore;
    bool research = true;
    if (IterationScore >= LastScore + AspirationWidth) {
      CopyLine();
      Alpha = IterationScore - AspirationWidth;
      Beta = OpenBound;
    } else if (IterationScore <= LastScore - AspirationWidth) {
      CopyLine();
      Alpha = -OpenBound;
      Beta = IterationScore + AspirationWidth;
    } else {
      research = false;
    }
    bool stopped = false;
    if (research) {
      ++AspirationResearches;
      RunRootSearch();
      stopped = IterationStopped();
      if (!stopped) IterationScore = NodeScore;
    }
    if (!stopped) LastScore = IterationScore;
  }
  p.MoveFrom = p.PlyFrom[1];
  p.MoveTo = p.PlyTo[1];
  CopyLine();
}

// Whether the time, depth or whole-game rule lets another iteration run.
bool Search::AnotherIteration() {
  const Position& p = Pos;
  Elapsed = static_cast<int>(Now() - SearchStart);
  if (Elapsed > 100 && GameTimeLeft == 0) {
    KnodesPerSecond = static_cast<int>(NodeCount / (Elapsed / 100) / 100);
    ShowSummary();
  }
  if (Elapsed < MoveTimeLimit && DepthLimit == 0 && GameTimeLeft == 0 && StopSearch == 0) return true;
  if (p.SearchDepth < DepthLimit && GameTimeLeft == 0 && StopSearch == 0) return true;
  if (GameTimeLeft > 0) {
    MoveTimeLimit = GameTimeLeft / 30;
    if (Elapsed < MoveTimeLimit && StopSearch == 0) return true;
    GameTimeLeft -= Elapsed;
  }
  return false;
}

SearchResult Search::ComputerMove() {
  Position& p = Pos;
  if (HumanVsHuman == 1 && AnalysisOn == 0) return {};
  ForgetUnplayableLine();
  PrepareRoot();
  *RootCopy_ = p;

  for (;;) {
    p.Searching = true;
    RunIteration();
    p.Searching = false;
    const bool mateScore = std::abs(IterationScore) > MateRange;
    if (AnalysisOn == 1 && HintMode == 0) {
      if (mateScore || StalemateFound == 1) return Result(SearchOutcome::AnalysisEnded);
      if (StopSearch == 1) {
        StopSearch = 0;
        return Result(SearchOutcome::Stopped);
      }
      continue;
    }
    if (StopSearch == 1 && PendingEvent == 1) {
      StopSearch = 0;
      return Result(SearchOutcome::Stopped);
    }
    if (HintMode == 1) {
      if (p.SearchDepth < 8 && !mateScore && StopSearch == 0) continue;
      // The game's last move stays as it is: the en-passant right depends on it.
      SearchResult r = Result(SearchOutcome::HintFound);
      r.BestMove = KeptMove(2);
      return r;
    }
    if (BookMoveFound == 1) {
      BookMoveFound = 0;
      return PlayComputerMove();
    }
    if (const GameEnd end = AnnounceEndOfGame(); end != GameEnd::None) {
      SearchResult r = Result(SearchOutcome::GameOver);
      r.End = end;
      return r;
    }
    if (mateScore || !AnotherIteration()) return PlayComputerMove();
  }
}

SearchResult Search::Result(SearchOutcome outcome) const {
  SearchResult r;
  r.Outcome = outcome;
  r.Score = IterationScore;
  return r;
}

GameEnd Search::AnnounceEndOfGame() {
  GameEnd end = GameEnd::None;
  const bool resign = ResignAllowed == 1 && Elapsed > MoveTimeLimit;
  if (Pos.SideToMove == White) {
    if (StalemateFound == 1)
      end = GameEnd::WhiteStalemated;
    else if (LastScore < -800 && resign)
      end = GameEnd::Resigned;
    else if (IterationScore <= -MateScore)
      end = GameEnd::WhiteMated;
    else if (IterationScore > MateScore)
      end = GameEnd::BlackMated;
  } else {
    if (StalemateFound == 1)
      end = GameEnd::BlackStalemated;
    else if (LastScore > 800 && resign)
      end = GameEnd::Resigned;
    else if (IterationScore >= MateScore)
      end = GameEnd::BlackMated;
    else if (IterationScore < -MateScore)
      end = GameEnd::WhiteMated;
  }
  if (end != GameEnd::None) Announce(end);
  return end;
}

void Search::Announce(GameEnd end) {
  static constexpr const char* Texts[] = {"", "Weis ist Schachmatt !!!", "Schwarz ist Schachmatt !!!",
                                          "Weis ist Patt !!! ", "Schwarz ist Patt !!! ", "Ich gebe auf !!!"};
  Ui->Wait(200);
  Ui->ShowMessage(Texts[static_cast<int>(end)]);
  AnalysisOn = 0;
  Ui->AnalysisUnchecked();
}

void Search::ForgetLine() {
  Position& p = Pos;
  for (int* a : {p.PvFrom, p.PvTo, p.PvCaptured, p.PvKind}) std::fill(a + 2, a + PlyCount, 0);
  p.PvLength = 1;
}

// The kept line after its first move was played: one move shorter.
void Search::ShiftKeptLine() {
  Position& p = Pos;
  for (int k = 2; k <= p.PvLength && k + 1 < PlyCount; ++k) {
    p.PvFrom[k] = p.PvFrom[k + 1];
    p.PvTo[k] = p.PvTo[k + 1];
    p.PvCaptured[k] = p.PvCaptured[k + 1];
    p.PvKind[k] = p.PvKind[k + 1];
  }
  p.PvLength = std::max(p.PvLength - 1, 1);
}

void Search::GameWentOn(const Move& m) {
  const Move kept = KeptMove(2);
  const bool predicted = kept.From == m.From && kept.To == m.To &&
                         (m.Kind < KindPromoteQueen || kept.Kind == m.Kind);
  if (kept.From != 0 && predicted) {
    ShiftKeptLine();
  } else {
    ForgetLine();
    SearchedBefore = 0;
  }
}

SearchResult Search::PlayComputerMove() {
  Position& p = Pos;
  SearchResult result = Result(SearchOutcome::Played);
  Move m = KeptMove(2);
  std::vector<Move> legal = LegalGameMoves(p);
  if (m.From == 0 || !IsLegalGameMove(p, m)) {
    // No playable root move was kept (the time ran out before one was known): any legal move is
    // better than none, and without one the game is over.
    if (legal.empty()) {
      const bool inCheck = p.PlyGivesCheck[1] == 1;
      if (!inCheck) StalemateFound = 1;
      result.Outcome = SearchOutcome::GameOver;
      result.End = p.SideToMove == White ? (inCheck ? GameEnd::WhiteMated : GameEnd::WhiteStalemated)
                                         : (inCheck ? GameEnd::BlackMated : GameEnd::BlackStalemated);
      Announce(result.End);
      return result;
    }
    m = legal.front();
    ForgetLine();
    p.PvLength = 2;
  }
  // The move's text is taken on the board before it.
  std::string san = StandardSan(p, m, legal);
  PlayGameMove(p, m);
  const GameEntry& played = p.Game[p.Game.GameIndex - 1];
  m = {played.From, played.To, played.Kind};
  san += CheckSuffix(p, LegalGameMoves(p));
  result.BestMove = m;
  SearchedBefore = 1;
  ShiftKeptLine();
  Ui->RecordMove(m, san);
  Ui->DrawBoard();
  if (IterationScore == MateScore || IterationScore == -MateScore) {
    result.End = p.SideToMove == White ? GameEnd::WhiteMated : GameEnd::BlackMated;
    Ui->Wait(400);
    Ui->ShowMessage("Schachmatt !!!");
  }
  return result;
}

int64_t Search::Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace zf
