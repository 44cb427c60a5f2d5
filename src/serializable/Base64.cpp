#include "serializable/Base64.h"

namespace Serializable {

KcBase64::KcBase64()
{
  decodingTable_.fill(Invalid);
  for (std::size_t value = 0; value < Alphabet.size(); ++value) {
    auto character = static_cast<std::uint8_t>(Alphabet[value]);
    // Text that passed through a 7-bit channel may carry the high bit set.
    decodingTable_[character] = static_cast<std::uint8_t>(value);
    decodingTable_[character | 0x80] = static_cast<std::uint8_t>(value);
  }
  decodingTable_['='] = Padding;
  decodingTable_['=' | 0x80] = Padding;
}

std::string_view KcBase64::Encode(const void* data, std::size_t length)
{
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  encoded_.Reserve(length * 2);
  std::size_t groups = (length + 2) / 3;
  encoded_.SetLength(0);
  encoded_.SetLength(groups * 4);
  char* out = reinterpret_cast<char*>(encoded_.GetData());
  for (std::size_t in = 0; in < length; in += 3) {
    std::size_t left = length - in;
    std::uint32_t triple = static_cast<std::uint32_t>(bytes[in]) << 16;
    if (left > 1) {
      triple |= static_cast<std::uint32_t>(bytes[in + 1]) << 8;
    }
    if (left > 2) {
      triple |= bytes[in + 2];
    }
    *out++ = Alphabet[(triple >> 18) & 0x3F];
    *out++ = Alphabet[(triple >> 12) & 0x3F];
    *out++ = left > 1 ? Alphabet[(triple >> 6) & 0x3F] : '=';
    *out++ = left > 2 ? Alphabet[triple & 0x3F] : '=';
  }
  return encoded_.GetView();
}

const KcEncryptionAlgorithmBuffer& KcBase64::Decode(const char* text, std::size_t length)
{
  // First the significant characters, then decode in place: the output never
  // overtakes the input (3 bytes written per 4 read).
  buffer_.SetLength(0);
  buffer_.Reserve(length);
  std::uint8_t* data = buffer_.GetData();
  std::size_t count = 0;
  for (std::size_t i = 0; i < length; ++i) {
    auto character = static_cast<std::uint8_t>(text[i]);
    if ((character >= 7 && character <= 13) || character == 32) {
      continue;
    }
    data[count++] = character;
  }

  std::size_t written = 0;
  for (std::size_t in = 0; in + 1 < count; in += 4) {
    std::uint8_t sextets[4] = {0, 0, 0, 0};
    std::size_t available = 0;  // characters before the first padding or the end
    for (std::size_t k = 0; k < 4 && in + k < count; ++k) {
      std::uint8_t value = decodingTable_[data[in + k]];
      if (value == Padding) {
        break;
      }
      sextets[k] = value == Invalid ? 0 : value;
      available = k + 1;
    }
    if (available < 2) {
      continue;  // padding too early: the group carries no whole byte
    }
    std::uint32_t triple = (static_cast<std::uint32_t>(sextets[0]) << 18) |
                           (static_cast<std::uint32_t>(sextets[1]) << 12) |
                           (static_cast<std::uint32_t>(sextets[2]) << 6) | sextets[3];
    data[written++] = static_cast<std::uint8_t>(triple >> 16);
    if (available > 2) {
      data[written++] = static_cast<std::uint8_t>(triple >> 8);
    }
    if (available > 3) {
      data[written++] = static_cast<std::uint8_t>(triple);
    }
  }

  std::size_t kept = written;
  while (kept > 0 && data[kept - 1] == 0) {
    --kept;
  }
  if (kept == 0) {
    kept = written;  // all zero: keep them all
  }
  // Marking the scratch characters as used and then shrinking zero-fills
  // everything after the result.
  buffer_.SetLength(count);
  buffer_.SetLength(kept);
  return buffer_;
}

bool KcBase64::DecodeExact(std::string_view text, std::string& bytes)
{
  std::string significant;
  significant.reserve(text.size());
  for (char c : text) {
    auto character = static_cast<std::uint8_t>(c);
    if ((character >= 7 && character <= 13) || character == 32) {
      continue;
    }
    // Only the alphabet itself: the high-bit forms Decode accepts are no
    // text Encode writes.
    if (Alphabet.find(c) == std::string_view::npos && c != '=') {
      return false;
    }
    significant.push_back(c);
  }
  if (significant.size() % 4 != 0) {
    return false;
  }
  const std::size_t padding = significant.find('=');
  std::size_t padCount = 0;
  if (padding != std::string::npos) {
    padCount = significant.size() - padding;
    if (padCount > 2 || significant.find_first_not_of('=', padding) != std::string::npos) {
      return false;
    }
  }
  const std::size_t expected = significant.size() / 4 * 3 - padCount;
  const KcEncryptionAlgorithmBuffer& decoded = Decode(significant.data(), significant.size());
  // Decode drops trailing zero bytes; they are the only difference.
  std::string result(decoded.GetView());
  result.resize(expected, '\0');
  bytes = std::move(result);
  return true;
}

}  // namespace Serializable
