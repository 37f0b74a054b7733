/*
 * Turns text typed into the move field into a legal move of the current position and plays it.
 * NormalTypedMove maps German piece letters and strips blanks and trailing signs. ResolveTypedMove
 * tries the coordinate form first and SAN through the PGN reader otherwise, both on a copy of the
 * position, and words a failure as ambiguous or impossible. TypedMove, the field's Enter, asks for
 * the promotion piece when none was typed and hands the move to PlayEnteredMove. CreateMoveEntry
 * and PlaceMoveEntry keep the field under the info list.
 */
#include "ui/windows/move_entry.h"

#include "board/game_move.h"
#include "files/pgn_reader.h"
#include "ui/board/board_view.h"
#include "ui/game/promotion_chooser.h"
#include "ui/state/desktop.h"
#include "ui/game/game.h"

#include <QAction>
#include <QLineEdit>

#include <cctype>
#include <cstdlib>
#include <memory>

namespace zf::ui {
namespace {

constexpr int FieldHeight = 24, LabelWidth = 40, Gap = 8;

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }

// "e2e4", "e2-e4", "e2xd3", "e7e8q", "e7e8=Q": two squares and maybe a piece.
bool ReadCoordinates(const std::string& text, int* from, int* to, char* piece) {
  // Separators go first: "e7e8=Q" becomes "e7e8Q" and "e2xd3" becomes "e2d3"; then only lengths 4
  // and 5 pass.
  std::string t;
  for (char c : text)
    if (c != '-' && c != 'x' && c != ':' && c != '=') t += c;
  if (t.size() != 4 && t.size() != 5) return false;
  if (!IsFile(t[0]) || !IsRank(t[1]) || !IsFile(t[2]) || !IsRank(t[3])) return false;
  *piece = t.size() == 5 ? static_cast<char>(std::toupper(static_cast<unsigned char>(t[4]))) : 0;
  if (*piece && std::string("QRBN").find(*piece) == std::string::npos) return false;
  *from = SquareFromName(t.substr(0, 2));
  *to = SquareFromName(t.substr(2, 2));
  return true;
}

int PromotionKind(char piece) {
  switch (piece) {
    case 'R': return KindPromoteRook;
    case 'B': return KindPromoteBishop;
    case 'N': return KindPromoteKnight;
    // No piece typed (0) also gives the queen; the caller then asks for the piece anyway.
    default: return KindPromoteQueen;
  }
}

TypedMoveResult FromCoordinates(Position& pos, int from, int to, char piece) {
  TypedMoveResult r;
  for (const Move& m : LegalGameMoves(pos)) {
    if (m.From != from || m.To != to) continue;
    r.Found = true;
    r.Chosen = m;
    // For a promotion the generated move's kind is replaced by the typed piece. The first legal
    // move with these squares is taken, since the kind is set here in any case.
    if (m.Kind >= KindPromoteQueen) {
      r.Chosen.Kind = PromotionKind(piece);
      r.AskPromotion = piece == 0;
    }
    return r;
  }
  return r;
}

// SAN through the PGN reader's matcher, played on a copy of the position.
TypedMoveResult FromSan(Position& scratch, const std::string& text) {
  TypedMoveResult r;
  if (!PlaySanMove(scratch, text)) return r;
  // PlaySanMove appended the move to the scratch game, so the entry just before GameIndex is the
  // one it played.
  const GameEntry& played = scratch.Game[scratch.Game.GameIndex - 1];
  r.Found = true;
  r.Chosen = {played.From, played.To, played.Kind};
  return r;
}

// "Nd2" where two knights can go: the piece letter and the square name several legal moves.
bool Ambiguous(Position& pos, const std::string& text) {
  static const std::string Letters = "KQRBN";
  static constexpr int Codes[] = {WhiteKing, WhiteQueen, WhiteRook, WhiteBishop, WhiteKnight};
  // Only "Nd2" (three characters) and "Nxd2" (four, with x second) are examined.
  const bool capture = text.size() == 4 && text[1] == 'x';
  if ((text.size() != 3 && !capture) || Letters.find(text[0]) == std::string::npos) return false;
  const int piece = Codes[Letters.find(text[0])];
  const int to = SquareFromName(text.substr(text.size() - 2));
  int count = 0;
  for (const Move& m : LegalGameMoves(pos))
    if (m.To == to && std::abs(pos.Board[m.From]) == piece) ++count;
  return count > 1;
}

}  // namespace

