// ado_bench [devices] [records] [commit interval] [rounds]   (defaults 1000, 100000, 1000, 5)
// ado_bench --count                                            (under bench/count-instructions.py)
// Writes and reads the benchmark's DEVICE_DATA records through
// HcGenericDatabase<KcGenericAdoDatabase>, as the worker runs them, and
// through the least work Qt SQL needs for the same rows: per record
// QSqlQuery::prepare of the program's statement text (its markers as the
// driver receives them), positional bindValue and exec; the read a
// forward-only query with next and value(int). Each round recreates the
// tables before each side's write and reads what that write left; the side
// that goes first alternates. Prints the medians by wall clock and by
// processor time, their ratios (ADO path / Qt SQL loop, 1.0 = no cost) and
// the number of rounds. Embedded engine, forced writes on.
#include "../common/InstructionMarks.h"
#include "../common/Rounds.h"
#include "backends/ado/FirebirdClientConfig.h"
#include "backends/ado/GenericAdoDatabase.h"
#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"
#include "engine/GenericDatabase.h"
#include "engine/Statements.h"
#include "platform/firebird/NamedParameters.h"
#include "support/LogManager.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::Median;
using bench::Stopwatch;
using bench::Timing;

struct Setup {
  std::string file;
  std::int32_t devices = 1000;
  std::int32_t records = 100000;
  std::uint32_t commitInterval = 1000;
  int rounds = 5;
};

std::string InitString(const Setup& setup)
{
  return "Provider=Tarvoque.Firebird;Data Source=" + setup.file + ";User ID=SYSDBA;Password=bench";
}

// Empty tables with the devices written (untimed).
void ResetTables(const Setup& setup, HcDeviceList& devices)
{
  HcGenericDatabase<KcGenericAdoDatabase> database(InitString(setup));
  database.DropTables();
  database.CreateTables();
  database.BeginTransaction();
  database.WriteDevices(devices);
  database.CommitTransaction();
}

Timing AdoWrite(const Setup& setup, HcDeviceList& devices)
{
  HcGenericDatabase<KcGenericAdoDatabase> database(InitString(setup));
  const Stopwatch start;
  database.BeginTransaction();
  bench::WriteLoop(
      devices, setup.records, setup.commitInterval,
      [&](HcDevice& device) { database.WriteDeviceData(device); },
      [&] {
        database.CommitTransaction();
        database.BeginTransaction();
      });
  database.CommitTransaction();
  return start.Stop();
}

Timing AdoRead(const Setup& setup, std::int32_t& rows, bool counted = false)
{
  return bench::ProgramRead<KcGenericAdoDatabase>(InitString(setup), rows, counted);
}

QSqlDatabase OpenRaw(const Setup& setup)
{
  QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "raw");
  db.setDatabaseName(QString::fromStdString(setup.file));
  db.setUserName("SYSDBA");
  if (!db.open()) {
    std::fprintf(stderr, "raw open failed: %s\n", db.lastError().text().toStdString().c_str());
    std::exit(1);
  }
  return db;
}

Timing RawWrite(const Setup& setup, HcDeviceList& devices)
{
  Timing timing;
  {
    QSqlDatabase db = OpenRaw(setup);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The program's statement as the driver receives it, made once.
    const QString text = QString::fromStdString(
        platform::firebird::ParseNamedParameters(LoadStatement("INSERT_TRANSACTION")).text);
    const Stopwatch start;
    db.transaction();
    bench::WriteLoop(
        devices, setup.records, setup.commitInterval,
        [&](HcDevice& device) {
          TruncateToSeconds(device.LastStatusChange);
          SYSTEMTIME fields;
          platform::FileTimeToSystemTime(device.LastStatusChange, fields);
          query.prepare(text);
          query.bindValue(0, QString::fromStdString(device.SerialNumber));
          query.bindValue(
              1,
              QDateTime(QDate(fields.wYear, fields.wMonth, fields.wDay),
                        QTime(fields.wHour, fields.wMinute, fields.wSecond, fields.wMilliseconds), Qt::UTC));
          query.bindValue(2, static_cast<int>(device.Data));
          if (!query.exec()) {
            std::fprintf(stderr, "raw insert failed: %s\n", query.lastError().text().toStdString().c_str());
            std::exit(1);
          }
        },
        [&] {
          db.commit();
          db.transaction();
        });
    db.commit();
    timing = start.Stop();
  }
  QSqlDatabase::removeDatabase("raw");
  return timing;
}

Timing RawRead(const Setup& setup, std::int32_t& rows)
{
  Timing timing;
  {
    QSqlDatabase db = OpenRaw(setup);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString text = QString::fromStdString(LoadStatement("READ_DEVICES_DATA"));
    const Stopwatch start;
    db.transaction();
    query.exec(text);
    std::string serial;
    FILETIME time{};
    std::int32_t data = 0;
    rows = 0;
    while (query.next()) {
      serial = query.value(0).toString().toStdString();
      const QDateTime stamp = query.value(1).toDateTime();
      const QDate date = stamp.date();
      const QTime clock = stamp.time();
      int year = 0, month = 0, day = 0;
      date.getDate(&year, &month, &day);
      SYSTEMTIME fields{};
      fields.wYear = static_cast<std::uint16_t>(year);
      fields.wMonth = static_cast<std::uint16_t>(month);
      fields.wDay = static_cast<std::uint16_t>(day);
      fields.wHour = static_cast<std::uint16_t>(clock.hour());
      fields.wMinute = static_cast<std::uint16_t>(clock.minute());
      fields.wSecond = static_cast<std::uint16_t>(clock.second());
      fields.wMilliseconds = static_cast<std::uint16_t>(clock.msec());
      platform::SystemTimeToFileTime(fields, time);
      data = query.value(2).toInt();
      ++rows;
    }
    query.finish();
    db.commit();
    timing = start.Stop();
    if (data == -1 || serial.empty())
      std::fprintf(stderr, "raw read %d rows\n", rows);
  }
  QSqlDatabase::removeDatabase("raw");
  return timing;
}

