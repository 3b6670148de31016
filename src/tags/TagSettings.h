#pragma once

#include <QString>

namespace tavrin {

// The few session settings and folders the tag readers consult. They answer the settings' defaults until the
// tag library is wired to the session at start-up; every reader asks here, so that is one place to change.
namespace TagSettings {

// Session copy of "PadTrackNumbersTags".
bool PadTrackNumbersWithZeros();
// Session flag StoreiTunesTags.
bool StoreiTunesTags();
// "SaveSonosID3v2Compatible": picture descriptions in UTF-16.
bool SaveAPICDescInUnicode();
// "CustField1Map" .. "CustField5Map": the name another program keeps custom field N under.
QString CustomFieldMap(int ANumber);
// The program's temporary folder, created on demand.
QString TempPath();

} // namespace TagSettings

} // namespace tavrin
