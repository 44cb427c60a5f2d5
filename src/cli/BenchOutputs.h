// The runner's output files (CSV, JSON, graph): each is checked before the
// measurement, so that a run is not spent on a file that cannot be written,
// and written whole afterwards with every write, flush and close checked.
// Failures come back as one line that names the file. Main thread.
#pragma once

#include <string>

// False when the file cannot be made: its folder is missing or not
// writable, or the name is a folder or a file that cannot be written.
bool CheckOutputFile(const std::string& path, std::string& error);
// Replaces the file's content; false when any byte did not reach it.
bool WriteOutputFile(const std::string& path, const std::string& content, std::string& error);
