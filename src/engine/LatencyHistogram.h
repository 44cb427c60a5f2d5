// Durations of one kind (a record's insert, a commit call, a transaction)
// over a run, kept in a fixed number of log-linear buckets: 64 to each
// doubling of nanoseconds, so a percentile is within 0.8 % of the true value
// and the memory does not grow with the run. Filled by one worker thread;
// read and merged by others only after the run's answer was posted.
#pragma once

#include <array>
#include <cstdint>

class HcLatencyHistogram {
public:
  // Exact below 128 ns; values from about 73 minutes on share the last bucket
  // (the maximum stays exact).
  static constexpr int SubBucketBits = 6;
  static constexpr int MaxExponent = 42;
  static constexpr std::size_t BucketCount =
      (1u << (SubBucketBits + 1)) + (MaxExponent - SubBucketBits - 1) * (1u << SubBucketBits);

  void Add(std::uint64_t nanoseconds)
  {
    ++buckets_[BucketOf(nanoseconds)];
    ++count_;
    if (nanoseconds > max_)
      max_ = nanoseconds;
  }
  void Merge(const HcLatencyHistogram& other);
  void Clear();

  std::uint64_t Count() const { return count_; }
  std::uint64_t Max() const { return max_; }
  // The value below which the fraction (0 to 1) of the durations lie: the
  // middle of its bucket, never above the maximum; 0 when empty.
  std::uint64_t Percentile(double fraction) const;

  static std::size_t BucketOf(std::uint64_t nanoseconds);
  // The smallest value and the width of a bucket.
  static std::uint64_t BucketLow(std::size_t bucket);
  static std::uint64_t BucketWidth(std::size_t bucket);

private:
  std::array<std::uint64_t, BucketCount> buckets_{};
  std::uint64_t count_ = 0;
  std::uint64_t max_ = 0;
};

// The figures a run reports of one histogram, in microseconds.
struct HcLatencySummary {
  std::uint64_t count = 0;
  double p50 = 0, p95 = 0, p99 = 0, max = 0;
};

HcLatencySummary Summarize(const HcLatencyHistogram& histogram);

// The three histograms of a write run.
struct HcRunLatency {
  HcLatencyHistogram execute;      // each record's insert call
  HcLatencyHistogram commit;       // each commit call
  HcLatencyHistogram transaction;  // first insert of a transaction to its commit done
  void Merge(const HcRunLatency& other)
  {
    execute.Merge(other.execute);
    commit.Merge(other.commit);
    transaction.Merge(other.transaction);
  }
};
