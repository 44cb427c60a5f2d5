#include "backends/oledb/OleBase.h"

#include "backends/oledb/OleStatus.h"
#include "platform/ThreadIds.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/PersistFile.h"
#include "platform/oledb/OleDbInterfaces.h"

#include <dlfcn.h>

#include <cstdio>

namespace ole_lib {

namespace {

std::atomic<long> componentCount{0};

// The longest line the debug output takes.
constexpr std::size_t MaxDebugLine = 511;

}  // namespace

long GetComponentCount()
{
  return componentCount.load(std::memory_order_acquire);
}

void IncrementComponentCount()
{
  componentCount.fetch_add(1, std::memory_order_acq_rel);
}

void DecrementComponentCount()
{
  if (componentCount.fetch_sub(1, std::memory_order_acq_rel) - 1 != 0)
    return;
  const std::string line = AllComponentsDestroyedLine(platform::GetCurrentThreadId(), LibraryModulePath());
  std::fprintf(stderr, "%s\n", line.c_str());
}

std::string AllComponentsDestroyedLine(std::uint32_t threadId, std::string_view modulePath)
{
  std::string line = "[Thr " + std::to_string(threadId) + "]*** ALL COMPONENT IS DESTROY **** ";
  if (!modulePath.empty()) {
    line += "[";
    line += modulePath;
    line += "]";
  }
  if (line.size() > MaxDebugLine)
    line.resize(MaxDebugLine);
  return line;
}

std::string LibraryModulePath()
{
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryModulePath), &info) == 0 || info.dli_fname == nullptr)
    return {};
  return info.dli_fname;
}

std::string InterfaceName(REFIID iid)
{
  struct Known {
    const IID* iid;
    const char* name;
  };
  static const Known known[] = {
      {&IID_IUnknown, "IUnknown"},
      {&IID_IDBInitialize, "IDBInitialize"},
      {&IID_IDBProperties, "IDBProperties"},
      {&IID_IDBCreateSession, "IDBCreateSession"},
      {&IID_IDBCreateCommand, "IDBCreateCommand"},
      {&IID_ITransactionLocal, "ITransactionLocal"},
      {&IID_ITransaction, "ITransaction"},
      {&IID_ICommand, "ICommand"},
      {&IID_ICommandText, "ICommandText"},
      {&IID_ICommandPrepare, "ICommandPrepare"},
      {&IID_ICommandWithParameters, "ICommandWithParameters"},
      {&IID_IAccessor, "IAccessor"},
      {&IID_IColumnsInfo, "IColumnsInfo"},
      {&IID_IRowset, "IRowset"},
      {&IID_IConvertType, "IConvertType"},
      {&IID_IPersistFile, "IPersistFile"},
      {&IID_IErrorInfo, "IErrorInfo"},
  };
  for (const Known& entry : known) {
    if (*entry.iid == iid)
      return entry.name;
  }
  return platform::com::GuidToString(iid);
}

void IPtrBase::QueryFrom(IUnknown* source, REFIID iid)
{
  t_ole_step step;
  step.Set("Query interface %1", InterfaceName(iid));
  IUnknown* result = nullptr;
  const HRESULT status =
      source == nullptr ? E_POINTER : source->QueryInterface(iid, reinterpret_cast<void**>(&result));
  if (FAILED(status))
    throw t_ole_error(step.Text(), status);
  Release();
  unknown_ = result;
}

}  // namespace ole_lib
