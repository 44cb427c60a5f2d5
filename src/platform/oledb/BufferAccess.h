// Values at any address of a Firebird message or a consumer buffer, which
// keep no alignment: copied byte by byte. Used by the conversion files only;
// pure, any thread.
#pragma once

#include <cstring>

namespace platform::oledb::provider {

template <typename T>
T Load(const unsigned char* source)
{
  T value;
  std::memcpy(&value, source, sizeof value);
  return value;
}

template <typename T>
void Store(unsigned char* target, T value)
{
  std::memcpy(target, &value, sizeof value);
}

}  // namespace platform::oledb::provider
