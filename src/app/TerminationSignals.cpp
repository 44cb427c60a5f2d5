#include "app/TerminationSignals.h"

#include "support/LogManager.h"

#include <QSocketNotifier>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

TTerminationSignals::TTerminationSignals()
{
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("cannot create the signal pipe");
  try {
    watcher_ = std::make_unique<platform::TerminationSignalWatcher>(
        [this](int signalNumber) { OnSignal(signalNumber); });
  } catch (const std::exception&) {
    // Without a watcher the signals must not stay blocked: they end the
    // program as by default, which is better than being ignored.
    platform::UnblockTerminationSignals();
  }
}

TTerminationSignals::~TTerminationSignals()
{
  watcher_.reset();
  delete notifier_;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void TTerminationSignals::OnSignal(int signalNumber)
{
  // On the watcher's thread.
  if (received_.fetch_add(1) > 0) {
    KC_LOG("tarvoque", KcLogLevel::Warning,
           FormatString("A second signal (SIG%s): the program ends at once.", ::sigabbrev_np(signalNumber)));
    ::_exit(128 + signalNumber);
  }
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  // A full pipe already holds a request to close: dropping this one is fine.
  [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &byte, 1);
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
