#include "platform/com/Bstr.h"

#include "platform/com/TaskMemory.h"

#include <cstdlib>
#include <cstring>

namespace {

// The allocation starts with the 32-bit byte length; the BSTR points just after it.
BSTR AllocateBytes(const void* source, std::size_t bytes)
{
  if (bytes > 0xFFFFFFF0u)
    return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR) + 1));
  if (block == nullptr)
    return nullptr;
  const auto length = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &length, sizeof length);
  unsigned char* data = block + sizeof length;
  if (source != nullptr)
    std::memcpy(data, source, bytes);
  else
    std::memset(data, 0, bytes);
  // Two zero bytes after the data terminate even an odd byte length.
  data[bytes] = 0;
  data[bytes + 1] = 0;
  data[bytes + 2] = 0;
  return reinterpret_cast<BSTR>(data);
}

void AppendUtf8(std::string& out, char32_t code)
{
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text)
{
  if (text == nullptr)
    return nullptr;
  return AllocateBytes(text, platform::com::OleStringLength(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
  return AllocateBytes(text, static_cast<std::size_t>(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* text, UINT length)
{
  return AllocateBytes(text, length);
}

INT SysReAllocString(BSTR* text, const OLECHAR* source)
{
  return SysReAllocStringLen(text, source, static_cast<UINT>(platform::com::OleStringLength(source)));
}

INT SysReAllocStringLen(BSTR* text, const OLECHAR* source, UINT length)
{
  if (text == nullptr)
    return 0;
  BSTR copy = SysAllocStringLen(source, length);
  if (copy == nullptr)
    return 0;
  SysFreeString(*text);
  *text = copy;
  return 1;
}

void SysFreeString(BSTR text)
{
  if (text != nullptr)
    std::free(reinterpret_cast<unsigned char*>(text) - sizeof(std::uint32_t));
}

UINT SysStringByteLen(BSTR text)
{
  if (text == nullptr)
    return 0;
  std::uint32_t length = 0;
  std::memcpy(&length, reinterpret_cast<unsigned char*>(text) - sizeof length, sizeof length);
  return length;
}

UINT SysStringLen(BSTR text)
{
  return SysStringByteLen(text) / sizeof(OLECHAR);
}

namespace platform::com {

std::size_t OleStringLength(const OLECHAR* text)
{
  if (text == nullptr)
    return 0;
  std::size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    char32_t code = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : lead & 0x1F;
    bool valid = extra > 0;
    for (int k = 1; valid && k <= extra; ++k) {
      if (i + k >= text.size()) {
        valid = false;
        break;
      }
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80)
        valid = false;
      else
        code = (code << 6) | (next & 0x3F);
    }
    if (valid && ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))) ||
                  (extra == 3 && (code < 0x10000 || code > 0x10FFFF))))
      valid = false;
    if (!valid) {
      out += u'\xFFFD';
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code < 0xE000) {
      code = 0xFFFD;
    }
    AppendUtf8(out, code);
  }
  return out;
}

BSTR AllocBstr(std::string_view utf8)
{
  const std::u16string wide = Utf8ToUtf16(utf8);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string BstrToUtf8(BSTR text)
{
  return Utf16ToUtf8(std::u16string_view(text != nullptr ? text : u"", SysStringLen(text)));
}

OLECHAR* TaskMemString(std::u16string_view text)
{
  auto* copy = static_cast<OLECHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (copy == nullptr)
    return nullptr;
  std::memcpy(copy, text.data(), text.size() * sizeof(OLECHAR));
  copy[text.size()] = 0;
  return copy;
}

}  // namespace platform::com
