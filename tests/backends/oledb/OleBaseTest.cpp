#include "backends/oledb/OleAuto.h"
#include "backends/oledb/OleBase.h"
#include "backends/oledb/OleStatus.h"
#include "platform/ThreadIds.h"
#include "platform/com/ErrorInfo.h"
#include "platform/oledb/OleDbInterfaces.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The smallest COM object of the library's own.
class Probe final : public ole_lib::TBaseUnknown, public IUnknown {
public:
  HRESULT QueryInterface(REFIID iid, void** object) override
  {
    if (iid != IID_IUnknown)
      return *object = nullptr, E_NOINTERFACE;
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }
};

TEST(ComponentCounter, WritesOneLineWhenTheLastComponentGoes)
{
  ASSERT_EQ(ole_lib::GetComponentCount(), 0);
  testing::internal::CaptureStderr();
  auto* first = new Probe;
  auto* second = new Probe;
  EXPECT_EQ(ole_lib::GetComponentCount(), 2);
  {
    ole_lib::IPtr<IUnknown> copy(static_cast<IUnknown*>(first));
    EXPECT_EQ(first->Release(), 1u) << "the copy still holds it";
  }
  EXPECT_EQ(ole_lib::GetComponentCount(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  testing::internal::CaptureStderr();
  second->Release();
  const std::string expected =
      ole_lib::AllComponentsDestroyedLine(platform::GetCurrentThreadId(), ole_lib::LibraryModulePath()) +
      "\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
  EXPECT_EQ(ole_lib::GetComponentCount(), 0);
}

TEST(ComponentCounter, LineFormatAndLimit)
{
  EXPECT_EQ(ole_lib::AllComponentsDestroyedLine(42, ""), "[Thr 42]*** ALL COMPONENT IS DESTROY **** ");
  EXPECT_EQ(ole_lib::AllComponentsDestroyedLine(7, "/opt/t/bin/tarvoque"),
            "[Thr 7]*** ALL COMPONENT IS DESTROY **** [/opt/t/bin/tarvoque]");
  EXPECT_EQ(ole_lib::AllComponentsDestroyedLine(7, std::string(600, 'p')).size(), 511u);
  EXPECT_FALSE(ole_lib::LibraryModulePath().empty());
}

TEST(IPtr, AssignmentFromAnotherInterfaceQueriesAndNamesTheStepOnFailure)
{
  auto* probe = new Probe;
  ole_lib::IPtr<IUnknown> unknown(static_cast<IUnknown*>(probe));
  probe->Release();
  ole_lib::IPtr<IUnknown> same;
  same = ole_lib::IPtr<IUnknown>(unknown);
  EXPECT_EQ(same.Get(), unknown.Get());
  platform::com::ClearThreadError();
  try {
    ole_lib::IPtr<IRowset> rowset(unknown);
    FAIL() << "the probe has no such interface";
  } catch (const ole_lib::t_ole_error& error) {
    EXPECT_EQ(error.GetStatus(), E_NOINTERFACE);
    EXPECT_EQ(error.GetMessageText(),
              "Query interface IRowset\nNo such interface supported\nResult code=E_NOINTERFACE");
  }
}

TEST(TVariant, TextsOfValues)
{
  ole_lib::TVariant value;
  std::string text;
  const std::pair<std::function<void(ole_lib::TVariant&)>, const char*> cases[] = {
      {[](auto& v) { v.SetDate(45284.0); }, "24.12.2023"},
      {[](auto& v) { v.SetDate(45284.75); }, "24.12.2023 18:00:00"},
      {[](auto& v) { v = 0.1; }, "0.1"},
      {[](auto& v) { v = 1.0 / 3.0; }, "0.3333333333333333"},
      {[](auto& v) { v = std::int32_t{-70000}; }, "-70000"},
      {[](auto& v) { v = "Ä text"; }, "Ä text"},
      {[](auto& v) {
         v.Clear();
         v.Ptr()->vt = VT_BOOL;
         v.Ptr()->boolVal = VARIANT_TRUE;
       },
       "true"},
  };
  for (const auto& [assign, expected] : cases) {
    assign(value);
    EXPECT_EQ(value.ToText(text), S_OK);
    EXPECT_EQ(text, expected);
  }
}

TEST(TVariant, ConversionsReportNullAndFailures)
{
  ole_lib::TVariant value;
  std::uint32_t wide = 9;
  std::uint16_t narrow = 9;
  std::int32_t number = 9;
  value = std::int32_t{70000};
  EXPECT_EQ(value.ToULong(wide), S_OK);
  EXPECT_EQ(wide, 70000u);
  EXPECT_EQ(value.ToUShort(narrow), DISP_E_OVERFLOW);
  EXPECT_EQ(narrow, 0);
  value = std::int32_t{-1};
  EXPECT_EQ(value.ToULong(wide), DISP_E_OVERFLOW);
  value = "not a number";
  EXPECT_TRUE(FAILED(value.ToLong(number)));
  EXPECT_EQ(number, 0);
  value.SetNull();
  double real = 9;
  EXPECT_EQ(value.ToDouble(real), S_FALSE);
  EXPECT_EQ(real, 0.0);
  value = std::uint32_t{4000000000u};
  EXPECT_EQ(value.ToULong(wide), S_OK);
  EXPECT_EQ(wide, 4000000000u);
}

}  // namespace
