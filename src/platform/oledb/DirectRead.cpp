#include "platform/oledb/DirectRead.h"

#include "platform/oledb/DateConversion.h"

namespace platform::oledb::provider {

DirectRead DirectReadOf(const FbField& field, const DBBINDING& binding)
{
  if ((binding.dwPart & DBPART_VALUE) == 0)
    return DirectRead::None;
  if (field.type == SQL_LONG && field.scale == 0 && binding.wType == DBTYPE_I4)
    return DirectRead::Integer;
  if (field.type == SQL_VARYING && field.charSet != 1 && binding.wType == DBTYPE_STR)
    return DirectRead::Text;
  if (field.type == SQL_TIMESTAMP && binding.wType == DBTYPE_DBTIMESTAMP)
    return DirectRead::Stamp;
  return DirectRead::None;
}

void DecodeEngineDate(std::int32_t date, DBTIMESTAMP& stamp)
{
  DecodeDate(date, stamp);
}

bool FieldToConsumer(const FbField& field, const unsigned char* message, const DBBINDING& binding,
                     unsigned char* data, DBSTATUS& status, DBLENGTH& length, DecodedDay* day)
{
  const DirectRead kind = DirectReadOf(field, binding);
  if (kind == DirectRead::None)
    return false;
  ReadDirect(kind, field, message, binding, data, status, length, day);
  return true;
}

}  // namespace platform::oledb::provider
