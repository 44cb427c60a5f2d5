// The Firebird OLE DB provider's own cost: inserts (prepared per row,
// committed every 1000) and a forward read of all rows, through the provider
// and through a minimal loop over the OO API doing the same work, side by
// side in one run on fresh embedded databases. Prints rates and the ratio
// provider / direct (1.0 means the provider adds nothing).
//   oledb-provider-bench [records]   (default 100000)
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComInit.h"
#include "platform/com/TaskMemory.h"
#include "platform/firebird/ClientLibrary.h"
#include "platform/oledb/FirebirdProvider.h"
#include "platform/oledb/OleDbInterfaces.h"
#include "platform/oledb/OleDbProperties.h"

#include <firebird/Interface.h>

#include <unistd.h>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using platform::com::ComPtr;

namespace {

constexpr int CommitEvery = 1000;
const char* const CreateTable =
    "CREATE TABLE DEVICE_DATA (SERIAL_NUMBER VARCHAR(32) NOT NULL, LAST_STATUS_CHANGE TIMESTAMP, DATA "
    "INTEGER)";
const char* const InsertText =
    "INSERT INTO DEVICE_DATA (SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA) VALUES (?, ?, ?)";
const char16_t* const InsertNamed =
    u"INSERT INTO DEVICE_DATA (SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA) VALUES (:SERIAL_NUMBER, "
    u":LAST_STATUS_CHANGE, :DATA)";
const char* const SelectText = "SELECT SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA FROM DEVICE_DATA";

[[noreturn]] void Die(const std::string& what)
{
  std::fprintf(stderr, "oledb-provider-bench: %s\n", what.c_str());
  std::exit(1);
}

double Seconds(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Direct {
  Firebird::IMaster* master;
  Firebird::IUtil* util;
  Firebird::IStatus* raw;
  Firebird::CheckStatusWrapper status;

  Direct()
      : master(platform::firebird::ClientLibrary::Instance().Api().fb_get_master_interface()),
        util(master->getUtilInterface()),
        raw(master->getStatus()),
        status(raw)
  {
  }
  ~Direct() { raw->dispose(); }
  void Check(const char* what)
  {
    if (status.getState() & Firebird::IStatus::STATE_ERRORS) {
      char text[1024];
      util->formatStatus(text, sizeof text, &status);
      Die(std::string(what) + ": " + text);
    }
  }
  Firebird::IAttachment* Attach(const std::string& path, bool create)
  {
    Firebird::IXpbBuilder* dpb = util->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
    Firebird::IProvider* dispatcher = master->getDispatcher();
    Firebird::IAttachment* attachment =
        create ? dispatcher->createDatabase(&status, path.c_str(), dpb->getBufferLength(&status),
                                            dpb->getBuffer(&status))
               : dispatcher->attachDatabase(&status, path.c_str(), dpb->getBufferLength(&status),
                                            dpb->getBuffer(&status));
    dispatcher->release();
    dpb->dispose();
    Check("attach");
    return attachment;
  }
  void Create(const std::string& path)
  {
    Firebird::IAttachment* attachment = Attach(path, true);
    Firebird::ITransaction* transaction = attachment->startTransaction(&status, 0, nullptr);
    attachment->execute(&status, transaction, 0, CreateTable, 3, nullptr, nullptr, nullptr, nullptr);
    Check("create table");
    transaction->commit(&status);
    attachment->detach(&status);
    Check("detach");
  }
};

void SerialOf(int i, char* serial)
{
  std::snprintf(serial, 33, "PRN-%08d", i);
}

double DirectInsert(const std::string& path, int records)
{
  Direct fb;
  Firebird::IAttachment* attachment = fb.Attach(path, false);
  const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_wait, isc_tpb_read_committed,
                               isc_tpb_rec_version};
  const auto start = std::chrono::steady_clock::now();
  Firebird::ITransaction* transaction = attachment->startTransaction(&fb.status, sizeof tpb, tpb);
  std::vector<unsigned char> buffer;
  for (int i = 0; i < records; ++i) {
    if (i > 0 && i % CommitEvery == 0) {
      transaction->commit(&fb.status);
      transaction = attachment->startTransaction(&fb.status, sizeof tpb, tpb);
    }
    Firebird::IStatement* statement = attachment->prepare(&fb.status, transaction, 0, InsertText, 3,
                                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    fb.Check("prepare");
    Firebird::IMessageMetadata* input = statement->getInputMetadata(&fb.status);
    buffer.resize(input->getMessageLength(&fb.status));
    unsigned char* message = buffer.data();
    char serial[33];
    SerialOf(i, serial);
    const auto length = static_cast<std::uint16_t>(std::strlen(serial));
    const unsigned serialOffset = input->getOffset(&fb.status, 0);
    std::memcpy(message + serialOffset, &length, 2);
    std::memcpy(message + serialOffset + 2, serial, length);
    ISC_TIMESTAMP stamp{fb.util->encodeDate(2023, 12, 24), fb.util->encodeTime(18, i % 60, 30, 0)};
    std::memcpy(message + input->getOffset(&fb.status, 1), &stamp, sizeof stamp);
    const std::int32_t data = i;
    std::memcpy(message + input->getOffset(&fb.status, 2), &data, sizeof data);
    for (unsigned k = 0; k < 3; ++k) std::memset(message + input->getNullOffset(&fb.status, k), 0, 2);
    statement->execute(&fb.status, transaction, input, message, nullptr, nullptr);
    fb.Check("execute");
    input->release();
    statement->free(&fb.status);
  }
  transaction->commit(&fb.status);
  fb.Check("commit");
  const double seconds = Seconds(start);
  attachment->detach(&fb.status);
  return seconds;
}

double DirectRead(const std::string& path, int expected)
{
  Direct fb;
  Firebird::IAttachment* attachment = fb.Attach(path, false);
  const auto start = std::chrono::steady_clock::now();
  Firebird::ITransaction* transaction = attachment->startTransaction(&fb.status, 0, nullptr);
  Firebird::IStatement* statement = attachment->prepare(&fb.status, transaction, 0, SelectText, 3,
                                                        Firebird::IStatement::PREPARE_PREFETCH_METADATA);
  Firebird::IMessageMetadata* output = statement->getOutputMetadata(&fb.status);
  std::vector<unsigned char> buffer(output->getMessageLength(&fb.status));
  const unsigned offsets[3] = {output->getOffset(&fb.status, 0), output->getOffset(&fb.status, 1),
                               output->getOffset(&fb.status, 2)};
  Firebird::IResultSet* cursor = statement->openCursor(&fb.status, transaction, nullptr, nullptr, output, 0);
  fb.Check("open");
  int rows = 0;
  long long checksum = 0;
  while (cursor->fetchNext(&fb.status, buffer.data()) == Firebird::IStatus::RESULT_OK) {
    char serial[33];
    std::uint16_t length = 0;
    std::memcpy(&length, &buffer[offsets[0]], 2);
    std::memcpy(serial, &buffer[offsets[0] + 2], length);
    serial[length] = 0;
    ISC_TIMESTAMP stamp;
    std::memcpy(&stamp, &buffer[offsets[1]], sizeof stamp);
    unsigned year, month, day, hours, minutes, seconds, fractions;
    fb.util->decodeDate(stamp.timestamp_date, &year, &month, &day);
    fb.util->decodeTime(stamp.timestamp_time, &hours, &minutes, &seconds, &fractions);
    std::int32_t data = 0;
    std::memcpy(&data, &buffer[offsets[2]], sizeof data);
    checksum += data + minutes + serial[length - 1];
    ++rows;
  }
  fb.Check("fetch");
  cursor->close(&fb.status);
  output->release();
  statement->free(&fb.status);
  transaction->commit(&fb.status);
  const double seconds = Seconds(start);
  attachment->detach(&fb.status);
  if (rows != expected)
    Die("direct read saw " + std::to_string(rows) + " rows");
  if (checksum == 0)
    std::printf("(no data)\n");
  return seconds;
}

struct DeviceRow {
  DBSTATUS serialStatus;
  DBLENGTH serialLength;
  char serial[33];
  DBSTATUS stampStatus;
  DBTIMESTAMP stamp;
  DBSTATUS dataStatus;
  LONG data;
};

std::vector<DBBINDING> DeviceBindings(DBPARAMIO io)
{
  auto bind = [io](DBORDINAL ordinal, DBTYPE type, std::size_t value, std::size_t status, DBLENGTH max,
                   std::size_t length) {
    DBBINDING b{};
    b.iOrdinal = ordinal;
    b.obValue = value;
    b.obStatus = status;
    b.obLength = length;
    b.dwPart = DBPART_VALUE | DBPART_STATUS | (length != 0 ? DBPART(DBPART_LENGTH) : DBPART(0));
    b.eParamIO = io;
    b.cbMaxLen = max;
    b.wType = type;
    return b;
  };
  return {bind(1, DBTYPE_STR, offsetof(DeviceRow, serial), offsetof(DeviceRow, serialStatus), 33,
               offsetof(DeviceRow, serialLength)),
          bind(2, DBTYPE_DBTIMESTAMP, offsetof(DeviceRow, stamp), offsetof(DeviceRow, stampStatus), 0, 0),
          bind(3, DBTYPE_I4, offsetof(DeviceRow, data), offsetof(DeviceRow, dataStatus), 0, 0)};
}

void Require(HRESULT result, const char* what)
{
  if (FAILED(result))
    Die(std::string(what) + " failed");
}

ComPtr<IDBCreateCommand> OpenProvider(const std::string& path)
{
  CLSID classId{};
  Require(CLSIDFromProgID(platform::oledb::FirebirdProgId, &classId), "CLSIDFromProgID");
  ComPtr<IDBProperties> properties;
  Require(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDBProperties, properties.PutVoid()),
          "CoCreateInstance");
  const std::u16string source = platform::com::Utf8ToUtf16(path);
  DBPROP props[2]{};
  props[0].dwPropertyID = DBPROP_INIT_DATASOURCE;
  props[0].vValue.vt = VT_BSTR;
  props[0].vValue.bstrVal = SysAllocString(source.c_str());
  props[1].dwPropertyID = DBPROP_AUTH_USERID;
  props[1].vValue.vt = VT_BSTR;
  props[1].vValue.bstrVal = SysAllocString(u"SYSDBA");
  DBPROPSET set{props, 2, DBPROPSET_DBINIT};
  Require(properties->SetProperties(1, &set), "SetProperties");
  VariantClear(&props[0].vValue);
  VariantClear(&props[1].vValue);
  ComPtr<IDBInitialize> initialize;
  properties.As(initialize);
  Require(initialize->Initialize(), "Initialize");
  ComPtr<IDBCreateSession> creator;
  initialize.As(creator);
  ComPtr<IDBCreateCommand> session;
  Require(creator->CreateSession(nullptr, IID_IDBCreateCommand, reinterpret_cast<IUnknown**>(session.Put())),
          "CreateSession");
  return session;
}

double ProviderInsert(const std::string& path, int records)
{
  ComPtr<IDBCreateCommand> session = OpenProvider(path);
  ComPtr<ITransactionLocal> transactions;
  session.As(transactions);
  ComPtr<ICommandText> command;
  Require(session->CreateCommand(nullptr, IID_ICommandText, reinterpret_cast<IUnknown**>(command.Put())),
          "CreateCommand");
  ComPtr<ICommandPrepare> prepare;
  command.As(prepare);
  ComPtr<ICommandWithParameters> parameters;
  command.As(parameters);
  ComPtr<IAccessor> accessors;
  command.As(accessors);
  const auto bindings = DeviceBindings(DBPARAMIO_INPUT);
  HACCESSOR accessor = 0;
  Require(accessors->CreateAccessor(DBACCESSOR_PARAMETERDATA, bindings.size(), bindings.data(),
                                    sizeof(DeviceRow), &accessor, nullptr),
          "CreateAccessor");

  const auto start = std::chrono::steady_clock::now();
  Require(transactions->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr, nullptr),
          "StartTransaction");
  for (int i = 0; i < records; ++i) {
    if (i > 0 && i % CommitEvery == 0) {
      Require(transactions->Commit(0, XACTTC_SYNC, 0), "Commit");
      Require(transactions->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr, nullptr),
              "StartTransaction");
    }
    // As the backend does: the text is prepared again for every row and its
    // parameters described before they are bound.
    Require(command->SetCommandText(DBGUID_DEFAULT, InsertNamed), "SetCommandText");
    Require(prepare->Prepare(1), "Prepare");
    DB_UPARAMS count = 0;
    DBPARAMINFO* info = nullptr;
    OLECHAR* names = nullptr;
    Require(parameters->GetParameterInfo(&count, &info, &names), "GetParameterInfo");
    CoTaskMemFree(info);
    CoTaskMemFree(names);
    DeviceRow row{};
    SerialOf(i, row.serial);
    row.serialLength = std::strlen(row.serial);
    row.stamp = DBTIMESTAMP{2023, 12, 24, 18, static_cast<USHORT>(i % 60), 30, 0};
    row.data = i;
    DBPARAMS params{&row, 1, accessor};
    Require(command->Execute(nullptr, IID_NULL, &params, nullptr, nullptr), "Execute");
  }
  Require(transactions->Commit(0, XACTTC_SYNC, 0), "Commit");
  const double seconds = Seconds(start);
  accessors->ReleaseAccessor(accessor, nullptr);
  return seconds;
}

