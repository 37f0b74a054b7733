#pragma once
// The pipes to the desktop program: lines from standard input as they arrive, without ever
// blocking the window, and lines written to standard output.

#include "viewer/viewer_protocol.h"

#include <QObject>
#include <QSocketNotifier>

namespace zf::viewer {

class ProgramLink : public QObject {
  Q_OBJECT

 public:
  // Reads lines from input and writes to output: the standard ones unless told otherwise.
  explicit ProgramLink(int input = 0, int output = 1, QObject* parent = nullptr);
  // Writes the line and its line feed; false once the program no longer reads.
  bool Send(const std::string& line);
  bool InputOpen() const { return open_; }

 signals:
  void LineReceived(const std::string& line);
  void Closed();

 private:
  void ReadSome();

  int input_, output_;
  QSocketNotifier notifier_;
  LineSplitter splitter_;
  bool open_ = true;     // input not yet at its end
  bool broken_ = false;  // output no longer read
};

}  // namespace zf::viewer
