#include "SessionFlags.h"

#include "core/TavrinSession.h"

namespace tavrin::test {

void SetSaveTDTG(bool AValue) { TTavrinSession::GetInstance()->SetSaveTDTG(AValue); }
void SetDeletingBPM(bool AValue) { TTavrinSession::GetInstance()->SetDeletingBPM(AValue); }
void SetForceSubtrackConversion(bool AValue) { TTavrinSession::GetInstance()->SetForceSubtrackConversion(AValue); }
void SetIgnoreReadOnly(bool AValue) { TTavrinSession::GetInstance()->SetIgnoreReadOnly(AValue); }
void SetModifyTimeWhenTagging(bool AValue) { TTavrinSession::GetInstance()->SetModifyTimeWhenTagging(AValue); }
void SetStoreiTunesTags(bool AValue) { TTavrinSession::GetInstance()->SetStoreiTunesTags(AValue); }
void SetSaveAsTrueID3v23(bool AValue) { TTavrinSession::GetInstance()->SetSaveAsTrueID3v23(AValue); }
void SetSaveInCompatibleMode(bool AValue) { TTavrinSession::GetInstance()->SetSaveInCompatibleMode(AValue); }
void SetSaveID3v2Unicode(bool AValue) { TTavrinSession::GetInstance()->SetSaveID3v2Unicode(AValue); }
void SetPaddingSize(int AValue) { TTavrinSession::GetInstance()->SetPaddingSize(AValue); }

} // namespace tavrin::test
