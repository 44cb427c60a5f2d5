// One settings object kept in one XML settings file: loaded through a file
// input adapter, saved through a file output adapter, and every failure told
// with the file and the reason, ready for the log. Any thread, one call at a
// time per object.
#pragma once

#include <string>

#include "serializable/Serializable.h"
#include "support/Exception.h"

namespace Serializable {

// Why a transfer failed, in words: the exception's own text, or for the
// failures that carry none (a document element not named "root", an
// element missing, ...) a description of its type and message number.
std::string DescribeFailure(const KcException& failure);

// Reads `settings` from the file. Throws KcException of the adapters, the
// stream and the model, with their own type and message number; the file
// failures keep their texts ("File [%s] does not exist", "Can't open file
// [%s] to read: ..."), every other one reads "File [%s]: <reason>".
// The properties read before a failure keep their new values.
void LoadSettingsFile(KcSerializable& settings, const std::string& path);

// Writes `settings` to the file (see WriteWholeFile: a complete new file of
// mode 0600, or the old one untouched). Throws like LoadSettingsFile, the
// file failures reading "Can't open file [%s] to write: ...".
void SaveSettingsFile(KcSerializable& settings, const std::string& path);

}  // namespace Serializable
