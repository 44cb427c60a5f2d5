// The Firebird OLE DB provider: data source, session, command and
// forward-only rowset objects over the Firebird OO API of the loaded client
// library. RegisterFirebirdProvider puts it into the in-process class
// registry under the program id "Tarvoque.Firebird", its class id and the
// file extensions .fdb and .db; after that CoCreateInstance, CLSIDFromString,
// CLSIDFromProgID and GetClassFile find it. Each object belongs to the thread
// that created it; the registration and the object count are thread-safe.
#pragma once

#include "platform/com/Unknown.h"

namespace platform::oledb {

// {0DDDEE31-4E1B-458D-98A5-9027FC4F092D}
inline constexpr CLSID CLSID_TarvoqueFirebird{
    0x0DDDEE31, 0x4E1B, 0x458D, {0x98, 0xA5, 0x90, 0x27, 0xFC, 0x4F, 0x09, 0x2D}};
inline constexpr const char16_t* FirebirdProgId = u"Tarvoque.Firebird";

// Idempotent; call once before the provider is looked up.
void RegisterFirebirdProvider();

// Data source, session, command and rowset objects of the provider that are
// alive now, in every thread.
long FirebirdProviderObjectCount();

}  // namespace platform::oledb
