#include "platform/com/Bstr.h"
#include "platform/com/TaskMemory.h"
#include "platform/oledb/FbObjects.h"
#include "platform/oledb/FirebirdProvider.h"
#include "platform/oledb/OleDbProperties.h"

#include <cstring>
#include <new>

namespace platform::oledb::provider {

namespace {

struct InitPropertyInfo {
  DBPROPID id;
  const char16_t* description;
};

// The descriptions are the names initialization strings use for them.
constexpr InitPropertyInfo InitProperties[] = {
    {DBPROP_AUTH_PASSWORD, u"Password"},
    {DBPROP_AUTH_USERID, u"User ID"},
    {DBPROP_INIT_DATASOURCE, u"Data Source"},
    {DBPROP_INIT_LOCATION, u"Location"},
};

constexpr DBPROPID InfoProperties[] = {DBPROP_DBMSNAME, DBPROP_PROVIDERNAME, DBPROP_PROVIDERVER,
                                       DBPROP_SUPPORTEDTXNISOLEVELS};

void ClearId(DBID& id)
{
  std::memset(&id, 0, sizeof id);
}

// Fills one DBPROP of the information set.
bool InfoValue(DBPROPID id, VARIANT& value)
{
  VariantInit(&value);
  switch (id) {
    case DBPROP_DBMSNAME:
      value.vt = VT_BSTR;
      value.bstrVal = SysAllocString(u"Firebird");
      return true;
    case DBPROP_PROVIDERNAME:
      value.vt = VT_BSTR;
      value.bstrVal = SysAllocString(FirebirdProgId);
      return true;
    case DBPROP_PROVIDERVER:
      value.vt = VT_BSTR;
      value.bstrVal = SysAllocString(u"01.00.0000");
      return true;
    case DBPROP_SUPPORTEDTXNISOLEVELS:
      value.vt = VT_I4;
      value.lVal = ISOLATIONLEVEL_READCOMMITTED | ISOLATIONLEVEL_REPEATABLEREAD | ISOLATIONLEVEL_SERIALIZABLE;
      return true;
    default:
      return false;
  }
}

}  // namespace

HRESULT DataSource::Create(IUnknown* outer, REFIID iid, void** object)
{
  if (object == nullptr)
    return E_INVALIDARG;
  *object = nullptr;
  if (outer != nullptr)
    return CLASS_E_NOAGGREGATION;
  auto* made = new (std::nothrow) DataSource;
  if (made == nullptr)
    return E_OUTOFMEMORY;
  const HRESULT result = made->QueryInterface(iid, object);
  made->Release();
  return result;
}

DataSource::~DataSource()
{
  if (attachment_ != nullptr) {
    FbStatus status(Entry());
    attachment_->detach(status.Get());
    if (status.Failed())
      attachment_->release();
  }
}

void* DataSource::Find(REFIID iid)
{
  if (iid == IID_IUnknown || iid == IID_IDBInitialize)
    return static_cast<IDBInitialize*>(this);
  if (iid == IID_IDBProperties)
    return static_cast<IDBProperties*>(this);
  if (iid == IID_IDBCreateSession)
    return static_cast<IDBCreateSession*>(this);
  if (iid == IID_IPersistFile)
    return static_cast<IPersistFile*>(this);
  if (iid == IID_IPersist)
    return static_cast<IPersist*>(this);
  return nullptr;
}

std::optional<std::u16string>* DataSource::InitProperty(DBPROPID id)
{
  switch (id) {
    case DBPROP_AUTH_PASSWORD:
      return &password_;
    case DBPROP_AUTH_USERID:
      return &userId_;
    case DBPROP_INIT_DATASOURCE:
      return &dataSource_;
    case DBPROP_INIT_LOCATION:
      return &location_;
    default:
      return nullptr;
  }
}

HRESULT DataSource::Initialize()
{
  BeginCall();
  if (attachment_ != nullptr)
    return Fail(DB_E_ALREADYINITIALIZED, IID_IDBInitialize, "The data source is already initialized");
  const FbEntry& entry = Entry();
  if (!entry.error.empty())
    return Fail(E_FAIL, IID_IDBInitialize, entry.error);

  std::string name = platform::com::Utf16ToUtf8(dataSource_.value_or(u""));
  std::string location = platform::com::Utf16ToUtf8(location_.value_or(u""));
  // The client takes the name as a C string: it would open the file named by
  // the part before the NUL.
  if (name.find('\0') != std::string::npos || location.find('\0') != std::string::npos)
    return Fail(E_INVALIDARG, IID_IDBInitialize,
                "The data source holds a NUL character, which no database name can");
  // "host:port" is how locations are usually written; the client wants "host/port".
  const std::size_t colon = location.find(':');
  if (colon != std::string::npos && location.find(':', colon + 1) == std::string::npos &&
      colon + 1 < location.size() && location.find_first_not_of("0123456789", colon + 1) == std::string::npos)
    location[colon] = '/';
  if (!location.empty())
    name = location + ":" + name;

  FbStatus status(entry);
  Firebird::IXpbBuilder* parameters =
      entry.util->getXpbBuilder(status.Get(), Firebird::IXpbBuilder::DPB, nullptr, 0);
  if (status.Failed())
    return Fail(E_FAIL, IID_IDBInitialize, status.Text());
  if (userId_)
    parameters->insertString(status.Get(), isc_dpb_user_name, platform::com::Utf16ToUtf8(*userId_).c_str());
  if (password_)
    parameters->insertString(status.Get(), isc_dpb_password, platform::com::Utf16ToUtf8(*password_).c_str());
  // A name without a host must open the file in this process: without this
  // the client would quietly try a local server when the engine fails.
  if (name.find(':') == std::string::npos)
    parameters->insertString(status.Get(), isc_dpb_config, "Providers=Engine12");
  Firebird::IAttachment* attachment = nullptr;
  if (!status.Failed()) {
    attachment = entry.dispatcher->attachDatabase(status.Get(), name.c_str(),
                                                  parameters->getBufferLength(status.Get()),
                                                  parameters->getBuffer(status.Get()));
  }
  parameters->dispose();
  if (status.Failed() || attachment == nullptr) {
    const HRESULT code = status.Holds(isc_login) ? DB_SEC_E_AUTH_FAILED : E_FAIL;
    return Fail(code, IID_IDBInitialize, status.Text());
  }
  attachment_ = attachment;
  return S_OK;
}

HRESULT DataSource::Uninitialize()
{
  BeginCall();
  if (sessions_ > 0)
    return Fail(DB_E_OBJECTOPEN, IID_IDBInitialize, "Sessions of this data source are still open");
  if (attachment_ == nullptr)
    return S_OK;
  FbStatus status(Entry());
  attachment_->detach(status.Get());
  if (status.Failed()) {
    attachment_->release();
    attachment_ = nullptr;
    return Fail(E_FAIL, IID_IDBInitialize, status.Text());
  }
  attachment_ = nullptr;
  return S_OK;
}

HRESULT DataSource::GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[],
                                  ULONG* pcPropertySets, DBPROPSET** prgPropertySets)
{
  BeginCall();
  if (pcPropertySets == nullptr || prgPropertySets == nullptr ||
      (cPropertyIDSets > 0 && rgPropertyIDSets == nullptr))
    return E_INVALIDARG;
  *pcPropertySets = 0;
  *prgPropertySets = nullptr;
  for (ULONG i = 0; i < cPropertyIDSets; ++i) {
    if (rgPropertyIDSets[i].cPropertyIDs > 0 && rgPropertyIDSets[i].rgPropertyIDs == nullptr)
      return E_INVALIDARG;
  }

  // Which sets and ids are asked for; all known ones when none are named.
  struct Request {
    GUID set;
    std::vector<DBPROPID> ids;
  };
  std::vector<Request> requests;
  if (cPropertyIDSets == 0) {
    requests.push_back({DBPROPSET_DBINIT, {}});
    if (attachment_ != nullptr)
      requests.push_back({DBPROPSET_DATASOURCEINFO, {}});
  } else {
    for (ULONG i = 0; i < cPropertyIDSets; ++i) {
      const DBPROPIDSET& set = rgPropertyIDSets[i];
      requests.push_back({set.guidPropertySet,
                          std::vector<DBPROPID>(set.rgPropertyIDs, set.rgPropertyIDs + set.cPropertyIDs)});
    }
  }
  for (Request& request : requests) {
    if (!request.ids.empty())
      continue;
    if (request.set == DBPROPSET_DBINIT) {
      for (const auto& info : InitProperties) request.ids.push_back(info.id);
    } else if (request.set == DBPROPSET_DATASOURCEINFO && attachment_ != nullptr) {
      request.ids.assign(std::begin(InfoProperties), std::end(InfoProperties));
    }
  }

  auto* sets = static_cast<DBPROPSET*>(CoTaskMemAlloc(requests.size() * sizeof(DBPROPSET)));
  if (sets == nullptr)
    return E_OUTOFMEMORY;
  std::size_t returned = 0, failed = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const Request& request = requests[i];
    DBPROPSET& set = sets[i];
    set.guidPropertySet = request.set;
    set.cProperties = static_cast<ULONG>(request.ids.size());
    set.rgProperties = request.ids.empty()
                           ? nullptr
                           : static_cast<DBPROP*>(CoTaskMemAlloc(request.ids.size() * sizeof(DBPROP)));
    if (request.ids.empty())
      ++failed;
    for (std::size_t k = 0; set.rgProperties != nullptr && k < request.ids.size(); ++k) {
      DBPROP& property = set.rgProperties[k];
      property.dwPropertyID = request.ids[k];
      property.dwOptions = DBPROPOPTIONS_REQUIRED;
      ClearId(property.colid);
      VariantInit(&property.vValue);
      property.dwStatus = DBPROPSTATUS_NOTSUPPORTED;
      if (request.set == DBPROPSET_DBINIT) {
        if (std::optional<std::u16string>* value = InitProperty(property.dwPropertyID)) {
          property.dwStatus = DBPROPSTATUS_OK;
          // Once the data source is open its password is never handed out again.
          const bool hidden = property.dwPropertyID == DBPROP_AUTH_PASSWORD && attachment_ != nullptr;
          if (value->has_value() && !hidden) {
            property.vValue.vt = VT_BSTR;
            property.vValue.bstrVal =
                SysAllocStringLen((*value)->data(), static_cast<UINT>((*value)->size()));
          }
        }
      } else if (request.set == DBPROPSET_DATASOURCEINFO && attachment_ != nullptr) {
        if (InfoValue(property.dwPropertyID, property.vValue))
          property.dwStatus = DBPROPSTATUS_OK;
      }
      if (property.dwStatus == DBPROPSTATUS_OK)
        ++returned;
      else
        ++failed;
    }
  }
  *pcPropertySets = static_cast<ULONG>(requests.size());
  *prgPropertySets = sets;
  if (failed == 0)
    return S_OK;
  return returned > 0
             ? DB_S_ERRORSOCCURRED
             : Fail(DB_E_ERRORSOCCURRED, IID_IDBProperties, "None of the properties asked for is supported");
}

