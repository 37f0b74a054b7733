#include "engine/uci.h"

#include <chrono>
#include <iostream>
#include <sstream>
#include <vector>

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

}  // namespace

UciEngine::UciEngine(std::ostream& out) : out_(out), pos_(Position::Create()) { pos_->NewGameState(); }

void UciEngine::Error(const std::string& what) { out_ << "info string error: " << what << std::endl; }

bool UciEngine::Handle(const std::string& line) {
  std::string args;
  const std::string command = FirstWord(line, &args);
  if (command == "uci") {
    out_ << "id name Zanderfeld\nid author the Zanderfeld team\nuciok" << std::endl;
  } else if (command == "isready") {
    out_ << "readyok" << std::endl;
  } else if (command == "position") {
    SetPosition(args);
  } else if (command == "d") {
    out_ << BoardText(*pos_) << "Fen: " << ToFen(*pos_) << std::endl;
  } else if (command == "perft") {
    Perft(args);
  } else if (command == "quit") {
    return false;
  } else if (!command.empty()) {
    Error("unknown command '" + command + "'");
  }
  return true;
}

void UciEngine::Run(std::istream& in) {
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!Handle(line)) break;
  }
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
  if (word == "moves")
    while (in >> word) moves.push_back(word);

  auto next = Position::Create();
  std::string error;
  if (!SetFromFen(*next, fen, &error)) return Error("bad FEN: " + error);
  for (const std::string& text : moves) {
    Move m;
    if (!ParseUciMove(text, &m)) return Error("'" + text + "' is not a move in long algebraic notation");
    if (!PlayGameMove(*next, m)) return Error("illegal move '" + text + "' in " + ToFen(*next));
  }
  pos_ = std::move(next);
}

void UciEngine::Perft(const std::string& args) {
  int depth = 0;
  try {
    depth = std::stoi(args);
  } catch (...) {
    return Error("perft needs a depth");
  }
  if (depth < 1 || depth > 20) return Error("perft depth must be 1 to 20");
  const auto start = std::chrono::steady_clock::now();
  const uint64_t nodes = zf::Perft(*pos_, depth, [&](const Move& m, uint64_t n) {
    out_ << UciMoveText(m) << ": " << n << '\n';
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out_ << "\nNodes searched: " << nodes << '\n';
  out_ << "info string perft time " << static_cast<long long>(seconds * 1000) << " ms, "
       << static_cast<long long>(seconds > 0 ? nodes / seconds : 0) << " nps" << std::endl;
}

}  // namespace zf
