// Values between the provider's value form and a VARIANT; a text becomes a
// BSTR the variant owns. Used by the consumer conversions; any thread.
#pragma once

#include "platform/oledb/FbValue.h"

namespace platform::oledb::provider {

DBSTATUS ToVariant(const FbValue& value, VARIANT& variant);
DBSTATUS FromVariant(const VARIANT& variant, FbValue& value);

}  // namespace platform::oledb::provider
