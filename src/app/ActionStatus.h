// TActionStatus: which of the operator's actions the status panel's warning
// belongs to, and when that warning goes. Owned by the main window; UI
// thread, except WarningLogged, which the logging thread calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>

// What the operator does, for the status panel: a warning belongs to the
// action last started and goes when a later action of its kind succeeds,
// that is ends with no warning logged while it ran.
enum class TActionKind {
  None,
  DataSource,
  Embedded,
  Connect,
  CreateTables,
  DropTables,
  CreateDevices,
  Write,
  Read
};

class TActionStatus {
public:
  // Counted before the logging thread posts the answer of its command, so
  // the answer sees the warning.
  void WarningLogged() { warnings_.fetch_add(1); }
  void BeginAction(TActionKind kind);
  // The action last begun: a warning logged now is shown as its own.
  TActionKind CurrentAction() const { return currentAction_; }
  // The status panel now shows a text of kind (None: of no action).
  void StatusShown(TActionKind kind) { statusAction_ = kind; }
  // The action's answer came. True when the panel goes back to its idle
  // text: no warning was logged since the action began and the panel shows
  // a text of its kind. An action that was not begun changes nothing.
  bool ActionEnded(TActionKind kind);

private:
  std::atomic<std::uint32_t> warnings_{0};  // warnings logged, counted on the logging thread
  TActionKind currentAction_ = TActionKind::None;
  TActionKind statusAction_ = TActionKind::None;
  std::map<TActionKind, std::uint32_t> runningActions_;  // warnings_ when each began
};
