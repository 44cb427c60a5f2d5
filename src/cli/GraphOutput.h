// The runner's graph file: every run of the invocation replayed from its
// half-second samples into the performance graph (records against rate, one
// curve per run, styled by access path) and drawn with the legend as SVG or
// PNG. Needs no display: without a Qt application it makes an offscreen one
// for the drawing. Main thread only.
#pragma once

#include "cli/BenchResults.h"

#include <optional>
#include <string>
#include <vector>

enum class HcGraphFormat { Svg, Png };

// By the file name's extension (".svg" or ".png", any case); none otherwise.
std::optional<HcGraphFormat> GraphFormatOf(const std::string& fileName);

// Makes the calling thread Qt's main thread; call it first thing in main,
// before a worker (whose Qt SQL objects would otherwise claim that role) starts.
void ClaimQtMainThread();

// False with a one-line reason when the file cannot be written.
bool WriteGraph(const std::string& fileName, const std::vector<HcBenchRun>& runs, std::string& error);
