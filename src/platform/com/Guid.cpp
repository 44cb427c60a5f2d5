#include "platform/com/Guid.h"

#include <cstdio>

namespace {

int HexValue(char16_t c)
{
  if (c >= u'0' && c <= u'9')
    return c - u'0';
  if (c >= u'a' && c <= u'f')
    return c - u'a' + 10;
  if (c >= u'A' && c <= u'F')
    return c - u'A' + 10;
  return -1;
}

// Reads digits hex digits at position into value; false on a non-digit.
bool ReadHex(std::u16string_view text, std::size_t position, int digits, std::uint64_t& value)
{
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int digit = HexValue(text[position + i]);
    if (digit < 0)
      return false;
    value = (value << 4) | static_cast<unsigned>(digit);
  }
  return true;
}

}  // namespace

namespace platform::com {

std::string GuidToString(const GUID& guid)
{
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1,
                guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

bool GuidFromString(std::u16string_view text, GUID& guid)
{
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' ||
      text[19] != u'-' || text[24] != u'-')
    return false;
  std::uint64_t value = 0;
  GUID result{};
  if (!ReadHex(text, 1, 8, value))
    return false;
  result.Data1 = static_cast<std::uint32_t>(value);
  if (!ReadHex(text, 10, 4, value))
    return false;
  result.Data2 = static_cast<std::uint16_t>(value);
  if (!ReadHex(text, 15, 4, value))
    return false;
  result.Data3 = static_cast<std::uint16_t>(value);
  static constexpr std::size_t bytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, bytePositions[i], 2, value))
      return false;
    result.Data4[i] = static_cast<std::uint8_t>(value);
  }
  guid = result;
  return true;
}

}  // namespace platform::com

int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity)
{
  if (text == nullptr || capacity < 39)
    return 0;
  const std::string narrow = platform::com::GuidToString(guid);
  for (std::size_t i = 0; i < narrow.size(); ++i) text[i] = static_cast<OLECHAR>(narrow[i]);
  text[narrow.size()] = 0;
  return static_cast<int>(narrow.size()) + 1;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid)
{
  if (text == nullptr || iid == nullptr)
    return E_INVALIDARG;
  return platform::com::GuidFromString(text, *iid) ? S_OK : E_INVALIDARG;
}
