#include "app/ActionStatus.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A warning shown for an action goes back to idle only when an action of
// the same kind ends with no warning logged while it ran.
TEST(TActionStatus, AWarningGoesOnlyWhenALaterActionOfItsKindEndsClean)
{
  struct Case {
    const char* name;
    TActionKind shown;  // the kind of the text on the panel
    TActionKind ended;  // the action whose answer comes
    bool warnedWhileRunning;
    bool idle;
  };
  const Case cases[] = {
      {"its own kind, clean", TActionKind::Connect, TActionKind::Connect, false, true},
      {"its own kind, warned again", TActionKind::Connect, TActionKind::Connect, true, false},
      {"another kind", TActionKind::Connect, TActionKind::Write, false, false},
      {"a text of no action", TActionKind::None, TActionKind::None, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TActionStatus status;
    status.BeginAction(c.ended);
    EXPECT_EQ(status.CurrentAction(), c.ended);
    if (c.warnedWhileRunning)
      status.WarningLogged();
    status.StatusShown(c.shown);
    EXPECT_EQ(status.ActionEnded(c.ended), c.idle);
  }
}

TEST(TActionStatus, AnAnswerCountsOnceAndOnlyForAnActionBegun)
{
  TActionStatus status;
  status.StatusShown(TActionKind::Read);
  EXPECT_FALSE(status.ActionEnded(TActionKind::Read));

  status.BeginAction(TActionKind::Read);
  EXPECT_TRUE(status.ActionEnded(TActionKind::Read));
  // A second answer to the same command finds no action running.
  EXPECT_FALSE(status.ActionEnded(TActionKind::Read));
}

// Each running action compares against the warnings counted when it began:
// a warning before it began, or logged by another thread, is judged by that.
TEST(TActionStatus, EachActionJudgesTheWarningsSinceItBegan)
{
  TActionStatus status;
  status.BeginAction(TActionKind::Connect);
  std::thread([&status] { status.WarningLogged(); }).join();
  status.BeginAction(TActionKind::CreateTables);
  EXPECT_EQ(status.CurrentAction(), TActionKind::CreateTables);

  status.StatusShown(TActionKind::CreateTables);
  EXPECT_TRUE(status.ActionEnded(TActionKind::CreateTables));
  status.StatusShown(TActionKind::Connect);
  EXPECT_FALSE(status.ActionEnded(TActionKind::Connect));
}

}  // namespace
