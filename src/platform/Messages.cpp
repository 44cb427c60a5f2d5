#include "platform/Messages.h"

#include "platform/ThreadIds.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>

namespace platform {

struct ThreadMessageQueue::State {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<MSG> messages;
};

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::uint32_t, std::shared_ptr<ThreadMessageQueue::State>> queues;
};

Registry& GetRegistry()
{
  static Registry registry;
  return registry;
}

std::uint32_t SecondsSince1970()
{
  using namespace std::chrono;
  return static_cast<std::uint32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

ThreadMessageQueue::ThreadMessageQueue() : threadId_(GetCurrentThreadId()), state_(std::make_shared<State>())
{
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (!registry.queues.emplace(threadId_, state_).second)
    throw std::logic_error("the thread already has a message queue");
}

ThreadMessageQueue::~ThreadMessageQueue()
{
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.queues.erase(threadId_);
}

bool ThreadMessageQueue::Get(MSG& message, std::uint32_t milliseconds)
{
  std::unique_lock lock(state_->mutex);
  auto ready = [this] { return !state_->messages.empty(); };
  if (milliseconds == Infinite)
    state_->arrived.wait(lock, ready);
  else if (!state_->arrived.wait_for(lock, std::chrono::milliseconds(milliseconds), ready))
    return false;
  message = state_->messages.front();
  state_->messages.pop_front();
  return true;
}

bool PostThreadMessage(std::uint32_t threadId, std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
  std::shared_ptr<ThreadMessageQueue::State> state;
  {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.queues.find(threadId);
    if (found == registry.queues.end())
      return false;
    state = found->second;
  }
  MSG record;
  record.message = message;
  record.wParam = wParam;
  record.lParam = lParam;
  record.time = SecondsSince1970();
  {
    std::lock_guard lock(state->mutex);
    state->messages.push_back(record);
  }
  state->arrived.notify_one();
  return true;
}

}  // namespace platform
