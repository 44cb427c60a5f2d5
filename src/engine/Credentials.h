// The credentials setting: the user name and password the programs put into
// the connection parameters they compose. Kept in Credentials.xml in the
// program's settings folder (KcProgramFiles), readable by its owner only
// (0600) because it holds a password; the defaults are the server's stock
// ones. Main thread.
#pragma once

#include <string>

struct HcCredentials {
  std::string UserName = "SYSDBA";
  std::string Password = "quartzelk";
};

// Credentials.xml in the program's settings folder: ../Config beside the
// program, or the user's configuration folder when installed.
std::string CredentialsFilePath();

// The stored credentials, or the defaults when the file is missing or cannot
// be read whole. Every file that is there but cannot be read (not a regular
// file, a symbolic-link loop, damaged, a value missing or holding elements)
// gives one WARNING record of category "CONFIG" naming the file and the
// reason, and so does a file that others than its owner may access (its
// credentials are used all the same). Never throws.
HcCredentials LoadCredentials();
HcCredentials LoadCredentials(const std::string& path);

// Writes the credentials file (replaced whole, mode 0600). False, with a WARNING record,
// when it cannot be written. Never throws.
bool SaveCredentials(const HcCredentials& credentials);
bool SaveCredentials(const HcCredentials& credentials, const std::string& path);
