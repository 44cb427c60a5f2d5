// Status codes and failures of the OLE DB client library: TOleStatus names
// an OLE status code, the oledb_lib name functions render OLE DB results and
// states by their published names, t_ole_step records the step an object is
// performing, and t_ole_error is the one exception the library throws, with
// its multi-line message. Plain values; any thread.
#pragma once

#include "platform/oledb/OleDbTypes.h"

#include <exception>
#include <string>
#include <string_view>

namespace ole_lib {

// An OLE status code with its readable name.
class TOleStatus {
public:
  constexpr TOleStatus(HRESULT code = S_OK) : code_(code) {}
  constexpr HRESULT Code() const { return code_; }
  constexpr bool Succeeded() const { return SUCCEEDED(code_); }
  constexpr bool Failed() const { return FAILED(code_); }
  // The general table first, then the OLE DB results; otherwise "0x%lX".
  std::string Name() const { return Name(code_); }
  static std::string Name(HRESULT code);
  // The name from the general table only; null when it has none.
  static const char* GeneralName(HRESULT code);

private:
  HRESULT code_;
};

// The step an object is about to perform, recorded before each provider call
// so that a failure can say what failed. text is a literal that may hold %1;
// the argument replaces it when the text is read.
class t_ole_step {
public:
  void Set(const char* text) { text_ = text, argument_.clear(); }
  void Set(const char* text, std::string_view argument) { text_ = text, argument_.assign(argument); }
  std::string Text() const;

private:
  const char* text_ = "";
  std::string argument_;
};

// The library's exception: the message text, the failing object's error
// description and the status code.
class t_base_ole_error : public std::exception {
public:
  t_base_ole_error(std::string description, HRESULT status, std::string message)
      : description_(std::move(description)), message_(std::move(message)), status_(status)
  {
  }
  const char* what() const noexcept override { return message_.c_str(); }
  // The whole multi-line message.
  const std::string& GetMessageText() const { return message_; }
  // The step text, with the provider's own description on a further line.
  const std::string& GetDescription() const { return description_; }
  HRESULT GetStatus() const { return status_; }

private:
  std::string description_;
  std::string message_;
  HRESULT status_;
};

// Lines, separated by a line feed: the step text; "no error" when the status
// is 0, else the provider's error description when it left one; the system
// text for the status when there is one; "Result code=" and the status name.
class t_ole_error : public t_base_ole_error {
public:
  // Takes the calling thread's error information (the failing call's).
  t_ole_error(const std::string& step, HRESULT status);
  t_ole_error(const std::string& step, HRESULT status, const std::string& providerDescription);

  static std::string Description(const std::string& step, HRESULT status,
                                 const std::string& providerDescription);
  static std::string Message(const std::string& description, HRESULT status);
};

// The calling thread's error description, taken (and so cleared); empty when
// there is none.
std::string TakeThreadErrorDescription();

}  // namespace ole_lib

namespace oledb_lib {

// The published name of an OLE DB result (DB_E_, DB_S_, XACT_E_ and the
// automation codes OLE DB calls return); null when unknown.
const char* GetResultName(HRESULT code);
// Unknown values as "0x%lX", except where said.
std::string GetDBStatusName(DBSTATUS status);
// Unknown values as "Unknown DBBindStatus [<value>]".
std::string GetDBBindStatusName(DBBINDSTATUS status);
std::string GetDBPropStatusName(DBPROPSTATUS status);
std::string GetDBRowStatusName(DBROWSTATUS status);
std::string GetDBPendingStatusName(DWORD status);
// The type's name, then " | DBTYPE_ARRAY" or " | DBTYPE_VECTOR" for those
// modifiers and " [DBTYPE_BYREF]" for by-reference types.
std::string GetDBTypeName(DBTYPE type);

// Pending-change states of a row.
constexpr DWORD DBPENDINGSTATUS_NEW = 0x1;
constexpr DWORD DBPENDINGSTATUS_CHANGED = 0x2;
constexpr DWORD DBPENDINGSTATUS_DELETED = 0x4;
constexpr DWORD DBPENDINGSTATUS_UNCHANGED = 0x8;
constexpr DWORD DBPENDINGSTATUS_INVALIDROW = 0x10;

}  // namespace oledb_lib
