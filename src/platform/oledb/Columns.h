// Column descriptions of an output message in the form IColumnsInfo hands
// them out (task memory owned by the caller). Any thread.
#pragma once

#include "platform/oledb/FbClient.h"
#include "platform/oledb/OleDbInterfaces.h"

namespace platform::oledb::provider {

HRESULT DescribeColumns(const FbMessage& message, DBORDINAL* count, DBCOLUMNINFO** info, OLECHAR** strings);
HRESULT MapColumns(const FbMessage& message, DBORDINAL count, const DBID ids[], DBORDINAL columns[]);

}  // namespace platform::oledb::provider
