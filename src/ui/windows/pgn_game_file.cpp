/*
 * Writes the current game as PGN and opens PGN files for replay. GameAsPgn takes the recorded
 * moves and keeps the replayed file's tags except SetUp, FEN and Result. It adds Event and Date
 * when the game has no tags, and ResultOf derives a Result on a scratch position before
 * WritePgnGame builds the text from StartFen. SavePgnGame asks whether an existing file is
 * appended to or replaced, then writes through the safe append or replace calls. OpenPgnGame
 * indexes the chosen file and replays its single game directly, or the game picked in the list.
 */
#include "ui/windows/pgn_game_file.h"

#include "board/fen.h"
#include "board/game_move.h"
#include "board/legality.h"
#include "files/pgn_writer.h"
#include "files/position_file.h"
#include "files/safe_file.h"
#include "ui/board/reasons.h"
#include "ui/game/game_end.h"
#include "ui/game/game_record.h"
#include "ui/state/desktop.h"
#include "ui/windows/pgn_list.h"

#include <QDate>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zf::ui {

namespace {

constexpr const char* PgnPattern = "PGN (*.pgn);;Alle Dateien (*)";

// Mate or stalemate after the last move decides the result; else a replayed game keeps the
// result of its file while its moves are still those of the file, and a game going on has "*".
std::string ResultOf(Desktop& d, Position& scratch, const std::vector<Move>& moves, const std::string& fileResult) {
  std::string error;
  // When StartFen does not parse, the mate test is skipped and only the file-result rule below
  // applies. A move that will not play gives "*" at once.
  if (SetFromFen(scratch, d.Game.StartFen, &error)) {
    for (const Move& m : moves)
      if (!PlayGameMove(scratch, m)) return "*";
    if (LegalGameMoves(scratch).empty())
      return !InCheck(scratch) ? "1/2-1/2" : scratch.SideToMove == White ? "0-1" : "1-0";
  }
  // The file's result holds only for a game from a file (it has tags) whose moves text still
  // equals the replayed one; one move more or less gives "*".
  const bool fileGame = !d.Game.Tags.empty() && MovesText(moves) == d.Game.ReplayedMoves;
  return fileGame && !fileResult.empty() ? fileResult : "*";
}

std::string WithPgnSuffix(std::string name) {
  // Only a name without any extension gets ".pgn"; "game.txt" stays as it is.
  if (std::filesystem::path(name).extension().empty()) name += ".pgn";
  return name;
}

// A collection gets the game after its last one, separated by a blank line.
std::string AfterBlankLine(const std::string& path, std::string game) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // Opened at the end, tellg gives the size; a missing or empty file needs no separator.
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
  if (size <= 0) return game;
  // At most the last four bytes are read, which is room for two CRLF line ends.
  std::string tail(static_cast<size_t>(std::min<std::streamoff>(size, 4)), ' ');
  in.seekg(size - static_cast<std::streamoff>(tail.size()));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  int lineEnds = 0;
  // Counts up to two line ends at the file's end, a CRLF counting as one. A file ending "]\r\n"
  // gives 1, so one '\n' is prefixed and a blank line separates the games. A file ending "\n\n"
  // gets none, and one ending in text gets two.
  while (!tail.empty() && lineEnds < 2) {
    if (tail.size() >= 2 && tail.compare(tail.size() - 2, 2, "\r\n") == 0) tail.resize(tail.size() - 2);
    else if (tail.back() == '\n' || tail.back() == '\r') tail.pop_back();
    else break;
    ++lineEnds;
  }
  return std::string(static_cast<size_t>(2 - lineEnds), '\n') + game;
}

}  // namespace

bool GameAsPgn(Desktop& d, std::string* text, std::string* error) {
  std::unique_ptr<Position> scratch = Position::Create();
  const std::vector<Move> moves = RecordMoves(d.Pos->Game);
  std::vector<PgnTag> tags;
  std::string fileResult;
  for (const auto& [name, value] : d.Game.Tags) {
    // The file's Result is kept aside for ResultOf; SetUp and FEN are not copied, as WritePgnGame
    // is given StartFen itself.
    if (name == "Result") fileResult = value;
    else if (name != "SetUp" && name != "FEN") tags.push_back({name, value});
  }
  if (d.Game.Tags.empty()) {
    tags.push_back({"Event", "Zanderfeld Partie"});
    tags.push_back({"Date", QDate::currentDate().toString("yyyy.MM.dd").toStdString()});
  }
  tags.push_back({"Result", ResultOf(d, *scratch, moves, fileResult)});
  return WritePgnGame(*scratch, d.Game.StartFen, moves, tags, text, error);
}

void SavePgnGame(Desktop& d) {
  const std::string chosen = d.Ui.FileRequester(FileKind::Save, "PGN speichern", "partie.pgn", PgnPattern);
  if (chosen.empty()) return;
  const std::string path = WithPgnSuffix(chosen);
  std::string text, error;
  if (!GameAsPgn(d, &text, &error)) {
    d.Ui.MessageBox("Information", "Die Partie konnte nicht als PGN geschrieben werden: " + GermanReason(error));
    return;
  }
  bool append = false;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    // PGN files are collections: adding the game is offered before the old games are given up.
    append = d.Ui.MessageBox("Information", PgnFileAppendQuestion, MessageKind::YesNo);
    // Declining to append leads to the replace question; declining that too leaves the file
    // untouched, with a message.
    if (!append && !d.Ui.MessageBox("Information", PositionFileExists, MessageKind::YesNo)) {
      d.Ui.MessageBox("Information", PgnFileNotSaved);
      return;
    }
  }
  const bool written = append ? AppendFileSafely(path, AfterBlankLine(path, text), &error)
                              : ReplaceFileSafely(path, text, &error);
  if (!written)
    d.Ui.MessageBox("Information", std::string("Konnte Datei nicht Speichern !\n") + GermanReason(error) +
                                       "\nDie Datei ist unverändert.");
}

void OpenPgnGame(Desktop& d) {
  const std::string chosen = d.Ui.FileRequester(FileKind::Open, "PGN-Partie öffnen", "", PgnPattern);
  if (chosen.empty() || !IndexPgnFile(d, chosen)) return;
  // A file of one game skips the list; games are numbered from 1.
  if (d.Pgn.PgnGameCount == 1) {
    d.Pgn.PgnCurrentGame = 1;
  } else {
    ShowPgnList(d);
  }
  ReplayChosenGame(d);
}

}  // namespace zf::ui
