// Registers, for the test program that includes it, the process-wide
// preparation the backends need before the Firebird client library is first
// loaded (it reads its configuration once): the programs do it first thing in
// main, a test program before its first test.
#pragma once

#include "backends/BenchmarkBackends.h"

#include <gtest/gtest.h>

#include <string>

class TPrepareBackendsEnvironment : public ::testing::Environment {
public:
  void SetUp() override
  {
    std::string reason;
    ASSERT_TRUE(PrepareBackends(reason)) << reason;
  }
};

inline ::testing::Environment* const PrepareBackendsOnce =
    ::testing::AddGlobalTestEnvironment(new TPrepareBackendsEnvironment);
