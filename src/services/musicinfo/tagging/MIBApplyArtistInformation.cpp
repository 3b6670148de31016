/*
 * Carries one artist's details into the tags of audio files. ArtistFiles picks the files from the
 * library, and ApplyToFiles hands them one by one to ApplyToFile with a shared updater and error
 * list. ApplyToFile loads a file, brings its tags into the ID3v2 model, changes that model and
 * passes it on as a write job. The record and options are copied at construction, so later changes
 * on the caller's side do not reach the job.
 */
#include "services/musicinfo/tagging/MIBApplyArtistInformation.h"

#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QFileInfo>

#include <memory>

namespace tavrin {

namespace {

constexpr quint8 kArtistPictureType = 5;
constexpr char kPictureDescription[] = "Auto Generated";

} // namespace

TMIBApplyArtistInformationManager::TMIBApplyArtistInformationManager(int AArtistID, const TMIBArtistInfoRecord &AData,
                                                                     bool AIgnoreReadOnly, bool AUseAPE2AndID3v1,
                                                                     quint32 APaddingSize)
    : FID(AArtistID), FData(AData), FIgnoreReadOnly(AIgnoreReadOnly), FUseAPE2AndID3v1(AUseAPE2AndID3v1),
      FPaddingSize(APaddingSize)
{
}

TMIBArtistFiles TMIBApplyArtistInformationManager::ArtistFiles(TAdoConnection &AConnection, int AArtistID)
{
  TMIBArtistFiles files;
  // Both conditions are needed: OrderNumber picks the tracks where this artist comes first, and
  // TotalArtists leaves out those shared with others, whose tags would otherwise describe just one
  // of their artists.
  AConnection.ReadRows(
      QStringLiteral("SELECT tblDetail.Detail_ID, tblDetail.path, tblDetail.filename FROM tblDetail INNER JOIN "
                     "tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
                     "tblArtist_x_Detail.Artist_ID = ? AND tblArtist_x_Detail.OrderNumber = 1 AND "
                     "tblDetail.TotalArtists = 1 ORDER BY tblDetail.Detail_ID"),
      {AArtistID}, [&files](const TAdoRow &ARow) {
        const QString file = paths::Join(ARow.Value(1).toString(), ARow.Value(2).toString());
        // A path that is gone, or is a folder, is only counted, so it never reaches ApplyToFiles
        // and cannot end the job there.
        if (QFileInfo(file).isFile())
          files.Files.append({file, ARow.Int(0)});
        else
          ++files.Missing;
        return true;
      });
  return files;
}

bool TMIBApplyArtistInformationManager::ApplyToFile(const TMIBArtistFile &AFile, ITagDetailUpdater *AUpdater,
                                                    QList<TTagSaveError> &AErrors) const
{
  // Returns false so that a failing step can record its reason and leave in one statement.
  const auto fail = [&](const QString &AMessage) {
    TTagSaveError error;
    error.ExceptionMessage = AMessage;
    error.ExceptionFile = AFile.Filename;
    AErrors.append(error);
    return false;
  };
  TQWJAudioFile file;
  // An exception from loading or changing the file becomes an entry in AErrors like any other
  // failure.
  try {
    if (!file.LoadFromFile(AFile.Filename))
      return fail(QStringLiteral("The file could not be opened."));
    file.SetPaddingSize(FPaddingSize);
    // Every tag's values, the pictures of FLAC, WMA and MP4 files among them, into the ID3v2 model.
    file.RemapTagContentsToID3v2();
    file.SetForceSaveContentsFromID3v2(true);
    // These setters and the sort order follow the remap so that the new values replace those the
    // file brought. An empty biography or web page is set as it is; only an empty picture is
    // skipped.
    if (!FData.UpdateSortOrderOnly) {
      file.SetBiography(FData.Biography);
      file.SetArtistURL(FData.Webpage);
      if (!FData.Picture.isEmpty())
        file.AddAPICItemToID3v2List(kArtistPictureType, QLatin1String(kPictureDescription), FData.Picture);
    }
    file.SetArtistSortOrder(FData.SortOrder);
    file.SetOverrideReadOnly(FIgnoreReadOnly);
  } catch (const std::exception &e) {
    return fail(QString::fromUtf8(e.what()));
  }
  TContainedTags tags;
  file.GetTags(tags);
  TCacheWriteJob job = TCacheWriteJob::OfMaster(AFile.Filename, file, tags.ID3v1 || tags.Lyrics3v2, false);
  // The read-only choice goes to the job as well as to the file object above; keep the two the
  // same.
  job.IgnoreReadOnly = FIgnoreReadOnly;
  return TThrededTagUpdateManager::ApplyTags(job, AFile.DetailID, FUseAPE2AndID3v1, AUpdater, true, &AErrors);
}

QList<TTagSaveError> TMIBApplyArtistInformationManager::ApplyToFiles(
    const TMIBArtistFiles &AFiles, const std::function<void(int, const QString &)> &AProgress) const
{
  QList<TTagSaveError> errors;
  // One updater serves the whole run and is owned here; ApplyToFile only borrows it.
  const std::unique_ptr<ITagDetailUpdater> updater = TagUpdateServices::CreateDetailUpdater();
  for (int i = 0; i < AFiles.Files.size(); ++i) {
    if (AProgress)
      AProgress(i, QFileInfo(AFiles.Files[i].Filename).fileName());
    // Files already written stay changed: if the third of five fails, the first two keep their new
    // tags, the last two are untouched, and the list returned tells why.
    if (!ApplyToFile(AFiles.Files[i], updater.get(), errors))
      break;
  }
  return errors;
}

} // namespace tavrin
