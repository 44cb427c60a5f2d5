#include "app/ActionStatus.h"

void TActionStatus::BeginAction(TActionKind kind)
{
  currentAction_ = kind;
  runningActions_[kind] = warnings_.load();
}

bool TActionStatus::ActionEnded(TActionKind kind)
{
  const auto running = runningActions_.find(kind);
  if (running == runningActions_.end())
    return false;
  const bool clean = running->second == warnings_.load();
  runningActions_.erase(running);
  return clean && statusAction_ == kind && kind != TActionKind::None;
}
