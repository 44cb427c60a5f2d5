// The live figures of a benchmark run, derived twice a second from the
// worker's processed-records counter and the start and end times it posts.
// The desktop window and the headless runner both drive one object of this
// class from their own thread; it takes no locks and costs the worker nothing.
// All times are program-clock readings (milliseconds, 32-bit, wrapping).
#pragma once

#include <cstdint>
#include <string>

struct HcStatisticsUpdate {
  bool active = false;        // false: the run is idle or over, nothing changed
  bool rateMeasured = false;  // a rate was computed from a non-zero interval
  std::uint32_t rate = 0;     // records per second since the previous update
  bool ended = false;         // this update showed the run's final figures
};

class HcRunStatistics {
public:
  // The rate panel shows "0" at or above this rate.
  static constexpr std::int32_t DisplayedRateLimit = 500000;

  // A handler starts a run: figures back to zero, the run not yet active.
  void StartRun(std::int32_t targetRecords);
  // The worker's notifications of the run's start and end times.
  void RunStarted(std::uint32_t startTick);
  void RunEnded(std::uint32_t endTick);
  // With the worker's own final count, which then stands for the run's
  // figures whatever counter the next update is given: the worker that ran
  // the run may be gone by then, or its count may have dropped to the
  // records its last commit kept.
  void RunEnded(std::uint32_t endTick, std::int32_t finalRecords);

  // One half-second update with the worker's counter and the clock.
  HcStatisticsUpdate Update(std::int32_t processedCount, std::uint32_t now);

  std::int32_t ProcessedRecords() const { return processedRecords_; }
  std::int32_t TargetRecords() const { return targetRecords_; }
  void SetTargetRecords(std::int32_t target) { targetRecords_ = target; }
  std::int32_t MaxRecordsPerSecond() const { return maxRecordsPerSecond_; }
  std::uint32_t LastRate() const { return lastRate_; }
  bool IsActive() const { return runStartTick_ != 0; }
  // The run's duration once it has ended (0 before): end minus start.
  std::uint32_t ProcessingMilliseconds() const { return processingMilliseconds_; }
  // Records processed per second of processing time, rounded up; a run
  // shorter than the clock's resolution counts as 1 ms.
  std::uint32_t AverageRecordsPerSecond() const { return averageRecordsPerSecond_; }
  // Milliseconds since the first update of the active run.
  std::uint32_t RunningMilliseconds(std::uint32_t now) const;
  // Progress in percent of the target, truncated; 0 without a target.
  int ProgressPercent() const;

  // Panel texts.
  std::string TransactionsText() const { return std::to_string(processedRecords_); }
  std::string RateText() const;
  std::string MaxRateText() const { return std::to_string(maxRecordsPerSecond_); }
  std::string AverageText() const { return std::to_string(averageRecordsPerSecond_); }
  std::string TimeElapsedText() const;
  std::string RunningSinceText(std::uint32_t now) const;

  static std::uint32_t ComputeAverage(std::int32_t records, std::uint32_t durationMs);

private:
  std::int32_t processedRecords_ = 0;
  std::int32_t previousRecords_ = 0;
  std::int32_t targetRecords_ = 0;
  std::int32_t maxRecordsPerSecond_ = 0;
  std::uint32_t runStartTick_ = 0;
  std::uint32_t runEndTick_ = 0;
  std::uint32_t runClockStart_ = 0;
  std::uint32_t lastUpdateTick_ = 0;  // kept across runs
  std::uint32_t lastRate_ = 0;
  bool rateShown_ = false;
  std::uint32_t processingMilliseconds_ = 0;
  std::uint32_t averageRecordsPerSecond_ = 0;
  bool ended_ = false;
  bool finalKnown_ = false;
  std::int32_t finalRecords_ = 0;
};

// "MM:SS.mmm" with milliseconds (minutes not cut at the hour, so no time
// reads shorter than it was), "HH:MM:SS" without, the seconds rounded up
// first and the hours not cut at the day.
std::string FormatElapsed(std::uint32_t milliseconds, bool withMilliseconds);
