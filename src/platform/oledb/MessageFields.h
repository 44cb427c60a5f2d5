// Values into and out of the fields of a Firebird message, by the field's
// type, scale, length and null indicator. Used by rowsets and commands;
// pure functions over the given buffers, any thread.
#pragma once

#include "platform/oledb/FbClient.h"
#include "platform/oledb/FbValue.h"

namespace platform::oledb::provider {

// The value of field in message (which also holds the null indicator).
void ReadField(const FbField& field, const unsigned char* message, FbValue& value);
// Writes value into field of message and sets its null indicator; a status
// other than DBSTATUS_S_OK when it cannot be converted or does not fit.
DBSTATUS WriteField(const FbValue& value, const FbField& field, unsigned char* message);

}  // namespace platform::oledb::provider
