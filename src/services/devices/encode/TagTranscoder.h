#pragma once

#include <QList>
#include <QString>

namespace tavrin {

class ITagDetailUpdater;
struct TTagSaveError;

// Copies all tags of one audio file into another of any format: the new file's whole tag set is the source's
// (its own tags, the encoder's comments among them, go), pictures included; an MP3 destination gets the
// ReplayGain values as ID3v2 frames.
class TTagTranscoder
{
public:
  // False when the source could not be read or the destination not written (AErrors says why when given).
  static bool TranscodeTags(const QString &ASourceFile, const QString &ADestinationFile, ITagDetailUpdater *ACommand,
                            int ADatabaseID, bool AUpdateDatabase, QList<TTagSaveError> *AErrors = nullptr);
};

} // namespace tavrin
