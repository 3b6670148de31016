#pragma once

#include <QString>

namespace tavrin {

// The few session settings and the folder the tag readers consult, in one place.
namespace TagSettings {

// Session copy of "PadTrackNumbersTags".
bool PadTrackNumbersWithZeros();
// Session flag StoreiTunesTags.
bool StoreiTunesTags();
// "SaveSonosID3v2Compatible": picture descriptions in UTF-16.
bool SaveAPICDescInUnicode();
// "CustField1Map" .. "CustField5Map": the name another program keeps custom field N under.
QString CustomFieldMap(int ANumber);
// The user's data folder, with a trailing "/" (where "vorbis.xml" and the other definition files live).
QString DataPath();
// Session copy of "BASS ReplayGain Mode": 0 off, 1 track gain, 2 album gain.
int ReplayGainMode();
// The program's temporary folder (the global object's), or a private one (mode 0700) before it exists.
QString TempPath();
// Session flag: WMA files are read and written (off with the "DisableWMA" switch).
bool WMAManagerAvailable();
// Session copy of "ModifyTimeWhenTagging": a save gives the file a new time stamp.
bool ModifyTimeWhenTagging();

} // namespace TagSettings

} // namespace tavrin
