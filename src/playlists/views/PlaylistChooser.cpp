/*
 * Shows the tree of playlists or smart playlists and lets the user pick one, pick several or
 * export the checked ones. The section decides which tree is shown and how a choice is named; the
 * mode decides on check boxes, the export panel and the rule for OK. The static functions at the
 * end build a store, run the form on it and read the answer from the tree model after OK. For an
 * export, PerformExport then goes through the checked nodes and hands each to the matching export
 * function.
 */
#include "playlists/views/PlaylistChooser.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "services/playlists/PLSDataModule.h"
#include "playlists/views/DialogButtons.h"
#include "playlists/views/PlaylistExport.h"
#include "playlists/views/PlaylistMenus.h"
#include "playlists/views/PlaylistTreeModel.h"
#include "playlists/views/PlaylistTreeStore.h"
#include "ui/forms/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

TSelectPlaylistForm::TSelectPlaylistForm(QWidget *AParent, TPlaylistTreeStore &AStore, TPlaylistNodeType ASection,
                                         TMode AMode)
    : QDialog(AParent), FSection(ASection), FMode(AMode),
      FModel(std::make_unique<TPlaylistTreeModel>(AStore, ASection))
{
  const bool smart = ASection == pntSmartPlaylist;
  setObjectName(smart ? QStringLiteral("SelectSMPForm") : QStringLiteral("SelectPlaylistForm"));
  setWindowTitle(smart ? QStringLiteral("Select Smart Playlist") : QStringLiteral("Select Playlist"));
  // Replaceable like the other choosers, so the Browse button can be used without opening a dialog
  // of the system.
  FChooseFolder = [this](const QString &AStart) {
    return QFileDialog::getExistingDirectory(this, QStringLiteral("Destination"), AStart);
  };
  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(smart ? QStringLiteral("Select a Smart Playlist from the tree below")
                                  : QStringLiteral("Select a playlist from the tree below"),
                            this);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  layout->addWidget(header);

  FModel->SetIconSource(&PlaylistNodeIcon);
  // Single selection works with the focused row alone, so it shows no check boxes.
  FModel->SetCheckable(AMode != cmSingle);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setAccessibleName(smart ? QStringLiteral("Smart Playlists") : QStringLiteral("Playlists"));
  FTree->setHeaderHidden(true);
  FTree->setUniformRowHeights(true);
  // The view does not take ownership of a delegate; the tree as its parent deletes it.
  FTree->setItemDelegate(new TPlaylistNodeDelegate(FTree));
  FTree->setModel(FModel.get());
  layout->addWidget(FTree, 1);
  // Connected after setModel, which replaces the selection model. In export mode OK depends on
  // checks and destination, not on the focused row, so moving through the tree needs no new test.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (FMode != cmExport)
      UpdateOKButton();
  });
  // The filter on the role skips other data changes, which have no bearing on OK.
  connect(FModel.get(), &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &, const QModelIndex &, const QList<int> &ARoles) {
            if (ARoles.contains(Qt::CheckStateRole))
              UpdateOKButton();
          });
  // Accepts only where one row is the whole answer. IsItem is asked again because accept does not
  // look at whether OK is enabled; a folder keeps the tree's usual double click, which opens or
  // closes it.
  connect(FTree, &QTreeView::doubleClicked, this, [this](const QModelIndex &AIndex) {
    if (FMode == cmSingle && IsItem(AIndex))
      accept();
  });

  // Built in all modes and merely hidden outside export, so the fields in it are valid pointers
  // throughout.
  FExportPanel = new QWidget(this);
  FExportPanel->setObjectName(QStringLiteral("ExportPanel"));
  auto *grid = new QGridLayout(FExportPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  FDestination = new QLineEdit(FExportPanel);
  FDestination->setObjectName(QStringLiteral("ExportDestEdit"));
  auto *destLabel = new QLabel(QStringLiteral("&Destination:"), FExportPanel);
  destLabel->setBuddy(FDestination);
  FBrowse = new QPushButton(QStringLiteral("&Browse..."), FExportPanel);
  FBrowse->setObjectName(QStringLiteral("BrowseButton"));
  FBrowse->setAutoDefault(false);
  FType = new QComboBox(FExportPanel);
  FType->setObjectName(QStringLiteral("TypeComboBox"));
  // The order matters: PerformExport takes the row plus 1 as the type, so M3U is 1 and PLS is 2.
  FType->addItems({QStringLiteral("M3U"), QStringLiteral("PLS")});
  auto *typeLabel = new QLabel(QStringLiteral("&Type:"), FExportPanel);
  typeLabel->setBuddy(FType);
  FRelative = new QCheckBox(QStringLiteral("Use &relative paths"), FExportPanel);
  FRelative->setObjectName(QStringLiteral("RelativePathCheckbox"));
  FExtended = new QCheckBox(QStringLiteral("Include &extended information"), FExportPanel);
  FExtended->setObjectName(QStringLiteral("ExtendedInfoCheckBox"));
  grid->addWidget(destLabel, 0, 0);
  grid->addWidget(FDestination, 0, 1);
  grid->addWidget(FBrowse, 0, 2);
  grid->addWidget(typeLabel, 1, 0);
  grid->addWidget(FType, 1, 1);
  grid->addWidget(FRelative, 2, 1);
  grid->addWidget(FExtended, 3, 1);
  layout->addWidget(FExportPanel);
  FExportPanel->setVisible(AMode == cmExport);
  connect(FBrowse, &QPushButton::clicked, this, [this] {
    const QString folder = FChooseFolder ? FChooseFolder(FDestination->text()) : QString();
    // A cancelled chooser returns an empty string, and the destination typed so far stays.
    if (!folder.isEmpty())
      FDestination->setText(folder);
    UpdateOKButton();
  });
  connect(FDestination, &QLineEdit::textChanged, this, [this] { UpdateOKButton(); });

  FOK = AddOKCancelButtons(*this, *layout);

  // Smart playlists use strings 170 and 171, playlists 167 and 168. An empty translation leaves
  // the title and header set above.
  if (AMode == cmExport) {
    const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
    const QString caption = tm.MiscString(smart ? 170 : 167);
    const QString text = tm.MiscString(smart ? 171 : 168);
    if (!caption.isEmpty())
      setWindowTitle(caption);
    if (!text.isEmpty())
      header->setText(text);
  }
  resize(420, AMode == cmExport ? 520 : 440);
  // Runs last, since it reads the tree, the model and the destination and sets FOK.
  UpdateOKButton();
}

