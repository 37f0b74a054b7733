// The search inside the desktop program, on Qt's offscreen platform, with the program's own user
// interface installed and its event poll live:
//   ui_search_bench nps ENGINE [DEPTH] [ROUNDS]  nodes per second beside ENGINE's "bench" (same
//                                                positions and depth), best of ROUNDS each
//   ui_search_bench latency [TRIALS]             delay from a menu choice or a button click to the
//                                                search taking it, and repaints meanwhile
#include "board/fen.h"
#include "engine/uci.h"
#include "search/search.h"
#include "ui/board/board_view.h"
#include "ui/commands/startup.h"
#include "ui/state/desktop.h"
#include "ui/game/desktop_interface.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The UCI engine's own bench positions, as it lists them.
std::vector<std::string> BenchFens() {
  std::ostringstream out;
  zf::UciEngine engine(out, 1 << 10);
  engine.Handle("bench positions");
  std::vector<std::string> fens;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);)
    if (line.find('/') != std::string::npos) fens.push_back(line);
  return fens;
}

struct Program {
  QTemporaryDir Dir;
  zf::ui::Desktop D;
  Program() {
    D.Ui.SetMessageAnswerer([](zf::ui::MessageKind, const std::string&, const std::string&) { return true; });
    zf::ui::StartOptions options;
    options.Folder = Dir.path().toStdString();
    options.RaisePriority = false;
    zf::ui::StartUp(D, options);
    // As the UCI engine plays.
    D.Engine->ResignAllowed = 0;
  }
  ~Program() { zf::ui::ShutDown(D); }
  // A new game from the FEN, as "ucinewgame" and "position fen" do.
  void SetPosition(const std::string& fen) {
    D.Pos->NewGameState();
    D.Engine->NewGame();
    auto next = zf::Position::Create();
    std::string error;
    if (!zf::SetFromFen(*next, fen, &error)) {
      std::fprintf(stderr, "bad FEN %s: %s\n", fen.c_str(), error.c_str());
      std::exit(1);
    }
    next->CopyKeptLine(*D.Pos);
    *D.Pos = *next;
    D.Engine->GameWentOn({});
    D.State.RedrawMode = 1;
    zf::ui::DrawBoard(D);
  }
};

// CPU time of the calling thread: the search and the program's drawing run on it, and other
// processes on a shared machine do not count.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The program's own interface, with the end-of-game message and the pause before it counted
// instead of waiting for a user (they are not the search), and the time spent in its calls.
class NoMessages : public zf::ui::DesktopInterface {
 public:
  using DesktopInterface::DesktopInterface;
  void ShowMessage(std::string_view) override { ++Messages; }
  void Wait(int) override {}
  void EventPoll(zf::Search& search) override {
    const double t = ThreadCpuMs();
    DesktopInterface::EventPoll(search);
    PollMs += ThreadCpuMs() - t;
    ++Polls;
  }
  void SetSearchHeader(std::string_view text) override {
    const double t = ThreadCpuMs();
    DesktopInterface::SetSearchHeader(text);
    HeaderMs += ThreadCpuMs() - t;
    ++Headers;
  }
  void AddPvBlock(const zf::PvBlock& block) override {
    const double t = ThreadCpuMs();
    DesktopInterface::AddPvBlock(block);
    BlockMs += ThreadCpuMs() - t;
    ++Blocks;
  }
  // The computer's move on the board and in the list, after the search.
  void DrawBoard() override {
    const double t = ThreadCpuMs();
    const auto wall = Clock::now();
    DesktopInterface::DrawBoard();
    AfterMs += ThreadCpuMs() - t;
    AfterWallMs += Ms(Clock::now() - wall);
  }
  void RecordMove(const zf::Move& m, std::string_view san) override {
    const double t = ThreadCpuMs();
    const auto wall = Clock::now();
    DesktopInterface::RecordMove(m, san);
    AfterMs += ThreadCpuMs() - t;
    AfterWallMs += Ms(Clock::now() - wall);
  }
  int Messages = 0;
  long long Polls = 0, Headers = 0, Blocks = 0;
  double PollMs = 0, HeaderMs = 0, BlockMs = 0, AfterMs = 0, AfterWallMs = 0;
};

struct Speed {
  long long Nodes = 0;
  double Ms = 0;
  long long Nps() const { return Ms > 0 ? static_cast<long long>(Nodes * 1000 / Ms) : 0; }
  void Add(long long nodes, double ms) { Nodes += nodes, Ms += ms; }
};

long long Field(const QString& text, const QString& name) {
  int at = text.indexOf(name);
  if (at < 0) return -1;
  return text.mid(at + name.size()).section('\n', 0, 0).trimmed().toLongLong();
}