HRESULT DataSource::GetPropertyInfo(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[],
                                    ULONG* pcPropertyInfoSets, DBPROPINFOSET** prgPropertyInfoSets,
                                    OLECHAR** ppDescBuffer)
{
  BeginCall();
  if (pcPropertyInfoSets == nullptr || prgPropertyInfoSets == nullptr ||
      (cPropertyIDSets > 0 && rgPropertyIDSets == nullptr))
    return E_INVALIDARG;
  *pcPropertyInfoSets = 0;
  *prgPropertyInfoSets = nullptr;
  if (ppDescBuffer != nullptr)
    *ppDescBuffer = nullptr;

  std::vector<std::pair<GUID, std::vector<DBPROPID>>> requests;
  if (cPropertyIDSets == 0) {
    requests.push_back({DBPROPSET_DBINIT, {}});
  } else {
    for (ULONG i = 0; i < cPropertyIDSets; ++i) {
      const DBPROPIDSET& set = rgPropertyIDSets[i];
      if (set.cPropertyIDs > 0 && set.rgPropertyIDs == nullptr)
        return E_INVALIDARG;
      requests.push_back({set.guidPropertySet,
                          std::vector<DBPROPID>(set.rgPropertyIDs, set.rgPropertyIDs + set.cPropertyIDs)});
    }
  }
  for (auto& request : requests) {
    if (request.second.empty() && request.first == DBPROPSET_DBINIT) {
      for (const auto& info : InitProperties) request.second.push_back(info.id);
    }
  }

  // All descriptions go into one buffer that the caller frees.
  std::size_t characters = 0;
  for (const auto& info : InitProperties) characters += platform::com::OleStringLength(info.description) + 1;
  OLECHAR* descriptions = nullptr;
  if (ppDescBuffer != nullptr) {
    descriptions = static_cast<OLECHAR*>(CoTaskMemAlloc(characters * sizeof(OLECHAR)));
    OLECHAR* cursor = descriptions;
    for (const auto& info : InitProperties) {
      const std::size_t length = platform::com::OleStringLength(info.description);
      std::memcpy(cursor, info.description, (length + 1) * sizeof(OLECHAR));
      cursor += length + 1;
    }
  }
  auto descriptionOf = [&](DBPROPID id) -> OLECHAR* {
    OLECHAR* cursor = descriptions;
    for (const auto& info : InitProperties) {
      if (info.id == id)
        return cursor;
      if (cursor != nullptr)
        cursor += platform::com::OleStringLength(info.description) + 1;
    }
    return nullptr;
  };

  auto* sets = static_cast<DBPROPINFOSET*>(CoTaskMemAlloc(requests.size() * sizeof(DBPROPINFOSET)));
  std::size_t known = 0, unknown = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const auto& request = requests[i];
    DBPROPINFOSET& set = sets[i];
    set.guidPropertySet = request.first;
    set.cPropertyInfos = static_cast<ULONG>(request.second.size());
    set.rgPropertyInfos =
        request.second.empty()
            ? nullptr
            : static_cast<DBPROPINFO*>(CoTaskMemAlloc(request.second.size() * sizeof(DBPROPINFO)));
    if (request.second.empty())
      ++unknown;
    for (std::size_t k = 0; k < request.second.size(); ++k) {
      DBPROPINFO& info = set.rgPropertyInfos[k];
      info.dwPropertyID = request.second[k];
      VariantInit(&info.vValues);
      const bool supported = request.first == DBPROPSET_DBINIT && InitProperty(info.dwPropertyID) != nullptr;
      info.dwFlags = supported
                         ? DBPROPFLAGS_DBINIT | DBPROPFLAGS_DATASOURCE | DBPROPFLAGS_READ | DBPROPFLAGS_WRITE
                         : DBPROPFLAGS_NOTSUPPORTED;
      info.vtType = supported ? VT_BSTR : VT_EMPTY;
      info.pwszDescription = supported ? descriptionOf(info.dwPropertyID) : nullptr;
      if (supported)
        ++known;
      else
        ++unknown;
    }
  }
  *pcPropertyInfoSets = static_cast<ULONG>(requests.size());
  *prgPropertyInfoSets = sets;
  if (ppDescBuffer != nullptr)
    *ppDescBuffer = descriptions;
  if (unknown == 0)
    return S_OK;
  return known > 0
             ? DB_S_ERRORSOCCURRED
             : Fail(DB_E_ERRORSOCCURRED, IID_IDBProperties, "None of the properties asked for is supported");
}

