#include "support/Exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace {

thread_local KcThrowInfo throwInfo;

std::string Demangle(const std::type_info& type)
{
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

void KcRecordThrow(const char* file, int line, const std::type_info& type)
{
  throwInfo.file = file != nullptr ? file : "";
  throwInfo.line = line;
  throwInfo.typeName = Demangle(type);
}

const KcThrowInfo& KcGetThrowInfo()
{
  return throwInfo;
}

void KcClearThrowInfo()
{
  throwInfo = KcThrowInfo{};
}
