#include "platform/oledb/Columns.h"

#include "platform/AsciiCase.h"
#include "platform/com/Bstr.h"
#include "platform/com/TaskMemory.h"
#include "platform/oledb/ProviderObject.h"

#include <cstring>
#include <string>
#include <vector>

namespace platform::oledb::provider {

namespace {

}  // namespace

HRESULT DescribeColumns(const FbMessage& message, DBORDINAL* count, DBCOLUMNINFO** info, OLECHAR** strings)
{
  if (count == nullptr || info == nullptr || strings == nullptr)
    return E_INVALIDARG;
  *count = 0;
  *info = nullptr;
  *strings = nullptr;
  const auto& fields = message.Fields();
  if (fields.empty())
    return S_OK;

  std::vector<std::u16string> names;
  std::size_t characters = 0;
  for (const FbField& field : fields) {
    names.push_back(platform::com::Utf8ToUtf16(field.name));
    characters += names.back().size() + 1;
  }
  auto* columns = static_cast<DBCOLUMNINFO*>(CoTaskMemAlloc(fields.size() * sizeof(DBCOLUMNINFO)));
  auto* buffer = static_cast<OLECHAR*>(CoTaskMemAlloc(characters * sizeof(OLECHAR)));
  if (columns == nullptr || buffer == nullptr) {
    CoTaskMemFree(columns);
    CoTaskMemFree(buffer);
    return E_OUTOFMEMORY;
  }
  std::memset(columns, 0, fields.size() * sizeof(DBCOLUMNINFO));
  OLECHAR* cursor = buffer;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FbField& field = fields[i];
    DBCOLUMNINFO& column = columns[i];
    std::memcpy(cursor, names[i].data(), names[i].size() * sizeof(OLECHAR));
    cursor[names[i].size()] = 0;
    column.pwszName = cursor;
    column.iOrdinal = i + 1;
    column.dwFlags = DBCOLUMNFLAGS_WRITEUNKNOWN;
    if (field.nullable)
      column.dwFlags |= DBCOLUMNFLAGS_ISNULLABLE | DBCOLUMNFLAGS_MAYBENULL;
    if (field.type != SQL_VARYING && field.type != SQL_BLOB && field.type != SQL_ARRAY)
      column.dwFlags |= DBCOLUMNFLAGS_ISFIXEDLENGTH;
    if (field.type == SQL_BLOB || field.type == SQL_ARRAY)
      column.dwFlags |= DBCOLUMNFLAGS_ISLONG;
    column.ulColumnSize = field.size;
    column.wType = field.dbType;
    column.bPrecision = field.precision;
    column.bScale = field.dbScale;
    column.columnid.eKind = DBKIND_NAME;
    column.columnid.uName.pwszName = cursor;
    cursor += names[i].size() + 1;
  }
  *count = fields.size();
  *info = columns;
  *strings = buffer;
  return S_OK;
}

HRESULT MapColumns(const FbMessage& message, DBORDINAL count, const DBID ids[], DBORDINAL columns[])
{
  if (count == 0)
    return S_OK;
  if (ids == nullptr || columns == nullptr)
    return E_INVALIDARG;
  const auto& fields = message.Fields();
  DBORDINAL found = 0;
  for (DBORDINAL i = 0; i < count; ++i) {
    columns[i] = DB_INVALIDCOLUMN;
    const DBID& id = ids[i];
    if (id.eKind == DBKIND_NAME && id.uName.pwszName != nullptr) {
      const std::u16string_view wanted(id.uName.pwszName, platform::com::OleStringLength(id.uName.pwszName));
      for (std::size_t k = 0; k < fields.size(); ++k) {
        if (platform::EqualsIgnoringAsciiCase(platform::com::Utf8ToUtf16(fields[k].name), wanted)) {
          columns[i] = k + 1;
          break;
        }
      }
    }
    if (columns[i] != DB_INVALIDCOLUMN)
      ++found;
  }
  if (found == count)
    return S_OK;
  if (found == 0)
    return Fail(DB_E_ERRORSOCCURRED, IID_IColumnsInfo, "No column id names a column");
  return DB_S_ERRORSOCCURRED;
}

}  // namespace platform::oledb::provider
