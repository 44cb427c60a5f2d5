#include "platform/oledb/DirectRead.h"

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

}  // namespace platform::oledb::provider
