#include "ui/fen_clipboard.h"

#include "board/fen.h"
#include "ui/desktop.h"
#include "ui/event_loop.h"
#include "ui/clocks.h"
#include "ui/position_files.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zf::ui {
namespace {

// The first line that holds anything, without its surrounding blanks.
std::string FirstLine(const QString& text) {
  for (const QString& line : text.split('\n')) {
    QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) return trimmed.toStdString();
  }
  return {};
}

}  // namespace

void CopyFen(Desktop& d) { QGuiApplication::clipboard()->setText(QString::fromStdString(ToFen(*d.Pos))); }

bool NewGameFromFen(Desktop& d, const std::string& fen) {
  Position& pos = *d.Pos;
  std::string error;
  if (fen.empty()) error = "die Zwischenablage enthält keinen Text";
  if (!error.empty() || !SetFromFen(pos, fen, &error)) {
    d.Ui.MessageBox("Information", "Keine gültige Stellung (FEN): " + error);
    return false;
  }
  // A new game grants every castling right and forgets the last move; the FEN says otherwise.
  int castleLost[4];
  for (int k = 0; k < 4; ++k) castleLost[k] = pos.CastleLost[k][1];
  const int from = pos.MoveFrom, to = pos.MoveTo;
  ResetClocks(d);
  NewGameSetup(d);
  for (int k = 0; k < 4; ++k) pos.CastleLost[k][0] = pos.CastleLost[k][1] = castleLost[k];
  pos.MoveFrom = pos.PlyFrom[1] = d.State.FirstMoveFrom = from;
  pos.MoveTo = pos.PlyTo[1] = d.State.FirstMoveTo = to;
  return true;
}

void PasteFen(Desktop& d) { NewGameFromFen(d, FirstLine(QGuiApplication::clipboard()->text())); }

}  // namespace zf::ui
