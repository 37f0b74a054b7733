// The program's small window layer over Qt Widgets: windows, gadgets and the menu addressed by
// number, one queue of our own events, message boxes and file requesters, the drawing surface with
// its sprites, and the keyboard text. One instance lives on the GUI thread after the QApplication.
#pragma once

#include <QImage>
#include <QWidget>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <chrono>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAbstractItemModel;
class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

namespace zf::ui {

struct Rgb {
  int R = 0, G = 0, B = 0;
};

// Passed to MoveGadget for a value that stays as it is.
constexpr int Keep = INT_MIN;

// LeftRelease and MouseMove belong to a drag on a client area: moves are reported only while the
// left button is held there, and a release only when the pointer moved since the press (a plain
// click stays one LeftButton event).
enum class EventKind {
  None, Menu, Gadget, DoubleClick, SizeChange, Move, Close, LeftButton, RightButton, Key, LeftRelease, MouseMove
};

struct Event {
  EventKind Kind = EventKind::None;
  int Window = -1;
  int Gadget = -1;
  int MenuItem = -1;
  int X = 0;  // client coordinates for button events; the Qt key for key events
  int Y = 0;
};

enum WindowFlag : unsigned {
  Borderless = 1,
  Child = 2,      // child of the main window, placed relative to its client area
  StayOnTop = 4,
  Centred = 8,    // centred on the screen (a child: on the main window's client area)
  OverMain = 16,  // centred over the main window
};

enum GadgetFlag : unsigned {
  TextCentred = 1,
  SunkenEdge = 2,
  MultiSelect = 4,
  GridLines = 8,
};

enum class MessageKind { Ok, YesNo };
enum class FileKind { Open, Save };

struct ListColumn {
  std::string Title;
  int Width = 100;
};

class ClientArea;
class Frame;
class InputFilter;
class ListModel;
struct WindowData;

// Drops what accessibility made of a widget while it was being built (Qt asks as soon as a widget
// exists, before its class or name are final); the next ask goes through the factories again.
void ForgetAccessible(QObject* object);

class Platform {
 public:
  Platform();
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Windows. Window 0 is the main window; its client area (below the menu bar) gets w x h.
  bool OpenWindow(int window, const std::string& title, int x, int y, int w, int h, unsigned flags = 0);
  void CloseWindow(int window);
  bool WindowExists(int window) const;
  void SetWindowColour(int window, Rgb colour);
  void MoveWindow(int window, int x, int y);
  QPoint WindowPosition(int window) const;  // the frame's position on the screen
  void SetInnerSize(int window, int w, int h);
  QSize InnerSize(int window) const;
  // The frame cannot be made smaller than a client area of w x h.
  void SetMinimumInnerSize(int window, int w, int h);
  // The screen's area for windows (without panels); empty where there is no real screen. Tests
  // give one with SetAvailableArea.
  QRect AvailableArea() const;
  void SetAvailableArea(QRect area) { GivenArea = area; }
  // Last mouse position seen over the window's client area, (-1, -1) when outside.
  QPoint MousePosition(int window) const;
  // A left press and release at the mouse position on the main window, for whatever lies there.
  void SynthesiseClick();
  // The same at a point of the main window's client area; nothing when it lies outside.
  void SynthesiseClick(QPoint at);
  QWidget* WindowWidget(int window) const;  // the top-level frame
  QWidget* ClientArea(int window) const;

  // Gadgets; numbers are program-wide, a new gadget replaces an old one of the same number.
  bool AddLabel(int window, int gadget, int x, int y, int w, int h, const std::string& text, unsigned flags = 0);
  bool AddButton(int window, int gadget, int x, int y, int w, int h, const std::string& text);
  bool AddImageButton(int window, int gadget, int x, int y, int w, int h, const QImage& image);
  // A one-line text field; Enter in it is a gadget event. Keys typed there are the field's, not
  // the window's.
  bool AddStringGadget(int window, int gadget, int x, int y, int w, int h, const std::string& text = "");
  bool AddListView(int window, int gadget, int x, int y, int w, int h, const std::vector<ListColumn>& columns,
                   unsigned flags = 0);
  bool AddTree(int window, int gadget, int x, int y, int w, int h);
  bool AddProgressBar(int window, int gadget, int x, int y, int w, int h, std::int64_t min, std::int64_t max);
  void FreeGadget(int gadget);
  bool GadgetExists(int gadget) const;
  QWidget* GadgetWidget(int gadget) const;

