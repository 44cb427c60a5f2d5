// The read loop's fast path: the few conversions every row takes, from a
// message field straight into a consumer binding. The DecodedDay belongs to
// one reader (a rowset) and its thread; the functions are pure.
#pragma once

#include "platform/firebird/FirebirdTime.h"
#include "platform/oledb/DateConversion.h"
#include "platform/oledb/FbClient.h"
#include "platform/oledb/OleDbTypes.h"

#include <cstdint>
#include <cstring>

namespace platform::oledb::provider {

// The engine's day number last decoded into calendar fields: the rows of a
// scan mostly share their dates, and a day decodes to the same fields every
// time. Owned by one reader (a rowset).
struct DecodedDay {
  std::int32_t date = 0;
  DBTIMESTAMP fields{};
  bool valid = false;
};

// The conversions a read loop takes on every row (INTEGER into I4, VARCHAR
// into STR, TIMESTAMP into DBTIMESTAMP), from a field in the message
// straight into the binding's parts of data, as ReadField and ToConsumer
// give them. Which one serves a binding depends on the field and the
// binding alone, so a reader decides it once per accessor.
enum class DirectRead : unsigned char { None, Integer, Text, Stamp };
DirectRead DirectReadOf(const FbField& field, const DBBINDING& binding);

// Reads field by kind (not None, as DirectReadOf gave it for binding) into
// data's value part; status and length receive the other parts. day
// (optional) keeps the last date decoded.
inline void ReadDirect(DirectRead kind, const FbField& field, const unsigned char* message,
                       const DBBINDING& binding, unsigned char* data, DBSTATUS& status, DBLENGTH& length,
                       DecodedDay* day)
{
  std::int16_t isNull;
  std::memcpy(&isNull, message + field.nullOffset, sizeof isNull);
  if (isNull != 0) {
    status = (binding.dwPart & DBPART_STATUS) ? DBSTATUS_S_ISNULL : DBSTATUS_E_UNAVAILABLE;
    length = 0;
    return;
  }
  const unsigned char* source = message + field.offset;
  unsigned char* target = data + binding.obValue;
  status = DBSTATUS_S_OK;
  switch (kind) {
    case DirectRead::Integer:
      std::memcpy(target, source, sizeof(std::int32_t));
      length = sizeof(std::int32_t);
      return;
    case DirectRead::Stamp: {
      // Firebird's day number, then its time of day.
      std::int32_t date;
      std::uint32_t time;
      std::memcpy(&date, source, sizeof date);
      std::memcpy(&time, source + sizeof date, sizeof time);
      DBTIMESTAMP value{};
      if (day != nullptr && day->valid && day->date == date) {
        value.year = day->fields.year;
        value.month = day->fields.month;
        value.day = day->fields.day;
      } else {
        DecodeDate(date, value);
        if (day != nullptr) {
          day->date = date;
          day->fields = value;
          day->valid = true;
        }
      }
      const platform::firebird::TimeOfDay fields = platform::firebird::DecodeTime(time);
      value.hour = static_cast<USHORT>(fields.hour);
      value.minute = static_cast<USHORT>(fields.minute);
      value.second = static_cast<USHORT>(fields.second);
      value.fraction = fields.units * platform::firebird::NanosecondsPerTimeUnit;
      std::memcpy(target, &value, sizeof value);
      length = sizeof value;
      return;
    }
    default: {
      std::uint16_t size;
      std::memcpy(&size, source, sizeof size);
      length = size;
      const std::size_t room = binding.cbMaxLen > 0 ? static_cast<std::size_t>(binding.cbMaxLen) - 1 : 0;
      const std::size_t copied = size < room ? size : room;
      if (binding.cbMaxLen > 0) {
        std::memcpy(target, source + sizeof size, copied);
        target[copied] = 0;
      }
      if (copied < size || binding.cbMaxLen == 0)
        status = DBSTATUS_S_TRUNCATED;
      return;
    }
  }
}

}  // namespace platform::oledb::provider
