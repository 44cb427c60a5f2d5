#include "backends/ado/GenericAdoDatabase.h"

#include "engine/DatabaseErrors.h"
#include "platform/firebird/StatusText.h"
#include "support/LogManager.h"

void KcAbstractAdoDatabase::TranslateFailure(const KcAdoError& error) const
{
  const std::string& text = error.text;
  GetLogManager().Log("GENERIC ADO", KcLogLevel::Debug, FormatString("UNCOUGHT: %s", text.c_str()), __FILE__,
                      "KcGenericAdoDatabase::ProcessError", __LINE__);
  // The driver passes on the client's text only; the text tells a lost
  // attachment from a failed statement.
  KC_THROW(KcDatabaseException(DatabaseError::Unclassified, text).EndingWork(platform::firebird::EndsAttachment(text)));
}

void KcGenericAdoDatabase::ProcessError(const KcAdoError& error)
{
  TranslateFailure(error);
}
