// KcAdoDataSource: what the ADO access path takes from an OLE DB
// initialization string. The provider must be this program's Firebird
// provider; its data source names the database, with a "host:" or
// "host/port:" prefix for a server and as a bare path (or alias) for the
// embedded engine. A value type; any thread.
#pragma once

#include <string>
#include <string_view>

struct KcAdoDataSource {
  // The program id of the Firebird OLE DB provider, compared without regard to case.
  static constexpr const char* ProviderProgramId = "Tarvoque.Firebird";

  std::string DatabaseName;  // without the host prefix
  std::string HostName;      // empty for the embedded engine
  int Port = -1;             // -1: the client's default
  std::string UserName;
  std::string Password;

  bool IsEmbedded() const { return HostName.empty(); }

  // Reads "Provider", "Data Source", "User ID" and "Password"; other items
  // are ignored. Returns false and a reason (which never holds the password)
  // for a missing or foreign provider, a missing data source or a malformed
  // server prefix.
  static bool Parse(std::string_view connectionString, KcAdoDataSource& dataSource, std::string& reason);

  // Splits "host:path", "host/port:path" and "[ipv6]/port:path" into host,
  // port and path; anything else (a path starting with "/", a name without
  // ":") is a bare name for the embedded engine. False for an empty host or
  // a port that is not a number from 1 to 65535.
  static bool SplitDataSource(std::string_view dataSource, KcAdoDataSource& dataSourceOut,
                              std::string& reason);
};
