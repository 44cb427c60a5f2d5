#include "platform/com/ErrorInfo.h"
#include "platform/com/SystemMessages.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

std::string TakeDescription()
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

TEST(ErrorInfo, BelongsToTheThreadAndIsHandedOverOnce)
{
  constexpr IID someInterface{0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
  platform::com::SetThreadError(someInterface, "Source", "Table unknown \xC3\xA4");

  std::thread([] {
    IErrorInfo* info = reinterpret_cast<IErrorInfo*>(&info);
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
    EXPECT_EQ(info, nullptr);
  }).join();

  platform::com::ComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, info.Put()), S_OK);
  GUID guid{};
  info->GetGUID(&guid);
  EXPECT_EQ(guid, someInterface);
  BSTR source = nullptr;
  info->GetSource(&source);
  EXPECT_EQ(platform::com::BstrToUtf8(source), "Source");
  SysFreeString(source);
  // Handing it back keeps the same object for the next reader.
  EXPECT_EQ(SetErrorInfo(0, info.Get()), S_OK);
  EXPECT_EQ(TakeDescription(), "Table unknown \xC3\xA4");
  EXPECT_EQ(TakeDescription(), "<none>");

  platform::com::SetThreadError(someInterface, "Source", "gone");
  platform::com::ClearThreadError();
  EXPECT_EQ(TakeDescription(), "<none>");
  EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
}

TEST(ErrorInfo, SystemMessagesCoverTheCodesTheProgramMeets)
{
  EXPECT_EQ(platform::com::SystemMessage(E_FAIL), "Unspecified error");
  EXPECT_EQ(platform::com::SystemMessage(DISP_E_OVERFLOW), "Out of present range.");
  EXPECT_EQ(platform::com::SystemMessage(MK_E_CANTOPENFILE), "Moniker cannot open file");
  EXPECT_EQ(platform::com::SystemMessage(static_cast<HRESULT>(0x80040E37u)), "")
      << "OLE DB codes have no system text";
}

}  // namespace
