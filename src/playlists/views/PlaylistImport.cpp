/*
 * Turns playlist files into database playlists one after the other, as a chain of Next calls and
 * not a loop, because the volume choice and the add-files job answer through callbacks. Import
 * packs the file list, the position, the results and the caller's callbacks into one shared TRun.
 * Next takes the file at the current position, reads it, creates and fills its playlist, then
 * calls itself for the following file. The importer and its module must outlive a run, since the
 * pending callbacks hold a bare pointer to the importer.
 */
#include "playlists/views/PlaylistImport.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/PlaylistIO.h"

#include <QFileInfo>

namespace tavrin {

// State of one Import call. The shared_ptr copies captured by pending callbacks keep it alive
// after Import has returned.
struct TPlaylistImporter::TRun
{
  QStringList Files;
  int At = 0;
  QList<TPlaylistImportResult> Results;
  std::function<void(int, const QString &)> Progress;
  std::function<void(const QList<TPlaylistImportResult> &)> Done;
};

TPlaylistImporter::TPlaylistImporter(TPLSDataModule &AModule) : FModule(AModule) {}

QStringList TPlaylistImporter::ReadLines(const QString &AFile)
{
  const std::unique_ptr<TPlaylistIOClass> reader = PlaylistReaderFor(AFile);
  if (!reader)
    return {};
  QStringList lines;
  // A file whose reading throws gives an empty list, like one without entries, so a bad file is
  // logged and the run goes on.
  try {
    reader->LoadFile(AFile);
    reader->GetFilelist(lines);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Import Playlists: %1 could not be read: %2").arg(AFile, QString::fromUtf8(e.what())), elError);
    return {};
  }
  return lines;
}

QString TPlaylistImporter::NameFor(const QString &AFile) const
{
  // The whole base name: "Vol. 2.m3u" is "Vol. 2".
  QString name = QFileInfo(AFile).fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // A leading dot does not start an extension: ".m3u" keeps its name instead of becoming empty.
  if (dot > 0)
    name.truncate(dot);
  name = FModule.GetUniquePlaylistName(name);
  if (name.size() > kMaxName)
    name.truncate(kMaxName);
  return name;
}

void TPlaylistImporter::Import(const QStringList &AFiles, std::function<void(int, const QString &)> AProgress,
                               std::function<void(const QList<TPlaylistImportResult> &)> ADone)
{
  auto run = std::make_shared<TRun>();
  run->Files = AFiles;
  run->Progress = std::move(AProgress);
  run->Done = std::move(ADone);
  Next(run);
}

void TPlaylistImporter::Next(std::shared_ptr<TRun> ARun)
{
  if (ARun->At >= ARun->Files.size()) {
    // Sent once per run, before Done, and also when the file list was empty.
    BrowserEventManager().CastNotification(plFolderStructureChanged, -1);
    if (ARun->Done)
      ARun->Done(ARun->Results);
    return;
  }
  // The position moves on before the work starts, so the Next call that ends this file finds the
  // following one.
  const int index = ARun->At++;
  const QString file = ARun->Files.at(index);
  if (ARun->Progress)
    ARun->Progress(index, file);
  TPlaylistImportResult result;
  result.File = file;
  const QStringList lines = ReadLines(file);
  if (lines.isEmpty()) {
    ARun->Results << result;
    return Next(ARun);
  }
  result.Name = NameFor(file);
  result.PlaylistID = FModule.CreateNewPlaylist(result.Name, QString(), QString(), -1);
  // The lines the library did not know are looked up again after the add-files job.
  const QList<int> ids = FModule.DetailIDsForFiles(lines);
  QStringList unknown;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (ids.at(i) == -1 && QFileInfo(lines.at(i)).isFile())
      unknown << lines.at(i);
  // The entries, in the file's order, numbered from 0 over those found.
  auto insert = [this, ARun, lines, ids, result, again = !unknown.isEmpty()]() mutable {
    // The ids run parallel to lines, with -1 for an unknown one: ids 7, -1, 9 leave 7 and 9 in
    // found, and Entries becomes 2.
    const QList<int> now = again ? FModule.DetailIDsForFiles(lines) : ids;
    QList<int> found;
    found.reserve(lines.size());
    for (const int id : now)
      if (id != -1)
        found << id;
    {
      // The inner block ends the transaction's lifetime before Next begins another file.
      TAdoTransaction transaction(FModule.Connection());
      FModule.AddDetailItemsToPlaylist(result.PlaylistID, found, 0);
      transaction.Commit();
    }
    result.Entries = int(found.size());
    ARun->Results << result;
    Next(ARun);
  };
  if (unknown.isEmpty())
    return insert();
  FModule.UI().SelectVolume(-1, [this, unknown, insert](int AVolumeID) mutable {
    if (AVolumeID == -1)
      return insert(); // declined: the playlist keeps the tracks the library knows
    FModule.UI().AddFilesToDatabase(unknown, AVolumeID, insert);
  });
}

} // namespace tavrin
