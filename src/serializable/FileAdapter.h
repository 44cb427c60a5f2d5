// Adapters that move a stream of type S to and from a file: an input
// adapter loads the file into its stream and prepares it for reading, an
// output adapter saves its stream after the settings objects were written
// into it. Each adapter owns a stream of its own and uses it unless given
// another (which it does not own). One load or save per use; one thread.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "serializable/FileAccess.h"
#include "serializable/MediaAdapter.h"
#include "serializable/SerializableErrors.h"
#include "support/Exception.h"

namespace Serializable {

template <typename S>
class KgAbstractStreamAdapter {
public:
  KgAbstractStreamAdapter() = default;
  KgAbstractStreamAdapter(const KgAbstractStreamAdapter&) = delete;
  KgAbstractStreamAdapter& operator=(const KgAbstractStreamAdapter&) = delete;
  virtual ~KgAbstractStreamAdapter() = default;
};

template <typename S>
class KgFileAdapter : public KgAbstractStreamAdapter<S> {
public:
  explicit KgFileAdapter(std::string path) : path_(std::move(path)) {}
  const std::string& GetPath() const { return path_; }

protected:
  std::string path_;
};

template <typename S>
class KgFileInputAdapter : public KgFileAdapter<S> {
public:
  explicit KgFileInputAdapter(std::string path, S* stream = nullptr)
      : KgFileAdapter<S>(std::move(path)), stream_(stream != nullptr ? stream : &ownStream_)
  {
  }

  // Fills the stream from the file (as text, or as the bytes of a stream
  // that does not hold text) and begins reading it. Throws the file errors
  // of ReadWholeFile and whatever the stream's LoadText or Begin throws.
  void Load()
  {
    std::string content = ReadWholeFile(this->path_);
    if (stream_->IsText()) {
      stream_->LoadText(content);
    } else {
      if (content.size() > std::numeric_limits<std::uint32_t>::max()) {
        KC_THROW(KcException(BufferTooLarge, AdapterErrorType, "File [" + this->path_ + "] is too large"));
      }
      stream_->Reset();
      stream_->WriteBytes(content.data(), static_cast<std::uint32_t>(content.size()));
      stream_->SetPosition(0);
    }
    static_cast<KcAbstractInputMediaAdapter&>(*stream_).Begin();
  }

  // The stream to pass to Read of a settings object.
  S* GetStream() const { return stream_; }

private:
  S ownStream_;
  S* stream_;
};

template <typename S>
class KgFileOutputAdapter : public KgFileAdapter<S> {
public:
  explicit KgFileOutputAdapter(std::string path, S* stream = nullptr)
      : KgFileAdapter<S>(std::move(path)), ownStream_(true), stream_(stream != nullptr ? stream : &ownStream_)
  {
  }

  // Ends writing and replaces the file by the stream's text (or the bytes
  // written into a stream that does not hold text). Throws the file errors
  // of WriteWholeFile.
  void Save()
  {
    static_cast<KcAbstractOutputMediaAdapter&>(*stream_).Begin();
    if (stream_->IsText()) {
      std::string text = stream_->GetText();
      WriteWholeFile(this->path_, text.data(), text.size());
    } else {
      WriteWholeFile(this->path_, stream_->GetData(), stream_->GetLength());
    }
  }

  // The stream to pass to Write of a settings object.
  S* GetStream() const { return stream_; }

private:
  S ownStream_;
  S* stream_;
};

}  // namespace Serializable
