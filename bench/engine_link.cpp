// An external UCI engine in the desktop program (offscreen): the time from the user's move to the
// engine's "go", from its "bestmove" to the move on the board, and the window's answer to a click
// and to an expose while the engine thinks, beside the same while the program is idle. A move on
// the board slides a frame at a time: the user's move's slide comes before the "go", the engine's
// after its "bestmove", and the step back slides too.
// Usage: zf_engine_link_bench ENGINE [TRIALS] [MOVE_MS]
#include "desktop_bench.h"

#include "ui/board/board_view.h"
#include "ui/commands/event_loop.h"
#include "ui/game/external_engine.h"
#include "ui/game/game.h"
#include "ui/link/uci_engine.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

using zf::bench::Clock;
using zf::bench::Ms;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void Report(const char* what, const std::vector<double>& v) {
  std::printf("%-46s median %7.2f ms, max %7.2f ms (%zu)\n", what, Median(v), Max(v), v.size());
}

// Paint events reaching the main window, the first after an expose was asked for.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* window) : Window(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && widget && widget->window() == Window && Asked != Clock::time_point{} &&
        Answered == Clock::time_point{})
      Answered = Clock::now();
    return false;
  }
  QWidget* Window;
  Clock::time_point Asked{}, Answered{};
};

// The user's move by two clicks on its squares, as the window system would bring them.
void PostMove(zf::ui::Desktop& d, const char* move) {
  for (int k = 0; k < 4; k += 2) {
    const int square = zf::A1 + (move[k] - 'a') + 12 * (move[k + 1] - '1');
    const QPoint centre = zf::ui::SquareRect(d, square).center();
    d.Ui.PostEvent({zf::ui::EventKind::LeftButton, zf::ui::MainWindow, -1, -1, centre.x(), centre.y()});
  }
}

void Rounds(zf::ui::Desktop& d, int guard = 400) {
  while (guard-- > 0 && d.Ui.PendingEvents() > 0) zf::ui::RunRound(d);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: zf_engine_link_bench ENGINE [TRIALS] [MOVE_MS]\n");
    return 2;
  }
  const int trials = argc > 2 ? std::atoi(argv[2]) : 20;
  const int moveMs = argc > 3 ? std::atoi(argv[3]) : 300;
  QTemporaryDir folder;
  zf::ui::Desktop d;
  zf::bench::StartQuietly(d, folder);
  d.Engines.Chosen.Program = argv[1];
  d.State.LevelMoveTimeMs = moveMs;
  d.Running = true;
  PaintWatch paints(d.Ui.WindowWidget(zf::ui::MainWindow));
  qApp->installEventFilter(&paints);
  QRandomGenerator random(20261213);
  const char* firstMoves[] = {"e2e4", "d2d4", "c2c4", "g1f3", "b1c3", "e2e3", "d2d3", "g2g3"};

  std::vector<double> toGo, toBoard, clickThinking, clickIdle, paintThinking, paintIdle;
  for (int t = 0; t < trials; ++t) {
    zf::ui::NewGame(d);
    // The engine's first start is not the user's move's cost.
    if (t == 0) {
      std::string why;
      if (!zf::ui::StartChosenEngine(d, &why)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
        return 1;
      }
    }
    // A click on "<" at a random moment while the engine thinks, or an expose.
    const bool click = t % 2 == 0;
    const int delay = 20 + random.bounded(std::max(1, moveMs - 60));
    Clock::time_point due{};
    QObject context;
    QTimer::singleShot(delay, Qt::PreciseTimer, &context, [&] {
      due = Clock::now();
      if (click) {
        QTest::mouseClick(d.Ui.GadgetWidget(zf::ui::BackButton), Qt::LeftButton);
      } else {
        paints.Asked = due;
        paints.Answered = {};
        d.Ui.ClientArea(zf::ui::MainWindow)->update();
      }
    });
    const Clock::time_point moved = Clock::now();
    PostMove(d, firstMoves[t % 8]);
    Rounds(d);
    const Clock::time_point done = Clock::now();
    const zf::ui::UciEngine* e = d.External.get();
    if (!e) {
      std::fprintf(stderr, "the engine failed\n");
      return 1;
    }
    toGo.push_back(Ms(moved, e->GoSentAt()));
    if (click && e->StopSentAt() > e->GoSentAt()) clickThinking.push_back(Ms(due, e->StopSentAt()));
    if (!click && paints.Answered != Clock::time_point{}) paintThinking.push_back(Ms(paints.Asked, paints.Answered));
    if (d.Pos->Game.GameIndex == 2) toBoard.push_back(Ms(e->BestMoveAt(), done));

    // The same inputs while the program waits for the user.
    if (click) {
      const Clock::time_point at = Clock::now();
      const int before = d.Pos->Game.GameIndex;
      QTest::mouseClick(d.Ui.GadgetWidget(zf::ui::BackButton), Qt::LeftButton);
      while (d.Pos->Game.GameIndex == before && Ms(at, Clock::now()) < 1000) zf::ui::RunRound(d);
      clickIdle.push_back(Ms(at, Clock::now()));
    } else {
      paints.Asked = Clock::now();
      paints.Answered = {};
      d.Ui.ClientArea(zf::ui::MainWindow)->update();
      while (paints.Answered == Clock::time_point{} && Ms(paints.Asked, Clock::now()) < 1000) zf::ui::RunRound(d);
      paintIdle.push_back(Ms(paints.Asked, paints.Answered));
    }
  }
  std::printf("%s, %d moves at %d ms a move (offscreen)\n", argv[1], trials, moveMs);
  Report("user's move to the engine's go:", toGo);
  Report("engine's bestmove to the move on the board:", toBoard);
  Report("click on \"<\" while it thinks, to stop sent:", clickThinking);
  Report("click on \"<\" while idle, to the step drawn:", clickIdle);
  Report("expose while it thinks, to the paint:", paintThinking);
  Report("expose while idle, to the paint:", paintIdle);
  zf::ui::ShutDown(d);
  return 0;
}
