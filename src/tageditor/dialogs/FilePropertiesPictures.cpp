/*
 * Reads the attached pictures of an audio file into rows, lets the user change those rows and
 * writes the whole list back after a change. Populate starts the read on the thread pool, and a
 * queued call on the main thread hands the result to Shown. An add, edit or delete ends in
 * WriteWhenSettled, which leads to StartWrite at once or when the model has finished loading.
 * FReading, FWriting and FWriteWaiting tell which stage is under way, and UpdateActions has to run
 * after they change so that the actions match them.
 */
#include "tageditor/dialogs/FilePropertiesPictures.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseConnection.h"
#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/TagSessionValues.h"
#include "foundation/UserFolders.h"
#include "libraryupdate/ManagementDataModule.h"
#include "tageditor/TagFieldCommand.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QThreadPool>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The kinds for which ReadFilePictures goes on to load the file; for another kind it answers
// fpUnsupported without opening it.
bool FileKindHoldsPictures(const QString &AFilename)
{
  return TQWJClassHelperBase::IsMPEGFile(AFilename) || TQWJClassHelperBase::IsM4AFile(AFilename) ||
         TQWJClassHelperBase::IsFLACFile(AFilename) || TQWJClassHelperBase::IsWMAFile(AFilename);
}

} // namespace

// State starts as fpFailed and becomes fpRead only after the walk over the pictures has ended, so
// an early return or an exception needs no state of its own.
TFilePictures ReadFilePictures(const QString &AFilename, const QString &AFolder)
{
  TFilePictures result;
  if (!QFileInfo(AFilename).isFile()) {
    result.State = TFilePictures::fpMissing;
    return result;
  }
  if (!FileKindHoldsPictures(AFilename)) {
    result.State = TFilePictures::fpUnsupported;
    return result;
  }
  result.M4A = TQWJClassHelperBase::IsM4AFile(AFilename);
  try {
    TQWJAudioFile audio;
    if (!audio.LoadFromFile(AFilename)) {
      result.Errors << QStringLiteral("The file could not be read.");
      return result;
    }
    // A return inside this callback skips one picture, and the walk goes on with the next.
    audio.ForEachAttachedPicture([&](const TQWJID3v2AttachedPictureField &APicture, qsizetype AIndex, bool AMP4Cover) {
      if (APicture.PictureData().isEmpty())
        return;
      // An MP4 cover gets type 0 and no description. Two covers in one MP4 file therefore compare
      // equal below, and the first that gave a row is the one kept.
      const quint8 type = AMP4Cover ? 0 : APicture.PictureType();
      const QString description = AMP4Cover ? QString() : APicture.Description();
      // One row for a type and description, whatever the letter case.
      for (const TAPICRow &row : std::as_const(result.Rows))
        if (row.PictureType == type && row.Description.compare(description, Qt::CaseInsensitive) == 0)
          return;
      const QString file = APicture.SavePictureToFilename(AFolder, int(AIndex), QStringLiteral("prop_"), AMP4Cover);
      // Noted before the picture is decoded, so that the file of a picture that fails to decode is
      // deleted with the others.
      result.Written << file;
      QString error;
      if (std::optional<TAPICRow> row = TAPICRowModel::ReadRow(description, type, file, &error))
        result.Rows << *row;
      else if (!error.isEmpty())
        result.Errors << error;
    });
    result.State = TFilePictures::fpRead;
  } catch (const std::exception &e) {
    // Written keeps the names of the files saved before the exception, so the page can still
    // remove them.
    result.Errors << QString::fromUtf8(e.what());
  }
  return result;
}

