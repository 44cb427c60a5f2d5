#include "platform/oledb/FbObjects.h"

#include <cstring>
#include <new>

namespace platform::oledb::provider {

Session::Session(DataSource* dataSource) : dataSource_(dataSource), status_(Entry())
{
  dataSource_->SessionOpened();
}

Session::~Session()
{
  // A local transaction still open when its session goes is aborted.
  if (transaction_ && transaction_->Active()) {
    FbStatus status(Entry());
    transaction_->Rollback(status, false);
  }
  transaction_.reset();
  dataSource_->SessionClosed();
}

void* Session::Find(REFIID iid)
{
  if (iid == IID_IUnknown || iid == IID_IDBCreateCommand)
    return static_cast<IDBCreateCommand*>(this);
  if (iid == IID_ITransactionLocal)
    return static_cast<ITransactionLocal*>(this);
  if (iid == IID_ITransaction)
    return static_cast<ITransaction*>(static_cast<ITransactionLocal*>(this));
  return nullptr;
}

HRESULT Session::CreateCommand(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppCommand)
{
  BeginCall();
  if (ppCommand == nullptr)
    return E_INVALIDARG;
  *ppCommand = nullptr;
  if (pUnkOuter != nullptr)
    return DB_E_NOAGGREGATION;
  auto* command = new (std::nothrow) Command(this);
  if (command == nullptr)
    return E_OUTOFMEMORY;
  const HRESULT result = command->QueryInterface(riid, reinterpret_cast<void**>(ppCommand));
  command->Release();
  return result;
}

HRESULT Session::StartTransaction(ISOLEVEL isoLevel, ULONG isoFlags, ITransactionOptions*,
                                  ULONG* pulTransactionLevel)
{
  BeginCall();
  if (isoFlags != 0)
    return XACT_E_NOISORETAIN;
  // Firebird never reads uncommitted data; asking for it gets read committed,
  // the next stronger level.
  ISOLEVEL level = isoLevel;
  if (isoLevel == ISOLATIONLEVEL_READUNCOMMITTED)
    level = ISOLATIONLEVEL_READCOMMITTED;
  if (level != ISOLATIONLEVEL_READCOMMITTED && level != ISOLATIONLEVEL_REPEATABLEREAD &&
      level != ISOLATIONLEVEL_SERIALIZABLE)
    return Fail(XACT_E_ISOLATIONLEVEL, IID_ITransactionLocal, "The isolation level is not supported");
  if (ActiveTransaction())
    return Fail(XACT_E_XTIONEXISTS, IID_ITransactionLocal, "A transaction is already active in this session");
  status_.Clear();
  auto started = provider::StartTransaction(Attachment(), status_, level, false);
  if (!started)
    return Fail(E_FAIL, IID_ITransactionLocal, status_.Text());
  transaction_ = std::move(started);
  if (pulTransactionLevel != nullptr)
    *pulTransactionLevel = 1;
  return S_OK;
}

HRESULT Session::Commit(BOOL fRetaining, DWORD grfTC, DWORD grfRM)
{
  BeginCall();
  if ((grfTC != XACTTC_NONE && grfTC != XACTTC_SYNC_PHASEONE && grfTC != XACTTC_SYNC_PHASETWO) || grfRM != 0)
    return XACT_E_NOTSUPPORTED;
  if (!ActiveTransaction())
    return Fail(XACT_E_NOTRANSACTION, IID_ITransaction, "No transaction is active in this session");
  status_.Clear();
  if (!transaction_->Commit(status_, fRetaining != 0))
    return Fail(XACT_E_COMMITFAILED, IID_ITransaction, status_.Text());
  if (!fRetaining)
    transaction_.reset();
  return S_OK;
}

HRESULT Session::Abort(BOID*, BOOL fRetaining, BOOL fAsync)
{
  BeginCall();
  if (fAsync)
    return XACT_E_NOTSUPPORTED;
  if (!ActiveTransaction())
    return Fail(XACT_E_NOTRANSACTION, IID_ITransaction, "No transaction is active in this session");
  status_.Clear();
  const bool done = transaction_->Rollback(status_, fRetaining != 0);
  if (!fRetaining || !transaction_->Active())
    transaction_.reset();
  return done ? S_OK : Fail(E_FAIL, IID_ITransaction, status_.Text());
}

HRESULT Session::GetTransactionInfo(XACTTRANSINFO* pinfo)
{
  BeginCall();
  if (pinfo == nullptr)
    return E_INVALIDARG;
  if (!ActiveTransaction())
    return XACT_E_NOTRANSACTION;
  std::memset(pinfo, 0, sizeof *pinfo);
  pinfo->isoLevel = transaction_->Level();
  pinfo->grfTCSupported = XACTTC_SYNC;
  return S_OK;
}

HRESULT Session::GetOptionsObject(ITransactionOptions** ppOptions)
{
  if (ppOptions != nullptr)
    *ppOptions = nullptr;
  return E_NOTIMPL;
}

}  // namespace platform::oledb::provider
