#include "backends/oledb/OleDbClientLib.h"

#include "engine/ConnectionText.h"
#include "platform/com/ClassRegistry.h"
#include "platform/oledb/OleDbProperties.h"

#include <cstring>

using ole_lib::IPtr;
using ole_lib::t_ole_error;
using platform::com::Utf16ToUtf8;
using platform::com::Utf8ToUtf16;

namespace oledb_lib {

namespace {

// Initialization properties a connection text may name.
struct InitItem {
  const char* name;
  DBPROPID id;
};
const InitItem initItems[] = {
    {"Data Source", DBPROP_INIT_DATASOURCE},
    {"User ID", DBPROP_AUTH_USERID},
    {"Password", DBPROP_AUTH_PASSWORD},
    {"Location", DBPROP_INIT_LOCATION},
};

// The property values of one SetProperties call; texts are wiped before
// they are freed, since one of them is a password.
class InitProperties {
public:
  ~InitProperties()
  {
    for (DBPROP& property : properties_) {
      if (property.vValue.vt == VT_BSTR && property.vValue.bstrVal != nullptr)
        std::memset(property.vValue.bstrVal, 0, SysStringByteLen(property.vValue.bstrVal));
      VariantClear(&property.vValue);
    }
  }
  void Add(DBPROPID id, const std::string& value)
  {
    DBPROP property{};
    property.dwPropertyID = id;
    property.dwOptions = DBPROPOPTIONS_REQUIRED;
    VariantInit(&property.vValue);
    property.vValue.vt = VT_BSTR;
    property.vValue.bstrVal = platform::com::AllocBstr(value);
    properties_.push_back(property);
  }
  bool Empty() const { return properties_.empty(); }
  DBPROPSET Set()
  {
    return DBPROPSET{properties_.data(), static_cast<ULONG>(properties_.size()), DBPROPSET_DBINIT};
  }

private:
  std::vector<DBPROP> properties_;
};

// The descriptions into fields, reusing its entries' storage.
void ReadFields(DBORDINAL count, auto* info, std::vector<t_db_field_info>& fields)
{
  fields.resize(count);
  for (DBORDINAL i = 0; i < count; ++i) {
    t_db_field_info& field = fields[i];
    if (info[i].pwszName != nullptr)
      field.name.assign(info[i].pwszName);
    else
      field.name.clear();
    field.ordinal = info[i].iOrdinal;
    field.type = info[i].wType;
    field.size = 0;
    field.precision = info[i].bPrecision;
    field.scale = info[i].bScale;
    field.flags = 0;
  }
}

std::vector<t_db_field_info> Fields(DBORDINAL count, auto* info)
{
  std::vector<t_db_field_info> fields;
  ReadFields(count, info, fields);
  return fields;
}

}  // namespace

// ---- t_db_data_source ------------------------------------------------------

void t_db_data_source::Open(std::u16string_view connectionText)
{
  Detach();
  KcConnectionText items = KcConnectionText::Parse(Utf16ToUtf8(connectionText));
  IPtr<IDBInitialize> source;
  if (items.Has("provider")) {
    const std::string name = items.Value("provider");
    items.Remove("provider");
    const std::u16string wide = Utf8ToUtf16(name);
    CLSID classId{};
    step_.Set("Definition of a provider class \"%1\"", "provider: " + name);
    const HRESULT found = !wide.empty() && wide.front() == u'{' ? CLSIDFromString(wide.c_str(), &classId)
                                                                : CLSIDFromProgID(wide.c_str(), &classId);
    if (FAILED(found))
      throw t_ole_error(step_.Text(), found);
    step_.Set("Create OLEDB Provider \"%1\"", name);
    const HRESULT created =
        CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDBInitialize, source.PutVoid());
    if (FAILED(created))
      throw t_ole_error(step_.Text(), created);
  } else if (items.Has("file name")) {
    const std::string name = items.Value("file name");
    items.Remove("file name");
    const std::u16string wide = Utf8ToUtf16(name);
    CLSID classId{};
    step_.Set("Definition of a provider class \"%1\"", "file name: " + name);
    const HRESULT found = GetClassFile(wide.c_str(), &classId);
    if (FAILED(found))
      throw t_ole_error(step_.Text(), found);
    IPtr<IPersistFile> file;
    step_.Set("Create OLEDB Provider \"%1\"", platform::com::GuidToString(classId));
    const HRESULT created =
        CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile, file.PutVoid());
    if (FAILED(created))
      throw t_ole_error(step_.Text(), created);
    step_.Set("Reading the values of data source properties from file \"%1\"", name);
    const HRESULT loaded = file->Load(wide.c_str(), STGM_READ);
    if (FAILED(loaded))
      throw t_ole_error(step_.Text(), loaded);
    source = file;
  } else {
    step_.Set("OLEDB Provider is not created");
    throw t_ole_error(step_.Text(), E_INVALIDARG, "");
  }

  InitProperties properties;
  for (const InitItem& item : initItems) {
    if (items.Has(item.name))
      properties.Add(item.id, items.Value(item.name));
  }
  if (!properties.Empty()) {
    IPtr<IDBProperties> setter(source);
    step_.Set("Installation of meanings of initialization properties");
    DBPROPSET set = properties.Set();
    const HRESULT status = setter->SetProperties(1, &set);
    if (FAILED(status))
      throw t_ole_error(step_.Text(), status);
  }
  step_.Set("Data Source initialization");
  const HRESULT status = source->Initialize();
  if (FAILED(status))
    throw t_ole_error(step_.Text(), status);
  initialize_ = std::move(source);
}

