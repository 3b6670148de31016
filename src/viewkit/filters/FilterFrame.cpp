/*
 * Holds the filter of a music list and turns it into an SQL condition. In simple mode
 * GetSQLArgument joins the ticked volumes with the quick condition row; in advanced mode it
 * returns the condition last taken from the query editor or from a stored query. The Apply and
 * Reset buttons only pass their clicks on as ApplyClicked and ResetClicked, so the filter must be
 * complete before the code clicks them itself. The simple filter is kept between runs in two
 * places, the row in an XML file and the volumes in the settings, and RestoreStoredFilter brings
 * both together again.
 */
#include "viewkit/filters/FilterFrame.h"

#include "viewkit/filters/QuickFilterConditionRow.h"
#include "viewkit/query/QueryBuilderDialogForm.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/Journal.h"
#include "foundation/UserFolders.h"
#include "platform/fileio/FileReplacer.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"
#include "ui/controls/QWJCaptionPanel.h"
#include "ui/controls/QWJDropDownTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QApplication>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

// The state file is ISO-8859-1: a character outside it is written as a character reference, which every XML
// reader turns back into the character.
QByteArray Latin1WithReferences(const QString &AText)
{
  // Works on whole code points, so a surrogate pair becomes one reference: U+00E9 stays the single
  // byte E9, U+20AC becomes "&#x20ac;". Markup characters pass unchanged, so the text must already
  // be valid XML.
  QByteArray out;
  out.reserve(AText.size());
  for (const char32_t c : AText.toUcs4()) {
    if (c < 0x100)
      out.append(char(c));
    else
      out.append(QStringLiteral("&#x%1;").arg(uint(c), 0, 16).toLatin1());
  }
  return out;
}

// The ids of "1,2,x,3": the numbers, in order.
QList<int> VolumeIDs(const QString &AList)
{
  // Blanks around a number are allowed, empty parts are skipped and duplicates stay: " 4,,7,4"
  // gives 4, 7, 4.
  QList<int> ids;
  for (const QString &part : AList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = part.trimmed().toInt(&ok);
    if (ok)
      ids << id;
  }
  return ids;
}

} // namespace

