#include "backends/ado/SingletonAdoQuery.h"

#include "engine/ConnectionText.h"
#include "platform/firebird/NamedParameters.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace {

std::string ErrorText(const QSqlError& error, const char* fallback)
{
  const std::string text = error.text().trimmed().toStdString();
  return text.empty() ? std::string(fallback) : text;
}

}  // namespace

void KcSingletonAdoQuery::Attach(const QSqlDatabase& database, const void* owner)
{
  std::lock_guard lock(attachMutex_);
  CloseResult();
  query_ = QSqlQuery(database);
  query_.setForwardOnly(true);
  keptPrepared_ = false;
  if (owner_ != owner)
    ClearText();
  owner_ = owner;
}

void KcSingletonAdoQuery::Detach(const void* owner)
{
  std::lock_guard lock(attachMutex_);
  if (owner_ != owner)
    return;
  CloseResult();
  query_ = QSqlQuery();
}

void KcSingletonAdoQuery::Release(const void* owner)
{
  std::lock_guard lock(attachMutex_);
  if (owner_ != owner)
    return;
  CloseResult();
  query_ = QSqlQuery();
  owner_ = nullptr;
}

bool KcSingletonAdoQuery::IsAttachedTo(const void* owner) const
{
  std::lock_guard lock(attachMutex_);
  return owner_ == owner;
}

void KcSingletonAdoQuery::CloseResult()
{
  // Only a result set holds a cursor; the next prepare resets the rest.
  if (resultOpen_ && query_.isActive())
    query_.finish();
  resultOpen_ = false;
  eof_ = true;
  columnNames_.clear();
  foundColumns_.clear();
}

void KcSingletonAdoQuery::ClearText()
{
  CloseResult();
  keptPrepared_ = false;
  text_.clear();
  parsed_ = false;
}

void KcSingletonAdoQuery::AddLine(const std::string& text)
{
  CloseResult();
  keptPrepared_ = false;
  if (!text_.empty())
    text_ += "\r\n";
  text_ += text;
  parsed_ = false;
}

void KcSingletonAdoQuery::Parse()
{
  if (parsed_)
    return;
  // The benchmark sets the same text for every record: its markers are
  // parsed, and the driver's text made, once. Every new text starts with
  // its parameters unbound.
  if (text_ != parsedText_ || !parsedValid_) {
    platform::firebird::NamedParameterText parsed = platform::firebird::ParseNamedParameters(text_);
    preparedText_ = QString::fromStdString(parsed.text);
    parameterNames_ = std::move(parsed.names);
    parsedText_ = text_;
    parsedValid_ = true;
  }
  parameterValues_.assign(parameterNames_.size(), QVariant());
  parsed_ = true;
}

const std::vector<std::string>& KcSingletonAdoQuery::ParameterNames()
{
  Parse();
  return parameterNames_;
}

bool KcSingletonAdoQuery::Bind(int position, const QVariant& value)
{
  Parse();
  if (position < 0 || static_cast<std::size_t>(position) >= parameterValues_.size())
    return false;
  parameterValues_[position] = value;
  return true;
}

bool KcSingletonAdoQuery::Bind(const std::string& name, const QVariant& value)
{
  Parse();
  bool found = false;
  for (std::size_t i = 0; i < parameterNames_.size(); ++i) {
    if (KcConnectionText::SameName(parameterNames_[i], name)) {
      parameterValues_[i] = value;
      found = true;
    }
  }
  return found;
}

void KcSingletonAdoQuery::PrepareText()
{
  CloseResult();
  Parse();
  if (query_.driver() == nullptr || !query_.driver()->isOpen())
    throw KcAdoError{"The shared statement is not attached to an open connection."};
  if (preparedText_.trimmed().isEmpty())
    throw KcAdoError{"The statement text is empty."};
  if (!query_.prepare(preparedText_))
    throw KcAdoError{ErrorText(query_.lastError(), "The statement could not be prepared.")};
}

void KcSingletonAdoQuery::BindAndExecute()
{
  for (std::size_t i = 0; i < parameterValues_.size(); ++i)
    query_.bindValue(static_cast<int>(i), parameterValues_[i]);
  if (!query_.exec())
    throw KcAdoError{ErrorText(query_.lastError(), "The statement could not be executed.")};
}

void KcSingletonAdoQuery::Run(bool withRows)
{
  PrepareText();
  BindAndExecute();
  if (!withRows)
    return;
  resultOpen_ = true;
  if (query_.isSelect()) {
    const QSqlRecord record = query_.record();
    columnNames_.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) columnNames_.push_back(record.fieldName(i).toStdString());
  }
  eof_ = !query_.next();
  if (eof_ && query_.lastError().type() != QSqlError::NoError)
    throw KcAdoError{ErrorText(query_.lastError(), "The first row could not be fetched.")};
}

void KcSingletonAdoQuery::Execute()
{
  keptPrepared_ = false;
  Run(false);
}

void KcSingletonAdoQuery::Prepare()
{
  keptPrepared_ = false;
  PrepareText();
  keptPrepared_ = true;
  prepareAgain_ = false;
}

void KcSingletonAdoQuery::ExecutePrepared()
{
  if (!keptPrepared_) {
    Run(false);
    return;
  }
  if (prepareAgain_) {
    PrepareText();
    prepareAgain_ = false;
  }
  BindAndExecute();
}

void KcSingletonAdoQuery::Open()
{
  keptPrepared_ = false;
  Run(true);
}

void KcSingletonAdoQuery::Next()
{
  if (!resultOpen_)
    throw KcAdoError{"The result set is not open."};
  if (eof_)
    return;
  eof_ = !query_.next();
  if (eof_ && query_.lastError().type() != QSqlError::NoError)
    throw KcAdoError{ErrorText(query_.lastError(), "The next row could not be fetched.")};
}

bool KcSingletonAdoQuery::Field(int position, QVariant& value) const
{
  if (IsEof() || position < 0 || static_cast<std::size_t>(position) >= columnNames_.size())
    return false;
  value = query_.value(position);
  return true;
}

bool KcSingletonAdoQuery::Field(const std::string& name, QVariant& value) const
{
  const int position = ColumnPosition(name);
  if (position < 0)
    return false;
  value = query_.value(position);
  return true;
}

int KcSingletonAdoQuery::ColumnPosition(const std::string& name) const
{
  if (IsEof())
    return -1;
  // A read loop asks for the same few names on every row.
  for (const auto& [found, index] : foundColumns_) {
    if (found == name)
      return index;
  }
  for (std::size_t i = 0; i < columnNames_.size(); ++i) {
    if (KcConnectionText::SameName(columnNames_[i], name)) {
      if (foundColumns_.size() < MaxFoundColumns)
        foundColumns_.emplace_back(name, static_cast<int>(i));
      return static_cast<int>(i);
    }
  }
  return -1;
}
