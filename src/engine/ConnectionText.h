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

  // Reads the text character by character. Control characters (codes 0-31)
  // count as blanks, and blanks around a name or a value are dropped.
  // ";" ends an item with a name; with no name yet it is ignored. The first
  // "=" after a name starts the value; an "=" with no name before it, and any
  // "=" inside a value, is dropped (values cannot hold "=" or ";"). A pending
  // item with a name at the end of the text counts as if ";" followed.
  // An item whose name repeats one seen before (without regard to case)
  // replaces that one's value, in that one's place.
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

  // "name=value" items joined by ";". Parse(Compose()) gives the same items
  // as long as no name or value holds ";", "=", a control character or
  // blanks at either end; such characters cannot be carried by this form.
  std::string Compose() const;

  static bool SameName(std::string_view left, std::string_view right);

private:
  std::vector<Item>::iterator Find(std::string_view name);
  std::vector<Item>::const_iterator Find(std::string_view name) const;

  std::vector<Item> items_;
};
