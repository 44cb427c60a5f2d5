#include "backends/native/IbQuery.h"

#include "backends/native/IbQueryBuffers.h"
#include "engine/DatabaseErrors.h"
#include "platform/firebird/FirebirdTime.h"
#include "support/Exception.h"

#include <cstring>
#include <limits>

namespace {

namespace fbtime = platform::firebird;

}  // namespace

void KcIbQuery::ThrowUnknownParameter(const std::string& name)
{
  KC_THROW(KcDatabaseException(DatabaseError::Unclassified, "Parameter '" + name + "' not found"));
}

int KcIbQuery::ParameterIndex(int position)
{
  Prepare();
  if (position < 0 || static_cast<std::size_t>(position) >= parameters_.size())
    KC_THROW(KcDatabaseException(DatabaseError::Unclassified,
                                 "Parameter position " + std::to_string(position) + " is out of range (" +
                                     std::to_string(parameters_.size()) + " parameters)"));
  return position;
}

void KcIbQuery::SetDouble(int parameter, double value)
{
  Parameter& p = parameters_[static_cast<std::size_t>(parameter)];
  XSQLVAR& var = input_->sqlvar[parameter];
  p.real = value;
  p.indicator = 0;
  var.sqltype = SQL_DOUBLE | 1;
  var.sqlscale = 0;
  var.sqlsubtype = 0;
  var.sqllen = sizeof(double);
  var.sqldata = reinterpret_cast<ISC_SCHAR*>(&p.real);
}

void KcIbQuery::SetInteger(int parameter, std::int64_t value, bool wide)
{
  Parameter& p = parameters_[static_cast<std::size_t>(parameter)];
  XSQLVAR& var = input_->sqlvar[parameter];
  p.indicator = 0;
  var.sqlscale = 0;
  var.sqlsubtype = 0;
  var.sqldata = reinterpret_cast<ISC_SCHAR*>(&p.integer);
  if (wide) {
    p.integer = value;
    var.sqltype = SQL_INT64 | 1;
    var.sqllen = sizeof(ISC_INT64);
  } else {
    // The 32-bit value sits at the start of the 64-bit slot.
    const ISC_LONG narrow = static_cast<ISC_LONG>(value);
    p.integer = 0;
    std::memcpy(&p.integer, &narrow, sizeof narrow);
    var.sqltype = SQL_LONG | 1;
    var.sqllen = sizeof(ISC_LONG);
  }
}

void KcIbQuery::SetString(int parameter, const std::string& value)
{
  if (value.size() > static_cast<std::size_t>(std::numeric_limits<ISC_SHORT>::max()))
    KC_THROW(KcDatabaseException(
        DatabaseError::Unclassified,
        "A text parameter may hold at most 32767 bytes (" + std::to_string(value.size()) + " given)"));
  Parameter& p = parameters_[static_cast<std::size_t>(parameter)];
  XSQLVAR& var = input_->sqlvar[parameter];
  p.text = value;
  p.indicator = 0;
  var.sqltype = SQL_TEXT | 1;
  var.sqlscale = 0;
  // A text column's own character set; other targets convert from plain text.
  var.sqlsubtype = p.describedType == SQL_TEXT || p.describedType == SQL_VARYING ? p.describedSubType
                                                                                 : static_cast<ISC_SHORT>(0);
  var.sqllen = static_cast<ISC_SHORT>(p.text.size());
  var.sqldata = p.text.data();
}

void KcIbQuery::SetFileTime(int parameter, const FILETIME& value)
{
  SYSTEMTIME fields;
  if (!platform::FileTimeToSystemTime(value, fields))
    KC_THROW(KcDatabaseException(DatabaseError::Unclassified, "The FILETIME value lies beyond year 30827"));
  Parameter& p = parameters_[static_cast<std::size_t>(parameter)];
  XSQLVAR& var = input_->sqlvar[parameter];
  p.stamp.timestamp_date =
      static_cast<ISC_DATE>(fbtime::EncodeDate(fields.wYear, fields.wMonth, fields.wDay));
  p.stamp.timestamp_time = static_cast<ISC_TIME>(
      fbtime::EncodeTime({fields.wHour, fields.wMinute, fields.wSecond, fields.wMilliseconds * 10u}));
  p.indicator = 0;
  var.sqltype = SQL_TIMESTAMP | 1;
  var.sqlscale = 0;
  var.sqlsubtype = 0;
  var.sqllen = sizeof(ISC_TIMESTAMP);
  var.sqldata = reinterpret_cast<ISC_SCHAR*>(&p.stamp);
}
