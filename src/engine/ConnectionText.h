// KcConnectionText: an OLE DB initialization string such as
// "Provider=Tarvoque.Firebird;Data Source=/data/bench.fdb;User ID=SYSDBA;Password=...",
// read into its items in order, looked up by name and written back. The ADO
// and OLE DB access paths share it, and so does the data-source dialog.
// A value type; any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class KcConnectionText {
public:
  using Item = std::pair<std::string, std::string>;

  KcConnectionText() = default;

  // Reads the text by the quoting rules of OLE DB initialization strings.
  // ";" ends an item with a name; with no name yet it is ignored. In a name,
  // "==" stands for one "=", and a single "=" starts the value; a single "="
  // with no name before it is dropped. A name without "=" has an empty value.
  // A value that starts with a double or a single quote runs to the same
  // quote, a doubled quote inside standing for one; everything in it, ";",
  // "=" and blanks included, is kept as written. Whatever follows the closing
  // quote up to the ";" is appended as written. An unclosed quote runs to the
  // end of the text. Outside quotes, control characters (codes 0-31) count as
  // blanks, and blanks around a name or a value are dropped; an "=" inside an
  // unquoted value is part of it. A pending item with a name at the end of
  // the text counts as if ";" followed. An item whose name repeats one seen
  // before (without regard to case) replaces that one's value, in that one's
  // place.
  static KcConnectionText Parse(std::string_view text);

  // Names compare without regard to case (ASCII).
  bool Has(std::string_view name) const;
  // The item's value, or an empty text when there is no such item.
  std::string Value(std::string_view name) const;
  // Replaces the value of an item, or appends a new item.
  void Set(std::string_view name, std::string_view value);
  // True when an item was removed.
  bool Remove(std::string_view name);

  const std::vector<Item>& Items() const { return items_; }

  // "name=value" items joined by ";", each "=" of a name doubled and a value
  // quoted where it must be: one that holds ";", a quote, a control
  // character, blanks at either end, or starts with "=". Parse(Compose()) gives the same items
  // unless Unexpressible() names one that cannot be written.
  std::string Compose() const;
  // Why an item cannot be written so that it reads back the same, or an
  // empty text when every item can: a NUL in a name or a value (the text
  // ends there for every reader of it), or a name that is empty, starts or
  // ends with a blank, holds a control character or ";" (no quoting exists
  // for names). Values are never quoted in the reason, which may be shown.
  std::string Unexpressible() const;

  // A value as Compose writes it: unchanged when it needs no quotes.
  static std::string QuotedValue(std::string_view value);

  static bool SameName(std::string_view left, std::string_view right);

private:
  std::vector<Item>::iterator Find(std::string_view name);
  std::vector<Item>::const_iterator Find(std::string_view name) const;

  std::vector<Item> items_;
};
