#pragma once

// The session flags the tag writers read, set from tests (the session's header and the tag headers do not mix
// in one file).
namespace tavrin::test {

void SetSaveTDTG(bool AValue);
void SetDeletingBPM(bool AValue);
void SetForceSubtrackConversion(bool AValue);
void SetIgnoreReadOnly(bool AValue);
void SetModifyTimeWhenTagging(bool AValue);
void SetPadTrackNumbersWithZeros(bool AValue);

} // namespace tavrin::test
