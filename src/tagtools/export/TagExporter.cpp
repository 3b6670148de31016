#include "tagtools/export/TagExporter.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "platform/fileio/FileReplacer.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "tagtools/actions/ActionScriptRun.h"
#include "tags/QWJAudioFile.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/TagUpdateServices.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <functional>

namespace tavrin {

namespace {

// A trailing tag's cache as the source holds it: the bytes of the tag as loaded, not filled from the model.
void SaveTagExportCache(const QString &APath, const std::function<void(QIODevice &)> &ASave)
{
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  ASave(bytes);
  ReplaceFileContent(APath, bytes.data(), CacheFileOptions());
}

void AddTagExportError(QList<TTagSaveError> &AErrors, const QString &AFile, const QString &AMessage)
{
  TTagSaveError error;
  error.ExceptionFile = AFile;
  error.ExceptionMessage = AMessage;
  AErrors << error;
}

} // namespace

bool CopyTagsToFile(const QString &ASource, const QString &ADestination, bool AUseAPE2AndID3v1, bool AIgnoreReadOnly,
                    QList<TTagSaveError> &AErrors)
{
  QString id32, id31, lyrics3;
  // Whatever happens, no cache stays behind: a kept one would be laid into some file later.
  const auto removeCaches = qScopeGuard([&] {
    for (const QString &cache : {id32, id31, lyrics3})
      if (!cache.isEmpty())
        QFile::remove(cache);
  });
  const qsizetype before = AErrors.size();
  try {
    TQWJAudioFile source;
    if (!source.LoadFromFile(ASource)) {
      AddTagExportError(AErrors, ADestination, FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(73), {ASource}));
      return false;
    }
    const TQWJAudioFileFileTypes type = source.ActiveFileType();
    // The pictures of FLAC, WMA and MP4 files come into the master with the fields.
    if (type != aftMPEG)
      source.RemapTagContentsToID3v2();
    if (type == aftFLAC)
      source.RemapVorbisCommentsToID3v2();
    // A model with nothing in it leaves no file: the named cache then asks for no ID3v2 tag.
    id32 = Glo()->GetUniqueID32Filename();
    source.SaveID3v2CacheAsFile(id32);
    if (source.ID3v1Tag().Exists()) {
      id31 = Glo()->GetUniqueID31Filename();
      SaveTagExportCache(id31, [&source](QIODevice &AStream) { source.SaveID3v1Cache(AStream); });
    }
    if (source.Lyrics3Tag().Exists()) {
      lyrics3 = Glo()->GetUniqueLyrics3Filename();
      SaveTagExportCache(lyrics3, [&source](QIODevice &AStream) { source.SaveLyrics3v2Cache(AStream); });
    }
  } catch (const Exception &e) {
    AddTagExportError(AErrors, ADestination, e.Message());
    return false;
  }
  TCacheWriteJob job = TCacheWriteJob::OfCaches(ADestination, id32, false);
  job.ID3v1CacheFile = id31;
  job.Lyrics3CacheFile = lyrics3;
  job.IgnoreReadOnly = AIgnoreReadOnly;
  job.NewTagSet = true;
  if (TThrededTagUpdateManager::ApplyTags(job, -1, AUseAPE2AndID3v1, nullptr, false, &AErrors))
    return true;
  // A refusal of the save check (the user's answer, a file held elsewhere) comes without an entry of its own.
  if (AErrors.size() == before)
    AddTagExportError(AErrors, ADestination,
                      FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(73), {ADestination}));
  return false;
}

TTagUpdateResult ExportTagPairs(const QList<QPair<QString, QString>> &APairs, const TTagUpdateContext &AContext,
                                TAlbumDetailUpdateDataModule *AAlbums)
{
  TTagUpdateResult result;
  QStringList written;
  for (int i = 0; i < APairs.size(); ++i) {
    const auto &[source, destination] = APairs[i];
    if (AContext.Progress)
      AContext.Progress(i + 1, int(APairs.size()), destination);
    if (destination.isEmpty() || !QFileInfo(destination).isFile()) {
      result.Files.append({destination, TTagFileOutcome::PassedOver, QString()});
      continue;
    }
    QList<TTagSaveError> errors;
    if (CopyTagsToFile(source, destination, AContext.Options.UseAPE2AndID3v1, AContext.Options.IgnoreReadOnly, errors)) {
      result.Files.append({destination, TTagFileOutcome::Written, QString()});
      written << destination;
    } else {
      result.Files.append({destination, TTagFileOutcome::Failed, errors.value(0).ExceptionMessage});
    }
  }
  UpdateRowsFromFiles(written, AContext, AAlbums);
  return result;
}

} // namespace tavrin
