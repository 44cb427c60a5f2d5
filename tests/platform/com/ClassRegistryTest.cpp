#include "platform/com/ClassRegistry.h"
#include "platform/com/ComInit.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

constexpr CLSID SampleClass{0x6B1C2E4D, 0x1F3A, 0x4C5B, {0x9D, 0x8E, 0x7F, 0x60, 0x51, 0x42, 0x33, 0x24}};

int liveSamples = 0;

class Sample final : public IUnknown {
public:
  Sample() { ++liveSamples; }
  HRESULT QueryInterface(REFIID iid, void** object) override
  {
    if (!(iid == IID_IUnknown)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override
  {
    const ULONG left = --references_;
    if (left == 0)
      delete this;
    return left;
  }

private:
  ~Sample() { --liveSamples; }
  ULONG references_ = 1;
};

HRESULT CreateSample(IUnknown* outer, REFIID iid, void** object)
{
  if (outer != nullptr)
    return CLASS_E_NOAGGREGATION;
  auto* made = new Sample;
  const HRESULT result = made->QueryInterface(iid, object);
  made->Release();
  return result;
}

class ClassRegistry : public ::testing::Test {
protected:
  void SetUp() override
  {
    platform::com::RegisterClass({SampleClass, u"Tarvoque.Sample", {u".smp"}, &CreateSample});
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override
  {
    CoUninitialize();
    platform::com::UnregisterClass(SampleClass);
    EXPECT_EQ(liveSamples, 0);
  }
  std::u16string MakeFile(const char* name)
  {
    const std::string path = folder_.File(name);
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fclose(file);
    return std::u16string(path.begin(), path.end());
  }
  TempFolder folder_{"tarvoque-com"};
};

TEST_F(ClassRegistry, CreatesRegisteredClassesOnInitialisedThreadsOnly)
{
  platform::com::ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(SampleClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid()),
            S_OK);
  EXPECT_EQ(liveSamples, 1);
  object.Reset();

  constexpr CLSID unknownClass{0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
  void* raw = &raw;
  EXPECT_EQ(CoCreateInstance(unknownClass, nullptr, CLSCTX_ALL, IID_IUnknown, &raw), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(CoCreateInstance(SampleClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &raw),
            REGDB_E_CLASSNOTREG);
  Sample* outer = nullptr;
  ASSERT_EQ(CreateSample(nullptr, IID_IUnknown, reinterpret_cast<void**>(&outer)), S_OK);
  EXPECT_EQ(CoCreateInstance(SampleClass, outer, CLSCTX_ALL, IID_IUnknown, &raw), CLASS_E_NOAGGREGATION);
  outer->Release();

  std::thread([] {
    void* other = nullptr;
    EXPECT_EQ(CoCreateInstance(SampleClass, nullptr, CLSCTX_ALL, IID_IUnknown, &other), CO_E_NOTINITIALIZED);
  }).join();
}

TEST_F(ClassRegistry, ResolvesClassIdsFromTextProgramIdsAndFiles)
{
  CLSID found{};
  EXPECT_EQ(CLSIDFromString(u"{6B1C2E4D-1F3A-4C5B-9D8E-7F6051423324}", &found), S_OK);
  EXPECT_EQ(found, SampleClass);
  found = CLSID{};
  EXPECT_EQ(CLSIDFromString(u"tarvoque.SAMPLE", &found), S_OK) << "program ids ignore case";
  EXPECT_EQ(found, SampleClass);
  EXPECT_EQ(CLSIDFromProgID(u"Tarvoque.Sample", &found), S_OK);
  EXPECT_EQ(CLSIDFromProgID(u"Tarvoque.Missing", &found), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromString(u"{6B1C2E4D-1F3A}", &found), CO_E_CLASSSTRING);

  found = CLSID{};
  EXPECT_EQ(GetClassFile(MakeFile("data.SMP").c_str(), &found), S_OK) << "extensions ignore case";
  EXPECT_EQ(found, SampleClass);
  EXPECT_EQ(GetClassFile(MakeFile("data.txt").c_str(), &found), MK_E_INVALIDEXTENSION);
  EXPECT_EQ(GetClassFile(MakeFile("noextension").c_str(), &found), MK_E_INVALIDEXTENSION);
  const std::string missing = folder_.File("missing.smp");
  EXPECT_EQ(GetClassFile(std::u16string(missing.begin(), missing.end()).c_str(), &found), MK_E_CANTOPENFILE);
}

}  // namespace
