// Fixtures for the provider tests: a fresh Firebird database in a temporary
// folder made and read back through the OO API directly (not through the
// provider under test), and small helpers over the OLE DB interfaces.
#pragma once

#include "platform/com/ErrorInfo.h"
#include "platform/oledb/OleDbInterfaces.h"
#include "platform/oledb/OleDbProperties.h"

#include "TempFolder.h"

#include <optional>
#include <string>

namespace tarvoque::test {

class TestDatabase {
public:
  // server: "localhost:3050" style host for a server database (made by the
  // server, so the folder is opened to it), empty for an embedded one.
  explicit TestDatabase(const std::string& server = {}, const std::string& password = {});
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& Folder() const { return folder_.Path(); }
  // Runs statements through the OO API in their own transaction.
  void Execute(const std::string& sql);
  // The first column of the first row as text; nullopt for NULL or no row.
  std::optional<std::string> QueryText(const std::string& sql);

private:
  std::string Name() const { return server_.empty() ? path_ : server_ + ":" + path_; }
  TempFolder folder_{"tarvoque-oledb"};  // open to the server's user
  std::string path_;
  std::string server_;
  std::string password_;
};

// Error info the failing call left on this thread; "<none>" when there is none.
std::string TakeErrorDescription();

// A data source of the provider made through the class registry, with the
// given initialization properties set (empty optionals are left out).
struct InitProperties {
  std::optional<std::u16string> dataSource;
  std::optional<std::u16string> userId;
  std::optional<std::u16string> password;
  std::optional<std::u16string> location;
};
HRESULT SetInitProperties(IDBProperties* properties, const InitProperties& values);

}  // namespace tarvoque::test
