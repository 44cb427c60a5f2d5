// Accessors of a command and the rowsets it opens: binding arrays known by a
// handle, reference counted. A rowset shares its command's table, so that
// accessors made on the command serve the rowset too. One thread at a time.
#pragma once

#include "platform/oledb/OleDbInterfaces.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace platform::oledb::provider {

struct Accessor {
  DBACCESSORFLAGS flags = 0;
  std::vector<DBBINDING> bindings;
  DBLENGTH rowSize = 0;
  DBREFCOUNT references = 1;
};

class AccessorTable {
public:
  // Checks one binding beyond the common rules (ordinal range, conversion);
  // returns DBBINDSTATUS_OK when the owner accepts it.
  using BindingCheck = std::function<DBBINDSTATUS(const DBBINDING&, DBACCESSORFLAGS)>;

  // The IAccessor methods; errors set the thread's error info.
  HRESULT Create(DBACCESSORFLAGS flags, DBCOUNTITEM count, const DBBINDING bindings[], DBLENGTH rowSize,
                 HACCESSOR* handle, DBBINDSTATUS statuses[], const BindingCheck& check);
  HRESULT AddRef(HACCESSOR handle, DBREFCOUNT* count);
  HRESULT Release(HACCESSOR handle, DBREFCOUNT* count);
  HRESULT GetBindings(HACCESSOR handle, DBACCESSORFLAGS* flags, DBCOUNTITEM* count,
                      DBBINDING** bindings) const;

  // Null when the handle is not one of this table's.
  const Accessor* Find(HACCESSOR handle) const
  {
    auto it = accessors_.find(handle);
    return it == accessors_.end() ? nullptr : &it->second;
  }

  // Changes whenever an accessor goes away: a handle a caller looked up
  // stays valid while this is unchanged (handles are never reused).
  std::uint64_t Removals() const { return removals_; }

private:
  std::unordered_map<HACCESSOR, Accessor> accessors_;
  std::uint64_t removals_ = 0;
  HACCESSOR next_ = 1;
};

}  // namespace platform::oledb::provider
