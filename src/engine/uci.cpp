#include "engine/uci.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>
#include <thread>

#include "board/fen.h"
#include "board/game_move.h"
#include "board/perft.h"

namespace zf {

namespace {

std::string FirstWord(const std::string& line, std::string* rest) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  std::getline(in >> std::ws, *rest);
  return word;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ParseInt(const std::string& text, long long* value) {
  try {
    size_t used = 0;
    *value = std::stoll(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

constexpr int HashMegabytes = 80;  // two tables of DefaultTableEntries ten-byte entries

// Varied positions for "bench": openings, middle games, end games and a mate.
constexpr const char* BenchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 10",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 11",
    "6k1/6p1/6Pp/ppp5/3pn2P/1P3K2/1PP2P2/3N4 b - - 0 1",
    "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
};
constexpr int BenchDepth = 7;

}  // namespace

std::string UciScoreText(int whiteScore, int sideToMove) {
  const int s = sideToMove == White ? whiteScore : -whiteScore;
  // A king capture at ply p scores 16004 - p; the root move is made at ply 2, so the mover's
  // n-th move captures at ply 2n + 2 (the mate is its n-th move), the opponent's at 2n + 3.
  if (s > MateRange) return "mate " + std::to_string(std::max(1, (KingCaptureScore - 1 - s) / 2));
  if (s < -MateRange) return "mate -" + std::to_string(std::max(1, (KingCaptureScore - 2 + s) / 2));
  return "cp " + std::to_string(s);
}

UciEngine::UciEngine(std::ostream& out, int64_t tableEntries)
    : out_(out), pos_(Position::Create()), scratch_(Position::Create()) {
  pos_->NewGameState();
  search_ = std::make_unique<zf::Search>(*pos_, tableEntries);
  search_->SetUserInterface(this);
  search_->ResignAllowed = 0;
  search_->PollInterval = 512;
  if (!search_->TableMessage().empty()) out_ << "info string " << search_->TableMessage() << std::endl;
}

UciEngine::~UciEngine() = default;

void UciEngine::Error(const std::string& what) { out_ << "info string error: " << what << std::endl; }

bool UciEngine::Handle(const std::string& line) {
  std::string args;
  const std::string command = FirstWord(line, &args);
  if (command == "uci") {
    out_ << "id name Zanderfeld\nid author the Zanderfeld team\n"
         << "option name Hash type spin default " << HashMegabytes << " min 1 max " << HashMegabytes << "\n"
         << "option name OwnBook type check default true\n"
         << "option name SearchExtensions type check default true\n";
    if (!search_->TableMessage().empty()) out_ << "info string " << search_->TableMessage() << "\n";
    long records = 0;
    if (ScanBook(search_->BookPath, &records))
      out_ << "info string " << search_->BookPath << ": " << records << " Partien\n";
    else
      out_ << "info string Buch nicht gefunden\n";
    out_ << "uciok" << std::endl;
  } else if (command == "isready") {
    out_ << "readyok" << std::endl;
  } else if (command == "ucinewgame") {
    pos_->NewGameState();
    search_->NewGame();
    lastFen_.clear();
    lastMoves_.clear();
    playedMove_.clear();
  } else if (command == "position") {
    SetPosition(args);
  } else if (command == "go") {
    Go(args);
  } else if (command == "setoption") {
    SetOption(args);
  } else if (command == "stop" || command == "ponderhit" || command == "debug" || command == "register") {
    // Nothing runs between commands; a stop here comes after the search has ended.
  } else if (command == "d") {
    out_ << BoardText(*pos_) << "Fen: " << ToFen(*pos_) << std::endl;
  } else if (command == "perft") {
    Perft(args);
  } else if (command == "bench" && args == "positions") {
    for (const char* fen : BenchPositions) out_ << fen << '\n';
    out_ << std::flush;
  } else if (command == "bench") {
    long long depth = BenchDepth;
    if (!args.empty() && (!ParseInt(args, &depth) || depth < 1 || depth > 20)) {
      Error("bench depth must be 1 to 20");
    } else {
      Bench(static_cast<int>(depth));
    }
  } else if (command == "quit") {
    return false;
  } else if (!command.empty()) {
    Error("unknown command '" + command + "'");
  }
  return !quit_;
}

void UciEngine::Submit(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(line));
    queued_.fetch_add(1, std::memory_order_release);
  }
  lineReady_.notify_one();
}

void UciEngine::CloseInput() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inputClosed_ = true;
    queued_.fetch_add(1, std::memory_order_release);
  }
  lineReady_.notify_one();
}

