// oledb_bench [records] [rounds] [oledb|direct]   (defaults 100000, 5, both)
// oledb_bench --count                              (under bench/count-instructions.py)
// Writes and reads the benchmark's DEVICE_DATA records through
// HcGenericDatabase<KcGenericOleDbDatabase>, as the worker runs them, and
// through the least work the Firebird OO API needs for the same rows: per
// record IAttachment::prepare and IStatement::execute with message metadata
// and buffer built once; one cursor read with fetchNext into a buffer built
// once. A commit every 1000 records, 1000 devices, embedded engine, forced
// writes on. Each round runs both sides on fresh databases (both writes,
// then both reads), alternating which side goes first; the medians of the
// rounds by wall clock and by processor time, their ratios (OLE DB / direct,
// 1.0 = no cost) and the median of the rounds' own ratios are printed.
#include "../common/FirebirdTime.h"
#include "../common/InstructionMarks.h"
#include "../common/Rounds.h"
#include "backends/native/InterbaseDatabase.h"
#include "backends/oledb/GenericOleDbDatabase.h"
#include "engine/CommaText.h"
#include "engine/Device.h"
#include "engine/GenericDatabase.h"
#include "engine/Statements.h"
#include "platform/com/ComInit.h"
#include "platform/firebird/ClientLibrary.h"
#include "platform/firebird/NamedParameters.h"
#include "platform/oledb/FirebirdProvider.h"
#include "support/LogManager.h"

#include <firebird/Interface.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::Median;
using bench::Stopwatch;
using bench::Timing;

constexpr std::uint32_t CommitEvery = 1000;
constexpr std::int32_t DeviceCount = 1000;

// The statement resources as the engine receives them from the provider:
// the OO API has no named parameters, so the markers become "?".
const std::string& DirectInsert()
{
  static const std::string text =
      platform::firebird::ParseNamedParameters(LoadStatement("INSERT_TRANSACTION")).text;
  return text;
}
const std::string& DirectSelect()
{
  static const std::string text =
      platform::firebird::ParseNamedParameters(LoadStatement("READ_DEVICES_DATA")).text;
  return text;
}

[[noreturn]] void Die(const std::string& what)
{
  std::fprintf(stderr, "oledb_bench: %s\n", what.c_str());
  std::exit(1);
}

std::string NativeString(const std::string& file)
{
  return KcCommaText::Join({"database_name=" + file, "user_name=SYSDBA", "password=bench"});
}

std::string OleDbString(const std::string& file)
{
  return "Provider=Tarvoque.Firebird;Data Source=" + file + ";User ID=SYSDBA;Password=bench";
}

// A fresh database with the schema and the devices, made through the OLE DB
// path (untimed).
void Prepare(const std::string& file, HcDeviceList& devices)
{
  KcInterbaseDatabase::CreateDatabase(NativeString(file));
  HcGenericDatabase<KcGenericOleDbDatabase> database(OleDbString(file));
  EnsureDateTimeDomain(*database.Backend());
  database.CreateTables();
  database.BeginTransaction();
  database.WriteDevices(devices);
  database.CommitTransaction();
}

Timing OleDbWrite(const std::string& file, HcDeviceList& devices, std::int32_t records, bool counted = false)
{
  HcGenericDatabase<KcGenericOleDbDatabase> database(OleDbString(file));
  if (counted)
    StartCounting();
  const Stopwatch start;
  database.BeginTransaction();
  bench::WriteLoop(
      devices, records, CommitEvery, [&](HcDevice& device) { database.WriteDeviceData(device); },
      [&] {
        database.CommitTransaction();
        database.BeginTransaction();
      });
  database.CommitTransaction();
  return start.Stop();
}

// The write as counted: the marks leave out the attachment.
void OleDbWriteCounted(const std::string& file, HcDeviceList& devices, std::int32_t records)
{
  OleDbWrite(file, devices, records, true);
}

Timing OleDbRead(const std::string& file, std::int32_t& rows, bool counted = false)
{
  return bench::ProgramRead<KcGenericOleDbDatabase>(OleDbString(file), rows, counted);
}

// ---- the direct loop --------------------------------------------------------

