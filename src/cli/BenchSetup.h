// What tarvoque-bench does before measuring: the connection string of each
// requested path, a benchmark database created where a bare path names none
// yet, and the DATETIME domain the schema needs. Main thread.
#pragma once

#include "cli/BenchOptions.h"
#include "cli/BenchRunner.h"
#include "engine/BenchmarkDatabase.h"

#include <string>
#include <vector>

// Fills the targets in running order; false with a one-line reason.
bool PrepareTargets(const HcBenchOptions& options, std::vector<HcBenchTarget>& targets, std::string& error);
