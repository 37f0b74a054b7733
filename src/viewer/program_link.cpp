#include "viewer/program_link.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zf::viewer {

ProgramLink::ProgramLink(int input, int output, QObject* parent)
    : QObject(parent), input_(input), output_(output), notifier_(input, QSocketNotifier::Read) {
  // A program that has gone must show as a failed write, not end the viewer.
  std::signal(SIGPIPE, SIG_IGN);
  connect(&notifier_, &QSocketNotifier::activated, this, &ProgramLink::ReadSome);
}

bool ProgramLink::Send(const std::string& line) {
  if (broken_) return false;
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(output_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return !(broken_ = true);
    done += static_cast<size_t>(n);
  }
  return true;
}

// One read per wake-up: a flood is served in bounded pieces between the window's own events.
void ProgramLink::ReadSome() {
  char chunk[4096];
  const ssize_t n = ::read(input_, chunk, sizeof chunk);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    notifier_.setEnabled(false);
    open_ = false;
    emit Closed();
    return;
  }
  for (const std::string& line : splitter_.Feed(std::string_view(chunk, static_cast<size_t>(n)))) {
    emit LineReceived(line);
  }
}

}  // namespace zf::viewer
