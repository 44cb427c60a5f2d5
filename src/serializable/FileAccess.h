// Whole-file reads and writes for the file adapters, with the adapters'
// failure messages. Settings files hold passwords: a file created here is
// readable by its owner only (0600); a file replaced here keeps its own
// permissions. Any thread.
#pragma once

#include <cstddef>
#include <string>

namespace Serializable {

// The whole content of the file. A path where no file exists throws
// KcException (FileMissing, AdapterErrorType) before any attempt to open;
// a file that cannot be opened or read (also a directory) throws
// KcException (FileNotOpened, AdapterErrorType, "Can't open file [%s] to read").
std::string ReadWholeFile(const std::string& path);

// Replaces the file's content by `size` bytes at `data`, creating the file
// when needed. Any failure to open, write or close throws KcException
// (FileNotOpened, AdapterErrorType, "Can't open file [%s] to write").
void WriteWholeFile(const std::string& path, const void* data, std::size_t size);

}  // namespace Serializable
