// Byte buffers and the coder interface under binary property values: a
// KcEncryptionAlgorithmBuffer hands bytes to a coder, a coder turns them into
// text and back, KgEncryption pairs two coders for one-call use. Values are
// owned by whoever holds them; one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Serializable {

// A byte block with a used length inside a zero-filled capacity. Capacity
// grows to the needed size rounded up to the next multiple of 4096, a whole
// extra block when the size is already a multiple, so there is always at
// least one zero byte after the used length (the block is a terminated text).
class KcEncryptionAlgorithmBuffer {
public:
  static constexpr std::size_t BlockSize = 4096;

  KcEncryptionAlgorithmBuffer() = default;
  KcEncryptionAlgorithmBuffer(const void* data, std::size_t length) { Assign(data, length); }
  explicit KcEncryptionAlgorithmBuffer(std::string_view bytes) { Assign(bytes.data(), bytes.size()); }

  // Makes room for `needed` bytes; the bytes up to the length are kept and
  // the rest of the block is zero.
  void Reserve(std::size_t needed);
  // Replaces the content by a copy of the bytes.
  void Assign(const void* data, std::size_t length);
  // Sets the used length; grows the block when needed (new bytes are zero).
  void SetLength(std::size_t length);

  std::uint8_t* GetData() { return storage_.data(); }
  const std::uint8_t* GetData() const { return storage_.data(); }
  std::size_t GetLength() const { return length_; }
  std::size_t GetCapacity() const { return storage_.size(); }
  std::string_view GetView() const { return {reinterpret_cast<const char*>(storage_.data()), length_}; }

  friend bool operator==(const KcEncryptionAlgorithmBuffer& a, const KcEncryptionAlgorithmBuffer& b)
  {
    return a.GetView() == b.GetView();
  }

private:
  std::vector<std::uint8_t> storage_;
  std::size_t length_ = 0;
};

// A reversible byte-to-text coding. The results live in the coder and stay
// valid until its next call or its destruction.
class KcAbstractEncryptionAlgorithm {
public:
  virtual ~KcAbstractEncryptionAlgorithm() = default;
  // The text for `length` bytes at `data`; followed by a zero byte in memory.
  virtual std::string_view Encode(const void* data, std::size_t length) = 0;
  // The bytes for `length` characters of `text`.
  virtual const KcEncryptionAlgorithmBuffer& Decode(const char* text, std::size_t length) = 0;
};

// One encoder and one decoder of algorithm A, so that an encode and a decode
// may be interleaved without one invalidating the other's result. Returns
// owned copies.
template <typename A>
class KgEncryption {
public:
  std::string Encode(const KcEncryptionAlgorithmBuffer& plain)
  {
    return std::string(encoder_.Encode(plain.GetData(), plain.GetLength()));
  }
  std::string Encode(std::string_view plain)
  {
    return std::string(encoder_.Encode(plain.data(), plain.size()));
  }
  KcEncryptionAlgorithmBuffer Decode(std::string_view text)
  {
    return decoder_.Decode(text.data(), text.size());
  }

private:
  A encoder_;
  A decoder_;
};

}  // namespace Serializable
