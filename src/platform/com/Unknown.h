// IUnknown, the root of every interface, and ComPtr, the owning interface
// pointer used inside the platform layers. Every interface type carries its
// identity as the static member Iid, so ComPtr can query by type. A ComPtr is
// owned by one thread at a time, like the object it points to.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/Guid.h"
#include "platform/com/Hresult.h"

#include <utility>

inline constexpr IID IID_IUnknown{
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Objects are destroyed through Release only; the destructor is protected so
// that deleting through an interface pointer does not compile.
struct IUnknown {
  static constexpr const IID& Iid = IID_IUnknown;
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

protected:
  ~IUnknown() = default;
};

namespace platform::com {

template <typename T>
class ComPtr {
public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a new reference.
  explicit ComPtr(T* pointer) : pointer_(pointer)
  {
    if (pointer_ != nullptr)
      pointer_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.pointer_) {}
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(const ComPtr& other)
  {
    ComPtr(other).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept
  {
    ComPtr(std::move(other)).Swap(*this);
    return *this;
  }

  // Adopts a reference the caller already owns.
  static ComPtr Attach(T* pointer)
  {
    ComPtr result;
    result.pointer_ = pointer;
    return result;
  }
  // Gives up the reference without releasing it.
  T* Detach() { return std::exchange(pointer_, nullptr); }

  void Reset()
  {
    if (T* old = std::exchange(pointer_, nullptr))
      old->Release();
  }
  void Swap(ComPtr& other) noexcept { std::swap(pointer_, other.pointer_); }

  T* Get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // Releases the current reference and hands out the slot for an out parameter.
  T** Put()
  {
    Reset();
    return &pointer_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  // Queries the object for interface U.
  template <typename U>
  HRESULT As(ComPtr<U>& result) const
  {
    if (pointer_ == nullptr)
      return E_POINTER;
    return pointer_->QueryInterface(U::Iid, result.PutVoid());
  }

private:
  T* pointer_ = nullptr;
};

}  // namespace platform::com
