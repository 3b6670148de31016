#include "services/rename/RenameRunner.h"

#include "services/rename/RenameJournal.h"

#include "database/DatabaseSchema.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"

#include <QFile>
#include <QSet>

#include <sys/stat.h>

namespace tavrin {

void TRenameRunner::SetRowPath(TAdoConnection &ACon, int ADetailID, const QString &APath, int ANewVolumeID)
{
  const QString folder = paths::FolderOf(APath);
  schema::CheckPathFits(folder);
  if (ANewVolumeID >= 0)
    ACon.Execute(QStringLiteral("UPDATE tblDetail SET path=?, filename=?, volume_id=? WHERE detail_id=?"),
                 {folder, paths::NameOf(APath), ANewVolumeID, ADetailID});
  else
    ACon.Execute(QStringLiteral("UPDATE tblDetail SET path=?, filename=? WHERE detail_id=?"),
                 {folder, paths::NameOf(APath), ADetailID});
}

void TRenameRunner::SetRowPaths(TAdoConnection &ACon, const std::vector<const TRenameJobItem *> &AItems)
{
  // The file database takes a chunk's rows in one statement (joined to their values; its search index keeps up
  // at the end of each statement, so one statement per row costs it most); a server is sent a statement for up
  // to 100 rows: each row's folder, name and volume by its id. All values are bound.
  if (ACon.Engine() == TAdoEngine::Sqlite) {
    constexpr size_t kSqliteRowsPerStatement = 5000; // 20,000 values, below SQLite's limit of 32,766
    for (size_t start = 0; start < AItems.size(); start += kSqliteRowsPerStatement) {
      const size_t end = std::min(AItems.size(), start + kSqliteRowsPerStatement);
      QString values;
      QVariantList bound;
      for (size_t i = start; i < end; ++i) {
        const TRenameJobItem &item = *AItems[i];
        const QString folder = paths::FolderOf(item.NewPath);
        schema::CheckPathFits(folder);
        values += values.isEmpty() ? QStringLiteral("(?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?)");
        bound << item.DetailID << folder << paths::NameOf(item.NewPath)
              << (item.NewVolumeID >= 0 ? QVariant(item.NewVolumeID) : QVariant());
      }
      ACon.Execute(QStringLiteral("WITH v(id, p, f, vol) AS (VALUES %1) UPDATE tblDetail SET path = v.p, "
                                  "filename = v.f, volume_id = COALESCE(v.vol, tblDetail.volume_id) FROM v "
                                  "WHERE tblDetail.detail_id = v.id")
                       .arg(values),
                   bound);
    }
    return;
  }
  constexpr size_t kRowsPerStatement = 100;
  for (size_t start = 0; start < AItems.size(); start += kRowsPerStatement) {
    const size_t end = std::min(AItems.size(), start + kRowsPerStatement);
    QString path, name, volume, ids;
    QVariantList pathValues, nameValues, volumeValues, idValues;
    for (size_t i = start; i < end; ++i) {
      const TRenameJobItem &item = *AItems[i];
      const QString folder = paths::FolderOf(item.NewPath);
      schema::CheckPathFits(folder);
      path += QStringLiteral(" WHEN ? THEN ?");
      pathValues << item.DetailID << folder;
      name += QStringLiteral(" WHEN ? THEN ?");
      nameValues << item.DetailID << paths::NameOf(item.NewPath);
      volume += QStringLiteral(" WHEN ? THEN ?");
      volumeValues << item.DetailID << (item.NewVolumeID >= 0 ? QVariant(item.NewVolumeID) : QVariant());
      ids += ids.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
      idValues << item.DetailID;
    }
    ACon.Execute(QStringLiteral("UPDATE tblDetail SET path = CASE detail_id%1 END, filename = CASE detail_id%2 END, "
                                "volume_id = COALESCE(CASE detail_id%3 END, volume_id) WHERE detail_id IN (%4)")
                     .arg(path, name, volume, ids),
                 pathValues + nameValues + volumeValues + idValues);
  }
}

void TRenameRunner::Run(std::vector<TRenameJobItem> &AItems, TAdoConnection *ACon, const TRenameRunOptions &AOptions)
{
  TRenameJournal journal(AOptions.JournalFile.isEmpty() ? TRenameJournal::DefaultFile() : AOptions.JournalFile);
  const int total = int(AItems.size());
  const int chunkSize = std::max(1, AOptions.ChunkSize);
  int done = 0;
  QSet<QString> folders; // the new folders known to be there, asked about once
  for (int start = 0; start < total; start += chunkSize) {
    if (AOptions.Cancelled && AOptions.Cancelled())
      break;
    const int end = std::min(total, start + chunkSize);
    std::vector<TRenameJobItem *> chunk;
    std::vector<TRenameIntent> intents;
    for (int i = start; i < end; ++i) {
      TRenameJobItem &item = AItems[size_t(i)];
      item.Modified = false;
      item.Error.clear();
      if (item.OldPath == item.NewPath) {
        item.Result = TFileMoveResult::Done;
        continue;
      }
      struct stat st;
      if (::lstat(QFile::encodeName(item.OldPath).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        item.Result = TFileMoveResult::SourceMissing;
        item.Error = QStringLiteral("The source file does not exist");
        continue;
      }
      chunk.push_back(&item);
      intents.push_back({item.OldPath, item.NewPath, item.DetailID, quint64(st.st_dev), quint64(st.st_ino)});
    }
    if (chunk.empty()) {
      done = end;
      continue;
    }
    try {
      journal.Begin(intents, AOptions.CopyMode);
    } catch (const Exception &e) {
      // Nothing of this chunk or later ones is touched without its record.
      for (int i = start; i < total; ++i) {
        TRenameJobItem &item = AItems[size_t(i)];
        if (item.OldPath != item.NewPath && item.Result != TFileMoveResult::SourceMissing) {
          item.Result = TFileMoveResult::Failed;
          item.Error = e.Message();
        }
      }
      break;
    }
    TFolderSyncs syncs;
    for (size_t k = 0; k < chunk.size(); ++k) {
      TRenameJobItem &item = *chunk[k];
      QString error;
      const QString folder = paths::FolderOf(item.NewPath);
      if (!folders.contains(folder) && !MakeFolders(folder, error)) {
        item.Result = TFileMoveResult::Failed;
        item.Error = error;
      } else {
        const int index = int(k);
        const TCopyCompleteCallback mark = [&journal, index] { journal.MarkCopyComplete(index); };
        const TFileMoveOutcome outcome = AOptions.CopyMode ? CopyFileNoReplace(item.OldPath, item.NewPath)
                                                           : MoveFileNoReplace(item.OldPath, item.NewPath, mark, &syncs);
        item.Result = outcome.Result;
        item.Error = outcome.Error;
        item.Modified = outcome.Ok();
        if (item.Modified)
          folders.insert(folder);
      }
      if (AOptions.Progress)
        AOptions.Progress(++done, total);
    }
    done = end;
    // The moves reach the disc before the rows that name them.
    syncs.SyncAll();
    if (!AOptions.CopyMode && ACon) {
      try {
        std::vector<const TRenameJobItem *> moved;
        for (TRenameJobItem *item : chunk)
          if (item->Modified && item->DetailID >= 0)
            moved.push_back(item);
        TAdoTransaction transaction(*ACon);
        SetRowPaths(*ACon, moved);
        transaction.Commit();
      } catch (const Exception &e) {
        // The rows still name the old paths: the files go back there.
        for (TRenameJobItem *item : chunk) {
          if (!item->Modified)
            continue;
          const TFileMoveOutcome back = MoveFileNoReplace(item->NewPath, item->OldPath);
          item->Modified = !back.Ok();
          item->Result = TFileMoveResult::Failed;
          item->Error = QStringLiteral("The library could not be updated: ") + e.Message() +
                        (back.Ok() ? QString() : QStringLiteral("; the file stays at its new path: ") + back.Error);
        }
        if (std::any_of(chunk.begin(), chunk.end(), [](const TRenameJobItem *i) { return i->Modified; }))
          return; // the record stays: the next start makes those rows follow their files
      }
    }
  }
  if (!journal.Begun())
    return; // a record there is another run's, left for the next start
  try {
    journal.Finish();
  } catch (const Exception &) {
    // A record left over is settled at the next start, which finds every row where its file is.
  }
}

} // namespace tavrin