// Moves the first picture of type 3 to the front and keeps the order of the rest: types 0, 3, 4, 3
// become 3, 0, 4, 3. A list without type 3, or one that already begins with it, stays as it is.
QList<TAPICWriteItem> PicturesInWriteOrder(const QList<TAPICRow> &ARows)
{
  QList<TAPICWriteItem> items;
  for (const TAPICRow &row : ARows)
    items.append({row.PictureType, row.Description, row.Filename});
  const auto front = std::find_if(items.begin(), items.end(), [](const TAPICWriteItem &AItem) { return AItem.PictureType == 3; });
  if (front != items.end() && front != items.begin()) {
    // Copied out first, because erasing the item makes the iterator invalid.
    const TAPICWriteItem cover = *front;
    items.erase(front);
    items.prepend(cover);
  }
  return items;
}

TFilePropertiesPicturesPage::TFilePropertiesPicturesPage(QWidget *AParent, TManagementDataModule *AModule)
  : QWidget(AParent), FModule(AModule)
{
  setObjectName(QStringLiteral("PicturesSheet"));
  FToolBar = new QToolBar(this);
  FToolBar->setObjectName(QStringLiteral("PicturesToolBar"));
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // UpdateActions and the edit methods look the actions up by these names and use the result
  // without a null check, so a name has to be changed in both places.
  AddAPICActions(*this, *FToolBar,
                 {{"AddPictureAction", "&Add Picture...", QKeySequence(Qt::Key_Insert), [this] { AddPicture(); }},
                  {"EditPictureAction", "&Edit Picture...", QKeySequence(Qt::Key_F2), [this] { EditPicture(); }},
                  {"DeletePicturesAction", "&Delete Pictures...", QKeySequence(QKeySequence::Delete),
                   [this] { DeletePictures(); }},
                  {"ViewOriginalAction", "&View Original", QKeySequence(), [this] { ViewOriginal(); }}});
  FModel = new TAPICRowModel(true, this);
  FView = new QTreeView(this);
  FView->setObjectName(QStringLiteral("VSTAPIC"));
  FView->setAccessibleName(QStringLiteral("Pictures"));
  SetUpAPICRowView(*FView, *FModel);
  FMessage = new QLabel(this);
  FMessage->setObjectName(QStringLiteral("PicturesMessageLabel"));
  FMessage->setAlignment(Qt::AlignCenter);
  FMessage->setWordWrap(true);
  FMessage->hide();
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FToolBar);
  // The view and the message share the same space: ShowMessage hides the view and the toolbar, and
  // Shown brings them back.
  layout->addWidget(FView, 1);
  layout->addWidget(FMessage, 1);
  connect(FView, &QTreeView::doubleClicked, this, &TFilePropertiesPicturesPage::EditPicture);
  connect(FView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFilePropertiesPicturesPage::UpdateActions);
  connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TFilePropertiesPicturesPage::UpdateActions);
  connect(FModel, &QAbstractItemModel::rowsInserted, this, &TFilePropertiesPicturesPage::UpdateActions);
  connect(FModel, &TAPICRowModel::PictureRefused, this,
          [this](const QString &, const QString &AError) { ShowPictureLoadError(this, AError); });
  // A change made while the model was still loading has only set FWriteWaiting; this is where its
  // write starts. Loads that no change is waiting for write nothing.
  connect(FModel, &TAPICRowModel::LoadsSettled, this, [this] {
    if (FWriteWaiting)
      StartWrite();
  });
  // Needs the actions, the model and the view, so it comes after all of them are made.
  UpdateActions();
}

TFilePropertiesPicturesPage::~TFilePropertiesPicturesPage()
{
  // The picture files of the file's pictures go with the page, or once a write that reads them has ended.
  const QStringList files = FTempFiles;
  if (files.isEmpty())
    return;
  // Captures a copy of the list, since it may run when the page no longer exists. The deleting
  // itself is done on the thread pool.
  const auto remove = [files] {
    QThreadPool::globalInstance()->start([files] {
      for (const QString &f : files)
        QFile::remove(f);
    });
  };
  // A running write may still read these files. The connection uses qApp as its context because
  // one bound to the page would end with the page and leave the files behind.
  if (FRun)
    connect(FRun.data(), &TTagFieldCommand::Finished, qApp, remove);
  else
    remove();
}

