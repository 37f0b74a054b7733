// The Qt widgets behind the window layer; private to src/ui/platform.
#pragma once

#include "ui/platform/platform.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QImage>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace zf::ui {

// A window's outer widget: the menu bar (main window only) above the client area.
class Frame : public QWidget {
 public:
  Frame(Platform* owner, int number, QWidget* parent) : QWidget(parent), Owner(owner), Number(number) {}
  Platform* Owner;
  int Number;
  QPointer<QMenuBar> Menu;
  QPointer<QWidget> Client;
  QPoint LastPos;
  bool Live = false;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void moveEvent(QMoveEvent*) override;
  void closeEvent(QCloseEvent* event) override;
};

// The area gadgets are placed in; presses that no gadget takes land here.
class ClientArea : public QWidget {
 public:
  ClientArea(Platform* owner, int number, QWidget* parent) : QWidget(parent), Owner(owner), Number(number) {}
  Platform* Owner;
  int Number;
  QSize LastSize;
  bool Live = false;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent*) override;

 private:
  bool LeftHeld = false;  // a left press began here and is not released yet
  bool Dragged = false;   // the pointer moved while it was held
};

// Keys on the main window and the mouse position over any client area.
class InputFilter : public QObject {
 public:
  explicit InputFilter(Platform* owner) : Owner(owner) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  Platform* Owner;
};

struct WindowData {
  QPointer<QWidget> Frame;
  QPointer<ClientArea> Client;
  QPoint Mouse{-1, -1};
};

// Rows of a report list. Rows added in a burst reach the view as one insertion; rows inserted at
// the top (a log with the newest first) cost the same however long the list has grown.
class ListModel : public QAbstractTableModel {
 public:
  struct Cell {
    QString Text;
    std::optional<QColor> Background, Foreground;
  };
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Committed; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(Titles.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= Committed) return {};
    const std::vector<Cell>& row = RowData[index.row()];
    const Cell* cell = index.column() < static_cast<int>(row.size()) ? &row[index.column()] : nullptr;
    switch (role) {
      case Qt::DisplayRole:
        return cell ? cell->Text : QString();
      case Qt::BackgroundRole:
        if (cell && cell->Background) return *cell->Background;
        return {};
      case Qt::ForegroundRole:
        if (cell && cell->Foreground) return *cell->Foreground;
        if (TextColour) return *TextColour;
        return {};
      default:
        return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < static_cast<int>(Titles.size()))
      return Titles[section];
    return {};
  }

  void AddColumn(const QString& title) {
    Flush();
    int n = static_cast<int>(Titles.size());
    beginInsertColumns({}, n, n);
    Titles.push_back(title);
    endInsertColumns();
  }
  // The view's header is told by the caller (Platform::SetColumnTitle): the model's own signal
  // would have every visible row laid out and painted again as well.
  bool SetTitleQuietly(int column, const QString& title) {
    if (column < 0 || column >= static_cast<int>(Titles.size()) || Titles[column] == title) return false;
    Titles[column] = title;
    return true;
  }
  QString Title(int column) const {
    return column >= 0 && column < static_cast<int>(Titles.size()) ? Titles[column] : QString();
  }
  void AddRow(std::vector<QString> texts) {
    RowData.push_back(MakeRow(std::move(texts)));
    if (!FlushPosted) {
      FlushPosted = true;
      QMetaObject::invokeMethod(this, [this] { Flush(); }, Qt::QueuedConnection);
    }
  }
  // A row at index (clamped to the rows there are); the rows from there on move down.
  void InsertRow(int index, std::vector<QString> texts) {
    Flush();
    index = std::clamp(index, 0, Rows());
    beginInsertRows({}, index, index);
    RowData.insert(RowData.begin() + index, MakeRow(std::move(texts)));
    ++Committed;
    endInsertRows();
  }
  void Flush() {
    FlushPosted = false;
    int size = static_cast<int>(RowData.size());
    if (size == Committed) return;
    beginInsertRows({}, Committed, size - 1);
    Committed = size;
    endInsertRows();
  }
  void Clear() {
    beginResetModel();
    RowData.clear();
    Committed = 0;
    endResetModel();
  }
  int Rows() const { return static_cast<int>(RowData.size()); }
  Cell* At(int row, int column) {
    Flush();
    if (row < 0 || row >= Rows() || column < 0 || column >= static_cast<int>(Titles.size())) return nullptr;
    std::vector<Cell>& cells = RowData[row];
    if (column >= static_cast<int>(cells.size())) cells.resize(column + 1);
    return &cells[column];
  }
  QString Text(int row, int column) const {
    if (row < 0 || row >= Rows() || column < 0 || column >= static_cast<int>(RowData[row].size())) return {};
    return RowData[row][column].Text;
  }
  void SetText(int row, int column, const QString& text) {
    if (Cell* cell = At(row, column)) {
      cell->Text = text;
      Changed(row, column);
    }
  }
  void SetColour(int row, int column, int role, const QColor& colour) {
    if (Cell* cell = At(row, column)) {
      (role == Qt::BackgroundRole ? cell->Background : cell->Foreground) = colour;
      Changed(row, column);
    }
  }

  std::optional<QColor> TextColour;

 private:
  static std::vector<Cell> MakeRow(std::vector<QString> texts) {
    std::vector<Cell> row;
    row.reserve(texts.size());
    for (QString& text : texts) row.push_back({std::move(text), {}, {}});
    return row;
  }
  void Changed(int row, int column) {
    if (row < Committed) emit dataChanged(index(row, column), index(row, column));
  }
  std::vector<QString> Titles;
  std::deque<std::vector<Cell>> RowData;
  int Committed = 0;
  bool FlushPosted = false;
};

struct Platform::Sprite {
  QImage Opaque;  // RGB32
  QImage KeyedImage;
  bool KeyedMade = false;
  QSize Zoom;
  QImage Scaled;
};

// Shows the last flipped frame and nothing else.
class ScreenView : public QWidget {
 public:
  ScreenView(const QImage* frame, QWidget* parent) : QWidget(parent), Shown(frame) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  const QImage* Shown;

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace zf::ui