bool UciEngine::NextLine(std::string* line) {
  std::unique_lock<std::mutex> lock(mutex_);
  lineReady_.wait(lock, [this] { return !queue_.empty() || inputClosed_; });
  if (queue_.empty()) return false;
  *line = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

void UciEngine::Run(std::istream& in) {
  // The reader must not flush the output behind the main thread's back (cin is tied to cout).
  in.tie(nullptr);
  // The reader may stay blocked in a read when "quit" ends the engine; the process end takes it.
  std::thread([this, &in] {
    for (std::string line; std::getline(in, line);) Submit(line);
    CloseInput();
  }).detach();
  for (std::string line; !quit_ && NextLine(&line);)
    if (!Handle(line)) break;
}

void UciEngine::HandleSearchInput() {
  std::lock_guard<std::mutex> lock(mutex_);
  queued_.store(0, std::memory_order_relaxed);
  if (inputClosed_ && queue_.empty() && search_->AnalysisOn == 1) {
    // An endless search with nobody left to stop it.
    quit_ = true;
    search_->StopSearch = 1;
  }
  for (auto it = queue_.begin(); it != queue_.end();) {
    std::string rest;
    const std::string command = FirstWord(*it, &rest);
    if (command == "isready") {
      out_ << "readyok" << std::endl;
    } else if (command == "stop") {
      search_->StopSearch = 1;
      stopRequested_ = true;
    } else if (command == "quit") {
      search_->StopSearch = 1;
      quit_ = true;
    } else if (command == "ponderhit") {
      // Pondering is not offered; a GUI that ponders anyway gets its move now rather than never.
      search_->StopSearch = 1;
      stopRequested_ = true;
    } else {
      ++it;  // handled once the search is over
      continue;
    }
    it = queue_.erase(it);
  }
}

void UciEngine::EventPoll(zf::Search&) {
  if (queued_.load(std::memory_order_acquire) != 0) HandleSearchInput();
}

void UciEngine::ShowMessage(std::string_view text) {
  if (!silent_) out_ << "info string " << text << std::endl;
}

std::string UciEngine::LegalPvText(const int* from, const int* to, const int* kind, int length) {
  // Replays the line on a scratch copy of the game position.
  Position& s = *scratch_;
  const Position& p = *pos_;
  std::memcpy(s.Board, p.Board, sizeof s.Board);
  std::memcpy(s.CastleLost, p.CastleLost, sizeof s.CastleLost);
  s.SideToMove = rootSide_;
  s.MoveFrom = p.PlyFrom[1];
  s.MoveTo = p.PlyTo[1];
  s.Game.GameIndex = s.Game.GameLength = 0;
  s.RebuildPieceLists();
  std::string text;
  for (int k = 0; k < length; ++k) {
    const Move m{from[k], to[k], kind[k]};
    if (!PlayGameMove(s, m)) break;
    if (!text.empty()) text += ' ';
    text += UciMoveText(m);
  }
  return text;
}

void UciEngine::AddPvBlock(const PvBlock& block) {
  if (silent_) return;
  const std::string pv = LegalPvText(block.From, block.To, block.Kind, block.Length);
  if (pv.empty()) return;
  const int64_t ms = block.ElapsedMs;
  const int64_t nps = ms > 0 ? block.Nodes * 1000 / ms : block.Nodes * 1000;
  out_ << "info depth " << block.Depth << " seldepth " << std::max(block.SelDepth, block.Depth) << " nodes "
       << block.Nodes << " nps " << nps << " time " << ms << " score " << UciScoreText(block.Score, rootSide_)
       << (block.LowerBound ? " lowerbound" : "") << " pv " << pv << std::endl;
}

void UciEngine::SetPosition(const std::string& args) {
  std::istringstream in(args);
  std::string word;
  in >> word;
  std::string fen;
  if (word == "startpos") {
    fen = std::string(StartFen);
    in >> word;
  } else if (word == "fen") {
    while (in >> word && word != "moves") fen += (fen.empty() ? "" : " ") + word;
  } else {
    return Error("position needs 'startpos' or 'fen'");
  }
  std::vector<std::string> moves;
  std::string moveText;
  if (word == "moves")
    while (in >> word) moves.push_back(word), moveText += word + ' ';

  auto next = Position::Create();
  std::string error;
  if (!SetFromFen(*next, fen, &error)) return Error("bad FEN: " + error);
  if (!PlayUciMoves(*next, moveText, &error)) return Error(error + " in " + ToFen(*next));

  // The game went on as the engine predicted: its line stays, one move shorter (as after a move
  // entered on the board). Otherwise it is of no use here.
  Position& p = *pos_;
  const size_t n = lastMoves_.size();
  const bool predicted = !playedMove_.empty() && fen == lastFen_ && moves.size() == n + 2 &&
                         std::equal(lastMoves_.begin(), lastMoves_.end(), moves.begin()) &&
                         moves[n] == playedMove_ && p.PvFrom[2] != 0 &&
                         moves[n + 1] == UciMoveText(search_->KeptMove(2));
  int keptFrom[PlyCount], keptTo[PlyCount], keptCaptured[PlyCount], keptKind[PlyCount];
  const int keptLength = p.PvLength - 1;
  std::memcpy(keptFrom, p.PvFrom, sizeof keptFrom);
  std::memcpy(keptTo, p.PvTo, sizeof keptTo);
  std::memcpy(keptCaptured, p.PvCaptured, sizeof keptCaptured);
  std::memcpy(keptKind, p.PvKind, sizeof keptKind);

  p = *next;
  if (predicted) {
    for (int k = 2; k + 1 < PlyCount; ++k) {
      p.PvFrom[k] = keptFrom[k + 1];
      p.PvTo[k] = keptTo[k + 1];
      p.PvCaptured[k] = keptCaptured[k + 1];
      p.PvKind[k] = keptKind[k + 1];
    }
    p.PvLength = std::max(keptLength, 1);
  }
  search_->SearchedBefore = 0;
  lastFen_ = fen;
  lastMoves_ = std::move(moves);
  playedMove_.clear();
}

void UciEngine::SetOption(const std::string& args) {
  // setoption name <name...> [value <value...>]
  std::istringstream in(args);
  std::string word, name, value;
  in >> word;
  if (Lower(word) != "name") return Error("setoption needs 'name'");
  bool inValue = false;
  while (in >> word) {
    if (!inValue && Lower(word) == "value") {
      inValue = true;
      continue;
    }
    std::string& target = inValue ? value : name;
    if (!target.empty()) target += ' ';
    target += word;
  }
  const std::string key = Lower(name);
  if (key == "hash") {
    long long mb = 0;
    if (!ParseInt(value, &mb) || mb < 1) return Error("Hash needs a whole number of megabytes, at least 1");
    mb = std::min<long long>(mb, HashMegabytes);
    search_->ResizeTables(mb * 1024 * 1024 / (2 * static_cast<int64_t>(sizeof(TableEntry))));
    if (!search_->TableMessage().empty()) out_ << "info string " << search_->TableMessage() << std::endl;
  } else if (key == "ownbook" || key == "searchextensions") {
    const std::string v = Lower(value);
    if (v != "true" && v != "false") return Error(name + " needs true or false");
    if (key == "ownbook")
      ownBook_ = v == "true";
    else
      search_->SearchExtensions = v == "true" ? 1 : 0;
  } else {
    Error("unknown option '" + name + "'");
  }
}

std::string UciEngine::BestMoveText() {
  Position& p = *pos_;
  Move m = search_->KeptMove(2);
  if (m.From == 0 || !IsLegalGameMove(p, m)) {
    const std::vector<Move> legal = LegalGameMoves(p);
    if (legal.empty()) return "0000";
    m = legal.front();
  }
  return UciMoveText(m);
}

void UciEngine::Go(const std::string& args) {
  zf::Search& s = *search_;
  Position& p = *pos_;
  std::istringstream in(args);
  constexpr long long Unset = std::numeric_limits<long long>::min();
  long long wtime = Unset, btime = Unset, winc = 0, binc = 0, movestogo = 0, depth = Unset, movetime = Unset;
  bool infinite = false;
  for (std::string word; in >> word;) {
    long long* target = nullptr;
    if (word == "wtime") target = &wtime;
    else if (word == "btime") target = &btime;
    else if (word == "winc") target = &winc;
    else if (word == "binc") target = &binc;
    else if (word == "movestogo") target = &movestogo;
    else if (word == "depth") target = &depth;
    else if (word == "movetime") target = &movetime;
    else if (word == "infinite" || word == "ponder") infinite = true;
    if (!target) continue;  // searchmoves, nodes, mate: not offered
    std::string number;
    if (!(in >> number) || !ParseInt(number, target)) return Error("go " + word + " needs a number");
  }
  const long long ownTime = p.SideToMove == White ? wtime : btime;
  const long long ownInc = p.SideToMove == White ? winc : binc;

  s.AnalysisOn = 0;
  s.HintMode = 0;
  s.HumanVsHuman = 0;
  s.DepthLimit = 0;
  s.GameTimeLeft = 0;
  s.UseBook = ownBook_ ? 1 : 0;
  s.PendingEvent = 0;
  if (depth != Unset) {
    s.DepthLimit = static_cast<int>(std::clamp<long long>(depth, 1, 48) + 1);
    s.MoveTimeLimit = 1000000000;
  }
  if (movetime != Unset) {
    // A little room for the last iteration's stop and the answer.
    s.MoveTimeLimit = static_cast<int>(std::clamp<long long>(movetime > 50 ? movetime - 10 : movetime, 1, 1000000000));
  } else if (ownTime != Unset && depth == Unset) {
    // The whole-game rule of the driver takes a thirtieth of the time left per move. A clock that
    // has run out (some GUIs send it negative) still gets an answer at once.
    const long long divisor = movestogo > 0 ? std::min<long long>(movestogo + 1, 30) : 30;
    long long perMove = std::max(ownTime, 0LL) / divisor + std::max(ownInc, 0LL) * 3 / 4;
    perMove = std::clamp<long long>(perMove, 1, std::max<long long>((ownTime - 50) / 2, 1));
    s.MoveTimeLimit = static_cast<int>(std::min<long long>(perMove, 1000000000 / 30));
    s.GameTimeLeft = s.MoveTimeLimit * 30;
  } else if (depth == Unset) {
    infinite = true;
  }
  if (infinite) {
    s.AnalysisOn = 1;
    s.DepthLimit = 0;
    s.GameTimeLeft = 0;
    s.MoveTimeLimit = 2000000000;
  }

  rootSide_ = p.SideToMove;
  stopRequested_ = false;
  const auto started = std::chrono::steady_clock::now();
  const int recorded = p.Game.GameIndex;
  s.ComputerMove();
  std::string best;
  if (p.Game.GameIndex > recorded && p.SideToMove != rootSide_) {
    const GameEntry& e = p.Game[p.Game.GameIndex - 1];
    best = UciMoveText({e.From, e.To, e.Kind});
    playedMove_ = best;
  } else {
    // Analysis, or the end of the game: the answer waits for "stop" in an endless search.
    while (infinite && !quit_ && !stopRequested_) {
      std::string line;
      if (!NextLine(&line)) break;
      const std::string command = FirstWord(line, &line);
      if (command == "stop" || command == "ponderhit") break;
      if (command == "quit") quit_ = true;
      if (command == "isready") out_ << "readyok" << std::endl;
    }
    best = BestMoveText();
  }
  s.StopSearch = 0;
  std::string ponder;
  if (!playedMove_.empty() && p.PvFrom[2] != 0 && IsLegalGameMove(p, search_->KeptMove(2)))
    ponder = UciMoveText(search_->KeptMove(2));
  if (!silent_) {
    // The totals of the whole search, as the last report before the move.
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    out_ << "info nodes " << s.NodeCount << " time " << ms << " nps " << (ms > 0 ? s.NodeCount * 1000 / ms : 0) << '\n';
  }
  if (!silent_) out_ << "bestmove " << best << (ponder.empty() ? "" : " ponder " + ponder) << std::endl;
}

int64_t UciEngine::Bench(int depth) {
  silent_ = true;
  const bool ownBook = ownBook_;
  ownBook_ = false;
  int64_t nodes = 0;
  std::chrono::steady_clock::duration searching{};
  for (const char* fen : BenchPositions) {
    Handle("ucinewgame");
    Handle(std::string("position fen ") + fen);
    // Only the search is timed, not the clearing of the tables.
    const auto start = std::chrono::steady_clock::now();
    Handle("go depth " + std::to_string(depth));
    searching += std::chrono::steady_clock::now() - start;
    nodes += search_->NodeCount;
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(searching).count();
  ownBook_ = ownBook;
  silent_ = false;
  Handle("ucinewgame");
  out_ << "\nTotal time (ms) : " << ms << "\nNodes searched  : " << nodes
       << "\nNodes/second    : " << (ms > 0 ? nodes * 1000 / ms : nodes * 1000) << std::endl;
  return nodes;
}

void UciEngine::Perft(const std::string& args) {
  long long depth = 0;
  if (!ParseInt(args, &depth)) return Error("perft needs a depth");
  if (depth < 1 || depth > 20) return Error("perft depth must be 1 to 20");
  const auto start = std::chrono::steady_clock::now();
  const uint64_t nodes = zf::Perft(*pos_, static_cast<int>(depth), [&](const Move& m, uint64_t n) {
    out_ << UciMoveText(m) << ": " << n << '\n';
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out_ << "\nNodes searched: " << nodes << '\n';
  out_ << "info string perft time " << static_cast<long long>(seconds * 1000) << " ms, "
       << static_cast<long long>(seconds > 0 ? nodes / seconds : 0) << " nps" << std::endl;
}

}  // namespace zf
