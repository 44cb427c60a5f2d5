#include "ProviderTestSupport.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/ComInit.h"
#include "platform/com/PersistFile.h"
#include "platform/com/TaskMemory.h"
#include "platform/oledb/FirebirdProvider.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

using platform::com::ComPtr;
using tarvoque::test::InitProperties;
using tarvoque::test::TakeErrorDescription;
using tarvoque::test::TestDatabase;

namespace {

std::u16string Wide(const std::string& text)
{
  return platform::com::Utf8ToUtf16(text);
}

// One DEVICE_DATA row as the tests bind it, for parameters and for rows.
struct DeviceRow {
  DBSTATUS serialStatus;
  DBLENGTH serialLength;
  char serial[33];
  DBSTATUS stampStatus;
  DBTIMESTAMP stamp;
  DBSTATUS dataStatus;
  LONG data;
  DBSTATUS bigStatus;
  LONGLONG big;
};

DBBINDING Bind(DBORDINAL ordinal, DBTYPE type, std::size_t value, std::size_t status, DBLENGTH maxLength = 0,
               std::size_t length = 0, DBPARAMIO io = DBPARAMIO_NOTPARAM)
{
  DBBINDING binding{};
  binding.iOrdinal = ordinal;
  binding.obValue = value;
  binding.obStatus = status;
  binding.obLength = length;
  binding.dwPart = DBPART_VALUE | DBPART_STATUS | (length != 0 ? DBPART(DBPART_LENGTH) : DBPART(0));
  binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
  binding.eParamIO = io;
  binding.cbMaxLen = maxLength;
  binding.wType = type;
  return binding;
}

std::vector<DBBINDING> DeviceBindings(DBPARAMIO io, DBLENGTH serialRoom = sizeof(DeviceRow::serial))
{
  return {
      Bind(1, DBTYPE_STR, offsetof(DeviceRow, serial), offsetof(DeviceRow, serialStatus), serialRoom,
           offsetof(DeviceRow, serialLength), io),
      Bind(2, DBTYPE_DBTIMESTAMP, offsetof(DeviceRow, stamp), offsetof(DeviceRow, stampStatus), 0, 0, io),
      Bind(3, DBTYPE_I4, offsetof(DeviceRow, data), offsetof(DeviceRow, dataStatus), 0, 0, io),
      Bind(4, DBTYPE_I8, offsetof(DeviceRow, big), offsetof(DeviceRow, bigStatus), 0, 0, io),
  };
}

class FirebirdProvider : public ::testing::Test {
protected:
  void SetUp() override
  {
    platform::oledb::RegisterFirebirdProvider();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    database_.Execute(
        "CREATE TABLE DEVICE_DATA (SERIAL_NUMBER VARCHAR(32) NOT NULL PRIMARY KEY, LAST_STATUS_CHANGE "
        "TIMESTAMP, "
        "DATA INTEGER, BIG BIGINT)");
  }
  void TearDown() override
  {
    // Every object a test made is released by the end of the test body.
    EXPECT_EQ(platform::oledb::FirebirdProviderObjectCount(), 0);
    CoUninitialize();
  }

  ComPtr<IDBInitialize> Create(const char16_t* provider)
  {
    CLSID classId{};
    EXPECT_EQ(CLSIDFromString(provider, &classId), S_OK);
    ComPtr<IDBInitialize> source;
    EXPECT_EQ(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDBInitialize, source.PutVoid()),
              S_OK);
    return source;
  }

  ComPtr<IDBInitialize> Open(const InitProperties& values)
  {
    ComPtr<IDBInitialize> source = Create(platform::oledb::FirebirdProgId);
    ComPtr<IDBProperties> properties;
    EXPECT_EQ(source.As(properties), S_OK);
    EXPECT_EQ(tarvoque::test::SetInitProperties(properties.Get(), values), S_OK);
    return source;
  }

  ComPtr<IDBCreateCommand> OpenSession()
  {
    ComPtr<IDBInitialize> source = Open({Wide(database_.Path()), u"SYSDBA", std::nullopt, std::nullopt});
    EXPECT_EQ(source->Initialize(), S_OK) << TakeErrorDescription();
    ComPtr<IDBCreateSession> creator;
    EXPECT_EQ(source.As(creator), S_OK);
    ComPtr<IDBCreateCommand> session;
    EXPECT_EQ(
        creator->CreateSession(nullptr, IID_IDBCreateCommand, reinterpret_cast<IUnknown**>(session.Put())),
        S_OK);
    return session;
  }

