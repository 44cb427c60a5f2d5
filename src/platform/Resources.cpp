#include "platform/Resources.h"

namespace platform {

std::optional<std::string_view> FindResource(const ResourceTable& table, std::string_view name)
{
  for (std::size_t i = 0; i < table.count; ++i) {
    const ResourceEntry& entry = table.entries[i];
    if (name == entry.name)
      return std::string_view(reinterpret_cast<const char*>(entry.data), entry.size);
  }
  return std::nullopt;
}

}  // namespace platform
