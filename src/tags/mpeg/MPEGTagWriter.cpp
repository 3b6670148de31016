// The MPEG writer of the facade: the ID3v2, Lyrics3 and ID3v1 caches laid around the audio of an MPEG file.
#include "foundation/Journal.h"
#include "tags/mpeg/TagRegions.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagSettings.h"

namespace tavrin {

void TQWJAudioFile::ApplyID3AndLyricsTagsToMPEGFile(const QString &AFilename, const QString &AID3v2Cache,
                                                   const QString &ALyrics3Cache, const QString &AID3v1Cache)
{
  AddToLog(QStringLiteral("ApplyID3AndLyricsTagsToMPEGFile::Start"), elInfo, true);
  // Every cache is checked before the file is looked at: a bad one leaves the file as it was.
  const std::optional<QByteArray> id3v2 = ReadID3v2Cache(AID3v2Cache);
  const std::optional<QByteArray> lyrics3 = ReadLyrics3Cache(ALyrics3Cache);
  const std::optional<QByteArray> id3v1 = ReadID3v1Cache(AID3v1Cache);
  const TWritableForSave writable(AFilename, FOverrideReadOnly);
  AddToLog(QStringLiteral("ReadOnly handling"), elInfo, true);
  // A save killed in place is played back first, so the regions read are the file's own.
  RecoverInterruptedFileEdit(AFilename);
  const TTagRegions regions = ReadTagRegions(AFilename);

  // The master: its cache; kept as it stands when no cache is named; removed when the named cache is missing.
  QByteArray lead;
  std::optional<QByteArray> fitted;
  if (AID3v2Cache.isEmpty()) {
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
  const QByteArray tail = regions.APEv2 + lyrics3.value_or(regions.Lyrics3) +
                          (removeID3v1 ? QByteArray() : id3v1.value_or(regions.ID3v1));
  const TFileEditWay way = LayTagRegions(AFilename, regions, lead, fitted, tail, TagSettings::ModifyTimeWhenTagging());
  AddToLog(way == TFileEditWay::Rewrite ? QStringLiteral("TotalRecreationNeeded")
                                        : QStringLiteral("Not reconstructing"),
           elInfo, true);
}

} // namespace tavrin
