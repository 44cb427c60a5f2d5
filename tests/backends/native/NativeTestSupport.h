// Helpers of the native backend tests: connection strings in the backend's
// comma-text form, with the server's password where a test needs one.
#pragma once

#include "engine/CommaText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace native_test {

inline std::string ServerPassword()
{
  const char* password = std::getenv("TARVOQUE_SERVER_PASSWORD");
  return password != nullptr && *password != '\0' ? password : "quartzelk";
}

inline std::string ConnectionString(const std::string& databaseName,
                                    const std::string& password = ServerPassword())
{
  return KcCommaText::Join({"database_name=" + databaseName, "user_name=SYSDBA", "password=" + password});
}

}  // namespace native_test
