#include "platform/oledb/ConsumerTypes.h"

namespace platform::oledb::provider {

namespace {

enum class Category { Numeric, Date, Temporal, Text, Bytes, Variant, None };

Category CategoryOf(DBTYPE type)
{
  switch (type) {
    case DBTYPE_I1:
    case DBTYPE_I2:
    case DBTYPE_I4:
    case DBTYPE_I8:
    case DBTYPE_UI1:
    case DBTYPE_UI2:
    case DBTYPE_UI4:
    case DBTYPE_UI8:
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_BOOL:
      return Category::Numeric;
    case DBTYPE_DATE:
      return Category::Date;
    case DBTYPE_DBTIMESTAMP:
    case DBTYPE_DBDATE:
    case DBTYPE_DBTIME:
      return Category::Temporal;
    case DBTYPE_STR:
    case DBTYPE_WSTR:
    case DBTYPE_BSTR:
      return Category::Text;
    case DBTYPE_BYTES:
      return Category::Bytes;
    case DBTYPE_VARIANT:
      return Category::Variant;
    default:
      return Category::None;
  }
}

}  // namespace

bool IsSupportedBindingType(DBTYPE type)
{
  return CategoryOf(type) != Category::None;
}

bool CanConvertType(DBTYPE from, DBTYPE to)
{
  const Category a = CategoryOf(from);
  const Category b = CategoryOf(to);
  if (a == Category::None || b == Category::None)
    return false;
  if (a == b || a == Category::Variant || b == Category::Variant)
    return true;
  if (a == Category::Text || b == Category::Text)
    return a != Category::Bytes || from == DBTYPE_BYTES;
  if ((a == Category::Numeric && b == Category::Date) || (a == Category::Date && b == Category::Numeric))
    return true;
  if ((a == Category::Date && b == Category::Temporal) || (a == Category::Temporal && b == Category::Date))
    return true;
  return false;
}

DBLENGTH FixedSize(DBTYPE type)
{
  switch (type) {
    case DBTYPE_I1:
    case DBTYPE_UI1:
      return 1;
    case DBTYPE_I2:
    case DBTYPE_UI2:
    case DBTYPE_BOOL:
      return 2;
    case DBTYPE_I4:
    case DBTYPE_UI4:
    case DBTYPE_R4:
      return 4;
    case DBTYPE_I8:
    case DBTYPE_UI8:
    case DBTYPE_R8:
    case DBTYPE_DATE:
      return 8;
    case DBTYPE_BSTR:
      return sizeof(BSTR);
    case DBTYPE_VARIANT:
      return sizeof(VARIANT);
    case DBTYPE_DBTIMESTAMP:
      return sizeof(DBTIMESTAMP);
    case DBTYPE_DBDATE:
      return sizeof(DBDATE);
    case DBTYPE_DBTIME:
      return sizeof(DBTIME);
    default:
      return 0;
  }
}

}  // namespace platform::oledb::provider
