// The album picture commands of the command module: what the album views and the player panel run to give an
// album a picture, store it again, remove it or open its original file.
#include "shell/commands/ActionDataModule.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/pictures/PictureManager.h"
#include "core/pictures/PictureScaler.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "database/AlbumPictureStore.h"
#include "database/DatabaseCommandHelper.h"
#include "database/NowPlayingRecord.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/UserFolders.h"
#include "platform/ado/AdoRow.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/shell/Shell.h"
#include "tags/QWJAudioFile.h"
#include "ui/forms/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryFile>
#include <QThreadPool>

#include <memory>

namespace tavrin {

namespace {

// A box of its own that does not wait (no event loop of its own); AAnswer gets the button and the tick.
void AskPictureRemoval(QWidget *AParent, std::function<void(bool, bool)> AAnswer)
{
  auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Remove Picture"),
                              TTavrinTranslationEngine::GetInstance().MiscString(162),
                              QMessageBox::Yes | QMessageBox::No, AParent);
  box->setObjectName(QStringLiteral("RemoveAlbumPictureForm"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  auto *databaseOnly = new QCheckBox(QStringLiteral("Remove from the database only (keep the picture file)"), box);
  databaseOnly->setObjectName(QStringLiteral("DatabaseOnlyCheckBox"));
  box->setCheckBox(databaseOnly);
  TranslateComponents(box);
  QObject::connect(box, &QMessageBox::finished, box, [box, databaseOnly, AAnswer] {
    AAnswer(box->clickedButton() == box->button(QMessageBox::Yes), databaseOnly->isChecked());
  });
  box->open();
}

void ShowPictureError(QWidget *AParent, const QString &AText)
{
  auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Picture"), AText, QMessageBox::Ok, AParent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void ShowMissingPicture(QWidget *AParent, const QString &AFile)
{
  ShowPictureError(AParent, FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(508), {AFile}));
}

// The thumbnail update's object: a QObject whose properties the views read.
class TThumbnailUpdateObject : public QObject
{
public:
  TThumbnailUpdateObject(int AAlbumID, bool AFromAlbumView, bool ADeleted)
  {
    setProperty("FAlbumID", AAlbumID);
    setProperty("FFromAlbumView", AFromAlbumView);
    setProperty("FDeleted", ADeleted);
  }
};

// The rows of a query on the main connection, each a list of its values.
QList<QVariantList> PictureQueryRows(const QString &ASql, const QVariantList &AValues)
{
  QList<QVariantList> rows;
  TDatabaseCommandHelper::CreateConnection()->ReadRows(ASql, AValues, [&rows](const TAdoRow &ARow) {
    QVariantList values;
    for (int i = 0; i < ARow.ColumnCount(); ++i)
      values << ARow.Value(i);
    rows << values;
    return true;
  });
  return rows;
}

// Which picture to write into the tags: a box of its own that does not wait.
void AskAlbumPictureType(QWidget *AParent, bool AOriginalExists,
                         std::function<void(TActionDataModule::TAlbumPictureType)> AAnswer)
{
  auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Album Picture"),
                              QStringLiteral("Which picture should be written into the tags?"), QMessageBox::Cancel,
                              AParent);
  box->setObjectName(QStringLiteral("SelectAlbumPictureForm"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  QPushButton *original = nullptr;
  if (AOriginalExists) {
    original = box->addButton(QStringLiteral("Original picture"), QMessageBox::AcceptRole);
    original->setObjectName(QStringLiteral("OriginalButton"));
  }
  QPushButton *stored = box->addButton(QStringLiteral("Picture in the library"), QMessageBox::AcceptRole);
  stored->setObjectName(QStringLiteral("ThumbnailButton"));
  box->setDefaultButton(original ? original : stored);
  TranslateComponents(box);
  QObject::connect(box, &QMessageBox::finished, box, [box, original, stored, AAnswer] {
    const QAbstractButton *clicked = box->clickedButton();
    AAnswer(clicked && clicked == original  ? TActionDataModule::aptOriginal
            : clicked && clicked == stored ? TActionDataModule::aptThumbnail
                                           : TActionDataModule::aptUndefined);
  });
  box->open();
}

// The album's stored picture (a JPEG) as a file of its own in the private temporary folder, named after the album
// with its real type; empty when it cannot be written.
QString WriteStoredPicture(const QByteArray &AJpeg, const QString &AAlbumName)
{
  QString stem;
  for (const QChar c : AAlbumName.left(60))
    stem += c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ? c : QLatin1Char('_');
  QTemporaryFile file(QDir(TempFolder()).filePath(stem.trimmed() + QStringLiteral("_XXXXXX.jpg")));
  file.setAutoRemove(false);
  if (!file.open() || file.write(AJpeg) != AJpeg.size()) {
    file.remove();
    return QString();
  }
  return file.fileName();
}

} // namespace

void TActionDataModule::SaveAlbumPictureToTags(int AAlbumID)
{
  FrontCoverFilename.clear();
  if (AAlbumID == -1 || !CommandAllowed(false))
    return;
  const QList<QVariantList> rows = PictureQueryRows(
      QStringLiteral("SELECT AlbumPicture, AlbumName, AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"), {AAlbumID});
  const QVariantList row = rows.value(0);
  const QByteArray jpeg = row.isEmpty() ? QByteArray() : row[0].toByteArray();
  if (jpeg.isEmpty()) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(342), mtInformation, QMessageBox::Ok);
    return;
  }
  const QString albumName = row[1].toString();
  const QString original = row[2].toString();
  const QPointer<TActionDataModule> self(this);
  const auto chosen = [self, jpeg, albumName, original](TAlbumPictureType AType) {
    if (!self)
      return;
    QString file;
    if (AType == aptOriginal)
      file = original;
    else if (AType == aptThumbnail)
      file = WriteStoredPicture(jpeg, albumName);
    if (file.isEmpty() || !QFileInfo(file).isFile())
      return;
    self->FrontCoverFilename = file;
    self->actApplyFrontCover->trigger();
  };
  const bool originalExists = !original.isEmpty() && QFileInfo(original).isFile();
  if (FAlbumPictureChoice)
    FAlbumPictureChoice(originalExists, chosen);
  else
    AskAlbumPictureType(FOwner, originalExists, chosen);
}

void TActionDataModule::ApplyAlbumPictureToTags(const QList<int> &AAlbumIDs)
{
  if (!FFrontCoverWriter || FrontCoverFilename.isEmpty() || !QFileInfo(FrontCoverFilename).isFile())
    return;
  QList<QPair<QString, int>> files;
  for (const int album : AAlbumIDs) {
    if (album == -1)
      continue;
    const auto rows = PictureQueryRows(
        QStringLiteral("SELECT path, filename, Detail_ID FROM tblDetail WHERE Album_ID = ? ORDER BY path, filename"),
        {album});
    for (const QVariantList &r : rows)
      files.append({paths::WithTrailingSlash(r[0].toString()) + r[1].toString(), r[2].toInt()});
  }
  if (!files.isEmpty())
    FFrontCoverWriter(files, FrontCoverFilename);
}

void TActionDataModule::LoadAlbumPictureFromTags(const QStringList &AFiles, int AAlbumID, std::function<void(bool)> ADone)
{
  if (AAlbumID == -1) {
    if (ADone)
      ADone(false);
    return;
  }
  LoadAlbumPictureFromTags(
      AFiles, [AAlbumID](int, std::function<void(int)> AAlbum) { AAlbum(AAlbumID); }, false, std::move(ADone));
}

void TActionDataModule::LoadAlbumPictureFromTags(const QStringList &AFiles, TAlbumOfFile AAlbumOf, bool ANotify,
                                                 std::function<void(bool)> ADone)
{
  const auto done = [ADone](bool AStored) {
    if (ADone)
      ADone(AStored);
  };
  if (AFiles.isEmpty()) {
    done(false);
    return;
  }
  const bool overwrite = TTavrinSession::GetInstance()->Pictures_TagMode() != potDoNotExtract;
  const QColor background = WindowBackgroundColour();
  // The tags are read on a worker: the first file with a front picture gives it.
  QThreadPool::globalInstance()->start([AFiles, AAlbumOf, ANotify, overwrite, background, done] {
    QString extracted;
    int index = -1;
    for (int i = 0; i < AFiles.size() && extracted.isEmpty(); ++i) {
      const QString &f = AFiles[i];
      try {
        if (!QFileInfo(f).isFile())
          continue;
        TQWJAudioFile audio;
        if (!audio.LoadFromFile(f))
          continue;
        extracted = audio.ExtractOptimalFrontPicture();
        if (!extracted.isEmpty() && QFileInfo(extracted).isFile())
          index = i;
        else
          extracted.clear();
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("LoadAlbumPictureFromTags: %1: %2").arg(f, QString::fromUtf8(e.what())), elWarning);
      }
    }
    QMetaObject::invokeMethod(
        qApp,
        [extracted, index, AAlbumOf, ANotify, overwrite, background, done] {
          if (extracted.isEmpty()) {
            done(false);
            return;
          }
          AAlbumOf(index, [extracted, ANotify, overwrite, background, done](int AAlbumID) {
            const QVariantList album =
                AAlbumID == -1 ? QVariantList()
                               : PictureQueryRows(QStringLiteral("SELECT AlbumName, AlbumArtist FROM tblAlbums WHERE Album_ID = ?"),
                                                  {AAlbumID})
                                     .value(0);
            bool error = false;
            const QString placed =
                album.isEmpty() ? QString()
                                : TPictureManager::CopyPictureFromAdd(extracted, album[1].toString(), album[0].toString(),
                                                                      AlbumFolder(AAlbumID), error);
            if (album.isEmpty() || error) {
              QFile::remove(extracted);
              done(false);
              return;
            }
            // A picture left in the temporary folder is stored without a path: the file goes afterwards.
            const bool keptFile = placed != extracted;
            QThreadPool::globalInstance()->start([placed, extracted, keptFile, AAlbumID, ANotify, overwrite, background, done] {
              TAlbumPictureStore result = TAlbumPictureStore::Failed;
              try {
                TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
                result = StoreAlbumPictureFile(*con, placed, AAlbumID, overwrite, keptFile, background);
              } catch (const std::exception &e) {
                AddToLog(QStringLiteral("LoadAlbumPictureFromTags: %1").arg(QString::fromUtf8(e.what())), elError);
              }
              QFile::remove(extracted);
              QMetaObject::invokeMethod(
                  qApp,
                  [done, result, ANotify, AAlbumID] {
                    const bool stored = result == TAlbumPictureStore::Stored;
                    if (stored && ANotify) {
                      ThumbnailUpdateNotification(AAlbumID, false, false);
                      BrowserEventManager().CastNotification(dvgRefreshViews, -1);
                    }
                    done(stored);
                  },
                  Qt::QueuedConnection);
            });
          });
        },
        Qt::QueuedConnection);
  });
}

