#include "platform/ProgramInfo.h"

#include "platform/Version.h"

#include <link.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {

namespace {

// The dynamic loader the program asks for (its PT_INTERP), or empty.
std::string InterpreterName()
{
  std::string name;
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_INTERP)
            *static_cast<std::string*>(data) =
                reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        return 1;  // the program is the first object
      },
      &name);
  return name;
}

std::string RealPath(const char* path)
{
  char* resolved = ::realpath(path, nullptr);
  if (resolved == nullptr)
    return {};
  std::string text(resolved);
  std::free(resolved);
  return text;
}

}  // namespace

std::string GetModuleFileName()
{
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
    return {};
  const std::string executable(buffer, static_cast<std::size_t>(length));
  // Started through the dynamic loader (ld-linux-x86-64.so.2 PROGRAM ...),
  // the executable is the loader, and the program would keep its files
  // beside the system's libraries; the loader then gives the program's own
  // name as the invocation name.
  const std::string interpreter = InterpreterName();
  if (!interpreter.empty() && RealPath(interpreter.c_str()) == executable) {
    const std::string program = RealPath(program_invocation_name);
    if (!program.empty())
      return program;
  }
  return executable;
}

bool GetProductVersion(ProductVersion& version)
{
  version = ProductVersion{TARVOQUE_VERSION_MAJOR, TARVOQUE_VERSION_MINOR, TARVOQUE_VERSION_PATCH,
                           TARVOQUE_VERSION_TWEAK};
  return true;
}

}  // namespace platform
