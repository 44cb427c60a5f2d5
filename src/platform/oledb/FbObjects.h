// The provider's COM objects. A data source owns the attachment; a session
// holds its data source and its local transaction; a command holds its
// session, its prepared statement and the accessor table; a rowset holds its
// command and the open cursor. Each child keeps its parent alive, so the
// Firebird objects are always released child first. All objects belong to
// the thread that created them (apartment rules: no locks inside).
#pragma once

#include "platform/com/PersistFile.h"
#include "platform/firebird/NamedParameters.h"
#include "platform/firebird/StatementInfo.h"
#include "platform/oledb/Accessors.h"
#include "platform/oledb/DirectRead.h"
#include "platform/oledb/FbClient.h"
#include "platform/oledb/OleDbInterfaces.h"
#include "platform/oledb/ProviderObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::oledb::provider {

class DataSource final : public ProviderObject<IDBInitialize, IDBProperties, IDBCreateSession, IPersistFile> {
public:
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object);

  HRESULT Initialize() override;
  HRESULT Uninitialize() override;

  HRESULT GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                        DBPROPSET** prgPropertySets) override;
  HRESULT GetPropertyInfo(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[],
                          ULONG* pcPropertyInfoSets, DBPROPINFOSET** prgPropertyInfoSets,
                          OLECHAR** ppDescBuffer) override;
  HRESULT SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[]) override;

  HRESULT CreateSession(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppDBSession) override;

  HRESULT GetClassID(CLSID* classId) override;
  HRESULT IsDirty() override;
  HRESULT Load(LPCOLESTR fileName, DWORD mode) override;
  HRESULT Save(LPCOLESTR fileName, BOOL remember) override;
  HRESULT SaveCompleted(LPCOLESTR fileName) override;
  HRESULT GetCurFile(LPOLESTR* fileName) override;

  Firebird::IAttachment* Attachment() const { return attachment_; }
  void SessionOpened() { ++sessions_; }
  void SessionClosed() { --sessions_; }

private:
  DataSource() = default;
  ~DataSource() override;
  void* Find(REFIID iid) override;

  // Initialization properties; empty optionals are unset (VT_EMPTY).
  std::optional<std::u16string>* InitProperty(DBPROPID id);

  std::optional<std::u16string> dataSource_;
  std::optional<std::u16string> userId_;
  std::optional<std::u16string> password_;
  std::optional<std::u16string> location_;
  std::u16string currentFile_;
  Firebird::IAttachment* attachment_ = nullptr;
  long sessions_ = 0;
};

class Session final : public ProviderObject<IDBCreateCommand, ITransactionLocal> {
public:
  explicit Session(DataSource* dataSource);

  HRESULT CreateCommand(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppCommand) override;

  HRESULT Commit(BOOL fRetaining, DWORD grfTC, DWORD grfRM) override;
  HRESULT Abort(BOID* pboidReason, BOOL fRetaining, BOOL fAsync) override;
  HRESULT GetTransactionInfo(XACTTRANSINFO* pinfo) override;
  HRESULT GetOptionsObject(ITransactionOptions** ppOptions) override;
  HRESULT StartTransaction(ISOLEVEL isoLevel, ULONG isoFlags, ITransactionOptions* pOtherOptions,
                           ULONG* pulTransactionLevel) override;

  Firebird::IAttachment* Attachment() const { return dataSource_->Attachment(); }
  // The local transaction when one is active, else null (auto-commit).
  std::shared_ptr<FbTransaction> ActiveTransaction() const
  {
    return transaction_ && transaction_->Active() ? transaction_ : nullptr;
  }

private:
  ~Session() override;
  void* Find(REFIID iid) override;

  platform::com::ComPtr<DataSource> dataSource_;
  std::shared_ptr<FbTransaction> transaction_;
  FbStatus status_;
};

class Rowset;

class Command final : public ProviderObject<ICommandText, ICommandPrepare, ICommandWithParameters, IAccessor,
                                            IColumnsInfo, IConvertType> {
public:
  explicit Command(Session* session);

  HRESULT Cancel() override;
  HRESULT Execute(IUnknown* pUnkOuter, REFIID riid, DBPARAMS* pParams, DBROWCOUNT* pcRowsAffected,
                  IUnknown** ppRowset) override;
  HRESULT GetDBSession(REFIID riid, IUnknown** ppSession) override;
  HRESULT GetCommandText(GUID* pguidDialect, LPOLESTR* ppwszCommand) override;
  HRESULT SetCommandText(REFGUID rguidDialect, LPCOLESTR pwszCommand) override;

  HRESULT Prepare(ULONG cExpectedRuns) override;
  HRESULT Unprepare() override;

  HRESULT GetParameterInfo(DB_UPARAMS* pcParams, DBPARAMINFO** prgParamInfo,
                           OLECHAR** ppNamesBuffer) override;
  HRESULT MapParameterNames(DB_UPARAMS cParamNames, const OLECHAR* rgParamNames[],
                            DB_LPARAMS rgParamOrdinals[]) override;
  HRESULT SetParameterInfo(DB_UPARAMS cParams, const DB_UPARAMS rgParamOrdinals[],
                           const DBPARAMBINDINFO rgParamBindInfo[]) override;

  HRESULT AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override;
  HRESULT CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings, const DBBINDING rgBindings[],
                         DBLENGTH cbRowSize, HACCESSOR* phAccessor, DBBINDSTATUS rgStatus[]) override;
  HRESULT GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                      DBBINDING** prgBindings) override;
  HRESULT ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override;

  HRESULT GetColumnInfo(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer) override;
  HRESULT MapColumnIDs(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[]) override;

  HRESULT CanConvert(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS dwConvertFlags) override;

  const FbMessage& Output() const { return output_; }
  const std::shared_ptr<AccessorTable>& Accessors() const { return accessors_; }
  void RowsetClosed() { --openRowsets_; }