  static ComPtr<ICommandText> NewCommand(IDBCreateCommand* session, const char16_t* text)
  {
    ComPtr<ICommandText> command;
    EXPECT_EQ(session->CreateCommand(nullptr, IID_ICommandText, reinterpret_cast<IUnknown**>(command.Put())),
              S_OK);
    EXPECT_EQ(command->SetCommandText(DBGUID_DEFAULT, text), S_OK);
    return command;
  }

  static HRESULT Run(IDBCreateCommand* session, const char16_t* text, ComPtr<IRowset>* rowset = nullptr)
  {
    ComPtr<ICommandText> command = NewCommand(session, text);
    return command->Execute(nullptr, rowset != nullptr ? IID_IRowset : IID_NULL, nullptr, nullptr,
                            rowset != nullptr ? reinterpret_cast<IUnknown**>(rowset->Put()) : nullptr);
  }

  // The single value of a one-column, one-row query, read as text; "<null>" for NULL.
  static std::string ReadOne(IDBCreateCommand* session, const char16_t* text)
  {
    ComPtr<IRowset> rowset;
    EXPECT_EQ(Run(session, text, &rowset), S_OK) << TakeErrorDescription();
    if (!rowset)
      return "<failed>";
    ComPtr<IAccessor> accessor;
    rowset.As(accessor);
    struct {
      DBSTATUS status;
      char text[64];
    } row{};
    DBBINDING binding = Bind(1, DBTYPE_STR, offsetof(decltype(row), text), 0, sizeof row.text);
    HACCESSOR handle = 0;
    EXPECT_EQ(accessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &binding, 0, &handle, nullptr), S_OK);
    HROW rowHandle = 0;
    HROW* rows = &rowHandle;
    DBCOUNTITEM obtained = 0;
    EXPECT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows), S_OK);
    std::string value = "<no row>";
    if (obtained == 1) {
      rowset->GetData(rowHandle, handle, &row);
      value = row.status == DBSTATUS_S_ISNULL ? "<null>" : row.text;
      rowset->ReleaseRows(1, &rowHandle, nullptr, nullptr, nullptr);
    }
    accessor->ReleaseAccessor(handle, nullptr);
    return value;
  }

  TestDatabase database_;
};

TEST_F(FirebirdProvider, IsFoundByProgramIdClassIdTextAndFileName)
{
  for (const char16_t* name : {u"Tarvoque.Firebird", u"{0DDDEE31-4E1B-458D-98A5-9027FC4F092D}"}) {
    ComPtr<IDBInitialize> source = Create(name);
    ASSERT_TRUE(source);
    ComPtr<IPersist> persist;
    ASSERT_EQ(source.As(persist), S_OK);
    CLSID classId{};
    persist->GetClassID(&classId);
    EXPECT_EQ(classId, platform::oledb::CLSID_TarvoqueFirebird);
  }

  // A database file names its provider by its extension and is loaded into it.
  CLSID classId{};
  const std::u16string path = Wide(database_.Path());
  ASSERT_EQ(GetClassFile(path.c_str(), &classId), S_OK);
  ComPtr<IPersistFile> file;
  ASSERT_EQ(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile, file.PutVoid()), S_OK);
  ASSERT_EQ(file->Load(path.c_str(), STGM_READ), S_OK);
  LPOLESTR current = nullptr;
  EXPECT_EQ(file->GetCurFile(&current), S_OK);
  EXPECT_EQ(std::u16string(current), path);
  CoTaskMemFree(current);
  ComPtr<IDBInitialize> source;
  ASSERT_EQ(file.As(source), S_OK);
  ComPtr<IDBProperties> properties;
  ASSERT_EQ(source.As(properties), S_OK);
  EXPECT_EQ(
      tarvoque::test::SetInitProperties(properties.Get(), {std::nullopt, u"SYSDBA", u"secret", std::nullopt}),
      S_OK);
  ASSERT_EQ(source->Initialize(), S_OK) << TakeErrorDescription();
  EXPECT_EQ(source->Initialize(), DB_E_ALREADYINITIALIZED);
  EXPECT_EQ(file->Load(path.c_str(), STGM_READ), DB_E_ALREADYINITIALIZED);

  ComPtr<IDBCreateSession> creator;
  ASSERT_EQ(source.As(creator), S_OK);
  ComPtr<IUnknown> session;
  ASSERT_EQ(creator->CreateSession(nullptr, IID_ITransactionLocal, session.Put()), S_OK);
  EXPECT_EQ(source->Uninitialize(), DB_E_OBJECTOPEN) << "a session is still open";
  session.Reset();
  EXPECT_EQ(source->Uninitialize(), S_OK);
}