  void MoveGadget(int gadget, int x, int y, int w = Keep, int h = Keep);
  QRect GadgetRect(int gadget) const;
  void SetGadgetText(int gadget, const std::string& text);
  std::string GadgetText(int gadget) const;
  void SetGadgetFont(int gadget, const std::string& family, int points);
  // Text and background colour of a label, or the default colours of a list.
  void SetGadgetColours(int gadget, Rgb text, Rgb background);
  void SetGadgetTextColour(int gadget, Rgb text);
  void SetGadgetBackground(int gadget, Rgb background);
  void SetToolTip(int gadget, const std::string& text);
  std::string ToolTip(int gadget) const;
  void SetGadgetEnabled(int gadget, bool enabled);
  void SetGadgetFocus(int gadget);
  // The name screen readers say for a gadget; a named label gives its text as its value.
  void SetAccessibleName(int gadget, const std::string& name);
  // The button Enter presses in its window; it takes the keyboard focus and its window is activated.
  void SetDefaultButton(int gadget);

  // Report lists.
  void AddColumn(int gadget, const std::string& title, int width);
  void AddRow(int gadget, const std::vector<std::string>& cells);
  // Puts the list's rows in a model of the caller's (owned by the list from then on), for lists
  // too long to hold as cells; the row and cell calls above then leave the list alone.
  void SetListModel(int gadget, QAbstractItemModel* model);
  // A row at index (0: on top); the rows from there on move down.
  void InsertRow(int gadget, int index, const std::vector<std::string>& cells);
  void SetColumnTitle(int gadget, int column, const std::string& title);
  std::string ColumnTitle(int gadget, int column) const;
  void ClearRows(int gadget);
  int RowCount(int gadget) const;
  void SetCellText(int gadget, int row, int column, const std::string& text);
  std::string CellText(int gadget, int row, int column) const;
  void SetCellBackground(int gadget, int row, int column, Rgb colour);
  void SetCellTextColour(int gadget, int row, int column, Rgb colour);
  void SelectRow(int gadget, int row);  // -1 clears the selection
  int SelectedRow(int gadget) const;    // first selected row or -1
  std::vector<int> SelectedRows(int gadget) const;
  void ScrollToRow(int gadget, int row);

  // Tree lists: items in order, level 0 or 1; the index is the item's place in that order.
  void AddTreeItem(int gadget, const std::string& text, int level);
  void SelectTreeItem(int gadget, int index);
  int SelectedTreeItem(int gadget) const;

  void SetProgress(int gadget, std::int64_t value);

  // The menu of the main window, built in order: titles, items, separators.
  void CreateMenu();
  void AddMenuTitle(const std::string& title);
  void AddMenuItem(int item, const std::string& text, bool checkItem = false);
  void AddMenuSeparator();
  // An item number the menu does not have, like an unknown gadget number, is the caller's fault:
  // debug builds stop there. MenuAction, GadgetWidget and GadgetExists only look.
  void SetMenuChecked(int item, bool checked);
  bool MenuChecked(int item) const;
  void SetMenuEnabled(int item, bool enabled);
  bool MenuEnabled(int item) const;
  QAction* MenuAction(int item) const;

  // Events. WaitEvent(ms < 0) waits without a time-out.
  Event WaitEvent(int ms);
  Event PollEvent();
  // Runs Qt's events for ms milliseconds and leaves ours queued.
  void Pause(int ms);
  void PostEvent(const Event& event);
  std::size_t PendingEvents() const { return Queue.size(); }

  // Keyboard: what was typed on the main window since the last call (UTF-8).
  std::string TypedSinceLastLook();

  // Message boxes and file requesters. The answerers, when set, stand in for the real dialogs
  // (tests only).
  using MessageAnswerer = std::function<bool(MessageKind, const std::string& title, const std::string& text)>;
  using FileAnswerer = std::function<std::string(FileKind, const std::string& title, const std::string& file,
                                                 const std::string& pattern)>;
  bool MessageBox(const std::string& title, const std::string& text, MessageKind kind = MessageKind::Ok);
  // Pattern as Qt writes filters: "Stellungen (*.txt);;PGN (*.pgn)". Empty text when cancelled.
  std::string FileRequester(FileKind kind, const std::string& title, const std::string& file,
                            const std::string& pattern);
  void SetMessageAnswerer(MessageAnswerer answerer) { AnswerMessage = std::move(answerer); }
  void SetFileAnswerer(FileAnswerer answerer) { AnswerFile = std::move(answerer); }

