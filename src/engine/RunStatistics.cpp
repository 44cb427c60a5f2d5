#include "engine/RunStatistics.h"

#include <cmath>
#include <cstdio>

void HcRunStatistics::StartRun(std::int32_t targetRecords)
{
  previousRecords_ = 0;
  processedRecords_ = 0;
  maxRecordsPerSecond_ = 0;
  targetRecords_ = targetRecords;
  runStartTick_ = 0;
  runEndTick_ = 0;
  runClockStart_ = 0;
  lastRate_ = 0;
  rateShown_ = false;
  processingMilliseconds_ = 0;
  averageRecordsPerSecond_ = 0;
  ended_ = false;
  finalKnown_ = false;
  finalRecords_ = 0;
}

void HcRunStatistics::RunStarted(std::uint32_t startTick)
{
  // Tick 0 is a valid clock reading in the first millisecond of the program;
  // 0 also means "no run", so nudge it.
  runStartTick_ = startTick != 0 ? startTick : 1;
  runEndTick_ = 0;
  finalKnown_ = false;
}

void HcRunStatistics::RunEnded(std::uint32_t endTick)
{
  runEndTick_ = endTick != 0 ? endTick : 1;
}

void HcRunStatistics::RunEnded(std::uint32_t endTick, std::int32_t finalRecords)
{
  RunEnded(endTick);
  finalKnown_ = true;
  finalRecords_ = finalRecords;
}

std::uint32_t HcRunStatistics::ComputeAverage(std::int32_t records, std::uint32_t durationMs)
{
  if (records <= 0)
    return 0;
  const double seconds = static_cast<double>(durationMs != 0 ? durationMs : 1) / 1000.0;
  const double average = std::ceil(static_cast<double>(records) / seconds);
  return average >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(average);
}

HcStatisticsUpdate HcRunStatistics::Update(std::int32_t processedCount, std::uint32_t now)
{
  HcStatisticsUpdate result;
  processedRecords_ = runEndTick_ != 0 && finalKnown_ ? finalRecords_ : processedCount;
  if (processedRecords_ > targetRecords_ || runStartTick_ == 0)
    return result;
  result.active = true;
  if (runClockStart_ == 0)
    runClockStart_ = now != 0 ? now : 1;

  // Only the run's own time counts: an interval that began before the run
  // started (idle time, the previous run, the count before a read) or goes
  // on after it ended would show a rate below the real one, and a run within
  // one interval a maximum below its average.
  const std::uint32_t sinceStart = now - runStartTick_;
  std::uint32_t interval =
      lastUpdateTick_ != 0 && now - lastUpdateTick_ < sinceStart ? now - lastUpdateTick_ : sinceStart;
  const std::int64_t delta = static_cast<std::int64_t>(processedRecords_) - previousRecords_;
  if (runEndTick_ != 0) {
    const std::uint32_t sinceEnd = now - runEndTick_;
    interval = sinceEnd < interval ? interval - sinceEnd : 0;
    // A run that began and ended within one millisecond counts as 1 ms, as
    // its average does.
    if (interval == 0 && delta > 0)
      interval = 1;
  }

  if (interval != 0) {
    const std::int64_t rate = delta > 0 ? delta * 1000 / interval : 0;
    lastRate_ = rate > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(rate);
    if (static_cast<std::int32_t>(lastRate_) > maxRecordsPerSecond_)
      maxRecordsPerSecond_ = static_cast<std::int32_t>(lastRate_);
    result.rateMeasured = true;
    result.rate = lastRate_;
    rateShown_ = true;
  } else {
    lastRate_ = 0;
    rateShown_ = false;
  }
  lastUpdateTick_ = now;
  previousRecords_ = processedRecords_;

  if (runEndTick_ != 0) {
    processingMilliseconds_ = runEndTick_ - runStartTick_;
    averageRecordsPerSecond_ = ComputeAverage(processedRecords_, processingMilliseconds_);
    runStartTick_ = 0;
    runClockStart_ = 0;
    ended_ = true;
    result.ended = true;
  }
  return result;
}

std::uint32_t HcRunStatistics::RunningMilliseconds(std::uint32_t now) const
{
  return runClockStart_ != 0 ? now - runClockStart_ : 0;
}

int HcRunStatistics::ProgressPercent() const
{
  if (targetRecords_ <= 0)
    return 0;
  return static_cast<int>(static_cast<double>(processedRecords_) * 100.0 / targetRecords_);
}

std::string HcRunStatistics::RateText() const
{
  if (!rateShown_ || static_cast<std::int32_t>(lastRate_) >= DisplayedRateLimit ||
      static_cast<std::int32_t>(lastRate_) < 0)
    return "0";
  return std::to_string(lastRate_);
}

std::string HcRunStatistics::TimeElapsedText() const
{
  return ended_ ? FormatElapsed(processingMilliseconds_, true) : "0";
}

std::string HcRunStatistics::RunningSinceText(std::uint32_t now) const
{
  return FormatElapsed(RunningMilliseconds(now), false);
}

std::string FormatElapsed(std::uint32_t milliseconds, bool withMilliseconds)
{
  char text[32];
  if (withMilliseconds) {
    const std::uint32_t minutes = milliseconds / 60000;
    const std::uint32_t seconds = milliseconds / 1000 % 60;
    std::snprintf(text, sizeof text, "%2.2u:%2.2u.%3.3u", minutes, seconds, milliseconds % 1000);
  } else {
    const std::uint64_t totalSeconds = (static_cast<std::uint64_t>(milliseconds) + 999) / 1000;
    std::snprintf(text, sizeof text, "%2.2llu:%2.2llu:%2.2llu",
                  static_cast<unsigned long long>(totalSeconds / 3600),
                  static_cast<unsigned long long>(totalSeconds / 60 % 60),
                  static_cast<unsigned long long>(totalSeconds % 60));
  }
  return text;
}