TEST_F(FirebirdProvider, PropertiesDescribeThemselvesAndHideThePasswordOnceOpen)
{
  ComPtr<IDBInitialize> source = Open({Wide(database_.Path()), u"SYSDBA", u"secret", std::nullopt});
  ComPtr<IDBProperties> properties;
  ASSERT_EQ(source.As(properties), S_OK);

  ULONG infoSets = 0;
  DBPROPINFOSET* info = nullptr;
  OLECHAR* descriptions = nullptr;
  ASSERT_EQ(properties->GetPropertyInfo(0, nullptr, &infoSets, &info, &descriptions), S_OK);
  ASSERT_EQ(infoSets, 1u);
  std::vector<std::u16string> names;
  for (ULONG i = 0; i < info[0].cPropertyInfos; ++i)
    names.emplace_back(info[0].rgPropertyInfos[i].pwszDescription);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Password", u"User ID", u"Data Source", u"Location"}));
  CoTaskMemFree(info[0].rgPropertyInfos);
  CoTaskMemFree(info);
  CoTaskMemFree(descriptions);

  auto passwordValue = [&]() {
    DBPROPID id = DBPROP_AUTH_PASSWORD;
    DBPROPIDSET wanted{&id, 1, DBPROPSET_DBINIT};
    ULONG count = 0;
    DBPROPSET* sets = nullptr;
    EXPECT_EQ(properties->GetProperties(1, &wanted, &count, &sets), S_OK);
    VARIANT& value = sets[0].rgProperties[0].vValue;
    std::string text = value.vt == VT_BSTR ? platform::com::BstrToUtf8(value.bstrVal) : "<empty>";
    VariantClear(&value);
    CoTaskMemFree(sets[0].rgProperties);
    CoTaskMemFree(sets);
    return text;
  };
  EXPECT_EQ(passwordValue(), "secret");
  ASSERT_EQ(source->Initialize(), S_OK) << TakeErrorDescription();
  EXPECT_EQ(passwordValue(), "<empty>");

  // Initialization properties are fixed once the data source is open; an
  // unknown property is refused on its own.
  DBPROP props[2]{};
  props[0].dwPropertyID = DBPROP_INIT_DATASOURCE;
  props[0].vValue.vt = VT_EMPTY;
  props[1].dwPropertyID = 0x7777;
  DBPROPSET set{props, 2, DBPROPSET_DBINIT};
  EXPECT_EQ(properties->SetProperties(1, &set), DB_E_ERRORSOCCURRED);
  EXPECT_EQ(props[0].dwStatus, DBPROPSTATUS_NOTSETTABLE);
  EXPECT_EQ(props[1].dwStatus, DBPROPSTATUS_NOTSUPPORTED);
}

TEST_F(FirebirdProvider, BareDataSourceOpensWithTheEmbeddedEngine)
{
  ComPtr<IDBCreateCommand> session = OpenSession();
  ASSERT_TRUE(session);
  EXPECT_EQ(ReadOne(session.Get(), u"SELECT RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL') FROM RDB$DATABASE"),
            "<null>");
}

