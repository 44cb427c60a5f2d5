// A stream over a growing byte block with one position for reads and
// writes. Reads stay within the bytes written: a read or seek beyond them
// throws instead of touching memory past the data. The value operations are
// left to derived streams. Owned by its user; one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "serializable/AbstractStream.h"

namespace Serializable {

// A named section of the buffer. Kept for streams that index their content;
// no stream in this system fills the table.
struct KsHeaderInfo {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};
using KtHeaders = std::map<std::string, KsHeaderInfo>;

class KcBufferStream : public KcAbstractStream {
public:
  static constexpr std::uint32_t InitialCapacity = 1024;
  static constexpr std::uint32_t GrowthStep = 8192;

  KcBufferStream();

  bool IsText() const override { return false; }
  // Empties the buffer (length and position 0); the capacity stays.
  void Reset() override;

  // Grows the capacity in steps of GrowthStep until it holds `size` bytes;
  // the bytes written are kept.
  void Reserve(std::uint32_t size) override;
  // Copies `count` bytes at the position and advances it; a total beyond
  // 32 bits throws KcException (BufferTooLarge, AdapterErrorType).
  void WriteBytes(const void* data, std::uint32_t count) override;
  // Copies `count` bytes from the position and advances it. Fewer than
  // `count` bytes written after the position throws KcException
  // (ReadPastEnd, AdapterErrorType) and copies nothing.
  void ReadBytes(void* destination, std::uint32_t count) override;
  const std::uint8_t* GetData() const override { return data_.get(); }
  std::uint32_t GetLength() const override { return length_; }
  std::uint32_t GetPosition() const override { return position_; }
  // Positions beyond the bytes written throw KcException (ReadPastEnd,
  // AdapterErrorType).
  void SetPosition(std::uint32_t position) override;

  std::uint32_t GetCapacity() const { return capacity_; }
  KtHeaders& GetHeaders() { return headers_; }

private:
  std::uint32_t length_ = 0;
  std::uint32_t capacity_ = InitialCapacity;
  KtHeaders headers_;
  std::unique_ptr<std::uint8_t[]> data_;
  std::uint32_t position_ = 0;
};

}  // namespace Serializable
