#include "ui/game/gate.h"

#include "ui/board/board_view.h"
#include "ui/link/viewer_link.h"
#include "ui/state/desktop.h"

#include <string>
#include <utility>

namespace zf::ui {
namespace {

// Every item of the menu, and whether it stays usable while the computer thinks: then choosing it
// stops the search. The others are grey until the computer has moved.
struct MenuRule {
  int Item;
  bool WhileThinking;
};
constexpr MenuRule MenuRules[] = {
    {MenuHumanVsHuman, false}, {MenuHumanVsComputer, false}, {MenuResign, false},
    {MenuSearchExtensions, false}, {Menu3dBoard, false},      {MenuLoad, false},
    {MenuSave, false},          {MenuNewGame, false},         {MenuHint, false},
    {MenuAnalysis, false},      {MenuSetUpPosition, false},   {MenuComputerMove, false},
    {MenuLevel, false},         {MenuFlipBoard, false},       {MenuPgnList, false},
    {MenuStop, true},           {MenuUseBook, true},          {MenuCopyFen, false},
    {MenuPasteFen, false},      {MenuSavePgn, false},         {MenuOpenPgnGame, false},
    {MenuChooseEngine, false},
};

bool AllowedWhileThinking(int item) {
  for (const MenuRule& r : MenuRules)
    if (r.Item == item) return r.WhileThinking;
  return false;
}

bool IsList(int gadget) { return gadget == InfoList || gadget == SearchInfoList || gadget == MoveListGadget; }

bool IsStepButton(int gadget) {
  return gadget == BackButton || gadget == ForwardButton || gadget == StartButton || gadget == EndButton;
}

// The keys that step through the game, as the four buttons do.
bool IsSteppingKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
}

// While the computer thinks: the menu's usable items, the buttons, the stepping keys, a size
// change and the close request end the search; everything else is dropped.
Verdict WhileThinking(const Input& in) {
  switch (in.Kind) {
    case InputKind::Menu:
      return AllowedWhileThinking(in.Number) ? Verdict::Stop : Verdict::Refuse;
    case InputKind::Button:
    case InputKind::SteppingKey:
    case InputKind::SizeChange:
    case InputKind::Close:
      return Verdict::Stop;
    default:
      return Verdict::Refuse;
  }
}

// While the analysis runs the user plays on: clicks go into the move, and whatever asks for a
// command ends the analysis for it.
Verdict WhileAnalysing(const Input& in) {
  switch (in.Kind) {
    case InputKind::BoardMouse:
    case InputKind::ViewerSquare:
      return Verdict::Collect;
    case InputKind::ListClick:
    case InputKind::OtherKey:
    case InputKind::Other:
      return Verdict::Refuse;
    default:
      return Verdict::Stop;
  }
}

// A modal question (promotion piece, message) takes only its own answer; the window still follows
// its size and the program may still be closed.
Verdict WhileModal(const Input& in) {
  return in.Kind == InputKind::SizeChange || in.Kind == InputKind::Close ? Verdict::Take : Verdict::Refuse;
}

}  // namespace

Input Classify(const Event& e) {
  switch (e.Kind) {
    case EventKind::Menu:
      return {InputKind::Menu, e.MenuItem};
    case EventKind::Gadget:
    case EventKind::DoubleClick:
      if (IsStepButton(e.Gadget)) return {InputKind::Button, e.Gadget};
      if (IsList(e.Gadget)) return {InputKind::ListClick, e.Gadget};
      if (e.Gadget == MoveEntryField) return {InputKind::TypedMove, e.Gadget};
      return {InputKind::Other, e.Gadget};
    case EventKind::LeftButton:
    case EventKind::LeftRelease:
    case EventKind::MouseMove:
      return {e.Window == MainWindow ? InputKind::BoardMouse : InputKind::Other, 0};
    case EventKind::Key:
      return {IsSteppingKey(e.X) ? InputKind::SteppingKey : InputKind::OtherKey, e.X};
    case EventKind::SizeChange:
      return {InputKind::SizeChange, e.Window};
    case EventKind::Close:
      return {e.Window == MainWindow ? InputKind::Close : InputKind::Other, e.Window};
    default:
      return {InputKind::Other, 0};
  }
}

Verdict Judge(GamePhase phase, const Input& input) {
  switch (phase) {
    case GamePhase::Idle:
      return Verdict::Take;
    case GamePhase::Thinking:
      return WhileThinking(input);
    case GamePhase::Analysing:
      return WhileAnalysing(input);
    case GamePhase::Choosing:
    case GamePhase::Message:
      return WhileModal(input);
  }
  return Verdict::Refuse;
}

bool MenuAllowed(GamePhase phase, int item) {
  const Verdict v = Judge(phase, {InputKind::Menu, item});
  return v != Verdict::Refuse;
}

bool GateViewerInput(Desktop& d) {
  if (!d.Viewer) return false;
  const GamePhase phase = d.Game.Phase;
  bool stop = false;
  if (std::string clicks = d.Viewer->TakeClicks(); !clicks.empty()) {
    const Verdict v = Judge(phase, {InputKind::ViewerSquare, 0});
    if (v == Verdict::Take || v == Verdict::Collect) d.State.ClickInput += clicks;
    // Analysis: a completed pair is tried at once.
    stop = v == Verdict::Collect && d.State.ClickInput.size() >= 4;
  }
  if (std::string command = d.Viewer->TakeCommand(); !command.empty()) {
    const Verdict v = Judge(phase, {InputKind::ViewerCommand, 0});
    if (v == Verdict::Take || v == Verdict::Stop) d.State.ViewerCommand = std::move(command);
    stop = stop || v == Verdict::Stop;
  }
  return stop;
}

void EnterPhase(Desktop& d, GamePhase phase) {
  d.Game.Phase = phase;
  for (const MenuRule& r : MenuRules)
    if (d.Ui.MenuAction(r.Item)) d.Ui.SetMenuEnabled(r.Item, MenuAllowed(phase, r.Item));
}

PhaseScope::PhaseScope(Desktop& d, GamePhase phase) : D(d), Before(d.Game.Phase) { EnterPhase(d, phase); }

PhaseScope::~PhaseScope() { EnterPhase(D, Before); }

bool InputWhileSearching(Desktop& d, const Event& e) {
  bool stop = GateViewerInput(d);
  // A stop for the viewer's input alone leaves no event for the loop to dispatch.
  if (stop) d.State.Current = {};
  if (e.Kind == EventKind::None) return stop;
  switch (Judge(d.Game.Phase, Classify(e))) {
    case Verdict::Take:
    case Verdict::Stop:
      // The loop reads the event's fields when the search has ended for it.
      d.State.Current = e;
      if (e.Kind == EventKind::Close) d.State.CloseRequested = true;
      return true;
    case Verdict::Collect:
      d.State.Current = e;
      CollectBoardInput(d, e);
      if (d.State.ClickInput.size() < 4) ShowInputMarks(d);
      // A completed pair is tried at once.
      return stop || d.State.ClickInput.size() >= 4;
    case Verdict::Refuse:
      break;
  }
  return stop;
}

}  // namespace zf::ui