TEST_F(FirebirdProvider, TransactionsCommitAbortAndAutoCommit)
{
  ComPtr<IDBCreateCommand> session = OpenSession();
  ComPtr<ITransactionLocal> transactions;
  ASSERT_EQ(session.As(transactions), S_OK);
  auto count = [&] { return database_.QueryText("SELECT COUNT(*) FROM DEVICE_DATA").value_or("?"); };

  XACTTRANSINFO info{};
  EXPECT_EQ(transactions->GetTransactionInfo(&info), XACT_E_NOTRANSACTION);
  EXPECT_EQ(transactions->Commit(0, XACTTC_SYNC, 0), XACT_E_NOTRANSACTION);
  EXPECT_EQ(transactions->StartTransaction(ISOLATIONLEVEL_CHAOS, 0, nullptr, nullptr), XACT_E_ISOLATIONLEVEL);

  ULONG level = 0;
  ASSERT_EQ(transactions->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr, &level), S_OK);
  EXPECT_EQ(level, 1u);
  EXPECT_EQ(transactions->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr, nullptr),
            XACT_E_XTIONEXISTS);
  ASSERT_EQ(transactions->GetTransactionInfo(&info), S_OK);
  EXPECT_EQ(info.isoLevel, ISOLATIONLEVEL_READCOMMITTED);
  ASSERT_EQ(Run(session.Get(), u"INSERT INTO DEVICE_DATA (SERIAL_NUMBER, DATA) VALUES ('kept', 1)"), S_OK);
  EXPECT_EQ(count(), "0") << "not visible to others before commit";
  ASSERT_EQ(transactions->Commit(0, XACTTC_SYNC, 0), S_OK);
  EXPECT_EQ(count(), "1");

  ASSERT_EQ(transactions->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr, nullptr), S_OK);
  ASSERT_EQ(Run(session.Get(), u"INSERT INTO DEVICE_DATA (SERIAL_NUMBER, DATA) VALUES ('dropped', 2)"), S_OK);
  EXPECT_EQ(ReadOne(session.Get(), u"SELECT COUNT(*) FROM DEVICE_DATA"), "2") << "visible inside";
  ASSERT_EQ(transactions->Abort(nullptr, 0, 0), S_OK);
  EXPECT_EQ(count(), "1");
  EXPECT_EQ(database_.QueryText("SELECT SERIAL_NUMBER FROM DEVICE_DATA"), "kept");

  // Outside a local transaction each command commits by itself.
  ASSERT_EQ(Run(session.Get(), u"INSERT INTO DEVICE_DATA (SERIAL_NUMBER, DATA) VALUES ('auto', 3)"), S_OK);
  EXPECT_EQ(count(), "2");

  // A rowset whose transaction ended cannot fetch any more.
  ASSERT_EQ(transactions->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr, nullptr), S_OK);
  ComPtr<IRowset> rowset;
  ASSERT_EQ(Run(session.Get(), u"SELECT SERIAL_NUMBER FROM DEVICE_DATA", &rowset), S_OK);
  ASSERT_EQ(transactions->Commit(0, 0, 0), S_OK);
  HROW* rows = nullptr;
  DBCOUNTITEM obtained = 0;
  EXPECT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows), E_UNEXPECTED);
  EXPECT_EQ(obtained, 0u);
}

