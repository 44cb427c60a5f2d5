#include "support/Singleton.h"

#include <mutex>

namespace {

// Never destroyed: singletons may be reached while static objects are destroyed.
std::recursive_mutex& SingletonMutex()
{
  static std::recursive_mutex* const mutex = new std::recursive_mutex;
  return *mutex;
}

}  // namespace

void KcSingletonSynchronizer::Lock()
{
  SingletonMutex().lock();
}

void KcSingletonSynchronizer::Unlock()
{
  SingletonMutex().unlock();
}