int TActionDataModule::AlbumIDByName(const QString &AAlbumName)
{
  const QList<QVariantList> rows =
      PictureQueryRows(QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE AlbumName = ?"), {AAlbumName});
  return rows.size() == 1 ? rows[0].value(0).toInt() : -1;
}

QString TActionDataModule::OriginalPictureOf(int AAlbumID, const QString &AOrgPicture)
{
  if (!AOrgPicture.isEmpty())
    return AOrgPicture;
  return TDatabaseCommandHelper::ExecScalarString(
      QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"), 0, {AAlbumID});
}

QString TActionDataModule::AlbumFolder(int AAlbumID)
{
  return TDatabaseCommandHelper::ExecScalarString(
      QStringLiteral("SELECT tblDetail.path FROM tblDetail WHERE tblDetail.Album_ID = ? ORDER BY tblDetail.path"), 0,
      {AAlbumID});
}

void TActionDataModule::AddUpdateAlbumPicture(const TAlbumPictureRequest &ARequest, TAlbumPictureDone ADone)
{
  const auto fail = [&ADone] {
    if (ADone)
      ADone(false, QString());
  };
  if (ARequest.AlbumID == -1 || !CommandAllowed(true)) {
    fail();
    return;
  }
  const QPointer<TActionDataModule> self(this);
  const auto chosen = [self, ARequest, ADone](const QString &ASource) {
    if (!self || ASource.isEmpty() || !QFileInfo(ASource).isFile()) {
      if (ADone)
        ADone(false, QString());
      return;
    }
    const QString folder = AlbumFolder(ARequest.AlbumID);
    bool error = false;
    const QString placed =
        ARequest.FromDragAndDrop
            ? TPictureManager::CopyPictureFromDND(ASource, ARequest.AlbumArtist, ARequest.AlbumName, folder, false, error)
            : TPictureManager::CopyPictureManualMode(ASource, ARequest.AlbumArtist, ARequest.AlbumName, folder, error);
    if (error) {
      if (ADone)
        ADone(false, QString());
      return;
    }
    self->StoreAlbumPicture(ARequest, placed, ADone);
  };
  if (!ARequest.Verbose) {
    chosen(ARequest.ExistingFilename);
    return;
  }
  // The dialog starts in the original picture's folder, else in the album's.
  QString start = QFileInfo(ARequest.OriginalPicture).absolutePath();
  if (ARequest.OriginalPicture.isEmpty() || !QFileInfo(ARequest.OriginalPicture).isFile() || !QDir(start).exists())
    start = paths::WithTrailingSlash(AlbumFolder(ARequest.AlbumID));
  if (FPictureFileChooser) {
    FPictureFileChooser(start, chosen);
    return;
  }
  auto *dialog = new QFileDialog(FOwner, QStringLiteral("Open Picture"), start,
                                 QStringLiteral("All (*.png *.gif *.jpg *.jpeg *.bmp *.ico);;JPEG (*.jpg *.jpeg);;"
                                                "PNG (*.png);;GIF (*.gif);;Bitmaps (*.bmp);;Icons (*.ico)"));
  dialog->setObjectName(QStringLiteral("OpenPictureDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // Closed without a file: a cancel.
  auto answered = std::make_shared<bool>(false);
  connect(dialog, &QFileDialog::fileSelected, this, [chosen, answered](const QString &AFile) {
    *answered = true;
    chosen(AFile);
  });
  connect(dialog, &QFileDialog::finished, this, [chosen, answered] {
    if (!*answered)
      chosen(QString());
  });
  dialog->open();
}

void TActionDataModule::StoreAlbumPicture(const TAlbumPictureRequest &ARequest, const QString &AFile,
                                          TAlbumPictureDone ADone)
{
  TTavrinSession &session = *TTavrinSession::GetInstance();
  session.SetBusy(true);
  const QColor background = WindowBackgroundColour();
  const QPointer<TActionDataModule> self(this);
  // The picture is decoded and scaled on a worker, through a connection of its own.
  QThreadPool::globalInstance()->start([self, ARequest, AFile, ADone, background] {
    TAlbumPictureStore result = TAlbumPictureStore::Failed;
    try {
      TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
      result = StoreAlbumPictureFile(*con, AFile, ARequest.AlbumID, true, true, background);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("AddUpdateAlbumPicture: %1").arg(QString::fromUtf8(e.what())), elError);
    }
    QMetaObject::invokeMethod(
        qApp,
        [self, ARequest, AFile, ADone, result] {
          TTavrinSession::GetInstance()->SetBusy(false);
          const bool stored = result == TAlbumPictureStore::Stored;
          if (result == TAlbumPictureStore::TooLarge && ARequest.Verbose)
            ShowPictureError(self ? self->FOwner.data() : nullptr, TTavrinTranslationEngine::GetInstance().MiscString(242));
          if (stored) {
            ThumbnailUpdateNotification(ARequest.AlbumID, ARequest.FromAlbumView, false);
            if (ARequest.NotifyListeners)
              NotifyExternalListenersOfCoverChange(ARequest.AlbumID);
          }
          if (ADone)
            ADone(stored, stored ? AFile : QString());
        },
        Qt::QueuedConnection);
  });
}

void TActionDataModule::ReloadPicture(int AAlbumID, const QString &AOrgPicture, std::function<void(bool)> ADone)
{
  const auto done = [ADone](bool AStored, const QString &) {
    if (ADone)
      ADone(AStored);
  };
  const QString original = AAlbumID == -1 ? QString() : OriginalPictureOf(AAlbumID, AOrgPicture);
  if (AAlbumID == -1 || !CommandAllowed(true) || !QFileInfo(original).isFile()) {
    done(false, QString());
    return;
  }
  TAlbumPictureRequest request;
  request.AlbumID = AAlbumID;
  request.NotifyListeners = false;
  StoreAlbumPicture(request, original, done);
}

void TActionDataModule::RemovePicture(int AAlbumID, const QString &AOrgPicture, std::function<void(bool)> ADone)
{
  RemovePictures({AAlbumID}, AOrgPicture, std::move(ADone));
}

void TActionDataModule::RemovePictures(const QList<int> &AAlbumIDs, const QString &AOrgPicture,
                                       std::function<void(bool)> ADone)
{
  if (AAlbumIDs.isEmpty() || AAlbumIDs.contains(-1) || !CommandAllowed(true)) {
    if (ADone)
      ADone(false);
    return;
  }
  const auto answered = [AAlbumIDs, AOrgPicture, ADone](bool AOk, bool ADatabaseOnly) {
    if (!AOk) {
      if (ADone)
        ADone(false);
      return;
    }
    TTavrinSession &session = *TTavrinSession::GetInstance();
    session.SetBusy(true);
    QList<int> removed;
    for (const int album : AAlbumIDs) {
      try {
        const QString original = OriginalPictureOf(album, AAlbumIDs.size() == 1 ? AOrgPicture : QString());
        TDatabaseCommandHelper::ExecSQL(
            QStringLiteral("UPDATE tblAlbums SET AlbumPicture = NULL, AlbumPicturePath = '' WHERE Album_ID = ?"),
            {album});
        // The user's file goes to the trash, where it can be had back.
        if (!ADatabaseOnly && !original.isEmpty() && QFileInfo(original).isFile() && !TShell::MoveToTrash(original))
          AddToLog(QStringLiteral("RemovePicture: %1 could not be moved to the trash").arg(original), elError);
        removed << album;
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("RemovePicture: %1").arg(QString::fromUtf8(e.what())), elError);
      }
    }
    session.SetBusy(false);
    for (const int album : removed) {
      TAlbumPictureCacheManager::GetInstance().RemovePicture(album);
      BrowserEventManager().CastNotification(albRemoveItemFromCache, album);
      ThumbnailUpdateNotification(album, false, true);
      NotifyExternalListenersOfCoverChange(album);
    }
    if (ADone)
      ADone(!removed.isEmpty());
  };
  if (FRemovePictureQuestion)
    FRemovePictureQuestion(answered);
  else
    AskPictureRemoval(FOwner, answered);
}

void TActionDataModule::ViewOriginalPicture(int AAlbumID, const QString &AOrgPicture)
{
  OpenOriginalPicture(AAlbumID, AOrgPicture, false);
}

void TActionDataModule::EditOriginalPicture(int AAlbumID, const QString &AOrgPicture)
{
  OpenOriginalPicture(AAlbumID, AOrgPicture, true);
}

void TActionDataModule::OpenOriginalPicture(int AAlbumID, const QString &AOrgPicture, bool AEdit)
{
  if (AAlbumID == -1 || !CommandAllowed(true))
    return;
  const QString original = OriginalPictureOf(AAlbumID, AOrgPicture);
  if (!QFileInfo(original).isFile())
    ShowMissingPicture(FOwner, original);
  else if (AEdit)
    Glo()->EditPicture(original);
  else
    TShell::OpenDocument(original);
}

void TActionDataModule::ThumbnailUpdateNotification(int AID, bool AFromAlbumView, bool ADeleted)
{
  TThumbnailUpdateObject event(AID, AFromAlbumView, ADeleted);
  BrowserEventManager().CastNotification(dvgThumbnailUpdated, -1, &event);
}

void TActionDataModule::NotifyExternalListenersOfCoverChange(int AAlbumID)
{
  const std::shared_ptr<INowPlayingRecord> playing = NowPlayingRecord();
  if (!playing || playing->DatabaseID() == -1)
    return;
  const int album = TDatabaseCommandHelper::ExecScalar(QStringLiteral("SELECT Album_ID FROM tblDetail WHERE Detail_ID = ?"),
                                                       0, {playing->DatabaseID()});
  if (album != AAlbumID)
    return;
  QString file = OriginalPictureOf(AAlbumID, QString());
  if (!QFileInfo(file).isFile()) {
    // The stored picture, written where other programs can read it.
    const QByteArray jpeg = TDatabaseCommandHelper::CreateConnection()
                                ->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {AAlbumID})
                                .toByteArray();
    file.clear();
    if (!jpeg.isEmpty()) {
      const QString target = QDir(TempFolder()).filePath(QStringLiteral("cad_%1.jpg").arg(AAlbumID));
      try {
        ReplaceFileContent(target, jpeg);
        file = target;
      } catch (const Exception &e) {
        AddToLog(QStringLiteral("NotifyExternalListenersOfCoverChange: ") + e.Message(), elError);
      }
    }
  }
  ApplicationEventManager().CastNotification(dvgAlbumCoverUpdated, file);
}

} // namespace tavrin
