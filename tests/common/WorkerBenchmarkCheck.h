// The whole benchmark over one access path as the programs run it: a worker
// builds the backend on its own thread and answers the calling thread's
// queue; 100 devices, 5000 records committed every 500, then read back. The
// database is checked through the native backend. Written once, run by the
// tests of every backend.
#pragma once

#include "BenchmarkDatabaseFixture.h"
#include "engine/DatabaseLogic.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <string>

inline bool AwaitNotification(platform::ThreadMessageQueue& queue, std::uint32_t notification)
{
  MSG message;
  while (queue.Get(message, 120000)) {
    if (message.message == notification)
      return true;
  }
  return false;
}

inline void CheckWorkerBenchmark(std::int32_t accessPath, const std::string& connectionString,
                                 const HcDatabaseFactory& factory, const BenchmarkDatabaseFixture& database)
{
  platform::ThreadMessageQueue queue;
  HcDeviceList devices;
  GenerateDevices(devices, 100);
  {
    HcDatabaseLogic worker(connectionString, accessPath, nullptr, factory);
    worker.Post(UM_CREATE_TABLES, 0, 0);
    ASSERT_TRUE(AwaitNotification(queue, UM_TABLES_CREATED));
    worker.Post(UM_WRITE_DEVICES, 0, reinterpret_cast<LPARAM>(&devices));
    ASSERT_TRUE(AwaitNotification(queue, UM_DEVICES_WRITTEN));
    worker.Post(UM_SET_RECORD_COUNT, 0, 5000);
    ASSERT_TRUE(AwaitNotification(queue, UM_RECORD_COUNT_SET));
    worker.Post(UM_WRITE_RECORDS, 500, reinterpret_cast<LPARAM>(&devices));
    ASSERT_TRUE(AwaitNotification(queue, UM_WRITE_FINISHED));
    EXPECT_EQ(worker.GetProcessedCount(), 5000);

    worker.Post(UM_READ_ALL_RECORDS, 0, 0);
    ASSERT_TRUE(AwaitNotification(queue, UM_READ_FINISHED));
    EXPECT_EQ(worker.GetRecordCount(), 5000);
    EXPECT_EQ(worker.GetProcessedCount(), 5000);

    worker.Post(UM_DESCRIBE_CONNECTION, 0, 0);
    ASSERT_TRUE(AwaitNotification(queue, UM_CONNECTION_DESCRIBED));
    const HcConnectionInfo info = worker.GetConnectionInfo();
    EXPECT_EQ(info.protocol, "embedded") << info.error;
    EXPECT_FALSE(info.serverVersion.empty());
    EXPECT_TRUE(info.tablesPresent);
  }
  EXPECT_EQ(database.QueryLong("SELECT COUNT(*) FROM DEVICE_LIST"), 100);
  EXPECT_EQ(database.QueryLong("SELECT COUNT(*) FROM DEVICE_DATA"), 5000);
  // Fifty passes of the hundred devices, a day apart, committed every 500 records.
  EXPECT_EQ(database.QueryLong("SELECT COUNT(DISTINCT LAST_STATUS_CHANGE) FROM DEVICE_DATA"), 50);
  EXPECT_EQ(database.QueryLong("SELECT COUNT(DISTINCT RDB$RECORD_VERSION) FROM DEVICE_DATA"), 10);
  EXPECT_EQ(database.QueryLong(
                "SELECT COUNT(*) FROM DEVICE_DATA D JOIN DEVICE_LIST L ON L.SERIAL_NUMBER = D.SERIAL_NUMBER"),
            5000);
}
