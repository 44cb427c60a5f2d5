// Values between the provider's value form and a consumer's buffer of a
// given type: numbers, dates, texts (cut to the buffer) and variants. Used
// by rowsets and commands; pure functions, any thread.
#pragma once

#include "platform/oledb/FbValue.h"

namespace platform::oledb::provider {

// Converts value to type into target (null: only the length is computed);
// target holds cbMaxLen bytes for variable types. length receives the
// length of the whole value in bytes (before truncation).
DBSTATUS ToConsumer(const FbValue& value, DBTYPE type, DBLENGTH cbMaxLen, unsigned char* target,
                    DBLENGTH& length);
// Reads a consumer value of type from source; length is the bound length or
// ~0 when the length part is not bound.
DBSTATUS FromConsumer(DBTYPE type, const unsigned char* source, DBLENGTH length, DBLENGTH cbMaxLen,
                      FbValue& value);

}  // namespace platform::oledb::provider
