// ado_bench [devices] [records] [commit interval] [baab]
// Writes and reads the benchmark's DEVICE_DATA records through
// HcGenericDatabase<KcGenericAdoDatabase>, as the worker runs them, and
// through a minimal Qt SQL loop doing the same work (the same statement text
// prepared for every row, the same bindings and conversions, the same commit
// points), on a fresh embedded database. The two alternate A B B A so that
// the growing table weighs on both alike.
#include "backends/ado/FirebirdClientConfig.h"
#include "backends/ado/GenericAdoDatabase.h"
#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"
#include "engine/GenericDatabase.h"
#include "engine/Statements.h"
#include "support/LogManager.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Setup {
  std::string file;
  std::int32_t devices = 1000;
  std::int32_t records = 100000;
  std::uint32_t commitInterval = 1000;
};

std::string InitString(const Setup& setup)
{
  return "Provider=Tarvoque.Firebird;Data Source=" + setup.file + ";User ID=SYSDBA;Password=bench";
}

// The values the worker gives a device before each record.
void Advance(HcDevice& device, std::int32_t pass)
{
  device.LastStatusChange =
      platform::FromTicks(platform::ToTicks(LocalMidnightToday()) + static_cast<std::uint64_t>(pass) * platform::TicksPerDay);
  device.Data += 6 * (std::rand() % 100);
}

