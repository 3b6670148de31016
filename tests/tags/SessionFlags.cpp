#include "SessionFlags.h"

#include "core/TavrinSession.h"

namespace tavrin::test {

void SetSaveTDTG(bool AValue) { TTavrinSession::GetInstance()->SetSaveTDTG(AValue); }
void SetDeletingBPM(bool AValue) { TTavrinSession::GetInstance()->SetDeletingBPM(AValue); }
void SetForceSubtrackConversion(bool AValue) { TTavrinSession::GetInstance()->SetForceSubtrackConversion(AValue); }
void SetIgnoreReadOnly(bool AValue) { TTavrinSession::GetInstance()->SetIgnoreReadOnly(AValue); }
void SetModifyTimeWhenTagging(bool AValue) { TTavrinSession::GetInstance()->SetModifyTimeWhenTagging(AValue); }
void SetPadTrackNumbersWithZeros(bool AValue) { TTavrinSession::GetInstance()->SetPadTrackNumbersWithZeros(AValue); }

} // namespace tavrin::test
