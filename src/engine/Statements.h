// The benchmark's SQL statement set, compiled into the program as named
// resources with their exact bytes (CR LF line ends, trailing blanks and the
// block comment included). Any thread.
#pragma once

#include <string>

// The text of the named statement, or an empty string when there is none.
std::string LoadStatement(const std::string& name);
