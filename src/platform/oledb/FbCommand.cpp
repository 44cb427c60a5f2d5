#include "platform/AsciiCase.h"
#include "platform/com/TaskMemory.h"
#include "platform/firebird/NamedParameters.h"
#include "platform/oledb/Columns.h"
#include "platform/oledb/ConsumerConversion.h"
#include "platform/oledb/ConsumerTypes.h"
#include "platform/oledb/FbObjects.h"
#include "platform/oledb/MessageFields.h"

#include <cstring>
#include <new>

namespace platform::oledb::provider {

namespace {

constexpr unsigned SqlDialect = 3;

bool IsQuery(unsigned statementType)
{
  return statementType == isc_info_sql_stmt_select || statementType == isc_info_sql_stmt_select_for_upd;
}

// Plain inserts, updates, deletes and DDL never return values: with RETURNING
// the engine reports a procedure call instead. Asking the engine for their
// empty output description costs about as much as the prepare itself.
bool MayReturnValues(unsigned statementType)
{
  return statementType != isc_info_sql_stmt_insert && statementType != isc_info_sql_stmt_update &&
         statementType != isc_info_sql_stmt_delete && statementType != isc_info_sql_stmt_ddl;
}

// A rowset may be asked for with any of the interfaces it has.
bool IsRowsetInterface(REFIID iid)
{
  return iid == IID_IUnknown || iid == IID_IRowset || iid == IID_IAccessor || iid == IID_IColumnsInfo ||
         iid == IID_IConvertType;
}

}  // namespace

Command::Command(Session* session) : session_(session), status_(Entry()) {}

Command::~Command()
{
  FreeStatement();
}

void* Command::Find(REFIID iid)
{
  if (iid == IID_IUnknown || iid == IID_ICommand)
    return static_cast<ICommand*>(static_cast<ICommandText*>(this));
  if (iid == IID_ICommandText)
    return static_cast<ICommandText*>(this);
  if (iid == IID_ICommandPrepare)
    return static_cast<ICommandPrepare*>(this);
  if (iid == IID_ICommandWithParameters)
    return static_cast<ICommandWithParameters*>(this);
  if (iid == IID_IAccessor)
    return static_cast<IAccessor*>(this);
  if (iid == IID_IColumnsInfo)
    return static_cast<IColumnsInfo*>(this);
  if (iid == IID_IConvertType)
    return static_cast<IConvertType*>(this);
  return nullptr;
}

void Command::FreeStatement()
{
  // input_ stays as the description of the last preparation: the next one
  // keeps it when the engine describes its parameters the same way.
  output_.Reset();
  // parameters_ stays: it belongs to the text, and is rebuilt when the text
  // or the engine's count of markers changes.
  if (statement_ != nullptr) {
    FbStatus status(Entry());
    // A successful free releases the interface.
    statement_->free(status.Get());
    if (status.Failed())
      statement_->release();
    statement_ = nullptr;
  }
}

bool Command::ReadStatementInfo()
{
  namespace fb = platform::firebird;
  const std::size_t wanted = fb::StatementInfoBufferSize(parsed_.names.size());
  if (info_.size() < wanted)
    info_.resize(wanted);
  statement_->getInfo(status_.Get(), static_cast<unsigned>(fb::StatementInfoItemCount),
                      fb::StatementInfoItems, static_cast<unsigned>(info_.size()), info_.data());
  if (status_.Failed()) {
    // The full description below asks again and reports what fails.
    status_.Clear();
    return false;
  }
  if (!fb::ParseStatementInfo(info_.data(), info_.size(), statementInfo_))
    return false;
  statementType_ = statementInfo_.statementType;
  return true;
}

HRESULT Command::PrepareText()
{
  // The same text is prepared again for every record: its markers are
  // parsed once, and the description of its last successful preparation
  // serves again (see below). The engine still prepares it every time, so
  // its errors are always those of this preparation.
  const bool describedBefore = parsedValid_ && describedValid_ && inputShapeValid_;
  describedValid_ = false;
  if (!parsedValid_) {
    parsed_ = platform::firebird::ParseNamedParameters(platform::com::Utf16ToUtf8(text_));
    parsedValid_ = true;
    parametersInputs_ = ~0u;
  }
  const platform::firebird::NamedParameterText& parsed = parsed_;
  status_.Clear();
  // Preparing needs a transaction only to read metadata; outside a local
  // transaction a short one serves.
  std::shared_ptr<FbTransaction> transaction = session_->ActiveTransaction();
  if (!transaction) {
    transaction = StartTransaction(session_->Attachment(), status_, ISOLATIONLEVEL_READCOMMITTED, true);
    if (!transaction)
      return Fail(E_FAIL, IID_ICommandPrepare, status_.Text());
  }
  Firebird::IStatement* statement = session_->Attachment()->prepare(
      status_.Get(), transaction->Handle(), static_cast<unsigned>(parsed.text.size()), parsed.text.c_str(),
      SqlDialect, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
  if (status_.Failed() || statement == nullptr) {
    const HRESULT code = status_.Holds(isc_dsql_relation_err) ? DB_E_NOTABLE : DB_E_ERRORSINCOMMAND;
    return Fail(code, IID_ICommandPrepare, status_.Text());
  }
  if (transaction->Automatic()) {
    FbStatus commitStatus(Entry());
    transaction->Commit(commitStatus, false);
  }
  statement_ = statement;
  // A text prepared again is not described again: the engine converts the
  // message it is sent to what the statement takes, so a table changed
  // under the same name by another attachment meets the engine's own
  // conversion or failure, never a value misread. Another text, a failed
  // preparation or an Unprepare in between is described afresh; only what
  // the provider derives from a description is kept when it is the same.
  const bool infoRead = !describedBefore && ReadStatementInfo();
  const bool sameInput =
      describedBefore || (infoRead && inputShapeValid_ && statementInfo_.parameters == inputShape_);
  if (!sameInput) {
    inputShapeValid_ = false;
    if (!infoRead)
      statementType_ = statement_->getType(status_.Get());
  }
  if (status_.Failed() ||
      (!sameInput && !input_.Describe(statement_->getInputMetadata(status_.Get()), status_)) ||
      (MayReturnValues(statementType_) &&
       !output_.Describe(statement_->getOutputMetadata(status_.Get()), status_))) {
    const std::string text = status_.Text();
    input_.Reset();
    inputShapeValid_ = false;
    FreeStatement();
    return Fail(E_FAIL, IID_ICommandPrepare, text);
  }
  if (!sameInput && infoRead) {
    // The next preparation that the engine describes the same way reuses
    // this description (its metadata serves any statement with these types).
    inputShape_ = statementInfo_.parameters;
    inputShapeValid_ = true;
  }

  // Markers with the same name are one parameter; "?" markers are each their own.
  const auto inputs = static_cast<unsigned>(input_.Fields().size());
  if (parametersInputs_ != inputs) {
    BuildParameters(inputs);
    parametersInputs_ = inputs;
  }
  inputBuffer_.assign(input_.Length(), 0);
  outputBuffer_.assign(output_.Length(), 0);
  describedValid_ = true;
  return S_OK;
}

void Command::BuildParameters(unsigned inputs)
{
  const platform::firebird::NamedParameterText& parsed = parsed_;
  parameters_.clear();
  for (unsigned position = 0; position < parsed.names.size() && position < inputs; ++position) {
    const std::u16string name = platform::com::Utf8ToUtf16(parsed.names[position]);
    Parameter* existing = nullptr;
    if (!name.empty()) {
      for (Parameter& parameter : parameters_) {
        if (platform::EqualsIgnoringAsciiCase(parameter.name, name))
          existing = &parameter;
      }
    }
    if (existing != nullptr)
      existing->positions.push_back(position);
    else
      parameters_.push_back(Parameter{name, {position}});
  }
}

HRESULT Command::Cancel()
{
  return DB_E_CANTCANCEL;
}

HRESULT Command::GetDBSession(REFIID riid, IUnknown** ppSession)
{
  if (ppSession == nullptr)
    return E_INVALIDARG;
  return session_->QueryInterface(riid, reinterpret_cast<void**>(ppSession));
}

HRESULT Command::GetCommandText(GUID* pguidDialect, LPOLESTR* ppwszCommand)
{
  BeginCall();
  if (ppwszCommand == nullptr)
    return E_INVALIDARG;
  *ppwszCommand = nullptr;
  if (!hasText_)
    return Fail(DB_E_NOCOMMAND, IID_ICommandText, "No command text was set");
  if (pguidDialect != nullptr)
    *pguidDialect = DBGUID_DEFAULT;
  *ppwszCommand = platform::com::TaskMemString(text_);
  return *ppwszCommand != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT Command::SetCommandText(REFGUID rguidDialect, LPCOLESTR pwszCommand)
{
  BeginCall();
  if (!(rguidDialect == DBGUID_DEFAULT) && !(rguidDialect == DBGUID_SQL))
    return Fail(DB_E_DIALECTNOTSUPPORTED, IID_ICommandText, "Only SQL commands are supported");
  if (openRowsets_ > 0)
    return Fail(DB_E_OBJECTOPEN, IID_ICommandText, "A rowset of this command is still open");
  FreeStatement();
  // A consumer that prepares for every record sets the same text every
  // time: it is compared as it is read, and taken (and parsed) only when it
  // differs.
  const char16_t* given = pwszCommand != nullptr ? pwszCommand : u"";
  std::size_t same = 0;
  while (same < text_.size() && given[same] == text_[same]) ++same;
  if (same != text_.size() || given[same] != u'\0') {
    text_.assign(given, platform::com::OleStringLength(given));
    parsedValid_ = false;
  }
  hasText_ = !text_.empty();
  return S_OK;
}

HRESULT Command::Prepare(ULONG)
{
  BeginCall();
  if (!hasText_)
    return Fail(DB_E_NOCOMMAND, IID_ICommandPrepare, "No command text was set");
  if (openRowsets_ > 0)
    return Fail(DB_E_OBJECTOPEN, IID_ICommandPrepare, "A rowset of this command is still open");
  FreeStatement();
  return PrepareText();
}

HRESULT Command::Unprepare()
{
  BeginCall();
  if (openRowsets_ > 0)
    return Fail(DB_E_OBJECTOPEN, IID_ICommandPrepare, "A rowset of this command is still open");
  FreeStatement();
  // A consumer that unprepares asks for the next preparation's own description.
  describedValid_ = false;
  return S_OK;
}

HRESULT Command::GetParameterInfo(DB_UPARAMS* pcParams, DBPARAMINFO** prgParamInfo, OLECHAR** ppNamesBuffer)
{
  BeginCall();
  if (pcParams == nullptr || prgParamInfo == nullptr || ppNamesBuffer == nullptr)
    return E_INVALIDARG;
  *pcParams = 0;
  *prgParamInfo = nullptr;
  *ppNamesBuffer = nullptr;
  if (statement_ == nullptr)
    return Fail(DB_E_NOTPREPARED, IID_ICommandWithParameters, "The command is not prepared");
  if (parameters_.empty())
    return S_OK;

  std::size_t characters = 0;
  for (const Parameter& parameter : parameters_)
    characters += parameter.name.empty() ? 0 : parameter.name.size() + 1;
  auto* info = static_cast<DBPARAMINFO*>(CoTaskMemAlloc(parameters_.size() * sizeof(DBPARAMINFO)));
  auto* names =
      characters > 0 ? static_cast<OLECHAR*>(CoTaskMemAlloc(characters * sizeof(OLECHAR))) : nullptr;
  if (info == nullptr || (characters > 0 && names == nullptr)) {
    CoTaskMemFree(info);
    CoTaskMemFree(names);
    return E_OUTOFMEMORY;
  }
  OLECHAR* cursor = names;
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    const Parameter& parameter = parameters_[i];
    const FbField& field = input_.Fields()[parameter.positions.front()];
    DBPARAMINFO& entry = info[i];
    std::memset(&entry, 0, sizeof entry);
    entry.dwFlags = DBPARAMFLAGS_ISINPUT;
    if (field.nullable)
      entry.dwFlags |= DBPARAMFLAGS_ISNULLABLE;
    if (field.dbType == DBTYPE_I2 || field.dbType == DBTYPE_I4 || field.dbType == DBTYPE_I8 ||
        field.dbType == DBTYPE_R4 || field.dbType == DBTYPE_R8)
      entry.dwFlags |= DBPARAMFLAGS_ISSIGNED;
    if (field.type == SQL_BLOB || field.type == SQL_ARRAY)
      entry.dwFlags |= DBPARAMFLAGS_ISLONG;
    entry.iOrdinal = i + 1;
    if (!parameter.name.empty()) {
      std::memcpy(cursor, parameter.name.data(), parameter.name.size() * sizeof(OLECHAR));
      cursor[parameter.name.size()] = 0;
      entry.pwszName = cursor;
      cursor += parameter.name.size() + 1;
    }
    entry.ulParamSize = field.size;
    entry.wType = field.dbType;
    entry.bPrecision = field.precision;
    entry.bScale = field.dbScale;
  }
  *pcParams = parameters_.size();
  *prgParamInfo = info;
  *ppNamesBuffer = names;
  return S_OK;
}

HRESULT Command::MapParameterNames(DB_UPARAMS cParamNames, const OLECHAR* rgParamNames[],
                                   DB_LPARAMS rgParamOrdinals[])
{
  BeginCall();
  if (cParamNames == 0)
    return S_OK;
  if (rgParamNames == nullptr || rgParamOrdinals == nullptr)
    return E_INVALIDARG;
  if (statement_ == nullptr)
    return Fail(DB_E_NOTPREPARED, IID_ICommandWithParameters, "The command is not prepared");
  DB_UPARAMS found = 0;
  for (DB_UPARAMS i = 0; i < cParamNames; ++i) {
    rgParamOrdinals[i] = 0;
    if (rgParamNames[i] == nullptr)
      continue;
    const std::u16string_view wanted(rgParamNames[i], platform::com::OleStringLength(rgParamNames[i]));
    for (std::size_t k = 0; k < parameters_.size(); ++k) {
      if (!parameters_[k].name.empty() && platform::EqualsIgnoringAsciiCase(parameters_[k].name, wanted)) {
        rgParamOrdinals[i] = static_cast<DB_LPARAMS>(k + 1);
        ++found;
        break;
      }
    }
  }
  if (found == cParamNames)
    return S_OK;
  if (found == 0)
    return Fail(DB_E_ERRORSOCCURRED, IID_ICommandWithParameters,
                "No name given is a parameter of the command");
  return DB_S_ERRORSOCCURRED;
}

HRESULT Command::SetParameterInfo(DB_UPARAMS cParams, const DB_UPARAMS rgParamOrdinals[],
                                  const DBPARAMBINDINFO rgParamBindInfo[])
{
  BeginCall();
  if (cParams > 0 && (rgParamOrdinals == nullptr || rgParamBindInfo == nullptr))
    return E_INVALIDARG;
  // The prepared statement already knows each parameter's type, and bound
  // values are converted to it, so the consumer's description is not needed.
  return S_OK;
}

HRESULT Command::AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount)
{
  BeginCall();
  return accessors_->AddRef(hAccessor, pcRefCount);
}

HRESULT Command::CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings,
                                const DBBINDING rgBindings[], DBLENGTH cbRowSize, HACCESSOR* phAccessor,
                                DBBINDSTATUS rgStatus[])
{
  BeginCall();
  // Ordinals are checked when the accessor is used: the command may not be
  // prepared yet, and a row accessor serves the rowsets opened later.
  return accessors_->Create(dwAccessorFlags, cBindings, rgBindings, cbRowSize, phAccessor, rgStatus, nullptr);
}

