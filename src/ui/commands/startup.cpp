#include "ui/commands/startup.h"

#include "book/book.h"
#include "ui/board/assets.h"
#include "ui/board/board_accessible.h"
#include "ui/board/board_view.h"
#include "ui/commands/event_loop.h"
#include "ui/commands/viewer_commands.h"
#include "ui/game/clocks.h"
#include "ui/game/desktop_interface.h"
#include "ui/game/external_engine.h"
#include "ui/game/game.h"
#include "ui/game/gate.h"
#include "ui/link/viewer_link.h"
#include "ui/state/desktop.h"
#include "ui/windows/engine_settings.h"
#include "ui/windows/move_entry.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QImage>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zf::ui {

namespace {

constexpr Rgb ListBackground{238, 238, 221};
constexpr Rgb DarkBlue{0, 0, 136};

struct MenuEntry {
  int Item;  // 0: a title
  const char* Text;
  bool Check;
};

// Titles and items in menu order; a separator goes between neighbouring items of a title.
constexpr MenuEntry MenuLayout[] = {
    {0, "Datei", false},
    {MenuLoad, "Laden\t[ Stellungen / PGN-Dateien ]", false},
    {MenuSave, "Speichern", false},
    {MenuSavePgn, "PGN speichern", false},
    {MenuOpenPgnGame, "PGN-Partie öffnen", false},
    {MenuCopyFen, "FEN kopieren", false},
    {MenuPasteFen, "FEN einfügen", false},
    {0, "Einstellungen", false},
    {MenuHumanVsHuman, "Mensch gegen Mensch", true},
    {MenuHumanVsComputer, "Mensch gegen Computer", true},
    {MenuResign, "Aufgeben", true},
    {MenuSearchExtensions, "Such Erweiterungen", true},
    {MenuUseBook, "Buch benutzen", true},
    {MenuLevel, "Spiel Stufe", false},
    {MenuChooseEngine, "Engine wählen ...", false},
    {0, "Ansicht", false},
    {Menu3dBoard, "3D-Brett", true},
    {MenuFlipBoard, "Brett drehen", false},
    {0, "Partie", false},
    {MenuNewGame, "Neue Partie", false},
    {MenuHint, "Hilfe\t[ Zugvorschlag ]", false},
    {MenuAnalysis, "Analyse\t[ Permanent Brain ]", true},
    {MenuSetUpPosition, "Stellung eingeben", false},
    {MenuComputerMove, "Computer Zug", false},
    {MenuPgnList, "PGN Liste", false},
    {MenuStop, "Stop", false},
};

// The client area the window is laid out for, and the smallest one at which the board and every
// gadget stay usable.
constexpr QSize DesignedClient{1024, 768};
constexpr QSize MinimumClient{800, 560};
// What the title bar, the menu bar and the borders take from the screen's area.
constexpr QSize FrameAllowance{16, 64};

// The designed client area, or the largest that fits a smaller screen.
QSize StartClientSize(const QRect& available) {
  if (available.isEmpty()) return DesignedClient;
  const QSize room = available.size() - FrameAllowance;
  return {std::clamp(room.width(), MinimumClient.width(), DesignedClient.width()),
          std::clamp(room.height(), MinimumClient.height(), DesignedClient.height())};
}

void CreateMainMenu(Platform& ui) {
  ui.CreateMenu();
  bool first = true;
  for (const MenuEntry& e : MenuLayout) {
    if (e.Item == 0) {
      ui.AddMenuTitle(e.Text);
      first = true;
      continue;
    }
    if (!first) ui.AddMenuSeparator();
    ui.AddMenuItem(e.Item, e.Text, e.Check);
    first = false;
    if (e.Item == MenuChooseEngine) ui.AddMenuSeparator();
  }
}

void CreateGadgets(Platform& ui) {
  ui.AddLabel(MainWindow, WhiteClockLabel, 710, 20, 130, 30, "", TextCentred | SunkenEdge);
  ui.AddLabel(MainWindow, BlackClockLabel, 865, 20, 130, 30, "", TextCentred | SunkenEdge);
  ui.AddListView(MainWindow, InfoList, 680, 515, 315, 210, {{"Info", 310}}, MultiSelect);
  ui.AddListView(MainWindow, SearchInfoList, 20, 515, 645, 210, {{"", 1600}}, MultiSelect);
  // The second column comes once the tables are built, as the lists get their colours.
  ui.AddListView(MainWindow, MoveListGadget, 680, 60, 315, 420, {{"", 157}}, GridLines);
  ui.AddButton(MainWindow, BackButton, 765, 485, 60, 25, "<");
  ui.AddButton(MainWindow, ForwardButton, 850, 485, 60, 25, ">");
  ui.AddButton(MainWindow, StartButton, 680, 485, 60, 25, "|<<");
  ui.AddButton(MainWindow, EndButton, 935, 485, 60, 25, ">>|");
  ui.SetToolTip(BackButton, "Zug zurück");
  ui.SetToolTip(ForwardButton, "Zug vor");
  ui.SetToolTip(StartButton, "Springt an den Anfang der Partie");
  ui.SetToolTip(EndButton, "Springt an das Ende der Partie");
  // Screen readers would say the buttons' arrows and nothing useful for the lists.
  const std::pair<int, const char*> spokenNames[] = {
      {WhiteClockLabel, "Uhr Weiss"},         {BlackClockLabel, "Uhr Schwarz"},
      {MoveListGadget, "Zugliste"},           {SearchInfoList, "Suchinformation"},
      {InfoList, "Info"},                     {BackButton, "Zug zurück"},
      {ForwardButton, "Zug vor"},             {StartButton, "Anfang der Partie"},
      {EndButton, "Ende der Partie"},
  };
  for (auto [gadget, name] : spokenNames) ui.SetAccessibleName(gadget, name);
}

}  // namespace

