/*
 * Writes a ViewerReport as plain text, one keyword per line followed by its space-separated
 * values, into a ".part" file beside the target and then renames it over the target. The order of
 * lines follows the struct: time, board count, board, last move, animation, promotion, then one
 * line per square and per visible button.
 */
#include "viewer/viewer_report.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace zf::viewer {

bool WriteViewerReport(const QString& path, const ViewerReport& report) {
  const QString part = path + ".part";
  QFile file(part);
  // Truncate discards whatever an earlier failed write left in the ".part" file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream out(&file);
  out << "shown " << report.shownNs << "\n";
  out << "boards " << report.boards << "\n";
  out << "board";
  for (int code : report.board.squares) out << ' ' << code;
  out << "\n";
  out << "last_move " << report.board.from << ' ' << report.board.to << ' ' << report.board.redraw << "\n";
  out << "animating " << (report.animating ? 1 : 0) << "\n";
  out << "animation " << report.animationFrames << ' ' << report.animationMs << "\n";
  out << "promotion " << (report.promotion ? 1 : 0) << "\n";
  // One line per entry of squares, named by SquareName of its index, so a report with 64 points
  // yields "square a1 x y" through "square h8 x y".
  for (size_t square = 0; square < report.squares.size(); ++square)
    out << "square " << QString::fromStdString(SquareName(static_cast<int>(square))) << ' '
        << report.squares[square].x() << ' ' << report.squares[square].y() << "\n";
  for (const auto& [text, at] : report.buttons) out << "button " << at.x() << ' ' << at.y() << ' ' << text << "\n";
  out.flush();
  file.close();
  // close() flushes, so a failed write shows up here and the target is left untouched.
  if (file.error() != QFileDevice::NoError) return false;
  // std::rename replaces an existing target in one step; when it fails the result is false and the
  // ".part" file stays behind.
  return std::rename(qPrintable(part), qPrintable(path)) == 0;
}

}  // namespace zf::viewer
