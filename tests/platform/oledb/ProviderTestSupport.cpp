#include "ProviderTestSupport.h"

#include "platform/com/Bstr.h"
#include "platform/firebird/ClientLibrary.h"

#include <firebird/Interface.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <vector>

namespace tarvoque::test {

namespace {

Firebird::IMaster* Master()
{
  const auto& library = platform::firebird::ClientLibrary::Instance();
  return library.IsLoaded() ? library.Api().fb_get_master_interface() : nullptr;
}

struct Status {
  Status() : raw(Master()->getStatus()), wrapper(raw) {}
  ~Status() { raw->dispose(); }
  std::string Check(const char* what)
  {
    if ((wrapper.getState() & Firebird::IStatus::STATE_ERRORS) == 0)
      return {};
    char text[1024];
    Master()->getUtilInterface()->formatStatus(text, sizeof text, &wrapper);
    ADD_FAILURE() << what << ": " << text;
    return text;
  }
  Firebird::IStatus* raw;
  Firebird::CheckStatusWrapper wrapper;
};

std::vector<unsigned char> Parameters(const std::string& server, const std::string& password)
{
  Status status;
  Firebird::IXpbBuilder* builder =
      Master()->getUtilInterface()->getXpbBuilder(&status.wrapper, Firebird::IXpbBuilder::DPB, nullptr, 0);
  builder->insertString(&status.wrapper, isc_dpb_user_name, "SYSDBA");
  if (server.empty())
    builder->insertString(&status.wrapper, isc_dpb_config, "Providers=Engine12");
  else
    builder->insertString(&status.wrapper, isc_dpb_password, password.c_str());
  const unsigned char* buffer = builder->getBuffer(&status.wrapper);
  std::vector<unsigned char> bytes(buffer, buffer + builder->getBufferLength(&status.wrapper));
  builder->dispose();
  return bytes;
}

Firebird::IAttachment* Attach(const std::string& name, const std::string& server, const std::string& password,
                              bool create)
{
  Status status;
  const auto parameters = Parameters(server, password);
  Firebird::IProvider* dispatcher = Master()->getDispatcher();
  Firebird::IAttachment* attachment =
      create ? dispatcher->createDatabase(&status.wrapper, name.c_str(),
                                          static_cast<unsigned>(parameters.size()), parameters.data())
             : dispatcher->attachDatabase(&status.wrapper, name.c_str(),
                                          static_cast<unsigned>(parameters.size()), parameters.data());
  dispatcher->release();
  status.Check(create ? "create database" : "attach database");
  return attachment;
}

}  // namespace

TestDatabase::TestDatabase(const std::string& server, const std::string& password)
    : server_(server), password_(password)
{
  // The client writes a port as "host/port".
  if (const std::size_t colon = server_.find(':'); colon != std::string::npos)
    server_[colon] = '/';
  path_ = folder_.File("test.fdb");
  if (Master() == nullptr) {
    ADD_FAILURE() << "client library not loaded";
    return;
  }
  Firebird::IAttachment* attachment = Attach(Name(), server_, password_, true);
  if (attachment == nullptr)
    return;
  Status status;
  attachment->detach(&status.wrapper);
  status.Check("detach");
}

void TestDatabase::Execute(const std::string& sql)
{
  Firebird::IAttachment* attachment = Attach(Name(), server_, password_, false);
  ASSERT_NE(attachment, nullptr);
  Status status;
  Firebird::ITransaction* transaction = attachment->startTransaction(&status.wrapper, 0, nullptr);
  attachment->execute(&status.wrapper, transaction, 0, sql.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
  status.Check(sql.c_str());
  transaction->commit(&status.wrapper);
  attachment->detach(&status.wrapper);
}

std::optional<std::string> TestDatabase::QueryText(const std::string& sql)
{
  Firebird::IAttachment* attachment = Attach(Name(), server_, password_, false);
  if (attachment == nullptr)
    return std::nullopt;
  Status status;
  Firebird::ITransaction* transaction = attachment->startTransaction(&status.wrapper, 0, nullptr);
  // One VARCHAR column, so any value is read back as its text.
  const std::string wrapped = "SELECT CAST((" + sql + ") AS VARCHAR(200)) FROM RDB$DATABASE";
  Firebird::IResultSet* cursor = attachment->openCursor(&status.wrapper, transaction, 0, wrapped.c_str(), 3,
                                                        nullptr, nullptr, nullptr, nullptr, 0);
  std::optional<std::string> value;
  if (status.Check(wrapped.c_str()).empty()) {
    Firebird::IMessageMetadata* metadata = cursor->getMetadata(&status.wrapper);
    std::vector<unsigned char> buffer(metadata->getMessageLength(&status.wrapper));
    const unsigned offset = metadata->getOffset(&status.wrapper, 0);
    const unsigned nullOffset = metadata->getNullOffset(&status.wrapper, 0);
    if (cursor->fetchNext(&status.wrapper, buffer.data()) == Firebird::IStatus::RESULT_OK &&
        *reinterpret_cast<short*>(&buffer[nullOffset]) == 0) {
      const auto length = *reinterpret_cast<unsigned short*>(&buffer[offset]);
      value = std::string(reinterpret_cast<const char*>(&buffer[offset + 2]), length);
    }
    metadata->release();
    cursor->close(&status.wrapper);
  }
  transaction->commit(&status.wrapper);
  attachment->detach(&status.wrapper);
  return value;
}

std::string TakeErrorDescription()
{
  platform::com::ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Put()) != S_OK)
    return "<none>";
  BSTR description = nullptr;
  info->GetDescription(&description);
  std::string text = platform::com::BstrToUtf8(description);
  SysFreeString(description);
  return text;
}

HRESULT SetInitProperties(IDBProperties* properties, const InitProperties& values)
{
  DBPROP props[4];
  ULONG count = 0;
  auto add = [&](DBPROPID id, const std::optional<std::u16string>& value) {
    if (!value)
      return;
    DBPROP& prop = props[count++];
    prop = DBPROP{};
    prop.dwPropertyID = id;
    prop.dwOptions = DBPROPOPTIONS_REQUIRED;
    VariantInit(&prop.vValue);
    prop.vValue.vt = VT_BSTR;
    prop.vValue.bstrVal = SysAllocStringLen(value->data(), static_cast<UINT>(value->size()));
  };
  add(DBPROP_INIT_DATASOURCE, values.dataSource);
  add(DBPROP_AUTH_USERID, values.userId);
  add(DBPROP_AUTH_PASSWORD, values.password);
  add(DBPROP_INIT_LOCATION, values.location);
  DBPROPSET set{props, count, DBPROPSET_DBINIT};
  const HRESULT result = properties->SetProperties(1, &set);
  for (ULONG i = 0; i < count; ++i) VariantClear(&props[i].vValue);
  return result;
}

}  // namespace tarvoque::test