std::string NormalTypedMove(const std::string& text) {
  std::string t;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    switch (c) {
      case 'S': t += 'N'; break;
      case 'L': t += 'B'; break;
      case 'T': t += 'R'; break;
      case 'D': t += 'Q'; break;
      default: t += c;
    }
  }
  while (!t.empty() && std::string("+#!?").find(t.back()) != std::string::npos) t.pop_back();
  return t;
}

TypedMoveResult ResolveTypedMove(const Position& pos, const std::string& text) {
  const std::string move = NormalTypedMove(text);
  // Generating moves writes into the position; the game's own stays untouched.
  auto scratch = std::make_unique<Position>(pos);
  int from = 0, to = 0;
  char piece = 0;
  TypedMoveResult r = ReadCoordinates(move, &from, &to, &piece) ? FromCoordinates(*scratch, from, to, piece)
                                                                  : FromSan(*scratch, move);
  // The message quotes the text as the user typed it, not the normalised form.
  if (!r.Found) r.Problem = (Ambiguous(*scratch, move) ? "Zug nicht eindeutig: " : "Zug nicht möglich: ") + text;
  return r;
}

void CreateMoveEntry(Desktop& d) {
  d.Ui.AddLabel(MainWindow, MoveEntryLabel, 0, 0, LabelWidth, FieldHeight, "Zug:");
  d.Ui.AddStringGadget(MainWindow, MoveEntryField, 0, 0, 100, FieldHeight);
  d.Ui.SetToolTip(MoveEntryField, "Zug eingeben und mit Enter ausführen: e2e4, Sf3 oder Nf3, O-O");
  if (auto* field = qobject_cast<QLineEdit*>(d.Ui.GadgetWidget(MoveEntryField))) {
    field->setMaxLength(16);
    // Escape hands the keys back to the board (stepping keys and hidden commands).
    auto* leave = new QAction(field);
    leave->setShortcut(Qt::Key_Escape);
    leave->setShortcutContext(Qt::WidgetShortcut);
    field->addAction(leave);
    QObject::connect(leave, &QAction::triggered, field, [field] {
      field->clear();
      field->clearFocus();
    });
  }
  PlaceMoveEntry(d);
}

void PlaceMoveEntry(Desktop& d) {
  const QRect info = d.Ui.GadgetRect(InfoList);
  // The field sits Gap pixels below the info list, with the label at the list's left edge. For a
  // list at x=10 and 300 wide, the field starts at x=50 and is 260 wide.
  const int y = info.y() + info.height() + Gap;
  d.Ui.MoveGadget(MoveEntryLabel, info.x(), y);
  d.Ui.MoveGadget(MoveEntryField, info.x() + LabelWidth, y, info.width() - LabelWidth, FieldHeight);
}

void FocusMoveEntry(Desktop& d) { d.Ui.SetGadgetFocus(MoveEntryField); }

void TypedMove(Desktop& d) {
  const std::string text = d.Ui.GadgetText(MoveEntryField);
  // Blank text, or text of signs only such as "+", does nothing and shows no message.
  if (NormalTypedMove(text).empty()) return;
  TypedMoveResult r = ResolveTypedMove(*d.Pos, text);
  if (!r.Found) {
    // The text stays for correcting.
    d.Ui.MessageBox("Information", r.Problem);
    return;
  }
  // The field is cleared only after a success, before the promotion question.
  d.Ui.SetGadgetText(MoveEntryField, "");
  Move m = r.Chosen;
  if (r.AskPromotion) m.Kind = PromotionChooser(d);
  // A square clicked earlier is dropped, so it cannot combine with the typed move.
  d.State.ClickInput.clear();
  PlayEnteredMove(d, m);
}

}  // namespace zf::ui
