#include "platform/firebird/StatusText.h"

#include "EnvironmentOverride.h"

#include <gtest/gtest.h>

namespace {

using platform::firebird::LockFolderAdvice;
using platform::firebird::WithLockFolderAdvice;

// What the embedded engine says to a user outside the group firebird.
const std::string refused = "operating system directive access failed\nPermission denied\n/tmp/firebird/";

TEST(LockFolderAdvice, OnlyTheRefusedLockFolderIsAdvised)
{
  EnvironmentOverride environment;
  environment.Set("FIREBIRD_LOCK", std::nullopt);
  const std::string advised = refused + ": " + LockFolderAdvice;
  EXPECT_EQ(WithLockFolderAdvice(refused, true), advised);
  EXPECT_EQ(WithLockFolderAdvice(refused + "\n", true), advised);
  // Once only, however many layers the text passes.
  EXPECT_EQ(WithLockFolderAdvice(advised, true), advised);
  // Qt's driver puts the client's lines after a text of its own.
  EXPECT_EQ(WithLockFolderAdvice("Error opening database " + refused, true),
            "Error opening database " + advised);
  // Without the group, the advice says where it comes from.
  const std::string withoutGroup = refused + ": " + platform::firebird::LockFolderAdviceWithoutGroup;
  EXPECT_EQ(WithLockFolderAdvice(refused, false), withoutGroup);
  EXPECT_EQ(WithLockFolderAdvice(withoutGroup, true), withoutGroup);
  EXPECT_NE(withoutGroup.find("firebird3.0-server"), std::string::npos);

  for (const std::string& other : {
           std::string(
               "I/O error during \"open\" operation for file \"/x/y.fdb\"\nError while trying to open "
               "file\nPermission denied"),
           std::string("operating system directive access failed\nNo such file or directory\n/tmp/firebird/"),
           std::string("operating system directive access failed\nPermission denied\n/var/lib/other/"),
           std::string(),
       })
    EXPECT_EQ(WithLockFolderAdvice(other, true), other) << other;

  // A lock folder of its own is recognised instead.
  environment.Set("FIREBIRD_LOCK", "/run/fblock/");
  const std::string elsewhere = "operating system directive access failed\nPermission denied\n/run/fblock/";
  EXPECT_EQ(WithLockFolderAdvice(elsewhere, true), elsewhere + ": " + LockFolderAdvice);
  EXPECT_EQ(WithLockFolderAdvice(refused, true), refused);
}

}  // namespace
