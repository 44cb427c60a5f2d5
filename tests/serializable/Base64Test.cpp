#include "serializable/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using Serializable::KcBase64;
using Serializable::KcEncryptionAlgorithmBuffer;
using Serializable::KgEncryption;

namespace {

std::string Decoded(KcBase64& coder, const std::string& text)
{
  return std::string(coder.Decode(text.data(), text.size()).GetView());
}

}  // namespace

TEST(KcBase64, StandardVectorsBothWays)
{
  struct Case {
    std::string plain, encoded;
  };
  const Case cases[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"},
                        {"ab", "YWI="},
                        {"abc", "YWJj"},
                        {std::string("\xfb\xff\xbf", 3), "+/+/"}};
  KcBase64 coder;
  for (const Case& c : cases) {
    std::string_view encoded = coder.Encode(c.plain.data(), c.plain.size());
    EXPECT_EQ(encoded, c.encoded);
    EXPECT_EQ(encoded.data()[encoded.size()], '\0');  // also a terminated text
    EXPECT_EQ(Decoded(coder, c.encoded), c.plain);
  }
}

TEST(KcBase64, DecodingSkipsWhitespaceAndIgnoresBitSeven)
{
  struct Case {
    std::string text, plain;
  };
  std::string highBit = "YWJj";
  for (char& c : highBit) {
    c = static_cast<char>(c | 0x80);
  }
  const Case cases[] = {
      {"YW\r\nJj", "abc"},
      {" Zm9v\tYmFy\n", "foobar"},
      {"Zm\a9v\vYm\fE=", "fooba"},  // codes 7, 11 and 12 count as whitespace too
      {highBit, "abc"},
      {std::string("YWI") + static_cast<char>('=' | 0x80), "ab"},
      {"YWJjYWI=", "abcab"},
  };
  KcBase64 coder;
  for (const Case& c : cases) {
    EXPECT_EQ(Decoded(coder, c.text), c.plain) << c.text;
  }
}

TEST(KcBase64, TrailingZeroBytesAreDroppedUnlessAllAreZero)
{
  struct Case {
    std::string text, plain;
  };
  const Case cases[] = {
      {"YQAA", "a"},                    // a 0 0
      {"YWJjAA==", "abc"},              // a b c 0
      {"AGEA", std::string("\0a", 2)},  // leading zeros stay
      {"AAAA", std::string(3, '\0')},   // nothing but zeros: kept
      {"AA==", std::string(1, '\0')},
  };
  KcBase64 coder;
  for (const Case& c : cases) {
    EXPECT_EQ(Decoded(coder, c.text), c.plain) << c.text;
  }
}

// The exact decoding keeps every byte and refuses what is not Base64.
TEST(KcBase64, ExactDecoding)
{
  struct Case {
    std::string text;
    bool valid;
    std::string plain;
  };
  const Case cases[] = {
      {"YQAA", true, std::string("a\0\0", 3)},
      {"YWJjAA==", true, std::string("abc\0", 4)},
      {"AA==", true, std::string(1, '\0')},
      {"", true, ""},
      {" YW\r\nJj\t", true, "abc"},
      {"YWJ", false, ""},               // not whole groups
      {"YW=j", false, ""},              // padding inside
      {"Y===", false, ""},              // too much padding
      {"YWJj====", false, ""},          // a group of padding
      {"YW*j", false, ""},              // outside the alphabet
      {"\xd9\xd7\xca\xea", false, ""},  // the high-bit forms Decode takes
  };
  KcBase64 coder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string bytes = "untouched";
    EXPECT_EQ(coder.DecodeExact(c.text, bytes), c.valid);
    EXPECT_EQ(bytes, c.valid ? c.plain : "untouched");
  }
}

TEST(KcBase64, BuffersGrowInWholeBlocks)
{
  struct Case {
    std::size_t needed, capacity;
  };
  const Case cases[] = {{0, 4096}, {1, 4096}, {4095, 4096}, {4096, 8192}, {8193, 12288}};
  for (const Case& c : cases) {
    KcEncryptionAlgorithmBuffer buffer;
    buffer.Reserve(c.needed);
    EXPECT_EQ(buffer.GetCapacity(), c.capacity) << c.needed;
  }
  // The encoded block is reserved at twice the input and still ends in zero.
  std::string plain(3000, 'x');
  KcBase64 coder;
  std::string_view encoded = coder.Encode(plain.data(), plain.size());
  EXPECT_EQ(encoded.size(), 4000u);
  EXPECT_EQ(encoded.data()[encoded.size()], '\0');
}

// Random bytes round trip (apart from trailing zeros), and random text of
// any kind decodes to a bounded result without error.
TEST(KcBase64, RandomInputs)
{
  std::mt19937 random(4648);
  KgEncryption<KcBase64> coder;
  KcBase64 decoder;
  for (int round = 0; round < 3000; ++round) {
    std::string plain(random() % 70, '\0');
    for (char& c : plain) {
      c = static_cast<char>(random() % 256);
    }
    std::string encoded = coder.Encode(plain);
    ASSERT_EQ(encoded.size(), (plain.size() + 2) / 3 * 4);
    std::string expected = plain;
    while (!expected.empty() && expected.back() == '\0') {
      expected.pop_back();
    }
    if (expected.empty()) {
      expected = plain;
    }
    ASSERT_EQ(std::string(coder.Decode(encoded).GetView()), expected);

    std::string text(random() % 90, '\0');
    for (char& c : text) {
      c = static_cast<char>(round % 2 == 0 ? random() % 256 : "AZaz09+/= \n"[random() % 11]);
    }
    const KcEncryptionAlgorithmBuffer& result = decoder.Decode(text.data(), text.size());
    ASSERT_LE(result.GetLength(), (text.size() + 3) / 4 * 3);
    ASSERT_EQ(result.GetData()[result.GetLength()], 0);
  }
}