struct Direct {
  Firebird::IMaster* master;
  Firebird::IUtil* util;
  Firebird::IStatus* raw;
  Firebird::CheckStatusWrapper status;
  Firebird::IAttachment* attachment = nullptr;
  Firebird::ITransaction* transaction = nullptr;

  explicit Direct(const std::string& file)
      : master(platform::firebird::ClientLibrary::Instance().Api().fb_get_master_interface()),
        util(master->getUtilInterface()),
        raw(master->getStatus()),
        status(raw)
  {
    Firebird::IXpbBuilder* dpb = util->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
    Firebird::IProvider* dispatcher = master->getDispatcher();
    attachment = dispatcher->attachDatabase(&status, file.c_str(), dpb->getBufferLength(&status),
                                            dpb->getBuffer(&status));
    dispatcher->release();
    dpb->dispose();
    Check("attach");
  }
  ~Direct()
  {
    if (attachment != nullptr)
      attachment->detach(&status);
    raw->dispose();
  }
  void Check(const char* what)
  {
    if (status.getState() & Firebird::IStatus::STATE_ERRORS) {
      char text[1024];
      util->formatStatus(text, sizeof text, &status);
      Die(std::string(what) + ": " + text);
    }
  }
  void Begin()
  {
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_wait, isc_tpb_read_committed,
                                        isc_tpb_rec_version};
    transaction = attachment->startTransaction(&status, sizeof tpb, tpb);
    Check("start");
  }
  void Commit()
  {
    transaction->commit(&status);
    Check("commit");
    transaction = nullptr;
  }
};

