// Removing tag kinds from audio files: one operation per file kind, each through the file-edit layer, so that
// a failure or a kill leaves the file as it was.
#include "tags/QWJAudioFile.h"

#include "tags/TagSettings.h"
#include "tags/asf/WMAManagerManaged.h"
#include "tags/mp4/M4AFile.h"
#include "tags/mpeg/TagRegions.h"
#include "tags/riff/QWJWAVFile.h"
#include "tags/vorbis/QWJAudioFileFLACFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"
#include "tags/vorbis/RemoveOggVorbisTagsHelper.h"

#include <QFile>
#include <QFileInfo>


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
  // A read-only file is refused as a save refuses it, whoever runs the program (root could write it).
  if (QFileInfo::exists(AFilename))
    TWritableForSave(AFilename, false);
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
  // Where the tags lie, as the file holds them now; sizes that reach into another tag or the audio refuse.
  // The leading tag counts whatever the kind made of it while loading (Musepack readers pass it over); the
  // trailing kinds only where the file's kind has them.
  const TTagRegions regions = ReadTagRegions(AFilename);
  std::vector<TFileEdit> edits;
  if (ARemoveID3v2 && regions.ID3v2End > 0)
    edits.push_back({0, regions.ID3v2End, {}});
  qint64 offset = regions.AudioEnd;
  for (const auto &[remove, tag] : {std::pair{ARemoveAPEv2 && SupportsAPEv2(), &regions.APEv2},
                                    std::pair{ARemoveLyrics3 && SupportsLyrics3v2(), &regions.Lyrics3},
                                    std::pair{ARemoveID3v1 && SupportsID3v1(), &regions.ID3v1}}) {
    if (remove && !tag->isEmpty())
      edits.push_back({offset, tag->size(), {}});
    offset += tag->size();
  }
  if (edits.empty())
    return TFileEditWay::Unchanged;
  qint64 removed = 0;
  for (const TFileEdit &edit : edits)
    removed += edit.OldLength;
  TQWJAudioFileHelper::RequireDiscSpace(AFilename, regions.FileSize - removed);
  TFileEditOptions options = EditOptions();
  options.Expected = regions.Identity;
  return ApplyFileEdits(AFilename, edits, options);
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
  // A trailing ID3v1 tag is left where it is (its removal is asked for on its own); a leading ID3v2 tag, which
  // FLAC players do not read, goes with the comments.
  TQWJAudioFileFLACFile().SaveTag(AFilename, tag, false, TagSettings::ModifyTimeWhenTagging(), false);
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
  TFileEditOptions options = EditOptions();
  options.Expected = FileIdentityOf(file.handle());
  file.close();
  return ApplyFileEdits(AFilename, TM4AFile::ConvertAtomToFree(*meta), options);
}

TFileEditWay TQWJAudioFile::ClearWAVTagInFile(const QString &AFilename)
{
  return TQWJWAVFile().DeleteTag(AFilename, TagSettings::ModifyTimeWhenTagging(), true);
}

} // namespace tavrin
