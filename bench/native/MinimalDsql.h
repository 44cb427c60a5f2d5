// The yardstick of the native-path benchmark: the least code that does the
// benchmark's work over the client library's DSQL calls, with none of the
// program's layers in between. One attachment and one statement handle per
// object; attaching and detaching are not part of what it times.
// Single thread: construct, use and destroy it on one thread.
#pragma once

#include "platform/FileTimeApi.h"
#include "platform/firebird/ClientLibrary.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A failure of a DSQL call, with the client library's message.
struct MinimalDsqlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class MinimalDsqlLoop {
public:
  // Attaches to a database file through the embedded engine alone. With
  // forcedWrites set, the attachment also switches the file's forced writes
  // on (1) or off (0); the setting stays with the file.
  MinimalDsqlLoop(const platform::firebird::ClientApi& api, const std::string& databaseName,
                  const std::string& userName, const std::string& password, int forcedWrites = -1);
  // Drops the statement, rolls back an open transaction, detaches; never throws.
  ~MinimalDsqlLoop();
  MinimalDsqlLoop(const MinimalDsqlLoop&) = delete;
  MinimalDsqlLoop& operator=(const MinimalDsqlLoop&) = delete;

  // The worker's write run: records / serials.size() whole passes over the
  // devices; pass p stamps LAST_STATUS_CHANGE with firstDay + p days, each
  // record adds 6 * (rand() % 100) to its device's DATA (starting at 0), and
  // every commitInterval records the transaction is committed and a new one
  // started. insertText has positional "?" markers in the order
  // SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA. The statement is prepared for
  // every record (the program's workload) and executed with an input XSQLDA
  // built once: the least the client library needs. With describeEachRecord
  // the bind is also described for every record, as the program's first
  // native path did. Returns the seconds from the first transaction's start
  // to the last commit; written is the records written.
  double Write(const std::string& insertText, const std::vector<std::string>& serials, std::int32_t records,
               std::uint32_t commitInterval, const FILETIME& firstDay, std::int32_t& written,
               bool describeEachRecord = false);

  // Prepares and runs selectText (SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA)
  // in one transaction and fetches every row, converting the three columns
  // into a string, a FILETIME and an integer as the program reads them.
  // Returns the seconds taken; rows and checksum tell what was read.
  double Read(const std::string& selectText, std::int64_t& rows, std::uint64_t& checksum);

  // Drops the statement handle and allocates a new one, so that nothing this
  // attachment prepared keeps a table in use (another attachment may drop it).
  void ReleaseStatement();

  // Runs one statement in its own transaction (setup work, untimed).
  void Execute(const std::string& sql);
  // The first column of a one-row integer query, in its own transaction.
  std::int64_t QueryInteger(const std::string& sql);

private:
  void Check(const ISC_STATUS* status, const char* call) const;
  void Start();
  void Commit();

  const platform::firebird::ClientApi& api_;
  isc_db_handle database_ = 0;
  isc_tr_handle transaction_ = 0;
  isc_stmt_handle statement_ = 0;
};
