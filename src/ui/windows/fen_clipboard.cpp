#include "ui/windows/fen_clipboard.h"

#include "board/fen.h"
#include "ui/board/reasons.h"
#include "ui/state/desktop.h"
#include "ui/game/game.h"
#include "ui/game/clocks.h"
#include "ui/windows/position_files.h"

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
    d.Ui.MessageBox("Information", "Keine gültige Stellung (FEN): " + GermanReason(error));
    return false;
  }
  // The FEN's castling rights and en-passant square stand in the new game, not the granted ones.
  FirstPositionRights rights;
  for (int k = 0; k < 4; ++k) rights.CastleLost[k] = pos.CastleLost[k][1];
  rights.DoubleStepFrom = pos.MoveFrom;
  rights.DoubleStepTo = pos.MoveTo;
  ResetClocks(d);
  NewGameSetup(d, &rights);
  return true;
}

void PasteFen(Desktop& d) { NewGameFromFen(d, FirstLine(QGuiApplication::clipboard()->text())); }

}  // namespace zf::ui
