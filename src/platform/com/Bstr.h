// BSTR texts: UTF-16 strings that carry their length in bytes in the four
// bytes before the first character and end with a zero character (which the
// length does not count), so they may hold zero characters inside. A null
// BSTR is an empty text. Also the UTF-8/UTF-16 conversions the layers above
// use at their edges. Any thread; a BSTR belongs to whoever allocated it.
#pragma once

#include "platform/com/ComTypes.h"

#include <string>
#include <string_view>

using BSTR = OLECHAR*;

// Null in, null out.
BSTR SysAllocString(const OLECHAR* text);
// length characters; when text is null the characters are zero.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// length bytes (possibly odd); when text is null the bytes are zero.
BSTR SysAllocStringByteLen(const char* text, UINT length);
// Replace *text by a new copy; false (0) when memory is exhausted.
INT SysReAllocString(BSTR* text, const OLECHAR* source);
INT SysReAllocStringLen(BSTR* text, const OLECHAR* source, UINT length);
void SysFreeString(BSTR text);
// Characters, bytes; 0 for null.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

namespace platform::com {

// Characters before the first zero character; 0 for null.
std::size_t OleStringLength(const OLECHAR* text);

// Invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

BSTR AllocBstr(std::string_view utf8);
std::string BstrToUtf8(BSTR text);

// A zero-terminated copy in task memory (CoTaskMemFree), as interfaces hand out texts.
OLECHAR* TaskMemString(std::u16string_view text);

}  // namespace platform::com
