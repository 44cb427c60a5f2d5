// The runner's graph file: every run of the invocation replayed from its
// samples into performance-graph plots and composed into one picture over
// the plot canvas: write runs and read runs in panels of their own, each
// scaled to its rates and sharing the records axis, a legend entry per run
// and the measuring conditions in a caption; write runs of several client
// counts add a panel of the aggregate rate against the clients, one curve
// a path. SVG, PNG or PDF by extension.
// Needs no display: without a Qt application it makes an offscreen one for
// the drawing. Main thread only.
#pragma once

#include "cli/BenchResults.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TPlotCanvas;

enum class HcGraphFormat { Svg, Png, Pdf };

// By the file name's extension (".svg", ".png" or ".pdf", any case); none otherwise.
std::optional<HcGraphFormat> GraphFormatOf(const std::string& fileName);

// Makes the calling thread Qt's main thread; call it first thing in main,
// before a worker (whose Qt SQL objects would otherwise claim that role) starts.
void ClaimQtMainThread();

// The picture's size in pixels at 96 dots per inch.
constexpr int GraphPictureWidth = 1000;
constexpr int GraphPictureHeight = 700;

// Draws the picture of the runs onto canvas, sampled every intervalMs.
void DrawBenchGraph(TPlotCanvas& canvas, const std::vector<HcBenchRun>& runs, std::uint32_t intervalMs,
                    int width = GraphPictureWidth, int height = GraphPictureHeight);

// False with a one-line reason when the file cannot be written.
bool WriteGraph(const std::string& fileName, const std::vector<HcBenchRun>& runs, std::string& error,
                std::uint32_t intervalMs = 500);
