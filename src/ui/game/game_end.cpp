#include "ui/game/game_end.h"

#include "board/game_move.h"
#include "board/legality.h"
#include "search/search.h"
#include "ui/board/message_window.h"
#include "ui/game/gate.h"
#include "ui/state/desktop.h"

#include <cstdlib>

namespace zf::ui {

bool InCheck(const Position& pos) {
  const int king = pos.SideToMove == White ? WhiteKing : BlackKing;
  for (int square = 0; square < BoardCells; ++square)
    if (pos.Board[square] == king) return SquareAttacked(pos.Board, square, pos.SideToMove == White ? -1 : 1, true);
  return false;
}

namespace {

// The position after the record's last move stood twice before, with the same side to move, since
// the last capture or pawn move.
bool ThreefoldRepetition(const Position& pos) {
  const GameRecord& game = pos.Game;
  const int last = game.GameIndex - 1;
  if (last < 0 || game[last].From <= 0) return false;
  const uint32_t key = game[last].Key;
  const int reach = game[last].HalfmoveClock;
  int seen = 1;
  for (int i = last - 2; i >= 0 && last - i <= reach; i -= 2)
    if (game[i].From > 0 && game[i].Key == key) ++seen;
  // The first position counts too when the clock reaches back to it.
  if ((last + 1) % 2 == 0 && last + 1 <= reach && game.FirstKey == key) ++seen;
  return seen >= 3;
}

// Neither side can mate: bare kings, or one knight or bishop besides them, or bishops of one side
// and the other all on squares of one colour.
bool NoMatePossible(const Position& pos) {
  int knights = 0, bishopColours[2] = {0, 0};
  for (int square = 0; square < BoardCells; ++square) {
    const int code = std::abs(pos.Board[square]);
    if (code == 0 || code == WhiteKing || pos.Board[square] == Offboard) continue;
    if (code == WhiteKnight) {
      ++knights;
    } else if (code == WhiteBishop) {
      ++bishopColours[(pos.SquareFile[square] + pos.SquareRank[square]) % 2];
    } else {
      return false;  // a pawn, rook or queen
    }
  }
  const int bishops = bishopColours[0] + bishopColours[1];
  if (knights == 0) return bishopColours[0] == 0 || bishopColours[1] == 0;
  return knights == 1 && bishops == 0;
}

}  // namespace

GameOutcome OutcomeOf(Desktop& d) {
  Position& pos = *d.Pos;
  if (LegalGameMoves(pos).empty()) {
    const bool white = pos.SideToMove == White;
    if (InCheck(pos)) return white ? GameOutcome::WhiteMated : GameOutcome::BlackMated;
    return white ? GameOutcome::WhiteStalemated : GameOutcome::BlackStalemated;
  }
  if (ThreefoldRepetition(pos)) return GameOutcome::Repetition;
  if (pos.HalfmoveClock() >= 100) return GameOutcome::FiftyMoves;
  if (NoMatePossible(pos)) return GameOutcome::NoMatePossible;
  return GameOutcome::Open;
}

const char* OutcomeText(GameOutcome outcome) {
  switch (outcome) {
    case GameOutcome::WhiteMated: return "Weis ist Schachmatt !!!";
    case GameOutcome::BlackMated: return "Schwarz ist Schachmatt !!!";
    case GameOutcome::WhiteStalemated: return "Weis ist Patt !!! ";
    case GameOutcome::BlackStalemated: return "Schwarz ist Patt !!! ";
    case GameOutcome::Repetition: return "Remis durch dreifache Stellungswiederholung !!!";
    case GameOutcome::FiftyMoves: return "Remis durch die 50-Züge-Regel !!!";
    case GameOutcome::NoMatePossible: return "Remis, kein Matt mehr möglich !!!";
    case GameOutcome::Open: break;
  }
  return "";
}

bool EndGameIfDecided(Desktop& d, bool announced) {
  const GameOutcome outcome = OutcomeOf(d);
  if (outcome == GameOutcome::Open) return false;
  // The clocks read it and stand still.
  d.Game.Ended = true;
  if (!announced) {
    PhaseScope phase(d, GamePhase::Message);
    ShowMessage(d, OutcomeText(outcome));
  }
  return true;
}

}  // namespace zf::ui
