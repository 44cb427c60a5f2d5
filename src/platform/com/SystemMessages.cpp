#include "platform/com/SystemMessages.h"

namespace platform::com {

namespace {

struct MessageEntry {
  HRESULT code;
  const char* text;
};

constexpr MessageEntry Messages[] = {
    {S_OK, "The operation completed successfully."},
    {S_FALSE, "Incorrect function."},
    {E_UNEXPECTED, "Catastrophic failure"},
    {E_NOTIMPL, "Not implemented"},
    {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, "The parameter is incorrect."},
    {E_NOINTERFACE, "No such interface supported"},
    {E_POINTER, "Invalid pointer"},
    {E_HANDLE, "The handle is invalid."},
    {E_ABORT, "Operation aborted"},
    {E_FAIL, "Unspecified error"},
    {E_ACCESSDENIED, "Access is denied."},
    {CO_E_NOTINITIALIZED, "CoInitialize has not been called."},
    {CO_E_CLASSSTRING, "Invalid class string"},
    {RPC_E_CHANGED_MODE, "Cannot change thread mode after it is set."},
    {REGDB_E_CLASSNOTREG, "Class not registered"},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation (or class object is remote)"},
    {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
    {MK_E_CONNECTMANUALLY, "User input required for operation to succeed"},
    {MK_E_EXCEEDEDDEADLINE, "Operation exceeded deadline"},
    {MK_E_SYNTAX, "Invalid syntax"},
    {MK_E_NOOBJECT, "No object for moniker"},
    {MK_E_INVALIDEXTENSION, "Bad extension for file"},
    {MK_E_INTERMEDIATEINTERFACENOTSUPPORTED, "Intermediate interface not supported"},
    {MK_E_CANTOPENFILE, "Moniker cannot open file"},
    {STG_E_FILENOTFOUND, "could not be found."},
    {STG_E_ACCESSDENIED, "Access Denied."},
    {DISP_E_TYPEMISMATCH, "Type mismatch."},
    {DISP_E_BADVARTYPE, "Bad variable type."},
    {DISP_E_OVERFLOW, "Out of present range."},
};

}  // namespace

std::string SystemMessage(HRESULT code)
{
  for (const MessageEntry& entry : Messages) {
    if (entry.code == code)
      return entry.text;
  }
  return std::string();
}

}  // namespace platform::com