HRESULT DataSource::SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[])
{
  BeginCall();
  if (cPropertySets > 0 && rgPropertySets == nullptr)
    return E_INVALIDARG;
  for (ULONG i = 0; i < cPropertySets; ++i) {
    if (rgPropertySets[i].cProperties > 0 && rgPropertySets[i].rgProperties == nullptr)
      return E_INVALIDARG;
  }
  std::size_t total = 0, failed = 0;
  for (ULONG i = 0; i < cPropertySets; ++i) {
    DBPROPSET& set = rgPropertySets[i];
    for (ULONG k = 0; k < set.cProperties; ++k) {
      DBPROP& property = set.rgProperties[k];
      ++total;
      std::optional<std::u16string>* target =
          set.guidPropertySet == DBPROPSET_DBINIT ? InitProperty(property.dwPropertyID) : nullptr;
      if (target == nullptr)
        property.dwStatus = DBPROPSTATUS_NOTSUPPORTED;
      else if (property.dwOptions != DBPROPOPTIONS_REQUIRED && property.dwOptions != DBPROPOPTIONS_OPTIONAL)
        property.dwStatus = DBPROPSTATUS_BADOPTION;
      else if (attachment_ != nullptr)
        property.dwStatus = DBPROPSTATUS_NOTSETTABLE;
      else if (property.vValue.vt == VT_EMPTY) {
        target->reset();
        property.dwStatus = DBPROPSTATUS_OK;
      } else if (property.vValue.vt == VT_BSTR) {
        BSTR text = property.vValue.bstrVal;
        *target = std::u16string(text != nullptr ? text : u"", SysStringLen(text));
        property.dwStatus = DBPROPSTATUS_OK;
      } else {
        property.dwStatus = DBPROPSTATUS_BADVALUE;
      }
      if (property.dwStatus != DBPROPSTATUS_OK)
        ++failed;
    }
  }
  if (failed == 0)
    return S_OK;
  return failed < total ? DB_S_ERRORSOCCURRED
                        : Fail(DB_E_ERRORSOCCURRED, IID_IDBProperties, "None of the properties could be set");
}

