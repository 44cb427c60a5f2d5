// COM basics of the OLE DB client library: the owning interface pointer
// IPtr, the reference-counted base TBaseUnknown of the library's own COM
// objects with the process-wide component counter, the owning BSTR text
// TBSTR and the holder of task-allocator memory. Each object belongs to the
// thread that uses the COM objects it refers to; only the counter is shared.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/Unknown.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ole_lib {

// ---- component counter --------------------------------------------------

// Live component objects of the library in the whole process.
long GetComponentCount();
void IncrementComponentCount();
// When the count comes back to 0, one line goes to the debug output
// (standard error): see AllComponentsDestroyedLine.
void DecrementComponentCount();
// "[Thr <id>]*** ALL COMPONENT IS DESTROY **** " followed by "[<module
// path>]" when the path is known; at most 511 characters.
std::string AllComponentsDestroyedLine(std::uint32_t threadId, std::string_view modulePath);
// The file of the module the library is linked into; empty when unknown.
std::string LibraryModulePath();

// ---- TBaseUnknown ---------------------------------------------------------

// The reference count of a library COM object. A derived class answers its
// IUnknown methods with InternalQueryInterface's result, InternalAddRef and
// InternalRelease; the object deletes itself when the count reaches 0. Each
// live object counts as one component.
class TBaseUnknown {
public:
  TBaseUnknown(const TBaseUnknown&) = delete;
  TBaseUnknown& operator=(const TBaseUnknown&) = delete;

protected:
  TBaseUnknown() { IncrementComponentCount(); }
  virtual ~TBaseUnknown() { DecrementComponentCount(); }

  ULONG InternalAddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG InternalRelease()
  {
    const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
      delete this;
    return left;
  }

private:
  std::atomic<ULONG> references_{1};
};

// ---- IPtr ---------------------------------------------------------------

// The readable name of an interface identity the library knows ("IRowset"),
// else its brace text.
std::string InterfaceName(REFIID iid);

// The untyped part of IPtr: one owned reference, or none.
class IPtrBase {
public:
  bool IsNull() const { return unknown_ == nullptr; }
  explicit operator bool() const { return unknown_ != nullptr; }
  void Release()
  {
    if (IUnknown* old = std::exchange(unknown_, nullptr))
      old->Release();
  }

protected:
  IPtrBase() = default;
  ~IPtrBase() { Release(); }
  // Queries source for iid and keeps the answer in place of the current
  // pointer; throws t_ole_error (step "Query interface <name>") on failure.
  void QueryFrom(IUnknown* source, REFIID iid);

  IUnknown* unknown_ = nullptr;
};

template <typename Interface, const IID& InterfaceId = Interface::Iid>
class IPtr : public IPtrBase {
public:
  IPtr() = default;
  IPtr(std::nullptr_t) {}
  // Takes a new reference.
  explicit IPtr(Interface* pointer) { Reset(pointer); }
  IPtr(const IPtr& other) { Reset(other.Get()); }
  IPtr(IPtr&& other) noexcept { unknown_ = std::exchange(other.unknown_, nullptr); }
  // Queries the other interface for this one (throws on failure).
  template <typename Other, const IID& OtherId>
  explicit IPtr(const IPtr<Other, OtherId>& other)
  {
    QueryFrom(other.Get(), InterfaceId);
  }
  ~IPtr() = default;

  IPtr& operator=(const IPtr& other)
  {
    if (this != &other)
      Reset(other.Get());
    return *this;
  }
  IPtr& operator=(IPtr&& other) noexcept
  {
    if (this != &other) {
      IPtrBase::Release();
      unknown_ = std::exchange(other.unknown_, nullptr);
    }
    return *this;
  }
  // Assignment from another interface queries for this one.
  template <typename Other, const IID& OtherId>
  IPtr& operator=(const IPtr<Other, OtherId>& other)
  {
    QueryFrom(other.Get(), InterfaceId);
    return *this;
  }

  static const IID& Iid() { return InterfaceId; }
  Interface* Get() const { return static_cast<Interface*>(unknown_); }
  Interface* operator->() const { return Get(); }
  // Releases the current reference and hands out the slot for an out parameter.
  Interface** Put()
  {
    IPtrBase::Release();
    return reinterpret_cast<Interface**>(&unknown_);
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  IUnknown** PutUnknown() { return reinterpret_cast<IUnknown**>(Put()); }

private:
  void Reset(Interface* pointer)
  {
    if (pointer != nullptr)
      pointer->AddRef();
    IPtrBase::Release();
    unknown_ = pointer;
  }
};

// Queries source for Interface; a null pointer and the status when it fails.
template <typename Interface>
HRESULT QueryInterfacePtr(IUnknown* source, IPtr<Interface>& result)
{
  if (source == nullptr)
    return E_POINTER;
  return source->QueryInterface(Interface::Iid, result.PutVoid());
}

// ---- TBSTR --------------------------------------------------------------

// An owning BSTR; null is the empty text. Texts cross in UTF-8.
class TBSTR {
public:
  TBSTR() = default;
  explicit TBSTR(std::string_view utf8) : text_(platform::com::AllocBstr(utf8)) {}
  explicit TBSTR(std::u16string_view text)
      : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
  {
  }
  TBSTR(const TBSTR& other) : text_(other.text_ ? SysAllocStringLen(other.text_, other.Length()) : nullptr) {}
  TBSTR(TBSTR&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  TBSTR& operator=(TBSTR other) noexcept
  {
    std::swap(text_, other.text_);
    return *this;
  }
  ~TBSTR() { SysFreeString(text_); }

  // Adopts a BSTR the caller owns.
  static TBSTR Attach(BSTR text)
  {
    TBSTR result;
    result.text_ = text;
    return result;
  }
  BSTR Detach() { return std::exchange(text_, nullptr); }
  BSTR Get() const { return text_; }
  BSTR* Put()
  {
    SysFreeString(std::exchange(text_, nullptr));
    return &text_;
  }
  UINT Length() const { return SysStringLen(text_); }
  std::string ToString() const { return platform::com::BstrToUtf8(text_); }
  std::u16string ToWide() const { return std::u16string(text_ ? text_ : u"", Length()); }

private:
  BSTR text_ = nullptr;
};

// ---- task memory --------------------------------------------------------

// Memory a provider handed out from the task allocator, freed with it.
template <typename T>
class TCoTaskMem {
public:
  TCoTaskMem() = default;
  TCoTaskMem(const TCoTaskMem&) = delete;
  TCoTaskMem& operator=(const TCoTaskMem&) = delete;
  ~TCoTaskMem() { CoTaskMemFree(pointer_); }

  T* Get() const { return pointer_; }
  T** Put()
  {
    CoTaskMemFree(std::exchange(pointer_, nullptr));
    return &pointer_;
  }
  T& operator[](std::size_t index) const { return pointer_[index]; }

private:
  T* pointer_ = nullptr;
};

}  // namespace ole_lib
