/*
 * Lets the user edit a private copy of a track's picture list in a modal window. EditAPIC copies
 * the manager, turns its items into rows whose pictures the model reads on a worker, and shows the
 * window. The toolbar commands then work on the row model, and those that alter the list set
 * FChanged. OK rebuilds FManager from the rows when FChanged is set, and the handler of finished
 * passes FManager to the caller. UpdateActions ties the buttons to the selection and to the loads
 * still running.
 */
#include "tageditor/dialogs/EditAPICUIForm.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "platform/fileio/FileReplacer.h"
#include "viewkit/grid/EditDialogs.h"
#include "tageditor/dialogs/APICRows.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "ui/forms/FormLook.h"
#include "ui/forms/UIBaseForm.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The one download function of the process, shared by all these windows. A static inside a
// function is built at first use, so it can be set even during another file's static
// initialisation.
TEditAPICUIForm::TPictureDownload &APICPictureDownloadSlot()
{
  static TEditAPICUIForm::TPictureDownload download;
  return download;
}

// The plug-ins' stand-in: it says the download is not there yet and answers no picture.
void APICStandInDownload(QWidget *AOwner, bool AArtistMode, const QString &AArtist, const QString &AAlbum,
                         std::function<void(const QString &)> ADone)
{
  // ADone runs before this function returns, unlike a real download that may answer much later;
  // the callback has to cope with both.
  TFileListTaggerDownloads downloads;
  ADone(downloads.DownloadPicture(AOwner, AArtistMode ? TFileListTaggerDownloads::pkArtist : TFileListTaggerDownloads::pkAlbum,
                                  AArtist, AAlbum));
}

} // namespace

// Download looks at the slot at each click, so a change also reaches windows that are already
// open.
void TEditAPICUIForm::SetPictureDownload(TPictureDownload ADownload) { APICPictureDownloadSlot() = std::move(ADownload); }

// For the description "Front" and the file /tmp/a.b.jpg this gives the name "Front", the suffix
// "jpg" (the part after the last dot) and the filter "jpg files (*.jpg)"; one arg call fills both
// places of %1. The name carries no suffix because the save dialog adds DefaultSuffix itself.
TEditAPICUIForm::TExtractProposal TEditAPICUIForm::ExtractProposal(const QString &ADescription,
                                                                   const QString &APictureFile)
{
  TExtractProposal proposal;
  proposal.Name = ADescription.isEmpty() ? QStringLiteral("Untitled") : ADescription;
  proposal.DefaultSuffix = QFileInfo(APictureFile).suffix();
  proposal.Filter = QStringLiteral("%1 files (*.%1)").arg(proposal.DefaultSuffix);
  return proposal;
}

