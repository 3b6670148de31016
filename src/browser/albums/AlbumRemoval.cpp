#include "browser/albums/AlbumRemoval.h"

#include "libraryupdate/LibraryRemoval.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/shell/Shell.h"
#include "ui/forms/MessageBoxes.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPair>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace tavrin {

TAlbumRemovalResult RemoveAlbumsFromLibrary(const QList<int> &AAlbumIDs, const TAlbumRemovalChoice &AChoice,
                                            const QString &AExtensions, TManagementDataModule &AModule,
                                            TAdoConnection &ACon)
{
  TAlbumRemovalResult result;
  QStringList extensions;
  for (const QString &e : AExtensions.toLower().split(QLatin1Char(','), Qt::SkipEmptyParts))
    extensions << e.trimmed();
  for (const int album : AAlbumIDs) {
    QList<QPair<QString, int>> tracks;
    QString folder;
    ACon.ReadRows(QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE Album_ID = ? ORDER BY path, filename"),
                  {album}, [&](const TAdoRow &ARow) {
                    const QString file = QDir(ARow.Text(1)).filePath(ARow.Text(2));
                    if (folder.isEmpty())
                      folder = QFileInfo(file).absolutePath();
                    tracks << qMakePair(file, int(ARow.Int64(0)));
                    return true;
                  });
    const TRemoveTracksResult removed = RemoveTracksFromLibrary(tracks, AChoice.DatabaseOnly, AModule, ACon);
    result.NotTrashed << removed.NotTrashed;
    // The album goes with its last track; one whose files stayed keeps its row.
    const bool left = ACon.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Album_ID = ?"), {album}).toInt() > 0;
    if (!left) {
      ACon.Execute(QStringLiteral("DELETE FROM tblAlbums WHERE Album_ID = ?"), {album});
      result.RemovedAlbums << album;
    }
    if (!AChoice.RemoveFolder || folder.isEmpty() || !QFileInfo(folder).isDir())
      continue;
    for (const QFileInfo &extra : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
      if (!extensions.contains(extra.suffix().toLower()))
        continue;
      if (!TShell::MoveToTrash(extra.absoluteFilePath()))
        result.NotTrashed << extra.absoluteFilePath();
    }
    RemoveEmptyFolderChain(folder);
  }
  return result;
}

void RemoveEmptyFolderChain(const QString &AFolder)
{
  QDir dir(QFileInfo(AFolder).absoluteFilePath());
  const QString root = QDir(QStorageInfo(dir.absolutePath()).rootPath()).absolutePath();
  while (dir.exists() && dir.absolutePath() != root && !dir.isRoot() &&
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty()) {
    const QString name = dir.dirName();
    if (!dir.cdUp() || !dir.rmdir(name))
      break;
  }
}

void AskAlbumRemoval(QWidget *AParent, int ACount, std::function<void(bool, const TAlbumRemovalChoice &)> AAnswer)
{
  auto *form = new QDialog(AParent);
  form->setObjectName(QStringLiteral("RemoveAlbumForm"));
  form->setWindowTitle(ACount > 1 ? QStringLiteral("Remove %1 Albums").arg(ACount) : QStringLiteral("Remove Album"));
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::WindowModal);
  auto *layout = new QVBoxLayout(form);
  auto *question = new QLabel(QStringLiteral("Remove the chosen albums from the library?"), form);
  question->setObjectName(QStringLiteral("QuestionLabel"));
  layout->addWidget(question);
  auto *databaseOnly = new QCheckBox(QStringLiteral("Remove from the library only (keep the files)"), form);
  databaseOnly->setObjectName(QStringLiteral("DatabaseOnlyCheckBox"));
  layout->addWidget(databaseOnly);
  auto *folder = new QCheckBox(QStringLiteral("Also remove the album folder's extra files and the folders left empty"), form);
  folder->setObjectName(QStringLiteral("RemoveFolderCheckBox"));
  layout->addWidget(folder);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, form);
  QObject::connect(buttons, &QDialogButtonBox::accepted, form, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, form, &QDialog::reject);
  layout->addWidget(buttons);
  TranslateComponents(form);
  QObject::connect(form, &QDialog::finished, form, [databaseOnly, folder, AAnswer](int AResult) {
    AAnswer(AResult == QDialog::Accepted, TAlbumRemovalChoice{databaseOnly->isChecked(), folder->isChecked()});
  });
  form->open();
}

} // namespace tavrin
