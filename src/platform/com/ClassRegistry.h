// The in-process class registry: which classes exist, under which class id,
// program id and file extensions, and how to create them. It stands where a
// system-wide registry would; a component registers itself once (see the
// provider's Register function) and CoCreateInstance, CLSIDFromString,
// CLSIDFromProgID and GetClassFile find it. Thread-safe.
#pragma once

#include "platform/com/Unknown.h"

#include <string>
#include <vector>

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_ALL =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// Creates an object of a registered class. The calling thread must have
// initialised COM (CO_E_NOTINITIALIZED otherwise); the class must be
// registered (REGDB_E_CLASSNOTREG) and context must allow in-process servers.
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid, void** object);
// The brace text of a class id, or a registered program id; CO_E_CLASSSTRING otherwise.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID classId);
// A registered program id (compared without regard to case); CO_E_CLASSSTRING otherwise.
HRESULT CLSIDFromProgID(LPCOLESTR programId, LPCLSID classId);
// The class that handles a file, by its extension (without regard to case).
// MK_E_CANTOPENFILE when the file does not exist, MK_E_INVALIDEXTENSION when
// no class claims its extension.
HRESULT GetClassFile(LPCOLESTR fileName, CLSID* classId);

namespace platform::com {

// Creates an instance and queries it for iid; outer is the aggregating
// object, which a class may refuse with CLASS_E_NOAGGREGATION.
using CreateInstanceFunction = HRESULT (*)(IUnknown* outer, REFIID iid, void** object);

struct ClassRegistration {
  CLSID classId;
  std::u16string programId;
  // With the dot, e.g. u".fdb".
  std::vector<std::u16string> extensions;
  CreateInstanceFunction create = nullptr;
};

// Adds the class, or replaces the registration with the same class id.
void RegisterClass(const ClassRegistration& registration);
// False when the class was not registered.
bool UnregisterClass(REFCLSID classId);

}  // namespace platform::com
