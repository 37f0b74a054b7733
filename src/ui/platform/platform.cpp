/*
 * Wraps Qt widgets in an interface where windows, gadgets and menu items are each addressed by an
 * int number, looked up through the Windows, Gadgets and MenuItems maps. User actions reach
 * Platform's Queue as Event records from three sources: the Frame and ClientArea event handlers,
 * signal connections made when each gadget or menu item is added, and the application-wide
 * InputFilter. The program drains the queue with WaitEvent, PollEvent or Pause, and each of these
 * runs Qt's event loop while it waits. Frame and ClientArea report moves and size changes only
 * while their Live flag is set, so geometry the platform sets itself stays out of the queue.
 * Window 0 is the main window: it carries the menu bar, hosts child windows, and is the window
 * that keyboard capture, synthesised clicks and dialogs refer to.
 */
#include "ui/platform/platform.h"

#include "ui/platform/widgets.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace zf::ui {

namespace {

// Dynamic property names stored on widgets and actions. Only the two progress keys are read back
// in this file, by SetProgress.
const char* const kGadgetProperty = "zfGadget";
const char* const kMenuItemProperty = "zfMenuItem";
const char* const kWindowProperty = "zfWindow";
const char* const kProgressMin = "zfProgressMin";
const char* const kProgressDivisor = "zfProgressDivisor";

// std::string and QString are converted through fromStdString and toStdString, which treat the
// std::string side as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }
QColor C(Rgb c) { return QColor(c.R, c.G, c.B); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Windows

void Frame::resizeEvent(QResizeEvent*) {
  // Frame lays out its children by hand: the menu bar sits on top at its size hint and the client
  // area fills the rest. With a 400x300 frame and a 24-pixel menu, the client goes to y=24 and
  // gets a height of 276. std::max keeps the height at 0 when the frame is shorter than the menu.
  int menuHeight = Menu ? Menu->sizeHint().height() : 0;
  if (Menu) Menu->setGeometry(0, 0, width(), menuHeight);
  if (Client) Client->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
}

void Frame::moveEvent(QMoveEvent*) {
  // Nothing is queued before OpenWindow sets Live, and an unchanged position is not queued again.
  // LastPos is updated even when no event is queued, so the first reported move is measured from
  // the real position.
  if (Live && pos() != LastPos) Owner->Enqueue({EventKind::Move, Number, -1, -1, x(), y()});
  LastPos = pos();
}

void Frame::closeEvent(QCloseEvent* event) {
  // The program decides what a close request means; nothing goes away by itself.
  event->ignore();
  // Only an event is queued. The frame is destroyed only when the program calls CloseWindow.
  Owner->Enqueue({EventKind::Close, Number});
}

void ClientArea::resizeEvent(QResizeEvent*) {
  // Reports the client area's size, not the frame's, following the same Live and LastSize rules as
  // Frame::moveEvent.
  if (Live && size() != LastSize) Owner->Enqueue({EventKind::SizeChange, Number, -1, -1, width(), height()});
  LastSize = size();
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  // The position is recorded before any event is queued, so it is current when the program reads
  // the event.
  Owner->MouseSeen(Number, p);
  if (event->button() == Qt::LeftButton) {
    // A left press may begin a drag: LeftHeld marks it, and Dragged stays false until the mouse
    // moves.
    LeftHeld = true;
    Dragged = false;
    Owner->Enqueue({EventKind::LeftButton, Number, -1, -1, p.x(), p.y()});
  }
  // The right button is reported on press only; its release produces nothing.
  if (event->button() == Qt::RightButton) Owner->Enqueue({EventKind::RightButton, Number, -1, -1, p.x(), p.y()});
}

void ClientArea::mouseMoveEvent(QMouseEvent* event) {
  // Motion counts only while this area's own left press is still held. A press that began
  // elsewhere leaves LeftHeld false and yields no MouseMove.
  if (!LeftHeld || !(event->buttons() & Qt::LeftButton)) return;
  QPoint p = event->position().toPoint();
  Dragged = true;
  // EnqueueMotion merges this with a MouseMove already at the queue's tail, so a fast drag does
  // not flood the queue.
  Owner->EnqueueMotion({EventKind::MouseMove, Number, -1, -1, p.x(), p.y()});
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !LeftHeld) return;
  LeftHeld = false;
  QPoint p = event->position().toPoint();
  // LeftRelease is sent only after a drag. A plain click yields just LeftButton; press, move,
  // release yields LeftButton, MouseMove and LeftRelease.
  if (Dragged) Owner->Enqueue({EventKind::LeftRelease, Number, -1, -1, p.x(), p.y()});
  Dragged = false;
}

// Leaving the area sets the stored position to (-1,-1), the same value MousePosition gives for an
// unknown window.
void ClientArea::leaveEvent(QEvent*) { Owner->MouseSeen(Number, QPoint(-1, -1)); }

// Installed on qApp, this filter sees events for every object. It always returns false, so every
// event still reaches its own target.
bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Taken once per key from the main window's QWindow, before any widget sees it.
      QWidget* main = Owner->WindowWidget(0);
      if (!main || watched != main->windowHandle()) break;
      // Text typed into a field is neither a hidden command nor a stepping key.
      if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) break;
      // The typed text goes into the buffer read by TypedSinceLastLook. The Key event carries Qt's
      // key code in its X field and is always addressed to window 0.
      auto* key = static_cast<QKeyEvent*>(event);
      Owner->KeyTyped(key->text());
      Owner->Enqueue({EventKind::Key, 0, -1, -1, key->key(), 0});
      break;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (!widget) break;
      // Climbs from the widget under the mouse to its nearest ClientArea ancestor. A mouse over a
      // gadget therefore still updates the window's position, mapped into client-area coordinates.
      for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* client = dynamic_cast<::zf::ui::ClientArea*>(w)) {
          QPoint p = widget->mapTo(client, static_cast<QMouseEvent*>(event)->position().toPoint());
          Owner->MouseSeen(client->Number, p);
          break;
        }
      }
      break;
    }
    default:
      break;
  }
  return false;
}

