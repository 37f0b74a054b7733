/*
 * Exposes the board screen to screen readers as an 8 by 8 Qt accessible table whose cells name
 * their square and the piece shown on it. MakeBoardAccessible installs a factory once, hangs a
 * BoardReader under the main window's client area, and registers AnnounceBoardChange as the flip
 * listener. The factory builds a BoardAccessible only for the widget that is the desktop's current
 * Screen() and whose parent holds that reader. The table creates one SquareAccessible per cell
 * when it is first asked for. Cells read the Desktop through the reader and turn invalid once it
 * is gone. AnnounceBoardChange compares the shown pieces and the flip against what the reader last
 * announced, and sends NameChanged for the cells that differ.
 */
#include "ui/board/board_accessible.h"

#include "ui/board/assets.h"
#include "ui/state/desktop.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <array>
#include <cmath>
#include <vector>

namespace zf::ui {

namespace {

// This object name lets ReaderOf and MakeBoardAccessible find the reader among the client area's
// direct children.
const char* const kReaderName = "zfBoardReader";
constexpr int Squares = 64;

// Kept on the main window's client area: it outlives every board screen opened there.
class BoardReader : public QObject {
 public:
  BoardReader(Desktop* desktop, QObject* parent) : QObject(parent), D(desktop) {
    setObjectName(kReaderName);
    // With every square starting at 0, the first AnnounceBoardChange reports each square whose
    // shown piece code is not 0.
    Announced.fill(0);
  }
  Desktop* D;
  std::array<int, Squares> Announced;
  int AnnouncedFlip = 0;
};

// Looks under the screen's parent, not the screen itself, because the reader sits beside the board
// screens. A null screen or a screen without a parent gives null, and the dynamic_cast rejects any
// other object with the same name.
BoardReader* ReaderOf(const QWidget* screen) {
  QObject* parent = screen ? screen->parent() : nullptr;
  if (!parent) return nullptr;
  return dynamic_cast<BoardReader*>(parent->findChild<QObject*>(kReaderName, Qt::FindDirectChildrenOnly));
}

// Cells run in screen order, top left first; the square behind a cell depends on the flip.
int SquareOfCell(const Desktop& d, int cell) {
  // Squares count rank * 8 + file from a1 = 0. Unflipped, cell 0 (top left) is rank 7, file 0,
  // which is square 56. Flipped, cell 0 is rank 0, file 7, which is square 7.
  int row = cell / 8, column = cell % 8;
  int file = d.State.BoardFlipped ? 7 - column : column;
  int rank = d.State.BoardFlipped ? row : 7 - row;
  return rank * 8 + file;
}

// Pixel edge of line i (0..8) of the squares on a board drawn `length` pixels wide.
int Edge(int i, int length) {
  double scale = length / double(assets::BoardSize);
  return static_cast<int>(std::lround((assets::BoardBorder + assets::SquareSize * i) * scale));
}

class BoardAccessible;

class SquareAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // The board registers the cell and deletes it in its own destructor; the cell only points back
  // to the board.
  SquareAccessible(BoardAccessible* board, int cell) : Board(board), Cell(cell) {}

  bool isValid() const override;
  // A cell has no QObject of its own, so isValid follows the board and the reader instead.
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  // These indices are screen positions, not files and ranks; columnDescription and rowDescription
  // translate them through the flip.
  int columnIndex() const override { return Cell % 8; }
  int rowIndex() const override { return Cell / 8; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  BoardAccessible* Board;
  int Cell;
};

class BoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  BoardAccessible(QWidget* screen, BoardReader* reader)
      : QAccessibleWidget(screen, QAccessible::Table), Reader(reader) {
    Ids.fill(0);
  }
  // Deletes every cell that was registered. Cells that were never asked for keep Id 0 and are
  // skipped.
  ~BoardAccessible() override {
    for (QAccessible::Id id : Ids)
      if (id) QAccessible::deleteAccessibleInterface(id);
  }

  // Null once the window and its state are gone.
  const Desktop* State() const { return Reader ? Reader->D : nullptr; }

  // Qt accessibility expects the rectangle in global screen coordinates. A QRect built from two
  // points includes its bottom-right point, so that point moves back by one to keep the rectangle
  // from running into its neighbours.
  QRect CellRect(int cell) const {
    const QWidget* screen = widget();
    int row = cell / 8, column = cell % 8;
    QPoint topLeft(Edge(column, screen->width()), Edge(row, screen->height()));
    QPoint bottomRight(Edge(column + 1, screen->width()), Edge(row + 1, screen->height()));
    return QRect(screen->mapToGlobal(topLeft), screen->mapToGlobal(bottomRight) - QPoint(1, 1));
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QStringLiteral("Schachbrett");
    return QAccessibleWidget::text(t);
  }
  int childCount() const override { return Squares; }
  // Cells are made and registered lazily; Ids is mutable because child is const. Later calls
  // return the registered interface again.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= Squares) return nullptr;
    if (!Ids[index]) Ids[index] = QAccessible::registerAccessibleInterface(
                         new SquareAccessible(const_cast<BoardAccessible*>(this), index));
    return QAccessible::accessibleInterface(Ids[index]);
  }
  // Only cells that child has already created can be found; any other interface gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < Squares; ++i)
      if (Ids[i] && QAccessible::accessibleInterface(Ids[i]) == child) return i;
    return -1;
  }
  // x and y are global coordinates, the same space as CellRect, and each of the 64 cells is tested
  // in turn.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < Squares; ++i)
      if (CellRect(i).contains(x, y)) return child(i);
    return nullptr;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row > 7 || column < 0 || column > 7) return nullptr;
    return child(row * 8 + column);
  }
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  // Files and ranks as the board's border shows them.
  QString columnDescription(int column) const override {
    const Desktop* d = State();
    // Reads the file of the cell in the top row of the given column: column 0 gives 'a' unflipped
    // and 'h' flipped.
    return d && column >= 0 && column < 8 ? QString(QChar('a' + SquareOfCell(*d, column) % 8)) : QString();
  }
  QString rowDescription(int row) const override {
    const Desktop* d = State();
    // Reads the rank of the first cell in the row: row 0 gives '8' unflipped and '1' flipped.
    return d && row >= 0 && row < 8 ? QString(QChar('1' + SquareOfCell(*d, row * 8) / 8)) : QString();
  }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return 8; }
  int rowCount() const override { return 8; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  // QPointer turns null when the reader is destroyed, which makes State() return null and every
  // cell invalid.
  QPointer<BoardReader> Reader;
  mutable std::array<QAccessible::Id, Squares> Ids;
};

