#include "tags/TagSettings.h"

#include "core/RegTavrin.h"
#include "core/TavrinSession.h"
#include "core/Z9Global.h"

namespace tavrin::TagSettings {

bool PadTrackNumbersWithZeros() { return TTavrinSession::GetInstance()->PadTrackNumbersWithZeros(); }
bool StoreiTunesTags() { return TTavrinSession::GetInstance()->StoreiTunesTags(); }
int ReplayGainMode() { return TTavrinSession::GetInstance()->ReplayGainMode(); }
bool SaveAPICDescInUnicode() { return TTavrinSession::GetInstance()->SaveAPICDescInUnicode(); }
bool WMAManagerAvailable() { return TTavrinSession::GetInstance()->WMAManagerAvailable(); }
bool SaveTDTG() { return TTavrinSession::GetInstance()->SaveTDTG(); }
bool DeletingBPM() { return TTavrinSession::GetInstance()->DeletingBPM(); }
bool ForceSubtrackConversion() { return TTavrinSession::GetInstance()->ForceSubtrackConversion(); }
bool OggLibInUse() { return TTavrinSession::GetInstance()->OggLibInUse(); }
bool ModifyTimeWhenTagging() { return TTavrinSession::GetInstance()->ModifyTimeWhenTagging(); }
bool ForceClearWAVIntergerTags() { return TTavrinSession::GetInstance()->ForceClearWAVIntergerTags(); }
bool IgnoreReadOnly() { return TTavrinSession::GetInstance()->IgnoreReadOnly(); }
bool SaveAsTrueID3v23() { return TTavrinSession::GetInstance()->SaveAsTrueID3v23(); }
bool SaveInCompatibleMode() { return TTavrinSession::GetInstance()->SaveInCompatibleMode(); }
bool SaveCompatiblePCDJBPM() { return TTavrinSession::GetInstance()->SaveCompatiblePCDJBPM(); }
bool SaveMMJBRating() { return TTavrinSession::GetInstance()->SaveMMJBRating(); }
bool WriteOnlyDifferingSortOrder() { return TTavrinSession::GetInstance()->WriteOnlyDifferingSortOrder(); }
bool SaveID3v2Unicode() { return TTavrinSession::GetInstance()->SaveID3v2Unicode(); }
quint32 PaddingSize() { return quint32(std::max(0, TTavrinSession::GetInstance()->PaddingSize())); }

QString CustomFieldMap(int ANumber)
{
  const TTavrinSession *session = TTavrinSession::GetInstance();
  switch (ANumber) {
  case 1: return session->CustField1Map();
  case 2: return session->CustField2Map();
  case 3: return session->CustField3Map();
  case 4: return session->CustField4Map();
  case 5: return session->CustField5Map();
  default: return {};
  }
}

QString DataPath() { return TRegTavrin::GetTavrinDataPath(); }

QString TempPath()
{
  return TempFolder();
}

} // namespace tavrin::TagSettings
