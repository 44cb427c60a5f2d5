// What the program asks an attachment about itself, in Firebird's own terms,
// so that every path asks it with the same words and reads the answer the
// same way. Constants and pure functions; any thread.
#pragma once

#include <string>

// The network protocol the attachment came over ("TCPv4", "XNET", ...); NULL
// or empty when the embedded engine in this process serves it.
#define KC_NETWORK_PROTOCOL_EXPRESSION "RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL')"

inline constexpr const char* NetworkProtocolQuery =
    "SELECT " KC_NETWORK_PROTOCOL_EXPRESSION " FROM RDB$DATABASE";

// The name the program shows for a reported protocol.
inline std::string ProtocolName(const std::string& reported)
{
  return reported.empty() ? std::string("embedded") : reported;
}