// FModel is a member and is destroyed before the child widgets, which go with the QObject base.
// Detaching it here means the tree no longer refers to the model when that happens.
TSelectPlaylistForm::~TSelectPlaylistForm() { FTree->setModel(nullptr); }

// Tells a playlist from a folder and from an invalid index. Smart playlists pass the same test, as
// it looks at the item type and not at the section.
bool TSelectPlaylistForm::IsItem(const QModelIndex &AIndex) const
{
  const TPlaylistNode *node = FModel->NodeOf(AIndex);
  return node && node->ItemType == ptPlaylist;
}

// Single needs a focused playlist. Multi accepts either a focused playlist or at least one check,
// matching the fallback in GetSelectedItems. Export needs an existing destination folder and at
// least one check; the focused row does not count.
void TSelectPlaylistForm::UpdateOKButton()
{
  const QModelIndex current = FTree->currentIndex();
  switch (FMode) {
  case cmSingle:
    FOK->setEnabled(IsItem(current));
    break;
  case cmMulti:
    FOK->setEnabled(IsItem(current) || !FModel->CheckedItems().isEmpty());
    break;
  case cmExport: {
    const QString dest = FDestination->text();
    FOK->setEnabled(!dest.isEmpty() && QFileInfo(dest).isDir() && !FModel->CheckedItems().isEmpty());
    break;
  }
  }
}

// Checks win over focus: with A and B checked and C focused, the result is A and B; with nothing
// checked it is C alone, or nothing if C is a folder. The entries are appended in step, so a name
// and its id share a position, and lists that are not empty on entry keep what they had.
void TSelectPlaylistForm::GetSelectedItems(QStringList &ANames, QList<int> &AIDs) const
{
  const QModelIndexList checked = FModel->CheckedItems();
  if (checked.isEmpty()) {
    if (const TPlaylistNode *node = FModel->NodeOf(FTree->currentIndex()); node && node->ItemType == ptPlaylist) {
      ANames << node->Name;
      AIDs << node->ID;
    }
    return;
  }
  for (const QModelIndex &index : checked) {
    const TPlaylistNode *node = FModel->NodeOf(index);
    ANames << node->Name;
    AIDs << node->ID;
  }
}

// Gives -1 for a folder or when no row is focused, so callers need no separate test.
int TSelectPlaylistForm::SelectedPlaylistID() const
{
  const TPlaylistNode *node = FModel->NodeOf(FTree->currentIndex());
  return node && node->ItemType == ptPlaylist ? node->ID : -1;
}

QString TSelectPlaylistForm::SelectedPlaylistName() const
{
  const QModelIndex current = FTree->currentIndex();
  const TPlaylistNode *node = FModel->NodeOf(current);
  if (!node || node->ItemType != ptPlaylist)
    return QString();
  // A smart playlist is identified by its path on disk, which is also what GetSMPSQL is given in
  // PerformExport; a plain one by its name.
  return FSection == pntSmartPlaylist ? FModel->DiskPath(current) : node->Name;
}

// Does not test the item type, so a focused folder gives its text too. After OK in single mode the
// row is a playlist, as the OK rule demands it.
QString TSelectPlaylistForm::SelectedPlaylistDescription() const
{
  const TPlaylistNode *node = FModel->NodeOf(FTree->currentIndex());
  return node ? TPlaylistTreeModel::DisplayText(*node) : QString();
}

