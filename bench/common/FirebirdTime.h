// FILETIME to the client's ISC_TIMESTAMP and back by day arithmetic: the
// least a loop over the client API must do to store and read the program's
// times (whole milliseconds are kept, as the program keeps them).
#pragma once

#include "platform/FileTimeApi.h"
#include "platform/firebird/FirebirdTime.h"

#include <ibase.h>

#include <cstdint>

namespace bench {

// ISC_TIME units in a millisecond.
constexpr std::uint32_t TimeUnitsPerMillisecond = platform::firebird::TimeUnitsPerSecond / 1000;

inline ISC_TIMESTAMP ToTimestamp(const FILETIME& time)
{
  const std::int64_t sinceEpoch = static_cast<std::int64_t>(platform::ToTicks(time)) -
                                  static_cast<std::int64_t>(platform::UnixEpochTicks);
  const std::int64_t perDay = static_cast<std::int64_t>(platform::TicksPerDay);
  std::int64_t days = sinceEpoch / perDay;
  std::int64_t rest = sinceEpoch % perDay;
  if (rest < 0) {
    rest += perDay;
    --days;
  }
  ISC_TIMESTAMP stamp;
  stamp.timestamp_date = static_cast<ISC_DATE>(platform::firebird::DateFromDays(days));
  // Whole milliseconds, as the program binds them.
  stamp.timestamp_time = static_cast<ISC_TIME>(static_cast<std::uint64_t>(rest) /
                                               platform::TicksPerMillisecond * TimeUnitsPerMillisecond);
  return stamp;
}

inline FILETIME ToFileTime(const ISC_TIMESTAMP& stamp)
{
  const std::int64_t days = platform::firebird::DaysFromDate(stamp.timestamp_date);
  // Whole milliseconds, as the program reads them.
  const std::uint64_t milliseconds = stamp.timestamp_time / TimeUnitsPerMillisecond;
  const std::uint64_t ticks =
      static_cast<std::uint64_t>(days * static_cast<std::int64_t>(platform::TicksPerDay) +
                                 static_cast<std::int64_t>(platform::UnixEpochTicks)) +
      milliseconds * platform::TicksPerMillisecond;
  return platform::FromTicks(ticks);
}

}  // namespace bench
