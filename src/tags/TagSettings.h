#pragma once

#include <QString>

namespace tavrin {

// The few session settings and the folder the tag readers consult, in one place: the values live in
// TagSessionValues() (foundation), which the program's session reads through.
namespace TagSettings {

// Session copy of "PadTrackNumbersTags".
bool PadTrackNumbersWithZeros();
// Session flag StoreiTunesTags.
bool StoreiTunesTags();
// "SaveSonosID3v2Compatible": picture descriptions in UTF-16.
bool SaveAPICDescInUnicode();
// "CustField1Map" .. "CustField5Map": the name another program keeps custom field N under.
QString CustomFieldMap(int ANumber);
// Session flags the native tag writers consult: "Save TDTG" (write the tagging time), the BPM being deleted,
// subtracks carried into Vorbis and APEv2 tags although the writer drops the old fields.
bool SaveTDTG();
bool DeletingBPM();
bool ForceSubtrackConversion();
// Session flag: the Ogg library is busy elsewhere; Ogg files are not written meanwhile.
bool OggLibInUse();
// Session flag: a tag write gives the file a new time stamp (else the old one is kept).
bool ModifyTimeWhenTagging();
// The user's data folder, with a trailing "/" (where "vorbis.xml" and the other definition files live).
QString DataPath();
// Session copy of "BASS ReplayGain Mode": 0 off, 1 track gain, 2 album gain.
int ReplayGainMode();
// The program's temporary folder: TempFolder() (foundation/UserFolders.h).
QString TempPath();
// Session flag: WMA files are read and written (off with the "DisableWMA" switch).
bool WMAManagerAvailable();
// Session copy of "Override Readonly": a read-only file is made writable for a tag save.
bool IgnoreReadOnly();
// Session copies of the ID3v2 save settings a new audio file takes: "True ID3v23", "Save Tags In Compatible
// Mode", the PCDJ tempo, the MusicMatch preference, only differing sort orders, "SaveID3v2Unicode" and the
// padding "PadSize" (negative values count as 0).
bool SaveAsTrueID3v23();
bool SaveInCompatibleMode();
bool SaveCompatiblePCDJBPM();
bool SaveMMJBRating();
bool WriteOnlyDifferingSortOrder();
bool SaveID3v2Unicode();
quint32 PaddingSize();

} // namespace TagSettings

} // namespace tavrin
