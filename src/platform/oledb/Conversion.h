// Moving values between Firebird messages and consumer buffers. A value
// passes through FbValue, which refers to the message or consumer bytes it
// came from (or to its own storage when it had to be converted), so the
// common cases copy once. Pure functions over the given buffers; any thread.
#pragma once

#include "platform/oledb/FbClient.h"
#include "platform/oledb/OleDbTypes.h"

#include <cstdint>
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
// into STR, TIMESTAMP into DBTIMESTAMP), from field in message straight into
// the binding's parts of data, as ReadField and ToConsumer give them; false
// (nothing written) for every other pair of types. day (optional) keeps the
// last date decoded.
bool FieldToConsumer(const FbField& field, const unsigned char* message, const DBBINDING& binding,
                     unsigned char* data, DBSTATUS& status, DBLENGTH& length, DecodedDay* day = nullptr);
// Reads a consumer value of type from source; length is the bound length or
// ~0 when the length part is not bound.
DBSTATUS FromConsumer(DBTYPE type, const unsigned char* source, DBLENGTH length, DBLENGTH cbMaxLen,
                      FbValue& value);

}  // namespace platform::oledb::provider