QAction *TFilePropertiesPicturesPage::Action(const char *AName) const { return findChild<QAction *>(QLatin1String(AName)); }

// Can be called again before an earlier read has answered. Each call raises FGeneration, and only
// the answer that carries the current number is shown: after two quick calls the answer numbered 1
// is passed over and number 2 fills the page.
void TFilePropertiesPicturesPage::Populate(const QString &AFilename, int ADetailID)
{
  FFilename = AFilename;
  FDetailID = ADetailID;
  FModel->RemoveRows([this] {
    QList<int> all;
    for (int i = 0; i < FModel->rowCount(); ++i)
      all << i;
    return all;
  }());
  FReading = true;
  UpdateActions();
  const int generation = ++FGeneration;
  const QPointer<TFilePropertiesPicturesPage> self(this);
  const QString folder = TempFolder();
  QThreadPool::globalInstance()->start([self, generation, AFilename, folder] {
    const TFilePictures pictures = ReadFilePictures(AFilename, folder);
    // The answer is posted to qApp and not to the page, so that it arrives, and can clean up, even
    // when the page has been destroyed meanwhile.
    QMetaObject::invokeMethod(
        qApp,
        [self, generation, pictures] {
          if (!self) {
            // The destructor ran before these files were known to the page, so they are removed
            // here.
            for (const QString &f : pictures.Written)
              QFile::remove(f);
            return;
          }
          // Taken over before the generation is checked: an outdated answer is not shown, but its
          // files still have to go with the page.
          self->FTempFiles << pictures.Written;
          if (generation == self->FGeneration)
            self->Shown(pictures);
        },
        Qt::QueuedConnection);
  });
}

void TFilePropertiesPicturesPage::Shown(const TFilePictures &APictures)
{
  FReading = false;
  FM4A = APictures.M4A;
  if (APictures.State == TFilePictures::fpMissing) {
    ShowMessage(APICText(406, "The file is not available, so its pictures cannot be shown."));
  } else if (APictures.State == TFilePictures::fpUnsupported) {
    ShowMessage(APICText(407, "Files of this kind hold no attached pictures."));
  } else {
    // Also reached with fpFailed, where the reasons in Errors are shown. The toolbar and view are
    // shown again because an earlier file may have hidden them.
    FMessage->hide();
    FToolBar->show();
    FView->show();
    for (const TAPICRow &row : APictures.Rows)
      FModel->AddLoadedRow(row);
    for (const QString &error : APictures.Errors)
      ShowPictureLoadError(this, error);
  }
  UpdateActions();
  Q_EMIT PicturesShown();
}

void TFilePropertiesPicturesPage::ShowMessage(const QString &AText)
{
  FToolBar->hide();
  FView->hide();
  FMessage->setText(AText);
  FMessage->show();
}

int TFilePropertiesPicturesPage::FirstSelectedRow() const { return FirstSelectedAPICRow(*FView); }

// Derives the enabled state afresh from Busy, the selection and the row count. For an MP4 file
// with one cover Add is off, and it comes back once that row is deleted and the write has ended.
// Viewing changes nothing, so it needs a selection but not an idle page.
void TFilePropertiesPicturesPage::UpdateActions()
{
  const bool idle = !Busy();
  const bool selected = FirstSelectedRow() >= 0;
  // One cover per MP4 file.
  Action("AddPictureAction")->setEnabled(idle && (!FM4A || FModel->rowCount() == 0));
  Action("EditPictureAction")->setEnabled(idle && selected);
  Action("DeletePicturesAction")->setEnabled(idle && selected);
  Action("ViewOriginalAction")->setEnabled(selected);
}

void TFilePropertiesPicturesPage::AddPicture()
{
  if (Action("AddPictureAction")->isEnabled())
    AddAPICRowByDialog(this, *FModel, FM4A, [this] { WriteWhenSettled(); });
}

