// A medium that is both an input and an output adapter and can be moved to
// and from files as text or as bytes. The stream operations here throw
// KcException (OperationNotProvided, StreamErrorType) or do nothing; each
// concrete stream overrides what it supports. Owned by its user or by a file
// adapter; one thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "serializable/MediaAdapter.h"

namespace Serializable {

class KcAbstractStream : public KcAbstractInputMediaAdapter, public KcAbstractOutputMediaAdapter {
public:
  KcAbstractStream() = default;
  KcAbstractStream(const KcAbstractStream&) = delete;
  KcAbstractStream& operator=(const KcAbstractStream&) = delete;

  // The two faces of the stream; both have operations of the same names
  // (Begin, BeginObject, ...), so calls on a stream go through one of them.
  KcAbstractInputMediaAdapter& AsInput() { return *this; }
  KcAbstractOutputMediaAdapter& AsOutput() { return *this; }

  // True when the stream's content is text (LoadText / GetText), false when
  // it is the bytes of its buffer (WriteBytes / GetData).
  virtual bool IsText() const { return true; }
  virtual void LoadText(const std::string& text);
  virtual std::string GetText() const;
  // Discards the content.
  virtual void Reset() {}

  virtual void Reserve(std::uint32_t size);
  virtual void WriteBytes(const void* data, std::uint32_t count);
  virtual void ReadBytes(void* destination, std::uint32_t count);
  virtual const std::uint8_t* GetData() const;
  // Bytes written so far.
  virtual std::uint32_t GetLength() const;
  virtual std::uint32_t GetPosition() const;
  virtual void SetPosition(std::uint32_t position);
};

}  // namespace Serializable
