/*
 * Keeps a file's subtracks in step in two places: a tag cache built from the file's own tags, and
 * the child rows under the file's row in tblDetail. SaveSubtracks and RemoveSubtracks both go
 * through WriteSubtrackCache and StoreParentID, run on the connection the caller hands in and
 * report through a TSubtrackStoreOutcome. A save ends with its cache still on disc, for the caller
 * to queue or to pass to ApplySubtrackCache. A removal applies its cache itself, once its rows are
 * committed.
 */
#include "tageditor/subtracks/SubtrackStore.h"

#include "core/helpers/MultipleArtists.h"
#include "database/TagDetailUpdater.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "tags/QWJAudioFile.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace tavrin {

namespace {

QString StoreExceptionText(const std::exception &AError)
{
  // Exception carries its text as a QString, so it is asked first; what() of other exceptions is
  // read as UTF-8.
  if (const auto *e = dynamic_cast<const Exception *>(&AError))
    return e->Message();
  return QString::fromUtf8(AError.what());
}

// The file's tags, with subtrack XML AXML, into ACacheFile; the error text, empty when it was written.
QString WriteSubtrackCache(const QString &AFilename, const QString &AXML, int ARating, bool ASetRating,
                           bool ASaveTaggingTime, bool ACompatibleMode, const QString &ACacheFile)
{
  try {
    TQWJAudioFile file;
    if (!file.LoadFromFile(AFilename))
      return QStringLiteral("The tags of \"%1\" could not be read.").arg(AFilename);
    file.RemapTagContentsToID3v2();
    file.SetSaveInCompatibleMode(ACompatibleMode);
    // A removal passes ASetRating false, so the rating the file already has is carried into the
    // cache; the 0 it passes is not used.
    if (ASetRating)
      file.SetRating(ARating);
    // An empty AXML is how a removal takes the subtracks out.
    file.SetSubtracks(AXML);
    if (ASaveTaggingTime)
      file.SetTaggingTime(TQWJAudioFileHelper::GetCurrentDateTime());
    file.SaveID3v2CacheAsFile(ACacheFile);
    return QString();
  } catch (const std::exception &e) {
    // A cache that was begun but not finished must not be left for a later step to apply.
    QFile::remove(ACacheFile);
    return StoreExceptionText(e);
  }
}

// The file's own row on ACon; -1 when it is not in the library.
int StoreParentID(TAdoConnection &ACon, const QString &AFilename)
{
  QString path, name;
  TTavrinDataModule::SplitFilename(AFilename, path, name);
  // Subtrack rows have parent_detail_id set; the IS NULL test keeps them from being taken for the
  // file's own row.
  const QVariant id = ACon.Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ? AND filename = ? "
                                                 "AND parent_detail_id IS NULL"),
                                  {path, name});
  return id.isNull() ? -1 : id.toInt();
}

} // namespace

TSubtrackManager CreateSubtracksFromDatabase(const TAdoConnectParams &AParams, int AParentID)
{
  TAdoConnection con(AParams);
  TManagementDataModule module;
  return module.SubtracksFromDatabase(con, AParentID, nullptr);
}

QString SubtrackXMLOf(const std::vector<TSubtrack> &ASubtracks)
{
  TSubtrackManager manager;
  for (const TSubtrack &s : ASubtracks)
    manager.AddSubtrack(s);
  return manager.ToXML().trimmed();
}

