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

// A whole number. Beyond the range of long long it saturates (a clock of "for ever" is still a
// clock); the callers clamp it to what they can use.
bool ParseInt(const std::string& text, long long* value) {
  constexpr long long Most = std::numeric_limits<long long>::max();
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    const int digit = text[i] - '0';
    v = v > (Most - digit) / 10 ? Most : v * 10 + digit;
  }
  *value = negative ? -v : v;
  return true;
}

bool IsCounter(const std::string& word) {
  return word == "-" || word.find_first_not_of("0123456789") == std::string::npos;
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

MoveTimePlan PlanMoveTime(int64_t timeLeft, int64_t increment, int64_t movesToGo) {
  // The driver's whole-game rule multiplies the limit by 30 in an int.
  constexpr int64_t Longest = 1000000000 / 30;
  constexpr int64_t Huge = int64_t{1} << 40;
  const int64_t time = std::clamp<int64_t>(timeLeft, 0, Huge);
  const int64_t inc = std::clamp<int64_t>(increment, 0, Huge);
  // Kept back for reading "go", sending the answer and the GUI's own bookkeeping.
  const int64_t usable = time - std::min<int64_t>(time, 30 + time / 20);
  const int64_t moves = movesToGo > 0 ? std::min<int64_t>(movesToGo, 30) : 30;
  // The increment only comes after the move: never plan on more than a part of the clock now.
  const int64_t share = moves == 1 ? usable * 3 / 4 : usable / 2;
  const int64_t soft = std::clamp<int64_t>(std::min(usable / moves + inc * 3 / 4, share), 1, Longest);
  // An iteration may run past the soft limit; the hard one stops it, well inside the clock.
  const int64_t hard = std::max(soft, std::min(soft * 3, moves == 1 ? usable : usable / 2));
  return {soft, hard};
}

UciEngine::UciEngine(std::ostream& out, int64_t tableEntries)
    : out_(out), pos_(Position::Create()), scratch_(Position::Create()), saved_(Position::Create()) {
  pos_->NewGameState();
  search_ = std::make_unique<zf::Search>(*pos_, tableEntries);
  search_->SetUserInterface(this);
  search_->ResignAllowed = 0;
  search_->PollInterval = 512;
  if (!search_->TableMessage().empty()) out_ << "info string " << search_->TableMessage() << std::endl;
}

UciEngine::~UciEngine() = default;

void UciEngine::Error(const std::string& what) { out_ << "info string error: " << what << std::endl; }

void UciEngine::ReportBook() {
  // Reading it into the index now spares the first move's clock.
  if (search_->Book.Refresh(search_->BookPath, pos_->StartKey, [this] { KeepResponsive(); }))
    out_ << "info string " << search_->BookPath << ": " << search_->Book.Records() << " Partien\n";
  else
    out_ << "info string Buch nicht gefunden\n";
}

bool UciEngine::Handle(const std::string& line) {
  std::string args;
  const std::string command = FirstWord(line, &args);
  if (command == "uci") {
    out_ << "id name Zanderfeld\nid author the Zanderfeld team\n"
         << "option name Hash type spin default " << HashMegabytes << " min 1 max " << HashMegabytes << "\n"
         << "option name OwnBook type check default true\n"
         << "option name BookFile type string default buch\n"
         << "option name SearchExtensions type check default true\n";
    if (!search_->TableMessage().empty()) out_ << "info string " << search_->TableMessage() << "\n";
    ReportBook();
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
    } else if (silent_) {
      // The bench runs whole, so its node count means the same every time; the rest waits for it.
      ++it;
      continue;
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

std::string UciEngine::LegalPvText(const std::vector<Move>& line) {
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
  for (const Move& m : line) {
    if (!PlayGameMove(s, m)) break;
    if (!text.empty()) text += ' ';
    text += UciMoveText(m);
  }
  return text;
}

void UciEngine::AddPvBlock(const PvBlock& block) {
  if (silent_) return;
  const std::string pv = LegalPvText(block.Line);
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
  int fields = 0;
  if (word == "startpos") {
    fen = std::string(StartFen);
    fields = 6;
  } else if (word != "fen") {
    return Error("position needs 'startpos' or 'fen'");
  }
  bool movesFollow = false;
  while (in >> word) {
    if (word == "moves") {
      movesFollow = true;
      break;
    }
    // A FEN ends with two counters: any other word here is a misspelt "moves", never to be ignored.
    if (fields >= 6 || (fields >= 4 && !IsCounter(word))) return Error("'moves' expected, not '" + word + "'");
    fen += (fen.empty() ? "" : " ") + word;
    ++fields;
  }
  std::vector<std::string> moves;
  std::string moveText;
  if (movesFollow)
    while (in >> word) moves.push_back(word), moveText += word + ' ';

  auto next = Position::Create();
  std::string error;
  if (!SetFromFen(*next, fen, &error)) return Error("bad FEN: " + error);
  if (!PlayUciMoves(*next, moveText, &error)) return Error(error + " in " + ToFen(*next));

  // The game went on as the engine predicted: its line stays, one move shorter (as after a move
  // entered on the board). Otherwise it is of no use here.
  Position& p = *pos_;
  const size_t n = lastMoves_.size();
  const bool sameGame = !playedMove_.empty() && fen == lastFen_ && moves.size() == n + 2 &&
                        std::equal(lastMoves_.begin(), lastMoves_.end(), moves.begin()) && moves[n] == playedMove_;
  next->CopyKeptLine(p);
  p = *next;
  Move reply{};
  if (sameGame) ParseUciMove(moves[n + 1], &reply);
  search_->GameWentOn(reply);
  lastFen_ = fen;
  lastMoves_ = std::move(moves);
  playedMove_.clear();
}

void UciEngine::SetOption(const std::string& args) {
  // setoption name <name...> [value <value...>]; the value as written, since a file name may hold blanks.
  std::istringstream in(args);
  std::string word, name, value;
  in >> word;
  if (Lower(word) != "name") return Error("setoption needs 'name'");
  while (in >> word) {
    if (Lower(word) == "value") {
      std::getline(in >> std::ws, value);
      value.erase(value.find_last_not_of(" \t") + 1);
      break;
    }
    if (!name.empty()) name += ' ';
    name += word;
  }
  const std::string key = Lower(name);
  if (key == "hash") {
    long long mb = 0;
    if (!ParseInt(value, &mb) || mb < 1 || mb > HashMegabytes)
      return Error("Hash needs a whole number of megabytes from 1 to " + std::to_string(HashMegabytes));
    // The largest power-of-two tables that fit in the megabytes given.
    search_->ResizeTables(mb * 1024 * 1024 / (2 * static_cast<int64_t>(sizeof(TableEntry))));
    if (!search_->TableMessage().empty()) out_ << "info string " << search_->TableMessage() << std::endl;
  } else if (key == "bookfile") {
    search_->BookPath = value == "<empty>" ? "" : value;
    ReportBook();
    out_ << std::flush;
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

// The words of "go"; Unset where a word was not given.
struct UciEngine::GoCommand {
  static constexpr long long Unset = std::numeric_limits<long long>::min();
  long long WhiteTime = Unset, BlackTime = Unset, WhiteInc = 0, BlackInc = 0, MovesToGo = 0;
  long long Depth = Unset, MoveTime = Unset, Nodes = Unset, Mate = Unset;
  bool Infinite = false;
  std::vector<Move> Only;  // searchmoves
};

bool UciEngine::ParseGo(const std::string& args, GoCommand* go) {
  std::istringstream in(args);
  std::string word;
  bool more = static_cast<bool>(in >> word);
  while (more) {
    if (word == "searchmoves") {
      // The moves run up to the next keyword.
      while ((more = static_cast<bool>(in >> word))) {
        Move m;
        if (!ParseUciMove(word, &m)) break;
        if (!IsLegalGameMove(*pos_, m))
          Error("searchmoves: illegal move '" + word + "'");
        else if (std::find(go->Only.begin(), go->Only.end(), m) == go->Only.end() &&
                 go->Only.size() < Search::RootFilterSize)
          go->Only.push_back(m);
      }
      continue;
    }
    long long* target = nullptr;
    if (word == "wtime") target = &go->WhiteTime;
    else if (word == "btime") target = &go->BlackTime;
    else if (word == "winc") target = &go->WhiteInc;
    else if (word == "binc") target = &go->BlackInc;
    else if (word == "movestogo") target = &go->MovesToGo;
    else if (word == "depth") target = &go->Depth;
    else if (word == "movetime") target = &go->MoveTime;
    else if (word == "nodes") target = &go->Nodes;
    else if (word == "mate") target = &go->Mate;
    else if (word == "infinite" || word == "ponder") go->Infinite = true;
    if (target) {
      std::string number;
      if (!(in >> number) || !ParseInt(number, target)) {
        Error("go " + word + " needs a number");
        return false;
      }
    }
    more = static_cast<bool>(in >> word);
  }
  return true;
}

// The search's limits and the front end's own deadline (counted from `received`) for one "go".
SearchLimits UciEngine::PlanSearch(const GoCommand& go, int64_t received) {
  constexpr long long Unset = GoCommand::Unset;
  const bool white = pos_->SideToMove == White;
  const long long ownTime = white ? go.WhiteTime : go.BlackTime;
  const long long ownInc = white ? go.WhiteInc : go.BlackInc;
  SearchLimits limits;
  limits.MoveTimeMs = 1000000000;
  limits.Book = ownBook_ && go.Only.empty();
  limits.RootMoves = go.Only;
  deadline_ = 0;
  if (go.Infinite) {
    limits.Analysis = true;
    limits.MoveTimeMs = 2000000000;
    return limits;
  }
  if (go.Depth != Unset) limits.Depth = static_cast<int>(std::clamp<long long>(go.Depth, 1, 48));
  if (go.Mate != Unset) {
    // A mate in n moves lies 2n - 1 plies deep; a mate found on the way is played at once.
    const int plies = static_cast<int>(2 * std::clamp<long long>(go.Mate, 1, 24) - 1);
    limits.Depth = limits.Depth == 0 ? plies : std::min(limits.Depth, plies);
  }
  if (go.Nodes != Unset) limits.Nodes = std::max<long long>(go.Nodes, 1);
  if (go.MoveTime != Unset) {
    // A little room for the last iteration's stop and the answer.
    const long long movetime = go.MoveTime;
    limits.MoveTimeMs = static_cast<int>(std::clamp<long long>(movetime > 50 ? movetime - 10 : movetime, 1, 1000000000));
    deadline_ = received + std::clamp<long long>(movetime, 1, 1000000000);
  } else if (ownTime != Unset) {
    const MoveTimePlan plan = PlanMoveTime(ownTime, ownInc, go.MovesToGo);
    limits.MoveTimeMs = static_cast<int>(plan.Soft);
    deadline_ = received + plan.Hard;
    // The driver's whole-game rule keeps the limit per move; with a depth the depth rule must count.
    if (limits.Depth == 0) limits.GameTimeMs = limits.MoveTimeMs * 30;
  } else if (go.Depth == Unset && go.Mate == Unset && go.Nodes == Unset) {
    // A bare "go", or only the opponent's clock: the program's own default level, not an endless search.
    constexpr int DefaultMoveTime = 1000;
    out_ << "info string go without a time for " << (white ? "white" : "black") << ": " << DefaultMoveTime
         << " ms per move" << std::endl;
    limits.MoveTimeMs = DefaultMoveTime;
  }
  return limits;
}

void UciEngine::Go(const std::string& args) {
  const int64_t received = Search::Now();
  GoCommand go;
  // A GUI waits for its bestmove even after a bad "go": it gets one from the default search.
  if (!ParseGo(args, &go)) go = GoCommand{};
  const SearchLimits limits = PlanSearch(go, received);
  zf::Search& s = *search_;
  Position& p = *pos_;
  s.HumanVsHuman = 0;

  // A line kept from before must not bring in a root move outside searchmoves.
  if (!go.Only.empty() && p.PvFrom[2] != 0) {
    const Move kept = s.KeptMove(2);
    const int kind = kept.Kind >= KindPromoteQueen ? kept.Kind : 0;
    if (std::find(go.Only.begin(), go.Only.end(), Move{kept.From, kept.To, kind}) == go.Only.end())
      s.GameWentOn({});
  }

  rootSide_ = p.SideToMove;
  stopRequested_ = false;
  const auto started = std::chrono::steady_clock::now();
  // The search plays its move on the board; the position stays the one "position" set.
  *saved_ = p;
  const SearchResult result = s.Start(limits);
  deadline_ = 0;
  std::string best;
  if (result.Outcome == SearchOutcome::Played) {
    best = UciMoveText(result.BestMove);
    playedMove_ = best;
  } else {
    // Analysis, or the end of the game: the answer waits for "stop" in an endless search.
    while (go.Infinite && !quit_ && !stopRequested_) {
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
  Answer(best, started);
}

// Back to the position "position" set, with the line the search kept beyond its move; then the
// search's totals and the move.
void UciEngine::Answer(const std::string& best, std::chrono::steady_clock::time_point started) {
  Position& p = *pos_;
  zf::Search& s = *search_;
  std::string ponder;
  if (!playedMove_.empty() && p.PvFrom[2] != 0 && IsLegalGameMove(p, s.KeptMove(2)))
    ponder = UciMoveText(s.KeptMove(2));
  saved_->CopyKeptLine(p);
  p = *saved_;
  if (silent_) return;
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  out_ << "info nodes " << s.NodeCount << " time " << ms << " nps " << (ms > 0 ? s.NodeCount * 1000 / ms : 0) << '\n';
  out_ << "bestmove " << best << (ponder.empty() ? "" : " ponder " + ponder) << std::endl;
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
