// The storage a KcIbQuery binds to its parameter markers and its result
// columns, shared by the statement's and the parameters' source files.
// Private to KcIbQuery; used on its owner's thread only.
#pragma once

#include "backends/native/IbQuery.h"

#include <cstdint>
#include <memory>
#include <string>

struct KcIbQuery::Buffer {
  std::unique_ptr<std::int64_t[]> data;
  std::size_t words = 0;
  ISC_SHORT indicator = -1;
};

struct KcIbQuery::Parameter {
  ISC_SHORT indicator = -1;
  ISC_SHORT describedType = 0;
  ISC_SHORT describedSubType = 0;
  std::int64_t integer = 0;
  double real = 0;
  ISC_TIMESTAMP stamp{};
  std::string text;
};
