// The system's 8-bit character string: bytes as the operator typed them, no
// encoding attached. It is exactly a std::string, so every standard string
// operation applies; the serialization library writes its class name
// "KcAnsiString" beside each string property it stores.
#pragma once

#include <string>

using KcAnsiString = std::string;
