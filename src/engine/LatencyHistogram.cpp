#include "engine/LatencyHistogram.h"

#include <bit>

namespace {

constexpr std::uint64_t SubBuckets = 1u << HcLatencyHistogram::SubBucketBits;  // per doubling
constexpr std::uint64_t Linear = SubBuckets << 1;                              // exact values below

}  // namespace

std::size_t HcLatencyHistogram::BucketOf(std::uint64_t nanoseconds)
{
  if (nanoseconds < Linear)
    return static_cast<std::size_t>(nanoseconds);
  const int exponent = std::bit_width(nanoseconds) - 1;  // >= SubBucketBits + 1
  if (exponent >= MaxExponent)
    return BucketCount - 1;
  const int shift = exponent - SubBucketBits;
  const std::uint64_t mantissa = nanoseconds >> shift;  // SubBuckets to 2 * SubBuckets - 1
  return static_cast<std::size_t>(Linear +
                                  static_cast<std::uint64_t>(exponent - SubBucketBits - 1) * SubBuckets +
                                  (mantissa - SubBuckets));
}

std::uint64_t HcLatencyHistogram::BucketLow(std::size_t bucket)
{
  if (bucket < Linear)
    return bucket;
  const std::uint64_t above = bucket - Linear;
  const int shift = static_cast<int>(above / SubBuckets) + 1;
  return (SubBuckets + above % SubBuckets) << shift;
}

std::uint64_t HcLatencyHistogram::BucketWidth(std::size_t bucket)
{
  if (bucket < Linear)
    return 1;
  return std::uint64_t{1} << (static_cast<int>((bucket - Linear) / SubBuckets) + 1);
}

void HcLatencyHistogram::Merge(const HcLatencyHistogram& other)
{
  for (std::size_t i = 0; i < BucketCount; ++i) buckets_[i] += other.buckets_[i];
  count_ += other.count_;
  if (other.max_ > max_)
    max_ = other.max_;
}

void HcLatencyHistogram::Clear()
{
  buckets_.fill(0);
  count_ = 0;
  max_ = 0;
}

std::uint64_t HcLatencyHistogram::Percentile(double fraction) const
{
  if (count_ == 0)
    return 0;
  // The rank of the wanted value, 1 to count: the smallest value at or
  // above the fraction of all values.
  std::uint64_t rank = static_cast<std::uint64_t>(fraction * static_cast<double>(count_) + 0.999999999);
  if (rank < 1)
    rank = 1;
  if (rank > count_)
    rank = count_;
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < BucketCount; ++i) {
    seen += buckets_[i];
    if (seen >= rank) {
      const std::uint64_t middle = BucketLow(i) + BucketWidth(i) / 2;
      return middle < max_ ? middle : max_;
    }
  }
  return max_;
}

HcLatencySummary Summarize(const HcLatencyHistogram& histogram)
{
  HcLatencySummary summary;
  summary.count = histogram.Count();
  summary.p50 = static_cast<double>(histogram.Percentile(0.50)) / 1000.0;
  summary.p95 = static_cast<double>(histogram.Percentile(0.95)) / 1000.0;
  summary.p99 = static_cast<double>(histogram.Percentile(0.99)) / 1000.0;
  summary.max = static_cast<double>(histogram.Max()) / 1000.0;
  return summary;
}
