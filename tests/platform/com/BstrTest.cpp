#include "platform/com/Bstr.h"
#include "platform/com/TaskMemory.h"

#include <gtest/gtest.h>

namespace {

TEST(Bstr, LengthPrefixCountsEmbeddedZerosAndOddBytes)
{
  const OLECHAR withZero[] = {u'a', 0, u'b'};
  BSTR text = SysAllocStringLen(withZero, 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 3u);
  EXPECT_EQ(SysStringByteLen(text), 6u);
  EXPECT_EQ(text[3], 0) << "terminated after the counted characters";
  EXPECT_EQ(platform::com::OleStringLength(text), 1u);
  SysFreeString(text);

  BSTR odd = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  EXPECT_EQ(SysStringLen(odd), 1u);
  EXPECT_EQ(reinterpret_cast<const char*>(odd)[3], 0);
  SysFreeString(odd);

  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);

  BSTR zeroed = SysAllocStringLen(nullptr, 2);
  EXPECT_EQ(SysStringLen(zeroed), 2u);
  EXPECT_EQ(zeroed[0], 0);
  EXPECT_EQ(SysReAllocString(&zeroed, u"longer text"), 1);
  EXPECT_EQ(std::u16string(zeroed, SysStringLen(zeroed)), u"longer text");
  SysFreeString(zeroed);
}

TEST(Bstr, Utf8AndUtf16ConvertBothWays)
{
  const std::string text =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xF0\x9F\x96\xA8";  // umlauts and a printer outside the BMP
  const std::u16string wide = platform::com::Utf8ToUtf16(text);
  EXPECT_EQ(wide.size(), 8u);
  EXPECT_EQ(platform::com::Utf16ToUtf8(wide), text);

  BSTR value = platform::com::AllocBstr(text);
  EXPECT_EQ(platform::com::BstrToUtf8(value), text);
  SysFreeString(value);

  EXPECT_EQ(platform::com::Utf8ToUtf16("a\xFF"
                                       "b"),
            u"a\uFFFDb");
  EXPECT_EQ(platform::com::Utf8ToUtf16("\xE2\x82"), u"\uFFFD\uFFFD") << "truncated sequence";
  EXPECT_EQ(platform::com::Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD") << "lone surrogate";

  OLECHAR* copy = platform::com::TaskMemString(u"abc");
  EXPECT_EQ(std::u16string(copy), u"abc");
  CoTaskMemFree(copy);
}

}  // namespace