private:
  // One parameter as consumers see it: a name used several times in the
  // text is one parameter bound to each of its markers.
  struct Parameter {
    std::u16string name;
    std::vector<unsigned> positions;
  };

  ~Command() override;
  void* Find(REFIID iid) override;
  HRESULT PrepareText();
  // The statement type and the parameters' types of the prepared statement
  // into statementInfo_ (StatementInfo.h); false when the answer did not
  // fit or could not be read.
  bool ReadStatementInfo();
  // parameters_ from the parsed markers, for a statement with inputs markers.
  void BuildParameters(unsigned inputs);
  void FreeStatement();
  HRESULT BindParameters(const Accessor& accessor, unsigned char* data);
  HRESULT ExecutionFailure(REFIID iid);

  platform::com::ComPtr<Session> session_;
  FbStatus status_;
  std::u16string text_;
  bool hasText_ = false;
  Firebird::IStatement* statement_ = nullptr;
  unsigned statementType_ = 0;
  FbMessage input_;
  FbMessage output_;
  // The consumer's parameters of the text last prepared (valid while a
  // statement is prepared), and the parse of that text's markers.
  std::vector<Parameter> parameters_;
  // parsed_ is the parse of text_.
  bool parsedValid_ = false;
  platform::firebird::NamedParameterText parsed_;
  unsigned parametersInputs_ = ~0u;
  // What the engine said of this preparation's parameters, and the shape
  // input_ was described from (valid while inputShapeValid_).
  platform::firebird::StatementInfo statementInfo_;
  std::vector<platform::firebird::ParameterShape> inputShape_;
  bool inputShapeValid_ = false;
  // The last preparation of text_ succeeded: statementType_, input_ and
  // output_ are its description.
  bool describedValid_ = false;
  std::vector<unsigned char> info_;
  std::vector<unsigned char> inputBuffer_;
  std::vector<unsigned char> outputBuffer_;
  std::shared_ptr<AccessorTable> accessors_ = std::make_shared<AccessorTable>();
  int openRowsets_ = 0;
};

class Rowset final : public ProviderObject<IRowset, IAccessor, IColumnsInfo, IConvertType> {
public:
  Rowset(Command* command, Firebird::IResultSet* cursor, std::shared_ptr<FbTransaction> transaction);

  HRESULT AddRefRows(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[],
                     DBROWSTATUS rgRowStatus[]) override;
  HRESULT GetData(HROW hRow, HACCESSOR hAccessor, void* pData) override;
  HRESULT GetNextRows(HCHAPTER hReserved, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows,
                      DBCOUNTITEM* pcRowsObtained, HROW** prghRows) override;
  HRESULT ReleaseRows(DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS rgRowOptions[],
                      DBREFCOUNT rgRefCounts[], DBROWSTATUS rgRowStatus[]) override;
  HRESULT RestartPosition(HCHAPTER hReserved) override;

  HRESULT AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override;
  HRESULT CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings, const DBBINDING rgBindings[],
                         DBLENGTH cbRowSize, HACCESSOR* phAccessor, DBBINDSTATUS rgStatus[]) override;
  HRESULT GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                      DBBINDING** prgBindings) override;
  HRESULT ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override;

  HRESULT GetColumnInfo(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer) override;
  HRESULT MapColumnIDs(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[]) override;

  HRESULT CanConvert(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS dwConvertFlags) override;

private:
  // How one binding of an accessor reads the current row: its field (null
  // where the binding cannot be served) and the conversion that serves it
  // straight from the message, if one does.
  struct PlannedColumn {
    DBBINDING binding{};
    const FbField* field = nullptr;
    DirectRead direct = DirectRead::None;
  };
  // How one accessor reads the current row, worked out on its first use.
  struct Plan {
    HACCESSOR handle = DB_NULL_HACCESSOR;
    std::vector<PlannedColumn> columns;
  };

  ~Rowset() override;
  void* Find(REFIID iid) override;
  DBBINDSTATUS CheckBinding(const DBBINDING& binding) const;
  const Plan* PlanFor(HACCESSOR handle);
  // A column no direct conversion serves, through FbValue.
  static void ReadConverted(const PlannedColumn& column, const unsigned char* row, unsigned char* data,
                            DBSTATUS& status, DBLENGTH& length);
  void FinishCursor();
  // Index of a held row in the current batch, or -1.
  long HeldIndex(HROW row) const;

  platform::com::ComPtr<Command> command_;
  Firebird::IResultSet* cursor_;
  std::shared_ptr<FbTransaction> transaction_;
  std::shared_ptr<AccessorTable> accessors_;
  FbStatus status_;
  std::vector<std::vector<unsigned char>> rows_;
  std::vector<DBREFCOUNT> held_;
  HROW firstHandle_ = 1;
  HROW nextHandle_ = 1;
  std::size_t heldCount_ = 0;
  bool ended_ = false;
  bool fetchedAny_ = false;
  // A fetch failure met after some rows of a batch, for the next call.
  std::string pendingFailure_;
  std::vector<Plan> plans_;
  // The plan GetData used last, for its accessor, while no accessor of the
  // table went away since (see AccessorTable::Removals).
  HACCESSOR lastAccessor_ = DB_NULL_HACCESSOR;
  std::uint64_t lastRemovals_ = 0;
  const Plan* lastPlan_ = nullptr;
  DecodedDay day_;
};

}  // namespace platform::oledb::provider
