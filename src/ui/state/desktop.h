// The desktop program's state: the window layer, the UI state, the game and the core objects,
// with the window, gadget and menu numbers every layer addresses. Only data: the layers above
// (board, game, windows, commands) hold the code.
#pragma once

#include "board/position.h"
#include "files/pgn_index.h"
#include "search/search.h"
#include "ui/platform/platform.h"
#include "ui/state/engine_choice.h"
#include "ui/state/game_state.h"
#include "ui/state/ui_state.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace zf::ui {

// Window, gadget and menu numbers.
enum : int { MainWindow = 0, SecondWindow = 1 };
enum : int {
  WhiteClockLabel = 19,
  BlackClockLabel = 20,
  InfoList = 21,
  SearchInfoList = 22,
  MoveListGadget = 23,
  BackButton = 24,
  ForwardButton = 25,
  StartButton = 26,
  EndButton = 27,
  MoveEntryLabel = 28,
  MoveEntryField = 29,
  BookProgressText = 99,
  BookProgressBar = 100,
  LevelTree = 120,
  LevelOkButton = 121,
  BookListView = 100,  // the book lister's window has no progress bar
  PgnListView = 110,
  MessageText = 101,
  EngineListGadget = 130,
  EngineOkButton = 131,
  EngineCancelButton = 132,
  EngineAddButton = 133,
  MessageOkButton = 102,
};
enum : int {
  MenuHumanVsHuman = 1,
  MenuHumanVsComputer = 2,
  MenuResign = 3,
  MenuSearchExtensions = 4,
  Menu3dBoard = 6,
  MenuLoad = 7,
  MenuSave = 8,
  MenuNewGame = 9,
  MenuHint = 10,
  MenuAnalysis = 11,
  MenuSetUpPosition = 12,
  MenuComputerMove = 13,
  MenuLevel = 14,
  MenuFlipBoard = 15,
  MenuPgnList = 16,
  MenuStop = 17,
  MenuUseBook = 18,
  MenuSavePgn = 21,
  MenuOpenPgnGame = 22,
  MenuCopyFen = 19,
  MenuPasteFen = 20,
  MenuChooseEngine = 23,
};

constexpr Rgb WindowColour{230, 230, 230};
constexpr int ClockFont = 100;
// "arial" is not on Linux; Liberation Sans has its metrics.
constexpr const char* ClockFontFamily = "Liberation Sans";

class ViewerLink;
class UciEngine;

struct Desktop {
  Platform Ui;  // needs the QApplication
  UiState State;
  GameState Game;  // written by the game module only
  std::array<QImage, 12> Images;  // the set-up window's button pieces
  std::unique_ptr<Position> Pos;
  std::unique_ptr<Search> Engine;
  std::unique_ptr<UserInterface> Hooks;  // the search's calls into this program
  PgnGames Pgn;         // the PGN file indexed last
  std::string PgnFile;  // its path: "+" moves it into "fertig"
  bool Running = false;
  std::shared_ptr<ViewerLink> Viewer;  // the 3D board link, with its reading thread
  EngineState Engines;                 // which engine plays
  std::shared_ptr<UciEngine> External;  // the chosen external engine while it runs
};

}  // namespace zf::ui
