/*
 * Writes a game record's moves as space-separated UCI text, and starts a replayed PGN game. The
 * game is reset, the PGN is replayed onto the position, and then the start FEN, tags, moves and
 * headings are stored and drawn.
 */
#include "ui/game/game_record.h"

#include "board/fen.h"
#include "board/game_move.h"
#include "files/pgn_writer.h"
#include "ui/board/move_list.h"
#include "ui/game/game.h"
#include "ui/state/desktop.h"

namespace zf::ui {
namespace {

// The position the replayed game started from: its FEN tag, as the reader takes it.
std::string StartFenOf(const PgnGame& game, const PgnReplay& replay) {
  if (!replay.Problem.empty()) return std::string(StartFen);
  bool haveFen = false;
  const std::string fen = TagValue(game, "FEN", &haveFen);
  // The FEN tag counts only when it is present and SetUp is not "0"; a replay with a problem falls
  // back to the standard start.
  return haveFen && TagValue(game, "SetUp") != "0" ? fen : std::string(StartFen);
}

}  // namespace

std::vector<Move> RecordMoves(const GameRecord& game) {
  GameRecord whole = game;
  // Moving the index to the record's length makes GameMoves read the whole record.
  whole.GameIndex = game.GameLength;
  return GameMoves(whole);
}

std::string MovesText(const std::vector<Move>& moves) {
  std::string text;
  for (const Move& m : moves) text += UciMoveText(m) + ' ';
  return text;
}

std::string RecordMovesText(const GameRecord& game) { return MovesText(RecordMoves(game)); }

PgnReplay BeginReplayedGame(Desktop& d, const PgnGame& game) {
  NewGameSetup(d);
  const PgnReplay r = ReadPgnGame(*d.Pos, game);
  // Set after the replay, because NewGameSetup took StartFen from the board as it stood before the
  // PGN was read.
  d.Game.StartFen = StartFenOf(game, r);
  d.Game.Tags.clear();
  for (std::string_view line : game.Tags)
    for (auto& pair : ParseTagPairs(line)) d.Game.Tags.push_back(std::move(pair));
  d.Game.ReplayedMoves = RecordMovesText(d.Pos->Game);
  d.Ui.SetColumnTitle(MoveListGadget, 0, r.WhiteHeading);
  d.Ui.SetColumnTitle(MoveListGadget, 1, r.BlackHeading);
  RebuildMoveList(d);
  RestoreLastMove(d);
  DrawStatically(d);
  return r;
}

}  // namespace zf::ui
