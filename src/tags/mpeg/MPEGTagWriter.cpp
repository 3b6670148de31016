// The MPEG writer: the ID3v2, Lyrics3 and ID3v1 tags of the master laid around the audio of an MPEG file.
#include "foundation/Journal.h"
#include "tags/mpeg/TagRegions.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagSettings.h"

namespace tavrin {

void TQWJAudioFile::ApplyID3AndLyricsTagsToMPEGFile(const QString &AFilename, const QString &AID3v2Cache,
                                                   const QString &ALyrics3Cache, const QString &AID3v1Cache)
{
  TCacheWriteJob job = TCacheWriteJob::OfCaches(AFilename, AID3v2Cache, false);
  job.Lyrics3CacheFile = ALyrics3Cache;
  job.ID3v1CacheFile = AID3v1Cache;
  job.IgnoreReadOnly = FOverrideReadOnly;
  WriteMPEGTags(job);
}

void WriteMPEGTags(const TCacheWriteJob &AJob)
{
  const QString &AFilename = AJob.Filename;
  AddToLog(QStringLiteral("ApplyID3AndLyricsTagsToMPEGFile::Start"), elInfo, true);
  // Every cache is checked before the file is looked at: a bad one leaves the file as it was.
  const std::optional<QByteArray> id3v2 = AJob.ID3v2();
  const std::optional<QByteArray> lyrics3 = AJob.Lyrics3();
  const std::optional<QByteArray> id3v1 = AJob.ID3v1();
  const TWritableForSave writable(AFilename, AJob.IgnoreReadOnly);
  AddToLog(QStringLiteral("ReadOnly handling"), elInfo, true);
  // A save killed in place is played back first, so the regions read are the file's own.
  RecoverInterruptedFileEdit(AFilename);
  const TTagRegions regions = ReadTagRegions(AFilename);

  // The master: its tag; kept as it stands when none is named; removed when the named one is missing or empty.
  QByteArray lead;
  std::optional<QByteArray> fitted;
  if (!AJob.HasID3v2Master()) {
    AddToLog(QStringLiteral("Preserve ID3v2"), elInfo, true);
    lead = regions.ID3v2;
    fitted = lead;
  } else {
    if (id3v2)
      AddToLog(QStringLiteral("ID3v2cache exists"), elInfo, true);
    lead = id3v2.value_or(QByteArray());
    fitted = FitID3v2Padding(lead, regions.ID3v2End);
  }
  AddToLog(QStringLiteral("Read Lyrics3"), elInfo, true);
  // The ID3v1 cache of the empty tag removes the file's ID3v1 tag; none (or a 0-byte one) keeps it.
  const bool removeID3v1 = id3v1 && IsEmptyID3v1Tag(*id3v1);
  AddToLog(id3v1 ? QStringLiteral("Read ID3v1") : QStringLiteral("Preserve ID3v1"), elInfo, true);
  // A new tag set keeps none of the file's own trailing tags.
  const QByteArray ownAPEv2 = AJob.NewTagSet ? QByteArray() : regions.APEv2;
  const QByteArray ownLyrics3 = AJob.NewTagSet ? QByteArray() : regions.Lyrics3;
  const QByteArray ownID3v1 = AJob.NewTagSet ? QByteArray() : regions.ID3v1;
  const QByteArray tail = ownAPEv2 + lyrics3.value_or(ownLyrics3) + (removeID3v1 ? QByteArray() : id3v1.value_or(ownID3v1));
  const TFileEditWay way = LayTagRegions(AFilename, regions, lead, fitted, tail, TagSettings::ModifyTimeWhenTagging());
  AddToLog(way == TFileEditWay::Rewrite ? QStringLiteral("TotalRecreationNeeded")
                                        : QStringLiteral("Not reconstructing"),
           elInfo, true);
}

} // namespace tavrin
