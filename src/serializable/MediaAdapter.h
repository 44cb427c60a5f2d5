// The interfaces through which settings objects reach a medium: an input
// adapter hands values to objects being read, an output adapter takes values
// from objects being written. A stream implements both, so each interface
// routes its public calls to hooks of its own name (ReadXxx / WriteXxx) and a
// class can give reading and writing different behaviour. An adapter is used
// by one thread at a time.
#pragma once

#include <cstdint>

#include "support/AnsiString.h"

namespace Serializable {

class KcAbstractSerializable;
class KcEncryptionAlgorithmBuffer;

class KcAbstractMediaAdapter {
public:
  virtual ~KcAbstractMediaAdapter() = default;
};

// Value operations fill `value` and return true, or return false when the
// medium's value cannot be converted to the value's type; `atom` names the
// property (its name and type name are what the medium stores beside it).
class KcAbstractInputMediaAdapter : public KcAbstractMediaAdapter {
public:
  // Prepares the whole medium for reading.
  void Begin() { ReadBegin(); }
  void BeginObject(const KcAbstractSerializable& object) { ReadBeginObject(object); }
  void EndObject(const KcAbstractSerializable& object) { ReadEndObject(object); }
  bool Value(std::int32_t& value, const KcAbstractSerializable& atom) { return ReadInteger(value, atom); }
  bool Value(KcAnsiString& value, const KcAbstractSerializable& atom) { return ReadString(value, atom); }
  bool Value(double& value, const KcAbstractSerializable& atom) { return ReadDouble(value, atom); }
  bool Value(KcEncryptionAlgorithmBuffer& value, const KcAbstractSerializable& atom)
  {
    return ReadBuffer(value, atom);
  }

protected:
  virtual void ReadBegin() = 0;
  virtual void ReadBeginObject(const KcAbstractSerializable&) {}
  virtual void ReadEndObject(const KcAbstractSerializable&) {}
  virtual bool ReadInteger(std::int32_t& value, const KcAbstractSerializable& atom) = 0;
  virtual bool ReadString(KcAnsiString& value, const KcAbstractSerializable& atom) = 0;
  virtual bool ReadDouble(double& value, const KcAbstractSerializable& atom) = 0;
  // Throws KcException (BinaryValueNotSupported, AdapterErrorType).
  virtual bool ReadBuffer(KcEncryptionAlgorithmBuffer& value, const KcAbstractSerializable& atom);
};

class KcAbstractOutputMediaAdapter : public KcAbstractMediaAdapter {
public:
  // Prepares the whole medium for being moved to its destination.
  void Begin() { WriteBegin(); }
  void BeginObject(const KcAbstractSerializable& object) { WriteBeginObject(object); }
  void EndObject(const KcAbstractSerializable& object) { WriteEndObject(object); }
  bool Value(const std::int32_t& value, const KcAbstractSerializable& atom)
  {
    return WriteInteger(value, atom);
  }
  bool Value(const KcAnsiString& value, const KcAbstractSerializable& atom)
  {
    return WriteString(value, atom);
  }
  bool Value(const double& value, const KcAbstractSerializable& atom) { return WriteDouble(value, atom); }
  bool Value(const KcEncryptionAlgorithmBuffer& value, const KcAbstractSerializable& atom)
  {
    return WriteBuffer(value, atom);
  }

protected:
  virtual void WriteBegin() = 0;
  virtual void WriteBeginObject(const KcAbstractSerializable&) {}
  virtual void WriteEndObject(const KcAbstractSerializable&) {}
  virtual bool WriteInteger(const std::int32_t& value, const KcAbstractSerializable& atom) = 0;
  virtual bool WriteString(const KcAnsiString& value, const KcAbstractSerializable& atom) = 0;
  virtual bool WriteDouble(const double& value, const KcAbstractSerializable& atom) = 0;
  // Throws KcException (BinaryValueNotSupported, AdapterErrorType).
  virtual bool WriteBuffer(const KcEncryptionAlgorithmBuffer& value, const KcAbstractSerializable& atom);
};

}  // namespace Serializable
