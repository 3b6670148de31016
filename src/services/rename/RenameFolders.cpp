/*
 * Does the follow-up work of a rename run, with FinishMoves as the driver and the other public
 * methods as its steps and helpers. Working from the old and new paths of the run's items, it
 * moves the accompanying files, then updates picture paths and album data if there is a
 * connection, and last sends emptied folders to the trash. That order matters: a picture still
 * lying in an old folder keeps it from counting as empty. Items not marked Modified are passed
 * over throughout.
 */
#include "services/rename/RenameFolders.h"

#include "services/rename/RegularExpression.h"

#include "database/TavrinDataModule.h"
#include "foundation/IntegerList.h"
#include "foundation/Paths.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tavrin {

namespace {

bool HoldsAudio(const QString &AFolder, const QStringList &AMasks)
{
  return !QDir(AFolder).entryList(AMasks, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

QStringList MatchingFiles(const QString &AFolder, const QString &APattern, const TRegularExpression &ARe)
{
  QStringList out;
  for (const QFileInfo &f : QDir(AFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    if (!ARe.RegExToStringEx(f.fileName(), APattern, 0).isEmpty())
      out << f.filePath();
  return out;
}

bool IsPicture(const QString &APath)
{
  const QString ext = QFileInfo(APath).suffix().toLower();
  return ext == QLatin1String("jpg") || ext == QLatin1String("jpe") || ext == QLatin1String("jpeg") ||
         ext == QLatin1String("png") || ext == QLatin1String("gif") || ext == QLatin1String("bmp");
}

bool IsAtOrAbove(const QString &AFolder, const QString &AStop)
{
  const QString folder = QDir::cleanPath(AFolder), stop = QDir::cleanPath(AStop);
  // The added slash makes "/m/Lib" count as above "/m/Lib/A" but not above "/m/Library"; the root
  // already ends in one.
  return folder == stop || stop.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/'));
}

} // namespace

QString TRenameFolders::AccompanyingPattern(const QString &ASetting)
{
  const QString s = ASetting.trimmed();
  if (s.isEmpty())
    return QString();
  if (s == QLatin1String("*"))
    return QStringLiteral("(.+)");
  QStringList alternatives;
  for (const QString &e : s.split(QLatin1Char(','), Qt::SkipEmptyParts))
    alternatives << QRegularExpression::escape(e.trimmed());
  // "jpg, png" gives the alternatives "jpg|png". The result is a finished expression for
  // RegExToStringEx; StringToRegExp would escape its brackets.
  return QStringLiteral("(.+).(?:%1)$").arg(alternatives.join(QLatin1Char('|')));
}

bool TRenameFolders::IsDiscFolder(const QString &AFolder)
{
  const QString last = paths::NameOf(paths::WithoutTrailingSlash(AFolder));
  // The match is caseless and tied to the start alone: "CD1" and "Disc 2 Bonus" pass, while
  // "Discography 1" does not, since more than four characters lie between "Disc" and the digit.
  return !TRegularExpression().RegExToStringEx(last, QStringLiteral("^(cd|disc)(.{0,4})([\\d]{1,4})"), 0).isEmpty();
}

std::vector<TMovedFile> TRenameFolders::MoveAccompanyingFiles(const std::vector<TRenameJobItem> &AItems,
                                                              const QString &APattern, const QStringList &AAudioMasks)
{
  std::vector<TMovedFile> moved;
  if (APattern.isEmpty())
    return moved;
  // The last moved item of each folder it left, in the order of the run.
  QStringList order;
  QHash<QString, QString> lastTarget;
  for (const TRenameJobItem &item : AItems) {
    if (!item.Modified)
      continue;
    const QString from = paths::FolderOf(item.OldPath), to = paths::FolderOf(item.NewPath);
    if (from == to)
      continue;
    if (!lastTarget.contains(from))
      order << from;
    // Each later item overwrites the target: if tracks 1 and 2 go to "/m/A" and track 3 to "/m/B",
    // the accompanying files go to "/m/B".
    lastTarget[from] = to;
  }
  TRegularExpression re;
  QSet<QString> handled;
  for (const QString &from : std::as_const(order)) {
    // Looks at the disc as it is now, so the audio files must have been moved before this method
    // is called.
    if (HoldsAudio(from, AAudioMasks))
      continue; // the files stay with the audio that stays
    QString target = lastTarget.value(from);
    if (IsDiscFolder(target))
      target = paths::FolderOf(target);
    if (handled.contains(target))
      continue;
    handled.insert(target);
    QStringList files = MatchingFiles(from, APattern, re);
    if (IsDiscFolder(from))
      files += MatchingFiles(paths::FolderOf(from), APattern, re);
    for (const QString &file : std::as_const(files)) {
      const QString to = target + QLatin1Char('/') + paths::NameOf(file);
      // A file whose move fails, say because the name is taken, is left out of the answer, so no
      // album row is pointed at a path it never reached.
      if (MoveFileNoReplace(file, to).Ok())
        moved.emplace_back(file, to);
    }
  }
  return moved;
}

void TRenameFolders::UpdateAlbumPicturePaths(TAdoConnection &ACon, const std::vector<TMovedFile> &AMoved)
{
  TAdoTransaction transaction(ACon);
  for (const TMovedFile &m : AMoved)
    if (IsPicture(m.first))
      ACon.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath=? WHERE AlbumPicturePath=?"), {m.second, m.first});
  // Reached only when no update raised, so a failed run of updates is not committed halfway.
  transaction.Commit();
}

QStringList TRenameFolders::RemoveEmptiedFolders(const QStringList &AFolders, const QStringList &AStopAt)
{
  QStringList trashed;
  // Never the home folder or one above it, whatever the caller names.
  QStringList stops = AStopAt;
  stops << QDir::homePath();
  QStringList folders = AFolders;
  folders.sort();
  folders.removeDuplicates();
  // The climb makes the sorted order harmless: "/m/A" is tried first and kept because it holds
  // "CD1"; once "/m/A/CD1" is trashed, the inner loop comes back to "/m/A".
  for (QString folder : std::as_const(folders)) {
    for (;;) {
      folder = QDir::cleanPath(folder);
      if (folder == QLatin1String("/") ||
          std::any_of(stops.begin(), stops.end(), [&](const QString &s) { return !s.isEmpty() && IsAtOrAbove(folder, s); }))
        break;
      const QDir dir(folder);
      // Without Hidden and System, a folder holding just a dotfile or a broken link would look
      // empty and be trashed. A folder that is already gone ends the climb too.
      if (!dir.exists() || !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        break;
      if (!TShell::MoveToTrash(folder))
        break;
      trashed << folder;
      folder = paths::FolderOf(folder);
    }
  }
  return trashed;
}

void TRenameFolders::FinishMoves(const std::vector<TRenameJobItem> &AItems, TAdoConnection *ACon,
                                 const QString &AAccompanying, const QStringList &AAudioMasks,
                                 const QStringList &AStops, bool ARemoveEmpty)
{
  // The files that go with an album folder follow its last audio file; album rows follow their pictures.
  if (!AAccompanying.isEmpty()) {
    const std::vector<TMovedFile> moved = MoveAccompanyingFiles(AItems, AAccompanying, AAudioMasks);
    if (ACon && !moved.empty())
      UpdateAlbumPicturePaths(*ACon, moved);
  }
  // The albums of the moved rows: regrouped by their new folders, their summaries (the album's path) made anew.
  if (ACon) {
    // Items with a negative DetailID are left out of the lookup; when no other moved item remains,
    // the album step is skipped.
    QStringList ids, files;
    for (const TRenameJobItem &item : AItems)
      if (item.Modified && item.DetailID >= 0) {
        ids << QString::number(item.DetailID);
        files << item.NewPath;
      }
    if (!ids.isEmpty()) {
      TManagementDataModule module;
      TIntegerList albums;
      module.GetAlbumIDsFromDetailIDs(ids.join(QLatin1Char(',')), albums, ACon);
      TTavrinDataModule::FixMySQLNULLBugs(*ACon);
      for (int i = 0; i < albums.Count(); ++i)
        module.UpdateAlbumSummaryByAlbumID(albums.Items(i), ACon, ACon, ACon);
      TAlbumDetailUpdateDataModule(module).PerformAlbumUpgrade(files, false, ACon);
    }
  }
  // Emptied folders go to the trash, climbing no higher than the destination and the music folder.
  if (ARemoveEmpty) {
    // A folder is listed once for each item that left it; RemoveEmptiedFolders drops the repeats.
    QStringList left;
    for (const TRenameJobItem &item : AItems)
      if (item.Modified)
        left << paths::FolderOf(item.OldPath);
    RemoveEmptiedFolders(left, AStops);
  }
}

} // namespace tavrin
