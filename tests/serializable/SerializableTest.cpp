#include "KcAssertions.h"
#include "serializable/Serializable.h"

#include <gtest/gtest.h>

#include "SerializableTestSupport.h"
#include "serializable/SerializableErrors.h"
#include "serializable/XmlStream.h"

using namespace Serializable;
using SerializableTest::DataSourceSettings;
using SerializableTest::MixedSettings;

namespace {

// A settings object whose transfers leave out one property, as a derived
// class overriding the per-child hooks might.
class SkippingSettings : public KcSerializable {
public:
  SkippingSettings() : KcSerializable("Skipping")
  {
    AddProperty(First, "First");
    AddProperty(Second, "Second");
  }
  KcAnsiString First, Second;

protected:
  void WriteChild(KcAbstractSerializable& child, KcAbstractOutputMediaAdapter& adapter) override
  {
    if (child.GetName() != "Second") {
      KcSerializable::WriteChild(child, adapter);
    }
  }
  void ReadChild(KcAbstractSerializable& child, KcAbstractInputMediaAdapter& adapter) override
  {
    if (child.GetName() != "Second") {
      KcSerializable::ReadChild(child, adapter);
    }
  }
};

// An output medium that refuses every value.
class RefusingAdapter : public KcAbstractOutputMediaAdapter {
protected:
  void WriteBegin() override {}
  bool WriteInteger(const std::int32_t&, const KcAbstractSerializable&) override { return false; }
  bool WriteString(const KcAnsiString&, const KcAbstractSerializable&) override { return false; }
  bool WriteDouble(const double&, const KcAbstractSerializable&) override { return false; }
};

class WithEmptySlot : public KcSerializable {
public:
  WithEmptySlot() : KcSerializable("Holes") { AddChild(nullptr); }
};

}  // namespace

TEST(KcSerializable, RegistrationSetsParentStateAndTypeName)
{
  MixedSettings settings;
  EXPECT_EQ(settings.GetTypeName(), "Serializable::KcSerializable");
  EXPECT_EQ(settings.GetState(), KcAbstractSerializable::StateNew);
  ASSERT_EQ(settings.GetChildCount(), 3u);
  for (const auto& property : settings.GetProperties()) {
    EXPECT_EQ(property->GetParent(), &settings);
    EXPECT_EQ(property->GetState(), KcAbstractSerializable::StateRegistered);
  }
  // An atom learns its type name from its first transfer.
  EXPECT_EQ(settings.GetProperties()[0]->GetTypeName(), "");
  KcXmlStream stream;
  settings.Write(&stream);
  EXPECT_EQ(settings.GetProperties()[0]->GetTypeName(), "KcAnsiString");
  EXPECT_EQ(settings.GetProperties()[1]->GetTypeName(), "Serializable::KcSerializable");
  EXPECT_EQ(settings.GetProperties()[2]->GetTypeName(), "Serializable::KcEncryptionAlgorithmBuffer");
}

TEST(KcSerializable, TransferFailuresCarryTheirMessages)
{
  DataSourceSettings settings;
  SkippingSettings skipping;
  WithEmptySlot holes;
  RefusingAdapter refusing;
  KcXmlStream stream;
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { settings.Write(nullptr); }, ModelErrorType, NoAdapter, ""));
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { settings.Read(nullptr); }, ModelErrorType, NoAdapter, ""));
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { skipping.Write(&stream); }, ModelErrorType, NotWritten, ""));
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { holes.Write(&stream); }, ModelErrorType, NullPropertySlot));
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { holes.Verify(KcAbstractSerializable::StateRead); },
                                      ModelErrorType, NullPropertySlot));
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { settings.Write(&refusing); }, ModelErrorType, ValueNotWritten));
  EXPECT_EQ(settings.GetProperties()[0]->GetState(), KcAbstractSerializable::StateRegistered);

  // Write the full object, then read it back with the skipping reader.
  KcXmlStream full;
  KcSerializable twoStrings("Skipping");
  KcAnsiString a = "1", b = "2";
  twoStrings.AddProperty(a, "First");
  twoStrings.AddProperty(b, "Second");
  twoStrings.Write(&full);
  full.AsInput().Begin();
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { skipping.Read(&full); }, ModelErrorType, NotRead, ""));
  EXPECT_EQ(skipping.First, "1");  // values read before the failure keep them
}

TEST(KcSerializable, UnconvertibleValueFailsAndLeavesTheAtom)
{
  KcXmlStream stream;
  stream.LoadText(
      "<root><Mixed type=\"Serializable::KcSerializable\"><Name type=\"KcAnsiString\">n</Name>"
      "<Inner type=\"Serializable::KcSerializable\"><Count type=\"int\">12x</Count></Inner></Mixed></root>");
  stream.AsInput().Begin();
  MixedSettings settings;
  settings.Count = 5;
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { settings.Read(&stream); }, ModelErrorType, ValueNotRead));
  EXPECT_EQ(settings.Name, "n");
  EXPECT_EQ(settings.Count, 5);
  auto* inner = dynamic_cast<KcSerializable*>(settings.GetProperties()[1].get());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetProperties()[0]->GetState(), KcAbstractSerializable::StateRegistered);
}

TEST(KcSerializable, AssignPairsPropertiesByName)
{
  MixedSettings source, target;
  source.Name = "name";
  source.Count = 7;
  source.Ratio = 0.25;
  source.Blob = KcEncryptionAlgorithmBuffer(std::string_view("\x01\x02"));
  target.Assign(&source);
  EXPECT_EQ(target.Name, "name");
  EXPECT_EQ(target.Count, 7);
  EXPECT_EQ(target.Ratio, 0.25);
  EXPECT_EQ(target.Blob, source.Blob);

  // A partner with surplus properties is fine; the surplus is ignored.
  KcSerializable longer("Other");
  KcAnsiString value = "from longer", extra = "x";
  longer.AddProperty(value, "DataSource");
  longer.AddProperty(extra, "Extra");
  DataSourceSettings settings;
  settings.Assign(&longer);
  EXPECT_EQ(settings.DataSource, "from longer");

  KcSerializable renamed("DataSource");
  KcAnsiString renamedValue = "never copied";
  renamed.AddProperty(renamedValue, "Source");
  KcSerializable shorter("DataSource");
  KcSerializable wrongType("DataSource");
  std::int32_t number = 1;
  wrongType.AddProperty(number, "DataSource");
  for (const KcAbstractSerializable* other : {static_cast<const KcAbstractSerializable*>(nullptr),
                                              static_cast<const KcAbstractSerializable*>(&renamed),
                                              static_cast<const KcAbstractSerializable*>(&shorter),
                                              static_cast<const KcAbstractSerializable*>(&wrongType)}) {
    EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { settings.Assign(other); }, ModelErrorType, AssignMismatch, ""));
  }
  EXPECT_EQ(settings.DataSource, "from longer");
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { settings.GetProperties()[0]->Assign(&settings); }, ModelErrorType,
                                      AssignMismatch));
}
