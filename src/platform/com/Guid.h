// GUIDs (interface and class identities) and their brace text
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}". Pure values; any thread.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/Hresult.h"

#include <string>
#include <string_view>

// A plain aggregate, so that it may sit in the unions of the OLE DB structures.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};

constexpr bool operator==(const GUID& left, const GUID& right)
{
  if (left.Data1 != right.Data1 || left.Data2 != right.Data2 || left.Data3 != right.Data3)
    return false;
  for (int i = 0; i < 8; ++i) {
    if (left.Data4[i] != right.Data4[i])
      return false;
  }
  return true;
}

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPCLSID = CLSID*;

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};

// Writes the brace text (38 characters and a terminator). Returns the
// characters written including the terminator, or 0 when capacity is short.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity);
// Parses the brace text of an interface identity; E_INVALIDARG when it is not one.
HRESULT IIDFromString(LPCOLESTR text, IID* iid);

namespace platform::com {

// Upper-case brace text, as StringFromGUID2 writes it.
std::string GuidToString(const GUID& guid);
// Accepts the brace text in either case; nothing before or after it.
bool GuidFromString(std::u16string_view text, GUID& guid);

}  // namespace platform::com
