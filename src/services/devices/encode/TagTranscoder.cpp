/*
 * Carries a file's tags into another file by way of temporary cache files. TranscodeTags loads the
 * source, gathers its tags into ID3v2 form, saves the ID3v2 set and, where they apply, ID3v1 and
 * Lyrics3 as caches, and hands their names to TThrededTagUpdateManager::ApplyTags, which does the
 * writing. The caches have to last until that call returns, so a scope guard removes them when the
 * function is left.
 */
#include "TagTranscoder.h"

#include "base/Exception.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "foundation/TagSessionValues.h"
#include "tags/QWJAudioFile.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/TagUpdateServices.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"

#include <QFile>
#include <QScopeGuard>

namespace tavrin {

bool TTagTranscoder::TranscodeTags(const QString &ASourceFile, const QString &ADestinationFile,
                                   ITagDetailUpdater *ACommand, int ADatabaseID, bool /*AUpdateDatabase*/,
                                   QList<TTagSaveError> *AErrors)
{
  QString id32, id31, lyrics3;
  // No cache stays behind, whatever happens: a kept one would be laid into some file later.
  const auto removeCaches = qScopeGuard([&] {
    // The names are captured by reference, so the guard sees those assigned later; one still empty
    // has no cache to remove.
    for (const QString &cache : {id32, id31, lyrics3})
      if (!cache.isEmpty())
        QFile::remove(cache);
  });
  const TQWJAudioFileFileTypes destType = TQWJAudioFile::FileTypeOf(ADestinationFile);
  try {
    TQWJAudioFile source;
    if (!source.LoadFromFile(ASourceFile))
      return false;
    const TQWJAudioFileFileTypes type = source.ActiveFileType();
    const bool hadID3v1 = source.ID3v1Tag().Exists();
    if (type != aftMPEG)
      source.RemapTagContentsToID3v2();
    if (type == aftFLAC)
      source.RemapVorbisCommentsToID3v2();
    if (destType == aftMPEG) {
      source.ConvertReplayGainToID3v2(TagSessionValues().StoreiTunesTags());
      if (TTavrinSession::GetInstance()->SaveITunestags())
        source.ID3v2Tag().ConvertITunesTags();
    }
    id32 = Glo()->GetUniqueID32Filename();
    source.SaveID3v2CacheAsFile(id32);
    // A source without an ID3v1 tag gets one made from its ID3v2 set when the destination is MPEG,
    // and goes without for other types.
    if (hadID3v1 || destType == aftMPEG) {
      if (!hadID3v1)
        source.CopyID3v2ToID3v1(true);
      id31 = Glo()->GetUniqueID31Filename();
      source.SaveID3v1CacheAsFile(id31);
    }
    if (source.Lyrics3Tag().Exists()) {
      lyrics3 = Glo()->GetUniqueLyrics3Filename();
      source.SaveLyrics3v2CacheAsFile(lyrics3);
    }
  } catch (const Exception &e) {
    if (AErrors) {
      TTagSaveError error;
      error.ExceptionFile = ADestinationFile;
      error.ExceptionMessage = e.Message();
      AErrors->append(error);
    }
    return false;
  }
  // id31 and lyrics3 are still empty here when no such cache was saved.
  TCacheWriteJob job = TCacheWriteJob::OfCaches(ADestinationFile, id32, false);
  job.ID3v1CacheFile = id31;
  job.Lyrics3CacheFile = lyrics3;
  job.IgnoreReadOnly = TagSessionValues().IgnoreReadOnly();
  job.NewTagSet = true;
  // A converted file keeps its subtracks (the format changes, the tracks inside it do not).
  job.ForceSubtrackConversion = true;
  return TThrededTagUpdateManager::ApplyTags(job, ADatabaseID, TagSessionValues().UseAPE2AndID3v1(), ACommand, false,
                                             AErrors);
}

} // namespace tavrin
