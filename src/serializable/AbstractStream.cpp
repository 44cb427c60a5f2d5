#include "serializable/AbstractStream.h"

#include "serializable/SerializableErrors.h"
#include "support/Exception.h"

namespace Serializable {

namespace {
[[noreturn]] void NotProvided()
{
  KC_THROW(KcException(OperationNotProvided, StreamErrorType));
}
}  // namespace

void KcAbstractStream::LoadText(const std::string&)
{
  NotProvided();
}
std::string KcAbstractStream::GetText() const
{
  NotProvided();
}
void KcAbstractStream::Reserve(std::uint32_t)
{
  NotProvided();
}
void KcAbstractStream::WriteBytes(const void*, std::uint32_t)
{
  NotProvided();
}
void KcAbstractStream::ReadBytes(void*, std::uint32_t)
{
  NotProvided();
}
const std::uint8_t* KcAbstractStream::GetData() const
{
  NotProvided();
}
std::uint32_t KcAbstractStream::GetLength() const
{
  NotProvided();
}
std::uint32_t KcAbstractStream::GetPosition() const
{
  NotProvided();
}
void KcAbstractStream::SetPosition(std::uint32_t)
{
  NotProvided();
}

}  // namespace Serializable
