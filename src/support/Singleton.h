// KcSingleton<T, S> gives one lazily created, process-wide instance of T,
// created under the lock policy S and deleted at program end.
// KcSingletonSynchronizer, the default policy, takes one process-wide
// recursive mutex, so Instance may be called from any thread (and a T whose
// constructor uses another singleton does not deadlock).
#pragma once

class KcSingletonSynchronizer {
public:
  virtual ~KcSingletonSynchronizer() = default;
  virtual void Lock();
  virtual void Unlock();
};

// Deletes the instance it was armed with when destroyed at program end.
template <typename P>
class KcSingletonDestructor {
public:
  explicit KcSingletonDestructor(P*& instance) : instance_(instance) {}
  KcSingletonDestructor(const KcSingletonDestructor&) = delete;
  KcSingletonDestructor& operator=(const KcSingletonDestructor&) = delete;
  ~KcSingletonDestructor()
  {
    delete instance_;
    instance_ = nullptr;
  }

private:
  P*& instance_;
};

template <typename T, typename S = KcSingletonSynchronizer>
class KcSingleton : public T {
public:
  virtual ~KcSingleton() = default;

  // The instance, created by the first call. A T constructor that throws
  // leaves no instance, and a later call tries again.
  static KcSingleton* Instance()
  {
    S synchronizer;
    synchronizer.Lock();
    struct Unlocker {
      S& synchronizer;
      ~Unlocker() { synchronizer.Unlock(); }
    } unlocker{synchronizer};
    if (instance_ == nullptr) {
      instance_ = new KcSingleton;
      static KcSingletonDestructor<KcSingleton> destructor(instance_);
    }
    return instance_;
  }

private:
  KcSingleton() = default;

  static inline KcSingleton* instance_ = nullptr;
};
