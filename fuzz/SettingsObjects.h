// Settings objects for the stream targets: the data source of the console,
// and one with a value of every type and a nested object between them.
#pragma once

#include "serializable/EncryptionAlgorithm.h"
#include "serializable/Serializable.h"

#include <cmath>
#include <cstdint>
#include <memory>

class FuzzDataSource : public Serializable::KcSerializable {
public:
  FuzzDataSource() : KcSerializable("DataSource") { AddProperty(Value, "DataSource"); }
  KcAnsiString Value;
};

class FuzzMixed : public Serializable::KcSerializable {
public:
  FuzzMixed() : KcSerializable("Mixed")
  {
    AddProperty(Name, "Name");
    auto inner = std::make_unique<Serializable::KcSerializable>("Inner");
    inner->AddProperty(Count, "Count");
    inner->AddProperty(Ratio, "Ratio");
    AddChild(std::move(inner));
    AddProperty(Blob, "Blob");
  }

  bool SameValues(const FuzzMixed& other) const
  {
    const bool sameRatio = Ratio == other.Ratio || (std::isnan(Ratio) && std::isnan(other.Ratio));
    return Name == other.Name && Count == other.Count && sameRatio && Blob == other.Blob;
  }

  KcAnsiString Name;
  std::int32_t Count = 0;
  double Ratio = 0;
  Serializable::KcEncryptionAlgorithmBuffer Blob;
};
