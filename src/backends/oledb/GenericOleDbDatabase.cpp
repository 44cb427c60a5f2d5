#include "backends/oledb/GenericOleDbDatabase.h"

#include "engine/DatabaseErrors.h"
#include "platform/firebird/StatusText.h"
#include "support/LogManager.h"

void KcGenericOleDbDatabase::ProcessError(const ole_lib::t_base_ole_error& error)
{
  const std::string& text = error.GetMessageText();
  GetLogManager().Log("GENERIC OLEDB", KcLogLevel::Debug, FormatString("UNCOUGHT: %s", text.c_str()),
                      __FILE__, "KcGenericOleDbDatabase::ProcessError", __LINE__);
  // The driver passes on the client's text only; the text tells a lost
  // attachment from a failed statement.
  KC_THROW(KcDatabaseException(DatabaseError::Unclassified, text)
               .EndingWork(platform::firebird::EndsAttachment(text)));
}
