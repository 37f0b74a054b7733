/*
 * Wires a BoardView3D, a promotion bar floating over it and a row of game buttons to a ProgramLink
 * that speaks ViewerProtocol. Lines from the program go through OnLine into protocol_, which
 * returns answers to send and an event that either shows a board or opens the promotion bar. User
 * requests are queued in protocol_ and released by Poll at most one per call, never while a reply
 * is pending. Clicks and boards feed watch_, whose wait time Rewatch turns into watchTimer_.
 * Report rewrites the report file after each visible change, and a screenshot follows each
 * finished animation once a board after the start position has arrived.
 */
#include "viewer/viewer_window.h"

#include "viewer/viewer_report.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <map>

namespace zf::viewer {

namespace {

constexpr int kPollMs = 20;           // how often the viewer says it is ready
// Poll holds requests back until protocol_ has started or this many milliseconds have passed since
// construction.
constexpr int kStartGraceMs = 1500;   // how long to wait for the start position before asking
// Once a reply is this late, Poll makes protocol_ forget it so that queued requests can go out
// again.
constexpr int kReplyTimeoutMs = 5000; // a program that stops answering is not waited for longer

}  // namespace

// kReady is sent last, after every signal is connected, so no line answering it can arrive
// unhandled.
ViewerWindow::ViewerWindow(QString screenshot, int input, int output)
    : link_(input, output), screenshot_(std::move(screenshot)) {
  setWindowTitle("Zanderfeld 3D");
  resize(900, 780);
  auto* layout = new QVBoxLayout(this);
  view_ = new BoardView3D(this);
  layout->addWidget(view_, 1);

  // Over the view, so that the board does not jump when it opens.
  promotionBar_ = new QFrame(view_);
  promotionBar_->setObjectName("promotion");
  promotionBar_->setStyleSheet("#promotion { background: rgba(24, 26, 30, 215); border: 1px solid rgb(214, 176, 96);"
                               " border-radius: 6px; } QLabel { color: rgb(240, 225, 200); font-weight: bold; }");
  auto* promotion = new QHBoxLayout(promotionBar_);
  promotion->addWidget(new QLabel("Umwandeln in:", promotionBar_));
  AddButton(promotion, "Dame", "D", [this] { ChoosePromotion(kQueen); });
  AddButton(promotion, "Turm", "T", [this] { ChoosePromotion(kRook); });
  AddButton(promotion, "Läufer", "L", [this] { ChoosePromotion(kBishop); });
  AddButton(promotion, "Springer", "S", [this] { ChoosePromotion(kKnight); });
  promotionBar_->hide();
  view_->installEventFilter(this);

  auto* buttons = new QHBoxLayout;
  AddButton(buttons, "Neue Partie", "N", [this] { Request(ViewerProtocol::kNewGame); });
  AddButton(buttons, "Zug zurück", "Pfeil links", [this] { Request(ViewerProtocol::kTakeBack); });
  AddButton(buttons, "Zug vor", "Pfeil rechts", [this] { Request(ViewerProtocol::kForward); });
  AddButton(buttons, "Computer zieht", "Leertaste", [this] { Request(ViewerProtocol::kComputerMove); });
  // Flipping is local to the view; nothing is sent to the program.
  AddButton(buttons, "Brett drehen", "F", [this] { view_->Flip(); });
  layout->addLayout(buttons);

  // The click goes to watch_ with the board as currently shown before the square name is queued,
  // so watch_ can compare it with the next board.
  connect(view_, &BoardView3D::SquareClicked, this, [this](int square) {
    watch_.Clicked(square, view_->Board());
    view_->SetSelected(watch_.Selected());
    Request(SquareName(square));
    Rewatch();
  });
  watchTimer_.setSingleShot(true);
  connect(&watchTimer_, &QTimer::timeout, this, &ViewerWindow::OnWatchTimeout);
  connect(view_, &BoardView3D::AnimationFinished, this, [this] {
    // Only once a board after the start position has come in; after the 150 ms delay
    // SaveScreenshot checks again that no animation is running.
    if (!screenshot_.isEmpty() && updatesShown_ > 0) QTimer::singleShot(150, this, &ViewerWindow::SaveScreenshot);
    Report();
  });
  connect(view_, &BoardView3D::BoardShown, this, [this](qint64 steadyNs) {
    shownNs_ = steadyNs;
    ++boardsShown_;
    Report();
  });
  connect(&link_, &ProgramLink::LineReceived, this, &ViewerWindow::OnLine);
  // Closing the link closes the window, and closeEvent sends kClose unless it has already been
  // sent.
  connect(&link_, &ProgramLink::Closed, this, &ViewerWindow::close);
  connect(&poll_, &QTimer::timeout, this, &ViewerWindow::Poll);
  sinceStart_.start();
  sinceRequest_.start();
  poll_.start(kPollMs);
  link_.Send(ViewerProtocol::kReady);
}

QPushButton* ViewerWindow::AddButton(QLayout* layout, const QString& text, const QString& tip,
                                     std::function<void()> action) {
  // Parented to the window so that Report finds it through findChildren, the promotion buttons
  // included.
  auto* button = new QPushButton(text, this);
  button->setToolTip("Taste: " + tip);
  button->setFocusPolicy(Qt::NoFocus);  // keys belong to the window
  connect(button, &QPushButton::clicked, this, action);
  layout->addWidget(button);
  return button;
}

void ViewerWindow::OnLine(const std::string& line) {
  const ViewerProtocol::Result result = protocol_.OnLine(line);
  for (const std::string& answer : result.send) link_.Send(answer);
  // Any answer counts as contact, so the reply timeout starts afresh.
  if (!result.send.empty()) sinceRequest_.restart();
  switch (result.event) {
    case ViewerProtocol::Event::NewBoard:
      // Only NewBoard counts towards screenshots; falling through shares the hiding of the bar and
      // the redraw.
      ++updatesShown_;
      [[fallthrough]];
    case ViewerProtocol::Event::StartBoard:
      // A board means the promotion was decided, here or by the program's own choice.
      promotionBar_->hide();
      ShowBoard();
      break;
    case ViewerProtocol::Event::Promotion:
      watch_.OnPromotion();
      Rewatch();
      PlacePromotionBar();
      promotionBar_->show();
      promotionBar_->raise();
      QTimer::singleShot(0, this, &ViewerWindow::Report);  // once the bar has its place
      break;
    default:
      break;
  }
}

// The view gets the board first; watch_ then judges it, with -1 clearing an earlier refusal mark.
void ViewerWindow::ShowBoard() {
  view_->ShowBoard(protocol_.Board());
  switch (watch_.OnBoard(protocol_.Board())) {
    case MoveWatch::Verdict::Refused: view_->ShowRefused(watch_.RefusedSquare()); break;
    case MoveWatch::Verdict::Taken: view_->ShowRefused(-1); break;
    case MoveWatch::Verdict::None: break;
  }
  view_->SetSelected(watch_.Selected());
  Rewatch();
}

void ViewerWindow::OnWatchTimeout() {
  if (watch_.OnTimeout()) view_->ShowRefused(watch_.RefusedSquare());
  view_->SetSelected(watch_.Selected());
  Rewatch();
}

void ViewerWindow::Rewatch() {
  // A negative wait means watch_ expects nothing, so a pending timeout is cancelled.
  if (const int ms = watch_.WaitMs(); ms >= 0) watchTimer_.start(ms);
  else watchTimer_.stop();
}

void ViewerWindow::PlacePromotionBar() {
  promotionBar_->adjustSize();
  const QSize size = promotionBar_->sizeHint();
  // Centred horizontally 12 px below the view's top edge: a view 900 wide and a bar 400 wide give
  // x = 250.
  promotionBar_->setGeometry((view_->width() - size.width()) / 2, 12, size.width(), size.height());
}

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::Resize) PlacePromotionBar();
  // The base result is returned, so the view still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void ViewerWindow::Poll() {
  if (!link_.InputOpen() || closing_) return;
  // While a reply is pending nothing new is sent; past the timeout the reply is dropped and the
  // next poll may send.
  if (protocol_.Waiting()) {
    if (sinceRequest_.elapsed() > kReplyTimeoutMs) protocol_.ForgetReply();
    return;
  }
  if (!protocol_.Started() && sinceStart_.elapsed() < kStartGraceMs) return;
  if (auto request = protocol_.NextRequest()) {
    link_.Send(*request);
    sinceRequest_.restart();
  }
}

