// KcGenericOleDbDatabase: the pure OLE DB backend the benchmark instantiates
// (HcGenericDatabase<KcGenericOleDbDatabase>). It adds the failure funnel to
// KcAbstractOleDbDatabase. Same thread rules as its base.
#pragma once

#include "backends/oledb/AbstractOleDbDatabase.h"

class KcGenericOleDbDatabase : public KcAbstractOleDbDatabase {
public:
  KcGenericOleDbDatabase(std::uint32_t ownerThreadId, const std::string& connectionString)
      : KcAbstractOleDbDatabase(ownerThreadId, connectionString)
  {
  }

  std::string GetName() const override { return {}; }
  // One DEBUG record "UNCOUGHT: <text>" in category "GENERIC OLEDB", then
  // KcDatabaseException(0, text).
  [[noreturn]] void ProcessError(const ole_lib::t_base_ole_error& error) override;
};