void TFilePropertiesPicturesPage::EditPicture()
{
  // A double click on the view calls this directly and not through the action, so the enabled
  // state is tested here as well.
  if (Action("EditPictureAction")->isEnabled())
    EditAPICRowByDialog(this, *FModel, FirstSelectedRow(), FM4A, [this] { WriteWhenSettled(); });
}

void TFilePropertiesPicturesPage::DeletePictures()
{
  if (FirstSelectedRow() < 0 || !Action("DeletePicturesAction")->isEnabled())
    return;
  auto *ask = new QMessageBox(QMessageBox::Question, QApplication::applicationDisplayName(),
                              APICText(401, "Delete the selected pictures from the file?"),
                              QMessageBox::Yes | QMessageBox::No, this);
  ask->setObjectName(QStringLiteral("DeletePicturesQuestion"));
  ask->setAttribute(Qt::WA_DeleteOnClose);
  const QPointer<TFilePropertiesPicturesPage> self(this);
  connect(ask, &QMessageBox::finished, this, [self, ask] {
    if (!self || ask->clickedButton() != ask->button(QMessageBox::Yes))
      return;
    // The selection is read when the question is answered, not when it was opened.
    QList<int> rows;
    for (const QModelIndex &index : self->FView->selectionModel()->selectedRows())
      rows << index.row();
    self->FModel->RemoveRows(rows);
    self->WriteWhenSettled();
  });
  ask->open();
}

void TFilePropertiesPicturesPage::ViewOriginal()
{
  if (const int index = FirstSelectedRow(); index >= 0)
    TZ9Global::ExecuteDocument(FModel->Rows().at(index).Filename);
}

// Marks the change as unwritten before looking at the model. If pictures are still loading, the
// LoadsSettled handler starts the write later.
void TFilePropertiesPicturesPage::WriteWhenSettled()
{
  FWriteWaiting = true;
  UpdateActions();
  if (!FModel->Loading())
    StartWrite();
}

void TFilePropertiesPicturesPage::StartWrite()
{
  // FWriteWaiting is left set here, so the Finished handler of the running write starts the next
  // one. Clearing it before this test would lose the change.
  if (FWriting)
    return;
  FWriteWaiting = false;
  FWriting = true;
  UpdateActions();
  // The rows, the file name and the library id are copied now, because the command must not touch
  // the page or its model, and the page may change or go while it runs.
  const QList<TAPICWriteItem> items = PicturesInWriteOrder(FModel->Rows());
  const QString file = FFilename;
  const int detail = FDetailID;
  auto *run = new TTagFieldCommand(
      [file, items, detail](const TTagUpdateContext &AContext) {
        TTagUpdateResult result;
        QList<TTagSaveError> errors;
        const bool written = WriteAttachedPictures(file, items, detail, AContext.Module, AContext.Connection, errors);
        result.Files.append({file, written ? TTagFileOutcome::Written : TTagFileOutcome::Failed,
                             errors.isEmpty() ? QString() : errors.front().ExceptionMessage});
        return result;
      },
      1, TDatabaseConnection::ActiveConnectionParams(), FModule, window());
  FRun = run;
  const QPointer<TFilePropertiesPicturesPage> self(this);
  connect(run, &TTagFieldCommand::Finished, this, [self](const TTagUpdateResult &AResult) {
    if (!self)
      return;
    // Cleared before the steps below, since StartWrite returns at once while it is set.
    self->FWriting = false;
    const bool written = !AResult.Files.isEmpty() && AResult.Files.front().Outcome == TTagFileOutcome::Written;
    self->UpdateActions();
    Q_EMIT self->PicturesWritten(written);
    // The page shows what the file holds after a write that failed.
    if (!written) {
      // Drops the rows that could not be written and reads the file again; the return keeps the
      // discarded rows from being written by the lines below.
      self->Populate(self->FFilename, self->FDetailID);
      return;
    }
    // A change made while this one was written goes in now.
    if (self->FWriteWaiting && !self->FModel->Loading())
      self->StartWrite();
  });
  run->Start();
}

} // namespace tavrin
