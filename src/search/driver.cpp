// The computer move driver: iterative deepening with an aspiration window, the stop rules, the end
// of the game, and playing the chosen move.
#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>

#include <cstdlib>

#include "board/game_move.h"
#include "search/search.h"

namespace zf {

namespace {

UserInterface& NullInterface() {
  static UserInterface ui;
  return ui;
}

}  // namespace

Search::Search(Position& pos, int64_t entries) : Pos(pos), Ui(&NullInterface()) {
  InitStepTables();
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
  Pos.PvLength = 2;
  for (int* a : {Pos.PvFrom, Pos.PvTo, Pos.PvCaptured, Pos.PvKind}) std::fill(a + 2, a + PlyCount, 0);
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
  Position& p = Pos;
  if (p.PvFrom[2] == 0 || IsLegalGameMove(p, KeptMove(2))) return;
  for (int* a : {p.PvFrom, p.PvTo, p.PvCaptured, p.PvKind}) std::fill(a + 2, a + PlyCount, 0);
  p.PvLength = 1;
  SearchedBefore = 0;
}

void Search::RunRootSearch() {
  Position& p = Pos;
  p.Ply = 1;
  p.ListBase = ListBlock;
  p.MoveFrom = p.PlyFrom[1];
  p.MoveTo = p.PlyTo[1];
  p.SideToMove == White ? WhiteSearch() : BlackSearch();
}

void Search::ComputerMove() {
  Position& p = Pos;
  if (HumanVsHuman == 1 && AnalysisOn == 0) return;
  ForgetUnplayableLine();

  p.Ply = 1;
  p.ListBase = ListBlock;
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

  for (;;) {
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

    // After the iteration.
    const bool mateScore = std::abs(IterationScore) > MateRange;
    if (AnalysisOn == 1 && HintMode == 0) {
      if (mateScore || StalemateFound == 1) return;
      if (StopSearch == 1) {
        StopSearch = 0;
        return;
      }
      continue;
    }
    if (StopSearch == 1 && PendingEvent == 1) {
      StopSearch = 0;
      return;
    }
    if (HintMode == 1) {
      if (p.SearchDepth >= 8 || mateScore || StopSearch == 1) {
        p.MoveFrom = p.PvFrom[2];
        p.MoveTo = p.PvTo[2];
        p.LastMoveType = p.PvKind[2];
        return;
      }
      continue;
    }
    if (BookMoveFound == 1) {
      BookMoveFound = 0;
      return PlayComputerMove();
    }
    if (AnnounceEndOfGame()) return;
    if (mateScore) return PlayComputerMove();

    Elapsed = static_cast<int>(Now() - SearchStart);
    if (Elapsed > 100 && GameTimeLeft == 0) {
      KnodesPerSecond = static_cast<int>(NodeCount / (Elapsed / 100) / 100);
      ShowSummary();
    }
    if (Elapsed < MoveTimeLimit && DepthLimit == 0 && GameTimeLeft == 0 && StopSearch == 0) continue;
    if (p.SearchDepth < DepthLimit && GameTimeLeft == 0 && StopSearch == 0) continue;
    if (GameTimeLeft > 0) {
      MoveTimeLimit = GameTimeLeft / 30;
      if (Elapsed < MoveTimeLimit && StopSearch == 0) continue;
      GameTimeLeft -= Elapsed;
    }
    return PlayComputerMove();
  }
}

bool Search::AnnounceEndOfGame() {
  const char* text = nullptr;
  const bool resign = ResignAllowed == 1 && Elapsed > MoveTimeLimit;
  if (Pos.SideToMove == White) {
    if (StalemateFound == 1)
      text = "Weis ist Patt !!! ";
    else if (LastScore < -800 && resign)
      text = "Ich gebe auf !!!";
    else if (IterationScore <= -MateScore)
      text = "Weis ist Schachmatt !!!";
    else if (IterationScore > MateScore)
      text = "Schwarz ist Schachmatt !!!";
  } else {
    if (StalemateFound == 1)
      text = "Schwarz ist Patt !!! ";
    else if (LastScore > 800 && resign)
      text = "Ich gebe auf !!!";
    else if (IterationScore >= MateScore)
      text = "Schwarz ist Schachmatt !!!";
    else if (IterationScore < -MateScore)
      text = "Weis ist Schachmatt !!!";
  }
  if (!text) return false;
  Ui->Wait(200);
  Ui->ShowMessage(text);
  AnalysisOn = 0;
  Ui->AnalysisUnchecked();
  return true;
}

void Search::PlayComputerMove() {
  Position& p = Pos;
  Move m = KeptMove(2);
  if (m.From == 0 || !PlayGameMove(p, m)) {
    // No playable root move was kept (the time ran out before one was known): any legal move is
    // better than none, and without one the game is over.
    const std::vector<Move> legal = LegalGameMoves(p);
    if (legal.empty()) {
      const bool inCheck = p.PlyGivesCheck[1] == 1;
      const char* text = p.SideToMove == White ? (inCheck ? "Weis ist Schachmatt !!!" : "Weis ist Patt !!! ")
                                               : (inCheck ? "Schwarz ist Schachmatt !!!" : "Schwarz ist Patt !!! ");
      if (!inCheck) StalemateFound = 1;
      Ui->Wait(200);
      Ui->ShowMessage(text);
      AnalysisOn = 0;
      Ui->AnalysisUnchecked();
      return;
    }
    m = legal.front();
    PlayGameMove(p, m);
    for (int* a : {p.PvFrom, p.PvTo, p.PvCaptured, p.PvKind}) std::fill(a + 2, a + PlyCount, 0);
    p.PvLength = 2;
  }
  SearchedBefore = 1;
  for (int k = 2; k <= p.PvLength && k + 1 < PlyCount; ++k) {
    p.PvFrom[k] = p.PvFrom[k + 1];
    p.PvTo[k] = p.PvTo[k + 1];
    p.PvCaptured[k] = p.PvCaptured[k + 1];
    p.PvKind[k] = p.PvKind[k + 1];
  }
  p.PvLength -= 1;
  Ui->RecordMove();
  Ui->DrawBoard();
  if (IterationScore == MateScore || IterationScore == -MateScore) {
    Ui->Wait(400);
    Ui->ShowMessage("Schachmatt !!!");
  }
}

}  // namespace zf
