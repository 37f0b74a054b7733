/*
 * Runs an external engine as a child process and talks to it line by line. Start connects Qt's
 * output, error and finish signals to this object, and ReadOutput cuts the output into lines for
 * TakeLine. Lines before "uciok" fill the name, author and options; after it, "readyok" sets
 * Ready, and "bestmove" and "info" count only while a Go is open. The first failure is kept, ends
 * the thinking and silences Send, so callers can poll Failed instead of catching errors.
 */
#include "ui/link/uci_engine.h"

#include <QProcess>
#include <QStringList>

namespace zf::ui {
namespace {

// How long the engine has for "quit" before it is killed.
constexpr int QuitMs = 300;

}  // namespace

UciEngine::UciEngine(std::string program, std::vector<std::string> arguments)
    : program_(std::move(program)), arguments_(std::move(arguments)) {}

UciEngine::~UciEngine() {
  if (!process_) return;
  // The connected lambdas capture this, so they are cut off before the waits below, when the
  // process may still finish or report errors.
  process_->disconnect();
  if (process_->state() != QProcess::NotRunning) {
    process_->write("quit\n");
    process_->closeWriteChannel();
    // At most two waits of QuitMs each: one for a clean end after "quit", one after the kill.
    if (!process_->waitForFinished(QuitMs)) {
      process_->kill();
      process_->waitForFinished(QuitMs);
    }
  }
}

void UciEngine::Start() {
  process_ = std::make_unique<QProcess>();
  QProcess& p = *process_;
  // The engine's error output is thrown away; only standard output is read.
  p.setStandardErrorFile(QProcess::nullDevice());
  QStringList args;
  for (const std::string& a : arguments_) args << QString::fromStdString(a);
  QObject::connect(&p, &QProcess::readyReadStandardOutput, [this] { ReadOutput(); });
  QObject::connect(&p, &QProcess::errorOccurred, [this](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) Fail("Die Engine lässt sich nicht starten.");
    else if (e == QProcess::Crashed) Fail("Die Engine ist abgestürzt.");
    else if (e == QProcess::WriteError) Fail("Die Engine nimmt keine Befehle mehr an.");
  });
  QObject::connect(&p, &QProcess::finished, [this](int, QProcess::ExitStatus status) {
    // Output still buffered when the process ends is read first, so a last "bestmove" is not lost
    // to the failure.
    ReadOutput();
    Fail(status == QProcess::CrashExit ? "Die Engine ist abgestürzt." : "Die Engine hat sich beendet.");
  });
  p.start(QString::fromStdString(program_), args, QIODevice::ReadWrite | QIODevice::Unbuffered);
  Send("uci");
}

void UciEngine::Fail(const std::string& why) {
  // Only the first reason is kept; a crash report followed by the finished signal leaves the crash
  // message.
  if (failure_.empty()) failure_ = why;
  thinking_ = false;
}

const UciOption* UciEngine::FindOption(const std::string& name) const {
  for (const UciOption& o : options_)
    if (o.Name == name) return &o;
  return nullptr;
}

void UciEngine::Send(const std::string& line) {
  if (!process_ || Failed()) return;
  const std::string text = line + "\n";
  process_->write(text.data(), static_cast<qint64>(text.size()));
}

void UciEngine::AskReady() {
  ready_ = false;
  Send("isready");
}

void UciEngine::Go(const std::string& position, const std::string& go) {
  // Answers of an earlier search are cleared before the new one is sent, so BestMove and TakeInfo
  // can only report this Go.
  bestMove_.reset();
  info_.reset();
  thinking_ = true;
  Send(position);
  Send(go);
  goSentAt_ = std::chrono::steady_clock::now();
}

void UciEngine::StopThinking() {
  Send("stop");
  stopSentAt_ = std::chrono::steady_clock::now();
}

bool UciEngine::TakeInfo(UciInfo* info) {
  // Each info is handed out once; a later call returns false until a new one arrives.
  if (!info_) return false;
  *info = std::move(*info_);
  info_.reset();
  return true;
}

void UciEngine::ReadOutput() {
  if (!process_) return;
  const QByteArray bytes = process_->readAllStandardOutput();
  size_t start = 0;
  const std::string_view data(bytes.constData(), static_cast<size_t>(bytes.size()));
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '\n') continue;
    std::string_view piece = data.substr(start, i - start);
    start = i + 1;
    // The rest of an overlong line is skipped up to its line break, and the line after it is read
    // normally.
    if (dropping_) {
      dropping_ = false;
      pending_.clear();
      continue;
    }
    // A line split across two reads is joined here: "info de" then "pth 5\n" gives "info depth 5".
    if (!pending_.empty()) {
      pending_.append(piece);
      std::string line = std::move(pending_);
      pending_.clear();
      TakeLine(line);
    } else {
      TakeLine(piece);
    }
  }
  if (start < data.size() && !dropping_) {
    pending_.append(data.substr(start));
    // Partial output longer than MaxLine is discarded, so an engine without line breaks cannot
    // grow pending_ without bound.
    if (pending_.size() > MaxLine) {
      pending_.clear();
      dropping_ = true;
    }
  }
}

void UciEngine::TakeLine(std::string_view line) {
  ++linesRead_;
  // One trailing carriage return is cut, so engines writing CR LF are read the same.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > MaxLine) return;
  if (!handshaken_) {
    if (auto id = ParseIdLine(line)) {
      (id->IsName ? name_ : author_) = id->Text;
      return;
    }
    if (auto option = ParseOptionLine(line)) {
      options_.push_back(std::move(*option));
      return;
    }
    if (line == "uciok") handshaken_ = true;
    return;
  }
  if (line == "readyok") {
    ready_ = true;
    return;
  }
  // After a "bestmove", or after a failure, the engine's lines are ignored until the next Go;
  // "stop" does not end the thinking, so the answer to it is still taken.
  if (!thinking_) return;
  if (auto best = ParseBestMoveLine(line)) {
    bestMove_ = std::move(*best);
    bestMoveAt_ = std::chrono::steady_clock::now();
    thinking_ = false;
    return;
  }
  // An info without a line of moves is ignored, and a newer one replaces an untaken older one.
  if (auto info = ParseInfoLine(line); info && !info->Pv.empty()) info_ = std::move(*info);
}

}  // namespace zf::ui
