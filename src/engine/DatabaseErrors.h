// Message numbers of KcDatabaseException (type 6), shared by every backend.
#pragma once

#include <cstdint>

namespace DatabaseError {

constexpr std::uint32_t Unclassified = 0;        // text carries the access layer's message
constexpr std::uint32_t ConnectFailed = 1;       // connection or database file/path could not be opened
constexpr std::uint32_t NoConnection = 3;        // connection lost, no statement yet, not connected
constexpr std::uint32_t FieldOutOfRange = 16;    // field position out of range or unknown column
constexpr std::uint32_t ServerUnavailable = 20;  // refused or not running
constexpr std::uint32_t FileNotFound = 22;
constexpr std::uint32_t LoginRejected = 24;  // user name and password not defined
constexpr std::uint32_t HostNotFound = 29;
constexpr std::uint32_t ComInitFailed = 33;
constexpr std::uint32_t FirstFailed = 37;      // First found no row and the command reported an error
constexpr std::uint32_t NoRowData = 38;        // field read while no row data is bound
constexpr std::uint32_t ClientNotLoaded = 40;  // client library could not be loaded
constexpr std::uint32_t BindFailed = 41;
constexpr std::uint32_t FieldReadFailed = 42;

}  // namespace DatabaseError