double AdoWrite(const Setup& setup, HcDeviceList& devices)
{
  HcGenericDatabase<KcGenericAdoDatabase> database(InitString(setup));
  const auto start = Clock::now();
  database.BeginTransaction();
  std::int32_t processed = 0;
  for (std::int32_t pass = 0; processed < setup.records; ++pass) {
    for (auto& device : devices) {
      if (processed == setup.records)
        break;
      Advance(*device, pass);
      if (processed != 0 && processed % setup.commitInterval == 0) {
        database.CommitTransaction();
        database.BeginTransaction();
      }
      database.WriteDeviceData(*device);
      ++processed;
    }
  }
  database.CommitTransaction();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

QDateTime DateTimeOf(FILETIME time)
{
  TruncateToSeconds(time);
  SYSTEMTIME fields;
  platform::FileTimeToSystemTime(time, fields);
  return QDateTime(QDate(fields.wYear, fields.wMonth, fields.wDay),
                   QTime(fields.wHour, fields.wMinute, fields.wSecond, fields.wMilliseconds), Qt::UTC);
}

double RawWrite(const Setup& setup, HcDeviceList& devices)
{
  double seconds = 0;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "raw");
    db.setDatabaseName(QString::fromStdString(setup.file));
    db.setUserName("SYSDBA");
    if (!db.open()) {
      std::fprintf(stderr, "raw open failed: %s\n", db.lastError().text().toStdString().c_str());
      std::exit(1);
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const auto start = Clock::now();
    db.transaction();
    std::int32_t processed = 0;
    for (std::int32_t pass = 0; processed < setup.records; ++pass) {
      for (auto& device : devices) {
        if (processed == setup.records)
          break;
        Advance(*device, pass);
        if (processed != 0 && processed % setup.commitInterval == 0) {
          db.commit();
          db.transaction();
        }
        query.prepare(QString::fromStdString(LoadStatement("INSERT_TRANSACTION")));
        query.bindValue(":SERIAL_NUMBER", QString::fromStdString(device->SerialNumber));
        query.bindValue(":LAST_STATUS_CHANGE", DateTimeOf(device->LastStatusChange));
        query.bindValue(":DATA", static_cast<int>(device->Data));
        if (!query.exec()) {
          std::fprintf(stderr, "raw insert failed: %s\n", query.lastError().text().toStdString().c_str());
          std::exit(1);
        }
        ++processed;
      }
    }
    db.commit();
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  QSqlDatabase::removeDatabase("raw");
  return seconds;
}

double AdoRead(const Setup& setup, std::int32_t& rows)
{
  HcGenericDatabase<KcGenericAdoDatabase> database(InitString(setup));
  const auto start = Clock::now();
  rows = database.ReadDevicesTransactionCount();
  database.BeginTransaction();
  database.ReadDevicesData();
  for (std::int32_t i = 0; i < rows; ++i)
    database.ReadNextData();
  database.CommitTransaction();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double RawRead(const Setup& setup, std::int32_t& rows)
{
  double seconds = 0;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "raw");
    db.setDatabaseName(QString::fromStdString(setup.file));
    db.setUserName("SYSDBA");
    db.open();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const auto start = Clock::now();
    db.transaction();
    query.exec(QString::fromStdString(LoadStatement("GET_TRANSACTIONS_COUNT")));
    query.next();
    rows = query.value(0).toInt();
    query.finish();
    query.exec(QString::fromStdString(LoadStatement("READ_DEVICES_DATA")));
    std::string serial;
    FILETIME time{};
    std::int32_t data = 0;
    std::int32_t read = 0;
    while (read < rows && query.next()) {
      serial = query.value(0).toString().toStdString();
      const QDateTime stamp = query.value(1).toDateTime();
      SYSTEMTIME fields;
      fields.wYear = static_cast<std::uint16_t>(stamp.date().year());
      fields.wMonth = static_cast<std::uint16_t>(stamp.date().month());
      fields.wDay = static_cast<std::uint16_t>(stamp.date().day());
      fields.wHour = static_cast<std::uint16_t>(stamp.time().hour());
      fields.wMinute = static_cast<std::uint16_t>(stamp.time().minute());
      fields.wSecond = static_cast<std::uint16_t>(stamp.time().second());
      fields.wMilliseconds = static_cast<std::uint16_t>(stamp.time().msec());
      platform::SystemTimeToFileTime(fields, time);
      data = query.value(2).toInt();
      ++read;
    }
    query.finish();
    db.commit();
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (read != rows || data == -1 || serial.empty())
      std::fprintf(stderr, "raw read %d of %d rows\n", read, rows);
  }
  QSqlDatabase::removeDatabase("raw");
  return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
  Setup setup;
  if (argc > 1)
    setup.devices = std::atoi(argv[1]);
  if (argc > 2)
    setup.records = std::atoi(argv[2]);
  if (argc > 3)
    setup.commitInterval = static_cast<std::uint32_t>(std::atoi(argv[3]));

  std::string reason;
  if (!KeepBareDataSourcesEmbedded(&reason))
    std::fprintf(stderr, "client configuration not set: %s\n", reason.c_str());
  std::string folder = "/tmp/tarvoque-ado-bench-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr)
    return 1;
  GetLogManager().Init(folder + "/bench.log", true, 64u << 20, true, false);
  setup.file = folder + "/bench.fdb";
  KcInterbaseDatabase::CreateDatabase(
      KcCommaText::Join({"database_name=" + setup.file, "user_name=SYSDBA", "password=bench"}));

  HcDeviceList devices;
  GenerateDevices(devices, setup.devices);
  {
    HcGenericDatabase<KcGenericAdoDatabase> database(InitString(setup));
    EnsureDateTimeDomain(*database.Backend());
    database.CreateTables();
    database.BeginTransaction();
    database.WriteDevices(devices);
    database.CommitTransaction();
    const HcConnectionInfo info = database.DescribeConnection();
    std::printf("ADO path benchmark: %d devices, %d records per run, commit every %u, protocol %s, forced writes %s\n",
                setup.devices, setup.records, setup.commitInterval, info.protocol.c_str(),
                info.forcedWrites ? "on" : "off");
  }

  // "baab" starts with the Qt SQL loop, to show what the order itself weighs.
  const bool rawFirst = argc > 4 && std::string(argv[4]) == "baab";
  double adoWrite = 0, rawWrite = 0;
  for (int run = 0; run < 4; ++run) {
    if ((run == 0 || run == 3) != rawFirst)
      adoWrite += AdoWrite(setup, devices);
    else
      rawWrite += RawWrite(setup, devices);
  }
  const double written = 2.0 * setup.records;
  std::printf("write  ADO path %10.0f records/s   Qt SQL loop %10.0f records/s   ratio %.3f\n", written / adoWrite,
              written / rawWrite, rawWrite / adoWrite);

  std::int32_t rows = 0;
  double adoRead = 0, rawRead = 0;
  for (int run = 0; run < 4; ++run) {
    if ((run == 0 || run == 3) != rawFirst)
      adoRead += AdoRead(setup, rows);
    else
      rawRead += RawRead(setup, rows);
  }
  std::printf("read   ADO path %10.0f records/s   Qt SQL loop %10.0f records/s   ratio %.3f   (%d rows a run)\n",
              2.0 * rows / adoRead, 2.0 * rows / rawRead, rawRead / adoRead, rows);

  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