// Polling at once sends the command without waiting for the next timer tick when nothing is
// pending.
void ViewerWindow::Request(const std::string& command) {
  protocol_.Queue(command);
  Poll();
}

void ViewerWindow::ChoosePromotion(int code) {
  // Hidden before Report, so the report already says the choice is closed.
  promotionBar_->hide();
  link_.Send(ViewerProtocol::PromotionAnswer(code));
  Report();
}

void ViewerWindow::SetReportFile(QString path) {
  report_ = std::move(path);
  Report();
}

void ViewerWindow::Report() {
  // With no report file set, nothing is gathered or written.
  if (report_.isEmpty()) return;
  ViewerReport report;
  report.shownNs = shownNs_;
  report.boards = boardsShown_;
  report.board = view_->Board();
  report.animating = view_->Animating();
  report.animationFrames = view_->AnimationFrames();
  report.animationMs = view_->AnimationMs();
  report.promotion = promotionBar_->isVisible();
  // Index order 0..63 matches the square names the report writes, and each point is mapped to
  // global screen coordinates.
  for (int square = 0; square < 64; ++square)
    report.squares.push_back(view_->mapToGlobal(view_->PointOf(square)).toPoint());
  for (QPushButton* button : findChildren<QPushButton*>())
    if (button->isVisible()) report.buttons.emplace_back(button->text(), button->mapToGlobal(button->rect().center()));
  if (!WriteViewerReport(report_, report)) std::fprintf(stderr, "divuvu-3d-i: cannot write %s\n", qPrintable(report_));
}

void ViewerWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  Report();
}

void ViewerWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  QTimer::singleShot(0, this, &ViewerWindow::Report);  // after the layout has placed the view
}

void ViewerWindow::SaveScreenshot() {
  // Written aside and renamed, so that a reader never sees half a picture.
  const QString part = screenshot_ + ".part.png";
  // save() failing leaves the previous screenshot in place; the rename result is not checked.
  if (!view_->Animating() && view_->grabFramebuffer().save(part)) std::rename(qPrintable(part), qPrintable(screenshot_));
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
  // closing_ ensures kClose is sent only once even if close runs again, and it also stops Poll.
  if (!closing_) link_.Send(ViewerProtocol::kClose);
  closing_ = true;
  event->accept();
}

void ViewerWindow::keyPressEvent(QKeyEvent* event) {
  // While the bar is open, D, T, L and S choose a piece; any other key, N included, falls through
  // to the normal keys.
  if (promotionBar_->isVisible()) {
    const std::map<int, int> pieces = {{Qt::Key_D, kQueen}, {Qt::Key_T, kRook}, {Qt::Key_L, kBishop}, {Qt::Key_S, kKnight}};
    if (auto it = pieces.find(event->key()); it != pieces.end()) return ChoosePromotion(it->second);
  }
  switch (event->key()) {
    case Qt::Key_N: return Request(ViewerProtocol::kNewGame);
    case Qt::Key_Left:
    case Qt::Key_Backspace: return Request(ViewerProtocol::kTakeBack);
    case Qt::Key_Right: return Request(ViewerProtocol::kForward);
    case Qt::Key_Space: return Request(ViewerProtocol::kComputerMove);
    case Qt::Key_F: return view_->Flip();
    default: QWidget::keyPressEvent(event);
  }
}

}  // namespace zf::viewer