HRESULT DataSource::CreateSession(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppDBSession)
{
  BeginCall();
  if (ppDBSession == nullptr)
    return E_INVALIDARG;
  *ppDBSession = nullptr;
  if (pUnkOuter != nullptr)
    return DB_E_NOAGGREGATION;
  if (attachment_ == nullptr)
    return Fail(E_UNEXPECTED, IID_IDBCreateSession, "The data source is not initialized");
  auto* session = new (std::nothrow) Session(this);
  if (session == nullptr)
    return E_OUTOFMEMORY;
  const HRESULT result = session->QueryInterface(riid, reinterpret_cast<void**>(ppDBSession));
  session->Release();
  return result;
}

HRESULT DataSource::GetClassID(CLSID* classId)
{
  if (classId == nullptr)
    return E_INVALIDARG;
  *classId = CLSID_TarvoqueFirebird;
  return S_OK;
}

HRESULT DataSource::IsDirty()
{
  return S_FALSE;
}

HRESULT DataSource::Load(LPCOLESTR fileName, DWORD)
{
  BeginCall();
  if (fileName == nullptr)
    return E_INVALIDARG;
  if (attachment_ != nullptr)
    return Fail(DB_E_ALREADYINITIALIZED, IID_IPersistFile, "The data source is already initialized");
  currentFile_.assign(fileName, platform::com::OleStringLength(fileName));
  dataSource_ = currentFile_;
  return S_OK;
}

HRESULT DataSource::Save(LPCOLESTR, BOOL)
{
  return E_NOTIMPL;
}

HRESULT DataSource::SaveCompleted(LPCOLESTR)
{
  return S_OK;
}

HRESULT DataSource::GetCurFile(LPOLESTR* fileName)
{
  if (fileName == nullptr)
    return E_INVALIDARG;
  if (currentFile_.empty()) {
    *fileName = platform::com::TaskMemString(u"*.fdb");
    return S_FALSE;
  }
  *fileName = platform::com::TaskMemString(currentFile_);
  return *fileName != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace platform::oledb::provider