  // The drawing surface: one back buffer on a window, shown as last flipped.
  bool OpenScreen(int window, int x, int y, int w, int h);
  void CloseScreen();
  bool ScreenOpen() const;
  QWidget* Screen() const;  // the widget showing the surface, or null
  QSize ScreenSize() const;
  void ClearScreen(Rgb colour);
  // A sprite from a picture; RGB 128,128,128 is its transparent colour.
  void CreateSprite(int sprite, const QImage& image);
  // Captures a rectangle of the back buffer into a sprite (clipped to the surface).
  void CaptureSprite(int sprite, int x, int y, int w, int h);
  bool SpriteExists(int sprite) const;
  QSize SpriteSize(int sprite) const;
  void FreeSprite(int sprite);
  void DrawSprite(int sprite, int x, int y);             // opaque
  void DrawTransparentSprite(int sprite, int x, int y);  // transparent colour left out
  // The size at which DrawScaledSprite draws; the smooth scaled copy is made once per size.
  void ZoomSprite(int sprite, int w, int h);
  void DrawScaledSprite(int sprite, int x, int y);
  // The part w x h at x, y of a sprite, drawn opaque at the same place (a snapshot's piece of
  // background).
  void DrawSpritePart(int sprite, int x, int y, int w, int h);
  // Plain shapes over the picture, alpha 0 (invisible) to 255 (opaque).
  void FillBox(int x, int y, int w, int h, Rgb colour, int alpha = 255);
  void FillDisc(int centreX, int centreY, int radius, Rgb colour, int alpha = 255);
  // Shows the back buffer, at most one frame per display period; Qt's events flow while it waits.
  void Flip();
  // Called after every Flip, once the new frame is the shown one.
  void SetFlipListener(std::function<void()> listener) { FlipListener = std::move(listener); }
  const QImage& BackBuffer() const;
  const QImage& ShownFrame() const;
  std::uint64_t FrameCount() const { return Frames; }
  // When the first frame was shown (start-up timing).
  std::chrono::steady_clock::time_point FirstFrameTime() const { return FirstFrame; }

 private:
  friend class Frame;
  friend class ClientArea;
  friend class InputFilter;
  void Enqueue(const Event& event) { Queue.push_back(event); }
  // A drag's moves overwrite one another while the loop is busy: only the latest position counts.
  void EnqueueMotion(const Event& event);
  void KeyTyped(const QString& text);
  void MouseSeen(int window, QPoint position);
  struct Sprite;
  WindowData* Window(int window) const;
  QWidget* FindGadget(int gadget) const;
  QWidget* Gadget(int gadget) const;  // a known gadget; an unknown number is reported
  QAction* MenuItem(int item) const;  // likewise for the menu
  ListModel* List(int gadget) const;
  bool PlaceGadget(int window, int gadget, QWidget* widget, int x, int y, int w, int h);
  void ProcessUntil(std::chrono::steady_clock::time_point deadline, bool untilEvent);
  Event TakeEvent();
  void KeepClientSize();
  const QImage& Keyed(Sprite& sprite);

  std::unique_ptr<InputFilter> Filter;
  std::map<int, std::unique_ptr<WindowData>> Windows;
  std::deque<Event> Queue;
  QMenuBar* MenuBar = nullptr;
  // Numbers resolved to their objects once, when they are made.
  std::map<int, QPointer<QWidget>> Gadgets;
  std::map<int, QPointer<QAction>> MenuItems;
  QRect GivenArea;
  QMenu* CurrentMenu = nullptr;
  std::string Typed;
  MessageAnswerer AnswerMessage;
  FileAnswerer AnswerFile;

  QPointer<QWidget> ScreenWidget;
  QImage Back, Front;
  std::map<int, std::unique_ptr<Sprite>> Sprites;
  std::chrono::steady_clock::time_point LastFlip{};
  std::uint64_t Frames = 0;
  std::function<void()> FlipListener;
  std::chrono::steady_clock::time_point FirstFrame{};
};

}  // namespace zf::ui
