// The property sets and property ids the Firebird provider understands, with
// their published values.
#pragma once

#include "platform/com/Guid.h"
#include "platform/oledb/OleDbTypes.h"

inline constexpr GUID DBPROPSET_DBINIT{
    0xC8B522BC, 0x5CF3, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
inline constexpr GUID DBPROPSET_DATASOURCEINFO{
    0xC8B522BB, 0x5CF3, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};

// DBPROPSET_DBINIT
constexpr DBPROPID DBPROP_AUTH_PASSWORD = 0x09;
constexpr DBPROPID DBPROP_AUTH_USERID = 0x0C;
constexpr DBPROPID DBPROP_INIT_DATASOURCE = 0x3B;
constexpr DBPROPID DBPROP_INIT_LOCATION = 0x3C;

// DBPROPSET_DATASOURCEINFO
constexpr DBPROPID DBPROP_DBMSNAME = 0x28;
constexpr DBPROPID DBPROP_DBMSVER = 0x29;
constexpr DBPROPID DBPROP_PROVIDERNAME = 0x60;
constexpr DBPROPID DBPROP_PROVIDERVER = 0x62;
constexpr DBPROPID DBPROP_SUPPORTEDTXNISOLEVELS = 0x6C;
