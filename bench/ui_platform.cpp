// Costs of the window layer on the offscreen platform: filling a long list, one board frame
// (scaled board and pieces), the first smooth scale of a sprite, an idle PollEvent, and the
// pace Flip keeps. Prints milliseconds (microseconds for the poll).
#include "ui/platform/platform.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <string>

using Clock = std::chrono::steady_clock;
static double Ms(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zf::ui::Platform ui;
  ui.OpenWindow(0, "bench", 0, 0, 1024, 768);
  ui.AddListView(0, 1, 0, 0, 800, 600, {{"NR.", 50}, {"Event", 200}, {"Weiss", 225}});

  auto t = Clock::now();
  for (int i = 0; i < 200000; ++i) ui.AddRow(1, {std::to_string(i + 1), "Open", "Spieler"});
  ui.PollEvent();
  std::printf("list, 200000 rows added and shown: %.1f ms\n", Ms(t));

  // A long analysis: blocks of three rows on top of a growing log, shown as they come.
  ui.AddListView(0, 2, 0, 600, 645, 210, {{"", 1600}});
  const std::string dashes(210, '-');
  double lastBlocks = 0;
  t = Clock::now();
  for (int block = 0; block < 30000; ++block) {
    auto b = Clock::now();
    ui.InsertRow(2, 0, {dashes});
    ui.InsertRow(2, 1, {"1.) e2-e4    2.) e7-e5    3.) g1-f3"});
    ui.InsertRow(2, 2, {"Tiefe 7       Bewertung-> 0.35     Zeit->1.234 sec."});
    ui.SetCellTextColour(2, 2, 0, {0, 153, 153});
    if (block >= 29000) lastBlocks += Ms(b);
  }
  ui.PollEvent();
  std::printf("log, 30000 blocks of three rows inserted on top: %.1f ms; the last 1000 blocks: %.1f us each\n",
              Ms(t), lastBlocks);

  ui.OpenScreen(0, 0, 0, 468, 489);
  QImage board(520, 520, QImage::Format_RGB888);
  board.fill(QColor(200, 150, 90));
  QImage piece(48, 45, QImage::Format_RGB888);
  piece.fill(QColor(128, 128, 128));
  ui.CreateSprite(0, board);
  ui.CreateSprite(1, piece);
  ui.ZoomSprite(0, 468, 489);
  ui.ZoomSprite(1, 46, 45);
  t = Clock::now();
  ui.DrawScaledSprite(0, 0, 0);
  ui.DrawScaledSprite(1, 0, 0);
  std::printf("first scaled draw of board and piece (scaling included): %.2f ms\n", Ms(t));

  constexpr int kFrames = 200;
  t = Clock::now();
  for (int f = 0; f < kFrames; ++f) {
    ui.DrawScaledSprite(0, 0, 0);
    for (int p = 0; p < 32; ++p) ui.DrawScaledSprite(1, 21 + 54 * (p % 8), 28 + 56 * (p / 8));
    ui.CaptureSprite(15, 0, 0, 468, 489);
  }
  std::printf("board frame (board, 32 pieces, snapshot): %.3f ms\n", Ms(t) / kFrames);

  constexpr int kPolls = 100000;
  t = Clock::now();
  for (int i = 0; i < kPolls; ++i) ui.PollEvent();
  std::printf("idle PollEvent: %.2f us\n", Ms(t) * 1000 / kPolls);

  ui.Flip();
  t = Clock::now();
  for (int f = 0; f < 60; ++f) ui.Flip();
  std::printf("60 flips: %.1f ms (display pace about 1000)\n", Ms(t));
  return 0;
}
