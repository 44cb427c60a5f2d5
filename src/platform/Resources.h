// Named resources compiled into the program as exact bytes (see
// tarvoque_embed_resources in cmake/). Each embedding target owns one table.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

struct ResourceEntry {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

struct ResourceTable {
  const ResourceEntry* entries;
  std::size_t count;
};

// The bytes of the named resource (names compare exactly), or nothing.
std::optional<std::string_view> FindResource(const ResourceTable& table, std::string_view name);

}  // namespace platform
