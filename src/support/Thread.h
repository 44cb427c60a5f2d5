// Thread templates. KtThread<T> runs the derived class's Run on a thread of
// its own, logs the thread's start and end under its name and reports what
// escapes Run; the object can be started again once Run has ended.
// KtSignalThread<T> adds a message queue served by a loop on that thread
// (HandleMessage) and a way back to its owner (PostToOwner). T is the most
// derived class (T derives from KtThread<T> or KtSignalThread<T>).
//
// The object owns and joins its thread. Owners end a thread before
// destroying it (for a signal thread: post the message that makes
// HandleMessage return true, then WaitForEnd). A class whose Run or
// HandleMessage uses its own members must not be destroyed while the thread
// runs, because its members go before the base destructors can stop the
// thread. As a safety net, destroying a running thread object logs "Hard
// termination", asks the thread to stop (StopRequested; a signal thread's
// loop stops by itself) and waits for it to end.
#pragma once

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ThreadIds.h"
#include "support/ApplicationMonitor.h"
#include "support/Exception.h"
#include "support/ExceptionReport.h"
#include "support/Father.h"
#include "support/FaultHandler.h"
#include "support/LogManager.h"
#include "support/MessageQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <pthread.h>

// Failures of the thread templates (KcException type and message numbers).
constexpr std::uint32_t KcThreadExceptionType = 25;
constexpr std::uint32_t KcThreadCannotStart = 1;  // no thread could be created; text: the reason

template <typename T>
class KtThread : public KgChild<T> {
public:
  // A null name is the empty name; the name is the category of the thread's records.
  explicit KtThread(const char* name = nullptr)
      : processId_(platform::GetCurrentProcessId()), name_(name != nullptr ? name : "")
  {
  }
  KtThread(const KtThread&) = delete;
  KtThread& operator=(const KtThread&) = delete;

  ~KtThread() override
  {
    BeginHardStop();
    JoinThread();
    threadId_ = 0;
    processId_ = 0;
  }

  // The work of the derived class, run on the thread.
  virtual void Run() = 0;

  // Starts a thread unless one runs, and returns once the running thread has
  // recorded its id. Throws KcException (KcThreadExceptionType,
  // KcThreadCannotStart) when no thread can be created. Any thread. The
  // stack is the platform's default size: the logging and database client
  // calls made on it need far more than a few kilobytes.
  void Start()
  {
    std::lock_guard startLock(startMutex_);
    if (threadId_ != 0)
      return;
    if (thread_.joinable())
      thread_.join();  // the previous run is in its last steps
    {
      std::lock_guard lock(stateMutex_);
      started_ = false;
      running_ = true;
    }
    stopRequested_ = false;
    GetApplicationMonitor().ThreadStarted();
    try {
      thread_ = std::thread([this] { ThreadEntryPoint(); });
    } catch (const std::system_error& error) {
      GetApplicationMonitor().ThreadEnded();
      {
        std::lock_guard lock(stateMutex_);
        running_ = false;
      }
      stateChanged_.notify_all();
      KC_THROW(KcException(KcThreadCannotStart, KcThreadExceptionType, error.what()));
    }
    std::unique_lock lock(stateMutex_);
    stateChanged_.wait(lock, [this] { return started_; });
  }

  // Returns once the thread routine has ended (at once when none runs).
  // Called on the thread itself it returns at once instead of waiting for ever.
  virtual void WaitForEnd()
  {
    if (threadId_ != 0 && threadId_ == platform::GetCurrentThreadId())
      return;
    JoinThread();
  }

  // The running thread's id; 0 when no thread runs.
  std::uint32_t GetThreadId() const { return threadId_; }
  std::uint32_t GetProcessId() const { return processId_; }
  const std::string& GetName() const { return name_; }
  // True from Start until the thread routine's last step.
  bool IsRunning() const
  {
    std::lock_guard lock(stateMutex_);
    return running_;
  }

protected:
  // True once destruction has asked the thread to stop; long-running Run
  // implementations poll it.
  bool StopRequested() const { return stopRequested_; }

  // Destruction of a running thread object: logs "Hard termination" and asks
  // the thread to stop. False (and nothing logged) when no thread runs.
  bool BeginHardStop() noexcept
  {
    if (!IsRunning())
      return false;
    try {
      GetLogManager().Log(name_, KcLogLevel::Error,
                          FormatString("Hard termination of thread. Name='%s', ID='%d', PID='%u'.",
                                       name_.c_str(), static_cast<int>(threadId_.load()), processId_),
                          __FILE__, "KtThread<T>::~KtThread", __LINE__);
    } catch (...) {
      // Nothing is left to tell; the thread is stopped all the same.
    }
    stopRequested_ = true;
    return true;
  }

