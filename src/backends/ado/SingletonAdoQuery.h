// KcSingletonAdoQuery: the one statement and forward-only result set shared
// by every ADO backend of the process, reached through KcAdoQuery::Instance().
// It is attached to the connection of the most recently constructed backend.
// Its statement text is built line by line; its parameters are the ":NAME"
// markers of that text, found again whenever the text changes and bound by
// name or position; the statement is prepared on every execution.
// Qt SQL objects belong to the thread of their connection: only the thread of
// the attached backend may use it, and two backends are never used at once.
// Attach and Release may come from different threads and are serialised.
#pragma once

#include "support/Singleton.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A failure of the Qt SQL layer: its message text.
struct KcAdoError {
  std::string text;
};

class KcSingletonAdoQuery {
public:
  KcSingletonAdoQuery() = default;
  KcSingletonAdoQuery(const KcSingletonAdoQuery&) = delete;
  KcSingletonAdoQuery& operator=(const KcSingletonAdoQuery&) = delete;
  virtual ~KcSingletonAdoQuery() = default;

  // Attaches the query to the owner's connection, dropping any open result
  // set. A new owner also drops the statement text and its parameters; the
  // current owner re-attaching keeps them.
  void Attach(const QSqlDatabase& database, const void* owner);
  // Called by an owner whose connection closes (Detach) or goes away
  // (Release): when it is still the one attached, the result set is released
  // and the query's Qt objects dropped, so that none outlives its connection.
  // Detach keeps the owner for a later Attach; Release forgets it.
  void Detach(const void* owner);
  void Release(const void* owner);
  bool IsAttachedTo(const void* owner) const;

  void ClearText();
  // Appends the text as one more line.
  void AddLine(const std::string& text);
  const std::string& Text() const { return text_; }

  // Both throw KcAdoError. Open leaves the first row current.
  void Execute();
  void Open();
  // Prepares the current text and keeps it prepared: each ExecutePrepared
  // binds the values bound since and executes it, until the text changes
  // or another owner attaches.
  void Prepare();
  void ExecutePrepared();
  // Qt's Firebird driver ties a prepared statement to the transaction that
  // was current when it was prepared: a statement kept prepared is prepared
  // again in the next transaction, once.
  void TransactionChanged() { prepareAgain_ = keptPrepared_; }
  // True when no result set is open or it has no current row.
  bool IsEof() const { return !resultOpen_ || eof_; }
  // Advances to the next row; does nothing at the end. Throws KcAdoError when
  // no result set is open or the fetch fails.
  void Next();

  // The current row's field; false when there is no current row or no such
  // field. Column names compare without regard to case.
  bool Field(int position, QVariant& value) const;
  bool Field(const std::string& name, QVariant& value) const;
  // The position of the current row's column of that name, or -1 (no row,
  // no such column).
  int ColumnPosition(const std::string& name) const;

  // Binds a parameter of the current text; false when there is no such
  // parameter. A name bound appears at every marker of that name.
  bool Bind(int position, const QVariant& value);
  bool Bind(const std::string& name, const QVariant& value);
  // The parameter names of the current text, in order of appearance.
  const std::vector<std::string>& ParameterNames();

private:
  void Parse();
  void Run(bool withRows);
  // Both throw KcAdoError.
  void PrepareText();
  void BindAndExecute();
  void CloseResult();

  mutable std::mutex attachMutex_;
  const void* owner_ = nullptr;
  QSqlQuery query_;

  std::string text_;
  bool parsed_ = false;
  // The text the names and the driver's text were parsed from.
  std::string parsedText_;
  bool parsedValid_ = false;
  QString preparedText_;
  std::vector<std::string> parameterNames_;
  std::vector<QVariant> parameterValues_;

  bool keptPrepared_ = false;
  bool prepareAgain_ = false;
  bool resultOpen_ = false;
  bool eof_ = true;
  std::vector<std::string> columnNames_;
  // Names looked up in the open result set, as asked, with their positions.
  static constexpr std::size_t MaxFoundColumns = 32;
  mutable std::vector<std::pair<std::string, int>> foundColumns_;
};

using KcAdoQuery = KcSingleton<KcSingletonAdoQuery, KcSingletonSynchronizer>;
