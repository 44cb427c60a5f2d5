// The operations over a backend are tested on every backend by the
// conformance suite (tests/backends/conformance); this one needs none.
#include "backends/native/InterbaseDatabase.h"
#include "engine/GenericDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(GenericDatabaseTest, WithoutBackendNothingIsTouched)
{
  HcGenericDatabase<KcInterbaseDatabase> generic("");
  EXPECT_FALSE(generic.HasBackend());
  generic.CreateTables();
  EXPECT_EQ(generic.ReadDevicesTransactionCount(), 0);
  EXPECT_FALSE(generic.DescribeConnection().connected);
}

}  // namespace
