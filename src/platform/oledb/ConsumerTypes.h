// The consumer types the provider binds and converts between, and the
// bytes each takes in a consumer buffer. Shared by accessors, rowsets and
// commands; pure functions, any thread.
#pragma once

#include "platform/oledb/OleDbTypes.h"

namespace platform::oledb::provider {

// The consumer types a binding may use.
bool IsSupportedBindingType(DBTYPE type);
// Whether a value of one consumer-visible type converts to another.
bool CanConvertType(DBTYPE from, DBTYPE to);
// Bytes a fixed-size type takes in a consumer buffer; 0 for variable ones.
DBLENGTH FixedSize(DBTYPE type);

}  // namespace platform::oledb::provider
