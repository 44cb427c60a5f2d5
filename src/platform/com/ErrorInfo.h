// Per-thread error information: a failing call leaves an IErrorInfo on the
// calling thread with SetErrorInfo, and the caller takes it with
// GetErrorInfo (which leaves none behind). CreateErrorInfo makes the one
// error object this layer provides. Each thread sees only its own error.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

#include <string_view>

inline constexpr IID IID_IErrorInfo{
    0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ICreateErrorInfo{
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

struct IErrorInfo : IUnknown {
  static constexpr const IID& Iid = IID_IErrorInfo;
  virtual HRESULT GetGUID(GUID* guid) = 0;
  virtual HRESULT GetSource(BSTR* source) = 0;
  virtual HRESULT GetDescription(BSTR* description) = 0;
  virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
  virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;

protected:
  ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
  static constexpr const IID& Iid = IID_ICreateErrorInfo;
  virtual HRESULT SetGUID(REFGUID guid) = 0;
  virtual HRESULT SetSource(LPOLESTR source) = 0;
  virtual HRESULT SetDescription(LPOLESTR description) = 0;
  virtual HRESULT SetHelpFile(LPOLESTR helpFile) = 0;
  virtual HRESULT SetHelpContext(DWORD helpContext) = 0;

protected:
  ~ICreateErrorInfo() = default;
};

HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo);
// Replaces the calling thread's error object (null clears it); reserved must be 0.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* errorInfo);
// Hands the calling thread's error object to the caller and forgets it;
// S_FALSE and null when there is none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** errorInfo);

namespace platform::com {

// Sets the calling thread's error object in one step (texts in UTF-8).
void SetThreadError(REFGUID interfaceId, std::string_view source, std::string_view description);
// Clears the calling thread's error object; cheap when there is none.
void ClearThreadError();

}  // namespace platform::com
