// Where the program lives and what version it is, and the resolution of
// paths given relative to the program's folder ("../Config/X.xml").
// Stateless; any thread.
#pragma once

#include <optional>
#include <string>

// The executable's path as the system reports it; empty if it cannot be read.
std::string GetProgramPath();
// The program path up to, and without, its last '/'; the whole path if it has none.
std::string GetProgramFolder();
// The program folder, '/', and the relative path, with "folder/../" steps
// folded away (see FoldParentSteps).
std::string ResolvePath(const std::string& relativePath);
// Folds "name/../" pairs, first occurrence first, until none is left. A "../"
// that starts within the first three characters, or has no '/' before the
// folder name it would remove, stays in place.
std::string FoldParentSteps(std::string path);
// The product version as "major.minor.patch.build"; nothing when the build
// carries no version.
std::optional<std::string> GetProgramVersion();
