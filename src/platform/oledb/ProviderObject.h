// The reference-counting base of the provider's COM objects and the helpers
// that report failures as a status code plus the calling thread's error info.
// An object is used by one thread at a time; only its count is atomic.
#pragma once

#include "platform/com/ErrorInfo.h"
#include "platform/com/Unknown.h"

#include <atomic>
#include <string_view>

namespace platform::oledb::provider {

// Live objects of the provider (FirebirdProviderObjectCount).
extern std::atomic<long> liveObjects;

inline constexpr std::string_view ErrorSource = "Tarvoque.Firebird";

// One implementation of IUnknown for all the interfaces an object derives
// from; Find maps an interface id to the matching base (null when unknown).
template <typename... Interfaces>
class ProviderObject : public Interfaces... {
public:
  HRESULT QueryInterface(REFIID iid, void** object) override
  {
    if (object == nullptr)
      return E_POINTER;
    *object = Find(iid);
    if (*object == nullptr)
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG Release() override
  {
    const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
      delete this;
    return left;
  }

protected:
  ProviderObject() { liveObjects.fetch_add(1, std::memory_order_relaxed); }
  virtual ~ProviderObject() { liveObjects.fetch_sub(1, std::memory_order_relaxed); }
  virtual void* Find(REFIID iid) = 0;

private:
  std::atomic<ULONG> references_{1};
};

// Sets the thread's error info (description in UTF-8) and returns code.
inline HRESULT Fail(HRESULT code, REFIID iid, std::string_view description)
{
  platform::com::SetThreadError(iid, ErrorSource, description);
  return code;
}

// Every method that can fail starts by clearing the thread's error info, so
// that an error object always belongs to the last failing call.
inline void BeginCall()
{
  platform::com::ClearThreadError();
}

}  // namespace platform::oledb::provider
