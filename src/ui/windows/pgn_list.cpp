/*
 * Indexes PGN files, shows their games in a list window and replays the one chosen. IndexPgnFile
 * scans the file under a progress window and replaces d.Pgn and d.PgnFile only on success.
 * ShowPgnList runs its own event loop over a table whose model reads rows from the index on
 * demand, and leaves the chosen game in PgnCurrentGame. ShowPgnList reads the number of rows to
 * show from PgnCurrentGame and leaves the chosen number there, 0 for none. PgnListRow keeps the
 * row for the next opening. ReplayChosenGame puts that game on the board and reports a bad start
 * or unmatched moves.
 */
#include "ui/windows/pgn_list.h"

#include "board/fen.h"
#include "files/pgn_reader.h"
#include "ui/board/reasons.h"
#include "ui/board/board_view.h"
#include "ui/state/desktop.h"
#include "ui/game/game_record.h"
#include "ui/windows/list_keys.h"
#include "ui/board/move_list.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <filesystem>

namespace zf::ui {
namespace {

constexpr const char* ScanText = "Bitte warten lese PGN Datei !";

// The rows are made from the game table as the view asks for them: a list of hundreds of
// thousands of games opens at once and holds no texts of its own.
class PgnListModel : public QAbstractTableModel {
 public:
  PgnListModel(const PgnGames& games, int rows) : Games(games), Rows(rows) {}

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Rows; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(PgnListColumns().size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Rows) return {};
    // The view asks column by column: the row's tags are read once.
    if (index.row() != CachedRow) {
      CachedRow = index.row();
      // Table entry 0 is not shown: view row r is game r + 1, so the game numbers run from 1.
      CachedTexts = PgnListRowTexts(Games.Games[CachedRow + 1], CachedRow + 1);
    }
    return QString::fromStdString(CachedTexts[index.column()]);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromUtf8(PgnListColumns()[section].Name);
  }

 private:
  const PgnGames& Games;
  int Rows;
  // The texts of a single row are cached; the model holds a reference to the game table, d.Pgn as
  // ShowPgnList passes it.
  mutable int CachedRow = -1;
  mutable std::vector<std::string> CachedTexts;
};

// The scan with its progress over the file's bytes; the windows stay alive meanwhile, and what
// the user does waits in the queue.
bool ScanWithProgress(Desktop& d, const std::string& path, PgnGames* games) {
  std::error_code error;
  // When file_size fails the bar's maximum is 1; an empty file also gets 1, so the range is never
  // zero.
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
  d.Ui.OpenWindow(SecondWindow, "", 0, 0, 320, 160, OverMain);
  d.Ui.AddProgressBar(SecondWindow, BookProgressBar, 10, 30, 300, 20, 0, error ? 1 : std::max<std::int64_t>(size, 1));
  d.Ui.AddLabel(SecondWindow, BookProgressText, 10, 60, 300, 20, ScanText, TextCentred);
  // Lets the progress window paint before the scan takes over.
  QCoreApplication::processEvents();
  std::string failure;
  const bool ok = ScanPgnFile(path, games, &failure, [&d](int, long long bytes) {
    d.Ui.SetProgress(BookProgressBar, bytes);
    QCoreApplication::processEvents();
  });
  d.Ui.CloseWindow(SecondWindow);
  return ok;
}

// The number column as wide as the largest number; the others share the rest of the width in
// their proportions, so the list fits the window and needs no horizontal scrollbar.
void FitColumns(QTableView* view, int rows) {
  if (!view) return;
  const auto& columns = PgnListColumns();
  const int numberWidth =
      std::max(columns[0].Width, view->fontMetrics().horizontalAdvance(QString::number(std::max(rows, 1))) + 16);
  int others = 0;
  for (size_t c = 1; c < columns.size(); ++c) others += columns[c].Width;
  // Room for a vertical scrollbar is kept whether it shows or not.
  const int inner = view->width() - 2 * view->frameWidth() - view->verticalScrollBar()->sizeHint().width();
  // In a narrow window the shared room never falls below a quarter of the other columns' summed
  // widths, so they keep some width and the horizontal scrollbar can appear.
  const int room = std::max(inner - numberWidth, others / 4);
  view->setColumnWidth(0, numberWidth);
  int used = 0;
  for (size_t c = 1; c + 1 < columns.size(); ++c) {
    // Integer shares. With widths 100, 200 and 300 (others 600) and room 900, column 1 gets 150
    // and column 2 gets 300; the last column gets 900 - 450 = 450, which takes up any rounding
    // remainder.
    const int w = room * columns[c].Width / others;
    view->setColumnWidth(static_cast<int>(c), w);
    used += w;
  }
  view->horizontalHeader()->setStretchLastSection(true);
  view->setColumnWidth(static_cast<int>(columns.size()) - 1, std::max(room - used, 0));
}

int GadgetRow(const Desktop& d) { return d.Ui.SelectedRow(PgnListView); }

void TellUnplayedMoves(Desktop& d, const PgnReplay& r) {
  if (!r.Problem.empty()) {
    d.Ui.MessageBox("info", "Die Partie hat eine ungültige Anfangsstellung: " + GermanReason(r.Problem));
    return;
  }
  // Replay got as far as HalfMoves; FirstUnmatched is the first move text that matched no legal
  // move.
  if (r.Unmatched == 0) return;
  d.Ui.MessageBox("info", "Die Partie ist nur bis Halbzug " + std::to_string(r.HalfMoves) +
                              " nachgespielt: \"" + r.FirstUnmatched + "\" passt auf keinen Zug.");
}

}  // namespace