double ProviderRead(const std::string& path, int expected)
{
  ComPtr<IDBCreateCommand> session = OpenProvider(path);
  const auto start = std::chrono::steady_clock::now();
  ComPtr<ICommandText> command;
  Require(session->CreateCommand(nullptr, IID_ICommandText, reinterpret_cast<IUnknown**>(command.Put())),
          "CreateCommand");
  const std::u16string text = platform::com::Utf8ToUtf16(SelectText);
  Require(command->SetCommandText(DBGUID_DEFAULT, text.c_str()), "SetCommandText");
  ComPtr<IRowset> rowset;
  Require(
      command->Execute(nullptr, IID_IRowset, nullptr, nullptr, reinterpret_cast<IUnknown**>(rowset.Put())),
      "Execute");
  ComPtr<IAccessor> accessors;
  rowset.As(accessors);
  const auto bindings = DeviceBindings(DBPARAMIO_NOTPARAM);
  HACCESSOR accessor = 0;
  Require(
      accessors->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(), 0, &accessor, nullptr),
      "CreateAccessor");
  int rows = 0;
  long long checksum = 0;
  HROW handle = 0;
  HROW* handles = &handle;
  DBCOUNTITEM obtained = 0;
  DeviceRow row{};
  while (rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &handles) == S_OK && obtained == 1) {
    Require(rowset->GetData(handle, accessor, &row), "GetData");
    checksum += row.data + row.stamp.minute + row.serial[row.serialLength - 1];
    rowset->ReleaseRows(1, &handle, nullptr, nullptr, nullptr);
    ++rows;
  }
  accessors->ReleaseAccessor(accessor, nullptr);
  rowset.Reset();
  const double seconds = Seconds(start);
  if (rows != expected)
    Die("provider read saw " + std::to_string(rows) + " rows");
  if (checksum == 0)
    std::printf("(no data)\n");
  return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
  const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (records <= 0)
    Die("records must be positive");
  if (!platform::firebird::ClientLibrary::Instance().IsLoaded())
    Die(platform::firebird::ClientLibrary::Instance().Error());
  platform::oledb::RegisterFirebirdProvider();
  if (FAILED(CoInitialize(nullptr)))
    Die("CoInitialize");

  char pattern[] = "/tmp/tarvoque-oledb-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr)
    Die("no temporary folder");
  const std::string folder = pattern;
  // Direct, provider, provider, direct, each on a fresh database with half
  // the records: drift of the machine during the run (disk, caches, other
  // load) falls on both sides alike.
  const std::string paths[4] = {folder + "/direct-1.fdb", folder + "/provider-1.fdb",
                                folder + "/provider-2.fdb", folder + "/direct-2.fdb"};
  const bool isProvider[4] = {false, true, true, false};
  const int half[4] = {records / 2, records - records / 2, records / 2, records - records / 2};
  {
    Direct fb;
    for (const std::string& path : paths) fb.Create(path);
  }

  std::printf("%d records a side, embedded engine, forced writes on, commit every %d\n", records,
              CommitEvery);
  double insertSeconds[2] = {0, 0};
  double readSeconds[2] = {0, 0};
  for (int i = 0; i < 4; ++i)
    insertSeconds[isProvider[i]] +=
        isProvider[i] ? ProviderInsert(paths[i], half[i]) : DirectInsert(paths[i], half[i]);
  for (int i = 0; i < 4; ++i)
    readSeconds[isProvider[i]] +=
        isProvider[i] ? ProviderRead(paths[i], half[i]) : DirectRead(paths[i], half[i]);

  auto line = [records](const char* what, const double seconds[2]) {
    const double directRate = records / seconds[0];
    const double providerRate = records / seconds[1];
    std::printf("%-28s direct %10.0f rec/s   provider %10.0f rec/s   ratio %.3f\n", what, directRate,
                providerRate, providerRate / directRate);
  };
  line("insert (prepare per row)", insertSeconds);
  line("forward read", readSeconds);

  CoUninitialize();
  std::filesystem::remove_all(folder);
  return platform::oledb::FirebirdProviderObjectCount() == 0 ? 0 : 2;
}
