// Helpers shared by the serialization tests: a byte stream over the buffer
// stream, and the settings objects the tests store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "serializable/BufferStream.h"
#include "serializable/Serializable.h"
#include "support/Exception.h"

namespace SerializableTest {

// A binary stream: values as raw bytes in registration order (strings with
// a 32-bit length first), no names or types. Reading starts at byte 0.
class ByteStream : public Serializable::KcBufferStream {
public:
  explicit ByteStream(bool = false) {}

protected:
  void ReadBegin() override { SetPosition(0); }
  void WriteBegin() override {}
  bool ReadInteger(std::int32_t& value, const Serializable::KcAbstractSerializable&) override
  {
    ReadBytes(&value, sizeof value);
    return true;
  }
  bool ReadString(KcAnsiString& value, const Serializable::KcAbstractSerializable&) override
  {
    std::uint32_t length = 0;
    ReadBytes(&length, sizeof length);
    KcAnsiString text(length <= GetLength() ? length : 0, '\0');
    ReadBytes(text.data(), length);
    value = text;
    return true;
  }
  bool ReadDouble(double& value, const Serializable::KcAbstractSerializable&) override
  {
    ReadBytes(&value, sizeof value);
    return true;
  }
  bool WriteInteger(const std::int32_t& value, const Serializable::KcAbstractSerializable&) override
  {
    WriteBytes(&value, sizeof value);
    return true;
  }
  bool WriteString(const KcAnsiString& value, const Serializable::KcAbstractSerializable&) override
  {
    auto length = static_cast<std::uint32_t>(value.size());
    WriteBytes(&length, sizeof length);
    WriteBytes(value.data(), length);
    return true;
  }
  bool WriteDouble(const double& value, const Serializable::KcAbstractSerializable&) override
  {
    WriteBytes(&value, sizeof value);
    return true;
  }
};

// The data-source settings of the program: one string.
class DataSourceSettings : public Serializable::KcSerializable {
public:
  DataSourceSettings() : KcSerializable("DataSource") { AddProperty(DataSource, "DataSource"); }
  KcAnsiString DataSource;
};

// The native connection settings: one string under another name.
class NativeSettings : public Serializable::KcSerializable {
public:
  NativeSettings() : KcSerializable("NativeParameters") { AddProperty(Parameters, "Parameters"); }
  KcAnsiString Parameters;
};

// A settings object without properties.
class EmptySettings : public Serializable::KcSerializable {
public:
  EmptySettings() : KcSerializable("Empty") {}
};

// Every value type, and a nested settings object between the values.
class MixedSettings : public Serializable::KcSerializable {
public:
  MixedSettings() : KcSerializable("Mixed")
  {
    AddProperty(Name, "Name");
    auto inner = std::make_unique<Serializable::KcSerializable>("Inner");
    inner->AddProperty(Count, "Count");
    inner->AddProperty(Ratio, "Ratio");
    AddChild(std::move(inner));
    AddProperty(Blob, "Blob");
  }
  KcAnsiString Name;
  std::int32_t Count = 0;
  double Ratio = 0;
  Serializable::KcEncryptionAlgorithmBuffer Blob;
};

}  // namespace SerializableTest
