#include "platform/oledb/ConsumerConversion.h"

#include "platform/com/Bstr.h"
#include "platform/oledb/BufferAccess.h"
#include "platform/oledb/ConsumerTypes.h"
#include "platform/oledb/DateConversion.h"
#include "platform/oledb/NumberConversion.h"
#include "platform/oledb/TextConversion.h"
#include "platform/oledb/VariantConversion.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace platform::oledb::provider {

namespace {

using Kind = FbValue::Kind;

}  // namespace

DBSTATUS ToConsumer(const FbValue& value, DBTYPE type, DBLENGTH cbMaxLen, unsigned char* target,
                    DBLENGTH& length)
{
  if (value.kind == Kind::Unavailable)
    return DBSTATUS_E_UNAVAILABLE;
  length = FixedSize(type);
  DBSTATUS status = DBSTATUS_S_OK;
  switch (type) {
    case DBTYPE_I1:
    case DBTYPE_I2:
    case DBTYPE_I4:
    case DBTYPE_I8:
    case DBTYPE_UI1:
    case DBTYPE_UI2:
    case DBTYPE_UI4:
    case DBTYPE_UI8: {
      std::int64_t minimum = 0;
      std::uint64_t maximum = 0;
      IntegerRangeOf(type, minimum, maximum);
      std::uint64_t bits = 0;
      if ((status = AsInteger(value, minimum, maximum, bits)) == DBSTATUS_S_OK && target != nullptr)
        StoreInteger(target, type, bits);
      return status;
    }
    case DBTYPE_R4:
    case DBTYPE_R8: {
      double real = 0;
      if ((status = AsReal(value, real)) != DBSTATUS_S_OK)
        return status;
      if (type == DBTYPE_R4 && std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max())
        return DBSTATUS_E_DATAOVERFLOW;
      if (target != nullptr) {
        if (type == DBTYPE_R4)
          Store(target, static_cast<float>(real));
        else
          Store(target, real);
      }
      return DBSTATUS_S_OK;
    }
    case DBTYPE_BOOL: {
      bool boolean = false;
      if ((status = AsBoolean(value, boolean)) == DBSTATUS_S_OK && target != nullptr)
        Store<VARIANT_BOOL>(target, boolean ? VARIANT_TRUE : VARIANT_FALSE);
      return status;
    }
    case DBTYPE_DATE: {
      double date = 0;
      if (value.kind == Kind::Timestamp || value.kind == Kind::Text) {
        DBTIMESTAMP stamp;
        bool hasDate = true, hasTime = true;
        if ((status = AsStamp(value, stamp, hasDate, hasTime)) != DBSTATUS_S_OK)
          return status;
        date = OleDateOf(stamp, hasDate);
      } else if ((status = AsReal(value, date)) != DBSTATUS_S_OK) {
        return status;
      }
      if (target != nullptr)
        Store(target, date);
      return DBSTATUS_S_OK;
    }
    case DBTYPE_DBTIMESTAMP:
    case DBTYPE_DBDATE:
    case DBTYPE_DBTIME: {
      DBTIMESTAMP stamp;
      bool hasDate = true, hasTime = true;
      if ((status = AsStamp(value, stamp, hasDate, hasTime)) != DBSTATUS_S_OK)
        return status;
      if (!hasDate && type != DBTYPE_DBTIME) {
        // A time alone lies on the day the OLE date-time counts from.
        stamp.year = 1899;
        stamp.month = 12;
        stamp.day = 30;
      }
      if (target == nullptr)
        return DBSTATUS_S_OK;
      if (type == DBTYPE_DBTIMESTAMP) {
        std::memcpy(target, &stamp, sizeof stamp);
      } else if (type == DBTYPE_DBDATE) {
        const DBDATE date{stamp.year, stamp.month, stamp.day};
        std::memcpy(target, &date, sizeof date);
      } else {
        const DBTIME time{stamp.hour, stamp.minute, stamp.second};
        std::memcpy(target, &time, sizeof time);
      }
      return DBSTATUS_S_OK;
    }
    case DBTYPE_STR:
    case DBTYPE_BYTES: {
      std::string storage;
      std::string_view text;
      if ((status = AsText(value, storage, text)) != DBSTATUS_S_OK)
        return status;
      length = text.size();
      if (type == DBTYPE_STR) {
        const std::size_t room = cbMaxLen > 0 ? static_cast<std::size_t>(cbMaxLen) - 1 : 0;
        const std::size_t copied = text.size() < room ? text.size() : room;
        if (target != nullptr && cbMaxLen > 0) {
          std::memcpy(target, text.data(), copied);
          target[copied] = 0;
        }
        return copied < text.size() || cbMaxLen == 0 ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK;
      }
      const std::size_t copied = text.size() < cbMaxLen ? text.size() : static_cast<std::size_t>(cbMaxLen);
      if (target != nullptr)
        std::memcpy(target, text.data(), copied);
      return copied < text.size() ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK;
    }
    case DBTYPE_WSTR:
    case DBTYPE_BSTR: {
      std::string storage;
      std::string_view text;
      if ((status = AsText(value, storage, text)) != DBSTATUS_S_OK)
        return status;
      const std::u16string wide = platform::com::Utf8ToUtf16(text);
      if (type == DBTYPE_BSTR) {
        if (target != nullptr) {
          BSTR copy = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
          if (copy == nullptr)
            return DBSTATUS_E_CANTCREATE;
          Store(target, copy);
        }
        return DBSTATUS_S_OK;
      }
      length = wide.size() * sizeof(char16_t);
      const std::size_t room =
          cbMaxLen >= sizeof(char16_t) ? static_cast<std::size_t>(cbMaxLen) / sizeof(char16_t) - 1 : 0;
      const std::size_t copied = wide.size() < room ? wide.size() : room;
      if (target != nullptr && cbMaxLen >= sizeof(char16_t)) {
        std::memcpy(target, wide.data(), copied * sizeof(char16_t));
        Store<char16_t>(target + copied * sizeof(char16_t), 0);
      }
      return copied < wide.size() || cbMaxLen < sizeof(char16_t) ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK;
    }
    case DBTYPE_VARIANT: {
      VARIANT variant;
      if ((status = ToVariant(value, variant)) != DBSTATUS_S_OK)
        return status;
      if (target != nullptr)
        std::memcpy(target, &variant, sizeof variant);
      else
        VariantClear(&variant);
      return DBSTATUS_S_OK;
    }
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

DBSTATUS FromConsumer(DBTYPE type, const unsigned char* source, DBLENGTH length, DBLENGTH cbMaxLen,
                      FbValue& value)
{
  const bool lengthBound = length != ~DBLENGTH(0);
  switch (type) {
    case DBTYPE_I1:
      value.kind = Kind::Integer;
      value.integer = Load<std::int8_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_I2:
      value.kind = Kind::Integer;
      value.integer = Load<std::int16_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_I4:
      value.kind = Kind::Integer;
      value.integer = Load<std::int32_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_I8:
      value.kind = Kind::Integer;
      value.integer = Load<std::int64_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_UI1:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = Load<std::uint8_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_UI2:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = Load<std::uint16_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_UI4:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = Load<std::uint32_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_UI8:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = Load<std::uint64_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_R4:
      value.kind = Kind::Real;
      value.real = Load<float>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_R8:
      value.kind = Kind::Real;
      value.real = Load<double>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_BOOL:
      value.kind = Kind::Boolean;
      value.boolean = Load<VARIANT_BOOL>(source) != 0;
      return DBSTATUS_S_OK;
    case DBTYPE_DATE:
      value.kind = Kind::Timestamp;
      value.hasDate = value.hasTime = true;
      return StampOfOleDate(Load<double>(source), value.stamp) ? DBSTATUS_S_OK : DBSTATUS_E_CANTCONVERTVALUE;
    case DBTYPE_DBTIMESTAMP:
      value.kind = Kind::Timestamp;
      value.hasDate = value.hasTime = true;
      std::memcpy(&value.stamp, source, sizeof value.stamp);
      return ValidStamp(value.stamp, true) ? DBSTATUS_S_OK : DBSTATUS_E_CANTCONVERTVALUE;
    case DBTYPE_DBDATE: {
      const auto date = Load<DBDATE>(source);
      value.kind = Kind::Timestamp;
      value.stamp = DBTIMESTAMP{date.year, date.month, date.day, 0, 0, 0, 0};
      value.hasDate = true;
      value.hasTime = false;
      return ValidStamp(value.stamp, true) ? DBSTATUS_S_OK : DBSTATUS_E_CANTCONVERTVALUE;
    }
    case DBTYPE_DBTIME: {
      const auto time = Load<DBTIME>(source);
      value.kind = Kind::Timestamp;
      value.stamp = DBTIMESTAMP{1899, 12, 30, time.hour, time.minute, time.second, 0};
      value.hasDate = false;
      value.hasTime = true;
      return ValidStamp(value.stamp, false) ? DBSTATUS_S_OK : DBSTATUS_E_CANTCONVERTVALUE;
    }
    case DBTYPE_STR: {
      const char* text = reinterpret_cast<const char*>(source);
      std::size_t size = 0;
      if (lengthBound)
        size = static_cast<std::size_t>(length);
      else if (cbMaxLen > 0)
        size = strnlen(text, static_cast<std::size_t>(cbMaxLen));
      else
        size = std::strlen(text);
      value.kind = Kind::Text;
      value.text = std::string_view(text, size);
      return DBSTATUS_S_OK;
    }
    case DBTYPE_BYTES:
      value.kind = Kind::Bytes;
      value.text = std::string_view(reinterpret_cast<const char*>(source),
                                    static_cast<std::size_t>(lengthBound ? length : cbMaxLen));
      return DBSTATUS_S_OK;
    case DBTYPE_WSTR: {
      std::u16string wide;
      if (lengthBound) {
        wide.resize(static_cast<std::size_t>(length) / sizeof(char16_t));
        std::memcpy(wide.data(), source, wide.size() * sizeof(char16_t));
      } else {
        const std::size_t limit = cbMaxLen > 0 ? static_cast<std::size_t>(cbMaxLen) / sizeof(char16_t)
                                               : std::numeric_limits<std::size_t>::max();
        for (std::size_t i = 0; i < limit; ++i) {
          const auto c = Load<char16_t>(source + i * sizeof(char16_t));
          if (c == 0)
            break;
          wide += c;
        }
      }
      value.kind = Kind::Text;
      value.storage = platform::com::Utf16ToUtf8(wide);
      value.text = value.storage;
      return DBSTATUS_S_OK;
    }
    case DBTYPE_BSTR:
      value.kind = Kind::Text;
      value.storage = platform::com::BstrToUtf8(Load<BSTR>(source));
      value.text = value.storage;
      return DBSTATUS_S_OK;
    case DBTYPE_VARIANT: {
      VARIANT variant;
      std::memcpy(&variant, source, sizeof variant);
      return FromVariant(variant, value);
    }
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

}  // namespace platform::oledb::provider
