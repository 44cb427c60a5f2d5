// The OLE DB consumer interfaces the client library drives, in their
// published method order, with their interface identities. Objects that
// implement them belong to the thread that created them.
#pragma once

#include "platform/oledb/OleDbErrors.h"
#include "platform/oledb/OleDbTypes.h"

namespace platform::oledb::detail {
constexpr IID OleDbIid(std::uint32_t first)
{
  return IID{first, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
}
}  // namespace platform::oledb::detail

inline constexpr IID IID_IDBInitialize = platform::oledb::detail::OleDbIid(0x0C733A8B);
inline constexpr IID IID_IDBProperties = platform::oledb::detail::OleDbIid(0x0C733A8A);
inline constexpr IID IID_IDBCreateSession = platform::oledb::detail::OleDbIid(0x0C733A5D);
inline constexpr IID IID_IDBCreateCommand = platform::oledb::detail::OleDbIid(0x0C733A1D);
inline constexpr IID IID_ITransactionLocal = platform::oledb::detail::OleDbIid(0x0C733A5F);
inline constexpr IID IID_ICommand = platform::oledb::detail::OleDbIid(0x0C733A63);
inline constexpr IID IID_ICommandText = platform::oledb::detail::OleDbIid(0x0C733A27);
inline constexpr IID IID_ICommandPrepare = platform::oledb::detail::OleDbIid(0x0C733A26);
inline constexpr IID IID_ICommandWithParameters = platform::oledb::detail::OleDbIid(0x0C733A64);
inline constexpr IID IID_IAccessor = platform::oledb::detail::OleDbIid(0x0C733A8C);
inline constexpr IID IID_IColumnsInfo = platform::oledb::detail::OleDbIid(0x0C733A11);
inline constexpr IID IID_IRowset = platform::oledb::detail::OleDbIid(0x0C733A7C);
inline constexpr IID IID_IConvertType = platform::oledb::detail::OleDbIid(0x0C733A88);
inline constexpr IID IID_ITransaction{
    0x0FB15084, 0xAF41, 0x11CE, {0xBD, 0x2B, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20}};
inline constexpr IID IID_ITransactionOptions{
    0x3A6AD9E0, 0x23B9, 0x11CF, {0xAD, 0x60, 0x00, 0xAA, 0x00, 0xA7, 0x4C, 0xCD}};

// Command dialects.
inline constexpr GUID DBGUID_DEFAULT{
    0xC8B521FB, 0x5CF3, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
inline constexpr GUID DBGUID_SQL{
    0xC8B522D7, 0x5CF3, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};

struct IDBInitialize : IUnknown {
  static constexpr const IID& Iid = IID_IDBInitialize;
  virtual HRESULT Initialize() = 0;
  virtual HRESULT Uninitialize() = 0;

protected:
  ~IDBInitialize() = default;
};

struct IDBProperties : IUnknown {
  static constexpr const IID& Iid = IID_IDBProperties;
  virtual HRESULT GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[],
                                ULONG* pcPropertySets, DBPROPSET** prgPropertySets) = 0;
  virtual HRESULT GetPropertyInfo(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[],
                                  ULONG* pcPropertyInfoSets, DBPROPINFOSET** prgPropertyInfoSets,
                                  OLECHAR** ppDescBuffer) = 0;
  virtual HRESULT SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[]) = 0;

protected:
  ~IDBProperties() = default;
};

struct IDBCreateSession : IUnknown {
  static constexpr const IID& Iid = IID_IDBCreateSession;
  virtual HRESULT CreateSession(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppDBSession) = 0;

protected:
  ~IDBCreateSession() = default;
};

struct ITransactionOptions : IUnknown {
  static constexpr const IID& Iid = IID_ITransactionOptions;
  virtual HRESULT SetOptions(XACTOPT* pOptions) = 0;
  virtual HRESULT GetOptions(XACTOPT* pOptions) = 0;

protected:
  ~ITransactionOptions() = default;
};

struct ITransaction : IUnknown {
  static constexpr const IID& Iid = IID_ITransaction;
  virtual HRESULT Commit(BOOL fRetaining, DWORD grfTC, DWORD grfRM) = 0;
  virtual HRESULT Abort(BOID* pboidReason, BOOL fRetaining, BOOL fAsync) = 0;
  virtual HRESULT GetTransactionInfo(XACTTRANSINFO* pinfo) = 0;

protected:
  ~ITransaction() = default;
};

