// Base64: decoding any text stays within its bounds, the exact decoding of
// what Encode wrote gives back every byte, and both decodings agree apart
// from the trailing zero bytes the lenient one drops.
#include "FuzzCheck.h"

#include "serializable/Base64.h"

using Serializable::KcBase64;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string input = FuzzText(data, size);
  KcBase64 coder;

  const Serializable::KcEncryptionAlgorithmBuffer& lenient = coder.Decode(input.data(), input.size());
  FUZZ_CHECK(lenient.GetLength() <= (input.size() + 3) / 4 * 3);
  FUZZ_CHECK(lenient.GetData()[lenient.GetLength()] == 0);
  const std::string lenientBytes(lenient.GetView());

  std::string exact;
  if (coder.DecodeExact(input, exact)) {
    FUZZ_CHECK(exact.compare(0, lenientBytes.size(), lenientBytes) == 0);
    FUZZ_CHECK(exact.find_first_not_of('\0', lenientBytes.size()) == std::string::npos);
  }

  const std::string encoded(coder.Encode(input.data(), input.size()));
  FUZZ_CHECK(encoded.size() == (input.size() + 2) / 3 * 4);
  std::string back;
  FUZZ_CHECK(coder.DecodeExact(encoded, back));
  FUZZ_CHECK(back == input);
  return 0;
}