TEditAPICUIForm::TEditAPICUIForm(QWidget *AOwner, const QString &AArtist, const QString &AAlbum, bool AIsM4A)
    : QDialog(AOwner), FArtist(AArtist), FAlbum(AAlbum), FM4AMode(AIsM4A)
{
  setObjectName(QStringLiteral("EditAPICUIForm"));
  setWindowTitle(QStringLiteral("Edit Attached Pictures"));
  auto *toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("PicturesToolBar"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // UpdateActions finds four of these actions by the names given here, so a name changed in this
  // list must change there too.
  AddAPICActions(*this, *toolbar,
                 {{"AddAction", "&Add Picture...", QKeySequence(Qt::Key_Insert), [this] { AddPicture(); }},
                  {"EditAction", "&Edit Picture...", QKeySequence(Qt::Key_F2), [this] { EditPicture(); }},
                  {"DeleteAction", "&Delete Pictures...", QKeySequence(QKeySequence::Delete), [this] { DeletePictures(); }},
                  {"ViewOriginalAction", "&View Original", QKeySequence(), [this] { ViewOriginal(); }},
                  {"ExtractPictureAction", "E&xtract", QKeySequence(), [this] { ExtractPicture(); }}});
  auto *downloadMenu = new QMenu(QStringLiteral("Download"), this);
  downloadMenu->setObjectName(QStringLiteral("DownloadMenu"));
  for (const auto &[name, caption, artist] : {std::tuple{"DownloadAlbumPictureAction", "Album Picture", false},
                                              std::tuple{"DownloadArtistPictureAction", "Artist Picture", true}}) {
    QAction *action = downloadMenu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromUtf8(name));
    // The init-capture gives each handler its own copy of the flag; the tuple it comes from is
    // gone once the loop ends.
    connect(action, &QAction::triggered, this, [this, artistMode = artist] { Download(artistMode); });
  }
  auto *downloadButton = new QToolButton(toolbar);
  downloadButton->setObjectName(QStringLiteral("DownloadButton"));
  downloadButton->setText(QStringLiteral("D&ownload"));
  downloadButton->setMenu(downloadMenu);
  downloadButton->setPopupMode(QToolButton::InstantPopup);
  toolbar->addWidget(downloadButton);

  FModel = new TAPICRowModel(false, this);
  FView = new QTreeView(this);
  FView->setObjectName(QStringLiteral("VSTAPIC"));
  FView->setAccessibleName(QStringLiteral("Pictures"));
  // A view gets its selection model together with its model, so the connection to selectionModel()
  // has to come after this call.
  SetUpAPICRowView(*FView, *FModel);
  // The clicked index is dropped: EditPicture works on the first selected row.
  connect(FView, &QTreeView::doubleClicked, this, &TEditAPICUIForm::EditPicture);
  connect(FView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TEditAPICUIForm::UpdateActions);
  // Rows also disappear without a command, when a picture turns out to be unreadable, so the
  // buttons follow the model's own signals.
  connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TEditAPICUIForm::UpdateActions);
  connect(FModel, &QAbstractItemModel::rowsInserted, this, &TEditAPICUIForm::UpdateActions);
  connect(FModel, &TAPICRowModel::LoadsSettled, this, &TEditAPICUIForm::UpdateActions);
  connect(FModel, &TAPICRowModel::PictureRefused, this,
          [this](const QString &, const QString &AError) { ShowPictureLoadError(this, AError); });

  const TOKCancelRow buttons = MakeOKCancelRow(this);
  FOK = buttons.OK;
  connect(FOK, &QPushButton::clicked, this, [this] {
    // A row still being read may yet be taken away, so the list is not final before the loads have
    // settled.
    if (FModel->Loading())
      return;
    // Without a change FManager stays exactly as EditAPIC copied it. With one, the rows in their
    // present order are the whole new list, so the old items are cleared first.
    if (FChanged) {
      FManager.Clear();
      for (const TAPICRow &row : FModel->Rows())
        FManager.AddItem(row.Filename, row.PictureType, row.Description);
    }
    accept();
  });
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(toolbar);
  layout->addWidget(FView, 1);
  layout->addLayout(buttons.Row);
  setTabOrder(FView, FOK);
  setTabOrder(FOK, buttons.Cancel);
  TTavrinTranslationEngine::GetInstance().Translate(this);
  ApplyFormLook(this);
  TUIBaseForm::SizeBeforeShowing(this, QSize(640, 600));
  // Nothing is selected yet, so the four row commands start disabled. FOK and the actions must
  // exist by now.
  UpdateActions();
}

TEditAPICUIForm *TEditAPICUIForm::EditAPIC(QWidget *AOwner, const QString &AArtist, const QString &AAlbum, bool AIsM4A,
                                           const TAPICManager &AManager, TDone ADone)
{
  auto *form = new TEditAPICUIForm(AOwner, AArtist, AAlbum, AIsM4A);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->FManager = AManager;
  form->FDone = std::move(ADone);
  // The type is limited before it is narrowed: 300 becomes 255 and -1 becomes 0, where a bare cast
  // would turn 300 into 44.
  for (const TDataEnterPicture &p : AManager.Items())
    form->FModel->AddRow(p.Description, quint8(qBound(0, p.Type, 255)), p.File);
  // Accept, Cancel and closing the window all end here. Clearing FDone afterwards keeps it to one
  // call and frees what the callback had captured.
  connect(form, &QDialog::finished, form, [form](int AResult) {
    if (form->FDone)
      form->FDone(AResult == QDialog::Accepted, form->FManager);
    form->FDone = nullptr;
  });
  // Window modality blocks the owner's window; without an owner there is none to block, so the
  // whole application is.
  form->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  form->show();
  form->FView->setFocus();
  return form;
}

QAction *TEditAPICUIForm::Action(const char *AName) const { return findChild<QAction *>(QLatin1String(AName)); }

int TEditAPICUIForm::FirstSelectedRow() const { return FirstSelectedAPICRow(*FView); }

void TEditAPICUIForm::UpdateActions()
{
  // Deleting takes several rows and the other three commands take the first, but one selected row
  // is enough for each, so one test serves all four.
  const bool selected = FirstSelectedRow() >= 0;
  for (const char *name : {"EditAction", "DeleteAction", "ViewOriginalAction", "ExtractPictureAction"})
    Action(name)->setEnabled(selected);
  FOK->setEnabled(!FModel->Loading());
}

