// The text of any value in the provider's value form. Used by the
// conversion files; pure, any thread.
#pragma once

#include "platform/oledb/FbValue.h"

#include <string>
#include <string_view>

namespace platform::oledb::provider {

DBSTATUS AsText(const FbValue& value, std::string& storage, std::string_view& text);

}  // namespace platform::oledb::provider
