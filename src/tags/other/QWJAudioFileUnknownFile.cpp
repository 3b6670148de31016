/*
 * Fills the audio properties with neutral values without parsing the stream.
 */
#include "tags/other/QWJAudioFileUnknownFile.h"

#include <QIODevice>

namespace tavrin {

void TQWJAudioFileUnknownFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  // Set without looking at the content, so an empty stream counts as existing too.
  FExists = true;
  FVersion = FProfileName = QStringLiteral("N/A");
  FBitrate = 0;
  FDuration = 0;
  FSampleRate = 0;
  FChannels = 0;
  FBitsPerSample = 0;
  FFileSize = AStream.size();
}

} // namespace tavrin
