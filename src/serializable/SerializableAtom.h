// A property of a settings object: a named element bound to a variable of
// type T that lives in the settings object. Created and owned by
// KcSerializable::AddProperty; never owns the variable. One thread at a time.
#pragma once

#include <string>

#include "serializable/AbstractSerializable.h"
#include "serializable/SerializableErrors.h"
#include "serializable/TypeTrait.h"
#include "support/Exception.h"

namespace Serializable {

template <KgStorableValue T>
class KgSerializableAtom : public KcAbstractSerializable {
public:
  KgSerializableAtom(T& variable, std::string name)
      : KcAbstractSerializable(std::move(name)), value_(&variable)
  {
  }

  // Copies state, type name and value of an atom of the same value type;
  // anything else throws KcException (AssignMismatch, ModelErrorType).
  void Assign(const KcAbstractSerializable* other) override
  {
    const auto* partner = dynamic_cast<const KgSerializableAtom<T>*>(other);
    if (partner == nullptr) {
      KC_THROW(KcException(AssignMismatch, ModelErrorType));
    }
    KcAbstractSerializable::Assign(other);
    *value_ = *partner->value_;
  }

  // The state changes only when the adapter accepted the value, so a failed
  // transfer leaves the atom as it was.
  void Read(KcAbstractInputMediaAdapter* adapter) override
  {
    if (adapter == nullptr) {
      KC_THROW(KcException(NoAdapter, ModelErrorType));
    }
    KgTypeTrait<T> trait(*value_, *this);
    if (!trait.Read(*adapter)) {
      KC_THROW(KcException(ValueNotRead, ModelErrorType, "'" + GetName() + "' has no readable value"));
    }
    SetState(StateRead);
  }

  void Write(KcAbstractOutputMediaAdapter* adapter) override
  {
    if (adapter == nullptr) {
      KC_THROW(KcException(NoAdapter, ModelErrorType));
    }
    KgTypeTrait<T> trait(*value_, *this);
    if (!trait.Write(*adapter)) {
      KC_THROW(KcException(ValueNotWritten, ModelErrorType, "'" + GetName() + "' cannot be written"));
    }
    SetState(StateWritten);
  }

  T& GetValue() const { return *value_; }

private:
  T* value_;
};

}  // namespace Serializable
