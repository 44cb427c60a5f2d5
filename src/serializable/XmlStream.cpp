#include "serializable/XmlStream.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/TextTrim.h"
#include "serializable/AbstractSerializable.h"
#include "serializable/Base64.h"
#include "serializable/SerializableErrors.h"
#include "support/Exception.h"

namespace Serializable {

namespace {

constexpr const char* RootName = "root";
constexpr const char* TypeAttribute = "type";
// A string XML cannot carry exactly is stored in Base64 and marked so; files
// without the mark read their text as it stands.
constexpr const char* EncodingAttribute = "encoding";
constexpr const char* Base64Encoding = "base64";
// Deeper documents are written without indentation (settings files are 3
// levels deep).
constexpr std::size_t MaximumIndentedDepth = 16;

pugi::xml_node FirstElement(pugi::xml_node node)
{
  pugi::xml_node child = node.first_child();
  while (child && child.type() != pugi::node_element) {
    child = child.next_sibling();
  }
  return child;
}

pugi::xml_node NextElement(pugi::xml_node node)
{
  pugi::xml_node sibling = node.next_sibling();
  while (sibling && sibling.type() != pugi::node_element) {
    sibling = sibling.next_sibling();
  }
  return sibling;
}

class StringWriter : public pugi::xml_writer {
public:
  void write(const void* data, std::size_t size) override
  {
    text.append(static_cast<const char*>(data), size);
  }
  std::string text;
};

// Whether any node lies more than `depth` levels below `node`; walks the
// tree without recursion and stops at the first such node.
bool DeeperThan(pugi::xml_node node, std::size_t depth)
{
  std::size_t level = 0;
  pugi::xml_node current = node.first_child();
  while (current) {
    ++level;
    if (level > depth) {
      return true;
    }
    if (current.first_child()) {
      current = current.first_child();
      continue;
    }
    while (current && !current.next_sibling()) {
      current = current.parent();
      --level;
      if (current == node) {
        return false;
      }
    }
    if (!current) {
      break;
    }
    current = current.next_sibling();
    --level;
  }
  return false;
}

// The element's whole character data: its text and CDATA children in order,
// comments and processing instructions left out. False when it holds an
// element, which no value has.
bool ElementText(pugi::xml_node element, std::string& text)
{
  text.clear();
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    switch (child.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        text += child.value();
        break;
      case pugi::node_element:
        return false;
      default:
        break;
    }
  }
  return true;
}

// True when an XML 1.0 reader gives back exactly these bytes from them
// written as character data: well-formed UTF-8 of characters XML allows,
// without CR (which readers turn into LF). Tab and LF are kept as they are.
bool XmlCarriesExactly(std::string_view text)
{
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      if (lead < 0x20 && lead != '\t' && lead != '\n') {
        return false;
      }
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07;
    } else {
      return false;
    }
    if (size - i < length) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) {
        return false;
      }
      point = (point << 6) | (bytes[i + k] & 0x3F);
    }
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    if (overlong || surrogate || point > 0x10FFFF || point == 0xFFFE || point == 0xFFFF) {
      return false;
    }
    i += length;
  }
  return true;
}

template <typename T>
bool ParseNumber(std::string_view text, T& value)
{
  text = platform::Trimmed(text, " \t\r\n");
  T parsed{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return false;
  }
  value = parsed;
  return true;
}

}  // namespace

KcXmlStream::KcXmlStream(bool standalone) : standalone_(standalone)
{
  NewDocument();
}

void KcXmlStream::NewDocument()
{
  document_.reset();
  pugi::xml_node declaration = document_.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  if (standalone_) {
    declaration.append_attribute("standalone").set_value("yes");
  }
  cursor_ = pugi::xml_node();
  reading_.clear();
}

void KcXmlStream::LoadText(const std::string& text)
{
  NewDocument();
  // Whitespace-only text is kept when it is an element's only content, so a
  // value of blanks survives while the indentation between elements goes.
  unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
  pugi::xml_parse_result result =
      document_.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
  if (!result) {
    std::string message = result.description();
    message += " at offset " + std::to_string(result.offset);
    for (char& c : message) {
      if (c == '\r' || c == '\n') {
        c = ' ';
      }
    }
    NewDocument();
    KC_THROW(KcException(XmlParseFailed, AdapterErrorType, message));
  }
}

std::string KcXmlStream::GetText() const
{
  // Indentation grows with the depth, so a deep document would come out
  // quadratically larger than it went in; past a depth no settings file has,
  // the text is written without it.
  const unsigned format =
      DeeperThan(document_, MaximumIndentedDepth) ? pugi::format_raw : pugi::format_indent;
  StringWriter writer;
  document_.save(writer, "  ", format, pugi::encoding_utf8);
  return writer.text;
}

void KcXmlStream::Reset()
{
  KcBufferStream::Reset();
  NewDocument();
}

// ---- reading ---------------------------------------------------------------

void KcXmlStream::ReadBegin()
{
  if (!reading_.empty()) {
    return;
  }
  pugi::xml_node root = document_.document_element();
  if (!root || std::strcmp(root.name(), RootName) != 0) {
    KC_THROW(KcException(UnexpectedElement, AdapterErrorType));
  }
  reading_.push_back({root, FirstElement(root)});
}