HRESULT Command::GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                             DBBINDING** prgBindings)
{
  BeginCall();
  return accessors_->GetBindings(hAccessor, pdwAccessorFlags, pcBindings, prgBindings);
}

HRESULT Command::ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount)
{
  BeginCall();
  return accessors_->Release(hAccessor, pcRefCount);
}

HRESULT Command::GetColumnInfo(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer)
{
  BeginCall();
  if (pcColumns == nullptr || prgInfo == nullptr || ppStringsBuffer == nullptr)
    return E_INVALIDARG;
  *pcColumns = 0;
  *prgInfo = nullptr;
  *ppStringsBuffer = nullptr;
  if (statement_ == nullptr)
    return Fail(DB_E_NOTPREPARED, IID_IColumnsInfo, "The command is not prepared");
  if (!IsQuery(statementType_))
    return S_OK;
  return DescribeColumns(output_, pcColumns, prgInfo, ppStringsBuffer);
}

HRESULT Command::MapColumnIDs(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[])
{
  BeginCall();
  if (statement_ == nullptr)
    return Fail(DB_E_NOTPREPARED, IID_IColumnsInfo, "The command is not prepared");
  return MapColumns(output_, cColumnIDs, rgColumnIDs, rgColumns);
}

HRESULT Command::CanConvert(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS dwConvertFlags)
{
  BeginCall();
  constexpr DBCONVERTFLAGS known = DBCONVERTFLAGS_PARAMETER | DBCONVERTFLAGS_ISLONG |
                                   DBCONVERTFLAGS_ISFIXEDLENGTH | DBCONVERTFLAGS_FROMVARIANT;
  if ((dwConvertFlags & ~known) != 0)
    return DB_E_BADCONVERTFLAG;
  if (dwConvertFlags & DBCONVERTFLAGS_FROMVARIANT)
    wFromType = DBTYPE_VARIANT;
  return CanConvertType(wFromType, wToType) ? S_OK : S_FALSE;
}

