// Base64 coder with the standard alphabet and "=" padding, no line breaks.
// Decoding skips control whitespace and spaces and never fails: characters
// outside the alphabet count as zero bits. A coder object holds its last
// result; one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "serializable/EncryptionAlgorithm.h"

namespace Serializable {

class KcBase64 : public KcAbstractEncryptionAlgorithm {
public:
  KcBase64();

  // 4 characters for every 3 bytes; a final 1 or 2 bytes end in "==" or "=".
  std::string_view Encode(const void* data, std::size_t length) override;

  // 3 bytes for every 4 characters, fewer when the third or fourth is "=".
  // Trailing zero bytes are dropped from the result unless every decoded
  // byte is zero, so binary values that end in zero bytes come back shorter.
  const KcEncryptionAlgorithmBuffer& Decode(const char* text, std::size_t length) override;

  // The exact bytes of a text in the standard alphabet with its padding
  // (whitespace skipped as by Decode): every byte kept, trailing zeros
  // included. False, leaving `bytes` alone, for any other character, a
  // length that is not a multiple of 4 or padding anywhere but at the end.
  bool DecodeExact(std::string_view text, std::string& bytes);

private:
  static constexpr std::uint8_t Padding = 0x40;
  static constexpr std::uint8_t Invalid = 0x80;

  KcEncryptionAlgorithmBuffer buffer_;  // input of a decode, then its result
  std::array<std::uint8_t, 256> decodingTable_{};
  static constexpr std::string_view Alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  KcEncryptionAlgorithmBuffer encoded_;
};

}  // namespace Serializable