void ShowPgnList(Desktop& d) {
  PgnGames& games = d.Pgn;
  d.Ui.SetMenuChecked(MenuAnalysis, false);
  d.Ui.OpenWindow(SecondWindow, PgnListTitle(games.PgnCurrentGame), 0, 0, 800, 600, OverMain);
  std::vector<ListColumn> columns;
  for (const PgnListColumn& c : PgnListColumns()) columns.push_back({c.Name, c.Width});
  d.Ui.AddListView(SecondWindow, PgnListView, 0, 0, 800, 600, columns);
  // The row count comes from PgnCurrentGame, limited to the table's entries after the unused entry
  // 0.
  const int rows = std::clamp(games.PgnCurrentGame, 0, static_cast<int>(games.Games.size()) - 1);
  d.Ui.SetListModel(PgnListView, new PgnListModel(games, rows));
  auto* view = qobject_cast<QTableView*>(d.Ui.GadgetWidget(PgnListView));
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FitColumns(view, rows);
  UseListKeys(d.Ui, SecondWindow, PgnListView);
  d.Ui.SetGadgetFocus(PgnListView);
  // The row chosen last time is selected again and scrolled into view.
  d.Ui.SelectRow(PgnListView, games.PgnListRow);
  d.Ui.ScrollToRow(PgnListView, games.PgnListRow);
  // Reset so that leaving without a choice leaves 0.
  games.PgnCurrentGame = 0;
  for (;;) {
    const Event e = d.Ui.WaitEvent(-1);
    // A double click, or Enter through UseListKeys, counts only with a row selected; row r becomes
    // game r + 1.
    if (e.Kind == EventKind::DoubleClick && e.Gadget == PgnListView && GadgetRow(d) >= 0) {
      games.PgnCurrentGame = GadgetRow(d) + 1;
      break;
    }
    if (e.Kind == EventKind::Close && e.Window == SecondWindow) break;
    if (e.Kind == EventKind::SizeChange && e.Window == SecondWindow) {
      // The list fills the window's new inner size, which the event carries in X and Y, and the
      // columns are fitted again.
      d.Ui.MoveGadget(PgnListView, 0, 0, e.X, e.Y);
      FitColumns(view, rows);
    }
    if (e.Kind == EventKind::Close && e.Window == MainWindow) {
      // The program's end is the loop's to handle.
      d.Ui.PostEvent(e);
      break;
    }
  }
  d.Ui.CloseWindow(SecondWindow);
  // Keys typed while the list was open are dropped rather than carried out on the board.
  ForgetTypedKeys(d.Ui);
  // With no choice this stores -1, which SelectRow receives at the next opening.
  games.PgnListRow = games.PgnCurrentGame - 1;
}

void ReplayChosenGame(Desktop& d) {
  const int chosen = d.Pgn.PgnCurrentGame;
  // 0 (nothing chosen) and numbers past the table are ignored.
  if (chosen <= 0 || chosen >= static_cast<int>(d.Pgn.Games.size())) return;
  const PgnGame& game = d.Pgn.Games[chosen];
  const PgnReplay r = BeginReplayedGame(d, game);
  TellUnplayedMoves(d, r);
}

bool IndexPgnFile(Desktop& d, const std::string& path) {
  PgnGames games;
  // A failed scan leaves d.Pgn and d.PgnFile as they were; the new table is moved in only on
  // success.
  if (!ScanWithProgress(d, path, &games)) {
    d.Ui.MessageBox("Information", "Konnte Datei nicht Öffnen !");
    return false;
  }
  d.Pgn = std::move(games);
  d.PgnFile = path;
  return true;
}

void OpenPgnFile(Desktop& d, const std::string& path) {
  if (!IndexPgnFile(d, path)) return;
  ShowPgnList(d);
  ReplayChosenGame(d);
}

void PgnListCommand(Desktop& d) {
  // ShowPgnList takes its row count from PgnCurrentGame, so every indexed game is listed.
  d.Pgn.PgnCurrentGame = d.Pgn.PgnGameCount;
  if (d.Pgn.PgnGameCount == 0) {
    d.Ui.MessageBox("info", "Bitte laden Sie zuerst eine PGN Datei ");
    return;
  }
  ShowPgnList(d);
  ReplayChosenGame(d);
}

}  // namespace zf::ui
