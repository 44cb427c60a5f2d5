// The native connection parameters as the console composes and edits them:
// the comma text of three items, "database_name=<name>", "user_name=<user>",
// "password=<password>", where <name> is "localhost:<file>" for a database the
// local server opens and the bare file path for the embedded engine. Pure
// functions on the text; any thread.
#pragma once

#include "engine/Credentials.h"

#include <string>

class HcNativeParameters {
public:
  // The prefix that sends a database file to the local server.
  static constexpr const char* ServerPrefix = "localhost:";

  static std::string Compose(const std::string& databaseName, const std::string& userName,
                             const std::string& password);

  // The value of the first "database_name" item; empty when there is none.
  static std::string DatabaseName(const std::string& parameters);
  // The database file a database name points at: the name without the
  // server prefix.
  static std::string DatabaseFile(const std::string& parameters);
  // True when a database is named and the name is a bare path.
  static bool IsEmbedded(const std::string& parameters);
  static bool NamesDatabase(const std::string& parameters) { return !DatabaseName(parameters).empty(); }

  // The parameters for a newly chosen database file: the user name and
  // password of the current parameters when they have them, else the
  // credentials given; embedded when the current parameters are, or when
  // they name no database and embeddedByDefault is set.
  static std::string ForDatabaseFile(const std::string& current, const std::string& file,
                                     const HcCredentials& credentials, bool embeddedByDefault);

  // The current parameters with the server prefix removed (embedded) or put
  // back. Parameters that name no database, or name a server other than the
  // local one, come back unchanged.
  static std::string WithEmbedded(const std::string& current, bool embedded);
};
