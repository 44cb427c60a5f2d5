#include "serializable/AbstractSerializable.h"

#include "serializable/SerializableErrors.h"
#include "support/Exception.h"

namespace Serializable {

void KcAbstractSerializable::Assign(const KcAbstractSerializable* other)
{
  if (other == nullptr) {
    KC_THROW(KcException(AssignMismatch, ModelErrorType));
  }
  state_ = other->state_;
  typeName_ = other->typeName_;
}

void KcAbstractSerializable::Verify(std::int32_t expectedState) const
{
  if (state_ != expectedState) {
    KC_THROW(KcException(expectedState == StateWritten ? NotWritten : NotRead, ModelErrorType));
  }
}

}  // namespace Serializable