void t_db_data_source::Detach() noexcept
{
  if (!initialize_)
    return;
  step_.Set("Detach Data Source");
  initialize_->Uninitialize();
  initialize_.Release();
}

// ---- t_db_session ----------------------------------------------------------

void t_db_session::Open(t_db_data_source& source)
{
  Close();
  step_.Set("Preparing a making a session");
  IPtr<IDBCreateSession> creator;
  HRESULT status = ole_lib::QueryInterfacePtr(source.Get(), creator);
  if (FAILED(status))
    throw t_ole_error(step_.Text(), status);
  step_.Set("Creates a new session from the data source object");
  IPtr<IUnknown> session;
  status = creator->CreateSession(nullptr, IID_IUnknown, session.PutUnknown());
  if (FAILED(status))
    throw t_ole_error(step_.Text(), status);
  // A session without local transactions still runs commands.
  ole_lib::QueryInterfacePtr(session.Get(), transactions_);
  session_ = std::move(session);
}

void t_db_session::Close() noexcept
{
  transactions_.Release();
  session_.Release();
}

void t_db_session::StartTransaction(ISOLEVEL isolationLevel)
{
  if (!transactions_) {
    step_.Set("A transaction could not be created because is not supported");
    throw t_ole_error(step_.Text(), E_NOINTERFACE, "");
  }
  step_.Set("Start transaction");
  const HRESULT status = transactions_->StartTransaction(isolationLevel, 0, nullptr, nullptr);
  if (FAILED(status))
    throw t_ole_error(step_.Text(), status);
}

void t_db_session::Commit()
{
  step_.Set("Commit transaction");
  const HRESULT status = transactions_ ? transactions_->Commit(0, XACTTC_SYNC, 0) : E_UNEXPECTED;
  if (FAILED(status))
    throw t_ole_error(step_.Text(), status);
}

void t_db_session::Abort()
{
  step_.Set("Abort transaction");
  const HRESULT status = transactions_ ? transactions_->Abort(nullptr, 0, 0) : E_UNEXPECTED;
  if (FAILED(status))
    throw t_ole_error(step_.Text(), status);
}

