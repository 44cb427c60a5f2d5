#include "platform/com/ErrorInfo.h"

#include <atomic>
#include <string>

namespace {

class ErrorObject final : public IErrorInfo, public ICreateErrorInfo {
public:
  HRESULT QueryInterface(REFIID iid, void** object) override
  {
    if (object == nullptr)
      return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IErrorInfo)
      *object = static_cast<IErrorInfo*>(this);
    else if (iid == IID_ICreateErrorInfo)
      *object = static_cast<ICreateErrorInfo*>(this);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override
  {
    const ULONG left = --references_;
    if (left == 0)
      delete this;
    return left;
  }

  HRESULT GetGUID(GUID* guid) override
  {
    if (guid == nullptr)
      return E_INVALIDARG;
    *guid = guid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* source) override { return Copy(source_, source); }
  HRESULT GetDescription(BSTR* description) override { return Copy(description_, description); }
  HRESULT GetHelpFile(BSTR* helpFile) override { return Copy(helpFile_, helpFile); }
  HRESULT GetHelpContext(DWORD* helpContext) override
  {
    if (helpContext == nullptr)
      return E_INVALIDARG;
    *helpContext = helpContext_;
    return S_OK;
  }

  HRESULT SetGUID(REFGUID guid) override
  {
    guid_ = guid;
    return S_OK;
  }
  HRESULT SetSource(LPOLESTR source) override { return Store(source_, source); }
  HRESULT SetDescription(LPOLESTR description) override { return Store(description_, description); }
  HRESULT SetHelpFile(LPOLESTR helpFile) override { return Store(helpFile_, helpFile); }
  HRESULT SetHelpContext(DWORD helpContext) override
  {
    helpContext_ = helpContext;
    return S_OK;
  }

private:
  ~ErrorObject() = default;

  static HRESULT Copy(const std::u16string& text, BSTR* out)
  {
    if (out == nullptr)
      return E_INVALIDARG;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT Store(std::u16string& text, LPOLESTR value)
  {
    text.assign(value != nullptr ? value : u"", platform::com::OleStringLength(value));
    return S_OK;
  }

  std::atomic<ULONG> references_{1};
  GUID guid_{};
  std::u16string source_;
  std::u16string description_;
  std::u16string helpFile_;
  DWORD helpContext_ = 0;
};

thread_local platform::com::ComPtr<IErrorInfo> threadError;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo)
{
  if (errorInfo == nullptr)
    return E_INVALIDARG;
  *errorInfo = static_cast<ICreateErrorInfo*>(new ErrorObject);
  return S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* errorInfo)
{
  if (reserved != 0)
    return E_INVALIDARG;
  threadError = platform::com::ComPtr<IErrorInfo>(errorInfo);
  return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** errorInfo)
{
  if (errorInfo == nullptr || reserved != 0)
    return E_INVALIDARG;
  *errorInfo = threadError.Detach();
  return *errorInfo != nullptr ? S_OK : S_FALSE;
}

namespace platform::com {

void SetThreadError(REFGUID interfaceId, std::string_view source, std::string_view description)
{
  ComPtr<ICreateErrorInfo> created;
  if (FAILED(CreateErrorInfo(created.Put())))
    return;
  std::u16string wideSource = Utf8ToUtf16(source);
  std::u16string wideDescription = Utf8ToUtf16(description);
  created->SetGUID(interfaceId);
  created->SetSource(wideSource.data());
  created->SetDescription(wideDescription.data());
  ComPtr<IErrorInfo> info;
  if (SUCCEEDED(created.As(info)))
    SetErrorInfo(0, info.Get());
}

void ClearThreadError()
{
  if (threadError)
    threadError.Reset();
}

}  // namespace platform::com
