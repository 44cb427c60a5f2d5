// Numbers out of the provider's value form: exact integers within a
// type's range, reals and booleans, each from text as well. Used by the
// conversion files; pure functions, any thread.
#pragma once

#include "platform/oledb/FbValue.h"

#include <cstdint>

namespace platform::oledb::provider {

// The value as an integer within [minimum, maximum], its bits in bits.
DBSTATUS AsInteger(const FbValue& value, std::int64_t minimum, std::uint64_t maximum, std::uint64_t& bits);
DBSTATUS AsReal(const FbValue& value, double& real);
DBSTATUS AsBoolean(const FbValue& value, bool& result);
// The range of an integer consumer type.
DBSTATUS IntegerRangeOf(DBTYPE type, std::int64_t& minimum, std::uint64_t& maximum);
// Stores the low bits of bits as an integer of type's width.
void StoreInteger(unsigned char* target, DBTYPE type, std::uint64_t bits);

}  // namespace platform::oledb::provider
