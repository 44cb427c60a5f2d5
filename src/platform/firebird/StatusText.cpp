#include "platform/firebird/StatusText.h"

#include <grp.h>
#include <iberror.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace platform::firebird {

namespace {

bool IsEndingCode(ISC_STATUS code)
{
  switch (code) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_bad_db_handle:
    case isc_shutdown:
    case isc_att_shutdown:
    case isc_io_error:
    case isc_io_write_err:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool EndsAttachment(const ISC_STATUS* status)
{
  if (status == nullptr || !HasError(status))
    return false;
  // Clusters: a type word, then one value word (two for a counted string),
  // up to isc_arg_end.
  for (const ISC_STATUS* word = status; *word != isc_arg_end;) {
    const ISC_STATUS type = *word++;
    if (type == isc_arg_cstring) {
      word += 2;
      continue;
    }
    const ISC_STATUS value = *word++;
    if (type == isc_arg_gds && IsEndingCode(value))
      return true;
    if (type == isc_arg_unix && (value == ENOSPC || value == EIO))
      return true;
  }
  return false;
}

bool EndsAttachment(const std::string& text)
{
  // The opening words of the messages of the codes above.
  static constexpr std::string_view lines[] = {
      "Unable to complete network request to host",
      "Error reading data from the connection",
      "Error writing data to the connection",
      "connection lost to database",
      "Connection lost to pipe server",
      "invalid database handle",
      "connection shutdown",
      "I/O error during",
      "Error while trying to write to file",
      "No space left on device",
  };
  // Looked for anywhere in a line: the layers above may join the client's
  // lines with their own words.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string_view line(text.data() + start, end - start);
    for (std::string_view opening : lines)
      if (line.find(opening) != std::string_view::npos)
        return true;
    // "database <name> shutdown"
    const std::size_t database = line.find("database ");
    if (database != std::string_view::npos && line.size() >= 9 && line.substr(line.size() - 9) == " shutdown")
      return true;
    start = end + 1;
  }
  return false;
}

const char* const LockFolderAdvice =
    "add the user to the group firebird (and log in again), or use a server name (localhost:/path)";
const char* const LockFolderAdviceWithoutGroup =
    "add the user to the group firebird (and log in again; the group comes with the package "
    "firebird3.0-server), or use a server name (localhost:/path)";

std::string WithLockFolderAdvice(const std::string& text)
{
  return WithLockFolderAdvice(text, ::getgrnam("firebird") != nullptr);
}

std::string WithLockFolderAdvice(const std::string& text, bool groupExists)
{
  const char* configured = std::getenv("FIREBIRD_LOCK");
  std::string lockFolder = configured != nullptr && *configured != '\0' ? configured : "/tmp/firebird";
  while (lockFolder.size() > 1 && lockFolder.back() == '/') lockFolder.pop_back();
  const bool lockFolderRefused = text.find("operating system directive access failed") != std::string::npos &&
                                 text.find("Permission denied") != std::string::npos &&
                                 text.find(lockFolder) != std::string::npos;
  // A text that passes through several layers is advised once.
  if (!lockFolderRefused || text.find(LockFolderAdvice) != std::string::npos ||
      text.find(LockFolderAdviceWithoutGroup) != std::string::npos)
    return text;
  std::string advised = text;
  while (!advised.empty() && (advised.back() == '\n' || advised.back() == '\r' || advised.back() == ' '))
    advised.pop_back();
  return advised + ": " + (groupExists ? LockFolderAdvice : LockFolderAdviceWithoutGroup);
}

std::string StatusText(const ClientApi& api, const ISC_STATUS* status)
{
  std::string text;
  if (status == nullptr || !HasError(status) || api.fb_interpret == nullptr)
    return text;
  // fb_interpret walks the vector cluster by cluster and advances the pointer;
  // it returns 0 once no message is left.
  const ISC_STATUS* cursor = status;
  char line[1024];
  while (api.fb_interpret(line, sizeof line, &cursor) > 0) {
    if (!text.empty())
      text += '\n';
    text += line;
  }
  return text;
}

}  // namespace platform::firebird
