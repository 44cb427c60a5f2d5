// The credentials setting: the user name and password the programs put into
// the connection parameters they compose. Kept in ../Config/Credentials.xml
// beside the program (mode 0600); the defaults are the server's stock ones.
// Main thread.
#pragma once

#include <string>

struct HcCredentials {
  std::string UserName = "SYSDBA";
  std::string Password = "quartzelk";
};

// The stored credentials, or the defaults when the file is missing or unreadable.
HcCredentials LoadCredentials();