TFilterFrame::TFilterFrame(QWidget *AParent) : QWidget(AParent), FQueryEditor(QueryBuilderFilterEditor())
{
  setObjectName(QStringLiteral("FilterFrame"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  FPanel = new TQWJCaptionPanel(this);
  FPanel->setObjectName(QStringLiteral("FilterFECaptionPanel"));
  FPanel->Caption = QStringLiteral("Music Explorer Filter");
  FPanel->SetCollapseButtonVisible(true);
  FPanel->KVXLook = true;
  outer->addWidget(FPanel);

  auto *grid = new QGridLayout(FPanel);
  grid->setContentsMargins(6, 4, 6, 4);
  auto *collectionLabel = new QLabel(QStringLiteral("Col./Volume:"), FPanel);
  collectionLabel->setObjectName(QStringLiteral("SpecCollectionLabel"));
  FTree = new TQWJDropDownTree(FPanel);
  FTree->setObjectName(QStringLiteral("QWJTreeCombo"));
  FTree->EnableCheckBoxes();
  collectionLabel->setBuddy(FTree);
  auto *filterLabel = new QLabel(QStringLiteral("Filter"), FPanel);
  filterLabel->setObjectName(QStringLiteral("Label1"));
  FRow = QuickFilterConditionRowFactory().Create(FPanel);
  FRow->setObjectName(QStringLiteral("QWJFilterControl"));
  FRow->installEventFilter(this);
  filterLabel->setBuddy(FRow);
  FQueryMemo = new QPlainTextEdit(FPanel);
  FQueryMemo->setObjectName(QStringLiteral("QueryMemo"));
  FQueryMemo->setReadOnly(true);
  FQueryMemo->setVisible(false);
  FQueryMemo->setPlainText(TTavrinTranslationEngine::GetInstance().MiscString(186));
  FReset = new QPushButton(QStringLiteral("Reset"), FPanel);
  FReset->setObjectName(QStringLiteral("ResetQWJBitBtn"));
  FApply = new QPushButton(QStringLiteral("&Apply"), FPanel);
  FApply->setObjectName(QStringLiteral("SearchQWJBitBtn"));
  FAdvancedButton = new QPushButton(QStringLiteral("Advanced..."), FPanel);
  FAdvancedButton->setObjectName(QStringLiteral("AdvancedQWJBitBtn"));
  FAdvancedModeAction = new QAction(QStringLiteral("Advanced..."), this);
  FAdvancedModeAction->setObjectName(QStringLiteral("AdvancedModeAction"));
  FSimpleModeAction = new QAction(QStringLiteral("Standard..."), this);
  FSimpleModeAction->setObjectName(QStringLiteral("SimpleModeAction"));
  FNewQueryAction = new QAction(QStringLiteral("New Query..."), this);
  FNewQueryAction->setObjectName(QStringLiteral("NewQueryAction"));
  FEditQueryAction = new QAction(QStringLiteral("Edit..."), this);
  FEditQueryAction->setObjectName(QStringLiteral("EditQueryAction"));
  connect(FAdvancedModeAction, &QAction::triggered, this, [this] { AdvancedModeActionExecute(); });
  connect(FSimpleModeAction, &QAction::triggered, this, [this] { SimpleModeActionExecute(); });
  connect(FNewQueryAction, &QAction::triggered, this, [this] { NewQueryActionExecute(); });
  connect(FEditQueryAction, &QAction::triggered, this, [this] { EditQueryActionExecute(); });
  // The mode is looked up at the click, not at the connection, so the button follows the caption
  // that SetAdvancedMode gives it.
  connect(FAdvancedButton, &QPushButton::clicked, this,
          [this] { (FAdvancedMode ? FEditQueryAction : FAdvancedModeAction)->trigger(); });
  FPanel->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FPanel, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
    QMenu *menu = BuildPopupMenu();
    // popup() returns at once, so the menu has to outlive this handler. Without the attribute each
    // right click would leave one more menu with the frame until the frame itself goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(FPanel->mapToGlobal(APos));
  });
  grid->addWidget(collectionLabel, 0, 0);
  grid->addWidget(FTree, 0, 1, 1, 2);
  grid->addWidget(filterLabel, 1, 0);
  grid->addWidget(FRow, 1, 1, 1, 2);
  grid->addWidget(FQueryMemo, 2, 0, 1, 3);
  grid->addWidget(FAdvancedButton, 3, 0);
  grid->addWidget(FReset, 3, 1);
  grid->addWidget(FApply, 3, 2);
  grid->setColumnStretch(1, 1);
  setTabOrder(FTree, FRow);
  setTabOrder(FRow, FReset);
  setTabOrder(FReset, FApply);
  setTabOrder(FApply, FAdvancedButton);

  connect(FApply, &QPushButton::clicked, this, &TFilterFrame::ApplyClicked);
  connect(FReset, &QPushButton::clicked, this, &TFilterFrame::ResetClicked);
  connect(FRow, &TQuickFilterConditionRow::EnterReleased, FApply, &QPushButton::click);
  connect(FPanel, &TQWJCaptionPanel::OnBtnClick, this, &TFilterFrame::CloseClicked);
  ReadStoredQueries();
}

TFilterFrame::~TFilterFrame() = default;

