// The common base of everything a settings object stores: a named element
// with a type tag and a transfer state. Composites (KcSerializable) own their
// children; atoms (KgSerializableAtom) point at a variable they do not own.
// One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Serializable {

class KcSerializable;
class KcAbstractInputMediaAdapter;
class KcAbstractOutputMediaAdapter;

class KcAbstractSerializable {
public:
  static constexpr std::int32_t StateNew = -1;
  static constexpr std::int32_t StateRegistered = 0;
  static constexpr std::int32_t StateRead = 1;
  static constexpr std::int32_t StateWritten = 2;

  explicit KcAbstractSerializable(std::string name) : name_(std::move(name)) {}
  KcAbstractSerializable(const KcAbstractSerializable&) = delete;
  KcAbstractSerializable& operator=(const KcAbstractSerializable&) = delete;
  virtual ~KcAbstractSerializable() = default;

  // Copies the other object's state and type name; a null other throws
  // KcException (AssignMismatch, ModelErrorType).
  virtual void Assign(const KcAbstractSerializable* other);
  virtual std::size_t GetChildCount() const { return 0; }
  // One complete transfer through the adapter; a null adapter throws
  // KcException (NoAdapter, ModelErrorType).
  virtual void Read(KcAbstractInputMediaAdapter* adapter) = 0;
  virtual void Write(KcAbstractOutputMediaAdapter* adapter) = 0;
  // Throws KcException (NotWritten when `expectedState` is StateWritten,
  // else NotRead; ModelErrorType) unless the state is `expectedState`.
  virtual void Verify(std::int32_t expectedState) const;

  const std::string& GetName() const { return name_; }
  KcSerializable* GetParent() const { return parent_; }
  void SetParent(KcSerializable* parent) { parent_ = parent; }
  std::int32_t GetState() const { return state_; }
  void SetState(std::int32_t state) { state_ = state; }
  // The tag stored beside the name; empty until the object is transferred
  // (atoms) or set by the derived class (composites).
  const std::string& GetTypeName() const { return typeName_; }
  void SetTypeName(std::string typeName) { typeName_ = std::move(typeName); }

private:
  std::string name_;
  KcSerializable* parent_ = nullptr;
  std::int32_t state_ = StateNew;
  std::string typeName_;
};

}  // namespace Serializable
