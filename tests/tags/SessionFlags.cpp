/*
 * Passes each value straight on to the object that TagSessionValues() returns, so a test can
 * change a session setting while including only SessionFlags.h. The functions return nothing and
 * do not keep the former value. A test that needs the old setting back afterwards therefore has to
 * set it again itself.
 */
#include "SessionFlags.h"

#include "foundation/TagSessionValues.h"

namespace tavrin::test {

void SetSaveTDTG(bool AValue) { TagSessionValues().SetSaveTDTG(AValue); }
void SetDeletingBPM(bool AValue) { TagSessionValues().SetDeletingBPM(AValue); }
void SetForceSubtrackConversion(bool AValue) { TagSessionValues().SetForceSubtrackConversion(AValue); }
void SetIgnoreReadOnly(bool AValue) { TagSessionValues().SetIgnoreReadOnly(AValue); }
void SetModifyTimeWhenTagging(bool AValue) { TagSessionValues().SetModifyTimeWhenTagging(AValue); }
void SetPadTrackNumbersWithZeros(bool AValue) { TagSessionValues().SetPadTrackNumbersWithZeros(AValue); }
void SetStoreiTunesTags(bool AValue) { TagSessionValues().SetStoreiTunesTags(AValue); }
void SetWriteOnlyDifferingSortOrder(bool AValue) { TagSessionValues().SetWriteOnlyDifferingSortOrder(AValue); }
void SetSaveAsTrueID3v23(bool AValue) { TagSessionValues().SetSaveAsTrueID3v23(AValue); }
void SetSaveInCompatibleMode(bool AValue) { TagSessionValues().SetSaveInCompatibleMode(AValue); }
void SetSaveID3v2Unicode(bool AValue) { TagSessionValues().SetSaveID3v2Unicode(AValue); }
void SetPaddingSize(int AValue) { TagSessionValues().SetPaddingSize(AValue); }

} // namespace tavrin::test