bool t_db_session::IsTransactionActive()
{
  if (!transactions_)
    return false;
  step_.Set("checking an activity of transaction");
  XACTTRANSINFO info{};
  const HRESULT status = transactions_->GetTransactionInfo(&info);
  if (status == XACT_E_NOTRANSACTION)
    return false;
  if (FAILED(status))
    throw t_ole_error(step_.Text(), status);
  return true;
}

// ---- t_db_command ----------------------------------------------------------

void t_db_command::Fail(HRESULT status) const
{
  throw t_ole_error(step_.Text(), status);
}

HRESULT t_db_command::Report(HRESULT status)
{
  lastStatus_ = status;
  errorStep_ = step_.Text();
  errorDescription_ = ole_lib::TakeThreadErrorDescription();
  errorText_ = t_ole_error(errorStep_, status, errorDescription_).GetMessageText();
  return status;
}

t_ole_error t_db_command::LastError() const
{
  return t_ole_error(errorStep_, lastStatus_, errorDescription_);
}

void t_db_command::Create(t_db_session& session)
{
  Release();
  step_.Set("Checking of support of command");
  if (!session.IsOpen())
    Fail(E_UNEXPECTED);
  IPtr<IDBCreateCommand> creator;
  Check(ole_lib::QueryInterfacePtr(session.Get(), creator));
  step_.Set("Create command");
  IPtr<ICommandText> command;
  Check(creator->CreateCommand(nullptr, IID_ICommandText, command.PutUnknown()));
  prepare_ = command;
  parameters_ = command;
  commandAccessor_ = command;
  command_ = std::move(command);
}

void t_db_command::ReleaseParameterAccessor() noexcept
{
  if (parameterAccessor_ != DB_NULL_HACCESSOR && commandAccessor_)
    commandAccessor_->ReleaseAccessor(parameterAccessor_, nullptr);
  parameterAccessor_ = DB_NULL_HACCESSOR;
  parameterBindings_.Clear();
}

void t_db_command::Release() noexcept
{
  CloseRowset();
  ReleaseParameterAccessor();
  commandAccessor_.Release();
  parameters_.Release();
  prepare_.Release();
  command_.Release();
  textHeld_ = false;
  parametersKnown_ = false;
}

HRESULT t_db_command::ReleaseBatch() noexcept
{
  if (batchCount_ == 0)
    return S_OK;
  step_.Set("Release row handles");
  const DBCOUNTITEM count = batchCount_;
  batchCount_ = 0;
  batchNext_ = 0;
  return rowset_->ReleaseRows(count, batch_, nullptr, nullptr, nullptr);
}

void t_db_command::CloseRowset() noexcept
{
  if (rowset_)
    ReleaseBatch();
  batchCount_ = 0;
  batchNext_ = 0;
  batchSize_ = 1;
  if (rowAccessor_ != DB_NULL_HACCESSOR && rowsetAccessor_) {
    step_.Set("Release row handles");
    rowsetAccessor_->ReleaseAccessor(rowAccessor_, nullptr);
  }
  rowAccessor_ = DB_NULL_HACCESSOR;
  rowsetAccessor_.Release();
  rowset_.Release();
}

void t_db_command::Prepare()
{
  CloseRowset();
  step_.Set("Sets the command text");
  if (!command_)
    Fail(E_UNEXPECTED);
  // The same text prepared again for every record is handed over once: the
  // command keeps it, and Prepare prepares it anew.
  if (!textHeld_ || text_ != convertedText_) {
    textHeld_ = false;
    parametersKnown_ = false;
    wideText_ = Utf8ToUtf16(text_);
    convertedText_ = text_;
    Check(command_->SetCommandText(DBGUID_DEFAULT, wideText_.c_str()));
    textHeld_ = true;
  }
  step_.Set("Preparing a command");
  ++prepareCount_;
  const bool known = parametersKnown_;
  parametersKnown_ = false;
  Check(prepare_->Prepare(0));
  parametersKnown_ = known;
}

