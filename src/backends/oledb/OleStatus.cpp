#include "backends/oledb/OleStatus.h"

#include "platform/com/ErrorInfo.h"
#include "platform/com/SystemMessages.h"
#include "platform/oledb/OleDbErrors.h"

#include <cstdio>
#include <iterator>

namespace {

struct NameEntry {
  HRESULT code;
  const char* name;
};

#define NAME_OF(code) \
  NameEntry           \
  {                   \
    code, #code       \
  }

// Searched in order, first match wins. The E_ codes stand twice, as in the
// table this one keeps; the second block never matches and is harmless.
const NameEntry generalNames[] = {
    NAME_OF(S_OK),
    NAME_OF(S_FALSE),
    NAME_OF(E_UNEXPECTED),
    NAME_OF(E_NOTIMPL),
    NAME_OF(E_OUTOFMEMORY),
    NAME_OF(E_INVALIDARG),
    NAME_OF(E_NOINTERFACE),
    NAME_OF(E_POINTER),
    NAME_OF(E_HANDLE),
    NAME_OF(E_ABORT),
    NAME_OF(E_FAIL),
    NAME_OF(E_ACCESSDENIED),
    NAME_OF(E_UNEXPECTED),
    NAME_OF(E_NOTIMPL),
    NAME_OF(E_OUTOFMEMORY),
    NAME_OF(E_INVALIDARG),
    NAME_OF(E_NOINTERFACE),
    NAME_OF(E_POINTER),
    NAME_OF(E_HANDLE),
    NAME_OF(E_ABORT),
    NAME_OF(E_FAIL),
    NAME_OF(E_ACCESSDENIED),
    NAME_OF(MK_E_NOOBJECT),
    NAME_OF(MK_E_EXCEEDEDDEADLINE),
    NAME_OF(MK_E_CONNECTMANUALLY),
    NAME_OF(MK_E_INTERMEDIATEINTERFACENOTSUPPORTED),
    NAME_OF(STG_E_ACCESSDENIED),
    NAME_OF(MK_E_SYNTAX),
    NAME_OF(MK_E_CANTOPENFILE),
    NAME_OF(CLASS_E_CLASSNOTAVAILABLE),
    NAME_OF(CLASS_E_NOAGGREGATION),
};
static_assert(std::size(generalNames) == 31);

const NameEntry resultNames[] = {
    NAME_OF(DB_E_BADACCESSORHANDLE),
    NAME_OF(DB_E_ROWLIMITEXCEEDED),
    NAME_OF(DB_E_READONLYACCESSOR),
    NAME_OF(DB_E_SCHEMAVIOLATION),
    NAME_OF(DB_E_BADROWHANDLE),
    NAME_OF(DB_E_OBJECTOPEN),
    NAME_OF(DB_E_BADCHAPTER),
    NAME_OF(DB_E_CANTCONVERTVALUE),
    NAME_OF(DB_E_BADBINDINFO),
    NAME_OF(DB_SEC_E_PERMISSIONDENIED),
    NAME_OF(DB_E_NOTAREFERENCECOLUMN),
    NAME_OF(DB_E_LIMITREJECTED),
    NAME_OF(DB_E_NOCOMMAND),
    NAME_OF(DB_E_COSTLIMIT),
    NAME_OF(DB_E_BADBOOKMARK),
    NAME_OF(DB_E_BADLOCKMODE),
    NAME_OF(DB_E_PARAMNOTOPTIONAL),
    NAME_OF(DB_E_BADCOLUMNID),
    NAME_OF(DB_E_BADRATIO),
    NAME_OF(DB_E_BADVALUES),
    NAME_OF(DB_E_ERRORSINCOMMAND),
    NAME_OF(DB_E_CANTCANCEL),
    NAME_OF(DB_E_DIALECTNOTSUPPORTED),
    NAME_OF(DB_E_DUPLICATEDATASOURCE),
    NAME_OF(DB_E_CANNOTRESTART),
    NAME_OF(DB_E_NOTFOUND),
    NAME_OF(DB_E_CANNOTFREE),
    NAME_OF(DB_E_NEWLYINSERTED),
    NAME_OF(DB_E_GOALREJECTED),
    NAME_OF(DB_E_UNSUPPORTEDCONVERSION),
    NAME_OF(DB_E_BADSTARTPOSITION),
    NAME_OF(DB_E_NOQUERY),
    NAME_OF(DB_E_NOTREENTRANT),
    NAME_OF(DB_E_ERRORSOCCURRED),
    NAME_OF(DB_E_NOAGGREGATION),
    NAME_OF(DB_E_DELETEDROW),
    NAME_OF(DB_E_CANTFETCHBACKWARDS),
    NAME_OF(DB_E_ROWSNOTRELEASED),
    NAME_OF(DB_E_BADSTORAGEFLAG),
    NAME_OF(DB_E_BADCOMPAREOP),
    NAME_OF(DB_E_BADSTATUSVALUE),
    NAME_OF(DB_E_CANTSCROLLBACKWARDS),
    NAME_OF(DB_E_INTEGRITYVIOLATION),
    NAME_OF(DB_E_BADTYPENAME),
    NAME_OF(DB_E_ABORTLIMITREACHED),
    NAME_OF(DB_E_ROWSETINCOMMAND),
    NAME_OF(DB_E_CANTTRANSLATE),
    NAME_OF(DB_E_NOTABLE),
    NAME_OF(DB_E_CONCURRENCYVIOLATION),
    NAME_OF(DB_E_BADPRECISION),
    NAME_OF(DB_E_BADSCALE),
    NAME_OF(DB_E_BADTABLEID),
    NAME_OF(DB_E_BADTYPE),
    NAME_OF(DB_E_BADPROPERTYVALUE),
    NAME_OF(DB_E_INVALID),
    NAME_OF(DB_E_BADACCESSORFLAGS),
    NAME_OF(DB_E_BADSTORAGEFLAGS),
    NAME_OF(DB_E_BYREFACCESSORNOTSUPPORTED),
    NAME_OF(DB_E_NULLACCESSORNOTSUPPORTED),
    NAME_OF(DB_E_NOTPREPARED),
    NAME_OF(DB_E_BADACCESSORTYPE),
    NAME_OF(DB_E_WRITEONLYACCESSOR),
    NAME_OF(DB_SEC_E_AUTH_FAILED),
    NAME_OF(DB_E_CANCELED),
    NAME_OF(DB_E_CHAPTERNOTRELEASED),
    NAME_OF(DB_E_BADSOURCEHANDLE),
    NAME_OF(DB_E_PARAMUNAVAILABLE),
    NAME_OF(DB_E_ALREADYINITIALIZED),
    NAME_OF(DB_E_NOTSUPPORTED),
    NAME_OF(DB_E_MAXPENDCHANGESEXCEEDED),
    NAME_OF(DB_E_BADORDINAL),
    NAME_OF(DB_E_PENDINGCHANGES),
    NAME_OF(DB_E_DATAOVERFLOW),
    NAME_OF(DB_E_BADHRESULT),
    NAME_OF(DB_E_BADLOOKUPID),
    NAME_OF(DB_E_BADDYNAMICERRORID),
    NAME_OF(DB_E_PENDINGINSERT),
    NAME_OF(DB_E_BADCONVERTFLAG),
    NAME_OF(DB_E_BADPARAMETERNAME),
    NAME_OF(DB_E_MULTIPLESTORAGE),
    NAME_OF(DB_E_CANTFILTER),
    NAME_OF(DB_E_CANTORDER),
    NAME_OF(DB_S_ROWLIMITEXCEEDED),
    NAME_OF(DB_S_COLUMNTYPEMISMATCH),
    NAME_OF(DB_S_TYPEINFOOVERRIDDEN),
    NAME_OF(DB_S_BOOKMARKSKIPPED),
    NAME_OF(DB_S_NONEXTROWSET),
    NAME_OF(DB_S_ENDOFROWSET),
    NAME_OF(DB_S_COMMANDREEXECUTED),
    NAME_OF(DB_S_BUFFERFULL),
    NAME_OF(DB_S_NORESULT),
    NAME_OF(DB_S_CANTRELEASE),
    NAME_OF(DB_S_GOALCHANGED),
    NAME_OF(DB_S_UNWANTEDOPERATION),
    NAME_OF(DB_S_DIALECTIGNORED),
    NAME_OF(DB_S_UNWANTEDPHASE),
    NAME_OF(DB_S_UNWANTEDREASON),
    NAME_OF(DB_S_ASYNCHRONOUS),
    NAME_OF(DB_S_COLUMNSCHANGED),
    NAME_OF(DB_S_ERRORSRETURNED),
    NAME_OF(DB_S_BADROWHANDLE),
    NAME_OF(DB_S_DELETEDROW),
    NAME_OF(DB_S_TOOMANYCHANGES),
    NAME_OF(DB_S_STOPLIMITREACHED),
    NAME_OF(DB_S_LOCKUPGRADED),
    NAME_OF(DB_S_PROPERTIESCHANGED),
    NAME_OF(DB_S_ERRORSOCCURRED),
    NAME_OF(DB_S_PARAMUNAVAILABLE),
    NAME_OF(DB_S_MULTIPLECHANGES),
    NAME_OF(XACT_E_CANTRETAIN),
    NAME_OF(XACT_E_COMMITFAILED),
    NAME_OF(XACT_E_ISOLATIONLEVEL),
    NAME_OF(XACT_E_NOASYNC),
    NAME_OF(XACT_E_NOISORETAIN),
    NAME_OF(XACT_E_NOTRANSACTION),
    NAME_OF(XACT_E_NOTSUPPORTED),
    NAME_OF(XACT_E_XTIONEXISTS),
    NAME_OF(DISP_E_TYPEMISMATCH),
    NAME_OF(DISP_E_BADVARTYPE),
    NAME_OF(DISP_E_OVERFLOW),
};

struct ValueEntry {
  DWORD value;
  const char* name;
};

#define VALUE_OF(value) \
  ValueEntry            \
  {                     \
    value, #value       \
  }

const ValueEntry statusNames[] = {
    VALUE_OF(DBSTATUS_S_OK),
    VALUE_OF(DBSTATUS_E_BADACCESSOR),
    VALUE_OF(DBSTATUS_E_CANTCONVERTVALUE),
    VALUE_OF(DBSTATUS_S_ISNULL),
    VALUE_OF(DBSTATUS_S_TRUNCATED),
    VALUE_OF(DBSTATUS_E_SIGNMISMATCH),
    VALUE_OF(DBSTATUS_E_DATAOVERFLOW),
    VALUE_OF(DBSTATUS_E_CANTCREATE),
    VALUE_OF(DBSTATUS_E_UNAVAILABLE),
    VALUE_OF(DBSTATUS_E_PERMISSIONDENIED),
    VALUE_OF(DBSTATUS_E_INTEGRITYVIOLATION),
    VALUE_OF(DBSTATUS_E_SCHEMAVIOLATION),
    VALUE_OF(DBSTATUS_E_BADSTATUS),
    VALUE_OF(DBSTATUS_S_DEFAULT),
    VALUE_OF(DBSTATUS_S_CELLEMPTY),
    VALUE_OF(DBSTATUS_S_IGNORE),
    VALUE_OF(DBSTATUS_E_DOESNOTEXIST),
    VALUE_OF(DBSTATUS_E_INVALIDURL),
    VALUE_OF(DBSTATUS_E_RESOURCELOCKED),
    VALUE_OF(DBSTATUS_E_RESOURCEEXISTS),
    VALUE_OF(DBSTATUS_E_CANNOTCOMPLETE),
    VALUE_OF(DBSTATUS_E_VOLUMENOTFOUND),
    VALUE_OF(DBSTATUS_E_OUTOFSPACE),
    VALUE_OF(DBSTATUS_S_CANNOTDELETESOURCE),
    VALUE_OF(DBSTATUS_E_READONLY),
    VALUE_OF(DBSTATUS_E_RESOURCEOUTOFSCOPE),
    VALUE_OF(DBSTATUS_S_ALREADYEXISTS),
};

const ValueEntry bindStatusNames[] = {
    VALUE_OF(DBBINDSTATUS_OK),
    VALUE_OF(DBBINDSTATUS_BADORDINAL),
    VALUE_OF(DBBINDSTATUS_UNSUPPORTEDCONVERSION),
    VALUE_OF(DBBINDSTATUS_BADBINDINFO),
    VALUE_OF(DBBINDSTATUS_BADSTORAGEFLAGS),
    VALUE_OF(DBBINDSTATUS_NOINTERFACE),
    VALUE_OF(DBBINDSTATUS_MULTIPLESTORAGE),
};

const ValueEntry propStatusNames[] = {
    VALUE_OF(DBPROPSTATUS_OK),          VALUE_OF(DBPROPSTATUS_NOTSUPPORTED),
    VALUE_OF(DBPROPSTATUS_BADVALUE),    VALUE_OF(DBPROPSTATUS_BADOPTION),
    VALUE_OF(DBPROPSTATUS_BADCOLUMN),   VALUE_OF(DBPROPSTATUS_NOTALLSETTABLE),
    VALUE_OF(DBPROPSTATUS_NOTSETTABLE), VALUE_OF(DBPROPSTATUS_NOTSET),
    VALUE_OF(DBPROPSTATUS_CONFLICTING), VALUE_OF(DBPROPSTATUS_NOTAVAILABLE),
};

const ValueEntry rowStatusNames[] = {
    VALUE_OF(DBROWSTATUS_S_OK),
    VALUE_OF(DBROWSTATUS_S_MULTIPLECHANGES),
    VALUE_OF(DBROWSTATUS_S_PENDINGCHANGES),
    VALUE_OF(DBROWSTATUS_E_CANCELED),
    VALUE_OF(DBROWSTATUS_E_CANTRELEASE),
    VALUE_OF(DBROWSTATUS_E_CONCURRENCYVIOLATION),
    VALUE_OF(DBROWSTATUS_E_DELETED),
    VALUE_OF(DBROWSTATUS_E_PENDINGINSERT),
    VALUE_OF(DBROWSTATUS_E_NEWLYINSERTED),
    VALUE_OF(DBROWSTATUS_E_INTEGRITYVIOLATION),
    VALUE_OF(DBROWSTATUS_E_INVALID),
    VALUE_OF(DBROWSTATUS_E_MAXPENDCHANGESEXCEEDED),
    VALUE_OF(DBROWSTATUS_E_OBJECTOPEN),
    VALUE_OF(DBROWSTATUS_E_OUTOFMEMORY),
    VALUE_OF(DBROWSTATUS_E_PERMISSIONDENIED),
    VALUE_OF(DBROWSTATUS_E_LIMITREACHED),
    VALUE_OF(DBROWSTATUS_E_SCHEMAVIOLATION),
    VALUE_OF(DBROWSTATUS_E_FAIL),
};

using namespace oledb_lib;

const ValueEntry pendingStatusNames[] = {
    VALUE_OF(DBPENDINGSTATUS_NEW),        VALUE_OF(DBPENDINGSTATUS_CHANGED),
    VALUE_OF(DBPENDINGSTATUS_DELETED),    VALUE_OF(DBPENDINGSTATUS_UNCHANGED),
    VALUE_OF(DBPENDINGSTATUS_INVALIDROW),
};

const ValueEntry typeNames[] = {
    VALUE_OF(DBTYPE_EMPTY),       VALUE_OF(DBTYPE_NULL),     VALUE_OF(DBTYPE_I2),
    VALUE_OF(DBTYPE_I4),          VALUE_OF(DBTYPE_R4),       VALUE_OF(DBTYPE_R8),
    VALUE_OF(DBTYPE_CY),          VALUE_OF(DBTYPE_DATE),     VALUE_OF(DBTYPE_BSTR),
    VALUE_OF(DBTYPE_IDISPATCH),   VALUE_OF(DBTYPE_ERROR),    VALUE_OF(DBTYPE_BOOL),
    VALUE_OF(DBTYPE_VARIANT),     VALUE_OF(DBTYPE_IUNKNOWN), VALUE_OF(DBTYPE_DECIMAL),
    VALUE_OF(DBTYPE_I1),          VALUE_OF(DBTYPE_UI1),      VALUE_OF(DBTYPE_UI2),
    VALUE_OF(DBTYPE_UI4),         VALUE_OF(DBTYPE_I8),       VALUE_OF(DBTYPE_UI8),
    VALUE_OF(DBTYPE_FILETIME),    VALUE_OF(DBTYPE_GUID),     VALUE_OF(DBTYPE_BYTES),
    VALUE_OF(DBTYPE_STR),         VALUE_OF(DBTYPE_WSTR),     VALUE_OF(DBTYPE_NUMERIC),
    VALUE_OF(DBTYPE_UDT),         VALUE_OF(DBTYPE_DBDATE),   VALUE_OF(DBTYPE_DBTIME),
    VALUE_OF(DBTYPE_DBTIMESTAMP), VALUE_OF(DBTYPE_HCHAPTER), VALUE_OF(DBTYPE_PROPVARIANT),
    VALUE_OF(DBTYPE_VARNUMERIC),
};

#undef NAME_OF
#undef VALUE_OF

template <typename Table>
const char* Find(const Table& table, DWORD value)
{
  for (const auto& entry : table) {
    if (static_cast<DWORD>(entry.value) == value)
      return entry.name;
  }
  return nullptr;
}

const char* FindCode(const NameEntry* begin, const NameEntry* end, HRESULT code)
{
  for (const NameEntry* entry = begin; entry != end; ++entry) {
    if (entry->code == code)
      return entry->name;
  }
  return nullptr;
}

std::string Hex(DWORD value)
{
  char text[16];
  std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(value));
  return text;
}

