#include "ui/game/promotion_chooser.h"

#include "board/types.h"
#include "search/search.h"
#include "ui/board/assets.h"
#include "ui/game/gate.h"
#include "ui/link/viewer_link.h"
#include "ui/state/desktop.h"

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

namespace zf::ui {

namespace {

constexpr int ChooserWidth = 262, ChooserHeight = 80;
constexpr Rgb ChooserColour{10, 10, 250};

struct Choice {
  int Picture;  // index into the white half of the board piece set
  const char* Tip;
  const char* Keys;  // German and English initials
};
// Buttons 0..3: queen, rook, bishop, knight; the answer is 4 + the button.
constexpr Choice Choices[4] = {
    {4, "Dame", "DdQq"},
    {1, "Turm", "TtRr"},
    {3, "Läufer", "LlBb"},
    {2, "Springer", "SsNn"},
};

// The piece on the key grey, with the grey left out.
QImage ButtonPicture(int side, int choice) {
  QImage picture(assets::BoardPieces[Choices[choice].Picture + (side == White ? 0 : 6)]);
  QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb grey = qRgb(assets::KeyGrey, assets::KeyGrey, assets::KeyGrey);
  for (int y = 0; y < keyed.height(); ++y)
    for (int x = 0; x < keyed.width(); ++x)
      if (keyed.pixel(x, y) == grey) keyed.setPixel(x, y, qRgba(0, 0, 0, 0));
  return keyed;
}

void OpenChooser(Desktop& d, int side) {
  // At the pointer, but whole inside the main window: a child window is cut at its edges.
  const QPoint mouse = d.Ui.MousePosition(MainWindow);
  const QSize inner = d.Ui.InnerSize(MainWindow);
  const int x = std::clamp(mouse.x(), 0, std::max(0, inner.width() - ChooserWidth));
  const int y = std::clamp(mouse.y(), 0, std::max(0, inner.height() - ChooserHeight));
  d.Ui.OpenWindow(SecondWindow, "", x, y, ChooserWidth, ChooserHeight, Borderless | Child | StayOnTop);
  d.Ui.SetWindowColour(SecondWindow, ChooserColour);
  for (int i = 0; i < 4; ++i) {
    d.Ui.AddImageButton(SecondWindow, i, 10 + 60 * i, 10, 60, 60, ButtonPicture(side, i));
    d.Ui.SetToolTip(i, Choices[i].Tip);
  }
}

// The button a typed key names, or -1.
int ChoiceTyped(const std::string& typed) {
  for (char c : typed)
    for (int i = 0; i < 4; ++i)
      if (std::string(Choices[i].Keys).find(c) != std::string::npos) return i;
  return -1;
}

bool ViewerRuns(Desktop& d) { return d.Viewer && d.Viewer->Running(); }

int ViewerPromotionAnswer(Desktop& d) { return d.Viewer ? d.Viewer->PromotionAnswer() : 0; }

}  // namespace

int PromotionChooser(Desktop& d) {
  PhaseScope phase(d, GamePhase::Choosing);
  // A running viewer is asked too: its bar and the chooser are open together, and whichever is
  // answered first counts.
  if (ViewerRuns(d)) d.Viewer->AskPromotion();
  const int side = d.Pos->Searching && d.Engine ? d.Engine->Scratch().SideToMove : d.Pos->SideToMove;
  OpenChooser(d, side);
  d.Ui.TypedSinceLastLook();  // keys typed before the question are no answer to it
  int choice = -1;
  std::vector<Event> kept;
  while (choice < 0) {
    const Event e = d.Ui.WaitEvent(10);
    if (e.Kind == EventKind::Gadget && e.Window == SecondWindow && e.Gadget >= 0 && e.Gadget < 4) {
      choice = e.Gadget;
    } else if (e.Kind == EventKind::Close && e.Window == MainWindow) {
      // The program is to end: any piece will do.
      d.State.CloseRequested = true;
      choice = 0;
    } else if (e.Kind == EventKind::SizeChange) {
      kept.push_back(e);  // the board must still follow the window
    }
    GateViewerInput(d);
    if (choice < 0) choice = ChoiceTyped(d.Ui.TypedSinceLastLook());
    if (const int kind = ViewerPromotionAnswer(d); choice < 0 && kind != 0) choice = kind - KindPromoteQueen;
  }
  if (d.Viewer) d.Viewer->EndPromotion();
  d.Ui.CloseWindow(SecondWindow);
  for (const Event& e : kept) d.Ui.PostEvent(e);
  return KindPromoteQueen + choice;
}

}  // namespace zf::ui
