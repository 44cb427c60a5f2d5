// TRepository: the console's data module. It owns the two connection
// settings (read when it is created, written when it is destroyed) and the
// one benchmark worker of the last Connect, and it is the only way the main
// window talks to that worker. Created first, destroyed last; UI thread only.
#pragma once

#include "app/Settings.h"
#include "engine/BenchmarkDatabase.h"
#include "engine/Credentials.h"
#include "engine/DatabaseLogic.h"
#include "engine/Device.h"
#include "platform/Messages.h"

#include <cstdint>
#include <memory>
#include <string>

class HiOperatorPrompts;

class TRepository {
public:
  // configFolder holds DataSource.xml and NativeConnection.xml; a relative
  // folder is resolved against the program's folder. Reads both files.
  explicit TRepository(HcDatabaseFactory factory, std::string configFolder = "../Config");
  // Stops and releases the worker, then writes both settings files.
  ~TRepository();
  TRepository(const TRepository&) = delete;
  TRepository& operator=(const TRepository&) = delete;

  // 0: the native database file; 1 and 2: the OLE DB initialization string;
  // anything else does nothing.
  void SelectDataSource(std::int32_t accessPath, HiOperatorPrompts& prompts);
  // Lets the operator choose a database file; a file that does not exist is
  // created as a benchmark database first, when the operator agrees. The
  // parameters change only when a usable file was chosen.
  void SelectNativeDatabase(HiOperatorPrompts& prompts);
  // Edits the data-source string; an empty one starts from
  // DefaultOleDbDataSource, so that a new operator has something to accept.
  // The editor's connection test builds the backend of the access path (1
  // ADO, 2 OLE DB) through the factory. It refuses the ADO path while the
  // worker is on it: ADO backends share one statement, which a second one
  // would take from the worker.
  void SelectOleDbDataSource(std::int32_t accessPath, HiOperatorPrompts& prompts);

  // "Provider=Tarvoque.Firebird;Data Source=<name>;User ID=<user>": the
  // database the native parameters name, reached the way they reach it (a
  // bare path embedded, "localhost:" through the server), and the
  // credentials' user. No password: the embedded engine needs none, and one
  // for a server is the operator's to type.
  static std::string DefaultOleDbDataSource(const std::string& nativeParameters,
                                            const HcCredentials& credentials);
  // The backend the factory builds for the access path, connected on a
  // thread of its own and asked what it runs on; every failure is in the
  // result's error. Blocks; any thread.
  static HcConnectionInfo TestConnection(const HcDatabaseFactory& factory, std::int32_t accessPath,
                                         const std::string& connectionString);

  // Whether the native parameters open their file with the embedded engine;
  // without a database named, the choice kept for the next file chosen.
  bool IsEmbedded() const;
  // False when the parameters name a server other than the local one, which
  // cannot be turned into a file of this machine.
  bool SetEmbedded(bool embedded);

  // A new worker for the access path, its notifications going to window;
  // the previous worker is then destroyed, which waits until it has run
  // every command it was given. An access path outside 0..2 does nothing.
  void Connect(std::int32_t accessPath, HWND window);
  // Asks a running bulk command to stop after its current record, then
  // destroys the worker (waiting for it). Nothing without a worker.
  void Disconnect();

  bool HasWorker() const { return worker_ != nullptr; }
  // Counts the workers created, so a wait can tell that its worker was
  // replaced while it waited.
  std::uint32_t WorkerGeneration() const { return generation_; }
  // False without a worker, or once its thread has ended.
  bool WorkerRunning() const;

  // Worker commands; each returns false, posting nothing, without a worker.
  bool CreateTables();
  bool DropTables();
  bool CreateDevices(HcDeviceList& devices);
  bool SetRecordCount(std::int32_t count);
  // The commit interval travels whole in the pointer-sized wParam.
  bool WriteRecords(HcDeviceList& devices, std::uint32_t commitInterval);
  bool RefreshRecordCount();
  bool ReadRecords();

  // The worker's counters; 0 without a worker.
  std::int32_t GetRecordCount() const;
  std::int32_t GetProcessedCount() const;
  std::uint32_t GetRecordCountSequence() const;
  // What the worker's last database command came to; empty without a worker.
  HcCommandResult GetLastResult() const;

  HcNativeConfiguration& NativeSettings() { return *native_; }
  HcDataSourceConfiguration& DataSourceSettings() { return *dataSource_; }

private:
  bool Post(std::uint32_t message, WPARAM wParam, LPARAM lParam);

  HcDatabaseFactory factory_;
  std::unique_ptr<HcDataSourceConfiguration> dataSource_;
  std::unique_ptr<HcNativeConfiguration> native_;
  std::unique_ptr<HcDatabaseLogic> worker_;
  std::uint32_t generation_ = 0;
  // A fresh machine has no server running, but always the engine.
  bool embeddedByDefault_ = true;
};

// The one data module of the program; null outside main.
extern TRepository* Repository;
