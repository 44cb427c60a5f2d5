// The message queue of a signal thread: KcMessage nodes carrying one MSG
// record each, kept in posting order in a recycling list guarded by its own
// semaphore. AddMessage and TakeMessage may be called from any thread; the
// list operations inherited from KgConservingFather are not guarded.
// KcAbstractSignal is what can receive and send such messages.
#pragma once

#include "platform/Messages.h"
#include "support/Father.h"
#include "support/Semaphore.h"

#include <cstdint>

class KcMessage : public KgChild<KcMessage> {
public:
  MSG msg;
};

class KcMessageQueue : public KgConservingFather<KcMessage> {
public:
  // Appends a copy of the record, reusing a spare node when there is one.
  void AddMessage(const MSG& message);
  // Takes the oldest record into message; false when the queue is empty.
  bool TakeMessage(MSG& message);

private:
  KcSemaphore queueLock_;
};

// wParam and lParam are pointer-sized, as in the MSG record: a command may
// carry an address (a device list) or a value wider than 16 bits (a commit
// interval up to 100000).
class KcAbstractSignal {
public:
  virtual ~KcAbstractSignal() = default;
  // Delivers a message to this object.
  virtual void Post(std::uint32_t message, WPARAM wParam, LPARAM lParam) = 0;
  // Delivers a message from this object to its owner.
  virtual void PostToOwner(std::uint32_t message, WPARAM wParam, LPARAM lParam) = 0;
};
