// The OLE DB initialization string: any text parses into items that compose
// into a text giving the same items again (unless composing says which item
// it cannot write), lookups by every name find what the items hold, and the
// ADO path's reading of the same text either takes a database name or says
// why not.
#include "FuzzCheck.h"

#include "backends/ado/AdoDataSource.h"
#include "engine/ConnectionText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string text = FuzzText(data, size);
  const KcConnectionText parsed = KcConnectionText::Parse(text);
  // Composing promises the same items back unless it names one it cannot write.
  if (parsed.Unexpressible().empty()) {
    const KcConnectionText again = KcConnectionText::Parse(parsed.Compose());
    FUZZ_CHECK(again.Items() == parsed.Items());
  }
  for (const KcConnectionText::Item& item : parsed.Items()) {
    FUZZ_CHECK(!item.first.empty());
    FUZZ_CHECK(parsed.Has(item.first));
    FUZZ_CHECK(parsed.Value(item.first) == item.second);
  }

  KcAdoDataSource dataSource;
  std::string reason;
  if (KcAdoDataSource::Parse(text, dataSource, reason)) {
    FUZZ_CHECK(!dataSource.DatabaseName.empty());
    FUZZ_CHECK(dataSource.Port == -1 || (dataSource.Port >= 1 && dataSource.Port <= 65535));
  } else {
    FUZZ_CHECK(!reason.empty());
  }
  return 0;
}
