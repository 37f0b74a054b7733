// The link to the external 3D board viewer: a child process spoken to by lines over its standard
// input and output. Transport only: the ViewerLinkThread reads and answers the viewer, and keeps
// its squares and commands for the program's input gate to take; the board drawing hands it the
// boards. Every hand-over goes through one lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zf::ui {

class SquarePattern;

// The viewer, relative to the start folder.
constexpr const char* ViewerProgramPath = "3d-gfx/divuvu-3d-i";
// A longer line is cut here; the rest up to its end is dropped.
constexpr size_t ViewerMaxLine = 256;
// What square lines may pile up in ClickInput before the event loop took them.
constexpr size_t ViewerMaxClicks = 64;

class ViewerLink {
 public:
  ViewerLink();
  ~ViewerLink();
  ViewerLink(const ViewerLink&) = delete;
  ViewerLink& operator=(const ViewerLink&) = delete;

  // Starts the viewer with these arguments and writes the 144 board cells; false when it cannot
  // be started.
  bool Start(const std::string& program, const int* board, const std::vector<std::string>& arguments = {});
  // Ends the viewer (asked to close by the end of its input, killed when it does not within half a
  // second, and reaped) and forgets it.
  void Stop();
  // A viewer is running and not yet ended or signed off.
  bool Running();
  // The viewer ended or signed off since the last look (once).
  bool TakeEnded();

  // Hands the board over: the next "ok" is answered with "brett_neu" and these five lines.
  void HandBoard(std::vector<std::string> lines);
  // Asks for the promotion piece at the next "ok"; a stale answer is forgotten.
  void AskPromotion();
  // Whether the question was sent; the answer 4..7 once it came, else 0.
  bool PromotionAsked();
  int PromotionAnswer();
  // No answer is awaited any more; an unsent question is withdrawn.
  void EndPromotion();

  // Square lines received since the last look, and the command waiting for the event loop.
  std::string TakeClicks();
  std::string TakeCommand();

 private:
  struct Process;
  void ViewerLinkThread();  // the reading thread: one line a round, answered
  bool ReadLine(Process& p, std::string& line);
  bool Write(Process& p, const std::string& text);
  void Act(const std::shared_ptr<Process>& p, const std::string& line, const SquarePattern& pattern);
  void SendBoard(Process& p, const std::vector<std::string>& lines);
  void Forget(const std::shared_ptr<Process>& p, bool ended);

  std::mutex lock_;
  std::shared_ptr<Process> process_;
  std::vector<std::shared_ptr<Process>> forgotten_;  // signed off: reaped once they end
  bool ended_ = false;
  int request_ = 0;  // 0 nothing, 1 board, 2 promotion question
  std::vector<std::string> board_;
  bool awaiting_ = false, asked_ = false;
  int answer_ = 0;
  std::string clicks_, command_;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace zf::ui
