#include "backends/ado/GenericAdoDatabase.h"

#include "engine/DatabaseErrors.h"
#include "support/LogManager.h"

void KcAbstractAdoDatabase::TranslateFailure(const KcAdoError& error) const
{
  const std::string& text = error.text;
  GetLogManager().Log("GENERIC ADO", KcLogLevel::Debug, FormatString("UNCOUGHT: %s", text.c_str()), __FILE__,
                      "KcGenericAdoDatabase::ProcessError", __LINE__);
  KC_THROW(KcDatabaseException(DatabaseError::Unclassified, text));
}

void KcGenericAdoDatabase::ProcessError(const KcAdoError& error)
{
  TranslateFailure(error);
}
