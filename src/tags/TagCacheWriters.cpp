#include "tags/TagCacheWriters.h"

#include "tags/QWJAudioFile.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace tavrin::TagCacheWriters {

namespace {

struct TOverrides
{
  QMutex Lock;
  std::map<TCacheWriterKind, TCacheWriter> Writers;
};

TOverrides &Overrides()
{
  static TOverrides overrides;
  return overrides;
}

// The format writers, one line each as they join the program.
void BuiltIn(TCacheWriterKind AKind, const TCacheWriteJob &AJob)
{
  switch (AKind) {
  case TCacheWriterKind::WMA:
    TQWJAudioFile::WriteASFTagToWMAFileFromID3v2Tag(AJob.Filename, AJob.ID3v2CacheFile, QString());
    return;
  case TCacheWriterKind::Ogg:
    return TQWJAudioFile().WriteVorbisTagToOGGFileFromID3v2Tag(AJob.Filename, AJob.ID3v2CacheFile,
                                                                AJob.CopyOriginalTags);
  case TCacheWriterKind::Wave:
    return TQWJAudioFile().WriteTagToWAVFileFromID3v2Tag(AJob.Filename, AJob.ID3v2CacheFile, AJob.CopyOriginalTags);
  case TCacheWriterKind::FLAC:
    return TQWJAudioFile().WriteVorbisTagToFLACFileFromID3v2Tag(AJob.Filename, AJob.ID3v2CacheFile,
                                                                 AJob.CopyOriginalTags);
  case TCacheWriterKind::MP4:
    return TQWJAudioFile().WriteM4ATagToFileFromID3v2Tag(AJob.Filename, AJob.ID3v2CacheFile, AJob.CopyOriginalTags);
  case TCacheWriterKind::Monkey:
    return TQWJAudioFile().WriteAPETagToFileFromID3v2Tag(AJob.Filename, AJob.ID3v1CacheFile, AJob.ID3v2CacheFile,
                                                         AJob.APEv2CacheFile, AJob.CopyOriginalTags);
  case TCacheWriterKind::APEv2Family: {
    TQWJAudioFile writer;
    writer.SetOverrideReadOnly(AJob.IgnoreReadOnly);
    return writer.WriteAPETagToFileFromID3v2Tag(AJob.Filename, AJob.ID3v1CacheFile, AJob.ID3v2CacheFile,
                                                AJob.APEv2CacheFile, AJob.CopyOriginalTags);
  }
  case TCacheWriterKind::MPEG: {
    TQWJAudioFile writer;
    writer.SetOverrideReadOnly(AJob.IgnoreReadOnly);
    return writer.ApplyID3AndLyricsTagsToMPEGFile(AJob.Filename, AJob.ID3v2CacheFile, AJob.Lyrics3CacheFile,
                                                  AJob.ID3v1CacheFile);
  }
  }
  throw ETagWriterMissing(QStringLiteral("Tags cannot be written into this kind of file yet (%1)").arg(AJob.Filename));
}

} // namespace

void Write(TCacheWriterKind AKind, const TCacheWriteJob &AJob)
{
  TCacheWriter writer;
  {
    QMutexLocker lock(&Overrides().Lock);
    const auto found = Overrides().Writers.find(AKind);
    if (found != Overrides().Writers.end())
      writer = found->second;
  }
  if (writer)
    writer(AJob);
  else
    BuiltIn(AKind, AJob);
}

void Override(TCacheWriterKind AKind, TCacheWriter AWriter)
{
  QMutexLocker lock(&Overrides().Lock);
  if (AWriter)
    Overrides().Writers[AKind] = std::move(AWriter);
  else
    Overrides().Writers.erase(AKind);
}

} // namespace tavrin::TagCacheWriters