void TEditAPICUIForm::AddPicture()
{
  // The callback runs after the user's OK, so a cancelled dialog leaves FChanged as it was.
  AddAPICRowByDialog(this, *FModel, FM4AMode, [this] {
    FChanged = true;
    UpdateActions();
  });
}

void TEditAPICUIForm::EditPicture()
{
  // Changing a row inserts and removes nothing, so no row signal leads to UpdateActions; the call
  // in the callback is what disables OK while the new picture is read.
  EditAPICRowByDialog(this, *FModel, FirstSelectedRow(), FM4AMode, [this] {
    FChanged = true;
    UpdateActions();
  });
}

void TEditAPICUIForm::DeletePictures()
{
  // The row numbers are collected before anything is removed, because removing rows alters the
  // selection. UpdateActions follows from the model's rowsRemoved signal.
  QList<int> rows;
  for (const QModelIndex &index : FView->selectionModel()->selectedRows())
    rows << index.row();
  if (rows.isEmpty())
    return;
  FModel->RemoveRows(rows);
  FChanged = true;
}

void TEditAPICUIForm::ViewOriginal()
{
  if (const int index = FirstSelectedRow(); index >= 0)
    TZ9Global::ExecuteDocument(FModel->Rows().at(index).Filename);
}

void TEditAPICUIForm::ExtractPicture()
{
  const int index = FirstSelectedRow();
  if (index < 0)
    return;
  // Copied, not referenced: the row may change or go while the save dialog is open.
  const QString source = FModel->Rows().at(index).Filename;
  const TExtractProposal proposal = ExtractProposal(FModel->Rows().at(index).Description, source);
  // At most one save dialog exists at a time; deleting the null pointer of the first use does
  // nothing.
  delete FExtractDialog;
  FExtractDialog = new QFileDialog(this, QStringLiteral("Extract"));
  FExtractDialog->setObjectName(QStringLiteral("ExtractSaveDialog"));
  FExtractDialog->setAcceptMode(QFileDialog::AcceptSave);
  FExtractDialog->setNameFilter(proposal.Filter);
  FExtractDialog->setDefaultSuffix(proposal.DefaultSuffix);
  FExtractDialog->selectFile(proposal.Name);
  // Only the two paths go to the worker, so the copy can finish after this window is closed. Its
  // failures go to the log.
  connect(FExtractDialog, &QFileDialog::fileSelected, this, [source](const QString &ATarget) {
    // A copy that replaces what the chosen name held, off the window's thread; the chosen file is the old one or
    // the new one at every moment, never missing or cut.
    QThreadPool::globalInstance()->start([source, ATarget] {
      QFile in(source);
      if (!in.open(QIODevice::ReadOnly)) {
        AddToLog(QStringLiteral("Extract: %1 could not be read").arg(source), elError);
        return;
      }
      // An exception that left a pool thread's function would end the program, so it is caught
      // here.
      try {
        ReplaceFileContent(ATarget, in.readAll());
      } catch (const Exception &E) {
        AddToLog(QStringLiteral("Extract: %1 could not be copied to %2: %3").arg(source, ATarget, E.Message()), elError);
      }
    });
  });
  FExtractDialog->open();
}

void TEditAPICUIForm::Download(bool AArtistMode)
{
  const TPictureDownload &download = APICPictureDownloadSlot();
  const QPointer<TEditAPICUIForm> self(this);
  // The answer may come after the window was closed, so self is tested before anything else. An
  // empty name or one that is no file leaves the list and FChanged untouched.
  const auto done = [self, AArtistMode](const QString &AFile) {
    if (!self || AFile.isEmpty() || !QFileInfo(AFile).isFile())
      return;
    // With artist "A" and album "B" an album picture is described as "A - B". Both names go into
    // one arg call, so a "%2" within the artist's name is not replaced by the album.
    if (AArtistMode)
      self->FModel->AddRow(self->FArtist, 7, AFile);
    else
      self->FModel->AddRow(QStringLiteral("%1 - %2").arg(self->FArtist, self->FAlbum), 3, AFile);
    self->FChanged = true;
    self->UpdateActions();
  };
  if (download)
    download(this, AArtistMode, FArtist, FAlbum, done);
  else
    APICStandInDownload(this, AArtistMode, FArtist, FAlbum, done);
}

} // namespace tavrin
