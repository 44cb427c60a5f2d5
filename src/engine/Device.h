// One simulated network printer and the generation of the device list.
// The list is built on the user-interface thread and then read and updated by
// the worker during the commands that carry it; its owner leaves it alone
// until the command's answer arrives.
#pragma once

#include "platform/FileTimeApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HcDevice {
public:
  FILETIME CreationDate{};
  std::int32_t Data = 0;
  std::string Info = "Simulated printer data";
  FILETIME LastStatusChange{};
  std::string MacAddress = "00.00.00.00.00.00";
  std::string Manufacturer = "Vantu";
  std::string Model;
  std::string NetworkAddress;
  std::string SerialNumber;
  // Position in the generated list (0 for a device made by hand): the
  // worker draws each device's data steps from a generator of that device's
  // own, so any slice of the list gets the values the whole list would.
  std::int32_t Index = 0;
};

using HcDeviceList = std::vector<std::unique_ptr<HcDevice>>;

// Replaces the list's content by count devices (0 and more), all created
// today at local midnight. Texts follow the device index: network address
// "172.17.<i/100+1>.<i%100+2>", model "Quindo <1000+100*(i%10)>" with a "c"
// for the second five, serial number "SN%05d".
void GenerateDevices(HcDeviceList& devices, std::int32_t count);
void GenerateDevices(HcDeviceList& devices, std::int32_t count, const FILETIME& creationDate);

// The current local date at 00:00, its calendar fields stored as they are
// (the database keeps local times without a zone).
FILETIME LocalMidnightToday();