struct ITransactionLocal : ITransaction {
  static constexpr const IID& Iid = IID_ITransactionLocal;
  virtual HRESULT GetOptionsObject(ITransactionOptions** ppOptions) = 0;
  virtual HRESULT StartTransaction(ISOLEVEL isoLevel, ULONG isoFlags, ITransactionOptions* pOtherOptions,
                                   ULONG* pulTransactionLevel) = 0;

protected:
  ~ITransactionLocal() = default;
};

struct IDBCreateCommand : IUnknown {
  static constexpr const IID& Iid = IID_IDBCreateCommand;
  virtual HRESULT CreateCommand(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppCommand) = 0;

protected:
  ~IDBCreateCommand() = default;
};

struct ICommand : IUnknown {
  static constexpr const IID& Iid = IID_ICommand;
  virtual HRESULT Cancel() = 0;
  virtual HRESULT Execute(IUnknown* pUnkOuter, REFIID riid, DBPARAMS* pParams, DBROWCOUNT* pcRowsAffected,
                          IUnknown** ppRowset) = 0;
  virtual HRESULT GetDBSession(REFIID riid, IUnknown** ppSession) = 0;

protected:
  ~ICommand() = default;
};

struct ICommandText : ICommand {
  static constexpr const IID& Iid = IID_ICommandText;
  virtual HRESULT GetCommandText(GUID* pguidDialect, LPOLESTR* ppwszCommand) = 0;
  virtual HRESULT SetCommandText(REFGUID rguidDialect, LPCOLESTR pwszCommand) = 0;

protected:
  ~ICommandText() = default;
};

struct ICommandPrepare : IUnknown {
  static constexpr const IID& Iid = IID_ICommandPrepare;
  virtual HRESULT Prepare(ULONG cExpectedRuns) = 0;
  virtual HRESULT Unprepare() = 0;

protected:
  ~ICommandPrepare() = default;
};

struct ICommandWithParameters : IUnknown {
  static constexpr const IID& Iid = IID_ICommandWithParameters;
  virtual HRESULT GetParameterInfo(DB_UPARAMS* pcParams, DBPARAMINFO** prgParamInfo,
                                   OLECHAR** ppNamesBuffer) = 0;
  virtual HRESULT MapParameterNames(DB_UPARAMS cParamNames, const OLECHAR* rgParamNames[],
                                    DB_LPARAMS rgParamOrdinals[]) = 0;
  virtual HRESULT SetParameterInfo(DB_UPARAMS cParams, const DB_UPARAMS rgParamOrdinals[],
                                   const DBPARAMBINDINFO rgParamBindInfo[]) = 0;

protected:
  ~ICommandWithParameters() = default;
};

struct IAccessor : IUnknown {
  static constexpr const IID& Iid = IID_IAccessor;
  virtual HRESULT AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) = 0;
  virtual HRESULT CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings,
                                 const DBBINDING rgBindings[], DBLENGTH cbRowSize, HACCESSOR* phAccessor,
                                 DBBINDSTATUS rgStatus[]) = 0;
  virtual HRESULT GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                              DBBINDING** prgBindings) = 0;
  virtual HRESULT ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) = 0;

protected:
  ~IAccessor() = default;
};

struct IColumnsInfo : IUnknown {
  static constexpr const IID& Iid = IID_IColumnsInfo;
  virtual HRESULT GetColumnInfo(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer) = 0;
  virtual HRESULT MapColumnIDs(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[]) = 0;

protected:
  ~IColumnsInfo() = default;
};

struct IRowset : IUnknown {
  static constexpr const IID& Iid = IID_IRowset;
  virtual HRESULT AddRefRows(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[],
                             DBROWSTATUS rgRowStatus[]) = 0;
  virtual HRESULT GetData(HROW hRow, HACCESSOR hAccessor, void* pData) = 0;
  virtual HRESULT GetNextRows(HCHAPTER hReserved, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows,
                              DBCOUNTITEM* pcRowsObtained, HROW** prghRows) = 0;
  virtual HRESULT ReleaseRows(DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS rgRowOptions[],
                              DBREFCOUNT rgRefCounts[], DBROWSTATUS rgRowStatus[]) = 0;
  virtual HRESULT RestartPosition(HCHAPTER hReserved) = 0;

protected:
  ~IRowset() = default;
};

struct IConvertType : IUnknown {
  static constexpr const IID& Iid = IID_IConvertType;
  virtual HRESULT CanConvert(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS dwConvertFlags) = 0;

protected:
  ~IConvertType() = default;
};