Timing DirectWrite(const std::string& file, HcDeviceList& devices, std::int32_t records)
{
  Direct fb(file);
  const std::string& text = DirectInsert();
  // The message, once: the metadata of the first preparation serves every
  // later one of the same text.
  Firebird::IMessageMetadata* input = nullptr;
  std::vector<unsigned char> buffer;
  unsigned offsets[3] = {};
  unsigned nullOffsets[3] = {};
  const Stopwatch start;
  fb.Begin();
  bench::WriteLoop(
      devices, records, CommitEvery,
      [&](HcDevice& device) {
        Firebird::IStatement* statement =
            fb.attachment->prepare(&fb.status, fb.transaction, static_cast<unsigned>(text.size()),
                                   text.c_str(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        fb.Check("prepare");
        if (input == nullptr) {
          input = statement->getInputMetadata(&fb.status);
          buffer.assign(input->getMessageLength(&fb.status), 0);
          for (unsigned i = 0; i < 3; ++i) {
            offsets[i] = input->getOffset(&fb.status, i);
            nullOffsets[i] = input->getNullOffset(&fb.status, i);
            std::memset(&buffer[nullOffsets[i]], 0, 2);
          }
          fb.Check("metadata");
        }
        unsigned char* message = buffer.data();
        const auto length = static_cast<std::uint16_t>(device.SerialNumber.size());
        std::memcpy(message + offsets[0], &length, 2);
        std::memcpy(message + offsets[0] + 2, device.SerialNumber.data(), length);
        TruncateToSeconds(device.LastStatusChange);
        const ISC_TIMESTAMP stamp = bench::ToTimestamp(device.LastStatusChange);
        std::memcpy(message + offsets[1], &stamp, sizeof stamp);
        const std::int32_t data = device.Data;
        std::memcpy(message + offsets[2], &data, sizeof data);
        statement->execute(&fb.status, fb.transaction, input, message, nullptr, nullptr);
        fb.Check("execute");
        statement->free(&fb.status);
      },
      [&] {
        fb.Commit();
        fb.Begin();
      });
  fb.Commit();
  const Timing timing = start.Stop();
  if (input != nullptr)
    input->release();
  return timing;
}

Timing DirectRead(const std::string& file, std::int32_t& rows)
{
  Direct fb(file);
  const Stopwatch start;
  fb.Begin();
  const std::string& text = DirectSelect();
  Firebird::IStatement* statement =
      fb.attachment->prepare(&fb.status, fb.transaction, static_cast<unsigned>(text.size()), text.c_str(), 3,
                             Firebird::IStatement::PREPARE_PREFETCH_METADATA);
  fb.Check("prepare");
  Firebird::IMessageMetadata* output = statement->getOutputMetadata(&fb.status);
  std::vector<unsigned char> buffer(output->getMessageLength(&fb.status));
  const unsigned offsets[3] = {output->getOffset(&fb.status, 0), output->getOffset(&fb.status, 1),
                               output->getOffset(&fb.status, 2)};
  Firebird::IResultSet* cursor =
      statement->openCursor(&fb.status, fb.transaction, nullptr, nullptr, output, 0);
  fb.Check("open");
  std::string serial;
  FILETIME time{};
  std::int32_t data = 0;
  long long checksum = 0;
  rows = 0;
  while (cursor->fetchNext(&fb.status, buffer.data()) == Firebird::IStatus::RESULT_OK) {
    std::uint16_t length = 0;
    std::memcpy(&length, &buffer[offsets[0]], 2);
    serial.assign(reinterpret_cast<const char*>(&buffer[offsets[0] + 2]), length);
    ISC_TIMESTAMP stamp;
    std::memcpy(&stamp, &buffer[offsets[1]], sizeof stamp);
    time = bench::ToFileTime(stamp);
    std::memcpy(&data, &buffer[offsets[2]], sizeof data);
    checksum += data + serial.size() + (time.dwLowDateTime & 1);
    ++rows;
  }
  fb.Check("fetch");
  cursor->close(&fb.status);
  output->release();
  statement->free(&fb.status);
  fb.Commit();
  if (checksum == 0)
    std::printf("(no data)\n");
  return start.Stop();
}

}  // namespace

// Callgrind marks around a 2000- and a 4000-record write and read of each
// side, each on a fresh database; bench/count-instructions.py takes the
// differences.
void CountInstructions(const std::string& folder)
{
  if (!UnderValgrind())
    std::printf("(not under valgrind: the marks count nothing; run bench/count-instructions.py)\n");
  int made = 0;
  for (const std::int32_t records : {2000, 4000}) {
    const std::string size = " " + std::to_string(records);
    for (const bool oledb : {true, false}) {
      const std::string file = folder + "/count" + std::to_string(++made) + ".fdb";
      HcDeviceList devices;
      GenerateDevices(devices, DeviceCount);
      Prepare(file, devices);
      const std::string side = oledb ? " ours" : " least";
      StartCounting();
      if (oledb)
        OleDbWriteCounted(file, devices, records);
      else
        DirectWrite(file, devices, records);
      StopCounting("write" + side + size);
      std::int32_t rows = 0;
      oledb ? OleDbRead(file, rows, true) : DirectRead(file, rows);
      if (!oledb)
        StopCounting("read" + side + size);
      if (rows != records)
        Die("read " + std::to_string(rows) + " rows of " + std::to_string(records));
      std::filesystem::remove(file);
    }
  }
}

int main(int argc, char** argv)
{
  if (argc > 1 && std::string(argv[1]) == "--count") {
    if (!platform::firebird::ClientLibrary::Instance().IsLoaded())
      Die(platform::firebird::ClientLibrary::Instance().Error());
    if (FAILED(CoInitialize(nullptr)))
      Die("CoInitialize");
    std::string folder = "/tmp/tarvoque-oledb-bench-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr)
      Die("no temporary folder");
    GetLogManager().Init(folder + "/bench.log", true, 64u << 20, true, false);
    CountInstructions(folder);
    CoUninitialize();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
  }
  const std::int32_t records = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  // One side alone, for a profiler.
  const std::string only = argc > 3 ? argv[3] : "";
  if (records < DeviceCount || rounds <= 0)
    Die("usage: oledb_bench [records >= 1000] [rounds > 0]");
  if (!platform::firebird::ClientLibrary::Instance().IsLoaded())
    Die(platform::firebird::ClientLibrary::Instance().Error());
  // The main thread is the owner thread of the backends' COM managers, which
  // leave its initialisation to the program.
  if (FAILED(CoInitialize(nullptr)))
    Die("CoInitialize");

  std::string folder = "/tmp/tarvoque-oledb-bench-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr)
    Die("no temporary folder");
  GetLogManager().Init(folder + "/bench.log", true, 64u << 20, true, false);

  std::printf("OLE DB path benchmark: %d devices, %d records a run, commit every %u, %d rounds, embedded\n",
              DeviceCount, records, CommitEvery, rounds);
  std::vector<double> oledbWrite, directWrite, oledbRead, directRead;
  std::vector<double> oledbWriteCpu, directWriteCpu, oledbReadCpu, directReadCpu;
  // Ratios of the two sides within one round, which ran next to each other:
  // drift of a shared machine over the run cancels out of them.
  std::vector<double> writePairs, readPairs;
  for (int round = 0; round < rounds; ++round) {
    const bool oledbFirst = round % 2 == 0;
    struct Side {
      bool oledb;
      std::string file;
      HcDeviceList devices;
      Timing write, read;
    };
    Side sides[2];
    for (int i = 0; i < 2; ++i) {
      sides[i].oledb = (i == 0) == oledbFirst;
      sides[i].file =
          folder + "/round" + std::to_string(round) + (sides[i].oledb ? "-oledb.fdb" : "-direct.fdb");
      GenerateDevices(sides[i].devices, DeviceCount);
      Prepare(sides[i].file, sides[i].devices);
    }
    for (Side& side : sides) {
      if (!only.empty() && only != (side.oledb ? "oledb" : "direct"))
        continue;
      side.write = side.oledb ? OleDbWrite(side.file, side.devices, records)
                              : DirectWrite(side.file, side.devices, records);
    }
    for (Side& side : sides) {
      if (!only.empty() && only != (side.oledb ? "oledb" : "direct"))
        continue;
      std::int32_t rows = 0;
      side.read = side.oledb ? OleDbRead(side.file, rows) : DirectRead(side.file, rows);
      if (rows != records)
        Die("read " + std::to_string(rows) + " rows of " + std::to_string(records));
      (side.oledb ? oledbWrite : directWrite).push_back(records / side.write.wall);
      (side.oledb ? oledbRead : directRead).push_back(records / side.read.wall);
      (side.oledb ? oledbWriteCpu : directWriteCpu).push_back(records / side.write.cpu);
      (side.oledb ? oledbReadCpu : directReadCpu).push_back(records / side.read.cpu);
      std::printf("round %d %-7s write %9.0f rec/s (cpu %9.0f)   read %9.0f rec/s (cpu %9.0f)\n", round + 1,
                  side.oledb ? "OLE DB" : "direct", records / side.write.wall, records / side.write.cpu,
                  records / side.read.wall, records / side.read.cpu);
    }
    for (Side& side : sides) std::filesystem::remove(side.file);
    if (only.empty()) {
      const Side& oledb = sides[oledbFirst ? 0 : 1];
      const Side& direct = sides[oledbFirst ? 1 : 0];
      writePairs.push_back(direct.write.wall / oledb.write.wall);
      readPairs.push_back(direct.read.wall / oledb.read.wall);
    }
  }
  if (!only.empty())
    return 0;
  std::printf("medians over %d rounds (direct = the least work of the OO API)\n", rounds);
  std::printf(
      "write  wall: OLE DB %9.0f rec/s   direct %9.0f rec/s   ratio %.3f (median of round ratios %.3f)"
      "   cpu: OLE DB %9.0f rec/s   direct %9.0f rec/s   ratio %.3f\n",
      Median(oledbWrite), Median(directWrite), Median(oledbWrite) / Median(directWrite), Median(writePairs),
      Median(oledbWriteCpu), Median(directWriteCpu), Median(oledbWriteCpu) / Median(directWriteCpu));
  std::printf(
      "read   wall: OLE DB %9.0f rec/s   direct %9.0f rec/s   ratio %.3f (median of round ratios %.3f)"
      "   cpu: OLE DB %9.0f rec/s   direct %9.0f rec/s   ratio %.3f\n",
      Median(oledbRead), Median(directRead), Median(oledbRead) / Median(directRead), Median(readPairs),
      Median(oledbReadCpu), Median(directReadCpu), Median(oledbReadCpu) / Median(directReadCpu));

  CoUninitialize();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return platform::oledb::FirebirdProviderObjectCount() == 0 ? 0 : 2;
}