namespace {

// Qt's own dialogs (file requesters, the Yes and No of a question) speak German as the program
// does; without Qt's translations installed they stay English.
void LoadGermanDialogTexts() {
  // The static flag makes the load happen once per process, even if several Platform objects are
  // made.
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  // Parented to qApp, the translator lives as long as the application; it is deleted at once if
  // nothing loads.
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    qApp->installTranslator(translator);
  else
    delete translator;
}

}  // namespace

// Platform owns the filter through a unique_ptr and installs it application-wide before any window
// exists.
Platform::Platform() : Filter(std::make_unique<InputFilter>(this)) {
  qApp->installEventFilter(Filter.get());
  LoadGermanDialogTexts();
}

Platform::~Platform() {
  CloseScreen();
  // Secondary windows first: child windows live inside the main window's client area.
  std::vector<int> numbers;
  // The numbers are copied out first because CloseWindow erases entries from Windows, which would
  // break an iteration over it.
  for (auto& [number, data] : Windows) numbers.push_back(number);
  // Sorting in reverse puts the highest numbers first, so window 0 is closed last.
  std::sort(numbers.rbegin(), numbers.rend());
  for (int number : numbers) CloseWindow(number);
}

// Gives null both for a number never opened and for an entry whose Frame has become null. Every
// accessor below relies on that single check.
WindowData* Platform::Window(int window) const {
  auto it = Windows.find(window);
  if (it == Windows.end() || !it->second->Frame) return nullptr;
  return it->second.get();
}

bool Platform::OpenWindow(int window, const std::string& title, int x, int y, int w, int h, unsigned flags) {
  // Opening a number that is already in use replaces that window entirely.
  if (Windows.count(window)) CloseWindow(window);
  WindowData* main = window == 0 ? nullptr : Window(0);
  // A window can be a child only when a main window exists and it is not window 0 itself.
  // Otherwise the Child flag is ignored.
  bool child = (flags & Child) && main;
  auto* frame = new Frame(this, window, child ? main->Client.data() : nullptr);
  if (!child) {
    Qt::WindowFlags qtFlags = Qt::Window;
    if (flags & Borderless) qtFlags |= Qt::FramelessWindowHint;
    if (flags & StayOnTop) qtFlags |= Qt::WindowStaysOnTopHint;
    // A non-child window opened while a main window exists becomes a separate top-level window,
    // parented to the main frame.
    if (main) frame->setParent(main->Frame, qtFlags);
    else frame->setWindowFlags(qtFlags);
  }
  frame->setProperty(kWindowProperty, window);
  frame->setWindowTitle(Q(title));
  auto* client = new ::zf::ui::ClientArea(this, window, frame);
  client->setAutoFillBackground(true);
  client->setMouseTracking(true);
  frame->Client = client;
  // No menu exists yet, so frame and client get the same size. The client's LastSize is seeded to
  // match.
  frame->resize(w, h);
  client->resize(w, h);
  client->LastSize = QSize(w, h);

  // Choosing the centring area: a child uses the main client area; OverMain uses the main frame;
  // otherwise the primary screen, or a fixed rectangle when there is no screen. With an area of
  // (100,50,800,600) and a 400x300 window, the window lands at x=300, y=200.
  if (flags & (Centred | OverMain)) {
    QRect area = child ? main->Client->rect()
                 : (flags & OverMain) && main ? main->Frame->frameGeometry()
                 : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                    : QRect(0, 0, 1280, 1024);
    x = area.x() + (area.width() - w) / 2;
    y = area.y() + (area.height() - h) / 2;
  }
  frame->move(x, y);
  frame->LastPos = frame->pos();
  auto data = std::make_unique<WindowData>();
  data->Frame = frame;
  data->Client = client;
  Windows[window] = std::move(data);
  frame->show();
  // Raising puts a child window above the gadgets that already share the main client area.
  if (child) frame->raise();
  // The platform's own answers to showing the window are not the user's moves or size changes.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  // Only after the flushed events are Live set and the baselines read again. The first reported
  // move or size change is then measured from the settled geometry.
  frame->Live = true;
  client->Live = true;
  frame->LastPos = frame->pos();
  client->LastSize = client->size();
  return true;
}

void Platform::CloseWindow(int window) {
  auto it = Windows.find(window);
  if (it == Windows.end()) return;
  // Closing the main window also deletes child frames inside its client area. MenuBar and
  // CurrentMenu are cleared because the menu bar is a child of the main frame, so menu calls do
  // nothing until CreateMenu runs again.
  if (window == 0) {
    for (auto& [number, data] : Windows)
      if (number != 0 && data->Frame && data->Frame->parentWidget() == it->second->Client) delete data->Frame;
    MenuBar = nullptr;
    CurrentMenu = nullptr;
  }
  // The screen is closed through CloseScreen before the frame's deletion would take it with the
  // client area.
  if (ScreenWidget && it->second->Client && it->second->Client->isAncestorOf(ScreenWidget)) CloseScreen();
  // Deleting the frame also deletes its client area and every gadget parented to it.
  delete it->second->Frame.data();
  Windows.erase(it);
  // Events of a window that is gone would address nothing.
  Queue.erase(std::remove_if(Queue.begin(), Queue.end(), [&](const Event& e) { return e.Window == window; }),
              Queue.end());
}

