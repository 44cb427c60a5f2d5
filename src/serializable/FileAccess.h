// Whole-file reads and writes for the file adapters, with the adapters'
// failure messages. Settings files hold passwords: every file written here
// is readable by its owner only (0600) once written, whatever it was before.
// No file, however made, can make a call block: only regular files are read
// or replaced. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Serializable {

// The largest file ReadWholeFile reads. Settings files hold a few hundred
// bytes; the strings read from them are parsed again where they are used,
// and some of those parsers take time that grows faster than their input.
inline constexpr std::size_t MaximumFileSize = 64 * 1024;

// The whole content of the regular file at `path` (a symbolic link to one
// is followed). A path where no file exists throws KcException
// (FileMissing, AdapterErrorType, "File [%s] does not exist") before any
// attempt to open. Anything else that cannot be read throws KcException
// (FileNotOpened, AdapterErrorType, "Can't open file [%s] to read: <reason>"):
// a FIFO, device, socket or folder (refused before it is opened, and opened
// without blocking should it change in between), a symbolic-link loop, a
// missing permission, a file larger than MaximumFileSize, a read error.
std::string ReadWholeFile(const std::string& path);

// True when nothing is at `path` (links followed), the case ReadWholeFile
// reports as FileMissing; a link loop or a forbidden folder is not nothing.
bool NoFileAt(const std::string& path);

// The permission bits (07777) of the file at `path`, links followed; nothing
// when it cannot be examined.
bool FilePermissions(const std::string& path, std::uint32_t& permissions);

// Replaces the file by `size` bytes at `data`, creating it when needed: the
// bytes go to a temporary file in the same folder, which is flushed to disk
// and renamed over the old one, so a failed write leaves the old file whole
// and no temporary file behind. The result has mode 0600. A symbolic link in
// the file's place is kept and its target replaced. Throws KcException
// (FileNotOpened, AdapterErrorType, "Can't open file [%s] to write: <reason>")
// when the folder is missing or not writable, when something other than a
// regular file is in the way, and on any failure to write, flush or rename.
void WriteWholeFile(const std::string& path, const void* data, std::size_t size);

}  // namespace Serializable
