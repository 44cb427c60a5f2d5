#include "platform/oledb/MessageFields.h"

#include "platform/oledb/BufferAccess.h"
#include "platform/oledb/DateConversion.h"
#include "platform/oledb/NumberConversion.h"
#include "platform/oledb/TextConversion.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace platform::oledb::provider {

namespace {

using Kind = FbValue::Kind;

}  // namespace

void ReadField(const FbField& field, const unsigned char* message, FbValue& value)
{
  if (Load<std::int16_t>(message + field.nullOffset) != 0) {
    value.kind = Kind::Null;
    return;
  }
  const unsigned char* data = message + field.offset;
  auto scaled = [&](std::int64_t integer) {
    if (field.scale >= 0) {
      value.kind = Kind::Integer;
      value.integer = integer;
    } else {
      value.kind = Kind::Real;
      value.real = static_cast<double>(integer) / std::pow(10.0, -field.scale);
    }
  };
  switch (field.type) {
    case SQL_VARYING: {
      const auto length = Load<std::uint16_t>(data);
      value.kind = field.charSet == 1 ? Kind::Bytes : Kind::Text;
      value.text = std::string_view(reinterpret_cast<const char*>(data + 2), length);
      break;
    }
    case SQL_TEXT:
      value.kind = field.charSet == 1 ? Kind::Bytes : Kind::Text;
      value.text = std::string_view(reinterpret_cast<const char*>(data), field.length);
      break;
    case SQL_SHORT:
      scaled(Load<std::int16_t>(data));
      break;
    case SQL_LONG:
      scaled(Load<std::int32_t>(data));
      break;
    case SQL_INT64:
      scaled(Load<std::int64_t>(data));
      break;
    case SQL_FLOAT:
      value.kind = Kind::Real;
      value.real = Load<float>(data);
      break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      value.kind = Kind::Real;
      value.real = Load<double>(data);
      break;
    case SQL_TIMESTAMP: {
      value.kind = Kind::Timestamp;
      value.hasDate = value.hasTime = true;
      DecodeDate(Load<ISC_DATE>(data), value.stamp);
      DecodeTime(Load<ISC_TIME>(data + sizeof(ISC_DATE)), value.stamp);
      break;
    }
    case SQL_TYPE_DATE:
      value.kind = Kind::Timestamp;
      value.stamp = DBTIMESTAMP{};
      value.hasDate = true;
      value.hasTime = false;
      DecodeDate(Load<ISC_DATE>(data), value.stamp);
      break;
    case SQL_TYPE_TIME:
      value.kind = Kind::Timestamp;
      value.stamp = DBTIMESTAMP{};
      value.hasDate = false;
      value.hasTime = true;
      DecodeTime(Load<ISC_TIME>(data), value.stamp);
      break;
    case SQL_BOOLEAN:
      value.kind = Kind::Boolean;
      value.boolean = *data != 0;
      break;
    default:
      value.kind = Kind::Unavailable;
      break;
  }
}

DBSTATUS WriteField(const FbValue& value, const FbField& field, unsigned char* message)
{
  if (value.kind == Kind::Null) {
    Store<std::int16_t>(message + field.nullOffset, -1);
    return DBSTATUS_S_OK;
  }
  Store<std::int16_t>(message + field.nullOffset, 0);
  unsigned char* data = message + field.offset;
  DBSTATUS status = DBSTATUS_S_OK;
  switch (field.type) {
    case SQL_VARYING:
    case SQL_TEXT: {
      std::string storage;
      std::string_view text;
      if (value.kind == Kind::Timestamp) {
        // A date given for a text column keeps the form the column would show.
        FormatStamp(value, storage);
        text = storage;
      } else if ((status = AsText(value, storage, text)) != DBSTATUS_S_OK) {
        return status;
      }
      if (text.size() > field.length)
        return DBSTATUS_E_DATAOVERFLOW;
      if (field.type == SQL_VARYING) {
        Store(data, static_cast<std::uint16_t>(text.size()));
        std::memcpy(data + 2, text.data(), text.size());
      } else {
        std::memcpy(data, text.data(), text.size());
        std::memset(data + text.size(), field.charSet == 1 ? 0 : ' ', field.length - text.size());
      }
      return DBSTATUS_S_OK;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      const DBTYPE type = field.type == SQL_SHORT  ? DBTYPE_I2
                          : field.type == SQL_LONG ? DBTYPE_I4
                                                   : DBTYPE_I8;
      std::int64_t minimum = 0;
      std::uint64_t maximum = 0;
      IntegerRangeOf(type, minimum, maximum);
      std::uint64_t bits = 0;
      if (field.scale < 0) {
        double real = 0;
        if ((status = AsReal(value, real)) != DBSTATUS_S_OK)
          return status;
        FbValue scaledValue;
        scaledValue.kind = Kind::Real;
        scaledValue.real = real * std::pow(10.0, -field.scale);
        status = AsInteger(scaledValue, minimum, maximum, bits);
      } else {
        status = AsInteger(value, minimum, maximum, bits);
      }
      if (status != DBSTATUS_S_OK)
        return status;
      StoreInteger(data, type, bits);
      return DBSTATUS_S_OK;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      double real = 0;
      if ((status = AsReal(value, real)) != DBSTATUS_S_OK)
        return status;
      if (field.type == SQL_FLOAT) {
        if (std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max())
          return DBSTATUS_E_DATAOVERFLOW;
        Store(data, static_cast<float>(real));
      } else {
        Store(data, real);
      }
      return DBSTATUS_S_OK;
    }
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: {
      DBTIMESTAMP stamp;
      bool hasDate = true, hasTime = true;
      if ((status = AsStamp(value, stamp, hasDate, hasTime)) != DBSTATUS_S_OK)
        return status;
      if (field.type != SQL_TYPE_TIME && !hasDate)
        return DBSTATUS_E_CANTCONVERTVALUE;
      if (field.type == SQL_TIMESTAMP) {
        Store(data, EncodeDate(stamp));
        Store(data + sizeof(ISC_DATE), EncodeTime(stamp));
      } else if (field.type == SQL_TYPE_DATE) {
        Store(data, EncodeDate(stamp));
      } else {
        Store(data, EncodeTime(stamp));
      }
      return DBSTATUS_S_OK;
    }
    case SQL_BOOLEAN: {
      bool boolean = false;
      if ((status = AsBoolean(value, boolean)) != DBSTATUS_S_OK)
        return status;
      *data = boolean ? 1 : 0;
      return DBSTATUS_S_OK;
    }
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

}  // namespace platform::oledb::provider