bool Platform::WindowExists(int window) const { return Window(window) != nullptr; }

QWidget* Platform::WindowWidget(int window) const {
  WindowData* data = Window(window);
  return data ? data->Frame.data() : nullptr;
}

QWidget* Platform::ClientArea(int window) const {
  WindowData* data = Window(window);
  return data ? data->Client.data() : nullptr;
}

// The colour shows because OpenWindow turned on autoFillBackground for the client area.
void Platform::SetWindowColour(int window, Rgb colour) {
  if (WindowData* data = Window(window)) {
    QPalette palette = data->Client->palette();
    palette.setColor(QPalette::Window, C(colour));
    data->Client->setPalette(palette);
  }
}

void Platform::MoveWindow(int window, int x, int y) {
  if (WindowData* data = Window(window)) data->Frame->move(x, y);
}

void Platform::SetInnerSize(int window, int w, int h) {
  if (WindowData* data = Window(window)) {
    auto* frame = static_cast<class Frame*>(data->Frame.data());
    // The menu height is added so the client area ends up exactly w by h after Frame::resizeEvent.
    // For h=300 and a 24-pixel menu, the frame gets 324.
    frame->resize(w, h + (frame->Menu ? frame->Menu->sizeHint().height() : 0));
  }
}

QPoint Platform::WindowPosition(int window) const {
  WindowData* data = Window(window);
  return data ? data->Frame->pos() : QPoint();
}

void Platform::SetMinimumInnerSize(int window, int w, int h) {
  if (WindowData* data = Window(window)) {
    auto* frame = static_cast<class Frame*>(data->Frame.data());
    data->Client->setMinimumSize(w, h);
    // The frame's minimum includes the menu, so the client's minimum can always be met.
    frame->setMinimumSize(w, h + (frame->Menu ? frame->Menu->sizeHint().height() : 0));
  }
}

QRect Platform::AvailableArea() const {
  // An area set through GivenArea takes precedence. An empty rectangle returned below means there
  // is no limit.
  if (!GivenArea.isEmpty()) return GivenArea;
  // The offscreen platform's screen is a stand-in: it limits nothing.
  if (QGuiApplication::platformName() == "offscreen" || !QGuiApplication::primaryScreen()) return {};
  return QGuiApplication::primaryScreen()->availableGeometry();
}

QSize Platform::InnerSize(int window) const {
  WindowData* data = Window(window);
  return data ? data->Client->size() : QSize();
}

QPoint Platform::MousePosition(int window) const {
  WindowData* data = Window(window);
  return data ? data->Mouse : QPoint(-1, -1);
}

// Clicks at the main window's last seen mouse position. After a leave that position is (-1,-1),
// which the overload rejects.
void Platform::SynthesiseClick() {
  WindowData* data = Window(0);
  if (data) SynthesiseClick(data->Mouse);
}

