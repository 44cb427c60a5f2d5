#include "engine/Device.h"

#include <cstdio>

FILETIME LocalMidnightToday()
{
  SYSTEMTIME local;
  platform::FileTimeToLocalSystemTime(platform::GetSystemTimeAsFileTime(), local);
  local.wHour = local.wMinute = local.wSecond = local.wMilliseconds = 0;
  FILETIME midnight;
  platform::SystemTimeToFileTime(local, midnight);
  return midnight;
}

void GenerateDevices(HcDeviceList& devices, std::int32_t count)
{
  GenerateDevices(devices, count, LocalMidnightToday());
}

void GenerateDevices(HcDeviceList& devices, std::int32_t count, const FILETIME& creationDate)
{
  devices.clear();
  if (count <= 0)
    return;
  devices.reserve(static_cast<std::size_t>(count));
  char text[48];
  for (std::int32_t i = 0; i < count; ++i) {
    auto device = std::make_unique<HcDevice>();
    std::snprintf(text, sizeof text, "172.17.%d.%d", i / 100 + 1, i % 100 + 2);
    device->NetworkAddress = text;
    const int model = 1000 + 100 * (i % 10);
    std::snprintf(text, sizeof text, i % 10 < 5 ? "Quindo %d" : "Quindo %dc", model);
    device->Model = text;
    std::snprintf(text, sizeof text, "SN%05d", i);
    device->SerialNumber = text;
    device->CreationDate = creationDate;
    device->Index = i;
    devices.push_back(std::move(device));
  }
}
