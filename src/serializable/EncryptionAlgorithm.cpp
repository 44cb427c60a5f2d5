#include "serializable/EncryptionAlgorithm.h"

#include <algorithm>
#include <cstring>

namespace Serializable {

void KcEncryptionAlgorithmBuffer::Reserve(std::size_t needed)
{
  if (needed < storage_.size()) {
    return;
  }
  // Rounding past an exact multiple keeps a terminating zero after `needed`.
  std::size_t capacity = (needed / BlockSize + 1) * BlockSize;
  storage_.resize(capacity, 0);
}

void KcEncryptionAlgorithmBuffer::Assign(const void* data, std::size_t length)
{
  Reserve(length);
  if (length != 0) {
    std::memmove(storage_.data(), data, length);
  }
  std::fill(storage_.begin() + static_cast<std::ptrdiff_t>(length), storage_.end(), 0);
  length_ = length;
}

void KcEncryptionAlgorithmBuffer::SetLength(std::size_t length)
{
  Reserve(length);
  if (length < length_) {
    std::fill(storage_.begin() + static_cast<std::ptrdiff_t>(length),
              storage_.begin() + static_cast<std::ptrdiff_t>(length_), 0);
  }
  length_ = length;
}

}  // namespace Serializable
