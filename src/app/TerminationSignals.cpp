#include "app/TerminationSignals.h"

#include <QSocketNotifier>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <stdexcept>

namespace {

// Written by the handler, which may run on any thread at any moment.
volatile std::sig_atomic_t signalPipeWriteEnd = -1;

extern "C" void HandleTerminationSignal(int signalNumber)
{
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  if (signalPipeWriteEnd >= 0) {
    // A full pipe already holds a request to close: dropping this one is fine.
    [[maybe_unused]] const ssize_t written = ::write(signalPipeWriteEnd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

TTerminationSignals::TTerminationSignals()
{
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("cannot create the signal pipe");
  signalPipeWriteEnd = pipe_[1];
  struct sigaction action {};
  action.sa_handler = HandleTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &previousTerm_);
  ::sigaction(SIGINT, &action, &previousInt_);
}

TTerminationSignals::~TTerminationSignals()
{
  ::sigaction(SIGTERM, &previousTerm_, nullptr);
  ::sigaction(SIGINT, &previousInt_, nullptr);
  signalPipeWriteEnd = -1;
  delete notifier_;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void TTerminationSignals::CloseOnSignal(QWidget* window)
{
  window_ = window;
  if (notifier_ == nullptr) {
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadSignal(); });
  }
}

void TTerminationSignals::ReadSignal()
{
  unsigned char bytes[16];
  ssize_t count = 0;
  while ((count = ::read(pipe_[0], bytes, sizeof bytes)) > 0) lastSignal_ = bytes[count - 1];
  if (window_ != nullptr)
    window_->close();
}