TEST_F(FirebirdProvider, PreparedInsertWithParameterAccessorThenRowByRowRead)
{
  ComPtr<IDBCreateCommand> session = OpenSession();
  ComPtr<ICommandText> insert =
      NewCommand(session.Get(),
                 u"INSERT INTO DEVICE_DATA (SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA, BIG) "
                 u"VALUES (:SERIAL_NUMBER, :LAST_STATUS_CHANGE, :DATA, :BIG)");
  ComPtr<ICommandWithParameters> parameters;
  ASSERT_EQ(insert.As(parameters), S_OK);
  DB_UPARAMS count = 0;
  DBPARAMINFO* info = nullptr;
  OLECHAR* names = nullptr;
  EXPECT_EQ(parameters->GetParameterInfo(&count, &info, &names), DB_E_NOTPREPARED);
  ComPtr<ICommandPrepare> prepare;
  ASSERT_EQ(insert.As(prepare), S_OK);
  ASSERT_EQ(prepare->Prepare(1), S_OK) << TakeErrorDescription();
  ASSERT_EQ(parameters->GetParameterInfo(&count, &info, &names), S_OK);
  ASSERT_EQ(count, 4u);
  const std::pair<std::u16string, DBTYPE> expected[] = {{u"SERIAL_NUMBER", DBTYPE_STR},
                                                        {u"LAST_STATUS_CHANGE", DBTYPE_DBTIMESTAMP},
                                                        {u"DATA", DBTYPE_I4},
                                                        {u"BIG", DBTYPE_I8}};
  for (DB_UPARAMS i = 0; i < count; ++i) {
    EXPECT_EQ(info[i].iOrdinal, i + 1);
    EXPECT_EQ(std::u16string(info[i].pwszName), expected[i].first);
    EXPECT_EQ(info[i].wType, expected[i].second);
    EXPECT_TRUE(info[i].dwFlags & DBPARAMFLAGS_ISINPUT);
  }
  EXPECT_EQ(info[0].ulParamSize, 32u);
  CoTaskMemFree(info);
  CoTaskMemFree(names);
  const OLECHAR* wanted[] = {u"data", u"MISSING"};
  DB_LPARAMS ordinals[2] = {};
  EXPECT_EQ(parameters->MapParameterNames(2, wanted, ordinals), DB_S_ERRORSOCCURRED);
  EXPECT_EQ(ordinals[0], 3);
  EXPECT_EQ(ordinals[1], 0);

  ComPtr<IAccessor> parameterAccessors;
  ASSERT_EQ(insert.As(parameterAccessors), S_OK);
  const auto parameterBindings = DeviceBindings(DBPARAMIO_INPUT);
  HACCESSOR parameterAccessor = 0;
  ASSERT_EQ(parameterAccessors->CreateAccessor(DBACCESSOR_PARAMETERDATA, parameterBindings.size(),
                                               parameterBindings.data(), sizeof(DeviceRow),
                                               &parameterAccessor, nullptr),
            S_OK);
  for (int i = 0; i < 3; ++i) {
    DeviceRow row{};
    std::snprintf(row.serial, sizeof row.serial, "PRN-%04d", i);
    row.serialLength = std::strlen(row.serial);
    row.stamp = DBTIMESTAMP{2023, 12, 24, 18, static_cast<USHORT>(i), 30, 500000000};
    row.data = -i * 1000;
    row.big = (1LL << 40) + i;
    row.bigStatus = i == 2 ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
    DBPARAMS params{&row, 1, parameterAccessor};
    DBROWCOUNT affected = 0;
    ASSERT_EQ(insert->Execute(nullptr, IID_NULL, &params, &affected, nullptr), S_OK)
        << TakeErrorDescription();
    EXPECT_EQ(affected, 1);
  }
  EXPECT_EQ(
      database_.QueryText("SELECT LAST_STATUS_CHANGE FROM DEVICE_DATA WHERE SERIAL_NUMBER = 'PRN-0001'"),
      "2023-12-24 18:01:30.5000");
  parameterAccessors->ReleaseAccessor(parameterAccessor, nullptr);

  ComPtr<IRowset> rowset;
  ASSERT_EQ(
      Run(session.Get(),
          u"SELECT SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA, BIG FROM DEVICE_DATA ORDER BY SERIAL_NUMBER",
          &rowset),
      S_OK);
  ComPtr<IColumnsInfo> columns;
  ASSERT_EQ(rowset.As(columns), S_OK);
  DBORDINAL columnCount = 0;
  DBCOLUMNINFO* columnInfo = nullptr;
  OLECHAR* strings = nullptr;
  ASSERT_EQ(columns->GetColumnInfo(&columnCount, &columnInfo, &strings), S_OK);
  ASSERT_EQ(columnCount, 4u);
  for (DBORDINAL i = 0; i < columnCount; ++i) {
    EXPECT_EQ(std::u16string(columnInfo[i].pwszName), expected[i].first);
    EXPECT_EQ(columnInfo[i].wType, expected[i].second);
    EXPECT_EQ(columnInfo[i].iOrdinal, i + 1);
  }
  EXPECT_FALSE(columnInfo[0].dwFlags & DBCOLUMNFLAGS_ISNULLABLE) << "NOT NULL column";
  EXPECT_TRUE(columnInfo[2].dwFlags & DBCOLUMNFLAGS_ISNULLABLE);
  CoTaskMemFree(columnInfo);
  CoTaskMemFree(strings);

  ComPtr<IAccessor> rowAccessors;
  ASSERT_EQ(rowset.As(rowAccessors), S_OK);
  const auto rowBindings = DeviceBindings(DBPARAMIO_NOTPARAM);
  HACCESSOR rowAccessor = 0;
  ASSERT_EQ(rowAccessors->CreateAccessor(DBACCESSOR_ROWDATA, rowBindings.size(), rowBindings.data(), 0,
                                         &rowAccessor, nullptr),
            S_OK);
  for (int i = 0; i < 3; ++i) {
    HROW* rows = nullptr;
    DBCOUNTITEM obtained = 0;
    ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows), S_OK);
    ASSERT_EQ(obtained, 1u);
    DeviceRow row{};
    EXPECT_EQ(rowset->GetData(rows[0], rowAccessor, &row), S_OK);
    char serial[16];
    std::snprintf(serial, sizeof serial, "PRN-%04d", i);
    EXPECT_STREQ(row.serial, serial);
    EXPECT_EQ(row.serialLength, 8u);
    EXPECT_EQ(row.stamp.year, 2023);
    EXPECT_EQ(row.stamp.minute, i);
    EXPECT_EQ(row.stamp.second, 30);
    EXPECT_EQ(row.stamp.fraction, 500000000u);
    EXPECT_EQ(row.data, -i * 1000);
    if (i == 2) {
      EXPECT_EQ(row.bigStatus, DBSTATUS_S_ISNULL);
    } else {
      EXPECT_EQ(row.bigStatus, DBSTATUS_S_OK);
      EXPECT_EQ(row.big, (1LL << 40) + i);
    }
    EXPECT_EQ(rowset->ReleaseRows(1, rows, nullptr, nullptr, nullptr), S_OK);
    CoTaskMemFree(rows);
  }
  HROW* rows = nullptr;
  DBCOUNTITEM obtained = 7;
  EXPECT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows), DB_S_ENDOFROWSET);
  EXPECT_EQ(obtained, 0u);
  EXPECT_EQ(rows, nullptr);
  EXPECT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows), DB_S_ENDOFROWSET);
  rowAccessors->ReleaseAccessor(rowAccessor, nullptr);
}

