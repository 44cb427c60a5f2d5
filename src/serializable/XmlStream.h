// The stream behind the settings files: an in-memory XML document under a
// document element "root", one element per object named after it with a
// "type" attribute, properties as child elements holding their value as
// text. Writing builds the document, reading walks it in document order and
// checks each element's name and type against the object being read. Owned
// by its user or by a file adapter; one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "serializable/BufferStream.h"

namespace Serializable {

class KcXmlStream : public KcBufferStream {
public:
  // An empty document whose declaration carries version "1.0" and, when
  // `standalone` is set, standalone="yes".
  explicit KcXmlStream(bool standalone = false);

  bool IsText() const override { return true; }
  // Replaces the document by the parsed text. Text that is not well-formed
  // XML throws KcException (XmlParseFailed, AdapterErrorType) with the
  // parser's message and byte offset on one line, and leaves an empty
  // document.
  void LoadText(const std::string& text) override;
  // The document as indented XML text; a document more than 16 levels deep
  // is written without indentation, which would grow with the square of its
  // depth.
  std::string GetText() const override;
  // Discards the document and every position, as at construction.
  void Reset() override;

  bool IsStandalone() const { return standalone_; }

protected:
  // Reading. Begin finds the document element, which must be named "root"
  // (UnexpectedElement, no text); later calls keep the reading position.
  // Elements are matched strictly by position among element siblings; a
  // name or "type" that differs from the object's throws UnexpectedElement
  // or UnexpectedType with both names in the text; BeginObject with no
  // element left throws NoElement; a value read with no element left, or
  // with text that does not convert, returns false. A value is the whole
  // character data of its element (comments between its pieces left out);
  // an element holding an element is no value. A string element marked
  // encoding="base64" holds the string's bytes in Base64.
  void ReadBegin() override;
  void ReadBeginObject(const KcAbstractSerializable& object) override;
  void ReadEndObject(const KcAbstractSerializable& object) override;
  bool ReadInteger(std::int32_t& value, const KcAbstractSerializable& atom) override;
  bool ReadString(KcAnsiString& value, const KcAbstractSerializable& atom) override;
  bool ReadDouble(double& value, const KcAbstractSerializable& atom) override;
  bool ReadBuffer(KcEncryptionAlgorithmBuffer& value, const KcAbstractSerializable& atom) override;

  // Writing never checks names: each object or value appends an element
  // under the cursor, creating "root" first when the document has none.
  // Begin empties the cursor; the document is kept. A string is written as
  // the element's text when every XML 1.0 reader gives back exactly its
  // bytes from that (UTF-8 without control characters other than tab and
  // LF); any other string (a CR, a control character, bytes that are not
  // UTF-8) is written in Base64 and marked encoding="base64", so the file
  // is always well-formed UTF-8 XML and every value comes back whole.
  void WriteBegin() override;
  void WriteBeginObject(const KcAbstractSerializable& object) override;
  void WriteEndObject(const KcAbstractSerializable& object) override;
  bool WriteInteger(const std::int32_t& value, const KcAbstractSerializable& atom) override;
  bool WriteString(const KcAnsiString& value, const KcAbstractSerializable& atom) override;
  bool WriteDouble(const double& value, const KcAbstractSerializable& atom) override;
  bool WriteBuffer(const KcEncryptionAlgorithmBuffer& value, const KcAbstractSerializable& atom) override;

private:
  // While reading, one level per object entered: its element and the next
  // child element to match. Keeping the next element per level (rather than
  // one cursor) lets an object without properties be followed by others.
  struct ReadLevel {
    pugi::xml_node parent;
    pugi::xml_node next;
  };

  void NewDocument();
  // The element the next value or object is read from, after checking its
  // name and type; null when no element is left at this level.
  pugi::xml_node MatchNext(const KcAbstractSerializable& object);
  void Advance();
  pugi::xml_node AppendElement(const KcAbstractSerializable& object);

  bool standalone_;
  pugi::xml_node cursor_;  // writing: the element new children go under
  pugi::xml_document document_;
  std::vector<ReadLevel> reading_;
};

}  // namespace Serializable