void t_db_command::DescribeParameters(t_db_row& parameters)
{
  step_.Set("Getting informations about command parameters");
  if (!parameters_)
    Fail(E_UNEXPECTED);
  if (parametersKnown_) {
    parameters.DescribeAs(describedParameters_);
    return;
  }
  DB_UPARAMS count = 0;
  ole_lib::TCoTaskMem<DBPARAMINFO> info;
  ole_lib::TCoTaskMem<OLECHAR> names;
  Check(parameters_->GetParameterInfo(&count, info.Put(), names.Put()));
  ReadFields(count, info.Get(), describedParameters_);
  for (DB_UPARAMS i = 0; i < count; ++i) {
    describedParameters_[i].size = info[i].ulParamSize;
    describedParameters_[i].flags = info[i].dwFlags;
  }
  parameters.DescribeAs(describedParameters_);
  parametersKnown_ = true;
}

bool t_db_command::Execute(const t_db_row* parameters, t_db_row& result)
{
  CloseRowset();
  result.Clear();
  step_.Set("Executing of command");
  if (!command_)
    Fail(E_UNEXPECTED);

  DBPARAMS parameterSet{nullptr, 1, DB_NULL_HACCESSOR};
  const bool withParameters = parameters != nullptr && parameters->Count() > 0;
  if (withParameters) {
    const std::size_t count = parameters->Count();
    step_.Set("Install data to buffer for transfer");
    parameterBytes_.resize(count);
    parameterSizes_.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      const t_db_field_info& field = parameters->Info(i);
      const auto* service = oledb_lib_utils::t_db_type_traits::Service(field.type);
      if (service == nullptr)
        throw t_ole_error(step_.Text(), DB_E_UNSUPPORTEDCONVERSION,
                          "parameter " + Utf16ToUtf8(field.name) + ": " + GetDBTypeName(field.type));
      if (!service->IsVariable())
        continue;
      const DBVARIANT& value = parameters->Value(i);
      if (const HRESULT status = service->StoreBytes(value, parameterBytes_[i]); FAILED(status))
        throw t_ole_error(step_.Text(), status, "parameter " + Utf16ToUtf8(field.name));
      parameterSizes_[i] = parameterBytes_[i].size() + (field.type == DBTYPE_STR ? 1 : 0);
    }
    t_db_field_data_bindings_maker::Make(parameters->Fields(), DBPARAMIO_INPUT, candidateBindings_,
                                         &parameterSizes_);
    // The accessor of the last execution serves as long as it binds the
    // same way; the provider checks it against the statement as prepared.
    if (parameterAccessor_ == DB_NULL_HACCESSOR || !candidateBindings_.SameAs(parameterBindings_)) {
      ReleaseParameterAccessor();
      std::swap(parameterBindings_, candidateBindings_);
    }
    parameterBuffer_.Resize(parameterBindings_.RowSize());
    unsigned char* data = parameterBuffer_.Data();
    for (std::size_t i = 0; i < count; ++i) {
      const DBBINDING& binding = parameterBindings_.Bindings()[i];
      const auto* service = parameterBindings_.Entries()[i].service;
      const DBVARIANT& value = parameters->Value(i);
      auto& status = *reinterpret_cast<DBSTATUS*>(data + binding.obStatus);
      auto& length = *reinterpret_cast<DBLENGTH*>(data + binding.obLength);
      if (!value.HasValue() || service == nullptr) {
        status = DBSTATUS_S_ISNULL;
        length = 0;
        continue;
      }
      status = DBSTATUS_S_OK;
      if (service->IsVariable()) {
        const std::string& bytes = parameterBytes_[i];
        std::memcpy(data + binding.obValue, bytes.data(), bytes.size());
        length = bytes.size();
      } else {
        if (const HRESULT converted = service->Store(value, data + binding.obValue); FAILED(converted))
          throw t_ole_error(
              step_.Text(), converted,
              "parameter " + Utf16ToUtf8(parameters->Info(i).name) + ": " + GetDBTypeName(binding.wType));
        length = binding.cbMaxLen;
      }
    }
    if (parameterAccessor_ == DB_NULL_HACCESSOR) {
      step_.Set("Preparation to setting data");
      HACCESSOR made = DB_NULL_HACCESSOR;
      Check(commandAccessor_->CreateAccessor(DBACCESSOR_PARAMETERDATA, parameterBindings_.Bindings().size(),
                                             parameterBindings_.Bindings().data(),
                                             parameterBindings_.RowSize(), &made, nullptr));
      parameterAccessor_ = made;
    }
    parameterSet.pData = data;
    parameterSet.hAccessor = parameterAccessor_;
  }

  step_.Set("Executing of command");
  // No count of affected rows: asking for it costs the engine one more request.
  Check(command_->Execute(nullptr, IID_IRowset, withParameters ? &parameterSet : nullptr, nullptr,
                          rowset_.PutUnknown()));
  if (!rowset_)
    return false;
  BindResult(result);
  return true;
}

