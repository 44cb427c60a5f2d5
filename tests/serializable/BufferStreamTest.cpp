#include "KcAssertions.h"
#include "serializable/BufferStream.h"

#include <gtest/gtest.h>

#include <string>

#include "SerializableTestSupport.h"
#include "serializable/SerializableErrors.h"

using namespace Serializable;
using SerializableTest::ByteStream;

TEST(KcBufferStream, GrowsInStepsAndKeepsTheBytes)
{
  ByteStream stream;
  EXPECT_EQ(stream.GetCapacity(), 1024u);
  std::string written;
  for (int i = 0; i < 300; ++i) {
    std::string chunk = std::to_string(i) + ";";
    stream.WriteBytes(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
    written += chunk;
  }
  ASSERT_GT(written.size(), 1024u);
  EXPECT_EQ(stream.GetCapacity(), 1024u + 8192u);
  EXPECT_EQ(stream.GetLength(), written.size());
  stream.Reserve(1024 + 8192 + 1);
  EXPECT_EQ(stream.GetCapacity(), 1024u + 2 * 8192u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetLength()), written);

  stream.SetPosition(0);
  std::string back(written.size(), '\0');
  stream.ReadBytes(back.data(), static_cast<std::uint32_t>(back.size()));
  EXPECT_EQ(back, written);
}

TEST(KcBufferStream, ReadsStayWithinTheBytesWritten)
{
  ByteStream stream;
  stream.WriteBytes("abcdef", 6);
  char out[8] = {};
  // The position is at the end after writing.
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { stream.ReadBytes(out, 1); }, AdapterErrorType, ReadPastEnd,
                                      "Can't read 1 bytes at position 6 of 6"));
  stream.SetPosition(2);
  stream.ReadBytes(out, 4);
  EXPECT_EQ(std::string(out, 4), "cdef");
  stream.SetPosition(4);
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { stream.ReadBytes(out, 3); }, AdapterErrorType, ReadPastEnd));
  EXPECT_EQ(stream.GetPosition(), 4u);  // a refused read moves nothing
  EXPECT_TRUE(
      kc_test::ThrowsKcOfType([&] { stream.ReadBytes(out, 0xFFFFFFFFu); }, AdapterErrorType, ReadPastEnd));
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { stream.SetPosition(7); }, AdapterErrorType, ReadPastEnd));
  stream.Reset();
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { stream.ReadBytes(out, 1); }, AdapterErrorType, ReadPastEnd));
}

TEST(KcBufferStream, TextOperationsAreNotProvided)
{
  ByteStream stream;
  EXPECT_FALSE(stream.IsText());
  EXPECT_TRUE(
      kc_test::ThrowsKcOfType([&] { stream.LoadText("x"); }, StreamErrorType, OperationNotProvided, ""));
  EXPECT_TRUE(
      kc_test::ThrowsKcOfType([&] { (void)stream.GetText(); }, StreamErrorType, OperationNotProvided, ""));
  // Neither is a binary value in a stream that does not store one.
  KcEncryptionAlgorithmBuffer buffer;
  KcSerializable object("Object");
  object.AddProperty(buffer, "Blob");
  EXPECT_TRUE(
      kc_test::ThrowsKcOfType([&] { object.Write(&stream); }, AdapterErrorType, BinaryValueNotSupported, ""));
  EXPECT_TRUE(
      kc_test::ThrowsKcOfType([&] { object.Read(&stream); }, AdapterErrorType, BinaryValueNotSupported, ""));
}