// The engine program's own "bench", by the wall clock as it reports it.
Speed EngineProgramBench(const QString& engine, int depth) {
  QProcess process;
  process.start(engine, {});
  process.write(QString("bench %1\nquit\n").arg(depth).toUtf8());
  process.closeWriteChannel();
  if (!process.waitForFinished(-1)) {
    std::fprintf(stderr, "%s did not run\n", engine.toLocal8Bit().constData());
    std::exit(1);
  }
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  return {Field(out, "Nodes searched  :"), static_cast<double>(Field(out, "Total time (ms) :"))};
}

// Position by position, the UCI engine's search and then the desktop program's on the same
// position, so that a change of the machine's load meets both alike.
int Nps(const QString& engine, int depth, int rounds) {
  const std::vector<std::string> fens = BenchFens();
  Program p;
  NoMessages ui(p.D);
  p.D.Engine->SetUserInterface(&ui);
  std::ostringstream uciOut;
  zf::UciEngine uci(uciOut);
  uci.Handle("setoption name OwnBook value false");
  Speed program, uciCpu, uciWall, desktopCpu, desktopWall;
  for (int round = 0; round < rounds; ++round) {
    Speed e = EngineProgramBench(engine, depth);
    if (e.Nps() > program.Nps()) program = e;
    for (const std::string& fen : fens) {
      uci.Handle("ucinewgame");
      uci.Handle("position fen " + fen);
      uciOut.str("");
      double cpu = ThreadCpuMs();
      auto wall = Clock::now();
      uci.Handle("go depth " + std::to_string(depth));
      uciCpu.Add(uci.Engine().NodeCount, ThreadCpuMs() - cpu);
      uciWall.Add(uci.Engine().NodeCount, Ms(Clock::now() - wall));

      p.SetPosition(fen);
      zf::SearchLimits limits;
      limits.Depth = depth;
      limits.Book = false;
      limits.MoveTimeMs = 1000000000;
      // The move's animation and its entry in the move list afterwards are not the search.
      const double after = ui.AfterMs, afterWall = ui.AfterWallMs;
      cpu = ThreadCpuMs();
      wall = Clock::now();
      p.D.Engine->Start(limits);
      desktopCpu.Add(p.D.Engine->NodeCount, ThreadCpuMs() - cpu - (ui.AfterMs - after));
      desktopWall.Add(p.D.Engine->NodeCount, Ms(Clock::now() - wall) - (ui.AfterWallMs - afterWall));
    }
    std::printf("round %d done\n", round + 1);
    std::fflush(stdout);
  }
  p.D.Engine->SetUserInterface(p.D.Hooks.get());
  std::printf("%zu positions to depth %d, %d rounds; nodes per second\n", fens.size(), depth, rounds);
  std::printf("zanderfeld-engine bench (best, wall clock): %lld\n", program.Nps());
  std::printf("UCI engine search, in this process        : %lld (thread CPU time), %lld (wall clock)\n",
              uciCpu.Nps(), uciWall.Nps());
  std::printf("desktop program search                    : %lld (thread CPU time), %lld (wall clock)\n",
              desktopCpu.Nps(), desktopWall.Nps());
  std::printf("desktop / engine: %.1f %% by CPU time, %.1f %% by wall clock, %.1f %% of the engine program's "
              "figure (goal 97 %% or more)\n",
              100.0 * desktopCpu.Nps() / std::max(1LL, uciCpu.Nps()),
              100.0 * desktopWall.Nps() / std::max(1LL, uciWall.Nps()),
              100.0 * desktopWall.Nps() / std::max(1LL, program.Nps()));
  std::printf("in the desktop search's calls to the program (CPU ms): %lld polls %.1f, %lld headers %.1f, "
              "%lld line blocks %.1f; search total %.1f; the moves drawn and listed afterwards %.1f "
              "(not counted)\n",
              ui.Polls, ui.PollMs, ui.Headers, ui.HeaderMs, ui.Blocks, ui.BlockMs, desktopCpu.Ms, ui.AfterMs);
  if (uciCpu.Nodes != desktopCpu.Nodes || program.Nodes * rounds != uciCpu.Nodes) {
    std::printf("node counts differ (engine program %lld, UCI %lld, desktop %lld): not the same searches\n",
                program.Nodes * rounds, uciCpu.Nodes, desktopCpu.Nodes);
    return 1;
  }
  return 0;
}

// The program's own interface, watched: when the search took the input, and the gaps between
// polls.
class Watched : public NoMessages {
 public:
  using NoMessages::NoMessages;
  void EventPoll(zf::Search& search) override {
    const auto now = Clock::now();
    if (Last != Clock::time_point{}) LongestGap = std::max(LongestGap, now - Last);
    NoMessages::EventPoll(search);
    Last = Clock::now();
    LongestPoll = std::max(LongestPoll, Last - now);
    if (search.StopSearch && TakenAt == Clock::time_point{}) TakenAt = Last;
  }
  Clock::time_point Last{}, TakenAt{};
  Clock::duration LongestGap{}, LongestPoll{};
};