HRESULT Command::BindParameters(const Accessor& accessor, unsigned char* data)
{
  const auto& fields = input_.Fields();
  std::vector<bool> bound(parameters_.size(), false);
  bool failed = false;
  for (const DBBINDING& binding : accessor.bindings) {
    DBSTATUS status = DBSTATUS_S_OK;
    if (binding.iOrdinal == 0 || binding.iOrdinal > parameters_.size()) {
      status = DBSTATUS_E_BADACCESSOR;
    } else {
      const Parameter& parameter = parameters_[binding.iOrdinal - 1];
      DBSTATUS given = DBSTATUS_S_OK;
      if (binding.dwPart & DBPART_STATUS)
        std::memcpy(&given, data + binding.obStatus, sizeof given);
      FbValue value;
      if (given == DBSTATUS_S_ISNULL) {
        value.kind = FbValue::Kind::Null;
      } else if (given != DBSTATUS_S_OK) {
        status = DBSTATUS_E_BADSTATUS;
      } else if ((binding.dwPart & DBPART_VALUE) == 0) {
        status = DBSTATUS_E_UNAVAILABLE;
      } else {
        DBLENGTH length = ~DBLENGTH(0);
        if (binding.dwPart & DBPART_LENGTH)
          std::memcpy(&length, data + binding.obLength, sizeof length);
        status = FromConsumer(binding.wType, data + binding.obValue, length, binding.cbMaxLen, value);
      }
      for (std::size_t i = 0; status == DBSTATUS_S_OK && i < parameter.positions.size(); ++i)
        status = WriteField(value, fields[parameter.positions[i]], inputBuffer_.data());
      if (status == DBSTATUS_S_OK)
        bound[binding.iOrdinal - 1] = true;
    }
    if (status != DBSTATUS_S_OK) {
      failed = true;
      if (binding.dwPart & DBPART_STATUS)
        std::memcpy(data + binding.obStatus, &status, sizeof status);
    }
  }
  if (failed)
    return Fail(DB_E_ERRORSOCCURRED, IID_ICommand,
                "One or more parameter values could not be converted to the type of their parameter");
  for (bool isBound : bound) {
    if (!isBound)
      return Fail(DB_E_PARAMNOTOPTIONAL, IID_ICommand, "No value was given for one or more parameters");
  }
  return S_OK;
}

