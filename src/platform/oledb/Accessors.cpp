#include "platform/oledb/Accessors.h"

#include "platform/com/TaskMemory.h"
#include "platform/oledb/ConsumerTypes.h"
#include "platform/oledb/ProviderObject.h"

#include <cstring>

namespace platform::oledb::provider {

HRESULT AccessorTable::Create(DBACCESSORFLAGS flags, DBCOUNTITEM count, const DBBINDING bindings[],
                              DBLENGTH rowSize, HACCESSOR* handle, DBBINDSTATUS statuses[],
                              const BindingCheck& check)
{
  if (handle == nullptr || (count > 0 && bindings == nullptr))
    return E_INVALIDARG;
  *handle = DB_NULL_HACCESSOR;
  if (flags & DBACCESSOR_PASSBYREF)
    return Fail(DB_E_BYREFACCESSORNOTSUPPORTED, IID_IAccessor,
                "Accessors that pass rows by reference are not supported");
  constexpr DBACCESSORFLAGS known =
      DBACCESSOR_PASSBYREF | DBACCESSOR_ROWDATA | DBACCESSOR_PARAMETERDATA | DBACCESSOR_OPTIMIZED;
  if ((flags & ~known) != 0 || (flags & (DBACCESSOR_ROWDATA | DBACCESSOR_PARAMETERDATA)) == 0)
    return Fail(DB_E_BADACCESSORFLAGS, IID_IAccessor, "The accessor flags are not valid");
  if (count == 0)
    return Fail(DB_E_NULLACCESSORNOTSUPPORTED, IID_IAccessor, "Accessors without bindings are not supported");

  bool failed = false;
  for (DBCOUNTITEM i = 0; i < count; ++i) {
    const DBBINDING& binding = bindings[i];
    DBBINDSTATUS status = DBBINDSTATUS_OK;
    constexpr DBPART parts = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
    if ((binding.dwPart & parts) == 0 || (binding.dwPart & ~parts) != 0 ||
        binding.dwMemOwner != DBMEMOWNER_CLIENTOWNED || binding.pBindExt != nullptr)
      status = DBBINDSTATUS_BADBINDINFO;
    else if (binding.pObject != nullptr)
      status = DBBINDSTATUS_BADSTORAGEFLAGS;
    else if (!IsSupportedBindingType(binding.wType))
      status = DBBINDSTATUS_UNSUPPORTEDCONVERSION;
    else if (binding.iOrdinal == 0)
      status = DBBINDSTATUS_BADORDINAL;
    else if ((flags & DBACCESSOR_PARAMETERDATA) && binding.eParamIO != DBPARAMIO_INPUT)
      status = DBBINDSTATUS_BADBINDINFO;
    else if (check)
      status = check(binding, flags);
    if (statuses != nullptr)
      statuses[i] = status;
    if (status != DBBINDSTATUS_OK)
      failed = true;
  }
  if (failed)
    return Fail(DB_E_ERRORSOCCURRED, IID_IAccessor, "One or more bindings of the accessor are not valid");

  Accessor accessor;
  accessor.flags = flags;
  accessor.bindings.assign(bindings, bindings + count);
  for (DBBINDING& binding : accessor.bindings) binding.pTypeInfo = nullptr;
  accessor.rowSize = rowSize;
  *handle = next_++;
  accessors_.emplace(*handle, std::move(accessor));
  return S_OK;
}

HRESULT AccessorTable::AddRef(HACCESSOR handle, DBREFCOUNT* count)
{
  auto it = accessors_.find(handle);
  if (it == accessors_.end())
    return Fail(DB_E_BADACCESSORHANDLE, IID_IAccessor, "The accessor handle is not valid");
  ++it->second.references;
  if (count != nullptr)
    *count = it->second.references;
  return S_OK;
}

HRESULT AccessorTable::Release(HACCESSOR handle, DBREFCOUNT* count)
{
  auto it = accessors_.find(handle);
  if (it == accessors_.end())
    return Fail(DB_E_BADACCESSORHANDLE, IID_IAccessor, "The accessor handle is not valid");
  const DBREFCOUNT left = --it->second.references;
  if (left == 0) {
    accessors_.erase(it);
    ++removals_;
  }
  if (count != nullptr)
    *count = left;
  return S_OK;
}

HRESULT AccessorTable::GetBindings(HACCESSOR handle, DBACCESSORFLAGS* flags, DBCOUNTITEM* count,
                                   DBBINDING** bindings) const
{
  if (flags == nullptr || count == nullptr || bindings == nullptr)
    return E_INVALIDARG;
  *count = 0;
  *bindings = nullptr;
  const Accessor* accessor = Find(handle);
  if (accessor == nullptr)
    return Fail(DB_E_BADACCESSORHANDLE, IID_IAccessor, "The accessor handle is not valid");
  auto* copy = static_cast<DBBINDING*>(CoTaskMemAlloc(accessor->bindings.size() * sizeof(DBBINDING)));
  if (copy == nullptr)
    return E_OUTOFMEMORY;
  std::memcpy(copy, accessor->bindings.data(), accessor->bindings.size() * sizeof(DBBINDING));
  *flags = accessor->flags;
  *count = accessor->bindings.size();
  *bindings = copy;
  return S_OK;
}

}  // namespace platform::oledb::provider
