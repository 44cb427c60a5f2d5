// KcGenericAdoDatabase: the ADO backend the benchmark instantiates
// (HcGenericDatabase<KcGenericAdoDatabase>). It adds the failure translation
// to KcAbstractAdoDatabase. Same thread rules as its base.
#pragma once

#include "backends/ado/AbstractAdoDatabase.h"

class KcGenericAdoDatabase : public KcAbstractAdoDatabase {
public:
  // The connection timeout of the ADO path, in seconds.
  static constexpr std::int32_t DefaultConnectionTimeout = 2000;

  KcGenericAdoDatabase(std::uint32_t ownerThreadId, const std::string& connectionString)
      : KcAbstractAdoDatabase(ownerThreadId, connectionString, DefaultConnectionTimeout)
  {
  }

  void Initialize() override {}
  // One DEBUG record "UNCOUGHT: <text>" in category "GENERIC ADO", then
  // KcDatabaseException(0, text); the password never appears in either.
  [[noreturn]] void ProcessError(const KcAdoError& error) override;
};
