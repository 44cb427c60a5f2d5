// KcFileTime is the system's time value: 100 ns ticks since 1601-01-01 00:00
// UTC, zero meaning "no time". It converts to and from the OLE date-time the
// database side uses and formats itself in local time. A plain value; any thread.
#pragma once

#include "platform/FileTimeApi.h"

#include <cstdint>
#include <string>

class KcFileTime {
public:
  // Format flags, combined with |: one date part, then one time part.
  static constexpr unsigned LongDate = 1;
  static constexpr unsigned ShortDate = 2;
  static constexpr unsigned TimeWithSeconds = 16;
  static constexpr unsigned TimeWithoutSeconds = 32;

  // The current UTC time when now is true, else zero.
  explicit KcFileTime(bool now = false);
  explicit KcFileTime(const FILETIME& time) : time_(time) {}

  FILETIME GetFileTime() const { return time_; }
  std::uint64_t GetTicks() const { return platform::ToTicks(time_); }
  bool IsZero() const { return GetTicks() == 0; }
  bool operator==(const KcFileTime& other) const { return GetTicks() == other.GetTicks(); }

  // Days since 1899-12-30 (UTC calendar fields, milliseconds included);
  // zero gives 0.0.
  double ToDateTime() const;
  // Sets the time from an OLE date-time. Exactly 0.0, a value that is not a
  // number and a date the tick count cannot hold (before 1601) give zero.
  KcFileTime& FromDateTime(double dateTime);
  // Drops the milliseconds of the second; ticks below one millisecond stay,
  // and every conversion to calendar fields ignores them.
  KcFileTime& TruncateToSeconds();

  // Local time in the current C locale (strftime %x, %X): "NEVER" for zero.
  // LongDate wins over ShortDate and TimeWithSeconds over TimeWithoutSeconds;
  // a date and a time are separated by one space.
  std::string Format(unsigned flags) const;

private:
  FILETIME time_;
};