// The provider keeps what it derived from a text's description while the
// engine describes the text's parameters the same way: a table made anew with
// other types, or gone, must show at the next preparation.
TEST_F(FirebirdProvider, TextPreparedAgainIsDescribedAsTheTableNowStands)
{
  database_.Execute("CREATE TABLE SHAPES (A VARCHAR(8), B INTEGER)");
  ComPtr<IDBCreateCommand> session = OpenSession();
  ComPtr<ICommandText> insert = NewCommand(session.Get(), u"INSERT INTO SHAPES (A, B) VALUES (:A, :B)");
  ComPtr<ICommandPrepare> prepare;
  ComPtr<ICommandWithParameters> parameters;
  ComPtr<IAccessor> accessors;
  ASSERT_EQ(insert.As(prepare), S_OK);
  ASSERT_EQ(insert.As(parameters), S_OK);
  ASSERT_EQ(insert.As(accessors), S_OK);
  auto describe = [&]() {
    std::vector<std::pair<DBTYPE, DBLENGTH>> types;
    DB_UPARAMS count = 0;
    DBPARAMINFO* info = nullptr;
    OLECHAR* names = nullptr;
    EXPECT_EQ(parameters->GetParameterInfo(&count, &info, &names), S_OK);
    for (DB_UPARAMS i = 0; i < count; ++i) types.emplace_back(info[i].wType, info[i].ulParamSize);
    CoTaskMemFree(info);
    CoTaskMemFree(names);
    return types;
  };
  using Types = std::vector<std::pair<DBTYPE, DBLENGTH>>;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(prepare->Prepare(1), S_OK) << TakeErrorDescription();
    EXPECT_EQ(describe(), (Types{{DBTYPE_STR, 8}, {DBTYPE_I4, 4}})) << "round " << round;
  }
  ASSERT_EQ(prepare->Unprepare(), S_OK);
  database_.Execute("DROP TABLE SHAPES");
  database_.Execute("CREATE TABLE SHAPES (A INTEGER, B VARCHAR(20))");
  ASSERT_EQ(prepare->Prepare(1), S_OK) << TakeErrorDescription();
  EXPECT_EQ(describe(), (Types{{DBTYPE_I4, 4}, {DBTYPE_STR, 20}}));

  struct {
    std::int32_t a;
    DBSTATUS aStatus;
    char b[24];
    DBSTATUS bStatus;
    DBLENGTH bLength;
  } row{};
  const DBBINDING bindings[] = {
      Bind(1, DBTYPE_I4, offsetof(decltype(row), a), offsetof(decltype(row), aStatus), 0, 0, DBPARAMIO_INPUT),
      Bind(2, DBTYPE_STR, offsetof(decltype(row), b), offsetof(decltype(row), bStatus), sizeof row.b,
           offsetof(decltype(row), bLength), DBPARAMIO_INPUT)};
  HACCESSOR accessor = 0;
  ASSERT_EQ(accessors->CreateAccessor(DBACCESSOR_PARAMETERDATA, 2, bindings, sizeof row, &accessor, nullptr),
            S_OK);
  row.a = 41;
  std::strcpy(row.b, "now a longer text");
  row.bLength = std::strlen(row.b);
  DBPARAMS params{&row, 1, accessor};
  EXPECT_EQ(insert->Execute(nullptr, IID_NULL, &params, nullptr, nullptr), S_OK) << TakeErrorDescription();
  EXPECT_EQ(database_.QueryText("SELECT A || '/' || B FROM SHAPES"), "41/now a longer text");

  ASSERT_EQ(prepare->Unprepare(), S_OK);
  database_.Execute("DROP TABLE SHAPES");
  EXPECT_EQ(prepare->Prepare(1), DB_E_NOTABLE);
  EXPECT_EQ(insert->Execute(nullptr, IID_NULL, &params, nullptr, nullptr), DB_E_NOTABLE);
  accessors->ReleaseAccessor(accessor, nullptr);
}