void TFilterFrame::ReadStoredQueries()
{
  // The folder is worked out here; the files are read by a worker, and only the answer to the last request is kept.
  const QString folder = TTemplateParser::KindFolder(ttAdvancedQueries);
  const int asked = ++FStoredQueriesAsked;
  QPointer<TFilterFrame> self(this);
  // The worker gets copies and a guarded pointer that it only carries along. The pointer is tested
  // in the queued call, which runs in the application object's thread, where the frame cannot
  // vanish between the test and its use.
  QThreadPool::globalInstance()->start([self, folder, asked] {
    auto queries = TSaveWizardTemplateDialogForm::ReadTemplateList(ttAdvancedQueries, folder);
    QMetaObject::invokeMethod(
        qApp,
        [self, asked, queries = std::move(queries)] {
          // With requests 4 and 5 under way, the answer to 4 finds the counter at 5 and is
          // dropped, even if it arrives last. FStoredQueriesRead therefore counts accepted
          // answers, not requests.
          if (!self || asked != self->FStoredQueriesAsked)
            return;
          self->FStoredQueries = queries;
          ++self->FStoredQueriesRead;
        },
        Qt::QueuedConnection);
  });
}

bool TFilterFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FRow && AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(AEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Return and the keypad's Enter apply the filter from the row. Returning true swallows the
      // key press, so it does not travel on to the row or its parents.
      FApply->click();
      return true;
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

void TFilterFrame::SetCollapsed(bool ACollapsed) { FPanel->SetCollapsed(ACollapsed); }

bool TFilterFrame::Collapsed() const { return FPanel->Collapsed(); }

void TFilterFrame::SetAdvancedMode(bool AValue)
{
  // Switches the mode and the controls that show it, but leaves the query and the tree alone;
  // callers set or clear FAdvancedSQL themselves. AdvancedModeChanged comes last, when the frame
  // already shows the new mode.
  FAdvancedMode = AValue;
  FQueryMemo->setVisible(AValue);
  FAdvancedButton->setText((AValue ? FEditQueryAction : FAdvancedModeAction)->text());
  AdvancedModeChanged();
}

void TFilterFrame::RunQueryEditor(const QString &AFile, bool AEdit, bool AApply, const QString &APreviousFile)
{
  // The callers that start a new query have put its file into FFilterFilename before this call.
  // APreviousFile is the way back: it is restored when there is no editor and when the user
  // cancels.
  IFilterQueryEditor *editor = FQueryEditor.get();
  if (!editor) {
    FFilterFilename = APreviousFile;
    MessageDlg(TActionDataModule::NotAvailableText(FAdvancedModeAction->text()), mtInformation, QMessageBox::Ok);
    return;
  }
  QPointer<TFilterFrame> self(this);
  editor->EditFilterQuery(window(), AFile, AEdit,
                          [self, AApply, APreviousFile](bool AAccepted, const TSQLCondition &ASQL,
                                                        const QString &ADescription) {
                            // The answer comes through a callback, and the frame may have been
                            // destroyed while the editor was open.
                            if (!self)
                              return;
                            if (!AAccepted) {
                              self->FFilterFilename = APreviousFile;
                              return;
                            }
                            // The editor stored the query: the menu lists it.
                            self->ReadStoredQueries();
                            self->FAdvancedSQL = ASQL;
                            self->FAdvancedDescription = ADescription;
                            self->FQueryMemo->setPlainText(ADescription);
                            // An accepted query without a condition is shown in the memo, but it
                            // neither switches the mode nor applies anything.
                            if (ASQL.IsEmpty())
                              return;
                            // The mode must change before the click, since whoever handles it and
                            // calls GetSQLArgument would otherwise get the simple filter.
                            self->SetAdvancedMode(true);
                            if (AApply)
                              self->FApply->click();
                          });
}

void TFilterFrame::AdvancedModeActionExecute()
{
  const QString previous = FFilterFilename;
  // The name is stored now so that a later Edit opens the same file; a cancelled editor puts the
  // previous one back.
  FFilterFilename = Glo()->GetUniquePictureFilename(QStringLiteral("xml"));
  RunQueryEditor(FFilterFilename, false, true, previous);
}

void TFilterFrame::NewQueryActionExecute()
{
  const QString previous = FFilterFilename;
  FFilterFilename = Glo()->GetUniquePictureFilename(QStringLiteral("xml"));
  // Differs from AdvancedModeActionExecute in one flag: the accepted query is shown in advanced
  // mode but waits for the user's click on Apply.
  RunQueryEditor(FFilterFilename, false, false, previous);
}

void TFilterFrame::EditQueryActionExecute()
{
  // Without a file there is nothing to edit, so a new query is started. Otherwise the file also
  // serves as the previous one, and cancelling changes nothing.
  if (FFilterFilename.isEmpty())
    return AdvancedModeActionExecute();
  RunQueryEditor(FFilterFilename, true, true, FFilterFilename);
}

void TFilterFrame::SimpleModeActionExecute()
{
  // Cleared before the click, so that handlers of ResetClicked already find an empty filter in
  // simple mode.
  ResetFilter();
  FReset->click();
}

QMenu *TFilterFrame::BuildPopupMenu()
{
  auto *menu = new QMenu(this);
  menu->addAction(FAdvancedMode ? FSimpleModeAction : FAdvancedModeAction);
  menu->addSeparator();
  if (FAdvancedMode) {
    menu->addAction(FNewQueryAction);
    menu->addAction(FEditQueryAction);
    menu->addSeparator();
  }
  for (const auto &[caption, file] : std::as_const(FStoredQueries)) {
    // A single ampersand in a menu text marks a shortcut key: "Drum & Bass" has to be passed as
    // "Drum && Bass" to appear as written.
    QAction *entry = menu->addAction(QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
    entry->setToolTip(file);
    entry->setStatusTip(file);
    // The path is copied into the handler because FStoredQueries may be replaced while the menu is
    // still open.
    connect(entry, &QAction::triggered, this, [this, file = file] { LoadStoredQuery(file); });
  }
  // Queries stored meanwhile outside the frame are there the next time.
  ReadStoredQueries();
  return menu;
}

void TFilterFrame::LoadStoredQuery(const QString &AFile)
{
  IFilterQueryEditor *editor = FQueryEditor.get();
  SetAdvancedMode(true);
  FFilterFilename = AFile;
  // Emptied before loading, so a missing editor or a failed load ends with the default text and no
  // click on Apply, instead of running the query chosen before.
  FAdvancedSQL.Clear();
  QString description, text;
  TSQLCondition sql;
  if (editor && editor->LoadStoredQuery(AFile, sql, description, text)) {
    FAdvancedDescription = description;
    FQueryMemo->setPlainText(text);
    FAdvancedSQL = sql;
  }
  if (FAdvancedSQL.IsEmpty())
    FQueryMemo->setPlainText(TTavrinTranslationEngine::GetInstance().MiscString(186));
  else
    FApply->click();
}

QString TFilterFrame::GetFilterDescription() const
{
  if (FAdvancedMode)
    return FAdvancedDescription;
  // The row's text wins over the volumes, so with both set the description names only the row
  // although the condition contains both. A volume text that begins with "<" counts as no
  // description.
  const QString row = FRow->GetDescription();
  if (!row.isEmpty())
    return row;
  const QString volumes = FTree->SelectedVolumesDisplayString();
  return volumes.startsWith(QLatin1Char('<')) ? QString() : volumes;
}

TSQLCondition TFilterFrame::GetSQLArgument(bool AIgnorePictures) const
{
  (void)AIgnorePictures;
  TSQLCondition result;
  if (FAdvancedMode) {
    result = FAdvancedSQL;
  } else {
    // In id order, so that one choice always gives one statement.
    QList<int> ids = VolumeIDs(FTree->SelectedVolumesRegistryString());
    std::sort(ids.begin(), ids.end());
    TSQLCondition volumes;
    for (int i = 0; i < ids.size(); ++i) {
      if (i > 0)
        volumes += QStringLiteral(" OR ");
      volumes += TSQLCondition(QStringLiteral("(tblVolumes.Volume_ID=?)"), {ids.at(i)});
    }
    // AND binds tighter than OR, so several volumes need brackets of their own before the row is
    // added. Ticks "7,3" give "((tblVolumes.Volume_ID=?) OR (tblVolumes.Volume_ID=?))" with the
    // values 3 and 7; a single volume already has its brackets.
    if (ids.size() > 1)
      volumes = TSQLCondition(QStringLiteral("(") + volumes.SQL + QStringLiteral(")"), volumes.Values);
    const TSQLCondition row = FRow->GetCondition();
    // The volumes go first and the row second, in text and values alike, because the values are
    // matched to the question marks by position. With one side empty the AND is left out; with
    // both empty the result is empty and restricts nothing.
    result = volumes;
    if (!volumes.IsEmpty() && !row.IsEmpty())
      result += QStringLiteral(" AND ");
    result += row;
  }
  ShowDescription();
  return result;
}

void TFilterFrame::ShowDescription() const
{
  Glo()->UpdateStatusBar(GetFilterDescription(), 5, -1);
}

bool TFilterFrame::FollowFilterEvent(TTavrinEvent AEventType, const QString &AStateFile)
{
  switch (AEventType) {
  case dvgRefreshFilterFrames:
    // This event drops the selection, while the library and volume events below rebuild the tree
    // and keep it.
    RebuildFilter();
    return true;
  case dvgNewLibrary:
  case dvgNewVolume:
  case dvgDeleteLibrary:
  case dvgDeleteVolume:
  case dvgChangeLibraryName:
  case dvgChangeVolumeName:
    LibrariesChanged();
    return true;
  case dvgResetFilters:
    // The order matters: saving first would store the filter that is about to be cleared.
    ResetFilter();
    SaveFilterState(AStateFile);
    return true;
  default:
    return false;
  }
}

void TFilterFrame::ResetFilter()
{
  SetAdvancedMode(false);
  FSelectedLibraryID = FSelectedVolumeID = -1;
  FTree->ResetTreeView();
  FRow->Reset();
  FAdvancedSQL.Clear();
  FQueryMemo->setPlainText(TTavrinTranslationEngine::GetInstance().MiscString(186));
}

void TFilterFrame::UpdateFilter()
{
  // Remembers the tree's selection in the fields from which RestoreFilter later sets it again.
  FSelectedLibraryID = FTree->SelectedLibraryID();
  FSelectedVolumeID = FTree->SelectedVolumeID();
  ShowDescription();
}

void TFilterFrame::RestoreFilter()
{
  try {
    // Puts the remembered values back into the controls. If a step throws, the rest is skipped and
    // logged, and the frame goes on with what was set so far.
    FTree->SetLibraryAndVolume(FSelectedLibraryID, FSelectedVolumeID);
    FRow->SetRelTypeIndex(FSelectedReleaseType);
    FRow->SetRatingIndex(FSelectedRating);
    ShowDescription();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Filter: the last filter could not be restored: %1").arg(QString::fromUtf8(e.what())),
             elWarning);
  }
}

void TFilterFrame::RethinkLibraries(TAdoConnection *AConnection)
{
  FTree->BuildTree(AConnection ? AConnection : TDatabaseCommandHelper::MainConnection());
}

void TFilterFrame::RebuildFilter()
{
  RethinkLibraries();
  FTree->SetLibraryAndVolume(-1, -1);
}

void TFilterFrame::LibrariesChanged()
{
  // The selection and the ticks are two separate states of the tree. Both are read before the
  // rebuild, which replaces the items, and are set again afterwards.
  const int library = FTree->SelectedLibraryID(), volume = FTree->SelectedVolumeID();
  const QString ticked = FTree->SelectedVolumesRegistryString();
  RethinkLibraries();
  FTree->CheckItemsFromRegistryString(ticked);
  FTree->SetLibraryAndVolume(library, volume);
}

// No separator is inserted, so the data path has to end with one.
QString TFilterFrame::StateFilePath(const QString &AFileName) { return TavrinDataPath() + AFileName; }

void TFilterFrame::WriteFilterStateFile(const QString &AFileName)
{
  const QString path = StateFilePath(AFileName);
  const QString field = FRow->GetSaveText().trimmed();
  // Only the row is written here, not the volumes or an advanced query. An empty row deletes the
  // file, because a leftover one would bring the old condition back at the next restore.
  if (FRow->GetCondition().IsEmpty() || field.isEmpty()) {
    QFile::remove(path);
    return;
  }
  QByteArray text;
  const auto line = [&text](const QByteArray &ALine) { text += ALine + "\r\n"; };
  line(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)");
  line(R"(<template id="#Tavrin2_dbq" description="(Auto)Filter" version="1">)");
  line(R"(<helptext content="AutoStored Query"/>)");
  line(R"(<combine value="0"/>)");
  line(R"(<subtracks value="0"/>)");
  line("<fields>");
  line(Latin1WithReferences(field));
  line("</fields>");
  line("");
  line("</template>");
  // The folder may not exist yet at the first save; mkpath also succeeds when it does.
  QDir().mkpath(QFileInfo(path).absolutePath());
  TFileReplacer file(path);
  file.Write(text);
  file.Commit();
}

void TFilterFrame::SaveStateFile(const QString &AFileName)
{
  try {
    // A failed write is logged and goes no further, so the selection below is still remembered and
    // SaveFilterState can still store the settings.
    WriteFilterStateFile(AFileName);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Filter: %1 could not be written: %2").arg(AFileName, QString::fromUtf8(e.what())),
             elError);
  }
  FSelectedLibraryID = FTree->SelectedLibraryID();
  FSelectedVolumeID = FTree->SelectedVolumeID();
}

void TFilterFrame::SaveFilterState(const QString &AFileName)
{
  // Must come first: it refreshes the two selected IDs that are stored next. The ticks are read
  // straight from the tree.
  SaveStateFile(AFileName);
  TRegTavrin &reg = *Glo()->Reg();
  reg.SetDBE_MediaLibraryFilterLibraryID(FSelectedLibraryID);
  reg.SetDBE_MediaLibraryFilterVolumeID(FSelectedVolumeID);
  reg.SetMediaLibraryFilterVolumes(FTree->SelectedVolumesRegistryString());
}

void TFilterFrame::ReadFilterStateFile(const QString &AFileName)
{
  const QString path = StateFilePath(AFileName);
  // No file means that no row was saved, which is normal: the row stays as it is and nothing is
  // logged.
  if (!QFile::exists(path))
    return;
  try {
    if (FRow->LoadFromFile(path)) {
      // Taken over from the loaded row, so that a later RestoreFilter sets the same release type
      // and rating.
      FSelectedReleaseType = FRow->RelTypeIndex();
      FSelectedRating = FRow->RatingIndex();
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Filter: %1 could not be read: %2").arg(path, QString::fromUtf8(e.what())), elWarning);
  }
}

void TFilterFrame::RestoreCustomViewFilter()
{
  TRegTavrin &reg = *Glo()->Reg();
  // The counterpart of SaveFilterState: it finds the row again only if that was called with this
  // same file name.
  RestoreStoredFilter(reg.DBE_MediaLibraryFilterLibraryID(), reg.DBE_MediaLibraryFilterVolumeID(),
                      reg.MediaLibraryFilterVolumes(), QStringLiteral("MediaLibrary.xml"));
}

void TFilterFrame::RestoreStoredFilter(int ALibraryID, int AVolumeID, const QString &AVolumes, const QString &AFileName)
{
  FSelectedLibraryID = ALibraryID;
  FSelectedVolumeID = AVolumeID;
  FTree->CheckItemsFromRegistryString(AVolumes);
  // RestoreFilter writes the release type and rating remembered so far into the row. The file is
  // read after it, so a saved row has the last word.
  RestoreFilter();
  ReadFilterStateFile(AFileName);
}

} // namespace tavrin
