#include "serializable/Serializable.h"

#include "serializable/MediaAdapter.h"
#include "serializable/SerializableErrors.h"
#include "support/Exception.h"

namespace Serializable {

KcSerializable::KcSerializable(std::string name) : KcAbstractSerializable(std::move(name))
{
  SetTypeName(TypeName);
}

KcAbstractSerializable* KcSerializable::AddChild(std::unique_ptr<KcAbstractSerializable> child)
{
  KcAbstractSerializable* added = child.get();
  if (added != nullptr) {
    added->SetParent(this);
    added->SetState(StateRegistered);
  }
  properties_.push_back(std::move(child));
  return added;
}

void KcSerializable::Assign(const KcAbstractSerializable* other)
{
  const auto* partner = dynamic_cast<const KcSerializable*>(other);
  if (partner == nullptr || partner->properties_.size() < properties_.size()) {
    KC_THROW(KcException(AssignMismatch, ModelErrorType));
  }
  // Check every pair at this level before copying, so a name mismatch
  // leaves this object untouched.
  for (std::size_t i = 0; i < properties_.size(); ++i) {
    if (properties_[i] == nullptr) {
      KC_THROW(KcException(NullPropertySlot, ModelErrorType));
    }
    if (partner->properties_[i] == nullptr ||
        properties_[i]->GetName() != partner->properties_[i]->GetName()) {
      KC_THROW(KcException(AssignMismatch, ModelErrorType));
    }
  }
  KcAbstractSerializable::Assign(other);
  for (std::size_t i = 0; i < properties_.size(); ++i) {
    properties_[i]->Assign(partner->properties_[i].get());
  }
}

void KcSerializable::Read(KcAbstractInputMediaAdapter* adapter)
{
  if (adapter == nullptr) {
    KC_THROW(KcException(NoAdapter, ModelErrorType));
  }
  adapter->BeginObject(*this);
  ReadChildren(*adapter);
  adapter->EndObject(*this);
  Verify(StateRead);
}

void KcSerializable::Write(KcAbstractOutputMediaAdapter* adapter)
{
  if (adapter == nullptr) {
    KC_THROW(KcException(NoAdapter, ModelErrorType));
  }
  adapter->BeginObject(*this);
  WriteChildren(*adapter);
  adapter->EndObject(*this);
  Verify(StateWritten);
}

void KcSerializable::Verify(std::int32_t expectedState) const
{
  for (const auto& property : properties_) {
    if (property == nullptr) {
      KC_THROW(KcException(NullPropertySlot, ModelErrorType));
    }
    property->Verify(expectedState);
  }
}

void KcSerializable::WriteChild(KcAbstractSerializable& child, KcAbstractOutputMediaAdapter& adapter)
{
  child.Write(&adapter);
}

void KcSerializable::ReadChild(KcAbstractSerializable& child, KcAbstractInputMediaAdapter& adapter)
{
  child.Read(&adapter);
}

void KcSerializable::ReadChildren(KcAbstractInputMediaAdapter& adapter)
{
  for (const auto& property : properties_) {
    if (property == nullptr) {
      KC_THROW(KcException(NullPropertySlot, ModelErrorType));
    }
    ReadChild(*property, adapter);
  }
}

void KcSerializable::WriteChildren(KcAbstractOutputMediaAdapter& adapter)
{
  for (const auto& property : properties_) {
    if (property == nullptr) {
      KC_THROW(KcException(NullPropertySlot, ModelErrorType));
    }
    WriteChild(*property, adapter);
  }
}

}  // namespace Serializable