TEST_F(FirebirdProvider, RowsetHoldsOnlyTheRowsItHandedOut)
{
  ComPtr<IDBCreateCommand> session = OpenSession();
  ASSERT_EQ(Run(session.Get(),
                u"INSERT INTO DEVICE_DATA (SERIAL_NUMBER, DATA) VALUES ('a-rather-long-serial', 70000)"),
            S_OK);
  ASSERT_EQ(Run(session.Get(), u"INSERT INTO DEVICE_DATA (SERIAL_NUMBER, DATA) VALUES ('b', 5)"), S_OK);
  ComPtr<ICommandText> query =
      NewCommand(session.Get(), u"SELECT SERIAL_NUMBER, DATA FROM DEVICE_DATA ORDER BY 1");
  ComPtr<IRowset> rowset;
  ASSERT_EQ(
      query->Execute(nullptr, IID_IRowset, nullptr, nullptr, reinterpret_cast<IUnknown**>(rowset.Put())),
      S_OK);
  EXPECT_EQ(
      query->Execute(nullptr, IID_IRowset, nullptr, nullptr, reinterpret_cast<IUnknown**>(rowset.Put())),
      S_OK)
      << "Put released the first rowset before executing again";
  IUnknown* second = nullptr;
  EXPECT_EQ(query->Execute(nullptr, IID_IRowset, nullptr, nullptr, &second), DB_E_OBJECTOPEN);

  ComPtr<IAccessor> accessors;
  ASSERT_EQ(rowset.As(accessors), S_OK);
  struct {
    DBSTATUS serialStatus;
    DBLENGTH serialLength;
    char serial[6];
    DBSTATUS dataStatus;
    USHORT data;
  } row{};
  DBBINDING bindings[] = {
      Bind(1, DBTYPE_STR, offsetof(decltype(row), serial), offsetof(decltype(row), serialStatus),
           sizeof row.serial, offsetof(decltype(row), serialLength)),
      Bind(2, DBTYPE_UI2, offsetof(decltype(row), data), offsetof(decltype(row), dataStatus)),
  };
  DBBINDSTATUS statuses[2] = {};
  HACCESSOR accessor = 0;
  DBBINDING badOrdinal = bindings[1];
  badOrdinal.iOrdinal = 3;
  DBBINDING twoBad[] = {bindings[0], badOrdinal};
  EXPECT_EQ(accessors->CreateAccessor(DBACCESSOR_ROWDATA, 2, twoBad, 0, &accessor, statuses),
            DB_E_ERRORSOCCURRED);
  EXPECT_EQ(statuses[0], DBBINDSTATUS_OK);
  EXPECT_EQ(statuses[1], DBBINDSTATUS_BADORDINAL);
  EXPECT_EQ(accessor, DB_NULL_HACCESSOR);
  ASSERT_EQ(accessors->CreateAccessor(DBACCESSOR_ROWDATA, 2, bindings, 0, &accessor, statuses), S_OK);

  HROW handles[2] = {};
  HROW* rows = handles;
  DBCOUNTITEM obtained = 0;
  ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows), S_OK);
  EXPECT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows), DB_E_ROWSNOTRELEASED);
  EXPECT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, -1, 1, &obtained, &rows), DB_E_CANTSCROLLBACKWARDS);
  // A value too long for its buffer, and one too large for its type.
  EXPECT_EQ(rowset->GetData(handles[0], accessor, &row), DB_S_ERRORSOCCURRED);
  EXPECT_EQ(row.serialStatus, DBSTATUS_S_TRUNCATED);
  EXPECT_STREQ(row.serial, "a-rat");
  EXPECT_EQ(row.serialLength, 20u) << "the whole length, before truncation";
  EXPECT_EQ(row.dataStatus, DBSTATUS_E_DATAOVERFLOW);
  DBREFCOUNT left = 9;
  DBROWSTATUS rowStatus = 9;
  EXPECT_EQ(rowset->ReleaseRows(1, handles, nullptr, &left, &rowStatus), S_OK);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(rowset->GetData(handles[0], accessor, &row), DB_E_BADROWHANDLE) << "released rows are gone";
  EXPECT_EQ(rowset->ReleaseRows(1, handles, nullptr, nullptr, &rowStatus), DB_E_ERRORSOCCURRED);
  EXPECT_EQ(rowStatus, DBROWSTATUS_E_INVALID);

  ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 2, &obtained, &rows), DB_S_ENDOFROWSET);
  ASSERT_EQ(obtained, 1u);
  EXPECT_EQ(rowset->GetData(handles[0], accessor, &row), S_OK);
  EXPECT_STREQ(row.serial, "b");
  EXPECT_EQ(row.data, 5);
  EXPECT_EQ(rowset->RestartPosition(DB_NULL_HCHAPTER), DB_E_ROWSNOTRELEASED);
  rowset->ReleaseRows(1, handles, nullptr, nullptr, nullptr);
  EXPECT_EQ(rowset->RestartPosition(DB_NULL_HCHAPTER), DB_E_CANNOTRESTART);
  EXPECT_EQ(accessors->ReleaseAccessor(accessor, nullptr), S_OK);
  EXPECT_EQ(accessors->ReleaseAccessor(accessor, nullptr), DB_E_BADACCESSORHANDLE);
}

