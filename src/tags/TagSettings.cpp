/*
 * Forwards each question the tag code has about settings or folders to the session values or the
 * user folders. Nothing is cached here, so each call asks the source again and two calls may
 * differ if a setting changes in between; code that needs one consistent value should ask once and
 * keep it.
 */
#include "tags/TagSettings.h"

#include "foundation/TagSessionValues.h"
#include "foundation/UserFolders.h"

namespace tavrin::TagSettings {

bool PadTrackNumbersWithZeros() { return TagSessionValues().PadTrackNumbersWithZeros(); }
bool StoreiTunesTags() { return TagSessionValues().StoreiTunesTags(); }
int ReplayGainMode() { return TagSessionValues().ReplayGainMode(); }
bool SaveAPICDescInUnicode() { return TagSessionValues().SaveAPICDescInUnicode(); }
bool WMAManagerAvailable() { return TagSessionValues().WMAManagerAvailable(); }
bool SaveTDTG() { return TagSessionValues().SaveTDTG(); }
bool DeletingBPM() { return TagSessionValues().DeletingBPM(); }
bool ForceSubtrackConversion() { return TagSessionValues().ForceSubtrackConversion(); }
bool OggLibInUse() { return TagSessionValues().OggLibInUse(); }
bool ModifyTimeWhenTagging() { return TagSessionValues().ModifyTimeWhenTagging(); }
bool IgnoreReadOnly() { return TagSessionValues().IgnoreReadOnly(); }
bool SaveAsTrueID3v23() { return TagSessionValues().SaveAsTrueID3v23(); }
bool SaveInCompatibleMode() { return TagSessionValues().SaveInCompatibleMode(); }
bool SaveCompatiblePCDJBPM() { return TagSessionValues().SaveCompatiblePCDJBPM(); }
bool SaveMMJBRating() { return TagSessionValues().SaveMMJBRating(); }
bool WriteOnlyDifferingSortOrder() { return TagSessionValues().WriteOnlyDifferingSortOrder(); }
bool SaveID3v2Unicode() { return TagSessionValues().SaveID3v2Unicode(); }
// Clamped while still signed: cast directly, -1 would become 4294967295 bytes of padding instead
// of 0.
quint32 PaddingSize() { return quint32(std::max(0, TagSessionValues().PaddingSize())); }

// ANumber counts from 1 to 5. Other numbers, 0 and 6 among them, give an empty string rather than
// an error, so a caller cannot tell them from a field without a mapping.
QString CustomFieldMap(int ANumber)
{
  const TTagSessionValues &session = TagSessionValues();
  switch (ANumber) {
  case 1: return session.CustField1Map();
  case 2: return session.CustField2Map();
  case 3: return session.CustField3Map();
  case 4: return session.CustField4Map();
  case 5: return session.CustField5Map();
  default: return {};
  }
}

QString DataPath() { return TavrinDataPath(); }

QString TempPath() { return TempFolder(); }

} // namespace tavrin::TagSettings
