// Dates and times between the provider's value form, Firebird's encoding,
// the OLE date-time and text ("YYYY-MM-DD HH:MM:SS.fraction"). Used by the
// conversion files; pure functions, any thread.
#pragma once

#include "platform/oledb/FbValue.h"

#include <firebird/Interface.h>

#include <string>
#include <string_view>

namespace platform::oledb::provider {

// Whether the calendar fields (and the date's, when hasDate) are in range.
bool ValidStamp(const DBTIMESTAMP& stamp, bool hasDate);
// Firebird's day number and time of day of the stamp, and back.
ISC_DATE EncodeDate(const DBTIMESTAMP& stamp);
ISC_TIME EncodeTime(const DBTIMESTAMP& stamp);
void DecodeDate(ISC_DATE date, DBTIMESTAMP& stamp);
void DecodeTime(ISC_TIME time, DBTIMESTAMP& stamp);
// The text of a timestamp value with the parts it carries; storage holds it.
std::string_view FormatStamp(const FbValue& value, std::string& storage);
// The stamp of a timestamp value or of a text that names one.
DBSTATUS AsStamp(const FbValue& value, DBTIMESTAMP& stamp, bool& hasDate, bool& hasTime);
// The OLE date-time of the stamp (a time alone lies on its day 0), and back.
double OleDateOf(const DBTIMESTAMP& stamp, bool hasDate);
bool StampOfOleDate(double date, DBTIMESTAMP& stamp);

}  // namespace platform::oledb::provider
