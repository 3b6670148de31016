// Removing tag kinds from audio files: one operation per file kind, each through the file-edit layer, so that
// a failure or a kill leaves the file as it was.
#include "tags/QWJAudioFile.h"

#include "tags/TagSettings.h"
#include "tags/ape/QWJAPEv2Tag.h"
#include "tags/asf/WMAManagerManaged.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/mp4/M4AFile.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"
#include "tags/riff/QWJWAVFile.h"
#include "tags/vorbis/QWJAudioFileFLACFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"
#include "tags/vorbis/RemoveOggVorbisTagsHelper.h"

#include <QFile>

#include <algorithm>

namespace tavrin {

namespace {

TFileEditOptions EditOptions()
{
  TFileEditOptions options;
  options.KeepTimeStamp = !TagSettings::ModifyTimeWhenTagging();
  return options;
}

} // namespace

void TQWJAudioFile::ClearTags(const QString &AFilename, bool AID3v2, bool AID3v1, bool ALyrics3, bool AAPE2,
                              bool AVorbis, bool, bool, bool, bool APreserveReplayGain)
{
  // Offsets are taken from the file as the last finished write left it.
  RecoverInterruptedFileEdit(AFilename);
  const TQWJAudioFileFileTypes type = FileTypeOf(AFilename);
  auto cut = [&] {
    TQWJAudioFile file;
    if (!file.LoadFromFile(AFilename))
      throw EFileOpenError(QStringLiteral("Cannot open file \"%1\"").arg(AFilename));
    file.RewriteFileWithoutTags(AFilename, AID3v1, AAPE2, ALyrics3, AID3v2);
  };
  switch (type) {
  case aftMPEG:
  case aftMPEGPlus:
  case aftMonkey:
  case aftWavePack:
    cut();
    return;
  case aftOGG:
  case aftFLAC:
    if (AVorbis) {
      TQWJAudioFile file;
      if (!file.LoadFromFile(AFilename))
        throw EFileOpenError(QStringLiteral("Cannot open file \"%1\"").arg(AFilename));
      file.ClearVorbisTagInFile(AFilename, APreserveReplayGain);
    }
    // The ID3 kinds go too when asked for, with the comments or without them.
    if (AID3v2 || AID3v1)
      cut();
    return;
  case aftWMA:
    ClearWMATagInFile(AFilename);
    return;
  case aftM4A:
  case aftAAC:
    ClearM4ATagInFile(AFilename);
    return;
  case aftWAVE:
    ClearWAVTagInFile(AFilename);
    return;
  default:
    return;
  }
}

TFileEditWay TQWJAudioFile::RewriteFileWithoutTags(const QString &AFilename, bool ARemoveID3v1, bool ARemoveAPEv2,
                                                   bool ARemoveLyrics3, bool ARemoveID3v2)
{
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open file \"%1\": %2").arg(AFilename, file.errorString()));
  const qint64 fileSize = file.size();
  // The leading tag as the file holds it, whatever the kind made of it while loading (Musepack readers pass it
  // over); one that claims more than the file holds is no tag.
  qint64 leading = 0;
  if (!TQWJAudioFileID3v2TagClass::ID3v2TagExists(file, leading) || leading > fileSize)
    leading = 0;
  file.close();

  struct TRegion
  {
    bool Remove;
    qint64 Offset, Size;
  };
  std::vector<TRegion> trailing;
  if (FAPEv2Tag->Exists())
    trailing.push_back({ARemoveAPEv2, FAPEv2Tag->OffsetInStream(), FAPEv2Tag->SizeOnDisc()});
  if (FLyrics3Tag->Exists())
    trailing.push_back({ARemoveLyrics3, FLyrics3Tag->OffsetInStream(), FLyrics3Tag->GetSize()});
  if (FID3v1Tag->Exists())
    trailing.push_back({ARemoveID3v1, FID3v1Tag->OffsetInStream(), FID3v1Tag->GetSize()});
  std::sort(trailing.begin(), trailing.end(), [](const TRegion &A, const TRegion &B) { return A.Offset < B.Offset; });

  // The trailing tags were found back to back from the end; a size that reaches into the leading tag or past
  // the file would cut audio or another tag.
  std::vector<TFileEdit> edits;
  if (ARemoveID3v2 && leading > 0)
    edits.push_back({0, leading, {}});
  qint64 end = leading;
  for (const TRegion &region : trailing) {
    if (region.Offset < end || region.Size <= 0 || region.Offset + region.Size > fileSize)
      throw EQWJAudioFile(QStringLiteral("The tags of %1 overlap; nothing was removed").arg(AFilename));
    end = region.Offset + region.Size;
    if (region.Remove)
      edits.push_back({region.Offset, region.Size, {}});
  }
  if (edits.empty())
    return TFileEditWay::Unchanged;
  qint64 removed = 0;
  for (const TFileEdit &edit : edits)
    removed += edit.OldLength;
  TQWJAudioFileHelper::RequireDiscSpace(AFilename, fileSize - removed);
  return ApplyFileEdits(AFilename, edits, EditOptions());
}

void TQWJAudioFile::ClearVorbisTagInFile(const QString &AFilename, bool APreserveReplayGain)
{
  if (FActiveFileType == aftOGG) {
    // The same rule as FLAC: with APreserveReplayGain the gain values and unknown comments stay.
    TRemoveOggVorbisTagsHelper::DeleteOggVorbisTags(AFilename, APreserveReplayGain,
                                                    TagSettings::ModifyTimeWhenTagging());
    return;
  }
  if (FActiveFileType != aftFLAC)
    return;
  // Read again unmerged: repeated comments that stay go back one by one, not joined into one value.
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open file \"%1\": %2").arg(AFilename, file.errorString()));
  TQWJAudioFileVorbisCommentTag tag;
  tag.SetIsFLAC(true);
  Reader<TQWJAudioFileFLACFile>(rdFLAC).LoadVorbisTag(file, tag, false);
  file.close();
  tag.ClearVorbisTag(APreserveReplayGain);
  // A trailing ID3v1 tag is left where it is (its removal is asked for on its own).
  TQWJAudioFileFLACFile().SaveTag(AFilename, tag, false, TagSettings::ModifyTimeWhenTagging());
}

TFileEditWay TQWJAudioFile::ClearWMATagInFile(const QString &AFilename)
{
  return TWMAManagerManaged::ClearAllTags(AFilename, EditOptions());
}

TFileEditWay TQWJAudioFile::ClearM4ATagInFile(const QString &AFilename)
{
  RecoverInterruptedFileEdit(AFilename);
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open file \"%1\": %2").arg(AFilename, file.errorString()));
  TM4AFile m4a;
  m4a.LoadFromStream(file, AFilename, 0);
  const TM4AAtom *meta = m4a.TagAtom();
  if (!meta)
    return TFileEditWay::Unchanged;
  file.close();
  return ApplyFileEdits(AFilename, TM4AFile::ConvertAtomToFree(*meta), EditOptions());
}

TFileEditWay TQWJAudioFile::ClearWAVTagInFile(const QString &AFilename)
{
  return TQWJWAVFile().DeleteTag(AFilename, TagSettings::ModifyTimeWhenTagging());
}

} // namespace tavrin