// Paint events reaching the main window's widgets.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* window) : Window(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->window() == Window) {
        ++Paints;
        if (Asked != Clock::time_point{} && Answered == Clock::time_point{}) Answered = Clock::now();
      }
    }
    return false;
  }
  QWidget* Window;
  long long Paints = 0;
  Clock::time_point Asked{}, Answered{};
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

int Latency(int trials) {
  const std::vector<std::string> fens = BenchFens();
  Program p;
  zf::ui::Desktop& d = p.D;
  Watched ui(d);
  d.Engine->SetUserInterface(&ui);
  PaintWatch paints(d.Ui.WindowWidget(zf::ui::MainWindow));
  qApp->installEventFilter(&paints);
  QRandomGenerator random(20261213);

  std::vector<double> taken[2], repaint;
  const char* names[2] = {"menu choice (QAction::trigger)", "button click (QTest::mouseClick)"};
  Clock::duration searching{}, longestGap{}, longestPoll{};
  int decided = 0;
  long long paintsWhileSearching = 0;
  for (int t = 0; t < trials; ++t) {
    p.SetPosition(fens[t % fens.size()]);
    const int kind = t % 2;
    const int delay = 20 + random.bounded(380);
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(delay);
    ui.TakenAt = ui.Last = {};
    ui.LongestGap = ui.LongestPoll = {};
    paints.Asked = paints.Answered = {};
    QObject context;
    QTimer::singleShot(delay, Qt::PreciseTimer, &context, [&] {
      // Input from the window system, and a part of the window to be drawn again (an expose).
      if (kind == 0) d.Ui.MenuAction(zf::ui::MenuFlipBoard)->trigger();
      else QTest::mouseClick(d.Ui.GadgetWidget(zf::ui::BackButton), Qt::LeftButton);
      paints.Asked = due;  // when a real expose would have come
      d.Ui.ClientArea(zf::ui::MainWindow)->update();
    });
    zf::SearchLimits limits;
    limits.Analysis = true;
    limits.Book = false;
    const long long before = paints.Paints;
    const auto start = Clock::now();
    d.Engine->Start(limits);
    searching += Clock::now() - start;
    paintsWhileSearching += paints.Paints - before;
    longestGap = std::max(longestGap, ui.LongestGap);
    longestPoll = std::max(longestPoll, ui.LongestPoll);
    if (ui.TakenAt == Clock::time_point{} || d.State.Current.Kind == zf::ui::EventKind::None) {
      ++decided;  // the analysis found the game decided before the input came
      continue;
    }
    taken[kind].push_back(Ms(ui.TakenAt - due));
    // The paint may come with the poll after the stop: give it the loop's next round.
    if (paints.Answered == Clock::time_point{}) d.Ui.WaitEvent(20);
    if (paints.Answered != Clock::time_point{}) repaint.push_back(Ms(paints.Answered - paints.Asked));
    d.State.Current = {};
    while (d.Ui.PollEvent().Kind != zf::ui::EventKind::None) {
    }
  }
  std::printf("%d searches on the bench positions, input at a random moment 20-400 ms in\n", trials);
  for (int k = 0; k < 2; ++k) {
    auto& v = taken[k];
    std::printf("%-34s: %zu taken, median %.2f ms, max %.2f ms (goal under 50 ms)\n", names[k], v.size(),
                Median(v), v.empty() ? 0 : *std::max_element(v.begin(), v.end()));
  }
  std::printf("%d searches ended by themselves first (a mate found)\n", decided);
  std::printf("longest time between two polls: %.2f ms; longest poll: %.2f ms\n", Ms(longestGap), Ms(longestPoll));
  std::printf("repaints while searching: %lld in %.1f s; expose due to paint: median %.2f ms, max %.2f ms (%zu of %d)\n",
              paintsWhileSearching, Ms(searching) / 1000, Median(repaint),
              repaint.empty() ? 0 : *std::max_element(repaint.begin(), repaint.end()), repaint.size(), trials);
  d.Engine->SetUserInterface(d.Hooks.get());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "nps" && argc > 2)
    return Nps(argv[2], argc > 3 ? std::atoi(argv[3]) : 7, argc > 4 ? std::atoi(argv[4]) : 2);
  if (mode == "latency") return Latency(argc > 2 ? std::atoi(argv[2]) : 60);
  std::fprintf(stderr, "usage: ui_search_bench nps ENGINE [DEPTH] [ROUNDS] | latency [TRIALS]\n");
  return 2;
}
