#include "serializable/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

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

// Removes the temporary file of a write unless it was renamed into place.
class KcTemporaryFile {
public:
  explicit KcTemporaryFile(std::string path) : path_(std::move(path)) {}
  KcTemporaryFile(const KcTemporaryFile&) = delete;
  KcTemporaryFile& operator=(const KcTemporaryFile&) = delete;
  ~KcTemporaryFile()
  {
    if (!path_.empty()) {
      ::unlink(path_.c_str());
    }
  }
  const std::string& Path() const { return path_; }
  void Keep() { path_.clear(); }

private:
  std::string path_;
};

std::string SystemReason(int error)
{
  return std::system_category().message(error);
}

std::string KindOf(mode_t mode)
{
  if (S_ISDIR(mode)) {
    return "a folder, not a regular file";
  }
  if (S_ISFIFO(mode)) {
    return "a FIFO, not a regular file";
  }
  if (S_ISSOCK(mode)) {
    return "a socket, not a regular file";
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return "a device, not a regular file";
  }
  return "not a regular file";
}

[[noreturn]] void CannotOpen(const std::string& path, const char* purpose, const std::string& reason)
{
  KC_THROW(KcException(FileNotOpened, AdapterErrorType,
                       "Can't open file [" + path + "] to " + purpose + ": " + reason));
}

const std::string TooLarge = "larger than " + std::to_string(MaximumFileSize) + " bytes";

std::string FolderOf(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string ReadWholeFile(const std::string& path)
{
  // The type is checked before the file is opened: opening a FIFO for
  // reading blocks until a writer comes, and a device may never end.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      KC_THROW(KcException(FileMissing, AdapterErrorType, "File [" + path + "] does not exist"));
    }
    CannotOpen(path, "read", SystemReason(error));
  }
  if (!S_ISREG(status.st_mode)) {
    CannotOpen(path, "read", KindOf(status.st_mode));
  }
  if (static_cast<std::uintmax_t>(status.st_size) > MaximumFileSize) {
    CannotOpen(path, "read", TooLarge);
  }
  // O_NONBLOCK: should the path have become a FIFO since, the open returns
  // at once and the check below refuses it.
  KcFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.Get() < 0) {
    CannotOpen(path, "read", SystemReason(errno));
  }
  if (::fstat(file.Get(), &status) != 0) {
    CannotOpen(path, "read", SystemReason(errno));
  }
  if (!S_ISREG(status.st_mode)) {
    CannotOpen(path, "read", KindOf(status.st_mode));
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
      CannotOpen(path, "read", SystemReason(errno));
    }
    if (count == 0) {
      break;
    }
    content.append(block, static_cast<std::size_t>(count));
    // A file that grows while it is read.
    if (content.size() > MaximumFileSize) {
      CannotOpen(path, "read", TooLarge);
    }
  }
  return content;
}

bool NoFileAt(const std::string& path)
{
  struct stat status {};
  return ::stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool FilePermissions(const std::string& path, std::uint32_t& permissions)
{
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return false;
  }
  permissions = status.st_mode & 07777;
  return true;
}

void WriteWholeFile(const std::string& path, const void* data, std::size_t size)
{
  std::string target = path;
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) {
    if (S_ISLNK(status.st_mode)) {
      // The link stays a link; the file it names is replaced.
      std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
      if (!resolved) {
        CannotOpen(path, "write", SystemReason(errno));
      }
      target = resolved.get();
      if (::stat(target.c_str(), &status) != 0) {
        CannotOpen(path, "write", SystemReason(errno));
      }
    }
    // Renaming over a FIFO, a device or a folder would destroy what is not
    // ours to replace.
    if (!S_ISREG(status.st_mode)) {
      CannotOpen(path, "write", KindOf(status.st_mode));
    }
  } else if (errno != ENOENT) {
    CannotOpen(path, "write", SystemReason(errno));
  }

  const std::string folder = FolderOf(target);
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = (folder == "/" ? "/." : folder + "/.") + name + ".XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    CannotOpen(path, "write", SystemReason(errno));
  }
  KcFileDescriptor file(fd);
  KcTemporaryFile temporary(pattern);
  // Whatever the umask: readable and writable by the owner, by no one else.
  if (::fchmod(file.Get(), S_IRUSR | S_IWUSR) != 0) {
    CannotOpen(path, "write", SystemReason(errno));
  }
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    ssize_t count = ::write(file.Get(), bytes + done, size - done);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      CannotOpen(path, "write", count < 0 ? SystemReason(errno) : std::string("nothing written"));
    }
    done += static_cast<std::size_t>(count);
  }
  // On disk before the rename, so that a crash leaves the old file or the
  // new one, never an empty one.
  if (::fsync(file.Get()) != 0) {
    CannotOpen(path, "write", SystemReason(errno));
  }
  if (!file.Close()) {
    CannotOpen(path, "write", SystemReason(errno));
  }
  if (::rename(temporary.Path().c_str(), target.c_str()) != 0) {
    CannotOpen(path, "write", SystemReason(errno));
  }
  temporary.Keep();
  KcFileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) {
    ::fsync(directory.Get());  // the rename itself; a failure here loses nothing already there
  }
}

}  // namespace Serializable