bool SquareAccessible::isValid() const { return Board->isValid() && Board->State(); }
QAccessibleInterface* SquareAccessible::parent() const { return Board; }

QString SquareAccessible::text(QAccessible::Text t) const {
  const Desktop* d = Board->State();
  // Only the name has text. Without a desktop it is empty.
  if (t != QAccessible::Name || !d) return {};
  int square = SquareOfCell(*d, Cell);
  return QString::fromStdString(SquareText(square, d->State.ShownPieces[square]));
}

QRect SquareAccessible::rect() const { return Board->CellRect(Cell); }

QAccessible::State SquareAccessible::state() const {
  QAccessible::State state;
  // A cell is invisible exactly when the board is.
  state.invisible = Board->state().invisible;
  return state;
}

QAccessibleInterface* BoardFactory(const QString& key, QObject* object) {
  // The board screen is a plain widget, so its key is Qt's base class.
  if (key != QLatin1String("QWidget") || !object->isWidgetType()) return nullptr;
  // isWidgetType was checked above, so the object is a QWidget.
  auto* widget = static_cast<QWidget*>(object);
  BoardReader* reader = ReaderOf(widget);
  // Other widgets of the client area, and board screens that are no longer current, get no
  // interface from this factory.
  if (!reader || reader->D->Ui.Screen() != widget) return nullptr;
  return new BoardAccessible(widget, reader);
}

}  // namespace

// Maps the shown piece codes to German names. Any code not in the table, 0 among them, gives
// "leer".
const char* PieceText(int piece) {
  struct Name {
    int Code;
    const char* Text;
  };
  static constexpr Name Names[] = {
      {11, "weißer Bauer"},     {12, "weißer Turm"},      {13, "weiße Dame"},
      {14, "weißer König"},     {15, "weißer Springer"},  {16, "weißer Läufer"},
      {-11, "schwarzer Bauer"}, {-12, "schwarzer Turm"},  {-13, "schwarze Dame"},
      {-14, "schwarzer König"}, {-15, "schwarzer Springer"}, {-16, "schwarzer Läufer"},
  };
  for (const Name& name : Names)
    if (name.Code == piece) return name.Text;
  return "leer";
}

std::string SquareText(int square, int piece) {
  // Square 12 gives file 'e' and rank '2', so the text is "e2: " followed by the piece name.
  return std::string{char('a' + square % 8), char('1' + square / 8), ':', ' '} + PieceText(piece);
}

void MakeBoardAccessible(Desktop& d) {
  // A function-local static is initialised only once, so the factory is installed by the first
  // call alone.
  static const bool installed = (QAccessible::installFactory(BoardFactory), true);
  (void)installed;
  QWidget* client = d.Ui.ClientArea(MainWindow);
  // Returns when there is no client area or a reader already hangs there, so repeated calls add no
  // second reader and no second listener.
  if (!client || client->findChild<QObject*>(kReaderName, Qt::FindDirectChildrenOnly)) return;
  new BoardReader(&d, client);
  if (d.Ui.Screen()) ForgetAccessible(d.Ui.Screen());
  // Every drawing of the board ends with a flip: screen readers hear of the squares it changed.
  d.Ui.SetFlipListener([&d] { AnnounceBoardChange(d); });
}

// Returns the changed cells even when no accessibility client is active, so callers see the same
// list either way.
std::vector<int> AnnounceBoardChange(Desktop& d) {
  BoardReader* reader = ReaderOf(d.Ui.Screen());
  if (!reader) return {};
  const std::array<int, Squares>& shown = d.State.ShownPieces;
  // A flip puts other squares behind every cell.
  bool flipped = reader->AnnouncedFlip != d.State.BoardFlipped;
  std::vector<int> cells;
  for (int cell = 0; cell < Squares; ++cell) {
    int square = SquareOfCell(d, cell);
    // Changes are compared per square but reported per cell, the order the table exposes.
    if (flipped || shown[square] != reader->Announced[square]) cells.push_back(cell);
  }
  // The announced state is recorded before the isActive check. A screen reader that starts later
  // hears only the changes made after that.
  reader->Announced = shown;
  reader->AnnouncedFlip = d.State.BoardFlipped;
  if (!QAccessible::isActive()) return cells;
  // The query goes through BoardFactory for the current screen. child(cell) then creates any cell
  // not made yet, so every event has a cell to name.
  QAccessibleInterface* board = QAccessible::queryAccessibleInterface(d.Ui.Screen());
  for (int cell : cells) {
    QAccessibleEvent event(board->child(cell), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
  return cells;
}

}  // namespace zf::ui
