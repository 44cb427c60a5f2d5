// Exception types and message numbers of the serialization library. Every
// failure is a plain KcException carrying one of these (message, type) pairs;
// callers compare the numbers, the texts are for the log.
#pragma once

#include <cstdint>

namespace Serializable {

// The object model: settings objects, atoms, Verify and Assign. No text.
inline constexpr std::uint32_t ModelErrorType = 7;
inline constexpr std::uint32_t NullPropertySlot = 1;
inline constexpr std::uint32_t NoAdapter = 2;
inline constexpr std::uint32_t NotWritten = 3;
inline constexpr std::uint32_t NotRead = 4;
inline constexpr std::uint32_t ValueNotWritten = 5;
inline constexpr std::uint32_t ValueNotRead = 6;
inline constexpr std::uint32_t AssignMismatch = 7;

// Media adapters, file adapters, the XML stream and the buffer stream.
inline constexpr std::uint32_t AdapterErrorType = 9;
inline constexpr std::uint32_t BinaryValueNotSupported = 0;  // no text
inline constexpr std::uint32_t XmlParseFailed = 1;           // parser's message on one line
inline constexpr std::uint32_t FileNotOpened = 1;            // "Can't open file [%s] to read|write"
inline constexpr std::uint32_t UnexpectedElement = 2;        // no text, or "Unexpected element: ..."
inline constexpr std::uint32_t FileMissing = 2;              // "File [%s] does not exist"
inline constexpr std::uint32_t NoElement = 3;                // no text
inline constexpr std::uint32_t UnexpectedType = 4;           // "Unexpected data type: ..."
inline constexpr std::uint32_t ReadPastEnd = 5;              // buffer read or seek beyond the bytes written
inline constexpr std::uint32_t BufferTooLarge = 6;           // a buffer stream cannot exceed 32-bit sizes

// A stream operation the concrete stream does not provide. No text.
inline constexpr std::uint32_t StreamErrorType = 10;
inline constexpr std::uint32_t OperationNotProvided = 0;

}  // namespace Serializable