template <typename Table>
std::string NameOrHex(const Table& table, DWORD value)
{
  const char* name = Find(table, value);
  return name != nullptr ? std::string(name) : Hex(value);
}

}  // namespace

namespace ole_lib {

const char* TOleStatus::GeneralName(HRESULT code)
{
  return FindCode(std::begin(generalNames), std::end(generalNames), code);
}

std::string TOleStatus::Name(HRESULT code)
{
  if (const char* name = GeneralName(code))
    return name;
  if (const char* name = oledb_lib::GetResultName(code))
    return name;
  return Hex(static_cast<DWORD>(code));
}

std::string t_ole_step::Text() const
{
  std::string text(text_);
  if (const std::size_t at = text.find("%1"); at != std::string::npos)
    text.replace(at, 2, argument_);
  return text;
}

std::string TakeThreadErrorDescription()
{
  platform::com::ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Put()) != S_OK || !info)
    return {};
  BSTR description = nullptr;
  if (FAILED(info->GetDescription(&description)))
    return {};
  std::string text = platform::com::BstrToUtf8(description);
  SysFreeString(description);
  return text;
}

std::string t_ole_error::Description(const std::string& step, HRESULT status,
                                     const std::string& providerDescription)
{
  std::string text = step;
  if (status == S_OK)
    text += "\nno error";
  else if (!providerDescription.empty())
    text += "\n" + providerDescription;
  return text;
}