  // Waits until the thread routine has ended and joins the thread.
  void JoinThread() noexcept
  {
    {
      std::unique_lock lock(stateMutex_);
      stateChanged_.wait(lock, [this] { return !running_; });
    }
    std::lock_guard startLock(startMutex_);
    if (!thread_.joinable())
      return;
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();  // destroyed by its own thread, which is in its last steps
    else
      thread_.join();
  }

private:
  void ThreadEntryPoint() noexcept
  {
    const std::uint32_t id = platform::GetCurrentThreadId();
    // The system's name of the thread (at most 15 characters) names it in
    // a fault record, in the debugger and in the process list.
    if (!name_.empty())
      ::pthread_setname_np(::pthread_self(), name_.substr(0, 15).c_str());
    KcFaultHandler::PrepareThread();
    {
      std::lock_guard lock(stateMutex_);
      threadId_ = id;
      started_ = true;
    }
    stateChanged_.notify_all();
    try {
      try {
        KC_LOG(name_, KcLogLevel::Info,
               FormatString("Start of a new thread. ID='%u', PID='%u'.", id, processId_));
        Run();
        KC_LOG(name_, KcLogLevel::Info, FormatString("End of a thread. ID='%u', PID='%u'.", id, processId_));
      } catch (const KcException& exception) {
        ReportUnhandledKcException(exception, name_.c_str());
        KC_LOG(name_, KcLogLevel::Critical,
               FormatString("Unexpected end of a thread. ID='%u', PID='%u'.", id, processId_));
      } catch (...) {
        ReportUnhandledException(nullptr, name_.c_str());
        KC_LOG(name_, KcLogLevel::Critical,
               FormatString("Unexpected end of a thread. ID='%u', PID='%u'.", id, processId_));
      }
    } catch (...) {
      // Out of memory while logging the end: the thread ends all the same.
    }
    // The exception is not passed on: escaping a std::thread would end the
    // whole program. The thread is over either way.
    threadId_ = 0;
    GetApplicationMonitor().ThreadEnded();
    {
      std::lock_guard lock(stateMutex_);
      running_ = false;
    }
    stateChanged_.notify_all();
  }

  std::uint32_t processId_;
  std::atomic<std::uint32_t> threadId_{0};
  std::string name_;

  std::thread thread_;     // guarded by startMutex_
  std::mutex startMutex_;  // serialises Start, and joining
  mutable std::mutex stateMutex_;
  std::condition_variable stateChanged_;
  bool started_ = false;  // the current run has recorded its id
  bool running_ = false;  // the thread routine has not finished (the "handle")
  std::atomic<bool> stopRequested_{false};
};

template <typename T>
class KtSignalThread : public KtThread<T>, public KcMessageQueue, public KcAbstractSignal {
public:
  // Without an owner window the owner is the creating thread, reached
  // through its platform::ThreadMessageQueue. idleTimeout in ms, 0 for none:
  // after each idle period of that length HandleMessage receives WM_TIMER.
  KtSignalThread(const char* name, HWND ownerWindow, std::uint32_t idleTimeout)
      : KtThread<T>(name),
        ownerThreadId_(ownerWindow == nullptr ? platform::GetCurrentThreadId() : 0),
        ownerWindow_(ownerWindow),
        idleTimeout_(idleTimeout)
  {
  }

  // Stops and joins a thread still running before the queue and the event go.
  ~KtSignalThread() override
  {
    if (this->BeginHardStop())
      wakeEvent_.Set();
    this->JoinThread();
  }

  // Handles the queued messages in posting order, sleeping between them,
  // until HandleMessage returns true.
  void Run() override
  {
    for (;;) {
      if (this->StopRequested())
        return;
      MSG message;
      bool ended = false;
      if (TakeMessage(message)) {
        if (this->StopRequested())
          return;
        ended = HandleMessage(message);
      } else if (idleTimeout_ == 0) {
        wakeEvent_.Wait(platform::Infinite);
        continue;
      } else if (wakeEvent_.Wait(idleTimeout_)) {
        continue;
      } else {
        if (this->StopRequested())
          return;
        MSG timer;
        timer.message = WM_TIMER;
        timer.time = SecondsSince1970();
        ended = HandleMessage(timer);
      }
      if (ended)
        return;
    }
  }

  // Runs on the thread, without the queue's lock. True ends the loop.
  virtual bool HandleMessage(const MSG& message) = 0;

  // Starts the thread if needed, queues the message and wakes the loop. Any
  // thread. Throws what Start throws.
  void Post(std::uint32_t message, WPARAM wParam, LPARAM lParam) override
  {
    this->Start();
    MSG record;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    record.time = SecondsSince1970();
    AddMessage(record);
    wakeEvent_.Set();
  }

  // To the owner thread's queue, retrying every 100 ms until it exists (or
  // the object is being destroyed); else to the owner window, one attempt.
  void PostToOwner(std::uint32_t message, WPARAM wParam, LPARAM lParam) override
  {
    if (ownerThreadId_ != 0) {
      while (!platform::PostThreadMessage(ownerThreadId_, message, wParam, lParam)) {
        if (this->StopRequested())
          return;
        platform::Sleep(100);
      }
    } else if (ownerWindow_ != nullptr) {
      ownerWindow_->PostMessage(message, wParam, lParam);
    }
  }

  std::uint32_t GetOwnerThreadId() const { return ownerThreadId_; }
  HWND GetOwnerWindow() const { return ownerWindow_; }

private:
  static std::uint32_t SecondsSince1970()
  {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
  }

  std::uint32_t ownerThreadId_;
  HWND ownerWindow_;
  platform::AutoResetEvent wakeEvent_;
  std::uint32_t idleTimeout_;
};
