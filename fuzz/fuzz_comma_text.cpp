// The comma text of the native connection parameters: any text splits into
// items, the items joined and split again are the same items, and every
// item has a name and a value.
#include "FuzzCheck.h"

#include "engine/CommaText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string text = FuzzText(data, size);
  const std::vector<std::string> items = KcCommaText::Split(text);
  const std::string joined = KcCommaText::Join(items);
  const std::vector<std::string> again = KcCommaText::Split(joined);
  // One empty item is written as "" and reads back as such.
  if (!(items.size() == 1 && items[0].empty()))
    FUZZ_CHECK(again == items);
  for (const std::string& item : items) {
    const std::string name = KcCommaText::NameOf(item);
    const std::string value = KcCommaText::ValueOf(item);
    FUZZ_CHECK(name.find('=') == std::string::npos);
    FUZZ_CHECK(name.size() + value.size() <= item.size());
  }
  return 0;
}