HRESULT Command::ExecutionFailure(REFIID iid)
{
  if (status_.EndsAttachment()) {
    // A request sent on an attachment the server has ended (the rollback
    // that follows, the detach) may wait for an answer that never comes;
    // closing the client's side makes each fail at once.
    FbStatus ignored(Entry());
    session_->Attachment()->cancelOperation(ignored.Get(), fb_cancel_abort);
  }
  HRESULT code = E_FAIL;
  if (status_.Holds(isc_no_dup) || status_.Holds(isc_unique_key_violation) ||
      status_.Holds(isc_foreign_key) || status_.Holds(isc_not_valid) || status_.Holds(isc_check_constraint))
    code = DB_E_INTEGRITYVIOLATION;
  return Fail(code, iid, status_.Text());
}

HRESULT Command::Execute(IUnknown* pUnkOuter, REFIID riid, DBPARAMS* pParams, DBROWCOUNT* pcRowsAffected,
                         IUnknown** ppRowset)
{
  BeginCall();
  const bool wantsRowset = !(riid == IID_NULL);
  if (wantsRowset && ppRowset == nullptr)
    return E_INVALIDARG;
  if (ppRowset != nullptr)
    *ppRowset = nullptr;
  if (pcRowsAffected != nullptr)
    *pcRowsAffected = DB_COUNTUNAVAILABLE;
  if (pUnkOuter != nullptr)
    return DB_E_NOAGGREGATION;
  if (wantsRowset && !IsRowsetInterface(riid))
    return E_NOINTERFACE;
  if (!hasText_)
    return Fail(DB_E_NOCOMMAND, IID_ICommand, "No command text was set");
  if (openRowsets_ > 0)
    return Fail(DB_E_OBJECTOPEN, IID_ICommand, "A rowset of this command is still open");
  if (statement_ == nullptr) {
    const HRESULT prepared = PrepareText();
    if (FAILED(prepared))
      return prepared;
  }

  const Accessor* accessor = nullptr;
  DB_UPARAMS sets = 1;
  if (!parameters_.empty()) {
    if (pParams == nullptr || pParams->pData == nullptr)
      return Fail(DB_E_PARAMNOTOPTIONAL, IID_ICommand, "No value was given for one or more parameters");
    accessor = accessors_->Find(pParams->hAccessor);
    if (accessor == nullptr)
      return Fail(DB_E_BADACCESSORHANDLE, IID_ICommand, "The parameter accessor handle is not valid");
    if ((accessor->flags & DBACCESSOR_PARAMETERDATA) == 0)
      return Fail(DB_E_BADACCESSORTYPE, IID_ICommand, "The accessor is not a parameter accessor");
    if (pParams->cParamSets == 0)
      return E_INVALIDARG;
    sets = pParams->cParamSets;
  }

  status_.Clear();
  std::shared_ptr<FbTransaction> transaction = session_->ActiveTransaction();
  if (!transaction) {
    transaction = StartTransaction(session_->Attachment(), status_, ISOLATIONLEVEL_READCOMMITTED, true);
    if (!transaction)
      return Fail(E_FAIL, IID_ICommand, status_.Text());
  }

  Firebird::IMessageMetadata* inputMetadata = input_.Fields().empty() ? nullptr : input_.Metadata();
  unsigned char* inputData = input_.Fields().empty() ? nullptr : inputBuffer_.data();
  const bool query = IsQuery(statementType_);
  DBROWCOUNT affected = 0;
  for (DB_UPARAMS set = 0; set < sets; ++set) {
    if (accessor != nullptr) {
      auto* data = static_cast<unsigned char*>(pParams->pData) + set * accessor->rowSize;
      const HRESULT bound = BindParameters(*accessor, data);
      if (FAILED(bound))
        return bound;
    }
    if (query && wantsRowset && set + 1 == sets) {
      Firebird::IResultSet* cursor = statement_->openCursor(status_.Get(), transaction->Handle(),
                                                            inputMetadata, inputData, output_.Metadata(), 0);
      if (status_.Failed() || cursor == nullptr)
        return ExecutionFailure(IID_ICommand);
      auto* rowset = new (std::nothrow) Rowset(this, cursor, transaction);
      if (rowset == nullptr) {
        cursor->release();
        return E_OUTOFMEMORY;
      }
      ++openRowsets_;
      const HRESULT result = rowset->QueryInterface(riid, reinterpret_cast<void**>(ppRowset));
      rowset->Release();
      return result;
    }
    if (query) {
      // Nobody reads the rows: opening the cursor still reports errors.
      Firebird::IResultSet* cursor = statement_->openCursor(status_.Get(), transaction->Handle(),
                                                            inputMetadata, inputData, output_.Metadata(), 0);
      if (status_.Failed() || cursor == nullptr)
        return ExecutionFailure(IID_ICommand);
      cursor->close(status_.Get());
      if (status_.Failed()) {
        cursor->release();
        status_.Clear();
      }
      continue;
    }
    statement_->execute(status_.Get(), transaction->Handle(), inputMetadata, inputData,
                        output_.Fields().empty() ? nullptr : output_.Metadata(),
                        output_.Fields().empty() ? nullptr : outputBuffer_.data());
    if (status_.Failed())
      return ExecutionFailure(IID_ICommand);
    // Counting asks the engine once more, so it is done only when wanted.
    if (pcRowsAffected != nullptr) {
      const ISC_UINT64 count = statement_->getAffectedRecords(status_.Get());
      if (status_.Failed())
        status_.Clear();
      else
        affected += static_cast<DBROWCOUNT>(count);
    }
  }
  if (transaction->Automatic()) {
    if (!transaction->Commit(status_, false))
      return Fail(E_FAIL, IID_ICommand, status_.Text());
  }
  if (pcRowsAffected != nullptr && !query)
    *pcRowsAffected = affected;
  return S_OK;
}

}  // namespace platform::oledb::provider
