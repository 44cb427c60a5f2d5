#include "serializable/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "serializable/SerializableErrors.h"
#include "support/Exception.h"

namespace Serializable {

namespace {

// Closes the descriptor on every path out of a read or write.
class KcFileDescriptor {
public:
  explicit KcFileDescriptor(int fd) : fd_(fd) {}
  KcFileDescriptor(const KcFileDescriptor&) = delete;
  KcFileDescriptor& operator=(const KcFileDescriptor&) = delete;
  ~KcFileDescriptor()
  {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int Get() const { return fd_; }
  // Closes now and reports whether the system accepted the close; deferred
  // write errors show up here.
  bool Close()
  {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

private:
  int fd_;
};

[[noreturn]] void CannotOpen(const std::string& path, const char* purpose)
{
  KC_THROW(KcException(FileNotOpened, AdapterErrorType, "Can't open file [" + path + "] to " + purpose));
}

}  // namespace

std::string ReadWholeFile(const std::string& path)
{
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    KC_THROW(KcException(FileMissing, AdapterErrorType, "File [" + path + "] does not exist"));
  }
  KcFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    CannotOpen(path, "read");
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(status.st_size));
  char block[65536];
  for (;;) {
    ssize_t count = ::read(file.Get(), block, sizeof block);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      CannotOpen(path, "read");
    }
    if (count == 0) {
      break;
    }
    content.append(block, static_cast<std::size_t>(count));
  }
  return content;
}

void WriteWholeFile(const std::string& path, const void* data, std::size_t size)
{
  // O_CREAT's mode applies only to a new file; an existing one is truncated
  // in place and keeps its permissions and owner.
  KcFileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (file.Get() < 0) {
    CannotOpen(path, "write");
  }
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    ssize_t count = ::write(file.Get(), bytes + done, size - done);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      CannotOpen(path, "write");
    }
    done += static_cast<std::size_t>(count);
  }
  if (!file.Close()) {
    CannotOpen(path, "write");
  }
}

}  // namespace Serializable
