// A settings object: a named composite whose properties (atoms bound to its
// member variables, or nested settings objects) are stored in registration
// order. Derived settings classes register their variables in their
// constructors. The object owns its property objects, not the variables.
// One thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "serializable/AbstractSerializable.h"
#include "serializable/SerializableAtom.h"

namespace Serializable {

// Owned property objects in registration order; an entry may be null only
// when a derived class adds an empty slot, which every transfer rejects.
using KtSerializableList = std::vector<std::unique_ptr<KcAbstractSerializable>>;

class KcSerializable : public KcAbstractSerializable {
public:
  static constexpr const char* TypeName = "Serializable::KcSerializable";

  explicit KcSerializable(std::string name);

  // Pairs the properties by position: the other must be a settings object
  // with at least as many properties, equal names position by position;
  // surplus properties of the other are ignored. Otherwise throws
  // KcException (AssignMismatch, ModelErrorType).
  void Assign(const KcAbstractSerializable* other) override;
  std::size_t GetChildCount() const override { return properties_.size(); }
  // BeginObject, every property in order, EndObject, then Verify: a property
  // that was not transferred fails here. The first failure stops the
  // transfer; values already read keep their new contents.
  void Read(KcAbstractInputMediaAdapter* adapter) override;
  void Write(KcAbstractOutputMediaAdapter* adapter) override;
  // Every property must be in `expectedState`; an empty slot throws
  // KcException (NullPropertySlot, ModelErrorType).
  void Verify(std::int32_t expectedState) const override;

  // Registers `variable` under `name` as the next property.
  template <KgStorableValue T>
  void AddProperty(T& variable, std::string name)
  {
    AddChild(std::make_unique<KgSerializableAtom<T>>(variable, std::move(name)));
  }
  // Registers a property object (for example a nested settings object) and
  // takes ownership of it; returns it, or null for an empty slot.
  KcAbstractSerializable* AddChild(std::unique_ptr<KcAbstractSerializable> child);

  const KtSerializableList& GetProperties() const { return properties_; }

protected:
  virtual void WriteChild(KcAbstractSerializable& child, KcAbstractOutputMediaAdapter& adapter);
  virtual void ReadChild(KcAbstractSerializable& child, KcAbstractInputMediaAdapter& adapter);
  virtual void ReadChildren(KcAbstractInputMediaAdapter& adapter);
  virtual void WriteChildren(KcAbstractOutputMediaAdapter& adapter);

private:
  KtSerializableList properties_;
};

}  // namespace Serializable
