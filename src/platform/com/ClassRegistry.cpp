#include "platform/com/ClassRegistry.h"

#include "platform/AsciiCase.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComInit.h"

#include <sys/stat.h>
#include <mutex>

namespace {

struct Registry {
  std::mutex lock;
  std::vector<platform::com::ClassRegistration> classes;
};

Registry& TheRegistry()
{
  static Registry registry;
  return registry;
}

}  // namespace

namespace platform::com {

void RegisterClass(const ClassRegistration& registration)
{
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  for (ClassRegistration& existing : registry.classes) {
    if (existing.classId == registration.classId) {
      existing = registration;
      return;
    }
  }
  registry.classes.push_back(registration);
}

bool UnregisterClass(REFCLSID classId)
{
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  for (auto it = registry.classes.begin(); it != registry.classes.end(); ++it) {
    if (it->classId == classId) {
      registry.classes.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace platform::com

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
  if (object == nullptr)
    return E_INVALIDARG;
  *object = nullptr;
  if (!platform::com::IsInitialized())
    return CO_E_NOTINITIALIZED;
  platform::com::CreateInstanceFunction create = nullptr;
  {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    for (const auto& registration : registry.classes) {
      if (registration.classId == classId)
        create = registration.create;
    }
  }
  if (create == nullptr || (context & CLSCTX_INPROC_SERVER) == 0)
    return REGDB_E_CLASSNOTREG;
  return create(outer, iid, object);
}

HRESULT CLSIDFromProgID(LPCOLESTR programId, LPCLSID classId)
{
  if (programId == nullptr || classId == nullptr)
    return E_INVALIDARG;
  const std::u16string_view wanted(programId, platform::com::OleStringLength(programId));
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  for (const auto& registration : registry.classes) {
    if (!registration.programId.empty() &&
        platform::EqualsIgnoringAsciiCase(registration.programId, wanted)) {
      *classId = registration.classId;
      return S_OK;
    }
  }
  return CO_E_CLASSSTRING;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID classId)
{
  if (text == nullptr || classId == nullptr)
    return E_INVALIDARG;
  const std::u16string_view view(text, platform::com::OleStringLength(text));
  if (!view.empty() && view.front() == u'{')
    return platform::com::GuidFromString(view, *classId) ? S_OK : CO_E_CLASSSTRING;
  return CLSIDFromProgID(text, classId);
}

HRESULT GetClassFile(LPCOLESTR fileName, CLSID* classId)
{
  if (fileName == nullptr || classId == nullptr)
    return E_INVALIDARG;
  const std::u16string_view name(fileName, platform::com::OleStringLength(fileName));
  struct stat status;
  if (name.empty() || ::stat(platform::com::Utf16ToUtf8(name).c_str(), &status) != 0 ||
      !S_ISREG(status.st_mode))
    return MK_E_CANTOPENFILE;
  const std::size_t slash = name.find_last_of(u'/');
  const std::size_t dot = name.find_last_of(u'.');
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash))
    return MK_E_INVALIDEXTENSION;
  const std::u16string_view extension = name.substr(dot);
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  for (const auto& registration : registry.classes) {
    for (const auto& claimed : registration.extensions) {
      if (platform::EqualsIgnoringAsciiCase(claimed, extension)) {
        *classId = registration.classId;
        return S_OK;
      }
    }
  }
  return MK_E_INVALIDEXTENSION;
}
