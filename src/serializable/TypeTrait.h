// How an atom hands its variable to an adapter: a KgTypeTrait is built for
// each transfer, stamps the atom with the value type's class name and calls
// the adapter operation for that type. KgTypeName lists the storable value
// types; an atom of any other type does not compile.
#pragma once

#include <cstdint>

#include "serializable/AbstractSerializable.h"
#include "serializable/EncryptionAlgorithm.h"
#include "serializable/MediaAdapter.h"
#include "support/AnsiString.h"

namespace Serializable {

template <typename T>
struct KgTypeName;  // defined for each storable value type

template <>
struct KgTypeName<KcAnsiString> {
  static constexpr const char* Value = "KcAnsiString";
};
template <>
struct KgTypeName<std::int32_t> {
  static constexpr const char* Value = "int";
};
template <>
struct KgTypeName<double> {
  static constexpr const char* Value = "double";
};
template <>
struct KgTypeName<KcEncryptionAlgorithmBuffer> {
  static constexpr const char* Value = "Serializable::KcEncryptionAlgorithmBuffer";
};

template <typename T>
concept KgStorableValue = requires
{
  KgTypeName<T>::Value;
};

template <typename T>
class KgAbstractTypeTrait {
public:
  virtual ~KgAbstractTypeTrait() = default;
  virtual bool Write(KcAbstractOutputMediaAdapter& adapter) = 0;
  virtual bool Read(KcAbstractInputMediaAdapter& adapter) = 0;
};

template <KgStorableValue T>
class KgTypeTrait : public KgAbstractTypeTrait<T> {
public:
  KgTypeTrait(T& value, KcAbstractSerializable& atom) : value_(&value), atom_(&atom)
  {
    atom.SetTypeName(KgTypeName<T>::Value);
  }

  bool Write(KcAbstractOutputMediaAdapter& adapter) override
  {
    return adapter.Value(static_cast<const T&>(*value_), *atom_);
  }
  bool Read(KcAbstractInputMediaAdapter& adapter) override { return adapter.Value(*value_, *atom_); }

private:
  T* value_;
  KcAbstractSerializable* atom_;
};

}  // namespace Serializable
