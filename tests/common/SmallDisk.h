// A small tmpfs mounted for one test, to fill a disk for real; unmounted
// (lazily, so that a file still open does not keep it) when the object goes.
// Mounting needs root where the system allows it: a test skips when
// Mounted() is false, with Why().
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

class SmallDisk {
public:
  // size as mount takes it: "16k", "3m".
  SmallDisk(const std::string& path, const std::string& size) : path_(path)
  {
    std::error_code ignored;
    std::filesystem::create_directories(path_, ignored);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    if (!mounted_)
      why_ = std::string("cannot mount a small tmpfs for a full disk here (") + std::strerror(errno) +
             "): run the test as root where mounting is allowed";
  }
  ~SmallDisk()
  {
    if (mounted_)
      ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
  bool mounted_ = false;
  std::string why_;
};
