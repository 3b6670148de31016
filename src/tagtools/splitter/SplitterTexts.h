#pragma once

// The splitter's messages and progress texts, from the "MPEGSplitter" section of the language file.

#include <QString>

namespace tavrin {

enum TSplitterTextIndex {
  stNoSubtracks = 1,
  stNoCUEPoints,
  stWrongCount,
  stWrongCountWithInfo,
  stSyncErrors,
  stLocating,
  stExtracting,
  stCorrectingVBR,
  stApplyingTags,
  stNoSource,
  stNoDestination,
  stAlreadySplit,
  stDoneVBR,
  stDoneCBR,
  stSelectFile,
  stFileFilter,
  stWaiting,
};

QString SplitterText(TSplitterTextIndex AIndex);

} // namespace tavrin
