#include "platform/com/TaskMemory.h"
#include "platform/oledb/Columns.h"
#include "platform/oledb/ConsumerConversion.h"
#include "platform/oledb/ConsumerTypes.h"
#include "platform/oledb/DirectRead.h"
#include "platform/oledb/FbObjects.h"
#include "platform/oledb/MessageFields.h"

#include <cstring>

namespace platform::oledb::provider {

namespace {

// More rows than this in one GetNextRows call are not held at once.
constexpr DBROWCOUNT MaximumBatch = 1024;

}  // namespace

Rowset::Rowset(Command* command, Firebird::IResultSet* cursor, std::shared_ptr<FbTransaction> transaction)
    : command_(command),
      cursor_(cursor),
      transaction_(std::move(transaction)),
      accessors_(command->Accessors()),
      status_(Entry())
{
}

Rowset::~Rowset()
{
  FinishCursor();
  command_->RowsetClosed();
}

void Rowset::FinishCursor()
{
  if (cursor_ != nullptr) {
    FbStatus status(Entry());
    // A successful close releases the interface; after the transaction ended
    // the cursor is gone already and only the interface is left to release.
    cursor_->close(status.Get());
    if (status.Failed())
      cursor_->release();
    cursor_ = nullptr;
  }
  if (transaction_ && transaction_->Automatic() && transaction_->Active()) {
    FbStatus status(Entry());
    transaction_->Commit(status, false);
  }
}

void* Rowset::Find(REFIID iid)
{
  if (iid == IID_IUnknown || iid == IID_IRowset)
    return static_cast<IRowset*>(this);
  if (iid == IID_IAccessor)
    return static_cast<IAccessor*>(this);
  if (iid == IID_IColumnsInfo)
    return static_cast<IColumnsInfo*>(this);
  if (iid == IID_IConvertType)
    return static_cast<IConvertType*>(this);
  return nullptr;
}

long Rowset::HeldIndex(HROW row) const
{
  if (row < firstHandle_ || row - firstHandle_ >= held_.size())
    return -1;
  const auto index = static_cast<long>(row - firstHandle_);
  return held_[static_cast<std::size_t>(index)] > 0 ? index : -1;
}

HRESULT Rowset::GetNextRows(HCHAPTER hReserved, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows,
                            DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
  BeginCall();
  if (pcRowsObtained == nullptr || prghRows == nullptr)
    return E_INVALIDARG;
  *pcRowsObtained = 0;
  if (hReserved != DB_NULL_HCHAPTER)
    return DB_E_BADCHAPTER;
  if (lRowsOffset < 0)
    return Fail(DB_E_CANTSCROLLBACKWARDS, IID_IRowset, "The rowset reads forward only");
  if (cRows < 0)
    return Fail(DB_E_CANTFETCHBACKWARDS, IID_IRowset, "The rowset reads forward only");
  if (heldCount_ > 0)
    return Fail(DB_E_ROWSNOTRELEASED, IID_IRowset, "The rows fetched before must be released first");
  if (cRows == 0)
    return S_OK;
  if (ended_)
    return DB_S_ENDOFROWSET;
  if (!pendingFailure_.empty()) {
    const std::string text = std::move(pendingFailure_);
    pendingFailure_.clear();
    return Fail(E_FAIL, IID_IRowset, text);
  }
  if (!transaction_->Active())
    return Fail(E_UNEXPECTED, IID_IRowset, "The transaction of this rowset has ended");

  const DBROWCOUNT wanted = cRows < MaximumBatch ? cRows : MaximumBatch;
  const unsigned length = command_->Output().Length();
  if (rows_.size() < static_cast<std::size_t>(wanted))
    rows_.resize(static_cast<std::size_t>(wanted));
  for (DBROWCOUNT i = 0; i < wanted; ++i) {
    if (rows_[static_cast<std::size_t>(i)].size() < length)
      rows_[static_cast<std::size_t>(i)].resize(length);
  }

  status_.Clear();
  // Skipped rows are read into the first buffer and dropped.
  for (DBROWOFFSET skipped = 0; skipped < lRowsOffset; ++skipped) {
    const int result = cursor_->fetchNext(status_.Get(), rows_[0].data());
    if (status_.Failed())
      return Fail(E_FAIL, IID_IRowset, status_.Text());
    fetchedAny_ = true;
    if (result != Firebird::IStatus::RESULT_OK) {
      ended_ = true;
      FinishCursor();
      return DB_S_ENDOFROWSET;
    }
  }
  DBROWCOUNT obtained = 0;
  bool stopped = false;
  while (obtained < wanted) {
    const int result = cursor_->fetchNext(status_.Get(), rows_[static_cast<std::size_t>(obtained)].data());
    if (status_.Failed()) {
      if (obtained == 0)
        return Fail(E_FAIL, IID_IRowset, status_.Text());
      // The rows read before the failure are handed out first, as they would
      // have been one at a time; the next call reports the failure.
      pendingFailure_ = status_.Text();
      stopped = true;
      break;
    }
    fetchedAny_ = true;
    if (result != Firebird::IStatus::RESULT_OK) {
      ended_ = true;
      // The rows now held stay readable: their data is in this rowset's buffers.
      FinishCursor();
      break;
    }
    ++obtained;
  }
  if (obtained > 0) {
    HROW* handles = *prghRows;
    if (handles == nullptr) {
      handles = static_cast<HROW*>(CoTaskMemAlloc(static_cast<std::size_t>(obtained) * sizeof(HROW)));
      if (handles == nullptr)
        return E_OUTOFMEMORY;
      *prghRows = handles;
    }
    firstHandle_ = nextHandle_;
    held_.assign(static_cast<std::size_t>(obtained), 1);
    for (DBROWCOUNT i = 0; i < obtained; ++i) handles[i] = nextHandle_++;
    heldCount_ = static_cast<std::size_t>(obtained);
  }
  *pcRowsObtained = static_cast<DBCOUNTITEM>(obtained);
  if (stopped)
    return DB_S_STOPLIMITREACHED;
  if (obtained < wanted)
    return DB_S_ENDOFROWSET;
  return wanted < cRows ? DB_S_ROWLIMITEXCEEDED : S_OK;
}

HRESULT Rowset::ReleaseRows(DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS[], DBREFCOUNT rgRefCounts[],
                            DBROWSTATUS rgRowStatus[])
{
  if (cRows > 0 && rghRows == nullptr)
    return E_INVALIDARG;
  DBCOUNTITEM failed = 0;
  for (DBCOUNTITEM i = 0; i < cRows; ++i) {
    const long index = HeldIndex(rghRows[i]);
    DBREFCOUNT left = 0;
    if (index >= 0) {
      left = --held_[static_cast<std::size_t>(index)];
      if (left == 0)
        --heldCount_;
    } else {
      ++failed;
    }
    if (rgRefCounts != nullptr)
      rgRefCounts[i] = left;
    if (rgRowStatus != nullptr)
      rgRowStatus[i] = index >= 0 ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
  }
  if (failed == 0)
    return S_OK;
  return failed < cRows ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

HRESULT Rowset::AddRefRows(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[],
                           DBROWSTATUS rgRowStatus[])
{
  if (cRows > 0 && rghRows == nullptr)
    return E_INVALIDARG;
  DBCOUNTITEM failed = 0;
  for (DBCOUNTITEM i = 0; i < cRows; ++i) {
    const long index = HeldIndex(rghRows[i]);
    DBREFCOUNT count = 0;
    if (index >= 0)
      count = ++held_[static_cast<std::size_t>(index)];
    else
      ++failed;
    if (rgRefCounts != nullptr)
      rgRefCounts[i] = count;
    if (rgRowStatus != nullptr)
      rgRowStatus[i] = index >= 0 ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
  }
  if (failed == 0)
    return S_OK;
  return failed < cRows ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

HRESULT Rowset::RestartPosition(HCHAPTER hReserved)
{
  BeginCall();
  if (hReserved != DB_NULL_HCHAPTER)
    return DB_E_BADCHAPTER;
  if (heldCount_ > 0)
    return Fail(DB_E_ROWSNOTRELEASED, IID_IRowset, "The rows fetched before must be released first");
  if (!fetchedAny_)
    return S_OK;
  return Fail(DB_E_CANNOTRESTART, IID_IRowset, "The rowset reads forward only and cannot start again");
}

DBBINDSTATUS Rowset::CheckBinding(const DBBINDING& binding) const
{
  const auto& fields = command_->Output().Fields();
  if (binding.iOrdinal == 0 || binding.iOrdinal > fields.size())
    return DBBINDSTATUS_BADORDINAL;
  if (!CanConvertType(fields[binding.iOrdinal - 1].dbType, binding.wType))
    return DBBINDSTATUS_UNSUPPORTEDCONVERSION;
  return DBBINDSTATUS_OK;
}

const Rowset::Plan* Rowset::PlanFor(HACCESSOR handle)
{
  // Accessors are few and handles are never reused, so a short list serves.
  for (const Plan& plan : plans_) {
    if (plan.handle == handle)
      return &plan;
  }
  const Accessor* accessor = accessors_->Find(handle);
  if (accessor == nullptr)
    return nullptr;
  Plan plan;
  plan.handle = handle;
  const auto& fields = command_->Output().Fields();
  for (const DBBINDING& binding : accessor->bindings) {
    PlannedColumn column;
    column.binding = binding;
    if (CheckBinding(binding) == DBBINDSTATUS_OK) {
      column.field = &fields[binding.iOrdinal - 1];
      column.direct = DirectReadOf(*column.field, binding);
    }
    plan.columns.push_back(column);
  }
  plans_.push_back(std::move(plan));
  return &plans_.back();
}

void Rowset::ReadConverted(const PlannedColumn& column, const unsigned char* row, unsigned char* data,
                           DBSTATUS& status, DBLENGTH& length)
{
  const DBBINDING& binding = column.binding;
  if (column.field == nullptr) {
    status = DBSTATUS_E_BADACCESSOR;
    return;
  }
  FbValue value;
  ReadField(*column.field, row, value);
  if (value.kind == FbValue::Kind::Null)
    status = (binding.dwPart & DBPART_STATUS) ? DBSTATUS_S_ISNULL : DBSTATUS_E_UNAVAILABLE;
  else
    status = ToConsumer(value, binding.wType, binding.cbMaxLen,
                        (binding.dwPart & DBPART_VALUE) ? data + binding.obValue : nullptr, length);
}

HRESULT Rowset::GetData(HROW hRow, HACCESSOR hAccessor, void* pData)
{
  BeginCall();
  const long index = HeldIndex(hRow);
  if (index < 0)
    return Fail(DB_E_BADROWHANDLE, IID_IRowset, "The row handle is not valid");
  // Rows fetched ahead are not read once the consumer ended the transaction,
  // just as they could not have been fetched then; a transaction of the
  // rowset's own ends with its cursor, and the rows held stay readable.
  if (!transaction_->Active() && !(ended_ && transaction_->Automatic()))
    return Fail(E_UNEXPECTED, IID_IRowset, "The transaction of this rowset has ended");
  // A read loop passes the same accessor for every row: it is looked up
  // again only when another one comes or an accessor went away.
  if (hAccessor != lastAccessor_ || accessors_->Removals() != lastRemovals_ || lastPlan_ == nullptr) {
    const Accessor* accessor = accessors_->Find(hAccessor);
    if (accessor == nullptr)
      return Fail(DB_E_BADACCESSORHANDLE, IID_IRowset, "The accessor handle is not valid");
    if ((accessor->flags & DBACCESSOR_ROWDATA) == 0)
      return Fail(DB_E_BADACCESSORTYPE, IID_IRowset, "The accessor is not a row accessor");
    lastPlan_ = PlanFor(hAccessor);
    lastAccessor_ = hAccessor;
    lastRemovals_ = accessors_->Removals();
  }
  if (pData == nullptr)
    return E_INVALIDARG;
  auto* data = static_cast<unsigned char*>(pData);
  const unsigned char* row = rows_[static_cast<std::size_t>(index)].data();

  // Each column writes its value part; its length and status parts go out
  // whatever came of it.
  std::size_t errors = 0, warnings = 0;
  for (const PlannedColumn& column : lastPlan_->columns) {
    const DBBINDING& binding = column.binding;
    DBSTATUS status;
    DBLENGTH length = 0;
    if (column.direct != DirectRead::None)
      ReadDirect(column.direct, *column.field, row, binding, data, status, length, &day_);
    else
      ReadConverted(column, row, data, status, length);
    if (binding.dwPart & DBPART_LENGTH)
      std::memcpy(data + binding.obLength, &length, sizeof length);
    if (binding.dwPart & DBPART_STATUS)
      std::memcpy(data + binding.obStatus, &status, sizeof status);
    if (status != DBSTATUS_S_OK) {
      if (status == DBSTATUS_S_TRUNCATED)
        ++warnings;
      else if (status != DBSTATUS_S_ISNULL)
        ++errors;
    }
  }
  if (errors == 0 && warnings == 0)
    return S_OK;
  if (errors == lastPlan_->columns.size())
    return Fail(DB_E_ERRORSOCCURRED, IID_IRowset,
                "No column value could be returned in the accessor's types");
  return DB_S_ERRORSOCCURRED;
}

HRESULT Rowset::AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount)
{
  BeginCall();
  return accessors_->AddRef(hAccessor, pcRefCount);
}

HRESULT Rowset::CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings,
                               const DBBINDING rgBindings[], DBLENGTH cbRowSize, HACCESSOR* phAccessor,
                               DBBINDSTATUS rgStatus[])
{
  BeginCall();
  if (dwAccessorFlags & DBACCESSOR_PARAMETERDATA) {
    if (phAccessor != nullptr)
      *phAccessor = DB_NULL_HACCESSOR;
    return Fail(DB_E_BADACCESSORFLAGS, IID_IAccessor, "A rowset takes row accessors only");
  }
  return accessors_->Create(
      dwAccessorFlags, cBindings, rgBindings, cbRowSize, phAccessor, rgStatus,
      [this](const DBBINDING& binding, DBACCESSORFLAGS) { return CheckBinding(binding); });
}

HRESULT Rowset::GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                            DBBINDING** prgBindings)
{
  BeginCall();
  return accessors_->GetBindings(hAccessor, pdwAccessorFlags, pcBindings, prgBindings);
}

HRESULT Rowset::ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount)
{
  BeginCall();
  return accessors_->Release(hAccessor, pcRefCount);
}

HRESULT Rowset::GetColumnInfo(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer)
{
  BeginCall();
  return DescribeColumns(command_->Output(), pcColumns, prgInfo, ppStringsBuffer);
}

HRESULT Rowset::MapColumnIDs(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[])
{
  BeginCall();
  return MapColumns(command_->Output(), cColumnIDs, rgColumnIDs, rgColumns);
}

HRESULT Rowset::CanConvert(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS dwConvertFlags)
{
  BeginCall();
  constexpr DBCONVERTFLAGS known =
      DBCONVERTFLAGS_ISLONG | DBCONVERTFLAGS_ISFIXEDLENGTH | DBCONVERTFLAGS_FROMVARIANT;
  if ((dwConvertFlags & ~known) != 0)
    return DB_E_BADCONVERTFLAG;
  if (dwConvertFlags & DBCONVERTFLAGS_FROMVARIANT)
    wFromType = DBTYPE_VARIANT;
  return CanConvertType(wFromType, wToType) ? S_OK : S_FALSE;
}

}  // namespace platform::oledb::provider
