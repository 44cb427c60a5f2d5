#include "platform/com/ComInit.h"

namespace {

struct ThreadApartment {
  std::uint32_t count = 0;
  std::uint32_t flags = 0;
};

thread_local ThreadApartment apartment;

}  // namespace

HRESULT CoInitialize(void* reserved)
{
  return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(void* reserved, std::uint32_t flags)
{
  if (reserved != nullptr)
    return E_INVALIDARG;
  const std::uint32_t model = flags & COINIT_APARTMENTTHREADED;
  if (apartment.count == 0) {
    apartment.flags = model;
    apartment.count = 1;
    return S_OK;
  }
  if (apartment.flags != model)
    return RPC_E_CHANGED_MODE;
  ++apartment.count;
  return S_FALSE;
}

void CoUninitialize()
{
  if (apartment.count > 0)
    --apartment.count;
}

namespace platform::com {

std::uint32_t InitializationCount()
{
  return apartment.count;
}

bool IsInitialized()
{
  return apartment.count > 0;
}

}  // namespace platform::com