void Platform::SynthesiseClick(QPoint at) {
  WindowData* data = Window(0);
  if (!data || !data->Client->rect().contains(at)) return;
  // The click goes straight to the deepest widget at the point, or to the client area itself when
  // nothing is there. QPointer notices if that widget is deleted.
  QPointer<QWidget> target = data->Client->childAt(at);
  if (!target) target = data->Client.data();
  QPoint local = target->mapFrom(data->Client, at);
  QPoint global = target->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  if (!target) return;  // the press closed what was there
  // The release reports NoButton as the held buttons, because none are down once the button is up.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

void Platform::MouseSeen(int window, QPoint position) {
  WindowData* data = Window(window);
  if (!data) return;
  // Any position outside the client rectangle is stored as (-1,-1), so a drag past the edge reads
  // as outside.
  if (!data->Client->rect().contains(position)) position = QPoint(-1, -1);
  data->Mouse = position;
}

void Platform::KeyTyped(const QString& text) {
  // Only printable characters are kept, so Return, Backspace and other control text are dropped.
  // Each character is appended as UTF-8.
  for (QChar c : text)
    if (c.isPrint()) Typed += S(QString(c));
}

std::string Platform::TypedSinceLastLook() {
  std::string text;
  // The swap empties the buffer, so each character is returned by one call only.
  text.swap(Typed);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Gadgets

namespace {

// A number nothing has: a fault of the caller's, which debug builds stop at.
void UnknownNumber(const char* what, int number) {
  // Only debug builds stop at the assert. Otherwise the caller gets null, and each Gadget and
  // MenuItem caller below checks for it.
  std::fprintf(stderr, "zanderfeld: no %s has the number %d\n", what, number);
  assert(!"an unknown gadget or menu item number");
}

}  // namespace

QWidget* Platform::FindGadget(int gadget) const {
  auto it = Gadgets.find(gadget);
  // The silent lookup, used where an unknown number is an expected answer, as in GadgetWidget and
  // GadgetExists.
  return it == Gadgets.end() ? nullptr : it->second.data();
}

QWidget* Platform::Gadget(int gadget) const {
  QWidget* widget = FindGadget(gadget);
  if (!widget) UnknownNumber("gadget", gadget);
  return widget;
}

QWidget* Platform::GadgetWidget(int gadget) const { return FindGadget(gadget); }
bool Platform::GadgetExists(int gadget) const { return FindGadget(gadget) != nullptr; }

ListModel* Platform::List(int gadget) const {
  auto* view = qobject_cast<QTableView*>(Gadget(gadget));
  // Null when the gadget is not a table, or when SetListModel has given it a model of another
  // type. An unknown number is also reported through Gadget.
  return view ? dynamic_cast<ListModel*>(view->model()) : nullptr;
}

bool Platform::PlaceGadget(int window, int gadget, QWidget* widget, int x, int y, int w, int h) {
  WindowData* data = Window(window);
  // PlaceGadget takes ownership of the widget: it is deleted when the window is missing, so
  // callers need no cleanup.
  if (!data) {
    delete widget;
    return false;
  }
  // Any gadget with the same number is deleted first, so adding again replaces it.
  FreeGadget(gadget);
  widget->setParent(data->Client);
  widget->setProperty(kGadgetProperty, gadget);
  Gadgets[gadget] = widget;
  widget->setGeometry(x, y, w, h);
  widget->show();
  return true;
}

void Platform::FreeGadget(int gadget) {
  // Deleting null and erasing an absent key do nothing, so freeing an unused number is harmless.
  delete FindGadget(gadget);
  Gadgets.erase(gadget);
}

bool Platform::AddLabel(int window, int gadget, int x, int y, int w, int h, const std::string& text,
                        unsigned flags) {
  auto* label = new QLabel(Q(text));
  // PlainText stops text that looks like markup from being rendered as rich text.
  label->setTextFormat(Qt::PlainText);
  if (flags & TextCentred) label->setAlignment(Qt::AlignCenter);
  if (flags & SunkenEdge) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return PlaceGadget(window, gadget, label, x, y, w, h);
}

bool Platform::AddButton(int window, int gadget, int x, int y, int w, int h, const std::string& text) {
  auto* button = new QPushButton(Q(text));
  // With the button as the context object, the connection ends when the button is deleted. The
  // gadget number travels in the event's third field.
  QObject::connect(button, &QPushButton::clicked, button, [this, window, gadget] {
    Enqueue({EventKind::Gadget, window, gadget});
  });
  return PlaceGadget(window, gadget, button, x, y, w, h);
}

bool Platform::AddImageButton(int window, int gadget, int x, int y, int w, int h, const QImage& image) {
  auto* button = new QPushButton;
  button->setIcon(QIcon(QPixmap::fromImage(image)));
  button->setIconSize(image.size());
  QObject::connect(button, &QPushButton::clicked, button, [this, window, gadget] {
    Enqueue({EventKind::Gadget, window, gadget});
  });
  return PlaceGadget(window, gadget, button, x, y, w, h);
}

bool Platform::AddStringGadget(int window, int gadget, int x, int y, int w, int h, const std::string& text) {
  auto* field = new QLineEdit(Q(text));
  // A text field reports only Return. Other edits queue nothing, and InputFilter ignores keys
  // while a line edit has focus.
  QObject::connect(field, &QLineEdit::returnPressed, field, [this, window, gadget] {
    Enqueue({EventKind::Gadget, window, gadget});
  });
  return PlaceGadget(window, gadget, field, x, y, w, h);
}

bool Platform::AddListView(int window, int gadget, int x, int y, int w, int h,
                           const std::vector<ListColumn>& columns, unsigned flags) {
  auto* view = new QTableView;
  // The model is parented to the view and is deleted with it, or by SetListModel.
  auto* model = new ListModel(view);
  view->setModel(model);
  view->verticalHeader()->hide();
  // Fixed row heights keep very long lists cheap to lay out.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is a fixed four pixels taller than the font's line height.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setStretchLastSection(false);
  // Titles start at the left as the lists' texts do; a wide column's centred title would lie
  // outside the visible part.
  view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  view->setShowGrid(flags & GridLines);
  view->setWordWrap(false);
  // By the item, a column wider than the list (the search list's lines) could never be seen whole.
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode((flags & MultiSelect) ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
  // A click anywhere in a row queues a Gadget event; a double click additionally queues a
  // DoubleClick event.
  QObject::connect(view, &QTableView::clicked, view, [this, window, gadget] {
    Enqueue({EventKind::Gadget, window, gadget});
  });
  QObject::connect(view, &QTableView::doubleClicked, view, [this, window, gadget] {
    Enqueue({EventKind::DoubleClick, window, gadget});
  });
  // Columns are added only after placement, because AddColumn finds the view by its gadget number.
  if (!PlaceGadget(window, gadget, view, x, y, w, h)) return false;
  for (const ListColumn& column : columns) AddColumn(gadget, column.Title, column.Width);
  return true;
}

void Platform::AddColumn(int gadget, const std::string& title, int width) {
  if (ListModel* model = List(gadget)) {
    model->AddColumn(Q(title));
    // The width applies to the column just appended, which is the last one.
    static_cast<QTableView*>(Gadget(gadget))->setColumnWidth(model->columnCount() - 1, width);
  }
}

void Platform::AddRow(int gadget, const std::vector<std::string>& cells) {
  if (ListModel* model = List(gadget)) {
    std::vector<QString> row;
    row.reserve(cells.size());
    for (const std::string& cell : cells) row.push_back(Q(cell));
    model->AddRow(std::move(row));
  }
}

void Platform::InsertRow(int gadget, int index, const std::vector<std::string>& cells) {
  if (ListModel* model = List(gadget)) {
    std::vector<QString> row;
    row.reserve(cells.size());
    for (const std::string& cell : cells) row.push_back(Q(cell));
    model->InsertRow(index, std::move(row));
  }
}

void Platform::SetColumnTitle(int gadget, int column, const std::string& title) {
  // A live status line changes many times a second: only the header is painted again.
  ListModel* model = List(gadget);
  // The header is repainted only when SetTitleQuietly returns true.
  if (model && model->SetTitleQuietly(column, Q(title)))
    static_cast<QTableView*>(Gadget(gadget))->horizontalHeader()->viewport()->update();
}

std::string Platform::ColumnTitle(int gadget, int column) const {
  ListModel* model = List(gadget);
  return model ? S(model->Title(column)) : std::string();
}

// The passed model is owned from here on: it is deleted when the gadget is not a table.
void Platform::SetListModel(int gadget, QAbstractItemModel* model) {
  auto* view = qobject_cast<QTableView*>(Gadget(gadget));
  if (!view) {
    delete model;
    return;
  }
  // Keeps the column widths the list was made with.
  std::vector<int> widths;
  // setModel rebuilds the header sections, so the widths are read before the swap.
  for (int c = 0; c < view->model()->columnCount(); ++c) widths.push_back(view->columnWidth(c));
  QAbstractItemModel* old = view->model();
  model->setParent(view);
  view->setModel(model);
  // The old model is deleted only after the view has moved to the new one.
  delete old;
  // Widths are restored only for as many columns as the old model had.
  for (int c = 0; c < static_cast<int>(widths.size()); ++c) view->setColumnWidth(c, widths[c]);
}

void Platform::ClearRows(int gadget) {
  if (ListModel* model = List(gadget)) model->Clear();
}

int Platform::RowCount(int gadget) const {
  if (ListModel* model = List(gadget)) return model->Rows();
  // For a model set through SetListModel, rows are counted through the generic model interface; a
  // gadget that is not a table gives 0.
  auto* view = qobject_cast<QTableView*>(Gadget(gadget));
  return view ? view->model()->rowCount() : 0;
}

void Platform::SetCellText(int gadget, int row, int column, const std::string& text) {
  if (ListModel* model = List(gadget)) model->SetText(row, column, Q(text));
}

std::string Platform::CellText(int gadget, int row, int column) const {
  if (ListModel* model = List(gadget)) return S(model->Text(row, column));
  auto* view = qobject_cast<QTableView*>(Gadget(gadget));
  // This reads the display data of the cell; an index outside the model gives an empty string.
  return view ? S(view->model()->index(row, column).data().toString()) : std::string();
}

void Platform::SetCellBackground(int gadget, int row, int column, Rgb colour) {
  if (ListModel* model = List(gadget)) model->SetColour(row, column, Qt::BackgroundRole, C(colour));
}

void Platform::SetCellTextColour(int gadget, int row, int column, Rgb colour) {
  if (ListModel* model = List(gadget)) model->SetColour(row, column, Qt::ForegroundRole, C(colour));
}

void Platform::SelectRow(int gadget, int row) {
  auto* view = qobject_cast<QTableView*>(Gadget(gadget));
  if (!view) return;
  // The list model is flushed before the view's rows are counted or selected; SelectedRows and
  // ScrollToRow take the same step.
  if (ListModel* list = List(gadget)) list->Flush();
  QAbstractItemModel* model = view->model();
  // A row outside the list, such as -1, clears the selection instead.
  if (row < 0 || row >= model->rowCount()) {
    view->clearSelection();
    return;
  }
  QModelIndex index = model->index(row, 0);
  // ClearAndSelect with Rows selects the whole row and also moves the current index there.
  view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<int> Platform::SelectedRows(int gadget) const {
  std::vector<int> rows;
  auto* view = qobject_cast<QTableView*>(Gadget(gadget));
  if (!view) return rows;
  if (ListModel* list = List(gadget)) list->Flush();
  for (const QModelIndex& index : view->selectionModel()->selectedRows()) rows.push_back(index.row());
  // Sorted ascending whatever order the selection model lists the rows in. SelectedRow takes the
  // first, which is the lowest selected row or -1.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int Platform::SelectedRow(int gadget) const {
  std::vector<int> rows = SelectedRows(gadget);
  return rows.empty() ? -1 : rows.front();
}

void Platform::ScrollToRow(int gadget, int row) {
  auto* view = qobject_cast<QTableView*>(Gadget(gadget));
  if (!view) return;
  if (ListModel* list = List(gadget)) list->Flush();
  if (row >= 0 && row < view->model()->rowCount()) view->scrollTo(view->model()->index(row, 0));
}

bool Platform::AddTree(int window, int gadget, int x, int y, int w, int h) {
  auto* tree = new QTreeWidget;
  // A single column with no header makes the tree look like a plain indented list.
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(tree, &QTreeWidget::itemClicked, tree, [this, window, gadget] {
    Enqueue({EventKind::Gadget, window, gadget});
  });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this, window, gadget] {
    Enqueue({EventKind::DoubleClick, window, gadget});
  });
  return PlaceGadget(window, gadget, tree, x, y, w, h);
}

namespace {
// Items in the order they were added: headings, each followed by its entries.
std::vector<QTreeWidgetItem*> TreeItems(QTreeWidget* tree) {
  // Flattens two levels in display order; for heading A with entries A1 and A2 followed by heading
  // B, the indexes are A=0, A1=1, A2=2, B=3. Deeper items are not counted, and AddTreeItem never
  // makes them.
  std::vector<QTreeWidgetItem*> items;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = tree->topLevelItem(i);
    items.push_back(top);
    for (int j = 0; j < top->childCount(); ++j) items.push_back(top->child(j));
  }
  return items;
}
}  // namespace

void Platform::AddTreeItem(int gadget, const std::string& text, int level) {
  auto* tree = qobject_cast<QTreeWidget*>(Gadget(gadget));
  if (!tree) return;
  int last = tree->topLevelItemCount() - 1;
  // Any level above 0 places the item under the most recent heading and expands that heading.
  // Before any heading exists, the item becomes a heading itself.
  if (level > 0 && last >= 0) {
    // The parent item takes ownership of the new item through the constructor, so no pointer is
    // kept.
    new QTreeWidgetItem(tree->topLevelItem(last), QStringList(Q(text)));
    tree->topLevelItem(last)->setExpanded(true);
  } else {
    new QTreeWidgetItem(tree, QStringList(Q(text)));
  }
}

void Platform::SelectTreeItem(int gadget, int index) {
  auto* tree = qobject_cast<QTreeWidget*>(Gadget(gadget));
  if (!tree) return;
  std::vector<QTreeWidgetItem*> items = TreeItems(tree);
  // An index outside the flattened list clears the selection.
  if (index >= 0 && index < static_cast<int>(items.size())) {
    tree->setCurrentItem(items[index]);
    tree->scrollToItem(items[index]);  // a chosen item below the fold is shown
  } else {
    tree->clearSelection();
  }
}

int Platform::SelectedTreeItem(int gadget) const {
  auto* tree = qobject_cast<QTreeWidget*>(Gadget(gadget));
  if (!tree) return -1;
  QList<QTreeWidgetItem*> selected = tree->selectedItems();
  if (selected.isEmpty()) return -1;
  std::vector<QTreeWidgetItem*> items = TreeItems(tree);
  // Translates the first selected item back into its flattened index; -1 means nothing is
  // selected.
  auto it = std::find(items.begin(), items.end(), selected.front());
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

bool Platform::AddProgressBar(int window, int gadget, int x, int y, int w, int h, std::int64_t min,
                              std::int64_t max) {
  auto* bar = new QProgressBar;
  // QProgressBar counts in int; long ranges (large files) are scaled down.
  std::int64_t span = std::max<std::int64_t>(max - min, 0);
  // The divisor is the smallest whole number that brings the span within int. For min 0 and max
  // 5,000,000,000: 5,000,000,000 / 2,147,483,647 = 2, so the divisor is 3 and the range is
  // 0..1,666,666,666. Spans that fit give a divisor of 1, and a negative span is clamped to an
  // empty range.
  std::int64_t divisor = span / INT_MAX + 1;
  bar->setProperty(kProgressMin, QVariant::fromValue<qlonglong>(min));
  bar->setProperty(kProgressDivisor, QVariant::fromValue<qlonglong>(divisor));
  bar->setRange(0, static_cast<int>(span / divisor));
  bar->setValue(0);
  return PlaceGadget(window, gadget, bar, x, y, w, h);
}

void Platform::SetProgress(int gadget, std::int64_t value) {
  auto* bar = qobject_cast<QProgressBar*>(Gadget(gadget));
  if (!bar) return;
  std::int64_t min = bar->property(kProgressMin).toLongLong();
  std::int64_t divisor = bar->property(kProgressDivisor).toLongLong();
  // Values are scaled the same way and pinned to the range. With a divisor of 3, a value of
  // 3,000,000,000 shows as 1,000,000,000, and values below min show as 0.
  std::int64_t v = std::clamp<std::int64_t>((value - min) / divisor, 0, bar->maximum());
  bar->setValue(static_cast<int>(v));
}

void Platform::MoveGadget(int gadget, int x, int y, int w, int h) {
  QWidget* widget = Gadget(gadget);
  if (!widget) return;
  QRect r = widget->geometry();
  // Keep leaves a coordinate as it is; MoveGadget(g, Keep, Keep, 200, Keep) changes only the
  // width.
  widget->setGeometry(x == Keep ? r.x() : x, y == Keep ? r.y() : y, w == Keep ? r.width() : w,
                      h == Keep ? r.height() : h);
}

QRect Platform::GadgetRect(int gadget) const {
  QWidget* widget = Gadget(gadget);
  return widget ? widget->geometry() : QRect();
}

void Platform::SetGadgetText(int gadget, const std::string& text) {
  QWidget* widget = Gadget(gadget);
  // Only labels, buttons and line edits take text. Other gadget kinds ignore the call, and
  // GadgetText gives an empty string for them.
  if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(Q(text));
  else if (auto* button = qobject_cast<QPushButton*>(widget)) button->setText(Q(text));
  else if (auto* field = qobject_cast<QLineEdit*>(widget)) field->setText(Q(text));
}

std::string Platform::GadgetText(int gadget) const {
  QWidget* widget = Gadget(gadget);
  if (auto* label = qobject_cast<QLabel*>(widget)) return S(label->text());
  if (auto* button = qobject_cast<QPushButton*>(widget)) return S(button->text());
  if (auto* field = qobject_cast<QLineEdit*>(widget)) return S(field->text());
  return {};
}

void Platform::SetGadgetFont(int gadget, const std::string& family, int points) {
  if (QWidget* widget = Gadget(gadget)) widget->setFont(QFont(Q(family), points));
}

void Platform::SetGadgetTextColour(int gadget, Rgb text) {
  QWidget* widget = Gadget(gadget);
  if (!widget) return;
  // The list model keeps its own TextColour, so it is set alongside the palette for table gadgets.
  if (ListModel* model = List(gadget)) model->TextColour = C(text);
  QPalette palette = widget->palette();
  // WindowText colours labels, and Text colours fields and item views.
  palette.setColor(QPalette::WindowText, C(text));
  palette.setColor(QPalette::Text, C(text));
  widget->setPalette(palette);
}

void Platform::SetGadgetBackground(int gadget, Rgb background) {
  QWidget* widget = Gadget(gadget);
  if (!widget) return;
  QPalette palette = widget->palette();
  // Window covers plain widgets and Base covers input and list areas. autoFillBackground makes the
  // Window colour actually paint.
  palette.setColor(QPalette::Window, C(background));
  palette.setColor(QPalette::Base, C(background));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void Platform::SetGadgetColours(int gadget, Rgb text, Rgb background) {
  SetGadgetTextColour(gadget, text);
  SetGadgetBackground(gadget, background);
}

void Platform::SetToolTip(int gadget, const std::string& text) {
  if (QWidget* widget = Gadget(gadget)) widget->setToolTip(Q(text));
}

std::string Platform::ToolTip(int gadget) const {
  QWidget* widget = Gadget(gadget);
  return widget ? S(widget->toolTip()) : std::string();
}

void Platform::SetGadgetEnabled(int gadget, bool enabled) {
  if (QWidget* widget = Gadget(gadget)) widget->setEnabled(enabled);
}

void Platform::SetGadgetFocus(int gadget) {
  if (QWidget* widget = Gadget(gadget)) widget->setFocus();
}

void Platform::SetDefaultButton(int gadget) {
  auto* button = qobject_cast<QPushButton*>(Gadget(gadget));
  if (!button) return;
  // Outside a dialog only the focused button answers Enter, so it takes the focus.
  button->setAutoDefault(true);
  button->setDefault(true);
  // Activating the button's window first lets the focus land there even when another window is
  // active.
  button->window()->activateWindow();
  button->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Menu

void Platform::CreateMenu() {
  // Only the main window has a menu. A new menu bar replaces the old one and forgets every menu
  // item number.
  WindowData* data = Window(0);
  if (!data) return;
  auto* frame = static_cast<class Frame*>(data->Frame.data());
  delete frame->Menu.data();
  MenuItems.clear();
  MenuBar = new QMenuBar(frame);
  // Never the desktop's global menu bar: the window's layout depends on it.
  MenuBar->setNativeMenuBar(false);
  MenuBar->show();
  // Setting frame->Menu lets Frame::resizeEvent place the bar above the client area.
  frame->Menu = MenuBar;
  CurrentMenu = nullptr;
  KeepClientSize();
}

void Platform::AddMenuTitle(const std::string& title) {
  if (!MenuBar) return;
  // Items added later go to this title until the next one is added.
  CurrentMenu = MenuBar->addMenu(Q(title));
  KeepClientSize();
}

// The menu bar's height may change as it fills; the client area keeps its size, silently.
void Platform::KeepClientSize() {
  WindowData* data = Window(0);
  if (!data) return;
  auto* frame = static_cast<class Frame*>(data->Frame.data());
  QSize inner = data->Client->LastSize;
  // With Live off, the programmatic resize and the move it may cause are not reported. The
  // baselines are read again after events are processed.
  data->Client->Live = frame->Live = false;
  frame->resize(inner.width(), inner.height() + (frame->Menu ? frame->Menu->sizeHint().height() : 0));
  // The window system's answer (a new position for the taller window) arrives as events.
  QCoreApplication::processEvents();
  data->Client->Live = frame->Live = true;
  data->Client->LastSize = data->Client->size();
  frame->LastPos = frame->pos();
}

void Platform::AddMenuItem(int item, const std::string& text, bool checkItem) {
  if (!CurrentMenu) return;
  QString label = Q(text);
  // Ampersands are doubled so they show as text instead of marking a shortcut letter.
  label.replace("&", "&&");
  QAction* action = CurrentMenu->addAction(label);
  action->setProperty(kMenuItemProperty, item);
  action->setCheckable(checkItem);
  // A repeated number points the map at the new action; the earlier action stays in the menu.
  MenuItems[item] = action;
  QObject::connect(action, &QAction::triggered, action, [this, action, item] {
    // Check marks are the program's state: only SetMenuChecked changes them.
    if (action->isCheckable()) {
      QSignalBlocker block(action);
      // Qt has already flipped a checkable action by the time triggered arrives. Flipping it back
      // under the blocker restores the old mark without emitting toggled.
      action->setChecked(!action->isChecked());
    }
    // Menu events are addressed to window 0, with the item number in the fourth field.
    Enqueue({EventKind::Menu, 0, -1, item});
  });
}

void Platform::AddMenuSeparator() {
  if (CurrentMenu) CurrentMenu->addSeparator();
}

QAction* Platform::MenuAction(int item) const {
  auto it = MenuItems.find(item);
  return it == MenuItems.end() ? nullptr : it->second.data();
}

QAction* Platform::MenuItem(int item) const {
  QAction* action = MenuAction(item);
  if (!action) UnknownNumber("menu item", item);
  return action;
}

void Platform::SetMenuChecked(int item, bool checked) {
  if (QAction* action = MenuItem(item)) {
    // The blocker keeps toggled from being emitted while the program sets the mark.
    QSignalBlocker block(action);
    action->setChecked(checked);
  }
}

bool Platform::MenuChecked(int item) const {
  QAction* action = MenuItem(item);
  return action && action->isChecked();
}

void Platform::SetMenuEnabled(int item, bool enabled) {
  if (QAction* action = MenuItem(item)) action->setEnabled(enabled);
}

bool Platform::MenuEnabled(int item) const {
  QAction* action = MenuItem(item);
  return action && action->isEnabled();
}

// ---------------------------------------------------------------------------------------------
// Events

void Platform::PostEvent(const Event& event) { Queue.push_back(event); }

void Platform::EnqueueMotion(const Event& event) {
  // Only consecutive moves of one window are merged. A queue [Key, Move(w1,10,10)] plus
  // Move(w1,12,15) becomes [Key, Move(w1,12,15)]; after a LeftButton, a Move is appended.
  if (!Queue.empty() && Queue.back().Kind == EventKind::MouseMove && Queue.back().Window == event.Window)
    Queue.back() = event;
  else
    Queue.push_back(event);
}

Event Platform::TakeEvent() {
  // An empty queue gives a default-constructed Event.
  if (Queue.empty()) return {};
  Event event = Queue.front();
  Queue.pop_front();
  return event;
}

void Platform::ProcessUntil(std::chrono::steady_clock::time_point deadline, bool untilEvent) {
  using namespace std::chrono;
  // The timer only wakes the blocking wait at the deadline.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake, &QTimer::timeout, &wake, [] {});
  for (;;) {
    // Checked before each wait, so events queued before the call end a wait for events at once.
    if (untilEvent && !Queue.empty()) return;
    auto now = steady_clock::now();
    if (now >= deadline) return;
    if (deadline != steady_clock::time_point::max()) {
      auto left = duration_cast<milliseconds>(deadline - now).count();
      // One millisecond is added because duration_cast truncates: with 2.7 ms left, the cast gives
      // 2 and the timer is set to 3. The timer then fires at or after the deadline, never just
      // before it. The value is clamped into int for QTimer::start, and an unlimited deadline sets
      // no timer.
      wake.start(static_cast<int>(std::clamp<long long>(left + 1, 1, INT_MAX)));
    }
    // WaitForMoreEvents blocks until something arrives, so the loop does not spin while idle.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

Event Platform::WaitEvent(int ms) {
  // One pass first collects pending input; with ms of 0 this is all the waiting there is, and a
  // negative ms waits without limit.
  QCoreApplication::processEvents();
  if (Queue.empty() && ms != 0) {
    auto deadline = ms < 0 ? std::chrono::steady_clock::time_point::max()
                           : std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    ProcessUntil(deadline, true);
  }
  return TakeEvent();
}

void Platform::Pause(int ms) {
  // Runs the event loop for the whole time whatever arrives. Events collected meanwhile stay
  // queued, and a negative time returns at once.
  ProcessUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0)), false);
}

Event Platform::PollEvent() {
  // Never blocks: one pass of the event loop, then the front of the queue, if any.
  QCoreApplication::processEvents();
  return TakeEvent();
}

// ---------------------------------------------------------------------------------------------
// Message boxes and file requesters

bool Platform::MessageBox(const std::string& title, const std::string& text, MessageKind kind) {
  // When AnswerMessage is set, it answers in place of a dialog.
  if (AnswerMessage) return AnswerMessage(kind, title, text);
  // The box opens over the window that caused it; one kept on top would otherwise hide it, its OK
  // with it.
  QWidget* parent = WindowWidget(0);
  QWidget* active = QApplication::activeWindow();
  for (const auto& [number, data] : Windows) {
    QWidget* frame = data->Frame;
    if (!frame || !frame->isVisible() || number == 0) continue;
    // A visible secondary window that stays on top, or the active one, becomes the parent. If
    // several qualify, the one met last in Windows wins.
    if ((frame->windowFlags() & Qt::WindowStaysOnTopHint) || frame == active) parent = frame;
  }
  QMessageBox box(QMessageBox::NoIcon, Q(title), Q(text),
                  kind == MessageKind::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
  if (parent && (parent->windowFlags() & Qt::WindowStaysOnTopHint))
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
  int answer = box.exec();
  // Only a Yes answer counts as true for a question; an OK box always gives true.
  return kind == MessageKind::YesNo ? answer == QMessageBox::Yes : true;
}

std::string Platform::FileRequester(FileKind kind, const std::string& title, const std::string& file,
                                    const std::string& pattern) {
  // When AnswerFile is set, it answers in place of a file dialog.
  if (AnswerFile) return AnswerFile(kind, title, file, pattern);
  QString chosen = kind == FileKind::Open
                       ? QFileDialog::getOpenFileName(WindowWidget(0), Q(title), Q(file), Q(pattern))
                       // The program asks about overwriting itself, with its own words.
                       : QFileDialog::getSaveFileName(WindowWidget(0), Q(title), Q(file), Q(pattern), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
  // A cancelled dialog gives an empty name.
  return S(chosen);
}

}  // namespace zf::ui
