#include "ProviderTestSupport.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/ComInit.h"
#include "platform/oledb/FirebirdProvider.h"

#include <gtest/gtest.h>

#include <cstdlib>

using platform::com::ComPtr;
using tarvoque::test::TakeErrorDescription;
using tarvoque::test::TestDatabase;

namespace {

std::string Environment(const char* name, const char* fallback)
{
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// Cases only a server shows; they run when TARVOQUE_SERVER names one
// (scripts/firebird-server.sh start gives localhost:3050).
class FirebirdProviderServer : public ::testing::Test {
protected:
  void SetUp() override
  {
    server_ = Environment("TARVOQUE_SERVER", "");
    if (server_.empty())
      GTEST_SKIP() << "TARVOQUE_SERVER is not set";
    password_ = Environment("TARVOQUE_SERVER_PASSWORD", "quartzelk");
    platform::oledb::RegisterFirebirdProvider();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    initialized_ = true;
    database_ = std::make_unique<TestDatabase>(server_, password_);
  }
  void TearDown() override
  {
    database_.reset();
    if (initialized_) {
      EXPECT_EQ(platform::oledb::FirebirdProviderObjectCount(), 0);
      CoUninitialize();
    }
  }

  ComPtr<IDBInitialize> Open(const std::string& password)
  {
    CLSID classId{};
    EXPECT_EQ(CLSIDFromProgID(platform::oledb::FirebirdProgId, &classId), S_OK);
    ComPtr<IDBInitialize> source;
    EXPECT_EQ(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDBInitialize, source.PutVoid()),
              S_OK);
    ComPtr<IDBProperties> properties;
    EXPECT_EQ(source.As(properties), S_OK);
    EXPECT_EQ(
        tarvoque::test::SetInitProperties(
            properties.Get(), {platform::com::Utf8ToUtf16(database_->Path()), u"SYSDBA",
                               platform::com::Utf8ToUtf16(password), platform::com::Utf8ToUtf16(server_)}),
        S_OK);
    return source;
  }

  std::string server_;
  std::string password_;
  bool initialized_ = false;
  std::unique_ptr<TestDatabase> database_;
};

TEST_F(FirebirdProviderServer, WrongPasswordFailsWithTheServersMessageAndNoPassword)
{
  const std::string wrong = "not-" + password_;
  ComPtr<IDBInitialize> source = Open(wrong);
  EXPECT_EQ(source->Initialize(), DB_SEC_E_AUTH_FAILED);
  const std::string description = TakeErrorDescription();
  EXPECT_NE(description.find("Your user name and password are not defined"), std::string::npos)
      << description;
  EXPECT_EQ(description.find(wrong), std::string::npos);
}

TEST_F(FirebirdProviderServer, LocationReachesTheServerOverTcp)
{
  ComPtr<IDBInitialize> source = Open(password_);
  ASSERT_EQ(source->Initialize(), S_OK) << TakeErrorDescription();
  ComPtr<IDBCreateSession> creator;
  ASSERT_EQ(source.As(creator), S_OK);
  ComPtr<IDBCreateCommand> session;
  ASSERT_EQ(
      creator->CreateSession(nullptr, IID_IDBCreateCommand, reinterpret_cast<IUnknown**>(session.Put())),
      S_OK);
  ComPtr<ICommandText> command;
  ASSERT_EQ(session->CreateCommand(nullptr, IID_ICommandText, reinterpret_cast<IUnknown**>(command.Put())),
            S_OK);
  ASSERT_EQ(command->SetCommandText(
                DBGUID_DEFAULT, u"SELECT RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL') FROM RDB$DATABASE"),
            S_OK);
  ComPtr<IRowset> rowset;
  ASSERT_EQ(
      command->Execute(nullptr, IID_IRowset, nullptr, nullptr, reinterpret_cast<IUnknown**>(rowset.Put())),
      S_OK);
  ComPtr<IAccessor> accessors;
  ASSERT_EQ(rowset.As(accessors), S_OK);
  struct {
    DBSTATUS status;
    char text[16];
  } row{};
  DBBINDING binding{};
  binding.iOrdinal = 1;
  binding.obValue = offsetof(decltype(row), text);
  binding.obStatus = 0;
  binding.dwPart = DBPART_VALUE | DBPART_STATUS;
  binding.cbMaxLen = sizeof row.text;
  binding.wType = DBTYPE_STR;
  HACCESSOR accessor = 0;
  ASSERT_EQ(accessors->CreateAccessor(DBACCESSOR_ROWDATA, 1, &binding, 0, &accessor, nullptr), S_OK);
  HROW handle = 0;
  HROW* rows = &handle;
  DBCOUNTITEM obtained = 0;
  ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows), S_OK);
  ASSERT_EQ(rowset->GetData(handle, accessor, &row), S_OK);
  EXPECT_EQ(std::string(row.text).rfind("TCP", 0), 0u) << row.text;
  rowset->ReleaseRows(1, &handle, nullptr, nullptr, nullptr);
  accessors->ReleaseAccessor(accessor, nullptr);
}

}  // namespace
