#include "ui/windows/book_windows.h"

#include "book/book.h"
#include "book/book_listing.h"
#include "files/book_builder.h"
#include "ui/board/reasons.h"
#include "ui/state/desktop.h"
#include "ui/windows/list_keys.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QProgressBar>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace zf::ui {
namespace {

// The listing of a large book has millions of lines: the view asks for those it shows, and they
// are read from the file then.
class LinesModel : public QAbstractListModel {
 public:
  explicit LinesModel(std::unique_ptr<BookListing> listing) : Listing(std::move(listing)) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(std::min<uint64_t>(Listing->LineCount(), INT_MAX));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    return QString::fromStdString(Listing->Line(static_cast<uint64_t>(index.row())));
  }
  QVariant headerData(int, Qt::Orientation, int role) const override {
    return role == Qt::DisplayRole ? QString() : QVariant();
  }

 private:
  std::unique_ptr<BookListing> Listing;
};

void OpenProgressWindow(Desktop& d, int games) {
  d.Ui.OpenWindow(SecondWindow, "", 0, 0, 320, 160, Centred);
  d.Ui.AddProgressBar(SecondWindow, BookProgressBar, 10, 30, 300, 20, 0, std::max(games, 1));
  // The bar counts the games done of those listed: a large file takes a while.
  if (auto* bar = qobject_cast<QProgressBar*>(d.Ui.GadgetWidget(BookProgressBar))) {
    bar->setFormat("%v von %m Partien");
    bar->setTextVisible(true);
  }
  // As high as its line, so that it is not cut off by the window's edge.
  d.Ui.AddLabel(SecondWindow, BookProgressText, 10, 60, 300, 40, "Bitte warten verarbeite Daten !", TextCentred);
  QCoreApplication::processEvents();
}

// The records written reach the search's book at once, not only at the next new game.
void BookChanged(Desktop& d, long records) {
  d.State.BookEntryCount += records;
  d.Engine->Book.Refresh(d.Engine->BookPath, d.Pos->StartKey, [] { QCoreApplication::processEvents(); });
}

}  // namespace

void BookBuilderCommand(Desktop& d) {
  const int games = d.Pgn.PgnGameCount;
  if (games == 0) {
    d.Ui.MessageBox("info", "Bitte laden Sie zuerst eine PGN Datei ");
    return;
  }
  // The games are replayed on a board of their own: the game being played is not touched.
  std::unique_ptr<Position> scratch = Position::Create();
  d.State.RecordSilently = true;
  OpenProgressWindow(d, games);
  const BookAddResult r = AddPgnFileToBook(*scratch, d.Pgn, d.PgnFile, d.Engine->BookPath, [&d](int k, int) {
    d.Ui.SetProgress(BookProgressBar, k);
    if (k % 64 == 0) QCoreApplication::processEvents();
  });
  d.Ui.CloseWindow(SecondWindow);
  ForgetTypedKeys(d.Ui);
  d.State.RecordSilently = false;
  const BookBuildCounts& c = r.Counts;
  switch (r.Outcome) {
    case BookAddOutcome::Added:
      BookChanged(d, c.RecordsWritten);
      d.Ui.MessageBox("info", std::to_string(c.RecordsWritten) + " Partien ins Buch aufgenommen, " +
                                  std::to_string(c.GamesRead - c.RecordsWritten) + " ohne Ergebnis übersprungen");
      return;
    case BookAddOutcome::AlreadyInBook:
      d.Ui.MessageBox("info", "Die Partien dieser Datei stehen schon im Buch (als \"" + r.Detail +
                                  "\"): nichts wurde aufgenommen.");
      return;
    case BookAddOutcome::CannotRead:
    case BookAddOutcome::CannotMove:
      d.Ui.MessageBox("info", GermanReason(r.Detail) + ": die PGN Datei bleibt, wo sie ist, nichts wurde ins Buch aufgenommen.");
      return;
    case BookAddOutcome::CannotWrite:
      d.Ui.MessageBox("info", "Das Buch konnte nicht geschrieben werden: " + GermanReason(r.Detail) +
                                  "\nDas Buch ist unverändert, die PGN Datei bleibt, wo sie ist.");
      return;
  }
}

void BookListerCommand(Desktop& d) {
  auto listing = std::make_unique<BookListing>();
  listing->Open(d.Engine->BookPath, [] { QCoreApplication::processEvents(); });
  d.Ui.OpenWindow(SecondWindow, "", 0, 0, 640, 480, Centred);
  d.Ui.AddListView(SecondWindow, BookListView, 0, 0, 640, 480, {{"", 10000}});
  d.Ui.SetListModel(BookListView, new LinesModel(std::move(listing)));
  UseListKeys(d.Ui, SecondWindow, BookListView);
  d.Ui.SetGadgetFocus(BookListView);
  for (;;) {
    const Event e = d.Ui.WaitEvent(-1);
    if (e.Kind != EventKind::Close) continue;
    if (e.Window == MainWindow) d.Ui.PostEvent(e);
    break;
  }
  d.Ui.CloseWindow(SecondWindow);
  ForgetTypedKeys(d.Ui);
}

}  // namespace zf::ui
