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
void SetStoreiTunesTags(bool AValue);
void SetWriteOnlyDifferingSortOrder(bool AValue);
// The ID3v2 save settings a new audio file takes.
void SetSaveAsTrueID3v23(bool AValue);
void SetSaveInCompatibleMode(bool AValue);
void SetSaveID3v2Unicode(bool AValue);
void SetPaddingSize(int AValue);

} // namespace tavrin::test
