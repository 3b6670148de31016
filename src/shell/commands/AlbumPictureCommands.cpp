// The album picture commands of the command module: what the album views and the player panel run to give an
// album a picture, store it again, remove it or open its original file.
#include "shell/commands/ActionDataModule.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/ActiveViewQueries.h"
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
#include "shell/commands/NavigationSources.h"
#include "shell/commands/ToolCommands.h"
#include "shell/commands/ToolWindows.h"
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

// A box of its own that does not wait (no event loop of its own); AAnswer gets the button and the tick. The
// artist's box has its own caption and question.
void AskPictureRemoval(QWidget *AParent, bool AArtist, std::function<void(bool, bool)> AAnswer)
{
  // AAnswer runs from the finished signal, so this function returns before the user has answered.
  // Only a click on Yes counts as consent; ending the box in another way gives false.
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  auto *box = new QMessageBox(QMessageBox::Question, AArtist ? tr.MiscString(570) : QStringLiteral("Remove Picture"),
                              tr.MiscString(AArtist ? 571 : 162), QMessageBox::Yes | QMessageBox::No, AParent);
  box->setObjectName(AArtist ? QStringLiteral("RemoveArtistPictureForm") : QStringLiteral("RemoveAlbumPictureForm"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  auto *databaseOnly = new QCheckBox(QStringLiteral("Remove from the database only (keep the picture file)"), box);
  databaseOnly->setObjectName(QStringLiteral("DatabaseOnlyCheckBox"));
  box->setCheckBox(databaseOnly);
  TranslateComponents(box);
  // The box is also the context of the connection, so the lambda cannot run once the box and its
  // tick box are gone.
  QObject::connect(box, &QMessageBox::finished, box, [box, databaseOnly, AAnswer] {
    AAnswer(box->clickedButton() == box->button(QMessageBox::Yes), databaseOnly->isChecked());
  });
  box->open();
}

// open() returns at once and the box deletes itself on closing, so callers go on without waiting
// and keep no pointer.
void ShowPictureError(QWidget *AParent, const QString &AText)
{
  auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Picture"), AText, QMessageBox::Ok, AParent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// Puts the path into the message, so the user sees which file was looked for.
void ShowMissingPicture(QWidget *AParent, const QString &AFile)
{
  ShowPictureError(AParent, FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(508), {AFile}));
}

// The thumbnail update's object: a QObject whose properties the views read.
class TThumbnailUpdateObject : public QObject
{
public:
  // The class declares no properties, so these become dynamic ones that receivers read by name. A
  // renamed string here would give them an invalid value without a compile error.
  TThumbnailUpdateObject(int AAlbumID, bool AFromAlbumView, bool ADeleted)
  {
    setProperty("FAlbumID", AAlbumID);
    setProperty("FFromAlbumView", AFromAlbumView);
    setProperty("FDeleted", ADeleted);
  }
};

// Where an album's and an artist's picture live in the collection.
struct TPictureOwnerColumns
{
  // These names are pasted into SQL text as identifiers, which cannot be bound as values. They
  // must stay fixed literals; ids go in as bound parameters.
  const char *Table, *Id, *Picture, *Path, *Name;
  const char *Files; // the owner's files: path, file name, detail id
};
// Lets one piece of code serve albums and artists. The artist's file query goes through the link
// table because a track can have several artists, and DISTINCT keeps a track linked twice from
// being listed twice.
const TPictureOwnerColumns &PictureOwner(bool AArtist)
{
  static const TPictureOwnerColumns album = {
      "tblAlbums", "Album_ID", "AlbumPicture", "AlbumPicturePath", "AlbumName",
      "SELECT path, filename, Detail_ID FROM tblDetail WHERE Album_ID = ? ORDER BY path, filename"};
  static const TPictureOwnerColumns artist = {
      "tblArtists", "Artist_ID", "ArtistPicture", "ArtistPicturePath", "ArtistName",
      "SELECT DISTINCT tblDetail.path, tblDetail.filename, tblDetail.Detail_ID FROM tblDetail INNER JOIN "
      "tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.Artist_ID = ? "
      "ORDER BY tblDetail.path, tblDetail.filename"};
  return AArtist ? artist : album;
}

// The rows of a query on the main connection, each a list of its values.
QList<QVariantList> PictureQueryRows(const QString &ASql, const QVariantList &AValues)
{
  // Values are copied out of the row while it is being read, so the result can be used after the
  // query has ended. Callers that want one row take value(0), which is an empty list when there
  // was no match.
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
void AskAlbumPictureType(QWidget *AParent, bool AOriginalExists, bool AForFolder,
                         std::function<void(TActionDataModule::TAlbumPictureType)> AAnswer)
{
  // The answer comes from the finished signal. Cancelling or closing the box is reported too, as
  // aptUndefined, so AAnswer has to treat that as a choice of nothing.
  auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Album Picture"),
                              AForFolder ? QStringLiteral("Which picture should be saved to the album folder?")
                                         : QStringLiteral("Which picture should be written into the tags?"),
                              QMessageBox::Cancel, AParent);
  box->setObjectName(QStringLiteral("SelectAlbumPictureForm"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Stays null when there is no original to offer; the default button and the answer below both
  // allow for that.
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
    // The test for a clicked button matters: with no button clicked and no original offered, both
    // pointers would be null and compare equal, and the answer would wrongly be the original.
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
  // Characters other than letters, digits, spaces and hyphens become underscores, so a slash in
  // the name cannot lead into another folder. "Blue/Green: Live" gives "Blue_Green_ Live" before
  // the random part. Only the first 60 characters are used, which keeps the file name short.
  QString stem;
  for (const QChar c : AAlbumName.left(60))
    stem += c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ? c : QLatin1Char('_');
  QTemporaryFile file(QDir(TempFolder()).filePath(stem.trimmed() + QStringLiteral("_XXXXXX.jpg")));
  // The path is handed to code that opens the file after this object is gone, so the destructor
  // must not delete it.
  file.setAutoRemove(false);
  // A short write counts as a failure, and the partial file is removed so that no broken picture
  // can reach the tags.
  if (!file.open() || file.write(AJpeg) != AJpeg.size()) {
    file.remove();
    return QString();
  }
  return file.fileName();
}

} // namespace

// Collects the stored pictures, asks once which kind to use, and calls ADone with pairs of id and
// picture file. ADone never gets an empty list, so callers may read the first entry untested. It
// is not called at all when nothing is stored, the user cancels, or no chosen file exists.
void TActionDataModule::ChooseTagPictures(bool AArtist, const QList<int> &AIDs,
                                          std::function<void(const QList<QPair<int, QString>> &)> ADone)
{
  const TPictureOwnerColumns &owner = PictureOwner(AArtist);
  struct TItem
  {
    int ID;
    QByteArray Jpeg;
    QString Name, Original;
  };
  QList<TItem> items;
  for (const int id : AIDs) {
    // -1 stands for no selection and is passed over, as are rows without a stored picture below.
    // For ids 3, -1 and 8, where 8 has no picture, only 3 remains.
    if (id == -1)
      continue;
    const QVariantList row =
        PictureQueryRows(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                             .arg(QLatin1String(owner.Picture), QLatin1String(owner.Name), QLatin1String(owner.Path),
                                  QLatin1String(owner.Table), QLatin1String(owner.Id)),
                         {id})
            .value(0);
    if (!row.isEmpty() && !row[0].toByteArray().isEmpty())
      items.append({id, row[0].toByteArray(), row[1].toString(), row[2].toString()});
  }
  // Nothing stored to write: the user is told.
  if (items.isEmpty()) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(342), mtInformation, QMessageBox::Ok);
    return;
  }
  // The items are captured by value because the answer can arrive after this method has returned.
  const auto chosen = [items, ADone](TAlbumPictureType AType) {
    QList<QPair<int, QString>> pictures;
    for (const TItem &item : items) {
      QString file;
      if (AType == aptOriginal)
        file = item.Original;
      else if (AType == aptThumbnail)
        file = WriteStoredPicture(item.Jpeg, item.Name);
      // The check is made for each item at this point, so an original that is missing drops only
      // its own album or artist and the others are still written. An undefined answer leaves the
      // name empty and drops them all.
      if (!file.isEmpty() && QFileInfo(file).isFile())
        pictures.append({item.ID, file});
    }
    if (!pictures.isEmpty())
      ADone(pictures);
  };
  // One item: its original is offered when its file is there; several: the originals are offered.
  const bool originalExists =
      AIDs.size() > 1 || (!items[0].Original.isEmpty() && QFileInfo(items[0].Original).isFile());
  // False here selects the wording about tags and not the one about the album folder.
  ChooseAlbumPictureType(originalExists, false, chosen, AArtist);
}

// Three ways to ask, in order of precedence: an installed choice function, an installed dialog,
// and the plain message box. Whichever runs, the answer comes through AAnswer, possibly after this
// method has returned.
void TActionDataModule::ChooseAlbumPictureType(bool AOriginalExists, bool AForFolder,
                                               std::function<void(TAlbumPictureType)> AAnswer, bool AArtist)
{
  if (FAlbumPictureChoice)
    FAlbumPictureChoice(AOriginalExists, std::move(AAnswer));
  else if (FAlbumPictureDialog)
    FAlbumPictureDialog(FOwner, AOriginalExists, AForFolder, AArtist, std::move(AAnswer));
  else
    AskAlbumPictureType(FOwner, AOriginalExists, AForFolder, std::move(AAnswer));
}

// Serves one album by way of the front cover action, which works from FrontCoverFilename.
void TActionDataModule::SaveAlbumPictureToTags(int AAlbumID)
{
  // Cleared before the other checks, so a refused or cancelled command leaves no picture of an
  // earlier album behind.
  FrontCoverFilename.clear();
  if (AAlbumID == -1 || !CommandAllowed(false))
    return;
  StoreCoverflowAlbum();
  // The choice is answered later, and the module may be destroyed by then; the guarded pointer
  // turns the answer into a no-op in that case.
  const QPointer<TActionDataModule> self(this);
  ChooseTagPictures(false, {AAlbumID}, [self](const QList<QPair<int, QString>> &APictures) {
    if (!self)
      return;
    // The name has to be set before the trigger, since the action itself carries no file.
    self->FrontCoverFilename = APictures[0].second;
    self->actApplyFrontCover->trigger();
  });
}

// With several albums each one has its own picture, so the single FrontCoverFilename cannot carry
// them. The pairs go straight to WritePicturesIntoFiles, which finds the files of each album in
// the database.
void TActionDataModule::SaveAlbumPicturesToTags(const QList<int> &AAlbumIDs)
{
  FrontCoverFilename.clear();
  if (AAlbumIDs.isEmpty() || !CommandAllowed(false))
    return;
  const QPointer<TActionDataModule> self(this);
  ChooseTagPictures(false, AAlbumIDs, [self](const QList<QPair<int, QString>> &APictures) {
    if (self)
      self->WritePicturesIntoFiles(TTagPicture::FrontCover, APictures);
  });
}

// One artist and several artists take different ways. A single picture is written to the currently
// selected files, while several go by artist id to the files that the database links to each
// artist.
void TActionDataModule::SaveArtistPictureToTags(const QList<int> &AArtistIDs)
{
  ArtistPictureFilename.clear();
  if (AArtistIDs.isEmpty() || !CommandAllowed(false))
    return;
  const QPointer<TActionDataModule> self(this);
  // Counted from the ids asked for and not from the pictures found: two artists of whom one has a
  // picture still take the way by id.
  const bool single = AArtistIDs.size() == 1;
  ChooseTagPictures(true, AArtistIDs, [self, single](const QList<QPair<int, QString>> &APictures) {
    if (!self)
      return;
    if (single) {
      self->ArtistPictureFilename = APictures[0].second;
      self->ApplyArtistPictureToTags();
    } else {
      self->WritePicturesIntoFiles(TTagPicture::Artist, APictures);
    }
  });
}

// Needs ArtistPictureFilename to name an existing file. The target files come from the selection
// at the moment of the call, and an empty selection writes nothing.
void TActionDataModule::ApplyArtistPictureToTags()
{
  if (!FPictureTagWriter || !CommandAllowed(false) || ArtistPictureFilename.isEmpty() ||
      !QFileInfo(ArtistPictureFilename).isFile())
    return;
  const QList<QPair<QString, int>> files = SelectedToolFiles(true);
  if (!files.isEmpty())
    FPictureTagWriter(TTagPicture::Artist, {{ArtistPictureFilename, files}});
}

// Builds one batch per picture with the files it belongs to and hands all batches over in a single
// call. An id is left out when its picture file is missing or it has no files in the library.
void TActionDataModule::WritePicturesIntoFiles(TTagPicture AKind, const QList<QPair<int, QString>> &AItems)
{
  if (!FPictureTagWriter)
    return;
  const TPictureOwnerColumns &owner = PictureOwner(AKind == TTagPicture::Artist);
  QList<TPictureTagBatch> batches;
  for (const auto &[id, picture] : AItems) {
    if (id == -1 || picture.isEmpty() || !QFileInfo(picture).isFile())
      continue;
    TPictureTagBatch batch{picture, {}};
    // The columns follow the order set in PictureOwner: path, file name, detail id. A row of
    // "/music/a", "01.mp3" and 17 becomes the pair "/music/a/01.mp3" and 17.
    for (const QVariantList &r : PictureQueryRows(QLatin1String(owner.Files), {id}))
      batch.Files.append({paths::WithTrailingSlash(r[0].toString()) + r[1].toString(), r[2].toInt()});
    if (!batch.Files.isEmpty())
      batches << batch;
  }
  if (!batches.isEmpty())
    FPictureTagWriter(AKind, batches);
}

// Gives the same picture to all the albums listed. An empty FrontCoverFilename needs no test here,
// because WritePicturesIntoFiles drops items without an existing picture.
void TActionDataModule::ApplyAlbumPictureToTags(const QList<int> &AAlbumIDs)
{
  QList<QPair<int, QString>> items;
  for (const int album : AAlbumIDs)
    items.append({album, FrontCoverFilename});
  WritePicturesIntoFiles(TTagPicture::FrontCover, items);
}

// The counterpart for artists: one picture, ArtistPictureFilename, for the files of every artist
// listed.
void TActionDataModule::ApplyArtistPictureToTagsByID(const QList<int> &AArtistIDs)
{
  QList<QPair<int, QString>> items;
  for (const int artist : AArtistIDs)
    items.append({artist, ArtistPictureFilename});
  WritePicturesIntoFiles(TTagPicture::Artist, items);
}

// Works as a chain: each step takes one album off the list and starts its load, and the load's
// callback starts the next step. ADone gets true when at least one album received a picture.
void TActionDataModule::LoadAlbumPicturesFromTags(const QList<int> &AAlbumIDs, std::function<void(bool)> ADone)
{
  // One album after another; the views are told once at the end.
  struct TRun
  {
    QList<int> Albums;
    bool Stored = false;
    std::function<void(bool)> Done;
  };
  // Albums left, result and callback are shared by all steps, which run after this method has
  // returned.
  auto run = std::make_shared<TRun>(TRun{AAlbumIDs, false, std::move(ADone)});
  auto next = std::make_shared<std::function<void()>>();
  const QPointer<TActionDataModule> self(this);
  *next = [self, run, next] {
    // The chain ends when the list is empty, and also when the module has been destroyed. ADone is
    // told in both cases, with what was stored up to then.
    if (!self || run->Albums.isEmpty()) {
      if (run->Stored)
        BrowserEventManager().CastNotification(dvgRefreshViews, -1);
      if (run->Done)
        run->Done(run->Stored);
      *next = nullptr; // the chain lets go of itself
      return;
    }
    const int album = run->Albums.takeFirst();
    QStringList files;
    if (album != -1)
      for (const QVariantList &r : PictureQueryRows(QLatin1String(PictureOwner(false).Files), {album}))
        files << paths::WithTrailingSlash(r[0].toString()) + r[1].toString();
    // This overload does not notify the views itself, which is what allows the single refresh at
    // the end of the run.
    self->LoadAlbumPictureFromTags(files, album, [run, next](bool AStored) {
      run->Stored = run->Stored || AStored;
      // A copy is run and not the shared function itself: the last step sets *next to null, which
      // would otherwise destroy the lambda while it is still executing.
      const auto step = *next;
      step();
    });
  };
  if (AAlbumIDs.isEmpty() || !CommandAllowed(true)) {
    if (run->Done)
      run->Done(false);
    return;
  }
  const auto first = *next;
  first();
}

// For a known album: wraps the id in a function that gives the same album whichever file the
// picture came from. It passes false for ANotify, so refreshing the views is left to the caller.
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

// Goes through four stages: a worker reads the tags, the main thread finds the album and places
// the picture, a second worker stores it, and the main thread reports. AAlbumOf receives the index
// of the file that had the picture and answers with the album id, or -1 for none. ADone is called
// on the main thread.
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
  // The session's mode and the window colour are read here, before the work moves to the pool, and
  // travel with it as plain values.
  const bool overwrite = TTavrinSession::GetInstance()->Pictures_TagMode() != potDoNotExtract;
  const QColor background = WindowBackgroundColour();
  // The tags are read on a worker: the first file with a front picture gives it.
  QThreadPool::globalInstance()->start([AFiles, AAlbumOf, ANotify, overwrite, background, done] {
    QString extracted;
    int index = -1;
    for (int i = 0; i < AFiles.size() && extracted.isEmpty(); ++i) {
      const QString &f = AFiles[i];
      try {
        // Missing and unreadable files are passed over, so the search goes on with the next one.
        if (!QFileInfo(f).isFile())
          continue;
        TQWJAudioFile audio;
        if (!audio.LoadFromFile(f))
          continue;
        extracted = audio.ExtractOptimalFrontPicture();
        // Only a name that leads to a real file ends the search. Clearing it otherwise keeps the
        // loop condition true for the files that remain.
        if (!extracted.isEmpty() && QFileInfo(extracted).isFile())
          index = i;
        else
          extracted.clear();
      } catch (const std::exception &e) {
        // Caught for each file, so one damaged file does not end the search. It also must not
        // leave the lambda, since an exception that escapes a pool thread ends the program.
        AddToLog(QStringLiteral("LoadAlbumPictureFromTags: %1: %2").arg(f, QString::fromUtf8(e.what())), elWarning);
      }
    }
    // Posted to the application object, so the album lookup and the copying of the picture run on
    // the main thread.
    QMetaObject::invokeMethod(
        qApp,
        [extracted, index, AAlbumOf, ANotify, overwrite, background, done] {
          if (extracted.isEmpty()) {
            done(false);
            return;
          }
          // The album is asked for only now that a picture exists. The answer may come later, so
          // the lambda holds everything it needs by value.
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
              // The extracted picture is a file of its own, and each way out from here on has to
              // delete it.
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
              // Reached after success and after a caught exception alike, and only once the store
              // has finished reading the picture.
              QFile::remove(extracted);
              QMetaObject::invokeMethod(
                  qApp,
                  [done, result, ANotify, AAlbumID] {
                    const bool stored = result == TAlbumPictureStore::Stored;
                    // Notifications go out on the main thread, and only for a picture that was
                    // really stored.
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

// Album names are not unique, so the id counts only when exactly one row matches. No match and two
// albums of the same name both give -1.
int TActionDataModule::AlbumIDByName(const QString &AAlbumName)
{
  const QList<QVariantList> rows =
      PictureQueryRows(QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE AlbumName = ?"), {AAlbumName});
  return rows.size() == 1 ? rows[0].value(0).toInt() : -1;
}

// A path given by the caller wins; the database is asked only when it is empty. The result may be
// empty, or name a file that no longer exists, so callers test it.
QString TActionDataModule::OriginalPictureOf(int AAlbumID, const QString &AOrgPicture)
{
  if (!AOrgPicture.isEmpty())
    return AOrgPicture;
  return TDatabaseCommandHelper::ExecScalarString(
      QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"), 0, {AAlbumID});
}

// An album spread over several folders is represented by the first in sort order: with
// "/music/x/cd1" and "/music/x/cd2" it is the former.
QString TActionDataModule::AlbumFolder(int AAlbumID)
{
  return TDatabaseCommandHelper::ExecScalarString(
      QStringLiteral("SELECT tblDetail.path FROM tblDetail WHERE tblDetail.Album_ID = ? ORDER BY tblDetail.path"), 0,
      {AAlbumID});
}

// Gets a source file from the request or from a dialog, places it according to the picture rules,
// and passes the placed file to StoreAlbumPicture. Each way out before the store reports false
// with an empty name, so a caller waiting on ADone is not left hanging.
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
  // The one continuation for all sources: the given file, the installed chooser and the dialog. An
  // empty name means cancelled and ends like a missing file.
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
    // From here on the placed file counts and not the source: its path is stored, and ADone
    // receives it on success.
    self->StoreAlbumPicture(ARequest, placed, ADone);
  };
  // Without Verbose no dialog appears and ExistingFilename has to name the picture.
  if (!ARequest.Verbose) {
    chosen(ARequest.ExistingFilename);
    return;
  }
  // The dialog starts in the original picture's folder, else in the album's.
  QString start = QFileInfo(ARequest.OriginalPicture).absolutePath();
  // An original that has been deleted since it was stored does not decide the folder; the dialog
  // then opens where the album's tracks are.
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
  // This signal also comes when a file was chosen. The shared flag keeps it from answering a
  // second time, with an empty name.
  connect(dialog, &QFileDialog::finished, this, [chosen, answered] {
    if (!*answered)
      chosen(QString());
  });
  dialog->open();
}

// Hands the search to the installed function and stores what it finds by way of
// AddUpdateAlbumPicture. ADone receives the path of the stored picture, or an empty text when
// nothing was found, no search is installed, or storing failed.
void TActionDataModule::DownloadAlbumPicture(int AAlbumID, const QString &AArtist, const QString &AAlbum,
                                             std::function<void(const QString &)> ADone)
{
  const auto done = [ADone](const QString &AStored) {
    if (ADone)
      ADone(AStored);
  };
  if (AAlbumID == -1) {
    done(QString());
    return;
  }
  if (!FAlbumPictureSearch) {
    MessageDlg(NotAvailableText(QStringLiteral("Album picture...")), mtInformation, QMessageBox::Ok);
    done(QString());
    return;
  }
  const QPointer<TActionDataModule> self(this);
  FAlbumPictureSearch(FOwner, AArtist, AAlbum, [self, AAlbumID, AArtist, AAlbum, done](const QString &AFound) {
    if (!self || AFound.isEmpty() || !QFileInfo(AFound).isFile()) {
      done(QString());
      return;
    }
    TAlbumPictureRequest request;
    request.AlbumID = AAlbumID;
    request.AlbumName = AAlbum;
    request.AlbumArtist = AArtist;
    request.ExistingFilename = AFound;
    request.FromAlbumView = true;
    // Translates the pair of flag and file into the single path that this method promises.
    self->AddUpdateAlbumPicture(request, [done](bool AStored, const QString &AFile) {
      done(AStored ? AFile : QString());
    });
  });
}

// Expects AFile to be in its final place already, since its path is stored with the picture. The
// session is busy from here until the queued report on the main thread.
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
      // The first flag allows an existing picture to be replaced, and the second stores the file's
      // path along with it.
      result = StoreAlbumPictureFile(*con, AFile, ARequest.AlbumID, true, true, background);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("AddUpdateAlbumPicture: %1").arg(QString::fromUtf8(e.what())), elError);
    }
    // Posted after a caught exception too, as this is where the busy state ends and ADone is
    // called.
    QMetaObject::invokeMethod(
        qApp,
        [self, ARequest, AFile, ADone, result] {
          // Goes through the session and not through self, so the busy state ends even when the
          // module was destroyed in the meantime.
          TTavrinSession::GetInstance()->SetBusy(false);
          const bool stored = result == TAlbumPictureStore::Stored;
          if (result == TAlbumPictureStore::TooLarge && ARequest.Verbose)
            ShowPictureError(self ? self->FOwner.data() : nullptr, TTavrinTranslationEngine::GetInstance().MiscString(242));
          if (stored) {
            // Views are told before ADone runs, so the callback finds them already notified.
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

// Reads the original file again into the library without copying it anywhere. The path in
// AOrgPicture is preferred to the stored one, and when the file is missing the picture in the
// library stays as it is.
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
  // The cover of a playing track is not announced to outside listeners for a mere reload.
  request.NotifyListeners = false;
  StoreAlbumPicture(request, original, done);
}

// The case of one album; only here does AOrgPicture have an effect, because it names a single
// file.
void TActionDataModule::RemovePicture(int AAlbumID, const QString &AOrgPicture, std::function<void(bool)> ADone)
{
  RemovePictures({AAlbumID}, AOrgPicture, std::move(ADone));
}

// Shared by albums and artists. ARemoved is called once in each case, with the ids whose database
// entry was cleared; an empty list stands for a refusal, a No, or failure of them all. It runs
// later when the question is answered later.
void TActionDataModule::RemoveStoredPictures(bool AArtist, const QList<int> &AIDs, const QString &AOrgPicture,
                                             std::function<void(const QList<int> &)> ARemoved)
{
  // A single -1 among the ids refuses the whole request, before the user is asked.
  if (AIDs.isEmpty() || AIDs.contains(-1) || !CommandAllowed(true)) {
    ARemoved({});
    return;
  }
  const auto answered = [AArtist, AIDs, AOrgPicture, ARemoved](bool AOk, bool ADatabaseOnly) {
    if (!AOk) {
      ARemoved({});
      return;
    }
    const TPictureOwnerColumns &owner = PictureOwner(AArtist);
    TTavrinSession &session = *TTavrinSession::GetInstance();
    session.SetBusy(true);
    QList<int> removed;
    for (const int id : AIDs) {
      try {
        // The given path belongs to one picture, so with several ids it is ignored and each path
        // is read from the database. That has to happen before the update below, which empties the
        // column.
        QString original = AIDs.size() == 1 ? AOrgPicture : QString();
        if (original.isEmpty())
          original = TDatabaseCommandHelper::ExecScalarString(
              QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                  .arg(QLatin1String(owner.Path), QLatin1String(owner.Table), QLatin1String(owner.Id)),
              0, {id});
        // The database comes first: when the update throws, the picture file has not been touched
        // and the id is not reported as removed.
        TDatabaseCommandHelper::ExecSQL(
            AArtist ? QStringLiteral("UPDATE tblArtists SET ArtistPicture = NULL, ArtistPicturePath = '', HasPicture = "
                                     "NULL WHERE Artist_ID = ?")
                    : QStringLiteral("UPDATE tblAlbums SET AlbumPicture = NULL, AlbumPicturePath = '' WHERE Album_ID = ?"),
            {id});
        // The user's file goes to the trash, where it can be had back.
        if (!ADatabaseOnly && !original.isEmpty() && QFileInfo(original).isFile() && !TShell::MoveToTrash(original))
          AddToLog(QStringLiteral("RemovePicture: %1 could not be moved to the trash").arg(original), elError);
        // A file that could not be moved to the trash is only logged, and its id still counts,
        // because the library no longer holds the picture. If the update for 7 throws in a run
        // over 4 and 7, the list is just 4.
        removed << id;
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("RemovePicture: %1").arg(QString::fromUtf8(e.what())), elError);
      }
    }
    session.SetBusy(false);
    ARemoved(removed);
  };
  if (FRemovePictureQuestion)
    FRemovePictureQuestion(answered);
  else
    AskPictureRemoval(FOwner, AArtist, answered);
}

// Views and caches are updated only for the albums whose entry was really cleared. ADone gets true
// as soon as one album of several succeeded.
void TActionDataModule::RemovePictures(const QList<int> &AAlbumIDs, const QString &AOrgPicture,
                                       std::function<void(bool)> ADone)
{
  RemoveStoredPictures(false, AAlbumIDs, AOrgPicture, [ADone](const QList<int> &ARemoved) {
    for (const int album : ARemoved) {
      // The cached picture goes before the views are notified, so a view that redraws at once does
      // not get the old one from the cache.
      TAlbumPictureCacheManager::GetInstance().RemovePicture(album);
      BrowserEventManager().CastNotification(albRemoveItemFromCache, album);
      ThumbnailUpdateNotification(album, false, true);
      NotifyExternalListenersOfCoverChange(album);
    }
    if (ADone)
      ADone(!ARemoved.isEmpty());
  });
}

// No cache is cleared and no view is notified here, unlike for albums; the caller refreshes what
// it shows when ADone gives true.
void TActionDataModule::RemoveArtistPictures(const QList<int> &AArtistIDs, const QString &AOrgPicture,
                                             std::function<void(bool)> ADone)
{
  RemoveStoredPictures(true, AArtistIDs, AOrgPicture, [ADone](const QList<int> &ARemoved) {
    if (ADone)
      ADone(!ARemoved.isEmpty());
  });
}

// Opens the properties window on its pictures page for the selected file.
void TActionDataModule::ViewPicturesActionExecute()
{
  if (!CommandAllowed(true))
    return;
  TToolCommandViews &views = ToolCommandViews();
  // A focused playlist has a selection of its own and gets the first chance. If it does not carry
  // the action out, the general selection below is used.
  if (views.NowPlayingFocused() && views.NowPlayingCount() > 0 &&
      views.ExecuteViewAction(TToolCommandView::NowPlaying, QStringLiteral("PropertiesAction")))
    return;
  const QString file = NavigationSources().SelectedFilename();
  if (file.isEmpty())
    return;
  if (!QFileInfo(file).isFile()) {
    MessageDlg(FillTemplate(TTavrinTranslationEngine::GetInstance().ActionDMString(35), {file}), mtError,
               QMessageBox::Ok);
    return;
  }
  OpenFileProperties(ViewPicturesAction, file, QStringLiteral("Pictures"));
}

// Same window for a file named by the caller, without a look at the selection or a test that the
// file exists.
void TActionDataModule::ShowFilePictures(const QString &AFile)
{
  if (!AFile.isEmpty() && CommandAllowed(true))
    OpenFileProperties(ViewPicturesAction, AFile, QStringLiteral("Pictures"));
}

// Finds the file in the view in use and opens its properties. The playlist is tried first, and
// here the shown music browser is enough, where the pictures command asks for the focus.
void TActionDataModule::actPropertiesExecute()
{
  if (!CommandAllowed(true))
    return;
  TToolCommandViews &views = ToolCommandViews();
  if ((views.NowPlayingFocused() || views.MusicBrowserShown()) && views.NowPlayingCount() > 0 &&
      views.ExecuteViewAction(TToolCommandView::NowPlaying, QStringLiteral("PropertiesAction")))
    return;
  // The file browser and the album details say when their file is gone; a missing file of the library list
  // shows nothing, and with nothing selected the user is told so (there is no file to name as missing).
  QString file;
  bool tellMissing = true;
  if (views.FileBrowserActive()) {
    file = NavigationSources().FileBrowserSelectedFilename();
  } else if (views.AlbumDetailsActive()) {
    // Without a selected track the name stays empty and ends in the message for an empty
    // selection.
    if (const std::optional<TKVXTrack> track = NavigationSources().AlbumDetailsSelectedTrack())
      file = paths::WithTrailingSlash(track->Path()) + track->FileName();
  } else {
    file = NavigationSources().SelectedFilename();
    tellMissing = false;
  }
  if (file.isEmpty()) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(237), mtInformation, QMessageBox::Ok);
    return;
  }
  if (!QFileInfo(file).isFile()) {
    if (tellMissing)
      MessageDlg(FillTemplate(TTavrinTranslationEngine::GetInstance().ActionDMString(35), {file}), mtInformation,
                 QMessageBox::Ok);
    return;
  }
  OpenFileProperties(actProperties, file, QString());
}

// The mode names the page to open, and an empty one asks for none in particular. The window's
// title is the text of the action, so it follows the menu item used.
void TActionDataModule::OpenFileProperties(const QAction *AAction, const QString &AFile, const QString &AMode)
{
  TToolWindowRequest request;
  request.Files = {AFile};
  request.Mode = AMode;
  request.Owner = FOwner;
  // The same properties window the lists' own "Properties..." open.
  OpenToolWindow(QStringLiteral("FileProperties"), request, AAction->text());
}

// Collects album or artist ids from the current view and passes them to the picture manager. The
// window opens with an empty list too, when nothing is selected or another view is shown.
void TActionDataModule::PictureManagerActionExecute(bool AArtists)
{
  const QAction *action = AArtists ? ArtistPictureManagerAction : AddAlbumPicturesWizardAction;
  // The picture manager works through the plug-in host.
  if (!HasToolWindow(QStringLiteral("PictureManager"))) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(488), mtError, QMessageBox::Ok);
    return;
  }
  const TTavrinSession &session = *TTavrinSession::GetInstance();
  const TNavigationSources &src = NavigationSources();
  QList<int> albums, details;
  if (!ToolCommandViews().MusicBrowserShown() && session.MusicExplorerView() == mevDatabase) {
    // Ticks in the album browser are used for albums only. They need at least two entries; with a
    // single tick the selection of the track view decides.
    const QList<int> checked = AArtists ? QList<int>() : src.AlbumBrowserCheckedAlbumIDs();
    if (ActiveViewQueries().ActiveSubView() == bsvAlbumBrowser && checked.size() > 1)
      albums = checked;
    else
      switch (session.TracklistViewMode()) {
      case tvmAlbumDetails:
        albums = src.AlbumDetailsAlbumIDs();
        break;
      case tvmThumbnails:
        albums = src.ThumbnailSelectedAlbumIDs();
        break;
      case tvmCoverflow:
        albums = {src.CoverflowSelectedAlbumID()};
        break;
      default:
        // In the other view modes the selected tracks are collected, and their albums or artists
        // are looked up further down.
        for (const auto &file : SelectedToolFiles(true))
          details << file.second;
        break;
      }
  }
  // The distinct ids, in the order first met.
  QList<int> ids;
  // Drops ids of 0 or less, such as the -1 of an empty selection, and repeats. Three tracks from
  // albums 5, 5 and 9 give 5 and 9.
  const auto add = [&ids](int AID) {
    if (AID > 0 && !ids.contains(AID))
      ids << AID;
  };
  for (const int detail : details) {
    if (!AArtists) {
      add(src.AlbumIDOfDetail(detail));
      continue;
    }
    // A track can have several artists; they are added in their stored order.
    for (const QVariantList &r : PictureQueryRows(
             QStringLiteral("SELECT Artist_ID FROM tblArtist_x_Detail WHERE Detail_ID = ? ORDER BY OrderNumber"), {detail}))
      add(r.value(0).toInt());
  }
  // Albums are added as they are. For artists the album's artist is read as a name and then turned
  // into an id, and an album without an artist name adds nothing.
  for (const int album : albums)
    if (!AArtists)
      add(album);
    else if (const QString artist = TDatabaseCommandHelper::ExecScalarString(
                 QStringLiteral("SELECT AlbumArtist FROM tblAlbums WHERE Album_ID = ?"), 0, {album});
             !artist.isEmpty())
      add(src.ArtistIDOf(artist));
  TToolWindowRequest request;
  request.Mode = AArtists ? QStringLiteral("Artists") : QStringLiteral("Albums");
  QVariantList argument;
  for (const int id : ids)
    argument << id;
  request.Argument = argument;
  request.Owner = FOwner;
  OpenToolWindow(QStringLiteral("PictureManager"), request, action->text());
}

void TActionDataModule::ViewOriginalPicture(int AAlbumID, const QString &AOrgPicture)
{
  OpenOriginalPicture(AAlbumID, AOrgPicture, false);
}

void TActionDataModule::EditOriginalPicture(int AAlbumID, const QString &AOrgPicture)
{
  OpenOriginalPicture(AAlbumID, AOrgPicture, true);
}

// The path given by the caller wins over the stored one. When the file is missing, the message
// names the path that was tried.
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
  // The object lives on the stack of this call, so a receiver must copy what it needs and may not
  // keep the pointer.
  TThumbnailUpdateObject event(AID, AFromAlbumView, ADeleted);
  BrowserEventManager().CastNotification(dvgThumbnailUpdated, -1, &event);
}

// Acts only when the track now playing belongs to this album, so a change to another album's
// picture sends nothing. Listeners get the path of a picture file, or an empty text when the album
// has none.
void TActionDataModule::NotifyExternalListenersOfCoverChange(int AAlbumID)
{
  const std::shared_ptr<INowPlayingRecord> playing = NowPlayingRecord();
  if (!playing || playing->DatabaseID() == -1)
    return;
  const int album = TDatabaseCommandHelper::ExecScalar(QStringLiteral("SELECT Album_ID FROM tblDetail WHERE Detail_ID = ?"),
                                                       0, {playing->DatabaseID()});
  if (album != AAlbumID)
    return;
  // An existing original is passed on directly, without writing a file.
  QString file = OriginalPictureOf(AAlbumID, QString());
  if (!QFileInfo(file).isFile()) {
    // The stored picture, written where other programs can read it.
    const QByteArray jpeg = TDatabaseCommandHelper::CreateConnection()
                                ->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {AAlbumID})
                                .toByteArray();
    file.clear();
    if (!jpeg.isEmpty()) {
      // The name depends on the album alone, so a later change replaces the earlier file and does
      // not add another. Album 12 gives "cad_12.jpg".
      const QString target = QDir(TempFolder()).filePath(QStringLiteral("cad_%1.jpg").arg(AAlbumID));
      try {
        ReplaceFileContent(target, jpeg);
        // Set only after the write has succeeded; after a failure the name stays empty, and
        // listeners are not sent to a file that was not written.
        file = target;
      } catch (const Exception &e) {
        AddToLog(QStringLiteral("NotifyExternalListenersOfCoverChange: ") + e.Message(), elError);
      }
    }
  }
  ApplicationEventManager().CastNotification(dvgAlbumCoverUpdated, file);
}

} // namespace tavrin