pugi::xml_node KcXmlStream::MatchNext(const KcAbstractSerializable& object)
{
  if (reading_.empty() || !reading_.back().next) {
    return {};
  }
  pugi::xml_node element = reading_.back().next;
  if (object.GetName() != element.name()) {
    KC_THROW(KcException(
        UnexpectedElement, AdapterErrorType,
        "Unexpected element: wanted: '" + object.GetName() + "' - got: '" + element.name() + "'"));
  }
  const char* type = element.attribute(TypeAttribute).value();
  if (object.GetTypeName() != type) {
    KC_THROW(
        KcException(UnexpectedType, AdapterErrorType,
                    "Unexpected data type: wanted: '" + object.GetTypeName() + "' - got: '" + type + "'"));
  }
  return element;
}

void KcXmlStream::Advance()
{
  reading_.back().next = NextElement(reading_.back().next);
}

void KcXmlStream::ReadBeginObject(const KcAbstractSerializable& object)
{
  pugi::xml_node element = MatchNext(object);
  if (!element) {
    KC_THROW(KcException(NoElement, AdapterErrorType));
  }
  Advance();
  reading_.push_back({element, FirstElement(element)});
}

void KcXmlStream::ReadEndObject(const KcAbstractSerializable&)
{
  // The document level stays, so that further objects read on from it.
  if (reading_.size() > 1) {
    reading_.pop_back();
  }
}

bool KcXmlStream::ReadString(KcAnsiString& value, const KcAbstractSerializable& atom)
{
  pugi::xml_node element = MatchNext(atom);
  std::string text;
  if (!element || !ElementText(element, text)) {
    return false;
  }
  pugi::xml_attribute encoding = element.attribute(EncodingAttribute);
  if (encoding) {
    KcBase64 coder;
    if (std::strcmp(encoding.value(), Base64Encoding) != 0 || !coder.DecodeExact(text, text)) {
      return false;
    }
  }
  value = std::move(text);
  Advance();
  return true;
}

bool KcXmlStream::ReadInteger(std::int32_t& value, const KcAbstractSerializable& atom)
{
  pugi::xml_node element = MatchNext(atom);
  std::string text;
  if (!element || !ElementText(element, text) || !ParseNumber(text, value)) {
    return false;
  }
  Advance();
  return true;
}

bool KcXmlStream::ReadDouble(double& value, const KcAbstractSerializable& atom)
{
  pugi::xml_node element = MatchNext(atom);
  std::string text;
  if (!element || !ElementText(element, text) || !ParseNumber(text, value)) {
    return false;
  }
  Advance();
  return true;
}

bool KcXmlStream::ReadBuffer(KcEncryptionAlgorithmBuffer& value, const KcAbstractSerializable& atom)
{
  pugi::xml_node element = MatchNext(atom);
  std::string text;
  if (!element || !ElementText(element, text)) {
    return false;
  }
  KcBase64 coder;
  value = coder.Decode(text.data(), text.size());
  Advance();
  return true;
}

// ---- writing ---------------------------------------------------------------

void KcXmlStream::WriteBegin()
{
  cursor_ = pugi::xml_node();
}

pugi::xml_node KcXmlStream::AppendElement(const KcAbstractSerializable& object)
{
  if (!cursor_) {
    cursor_ = document_.document_element();
    if (!cursor_) {
      cursor_ = document_.append_child(RootName);
    }
  }
  pugi::xml_node element = cursor_.append_child(object.GetName().c_str());
  element.append_attribute(TypeAttribute).set_value(object.GetTypeName().c_str());
  return element;
}

void KcXmlStream::WriteBeginObject(const KcAbstractSerializable& object)
{
  cursor_ = AppendElement(object);
}

void KcXmlStream::WriteEndObject(const KcAbstractSerializable&)
{
  if (cursor_) {
    cursor_ = cursor_.parent();
  }
}

bool KcXmlStream::WriteString(const KcAnsiString& value, const KcAbstractSerializable& atom)
{
  pugi::xml_node element = AppendElement(atom);
  if (value.empty()) {
    return true;
  }
  if (XmlCarriesExactly(value)) {
    element.text().set(value.data(), value.size());
    return true;
  }
  KcBase64 coder;
  std::string_view text = coder.Encode(value.data(), value.size());
  element.append_attribute(EncodingAttribute).set_value(Base64Encoding);
  element.text().set(text.data(), text.size());
  return true;
}

bool KcXmlStream::WriteInteger(const std::int32_t& value, const KcAbstractSerializable& atom)
{
  AppendElement(atom).text().set(std::to_string(value).c_str());
  return true;
}

bool KcXmlStream::WriteDouble(const double& value, const KcAbstractSerializable& atom)
{
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) {
    return false;
  }
  AppendElement(atom).text().set(text, static_cast<std::size_t>(end - text));
  return true;
}

bool KcXmlStream::WriteBuffer(const KcEncryptionAlgorithmBuffer& value, const KcAbstractSerializable& atom)
{
  KcBase64 coder;
  std::string_view text = coder.Encode(value.GetData(), value.GetLength());
  pugi::xml_node element = AppendElement(atom);
  if (!text.empty()) {
    element.text().set(text.data(), text.size());
  }
  return true;
}

}  // namespace Serializable
