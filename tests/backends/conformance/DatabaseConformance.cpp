// One suite over KcAbstractDatabase and the generic benchmark operations,
// run on every backend of BackendContexts() against a fresh embedded
// database per test. What a backend may do differently is read from its
// context, never from its name; what the database holds afterwards is read
// back through a separate native connection.
// This file runs the suite on every backend; the tests are in the
// *ConformanceTest.cpp files of this folder, by what they cover.
#include "DatabaseConformance.h"
#include "PrepareBackendsOnce.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// The whole executable runs in a zone with daylight saving, set before any
// thread starts: a local 02:30 on 2024-03-31 does not exist there, and
// timestamps must still cross every backend unchanged.
const bool zoneSet = [] {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  return true;
}();

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseConformance, ::testing::ValuesIn(BackendContexts()),
                         [](const ::testing::TestParamInfo<BackendContext>& info) {
                           return info.param.name;
                         });

}  // namespace
