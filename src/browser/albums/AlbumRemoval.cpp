#include "browser/albums/AlbumRemoval.h"

#include "libraryupdate/LibraryRemoval.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/shell/Shell.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/forms/MessageBoxes.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPair>
#include <QPushButton>
#include <QRadioButton>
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

void AskAlbumRemoval(QWidget *AParent, const QString &AAlbumName, int ACount,
                     std::function<void(bool, const TAlbumRemovalChoice &)> AAnswer)
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  auto *form = new QDialog(AParent);
  form->setObjectName(QStringLiteral("RemoveAlbumForm"));
  form->setWindowTitle(QStringLiteral("Remove Items"));
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::WindowModal);
  auto *layout = new QVBoxLayout(form);
  auto *question = new QLabel(ACount > 1 ? tr.MiscString(85) : FillTemplate(tr.MiscString(74), {AAlbumName}), form);
  question->setObjectName(QStringLiteral("QueryLabel"));
  question->setTextFormat(Qt::PlainText);
  question->setWordWrap(true);
  layout->addWidget(question);
  auto *databaseOnly = new QRadioButton(QStringLiteral("Remove items from library only"), form);
  databaseOnly->setObjectName(QStringLiteral("DBOnlyRadioButton"));
  databaseOnly->setChecked(true);
  layout->addWidget(databaseOnly);
  auto *fromComputer = new QRadioButton(QStringLiteral("Remove items from the library and from the computer"), form);
  fromComputer->setObjectName(QStringLiteral("FileAndDBRadioButton"));
  layout->addWidget(fromComputer);
  // The folder's extra files and the emptied folders: one album only, and only with its files going too.
  auto *folder = new QCheckBox(tr.MiscString(179), form);
  folder->setObjectName(QStringLiteral("OptionCheckBox"));
  folder->setVisible(ACount == 1);
  folder->setEnabled(false);
  QObject::connect(fromComputer, &QRadioButton::toggled, folder, [folder](bool AOn) {
    folder->setEnabled(AOn);
    if (!AOn)
      folder->setChecked(false);
  });
  layout->addWidget(folder);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, form);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, form, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, form, &QDialog::reject);
  layout->addWidget(buttons);
  TranslateComponents(form);
  QObject::connect(form, &QDialog::finished, form, [databaseOnly, folder, ACount, AAnswer](int AResult) {
    AAnswer(AResult == QDialog::Accepted,
            TAlbumRemovalChoice{databaseOnly->isChecked(), ACount == 1 && folder->isEnabled() && folder->isChecked()});
  });
  form->open();
}

} // namespace tavrin
