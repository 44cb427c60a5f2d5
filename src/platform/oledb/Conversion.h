// Moving values between Firebird messages and consumer buffers. A value
// passes through FbValue, which refers to the message or consumer bytes it
// came from (or to its own storage when it had to be converted), so the
// common cases copy once. Pure functions over the given buffers; any thread.
#pragma once

#include "platform/firebird/FirebirdTime.h"
#include "platform/oledb/FbClient.h"
#include "platform/oledb/OleDbTypes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::oledb::provider {

struct FbValue {
  enum class Kind : unsigned char {
    Null,
    Integer,
    Unsigned,
    Real,
    Text,
    Bytes,
    Timestamp,
    Boolean,
    Unavailable
  };
  Kind kind = Kind::Null;
  std::int64_t integer = 0;
  std::uint64_t unsignedInteger = 0;
  double real = 0;
  // Text and bytes; points into a message, a consumer buffer or storage.
  std::string_view text;
  DBTIMESTAMP stamp{};
  // Dates and times keep which parts they carry.
  bool hasDate = true;
  bool hasTime = true;
  bool boolean = false;
  std::string storage;
};

// The consumer types a binding may use.
bool IsSupportedBindingType(DBTYPE type);
// Whether a value of one consumer-visible type converts to another.
bool CanConvertType(DBTYPE from, DBTYPE to);
// Bytes a fixed-size type takes in a consumer buffer; 0 for variable ones.
DBLENGTH FixedSize(DBTYPE type);

// The value of field in message (which also holds the null indicator).
void ReadField(const FbField& field, const unsigned char* message, FbValue& value);
// Writes value into field of message and sets its null indicator; a status
// other than DBSTATUS_S_OK when it cannot be converted or does not fit.
DBSTATUS WriteField(const FbValue& value, const FbField& field, unsigned char* message);

// Converts value to type into target (null: only the length is computed);
// target holds cbMaxLen bytes for variable types. length receives the
// length of the whole value in bytes (before truncation).
DBSTATUS ToConsumer(const FbValue& value, DBTYPE type, DBLENGTH cbMaxLen, unsigned char* target,
                    DBLENGTH& length);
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
// The calendar fields of the engine's day number.
void DecodeEngineDate(std::int32_t date, DBTIMESTAMP& stamp);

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
        DecodeEngineDate(date, value);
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

// DirectReadOf and ReadDirect in one call: false (nothing written) for every
// pair of types they do not serve.
bool FieldToConsumer(const FbField& field, const unsigned char* message, const DBBINDING& binding,
                     unsigned char* data, DBSTATUS& status, DBLENGTH& length, DecodedDay* day = nullptr);
// Reads a consumer value of type from source; length is the bound length or
// ~0 when the length part is not bound.
DBSTATUS FromConsumer(DBTYPE type, const unsigned char* source, DBLENGTH length, DBLENGTH cbMaxLen,
                      FbValue& value);

}  // namespace platform::oledb::provider
