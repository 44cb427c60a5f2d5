// The fixture of the conformance suite: one backend of BackendContexts()
// against a fresh embedded database per test, what it logged, and what the
// database holds read back over a separate native connection. Each test owns
// its fixture and uses it on the test's thread (generic operations on a
// worker it joins). Not in an anonymous namespace: the suite's files all
// register their tests on this one class.
#pragma once

#include "BackendContext.h"
#include "BenchmarkDatabaseFixture.h"
#include "LogCapture.h"

#include "engine/AbstractDatabase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>

class DatabaseConformance : public ::testing::TestWithParam<BackendContext> {
protected:
  DatabaseConformance() : log(database.Folder().File("test.log")) {}

  void TearDown() override
  {
    if (Context().afterTest)
      Context().afterTest();
  }

  const BackendContext& Context() const { return GetParam(); }
  std::string ConnectionString() const { return Context().connectionString(database.Path()); }
  std::unique_ptr<KcAbstractDatabase> Make() const { return Context().make(ConnectionString()); }
  std::unique_ptr<KcAbstractDatabase> Connected() const
  {
    auto backend = Make();
    backend->Connect();
    return backend;
  }

  // The statement in a transaction of its own.
  static void Run(KcAbstractDatabase& backend, const std::string& sql)
  {
    backend.BeginTransaction();
    backend.ExecuteSql(sql);
    backend.Commit();
  }
  // Opens the query and makes its first row current, as callers do.
  static void OpenFirst(KcAbstractDatabase& backend, const std::string& sql)
  {
    backend.OpenSql(sql);
    if (!backend.IsEof())
      backend.First();
  }

  std::int32_t Count(const std::string& table) const
  {
    return database.QueryLong("SELECT COUNT(*) FROM " + table);
  }
  std::int32_t BenchmarkTables() const
  {
    return database.QueryLong(
        "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('DEVICE_LIST', 'DEVICE_DATA')");
  }

  // The failures the backend's ProcessError logged since the mark: only the
  // first record of each carries the prefix.
  std::size_t LoggedFailures() const
  {
    return log.Matching({Context().errorCategory, Context().errorPrefix}).size();
  }
  // How many failures of a generic operation were logged since the mark. The
  // message is the access layer's own text, a record per line; the records of
  // one call follow each other with the same location, so consecutive calls
  // from the same place count once.
  std::size_t GenericFailures(const std::string& operation) const
  {
    std::size_t calls = 0;
    std::string previous;
    for (const std::string& line : log.Lines()) {
      const bool matched = line.find("Exception!") != std::string::npos &&
                           line.find("CRITICAL") != std::string::npos &&
                           line.find("HcGenericDatabase<T>::" + operation) != std::string::npos;
      const std::string location = matched ? line.substr(line.rfind('[')) : std::string();
      if (matched && location != previous)
        ++calls;
      previous = location;
    }
    return calls;
  }

  // The generic operations run where the programs run them: on a thread of
  // their own, not the one that owns the program's COM initialisation.
  template <typename Body>
  static void OnWorkerThread(Body&& body)
  {
    std::thread worker(std::forward<Body>(body));
    worker.join();
  }

  BenchmarkDatabaseFixture database;
  LogCapture log;
};
