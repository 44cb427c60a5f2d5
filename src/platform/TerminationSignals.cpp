#include "platform/TerminationSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

namespace platform {

namespace {

std::mutex watcherMutex;
// The write end of the running watcher's pipe; -1 while none runs.
int activeWakeEnd = -1;

std::once_flag inheritedOnce;
sigset_t inheritedIgnored;

void RecordInheritedIgnored()
{
  sigemptyset(&inheritedIgnored);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
      sigaddset(&inheritedIgnored, signalNumber);
  }
}

[[noreturn]] void ThrowSystemError(const char* what)
{
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

sigset_t TerminationSignalSet()
{
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

void BlockTerminationSignals()
{
  std::call_once(inheritedOnce, RecordInheritedIgnored);
  const sigset_t set = TerminationSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void UnblockTerminationSignals()
{
  const sigset_t set = TerminationSignalSet();
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

TerminationSignalWatcher::TerminationSignalWatcher(Handler handler) : handler_(std::move(handler))
{
  BlockTerminationSignals();
  const sigset_t set = TerminationSignalSet();
  signalDescriptor_ = ::signalfd(-1, &set, SFD_CLOEXEC);
  if (signalDescriptor_ < 0)
    ThrowSystemError("signalfd");
  if (::pipe2(wakePipe_, O_CLOEXEC) != 0) {
    const int saved = errno;
    ::close(signalDescriptor_);
    errno = saved;
    ThrowSystemError("pipe2");
  }
  try {
    thread_ = std::thread([this] { Watch(); });
  } catch (...) {
    ::close(signalDescriptor_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
    throw;
  }
  std::lock_guard lock(watcherMutex);
  activeWakeEnd = wakePipe_[1];
}

TerminationSignalWatcher::~TerminationSignalWatcher()
{
  {
    std::lock_guard lock(watcherMutex);
    if (activeWakeEnd == wakePipe_[1])
      activeWakeEnd = -1;
  }
  const unsigned char stop = 0;
  while (::write(wakePipe_[1], &stop, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
  ::close(signalDescriptor_);
  ::close(wakePipe_[0]);
  ::close(wakePipe_[1]);
}

bool TerminationSignalWatcher::Deliver(int signalNumber)
{
  if (signalNumber <= 0 || signalNumber > 255)
    return false;
  std::lock_guard lock(watcherMutex);
  if (activeWakeEnd < 0)
    return false;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  ssize_t written;
  while ((written = ::write(activeWakeEnd, &byte, 1)) < 0 && errno == EINTR) {
  }
  return written == 1;
}

void TerminationSignalWatcher::Call(int signalNumber) noexcept
{
  try {
    handler_(signalNumber);
  } catch (...) {
    // A handler that failed has done what it could; the next signal still counts.
  }
}

void TerminationSignalWatcher::Watch()
{
  for (;;) {
    pollfd descriptors[2] = {{signalDescriptor_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    if (::poll(descriptors, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    if (descriptors[1].revents != 0) {
      unsigned char byte = 0;
      const ssize_t got = ::read(wakePipe_[0], &byte, 1);
      if (got <= 0 || byte == 0)
        return;
      Call(byte);
      continue;
    }
    if (descriptors[0].revents != 0) {
      signalfd_siginfo info{};
      if (::read(signalDescriptor_, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
        continue;
      const int signalNumber = static_cast<int>(info.ssi_signo);
      if (sigismember(&inheritedIgnored, signalNumber) == 1)
        continue;
      Call(signalNumber);
    }
  }
}

}  // namespace platform
