#include "backends/ado/AdoDataSource.h"

#include "engine/ConnectionText.h"

#include <charconv>

bool KcAdoDataSource::SplitDataSource(std::string_view dataSource, KcAdoDataSource& out, std::string& reason)
{
  out.HostName.clear();
  out.Port = -1;
  out.DatabaseName = std::string(dataSource);

  std::string_view host;
  std::string_view rest;
  if (!dataSource.empty() && dataSource.front() == '[') {
    // An IPv6 address is bracketed so that its colons do not end the host.
    const std::size_t close = dataSource.find(']');
    if (close == std::string_view::npos) {
      reason = "The data source has an unclosed \"[\" in its server address.";
      return false;
    }
    host = dataSource.substr(1, close - 1);
    rest = dataSource.substr(close + 1);
    if (rest.empty() || (rest.front() != ':' && rest.front() != '/')) {
      reason = "The data source's server address must be followed by \":\" and the database path.";
      return false;
    }
  } else {
    const std::size_t colon = dataSource.find(':');
    // No colon, or a leading "/" (an absolute path that happens to hold a
    // colon): a bare name for the embedded engine.
    if (colon == std::string_view::npos || dataSource.front() == '/')
      return true;
    const std::size_t slash = dataSource.substr(0, colon).find('/');
    const std::size_t hostEnd = slash == std::string_view::npos ? colon : slash;
    host = dataSource.substr(0, hostEnd);
    rest = dataSource.substr(hostEnd);
  }
  if (host.empty()) {
    reason = "The data source names no server before \":\".";
    return false;
  }
  if (rest.front() == '/') {
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
      reason = "The data source's port must be followed by \":\" and the database path.";
      return false;
    }
    const std::string_view portText = rest.substr(1, colon - 1);
    int port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() || port < 1 ||
        port > 65535) {
      reason = "The data source's port \"" + std::string(portText) + "\" is not a number from 1 to 65535.";
      return false;
    }
    out.Port = port;
    rest = rest.substr(colon);
  }
  out.HostName = std::string(host);
  out.DatabaseName = std::string(rest.substr(1));
  if (out.DatabaseName.empty()) {
    reason = "The data source names no database after the server.";
    return false;
  }
  return true;
}

bool KcAdoDataSource::Parse(std::string_view connectionString, KcAdoDataSource& dataSource,
                            std::string& reason)
{
  const KcConnectionText text = KcConnectionText::Parse(connectionString);
  if (!text.Has("Provider")) {
    reason = std::string("The connection string names no provider; the ADO path needs Provider=") +
             ProviderProgramId + ".";
    return false;
  }
  const std::string provider = text.Value("Provider");
  if (!KcConnectionText::SameName(provider, ProviderProgramId)) {
    reason = "The provider \"" + provider + "\" is not supported; the ADO path serves only " +
             ProviderProgramId + ".";
    return false;
  }
  const std::string source = text.Value("Data Source");
  if (source.empty()) {
    reason = "The connection string names no data source.";
    return false;
  }
  // The driver hands the name on as a C string, which would end at the NUL.
  if (source.find('\0') != std::string::npos) {
    reason = "The data source holds a NUL character, which no database name can.";
    return false;
  }
  if (!SplitDataSource(source, dataSource, reason))
    return false;
  dataSource.UserName = text.Value("User ID");
  dataSource.Password = text.Value("Password");
  return true;
}