std::string t_ole_error::Message(const std::string& description, HRESULT status)
{
  std::string text = description;
  const std::string system = platform::com::SystemMessage(status);
  if (!system.empty())
    text += "\n" + system;
  text += "\nResult code=" + TOleStatus::Name(status);
  return text;
}

t_ole_error::t_ole_error(const std::string& step, HRESULT status)
    : t_ole_error(step, status, status == S_OK ? std::string() : TakeThreadErrorDescription())
{
}

t_ole_error::t_ole_error(const std::string& step, HRESULT status, const std::string& providerDescription)
    : t_base_ole_error(Description(step, status, providerDescription), status,
                       Message(Description(step, status, providerDescription), status))
{
}

}  // namespace ole_lib

namespace oledb_lib {

const char* GetResultName(HRESULT code)
{
  return FindCode(std::begin(resultNames), std::end(resultNames), code);
}

std::string GetDBStatusName(DBSTATUS status)
{
  return NameOrHex(statusNames, status);
}

std::string GetDBBindStatusName(DBBINDSTATUS status)
{
  if (const char* name = Find(bindStatusNames, status))
    return name;
  return "Unknown DBBindStatus [" + std::to_string(status) + "]";
}

std::string GetDBPropStatusName(DBPROPSTATUS status)
{
  return NameOrHex(propStatusNames, status);
}

std::string GetDBRowStatusName(DBROWSTATUS status)
{
  return NameOrHex(rowStatusNames, status);
}

std::string GetDBPendingStatusName(DWORD status)
{
  return NameOrHex(pendingStatusNames, status);
}

std::string GetDBTypeName(DBTYPE type)
{
  const DBTYPE base = type & ~(DBTYPE_ARRAY | DBTYPE_VECTOR | DBTYPE_BYREF);
  std::string name = NameOrHex(typeNames, base);
  if (type & DBTYPE_ARRAY)
    name += " | DBTYPE_ARRAY";
  if (type & DBTYPE_VECTOR)
    name += " | DBTYPE_VECTOR";
  if (type & DBTYPE_BYREF)
    name += " [DBTYPE_BYREF]";
  return name;
}

}  // namespace oledb_lib
