#include "serializable/MediaAdapter.h"

#include "serializable/SerializableErrors.h"
#include "support/Exception.h"

namespace Serializable {

bool KcAbstractInputMediaAdapter::ReadBuffer(KcEncryptionAlgorithmBuffer&, const KcAbstractSerializable&)
{
  KC_THROW(KcException(BinaryValueNotSupported, AdapterErrorType));
}

bool KcAbstractOutputMediaAdapter::WriteBuffer(const KcEncryptionAlgorithmBuffer&,
                                               const KcAbstractSerializable&)
{
  KC_THROW(KcException(BinaryValueNotSupported, AdapterErrorType));
}

}  // namespace Serializable
