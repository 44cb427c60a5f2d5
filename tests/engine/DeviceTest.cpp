#include "engine/Device.h"

#include <gtest/gtest.h>

TEST(GenerateDevices, TextsFollowTheIndex)
{
  HcDeviceList devices;
  FILETIME today = LocalMidnightToday();
  GenerateDevices(devices, 100000, today);
  ASSERT_EQ(devices.size(), 100000u);
  struct Case {
    int index;
    const char* address;
    const char* model;
    const char* serial;
  };
  const Case cases[] = {
      {0, "172.17.1.2", "Quindo 1000", "SN00000"},   {4, "172.17.1.6", "Quindo 1400", "SN00004"},
      {5, "172.17.1.7", "Quindo 1500c", "SN00005"},  {99, "172.17.1.101", "Quindo 1900c", "SN00099"},
      {100, "172.17.2.2", "Quindo 1000", "SN00100"}, {99999, "172.17.1000.101", "Quindo 1900c", "SN99999"},
  };
  for (const Case& c : cases) {
    const HcDevice& device = *devices[static_cast<std::size_t>(c.index)];
    EXPECT_EQ(device.NetworkAddress, c.address);
    EXPECT_EQ(device.Model, c.model);
    EXPECT_EQ(device.SerialNumber, c.serial);
    EXPECT_EQ(platform::ToTicks(device.CreationDate), platform::ToTicks(today));
    EXPECT_EQ(device.Data, 0);
    EXPECT_EQ(device.Info, "Simulated printer data");
    EXPECT_EQ(device.MacAddress, "00.00.00.00.00.00");
    EXPECT_EQ(device.Manufacturer, "Vantu");
    EXPECT_EQ(platform::ToTicks(device.LastStatusChange), 0u);
  }
  GenerateDevices(devices, 0);
  EXPECT_TRUE(devices.empty());
}

TEST(GenerateDevices, CreationDateIsLocalMidnight)
{
  SYSTEMTIME fields;
  ASSERT_TRUE(platform::FileTimeToSystemTime(LocalMidnightToday(), fields));
  EXPECT_EQ(fields.wHour, 0);
  EXPECT_EQ(fields.wMinute, 0);
  EXPECT_EQ(fields.wSecond, 0);
  EXPECT_EQ(fields.wMilliseconds, 0);
  SYSTEMTIME local;
  platform::FileTimeToLocalSystemTime(platform::GetSystemTimeAsFileTime(), local);
  EXPECT_EQ(fields.wDay, local.wDay);
}
