#include "serializable/BufferStream.h"

#include <cstring>
#include <limits>
#include <string>

#include "serializable/SerializableErrors.h"
#include "support/Exception.h"

namespace Serializable {

KcBufferStream::KcBufferStream() : data_(new std::uint8_t[InitialCapacity]()) {}

void KcBufferStream::Reset()
{
  length_ = 0;
  position_ = 0;
}

void KcBufferStream::Reserve(std::uint32_t size)
{
  if (size <= capacity_) {
    return;
  }
  std::uint64_t steps = (static_cast<std::uint64_t>(size) - capacity_ + GrowthStep - 1) / GrowthStep;
  std::uint64_t capacity = capacity_ + steps * GrowthStep;
  if (capacity > std::numeric_limits<std::uint32_t>::max()) {
    KC_THROW(KcException(BufferTooLarge, AdapterErrorType,
                         "Buffer stream can't hold " + std::to_string(size) + " bytes"));
  }
  std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[capacity]());
  std::memcpy(data.get(), data_.get(), length_);
  data_ = std::move(data);
  capacity_ = static_cast<std::uint32_t>(capacity);
}

void KcBufferStream::WriteBytes(const void* data, std::uint32_t count)
{
  std::uint64_t end = static_cast<std::uint64_t>(position_) + count;
  if (end > std::numeric_limits<std::uint32_t>::max()) {
    KC_THROW(KcException(BufferTooLarge, AdapterErrorType,
                         "Buffer stream can't hold " + std::to_string(end) + " bytes"));
  }
  if (end > capacity_) {
    Reserve(static_cast<std::uint32_t>(end));
  }
  if (count != 0) {
    std::memcpy(data_.get() + position_, data, count);
  }
  position_ = static_cast<std::uint32_t>(end);
  if (position_ > length_) {
    length_ = position_;
  }
}

void KcBufferStream::ReadBytes(void* destination, std::uint32_t count)
{
  if (count > length_ - position_) {
    KC_THROW(KcException(ReadPastEnd, AdapterErrorType,
                         "Can't read " + std::to_string(count) + " bytes at position " +
                             std::to_string(position_) + " of " + std::to_string(length_)));
  }
  if (count != 0) {
    std::memcpy(destination, data_.get() + position_, count);
  }
  position_ += count;
}

void KcBufferStream::SetPosition(std::uint32_t position)
{
  if (position > length_) {
    KC_THROW(
        KcException(ReadPastEnd, AdapterErrorType,
                    "Can't move to position " + std::to_string(position) + " of " + std::to_string(length_)));
  }
  position_ = position;
}

}  // namespace Serializable
