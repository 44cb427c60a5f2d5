#include "backends/ado/GenericAdoDatabase.h"

#include "engine/DatabaseErrors.h"
#include "platform/firebird/StatusText.h"
#include "support/LogManager.h"

#include <QSqlDriver>
#include <QVariant>

#include <cstring>

void KcAbstractAdoDatabase::TranslateFailure(const KcAdoError& error) const
{
  const std::string& text = error.text;
  GetLogManager().Log("GENERIC ADO", KcLogLevel::Debug, FormatString("UNCOUGHT: %s", text.c_str()), __FILE__,
                      "KcGenericAdoDatabase::ProcessError", __LINE__);
  // The driver passes on the client's text only; the text tells a lost
  // attachment from a failed statement.
  const bool ended = platform::firebird::EndsAttachment(text);
  if (ended)
    AbandonAttachment();
  KC_THROW(KcDatabaseException(DatabaseError::Unclassified, text).EndingWork(ended));
}

void KcAbstractAdoDatabase::AbandonAttachment() const
{
  // A request sent on an attachment the server has ended (a rollback, the
  // close) may wait for an answer that never comes; closing the client's
  // side makes each fail at once. The driver's handle is the client
  // library's, which this process has loaded once.
  if (!connection_.isValid() || connection_.driver() == nullptr)
    return;
  // Qt gives the handle as its type, a plain unsigned integer.
  const QVariant handle = connection_.driver()->handle();
  if (!handle.isValid() || handle.metaType().sizeOf() != static_cast<qsizetype>(sizeof(isc_db_handle)) ||
      (std::strcmp(handle.typeName(), "isc_db_handle") != 0 && std::strcmp(handle.typeName(), "uint") != 0 &&
       std::strcmp(handle.typeName(), "unsigned int") != 0))
    return;
  isc_db_handle attachment = *static_cast<const isc_db_handle*>(handle.constData());
  const platform::firebird::ClientLibrary& library = platform::firebird::ClientLibrary::Instance();
  if (attachment == 0 || !library.IsLoaded())
    return;
  ISC_STATUS_ARRAY status{};
  library.Api().fb_cancel_operation(status, &attachment, fb_cancel_abort);
}

void KcGenericAdoDatabase::ProcessError(const KcAdoError& error)
{
  TranslateFailure(error);
}