// Works on the checked nodes only and returns the files it handed to an export function, in the
// order of the checks. The choices are read from the panel, so the form has to be alive still.
QStringList TSelectPlaylistForm::PerformExport(TPLSDataModule &AModule)
{
  const int type = FType->currentIndex() + 1;
  const QString extension = PlaylistExport::Extension(type);
  const QString folder = FDestination->text();
  QStringList written;
  for (const QModelIndex &index : FModel->CheckedItems()) {
    const TPlaylistNode *node = FModel->NodeOf(index);
    // The file is named after the text shown in the tree, within the chosen folder.
    const QString file =
        PlaylistMenus::ExportFilename(folder, TPlaylistTreeModel::DisplayText(*node), extension);
    // A smart playlist has no stored track list here: its SQL is made from its file, and the
    // limiter filled by the same call goes along to the export. Empty SQL skips the playlist,
    // which is then missing from the result. A plain playlist is exported through the SQL for its
    // id.
    if (FSection == pntSmartPlaylist) {
      TQueryContentLimiter limiter;
      const TSQLCondition sql = AModule.GetSMPSQL(FModel->DiskPath(index), limiter);
      if (sql.IsEmpty())
        continue;
      PlaylistExport::ExportSmartPlaylistUsingSQLNonVerbose(AModule, sql, limiter, FExtended->isChecked(),
                                                            FRelative->isChecked(), type, file);
    } else {
      PlaylistExport::ExportPlaylistUsingSQLNonVerbose(AModule.GetExportSQLString(node->ID), file,
                                                       FExtended->isChecked(), FRelative->isChecked(), type);
    }
    written << file;
  }
  return written;
}

// ---- Class operations ----------------------------------------------------------------------------------------

std::unique_ptr<TPlaylistTreeStore> TSelectPlaylistForm::ProgramStore(TPLSDataModule *AModule)
{
  // Without a main database connection there is no store, and the functions below then return
  // without showing a dialog.
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  if (!con)
    return nullptr;
  // The lambda keeps the bare module pointer and may be called at a later time, so the module has
  // to outlive the store. A null module gives empty statistics.
  return std::make_unique<TPlaylistTreeStore>(*con, Glo()->GetSmartPlaylistsTemplatePath(), [AModule](int AFolder) {
    return AModule ? AModule->GetStatisticsForFolder(AFolder) : QHash<int, TPLSStatistics>();
  });
}

// The store is declared before the form and so destroyed after it, which the form's model relies
// on, being built on a reference to the store. On Cancel or without a store, AName and AID keep
// their values.
bool TSelectPlaylistForm::SelectPlaylist(TPLSDataModule *AModule, QString &AName, int &AID)
{
  const std::unique_ptr<TPlaylistTreeStore> store = ProgramStore(AModule);
  if (!store)
    return false;
  TSelectPlaylistForm form(nullptr, *store, pntPlaylist, cmSingle);
  if (form.exec() != QDialog::Accepted)
    return false;
  AName = form.SelectedPlaylistName();
  AID = form.SelectedPlaylistID();
  return true;
}

// Adds to the caller's lists and does not clear them; they stay as they were when it returns
// false.
bool TSelectPlaylistForm::SelectPlaylistMulti(TPLSDataModule *AModule, QStringList &ANames, QList<int> &AIDs)
{
  const std::unique_ptr<TPlaylistTreeStore> store = ProgramStore(AModule);
  if (!store)
    return false;
  TSelectPlaylistForm form(nullptr, *store, pntPlaylist, cmMulti);
  if (form.exec() != QDialog::Accepted)
    return false;
  form.GetSelectedItems(ANames, AIDs);
  return true;
}

// AName receives the path on disk and ADescription the text shown in the tree.
bool TSelectPlaylistForm::SelectSmartPlaylist(TPLSDataModule *AModule, QString &AName, QString &ADescription)
{
  const std::unique_ptr<TPlaylistTreeStore> store = ProgramStore(AModule);
  if (!store)
    return false;
  TSelectPlaylistForm form(nullptr, *store, pntSmartPlaylist, cmSingle);
  if (form.exec() != QDialog::Accepted)
    return false;
  AName = form.SelectedPlaylistName();
  ADescription = form.SelectedPlaylistDescription();
  return true;
}

// Ends without a message, unlike the smart playlist export below.
void TSelectPlaylistForm::ExportPlaylists(TPLSDataModule &AModule)
{
  const std::unique_ptr<TPlaylistTreeStore> store = ProgramStore(&AModule);
  if (!store)
    return;
  TSelectPlaylistForm form(nullptr, *store, pntPlaylist, cmExport);
  if (form.exec() == QDialog::Accepted)
    form.PerformExport(AModule);
}

void TSelectPlaylistForm::ExportSmartPlaylists(TPLSDataModule &AModule)
{
  const std::unique_ptr<TPlaylistTreeStore> store = ProgramStore(&AModule);
  if (!store)
    return;
  TSelectPlaylistForm form(nullptr, *store, pntSmartPlaylist, cmExport);
  if (form.exec() != QDialog::Accepted)
    return;
  form.PerformExport(AModule);
  // The destination is read from the form, which is closed by now but still exists until the
  // function ends.
  MessageDlg(QStringLiteral("Successfully exported the smart playlists to \"%1\"").arg(form.DestinationEdit()->text()),
             mtInformation, QMessageBox::Ok);
}

} // namespace tavrin
