#include "app/Repository.h"

#include "app/NativeParameters.h"
#include "app/OperatorPrompts.h"
#include "backends/ado/AdoDataSource.h"
#include "backends/native/InterbaseDatabase.h"
#include "engine/ConnectionText.h"
#include "engine/DatabaseLogic.h"
#include "engine/GenericDatabase.h"
#include "platform/ThreadIds.h"
#include "support/LogManager.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>

TRepository* Repository = nullptr;

namespace {

std::string SettingsFile(const std::string& folder, const char* name)
{
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string FolderOf(const std::string& file)
{
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

TRepository::TRepository(HcDatabaseFactory factory, std::string configFolder) : factory_(std::move(factory))
{
  dataSource_ =
      std::make_unique<HcDataSourceConfiguration>("DataSource", SettingsFile(configFolder, "DataSource.xml"));
  dataSource_->ReadFromFile();
  native_ = std::make_unique<HcNativeConfiguration>("NativeParameters",
                                                    SettingsFile(configFolder, "NativeConnection.xml"));
  native_->ReadFromFile();
}

TRepository::~TRepository()
{
  // The worker may still hold the device list or use its connection: it goes
  // before anything it could reach.
  Disconnect();
  if (dataSource_) {
    dataSource_->WriteToFile();
    dataSource_.reset();
  }
  if (native_) {
    native_->WriteToFile();
    native_.reset();
  }
}

void TRepository::SelectDataSource(std::int32_t accessPath, HiOperatorPrompts& prompts)
{
  if (accessPath == 0)
    SelectNativeDatabase(prompts);
  else if (accessPath == 1 || accessPath == 2)
    SelectOleDbDataSource(accessPath, prompts);
}

void TRepository::SelectNativeDatabase(HiOperatorPrompts& prompts)
{
  const std::string current = native_->Value;
  const std::optional<std::string> chosen =
      prompts.ChooseDatabaseFile(FolderOf(HcNativeParameters::DatabaseFile(current)));
  if (!chosen || chosen->empty())
    return;
  const std::string parameters =
      HcNativeParameters::ForDatabaseFile(current, *chosen, LoadCredentials(), embeddedByDefault_);

  std::error_code ignored;
  if (!std::filesystem::exists(*chosen, ignored)) {
    if (!prompts.ConfirmCreateDatabase(*chosen))
      return;
    try {
      KcInterbaseDatabase::CreateDatabase(parameters);
      // The benchmark schema uses a DATETIME type that Firebird lacks.
      KcInterbaseDatabase database(platform::GetCurrentThreadId(), parameters);
      database.Connect();
      EnsureDateTimeDomain(database);
      database.Disconnect();
    } catch (const KcException& failure) {
      const std::string text = "Cannot create the database " + *chosen + ": " + failure.GetMessageText();
      KC_LOG("CONFIG", KcLogLevel::Error, text);
      prompts.ReportFailure(text);
      return;
    }
  }
  native_->Value = parameters;
}

void TRepository::SelectOleDbDataSource(std::int32_t accessPath, HiOperatorPrompts& prompts)
{
  const bool sharedStatementBusy = accessPath == 1 && worker_ && worker_->ConnectionType == 1;
  const HcConnectionTest test = [factory = factory_, accessPath,
                                 sharedStatementBusy](const std::string& text) {
    if (sharedStatementBusy) {
      HcConnectionInfo refused;
      refused.error =
          "the ADO path is connected, and a second ADO connection would take its one statement from it; "
          "test the string on the OLE DB tab, or connect with it";
      return refused;
    }
    return TestConnection(factory, accessPath, text);
  };
  const std::string& current = dataSource_->Value;
  dataSource_->Value = prompts.EditDataSource(
      current.empty() ? DefaultOleDbDataSource(native_->Value, LoadCredentials()) : current, test);
}

HcConnectionInfo TRepository::TestConnection(const HcDatabaseFactory& factory, std::int32_t accessPath,
                                             const std::string& connectionString)
{
  HcConnectionInfo info;
  // The backend lives on a thread of its own, as under a worker: the COM
  // backends initialise COM there, and the Qt SQL connection belongs to it.
  std::thread tester([&] {
    try {
      std::unique_ptr<HcBenchmarkDatabase> database =
          factory ? factory(accessPath, connectionString) : nullptr;
      if (!database) {
        info.error = "this program has no such access path";
        return;
      }
      info = database->DescribeConnection();
    } catch (const KcException& failure) {
      info.error = failure.GetMessageText();
    } catch (const std::exception& failure) {
      info.error = failure.what();
    }
    if (!info.connected && info.error.empty())
      info.error = "the database could not be opened";
  });
  tester.join();
  return info;
}

std::string TRepository::DefaultOleDbDataSource(const std::string& nativeParameters,
                                                const HcCredentials& credentials)
{
  KcConnectionText text;
  text.Set("Provider", KcAdoDataSource::ProviderProgramId);
  text.Set("Data Source", HcNativeParameters::DatabaseName(nativeParameters));
  text.Set("User ID", credentials.UserName);
  return text.Compose();
}

bool TRepository::IsEmbedded() const
{
  return HcNativeParameters::NamesDatabase(native_->Value) ? HcNativeParameters::IsEmbedded(native_->Value)
                                                           : embeddedByDefault_;
}

bool TRepository::SetEmbedded(bool embedded)
{
  if (!HcNativeParameters::NamesDatabase(native_->Value)) {
    embeddedByDefault_ = embedded;
    return true;
  }
  native_->Value = HcNativeParameters::WithEmbedded(native_->Value, embedded);
  return IsEmbedded() == embedded;
}

void TRepository::Connect(std::int32_t accessPath, HWND window)
{
  std::string connectionString;
  if (accessPath == 0)
    connectionString = native_->Value;
  else if (accessPath == 1 || accessPath == 2)
    connectionString = dataSource_->Value;
  else
    return;
  auto worker = std::make_unique<HcDatabaseLogic>(connectionString, accessPath, window, factory_);
  ++generation_;
  // The previous worker ends here, after everything queued before.
  worker_.swap(worker);
}

void TRepository::Disconnect()
{
  if (!worker_)
    return;
  worker_->RequestStop();
  worker_.reset();
  ++generation_;
}

bool TRepository::WorkerRunning() const
{
  return worker_ && worker_->IsRunning();
}

bool TRepository::Post(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
  if (!worker_)
    return false;
  worker_->Post(message, wParam, lParam);
  return true;
}

bool TRepository::CreateTables()
{
  return Post(UM_CREATE_TABLES, 0, 0);
}

bool TRepository::DropTables()
{
  return Post(UM_DROP_TABLES, 0, 0);
}

bool TRepository::CreateDevices(HcDeviceList& devices)
{
  return Post(UM_WRITE_DEVICES, 0, reinterpret_cast<LPARAM>(&devices));
}

bool TRepository::SetRecordCount(std::int32_t count)
{
  return Post(UM_SET_RECORD_COUNT, 0, count);
}

bool TRepository::WriteRecords(HcDeviceList& devices, std::uint32_t commitInterval)
{
  return Post(UM_WRITE_RECORDS, commitInterval, reinterpret_cast<LPARAM>(&devices));
}

bool TRepository::RefreshRecordCount()
{
  return Post(UM_REFRESH_RECORD_COUNT, 0, 0);
}

bool TRepository::ReadRecords()
{
  return Post(UM_READ_ALL_RECORDS, 0, 0);
}

std::int32_t TRepository::GetRecordCount() const
{
  return worker_ ? worker_->GetRecordCount() : 0;
}

std::int32_t TRepository::GetProcessedCount() const
{
  return worker_ ? worker_->GetProcessedCount() : 0;
}

std::uint32_t TRepository::GetRecordCountSequence() const
{
  return worker_ ? worker_->GetRecordCountSequence() : 0;
}

HcCommandResult TRepository::GetLastResult() const
{
  return worker_ ? worker_->GetLastResult() : HcCommandResult{};
}
