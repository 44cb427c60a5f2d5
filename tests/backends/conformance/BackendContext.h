// What the conformance suite needs to know of one backend: how to reach a
// database file through it, how to build it, what to check once a test is
// over, and the few places where the backends may answer differently. Every
// such difference is a flag or a number here, documented with the reason the
// backend has for it; the suite itself is written once and holds no backend
// names.
#pragma once

#include "engine/AbstractDatabase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct BackendContext {
  // Part of every test's name: DatabaseConformance.X/<name>.
  std::string name;
  // The access path the engine's factory builds this backend for.
  std::int32_t accessPath = 0;
  // The connection string that reaches the database file at this path with
  // the embedded engine, as SYSDBA.
  std::function<std::string(const std::string& databasePath)> connectionString;
  // A backend for a connection string, constructed but not connected.
  std::function<std::unique_ptr<KcAbstractDatabase>(const std::string& connectionString)> make;
  // Checks run after each test, once every backend of the test is gone
  // (for example that every object the backend created was released).
  std::function<void()> afterTest;

  // The log category of the record the backend's ProcessError writes for a
  // failure of its access layer.
  std::string errorCategory;
  // How that record's message begins (only its first line carries it).
  std::string errorPrefix;

  // ---- quirks ------------------------------------------------------------
  // AddSql appends its text as a line of its own (true), or exactly as it is,
  // so that a following text needs its own leading blank (false).
  bool addSqlAddsLines = true;
  // Open already makes the first row current, so IsEof is true right after
  // Open on an empty result; otherwise First fetches the first row and IsEof
  // tells only after it.
  bool openMakesFirstRowCurrent = true;
  // Statements commit themselves until the first BeginTransaction, Commit or
  // Rollback, and never again afterwards (true); or every statement outside
  // an explicit transaction commits itself (false).
  bool autoCommitEndsAtFirstTransactionCall = false;
  // BeginTransaction while a transaction is active fails with number 0
  // (true) or is ignored (false).
  bool nestedBeginFails = true;

  // The numbers of field and parameter failures.
  std::uint32_t unknownFieldError = 16;      // position out of range, unknown column name
  std::uint32_t fieldConversionError = 42;   // a value that does not fit the type asked for
  std::uint32_t noRowError = 38;             // a field read with no row at hand
  std::uint32_t unknownParameterError = 16;  // position out of range, unknown parameter name
  // The numbers of a transaction call before Connect, and of a statement
  // before Connect or after Disconnect: a backend that checks the connection
  // itself says 3, one that leaves it to its access layer says 0.
  std::uint32_t transactionWithoutConnectionError = 3;
  std::uint32_t statementWithoutConnectionError = 3;
};

// Test names and failure messages show the backend by its name.
inline void PrintTo(const BackendContext& context, std::ostream* out)
{
  *out << context.name;
}

// Every backend of the build, in access-path order.
const std::vector<BackendContext>& BackendContexts();