TSubtrackStoreOutcome SaveSubtracks(const TSubtrackSaveInput &AInput, TAdoConnection &ACon, const QString &ACacheFile)
{
  TSubtrackStoreOutcome outcome;
  // The cache first: rows that the file's tag will never carry would be lost at the next rescan.
  outcome.Error = WriteSubtrackCache(AInput.Filename, SubtrackXMLOf(AInput.Subtracks), AInput.AverageRating, true,
                                     AInput.SaveTaggingTime, AInput.CompatibleMode, ACacheFile);
  if (!outcome.Error.isEmpty())
    return outcome;
  outcome.CacheFile = ACacheFile;
  try {
    TManagementDataModule module;
    outcome.ParentID = StoreParentID(ACon, AInput.Filename);
    {
      // The block ends the transaction before the artist and genre tables are touched. An
      // exception before Commit leaves the block with the rows uncommitted.
      TAdoTransaction transaction(ACon);
      // Rows no subtrack names any more: removed in the grid, or replaced when a sheet was imported.
      if (outcome.ParentID != -1) {
        // The parent's id comes first because it fills the first placeholder. With parent 3 and
        // DetailIDs 7, 0 and 9, kept is 3, 7, 9 and the statement ends in NOT IN (?,?). When no
        // subtrack has a positive id, kept holds the parent alone and all its subtrack rows go.
        QVariantList kept{outcome.ParentID};
        for (const TSubtrack &s : AInput.Subtracks)
          if (s.DetailID > 0)
            kept << s.DetailID;
        ACon.Execute(QStringLiteral("DELETE FROM tblDetail WHERE parent_detail_id = ?%1")
                         .arg(kept.size() > 1 ? QStringLiteral(" AND detail_id NOT IN (%1)")
                                                    .arg(QStringList(kept.size() - 1, QStringLiteral("?")).join(u','))
                                              : QString()),
                     kept);
      }
      const int count = int(AInput.Subtracks.size());
      for (int i = 0; i < count; ++i) {
        // A copy, since the numbering is set here by position: the third of five rows gets track 3
        // of 5, whatever numbers it came with.
        TSubtrack s = AInput.Subtracks[size_t(i)];
        s.CurrentTrack = i + 1;
        s.TotalTracks = count;
        TMultipleArtists artists;
        artists.PopulateFromTagData(s.Artist, QString(), s.MultipleArtists);
        if (s.DetailID > 0)
          module.UpdateSubtrackItem(s, artists, &ACon);
        else if (s.DetailID == 0 && outcome.ParentID != -1)
          module.AddSubtrackItem(s, outcome.ParentID, artists, &ACon);
      }
      if (outcome.ParentID != -1)
        module.SetHasSubtracks(outcome.ParentID, true, &ACon);
      transaction.Commit();
    }
    // New artists and genres of the rows into their tables; the rows stand whether or not this works.
    try {
      // This has its own try because the outer handler would delete the cache although the rows
      // are already committed.
      module.UpdateArtistAndGenreTable(&ACon, &ACon, false);
    } catch (const std::exception &) {
      // the tables are brought up to date again by the next change of the library
    }
  } catch (const std::exception &e) {
    QFile::remove(ACacheFile);
    outcome.CacheFile.clear();
    outcome.Error = StoreExceptionText(e);
    return outcome;
  }
  outcome.Done = true;
  return outcome;
}

TSubtrackStoreOutcome RemoveSubtracks(const TSubtrackRemoveInput &AInput, TAdoConnection &ACon,
                                      const QString &ACacheFile)
{
  TSubtrackStoreOutcome outcome;
  bool tagged = false;
  try {
    TQWJAudioFile file;
    if (!file.LoadFromFile(AInput.Filename)) {
      outcome.Error = QStringLiteral("The tags of \"%1\" could not be read.").arg(AInput.Filename);
      return outcome;
    }
    tagged = !file.Subtracks().isEmpty();
  } catch (const std::exception &e) {
    outcome.Error = StoreExceptionText(e);
    return outcome;
  }
  // An untagged file still goes on when a save is pending, as that save has already written rows.
  // Without a tag there is nothing to take out of the file, so both cache steps are skipped and
  // only the database part runs.
  if (!tagged && !AInput.PendingSave)
    return outcome;
  if (tagged) {
    outcome.Error = WriteSubtrackCache(AInput.Filename, QString(), 0, false, AInput.SaveTaggingTime,
                                       AInput.CompatibleMode, ACacheFile);
    if (!outcome.Error.isEmpty())
      return outcome;
  }
  try {
    outcome.ParentID = StoreParentID(ACon, AInput.Filename);
    if (outcome.ParentID != -1) {
      TAdoTransaction transaction(ACon);
      ACon.Execute(QStringLiteral("DELETE FROM tblDetail WHERE parent_detail_id = ?"), {outcome.ParentID});
      ACon.Execute(QStringLiteral("UPDATE tblDetail SET mixmaster = 0 WHERE detail_id = ?"), {outcome.ParentID});
      transaction.Commit();
    }
  } catch (const std::exception &e) {
    QFile::remove(ACacheFile);
    outcome.Error = StoreExceptionText(e);
    return outcome;
  }
  if (tagged)
    outcome.Error = ApplySubtrackCache(AInput.Filename, ACacheFile, ACon.Params(), AInput.UseAPE2AndID3v2,
                                       AInput.IgnoreReadOnly);
  outcome.Done = outcome.Error.isEmpty();
  return outcome;
}

QString ApplySubtrackCache(const QString &AFilename, const QString &ACacheFile, const TAdoConnectParams &AParams,
                           bool AUseAPE2AndID3v2, bool AIgnoreReadOnly)
{
  TTagDetailUpdater updater(AParams);
  QList<TTagSaveError> errors;
  if (TThrededTagUpdateManager::ApplyCachedTags(AFilename, ACacheFile, QString(), QString(), -1, AUseAPE2AndID3v2,
                                                AIgnoreReadOnly, &updater, true, true, &errors))
    return QString();
  QFile::remove(ACacheFile);
  // The first collected error is the one shown; the general sentence stands in when the write
  // failed without recording one.
  return errors.isEmpty() ? QStringLiteral("The tags of \"%1\" could not be written.").arg(AFilename)
                          : errors.first().ExceptionMessage;
}

} // namespace tavrin