void ScanOpeningBook(Desktop& d) {
  const std::string path = d.Engine->BookPath;
  d.State.BookEntryCount = 0;
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || !std::ifstream(path, std::ios::binary)) {
    d.Ui.MessageBox("info", "Buch nicht gefunden");
    return;
  }
  d.Ui.OpenWindow(SecondWindow, "", 0, 0, 320, 160, Centred);
  d.Ui.AddProgressBar(SecondWindow, BookProgressBar, 10, 60, 300, 20, 0, static_cast<std::int64_t>(size));
  d.Ui.AddLabel(SecondWindow, BookProgressText, 10, 30, 300, 200, "Bitte warten verarbeite Daten !", TextCentred);
  long records = 0;
  ScanBookWithProgress(path, &records, [&d](uint64_t offset, uint64_t) {
    d.Ui.SetProgress(BookProgressBar, static_cast<std::int64_t>(offset));
    // Keeps the window alive; what the user did waits in the queue for the loop.
    QCoreApplication::processEvents();
  });
  d.State.BookEntryCount = records;
  d.Ui.CloseWindow(SecondWindow);
}

void StartUp(Desktop& d, const StartOptions& options) {
  // Best effort: an ordinary user may not raise it.
  if (options.RaisePriority) setpriority(PRIO_PROCESS, 0, -5);

  std::error_code error;
  d.State.StartFolder = options.Folder.empty() ? std::filesystem::current_path(error).string() : options.Folder;
  d.State.ViewerProgram = options.Viewer.empty()
                              ? (std::filesystem::path(d.State.StartFolder) / ViewerProgramPath).string()
                              : options.Viewer;
  d.Engines.SettingsFile = options.EngineSettings;
  LoadEngineSettings(d.Engines);

  for (int i = 0; i < 12; ++i) d.Images[i] = QImage(assets::ButtonPieces[i]);

  const QSize client = StartClientSize(d.Ui.AvailableArea());
  if (d.Ui.OpenWindow(MainWindow, "Zanderfeld v1.0 demo", 150, 51, client.width(), client.height(), Centred)) {
    d.Ui.SetMinimumInnerSize(MainWindow, MinimumClient.width(), MinimumClient.height());
    d.Ui.SetWindowColour(MainWindow, WindowColour);
    CreateGadgets(d.Ui);
    MakeBoardAccessible(d);
    CreateMoveEntry(d);
  }
  OpenBoardScreen(d);
  CreateMainMenu(d.Ui);
  for (int item : {MenuHumanVsComputer, MenuResign, MenuSearchExtensions, MenuUseBook})
    d.Ui.SetMenuChecked(item, true);
  // The usual keys for a new game and for turning the board.
  d.Ui.MenuAction(MenuNewGame)->setShortcut(QKeySequence::New);
  d.Ui.MenuAction(MenuFlipBoard)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  // A text field with the focus keeps these keys for its own text.
  d.Ui.MenuAction(MenuCopyFen)->setShortcut(QKeySequence::Copy);
  d.Ui.MenuAction(MenuPasteFen)->setShortcut(QKeySequence::Paste);

  for (int label : {WhiteClockLabel, BlackClockLabel}) d.Ui.SetGadgetFont(label, ClockFontFamily, 12);
  d.Ui.SetGadgetColours(WhiteClockLabel, {255, 255, 0}, {0, 0, 0});
  d.Ui.SetGadgetColours(BlackClockLabel, {255, 68, 68}, {0, 0, 0});

  // The tables, the start position and its keys; the search's tables and evaluation.
  d.Pos = Position::Create();
  d.Engine = std::make_unique<Search>(*d.Pos, options.TableEntries);
  d.Engine->BookPath = (std::filesystem::path(d.State.StartFolder) / "buch").string();
  d.Hooks = std::make_unique<DesktopInterface>(d);
  d.Engine->SetUserInterface(d.Hooks.get());

  d.Ui.SetGadgetBackground(InfoList, ListBackground);
  d.Ui.SetGadgetColours(SearchInfoList, DarkBlue, ListBackground);
  d.Ui.SetGadgetTextColour(MoveListGadget, DarkBlue);
  d.Ui.AddColumn(MoveListGadget, "", 157);
  // The two columns are a pixel wider than the list's inside: no scroll bar for that pixel.
  if (auto* list = qobject_cast<QAbstractScrollArea*>(d.Ui.GadgetWidget(MoveListGadget)))
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (d.Ui.InnerSize(MainWindow) != DesignedClient) {
    // A smaller screen: board and gadgets as after a size change.
    ResizeBoard(d);
    PlaceMoveEntry(d);
  }
  DrawStatically(d);

  ScanOpeningBook(d);
  d.Viewer = std::make_shared<ViewerLink>();

  d.State.BoardFlipped = 0;
  d.State.MarkerSprite = DotMarker;
  d.Engine->HumanVsHuman = 0;
  d.Engine->ResignAllowed = 1;
  d.Engine->SearchExtensions = 1;
  // One second per move, both clocks at nothing and counting up.
  d.State.PlayingLevel = 1;
  ResetClocks(d);
  // The game every later path starts from: its first position and FEN, the search's tables.
  NewGameSetup(d);
  EnterPhase(d, GamePhase::Idle);
  d.Running = true;
}

void ShutDown(Desktop& d) {
  d.Running = false;
  StopViewerLink(d);
  StopExternalEngine(d);
  d.Ui.CloseScreen();
  for (int sprite = 0; sprite <= BareBoard; ++sprite) d.Ui.FreeSprite(sprite);
  for (QImage& image : d.Images) image = QImage();
  d.Ui.CloseWindow(SecondWindow);
  d.Ui.CloseWindow(MainWindow);
  d.Engine.reset();
  d.Hooks.reset();
  d.Pos.reset();
}

int Run(Desktop& d) {
  while (RunRound(d)) {
  }
  ShutDown(d);
  return 0;
}

}  // namespace zf::ui