void CountInstructions(Setup setup, HcDeviceList& devices)
{
  if (!UnderValgrind())
    std::printf("(not under valgrind: the marks count nothing; run bench/count-instructions.py)\n");
  for (const std::int32_t records : {2000, 4000}) {
    setup.records = records;
    const std::string size = " " + std::to_string(records);
    for (const bool ours : {true, false}) {
      ResetTables(setup, devices);
      StartCounting();
      ours ? AdoWrite(setup, devices) : RawWrite(setup, devices);
      StopCounting(std::string("write ") + (ours ? "ours" : "least") + size);
      std::int32_t rows = 0;
      if (ours) {
        AdoRead(setup, rows, true);
      } else {
        StartCounting();
        RawRead(setup, rows);
        StopCounting("read least" + size);
      }
      if (rows != records)
        std::fprintf(stderr, "read %d rows of %d\n", rows, records);
    }
  }
}

}  // namespace

int main(int argc, char** argv)
{
  Setup setup;
  const bool count = argc > 1 && std::string(argv[1]) == "--count";
  if (!count) {
    if (argc > 1)
      setup.devices = std::atoi(argv[1]);
    if (argc > 2)
      setup.records = std::atoi(argv[2]);
    if (argc > 3)
      setup.commitInterval = static_cast<std::uint32_t>(std::atoi(argv[3]));
    if (argc > 4)
      setup.rounds = std::atoi(argv[4]);
  }
  if (setup.devices <= 0 || setup.records < setup.devices || setup.commitInterval == 0 || setup.rounds <= 0) {
    std::fprintf(stderr,
                 "usage: ado_bench [devices] [records >= devices] [commit interval] [rounds] | --count\n");
    return 2;
  }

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
    const HcConnectionInfo info = database.DescribeConnection();
    std::printf(
        "ADO path benchmark: %d devices, %d records per run, commit every %u, %d rounds, protocol %s, "
        "forced writes %s\n",
        setup.devices, setup.records, setup.commitInterval, setup.rounds, info.protocol.c_str(),
        info.forcedWrites ? "on" : "off");
  }
  if (count) {
    CountInstructions(setup, devices);
  } else {
    std::vector<double> adoWrite, rawWrite, adoRead, rawRead, adoWriteCpu, rawWriteCpu, adoReadCpu,
        rawReadCpu;
    for (int round = 0; round < setup.rounds; ++round) {
      const bool adoFirst = round % 2 == 0;
      for (int turn = 0; turn < 2; ++turn) {
        const bool ado = (turn == 0) == adoFirst;
        ResetTables(setup, devices);
        const Timing write = ado ? AdoWrite(setup, devices) : RawWrite(setup, devices);
        std::int32_t rows = 0;
        const Timing read = ado ? AdoRead(setup, rows) : RawRead(setup, rows);
        const std::int32_t written = setup.records / setup.devices * setup.devices;
        if (rows != written)
          std::fprintf(stderr, "read %d rows of %d\n", rows, written);
        (ado ? adoWrite : rawWrite).push_back(written / write.wall);
        (ado ? adoWriteCpu : rawWriteCpu).push_back(written / write.cpu);
        (ado ? adoRead : rawRead).push_back(rows / read.wall);
        (ado ? adoReadCpu : rawReadCpu).push_back(rows / read.cpu);
        std::printf("round %d %-11s write %9.0f rec/s (cpu %9.0f)   read %9.0f rec/s (cpu %9.0f)\n",
                    round + 1, ado ? "ADO path" : "Qt SQL loop", written / write.wall, written / write.cpu,
                    rows / read.wall, rows / read.cpu);
        std::fflush(stdout);
      }
    }
    std::printf("medians over %d rounds (Qt SQL loop = the least work of Qt SQL)\n", setup.rounds);
    std::printf(
        "write  wall: ADO path %9.0f rec/s   Qt SQL loop %9.0f rec/s   ratio %.3f   cpu: ADO path %9.0f "
        "rec/s   Qt SQL loop %9.0f rec/s   ratio %.3f\n",
        Median(adoWrite), Median(rawWrite), Median(adoWrite) / Median(rawWrite), Median(adoWriteCpu),
        Median(rawWriteCpu), Median(adoWriteCpu) / Median(rawWriteCpu));
    std::printf(
        "read   wall: ADO path %9.0f rec/s   Qt SQL loop %9.0f rec/s   ratio %.3f   cpu: ADO path %9.0f "
        "rec/s   Qt SQL loop %9.0f rec/s   ratio %.3f\n",
        Median(adoRead), Median(rawRead), Median(adoRead) / Median(rawRead), Median(adoReadCpu),
        Median(rawReadCpu), Median(adoReadCpu) / Median(rawReadCpu));
  }

  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
