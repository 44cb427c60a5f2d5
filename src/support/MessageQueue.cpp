#include "support/MessageQueue.h"

void KcMessageQueue::AddMessage(const MSG& message)
{
  KgSemaphoreReleaser<KcSemaphore> lock(&queueLock_);
  NewChild()->msg = message;
}

bool KcMessageQueue::TakeMessage(MSG& message)
{
  KgSemaphoreReleaser<KcSemaphore> lock(&queueLock_);
  KcMessage* node = RemoveHead();
  if (node == nullptr)
    return false;
  message = node->msg;
  GiveSpare(node);
  return true;
}
