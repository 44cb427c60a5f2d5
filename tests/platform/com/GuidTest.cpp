#include "platform/com/Guid.h"

#include <gtest/gtest.h>

namespace {

constexpr GUID Sample{0x0C733A8B, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};

TEST(Guid, BraceTextRoundTripsAndAcceptsEitherCase)
{
  EXPECT_EQ(platform::com::GuidToString(Sample), "{0C733A8B-2A1C-11CE-ADE5-00AA0044773D}");
  GUID parsed{};
  ASSERT_TRUE(platform::com::GuidFromString(u"{0c733a8b-2a1c-11ce-ade5-00aa0044773d}", parsed));
  EXPECT_EQ(parsed, Sample);

  OLECHAR text[39];
  EXPECT_EQ(StringFromGUID2(Sample, text, 38), 0) << "no room for the terminator";
  ASSERT_EQ(StringFromGUID2(Sample, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{0C733A8B-2A1C-11CE-ADE5-00AA0044773D}");
  IID iid{};
  EXPECT_EQ(IIDFromString(text, &iid), S_OK);
  EXPECT_EQ(iid, Sample);
}

TEST(Guid, RejectsMalformedText)
{
  const char16_t* cases[] = {
      u"0C733A8B-2A1C-11CE-ADE5-00AA0044773D",     // no braces
      u"{0C733A8B-2A1C-11CE-ADE5-00AA0044773}",    // one digit short
      u"{0C733A8B-2A1C-11CE-ADE5-00AA0044773D} ",  // trailing blank
      u"{0C733A8B-2A1C-11CE-ADE500AA-0044773D}",   // dash misplaced
      u"{0C733A8G-2A1C-11CE-ADE5-00AA0044773D}",   // not a hex digit
      u"",
  };
  for (const char16_t* text : cases) {
    GUID guid = Sample;
    EXPECT_FALSE(platform::com::GuidFromString(text, guid)) << platform::com::GuidToString(guid);
    EXPECT_EQ(guid, Sample) << "left unchanged on failure";
    IID iid{};
    EXPECT_EQ(IIDFromString(text, &iid), E_INVALIDARG);
  }
}

}  // namespace