TEST_F(FirebirdProvider, FailuresCarryTheClientMessage)
{
  ComPtr<IDBCreateCommand> session = OpenSession();
  TakeErrorDescription();

  ComPtr<ICommandText> unknownTable = NewCommand(session.Get(), u"SELECT * FROM NO_SUCH_TABLE");
  ComPtr<ICommandPrepare> prepare;
  ASSERT_EQ(unknownTable.As(prepare), S_OK);
  EXPECT_EQ(prepare->Prepare(1), DB_E_NOTABLE);
  EXPECT_NE(TakeErrorDescription().find("Table unknown\n-NO_SUCH_TABLE"), std::string::npos);
  EXPECT_EQ(Run(session.Get(), u"SELEKT 1 FROM RDB$DATABASE"), DB_E_ERRORSINCOMMAND);
  EXPECT_NE(TakeErrorDescription().find("Token unknown"), std::string::npos);

  ASSERT_EQ(Run(session.Get(), u"INSERT INTO DEVICE_DATA (SERIAL_NUMBER) VALUES ('twice')"), S_OK);
  EXPECT_EQ(Run(session.Get(), u"INSERT INTO DEVICE_DATA (SERIAL_NUMBER) VALUES ('twice')"),
            DB_E_INTEGRITYVIOLATION);
  EXPECT_NE(TakeErrorDescription().find("violation of PRIMARY or UNIQUE KEY"), std::string::npos);

  EXPECT_EQ(Run(session.Get(), u"INSERT INTO DEVICE_DATA (SERIAL_NUMBER) VALUES (:SERIAL)"),
            DB_E_PARAMNOTOPTIONAL);
  EXPECT_EQ(Run(session.Get(), u""), DB_E_NOCOMMAND);

  const std::u16string missing = Wide(database_.Folder() + "/missing.fdb");
  ComPtr<IDBInitialize> source = Open({missing, u"SYSDBA", std::nullopt, std::nullopt});
  EXPECT_EQ(source->Initialize(), E_FAIL);
  const std::string description = TakeErrorDescription();
  EXPECT_NE(description.find("missing.fdb"), std::string::npos) << description;
  EXPECT_NE(description.find("No such file or directory"), std::string::npos) << description;
  ComPtr<IDBCreateSession> creator;
  ASSERT_EQ(source.As(creator), S_OK);
  IUnknown* none = nullptr;
  EXPECT_EQ(creator->CreateSession(nullptr, IID_IUnknown, &none), E_UNEXPECTED);
}

}  // namespace
