#include "platform/oledb/TextConversion.h"

#include "platform/oledb/DateConversion.h"

#include <charconv>

namespace platform::oledb::provider {

namespace {

using Kind = FbValue::Kind;

}  // namespace

// Text (or bytes) of the value; storage holds it when it had to be made.
DBSTATUS AsText(const FbValue& value, std::string& storage, std::string_view& text)
{
  char buffer[64];
  switch (value.kind) {
    case Kind::Text:
    case Kind::Bytes:
      text = value.text;
      return DBSTATUS_S_OK;
    case Kind::Integer: {
      auto end = std::to_chars(buffer, buffer + sizeof buffer, value.integer).ptr;
      storage.assign(buffer, end);
      break;
    }
    case Kind::Unsigned: {
      auto end = std::to_chars(buffer, buffer + sizeof buffer, value.unsignedInteger).ptr;
      storage.assign(buffer, end);
      break;
    }
    case Kind::Real: {
      auto end = std::to_chars(buffer, buffer + sizeof buffer, value.real).ptr;
      storage.assign(buffer, end);
      break;
    }
    case Kind::Boolean:
      storage = value.boolean ? "True" : "False";
      break;
    case Kind::Timestamp:
      FormatStamp(value, storage);
      break;
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
  text = storage;
  return DBSTATUS_S_OK;
}

}  // namespace platform::oledb::provider
