// The exception family of the in-house libraries: a failure is a type (the
// component family), a message number within it and an optional text.
// Thrown by value through KC_THROW, which records the throw site for the
// reporting functions of the calling thread; caught by reference.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

class KcException {
public:
  KcException(std::uint32_t message, std::uint32_t type) : message_(message), type_(type) {}
  KcException(std::uint32_t message, std::uint32_t type, std::string text)
      : text_(std::move(text)), message_(message), type_(type)
  {
  }
  KcException(const KcException&) = default;
  KcException& operator=(const KcException&) = default;
  virtual ~KcException() = default;

  std::string GetMessageText() const { return text_; }
  std::uint32_t GetMessage() const { return message_; }
  std::uint32_t GetType() const { return type_; }

private:
  std::string text_;
  std::uint32_t message_;
  std::uint32_t type_;
};

class KcDatabaseException : public KcException {
public:
  static constexpr std::uint32_t Type = 6;
  explicit KcDatabaseException(std::uint32_t message) : KcException(message, Type) {}
  KcDatabaseException(std::uint32_t message, std::string text) : KcException(message, Type, std::move(text))
  {
  }

  // Set by the backend that threw when the failure leaves nothing to go on
  // with: the attachment or its transaction is gone (connection lost,
  // shutdown, an I/O error, a full disk). The next statement cannot succeed,
  // so a bulk run ends at the first such failure instead of counting on.
  KcDatabaseException& EndingWork(bool ends = true)
  {
    endsWork_ = ends;
    return *this;
  }
  bool EndsWork() const { return endsWork_; }

private:
  bool endsWork_ = false;
};

class KcComException : public KcException {
public:
  static constexpr std::uint32_t Type = 24;
  explicit KcComException(std::uint32_t message) : KcException(message, Type) {}
};

// Where the calling thread last threw through KC_THROW. Present when line != 0.
struct KcThrowInfo {
  std::string file;
  std::string typeName;
  int line = 0;
};

// Records the throw site for this thread (called by KC_THROW before throwing);
// the type name is the demangled name of the thrown type.
void KcRecordThrow(const char* file, int line, const std::type_info& type);
// The calling thread's last recorded throw site; line 0 when none.
const KcThrowInfo& KcGetThrowInfo();
// Forgets the calling thread's throw site.
void KcClearThrowInfo();

template <typename E>
[[noreturn]] void KcThrowAt(const char* file, int line, const E& exception)
{
  KcRecordThrow(file, line, typeid(E));
  throw exception;
}

// Throws an exception object after recording the site, e.g.
// KC_THROW(KcDatabaseException(3)).
#define KC_THROW(expression) ::KcThrowAt(__FILE__, __LINE__, (expression))
