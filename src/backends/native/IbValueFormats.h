// How the native backend names a column's type and spells a value as text,
// and the calendar fields of the client's date and time: stateless helpers
// of KcIbQuery's fields, safe on any thread.
#pragma once

#include "platform/FileTimeApi.h"
#include "platform/firebird/ClientLibrary.h"

#include <cstdint>
#include <string>

namespace ib_internal {

// The SQL name of a client type (the NULL flag bit ignored).
const char* TypeName(int type);
// An exact number with its decimal scale, as the engine would print it.
std::string ScaledText(std::int64_t value, int scale);
// The shortest text that reads back as the same double.
std::string DoubleText(double value);
// Calendar fields of the client's date and time of day, taken as they are;
// false for a year the fields cannot hold.
bool FieldsOfTimestamp(ISC_DATE date, ISC_TIME time, SYSTEMTIME& fields);
// "YYYY-MM-DD", "hh:mm:ss" or both, with ".mmm" when the milliseconds are not 0.
std::string TimestampText(const SYSTEMTIME& f, bool withDate, bool withTime);

}  // namespace ib_internal