void t_db_command::BindResult(t_db_row& result)
{
  step_.Set("Getting informations about columns");
  IPtr<IColumnsInfo> columns;
  Check(ole_lib::QueryInterfacePtr(rowset_.Get(), columns));
  DBORDINAL count = 0;
  ole_lib::TCoTaskMem<DBCOLUMNINFO> info;
  ole_lib::TCoTaskMem<OLECHAR> strings;
  Check(columns->GetColumnInfo(&count, info.Put(), strings.Put()));
  std::vector<t_db_field_info> fields = Fields(count, info.Get());
  for (DBORDINAL i = 0; i < count; ++i) {
    fields[i].size = info[i].ulColumnSize;
    fields[i].flags = info[i].dwFlags;
  }
  t_db_field_data_bindings_maker::Make(fields, DBPARAMIO_NOTPARAM, result.Bindings());
  result.Describe(std::move(fields));
  result.Buffer().Resize(result.Bindings().RowSize());

  step_.Set("Preparation to getting data");
  Check(ole_lib::QueryInterfacePtr(rowset_.Get(), rowsetAccessor_));
  Check(rowsetAccessor_->CreateAccessor(DBACCESSOR_ROWDATA, result.Bindings().Bindings().size(),
                                        result.Bindings().Bindings().data(), result.Bindings().RowSize(),
                                        &rowAccessor_, nullptr));
}

HRESULT t_db_command::Fetch(t_db_row& result)
{
  errorText_.clear();
  lastStatus_ = S_OK;
  if (!rowset_) {
    result.Unbind();
    return DB_S_ENDOFROWSET;
  }
  if (batchNext_ == batchCount_) {
    if (const HRESULT released = ReleaseBatch(); FAILED(released)) {
      result.Unbind();
      return Report(released);
    }
    step_.Set("Fetching of rows");
    HROW* rows = batch_;
    DBCOUNTITEM obtained = 0;
    const HRESULT fetched = rowset_->GetNextRows(DB_NULL_HCHAPTER, 0, batchSize_, &obtained, &rows);
    // Rows obtained before a failure or the end are read first; the provider
    // reports what stopped it on the next call.
    batchCount_ = obtained;
    if (FAILED(fetched)) {
      result.Unbind();
      return Report(fetched);
    }
    if (obtained == 0) {
      result.Unbind();
      return DB_S_ENDOFROWSET;
    }
    if (batchSize_ < MaximumBatch)
      batchSize_ *= 2;
  }
  step_.Set("Getting columns data");
  const HRESULT read = rowset_->GetData(batch_[batchNext_++], rowAccessor_, result.Buffer().Data());
  if (FAILED(read)) {
    Report(read);
    result.Unbind();
    return read;
  }
  result.Fetched();
  return S_OK;
}

}  // namespace oledb_lib
