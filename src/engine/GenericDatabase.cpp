#include "engine/GenericDatabase.h"

#include "engine/AttachmentQueries.h"
#include "engine/EngineLog.h"

const char* const ExistingTablesQuery =
    "SELECT (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'DEVICE_DATA'), "
    "(SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'DEVICE_LIST') FROM RDB$DATABASE";

const char* const SliceCountQuery =
    "SELECT COUNT(*) FROM DEVICE_DATA WHERE SERIAL_NUMBER BETWEEN :FIRST_SERIAL AND :LAST_SERIAL";
const char* const SliceDataQuery =
    "SELECT SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA FROM DEVICE_DATA WHERE SERIAL_NUMBER BETWEEN "
    ":FIRST_SERIAL AND "
    ":LAST_SERIAL";

void LogGenericFailure(const KcException& failure, const char* function, const char* file, int line)
{
  EngineLog("Exception!", 5, failure.GetMessageText(), file, function, line);
}

void LogMissingBackend(const char* function, const char* file, int line)
{
  EngineLog("Exception!", 5, "No database connection.", file, function, line);
}

void TruncateToSeconds(FILETIME& time)
{
  const std::uint64_t ticks = platform::ToTicks(time);
  if (ticks == 0)
    return;
  SYSTEMTIME fields;
  if (!platform::FileTimeToSystemTime(time, fields))
    return;
  time = platform::FromTicks(ticks - fields.wMilliseconds * platform::TicksPerMillisecond);
}

HcConnectionInfo DescribeBackendConnection(KcAbstractDatabase& backend)
{
  HcConnectionInfo info;
  try {
    info.connected = backend.IsConnected();
    if (!info.connected) {
      info.error = "not connected";
      return info;
    }
    const bool ownTransaction = !backend.InTransaction();
    if (ownTransaction)
      backend.BeginTransaction();
    backend.OpenSql("SELECT " KC_NETWORK_PROTOCOL_EXPRESSION
                    ", RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION'), "
                    "MON$FORCED_WRITES, MON$PAGE_SIZE, MON$PAGE_BUFFERS FROM MON$DATABASE");
    if (!backend.IsEof()) {
      backend.First();
      backend.GetString(info.protocol, 0);
      backend.GetString(info.serverVersion, 1);
      std::int32_t forcedWrites = 0;
      backend.GetLong(forcedWrites, 2);
      info.forcedWrites = forcedWrites != 0;
      backend.GetLong(info.pageSize, 3);
      backend.GetLong(info.buffers, 4);
    }
    info.protocol = ProtocolName(info.protocol);
    backend.OpenSql(
        "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('DEVICE_LIST', 'DEVICE_DATA')");
    std::int32_t tables = 0;
    if (!backend.IsEof()) {
      backend.First();
      backend.GetLong(tables, 0);
    }
    info.tablesPresent = tables == 2;
    info.tablesPartlyPresent = tables == 1;
    if (info.tablesPresent) {
      backend.OpenSql("SELECT COUNT(*), MIN(SERIAL_NUMBER), MAX(SERIAL_NUMBER) FROM DEVICE_LIST");
      if (!backend.IsEof()) {
        backend.First();
        backend.GetLong(info.storedDevices, 0);
        if (info.storedDevices > 0) {
          backend.GetString(info.firstSerial, 1);
          backend.GetString(info.lastSerial, 2);
        }
      }
    }
    if (ownTransaction)
      backend.Commit();
  } catch (const KcException& failure) {
    info.error = failure.GetMessageText();
  }
  return info;
}

void EnsureDateTimeDomain(KcAbstractDatabase& backend)
{
  const bool ownTransaction = !backend.InTransaction();
  if (ownTransaction)
    backend.BeginTransaction();
  backend.OpenSql("SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'DATETIME'");
  std::int32_t present = 0;
  if (!backend.IsEof()) {
    backend.First();
    backend.GetLong(present, 0);
  }
  if (present == 0)
    backend.ExecuteSql("CREATE DOMAIN DATETIME AS TIMESTAMP");
  if (ownTransaction)
    backend.Commit();
}
