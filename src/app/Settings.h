// The two connection settings of the console, each one string kept in an XML
// file of the program's settings folder (../Config/ beside the program, or
// the user's configuration folder when installed: KcProgramFiles). Read once
// when the data module is created and written once when it is destroyed;
// neither operation lets an exception out: a failure is one WARNING record of
// category "CONFIG" that names the file and the reason, and the object keeps
// its value. A write replaces the file whole and leaves it readable by its
// owner only (0600), because the strings carry passwords. Owned by
// TRepository; UI thread only.
#pragma once

#include "serializable/Serializable.h"
#include "support/AnsiString.h"

#include <string>

// A file name without a leading '/' is resolved against the program's folder.
std::string ResolveSettingsFile(const std::string& fileName);

// The OLE DB initialization string shared by the ADO and OLE DB access paths.
class HcDataSourceConfiguration : public Serializable::KcSerializable {
public:
  static constexpr const char* DefaultFile = "../Config/DataSource.xml";

  explicit HcDataSourceConfiguration(std::string name, std::string fileName = DefaultFile);

  void ReadFromFile();
  void WriteToFile();
  std::string FilePath() const { return ResolveSettingsFile(fileName_); }

  KcAnsiString Value;

private:
  std::string fileName_;
};

// The native connection parameters: the comma text of database_name,
// user_name and password (see HcNativeParameters).
class HcNativeConfiguration : public Serializable::KcSerializable {
public:
  static constexpr const char* DefaultFile = "../Config/NativeConnection.xml";

  explicit HcNativeConfiguration(std::string name, std::string fileName = DefaultFile);

  void ReadFromFile();
  void WriteToFile();
  std::string FilePath() const { return ResolveSettingsFile(fileName_); }

  KcAnsiString Value;

private:
  std::string fileName_;
};
