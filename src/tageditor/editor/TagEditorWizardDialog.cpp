/*
 * Walks a list of files through one shared edit page: the wizard has a step per file, but the
 * steps show the same frame, filled again for the file in turn. Stepping away puts the page's
 * changes into that file's cache or drops the cache when nothing changed, and stepping in loads
 * the new file. Finishing keeps the shown file's edit in memory and hands it, with the file list,
 * to an update thread that writes rows and files. The dialog closes when the thread reports its
 * end; until then closing is refused. The option actions mirror stored settings, read at the start
 * and stored again at the end.
 */
#include "tageditor/editor/TagEditorWizardDialog.h"

#include "ui/controls/QWJFieldPanel.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "shell/commands/ToolWindows.h"
#include "services/tagwrite/ChangedByTagging.h"
#include "tageditor/DTETemplate.h"
#include "viewkit/tagging/TagProgressForm.h"
#include "ui/controls/QWJFieldPanel.h"
#include "tageditor/editor/AutoTrackNumberForm.h"
#include "tageditor/editor/DTEControlCreator.h"
#include "tageditor/fn2t/FN2TPanel.h"
#include "tageditor/fn2t/TagEditorFN2THost.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "shell/options/SettingsForm.h"
#include "ui/controls/QWJBitBtn.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace tavrin {

namespace {

// AIndex picks a string of the translation. Without a translated text, or with an empty one, the
// English fallback is shown, so a missing translation does not give an empty message.
QString EditorText(int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().TagEditorString(AIndex);
  return s.isEmpty() ? QLatin1String(AFallback) : s;
}

void EditorLog(const QString &ALine)
{
  AddToLog(QStringLiteral("ATE: ") + ALine, elInfo, true);
}

} // namespace

TTagEditorWizardDialog::TTagEditorWizardDialog(QWidget *AOwner, TTagEditorWindowServices AServices)
  : TAbstractWizardDialog(AOwner, QStringLiteral("TagEditorWizardDialog"), QStringLiteral("Tag Editor (Advanced)")),
    FServices(std::move(AServices))
{
  setObjectName(QStringLiteral("TagEditorWizardDialog"));
  FTabBar = new QTabBar(EmbedPanel());
  FTabBar->setObjectName(QStringLiteral("TabSet"));
  FTabBar->setAccessibleName(QStringLiteral("Field groups"));
  FTabBar->setUsesScrollButtons(true);
  // Tabs keep the width of their captions, and scroll buttons take over when a template has more
  // of them than fit.
  FTabBar->setExpanding(false);
  if (auto *box = qobject_cast<QBoxLayout *>(EmbedPanel()->layout()))
    box->insertWidget(0, FTabBar);
  // The index goes straight to the page, so the bar and the page must hold their tabs in the same
  // order. BuildEditPage keeps that by adding to both in one loop. The bar is connected before the
  // constructor makes the page, hence the test.
  connect(FTabBar, &QTabBar::currentChanged, this, [this](int AIndex) {
    if (FDTETagFrame)
      FDTETagFrame->ShowTab(AIndex);
  });

  auto option = [this](const char *AName, const char *AText) {
    auto *a = new QAction(QLatin1String(AText), this);
    a->setObjectName(QLatin1String(AName));
    a->setToolTip(QLatin1String(AText));
    a->setCheckable(true);
    return a;
  };
  actSaveID31 = option("actSaveID31", "Save ID3v1 tag");
  actSaveLyrics3 = option("actSaveLyrics3", "Save Lyrics3v2 tag");
  actAutoIncTrack = option("actAutoIncTrack", "Auto increase/decrease track number");
  actAutoSetTotalTracks = option("actAutoSetTotalTracks", "Auto assign total track number");
  actAutoSortOrder = option("actAutoSortOrder", "Auto assign sort order");
  actUseCapitalizer = option("actUseCapitalizer", "Use Auto Correction");
  // The short text replaces the caption alone. The tooltip was set explicitly in option() and
  // stays "Use Auto Correction".
  actUseCapitalizer->setText(QStringLiteral("Capitalizer"));
  actUseCapitalizer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
  AutoExtractArtistsAction = option("AutoExtractArtistsAction", "Auto-extract multiple artists");
  actGetOriginalFileName = option("actGetOriginalFileName", "Auto Assign Original Filename");
  // Unlike option(), this also adds the action to the dialog itself, so it belongs to the window
  // whether or not a bar or menu shows it.
  auto command = [this](const char *AName, const char *AText) {
    auto *a = new QAction(QLatin1String(AText), this);
    a->setObjectName(QLatin1String(AName));
    addAction(a);
    return a;
  };
  actRevert = command("actRevert", "Revert to stored");
  actAll = command("actAll", "&Apply to All >>");
  AutoTrackAction = command("AutoTrackAction", "Auto Track Numbering");
  LockAllAction = command("LockAllAction", "Lock all Controls");
  LockNoneAction = command("LockNoneAction", "Unlock all Controls");
  TagExaminerAction = command("TagExaminerAction", "Examine Tags...");
  connect(TagExaminerAction, &QAction::triggered, this, [this] {
    OpenToolWindow(QStringLiteral("TagExaminer"), TToolWindowRequest{{}, {}, {CurrentFilename(), QString()}, 0, this},
                   QStringLiteral("Tag Examiner"));
  });
  actSubtrackEditor = command("actSubtrackEditor", "Edit Subtracks...");
  actSubtrackEditor->setToolTip(QStringLiteral("Subtrack Editor"));
  connect(actSubtrackEditor, &QAction::triggered, this, [this] {
    OpenToolWindow(QStringLiteral("SubtrackEditor"), TToolWindowRequest{{}, {}, {CurrentFilename()}, 0, this},
                   QStringLiteral("Subtrack Editor"));
  });
  Lyrics3EditorAction = command("Lyrics3EditorAction", "Lyrics3 v2 Editor");
  connect(Lyrics3EditorAction, &QAction::triggered, this, [this] {
    // CurrentFileIndex() equals the file count once the wizard has moved past the last file, so
    // the upper bound is tested before the list is asked for a database ID.
    const int i = CurrentFileIndex();
    if (i < 0 || i >= FFileList.Count())
      return;
    TToolWindowRequest request{{}, QVariantList{FFileList.GetDatabaseID(i)}, {CurrentFilename()}, 0, this};
    OpenToolWindow(QStringLiteral("Lyrics3Editor"), request, QStringLiteral("Lyrics3 v2 Editor"));
  });
  connect(actRevert, &QAction::triggered, this, [this] { Revert(); });
  connect(actAll, &QAction::triggered, this, [this] { ApplyToAll(); });
  connect(AutoTrackAction, &QAction::triggered, this, [this] {
    int start = 1;
    bool total = true;
    if (TAutoTrackNumberForm::AutoTrackNumbering(start, total, this) == QDialog::Accepted)
      AutoTrack(start, total);
  });
  connect(LockAllAction, &QAction::triggered, this, [this] {
    if (FDTETagFrame)
      FDTETagFrame->SetAllLocked(true);
  });
  connect(LockNoneAction, &QAction::triggered, this, [this] {
    if (FDTETagFrame)
      FDTETagFrame->SetAllLocked(false);
  });
  connect(actSaveID31, &QAction::toggled, this, [this] {
    if (FDTETagFrame)
      FDTETagFrame->SetActiveEditingComponents();
  });
  // Switching on fills the shown page at once; switching off leaves the total that is already
  // there. The sort order and capitalizer handlers below work the same way. LoadSettings blocks
  // these signals, so that restoring a setting does not edit fields.
  connect(actAutoSetTotalTracks, &QAction::toggled, this, [this](bool AOn) {
    if (AOn && FDTETagFrame)
      FDTETagFrame->SetTotalTrack(FFileList.Count());
  });
  connect(actAutoSortOrder, &QAction::toggled, this, [this](bool AOn) {
    if (AOn && FDTETagFrame)
      FDTETagFrame->SetSortOrder();
  });
  connect(actUseCapitalizer, &QAction::toggled, this, [this](bool AOn) {
    if (AOn && FDTETagFrame)
      FDTETagFrame->CapitalizeAllFields();
  });

  FBottomBar = new QToolBar(this);
  FBottomBar->setObjectName(QStringLiteral("BottomToolbar"));
  FBottomBar->setAccessibleName(QStringLiteral("Active Settings"));
  FBottomBar->addWidget(new QLabel(QStringLiteral("Active Settings:"), FBottomBar));
  for (QAction *a : {actSaveID31, actSaveLyrics3, actAutoIncTrack, actAutoSetTotalTracks, actAutoSortOrder,
                     actUseCapitalizer, AutoExtractArtistsAction})
    FBottomBar->addAction(a);
  FBottomBar->addSeparator();
  for (QAction *a : {actRevert, AutoTrackAction, LockAllAction, LockNoneAction})
    FBottomBar->addAction(a);
  // "Advanced": the tools for the current file, the locks, numbering and revert.
  TagExaminerAction->setToolTip(QStringLiteral("Examine the current tags for the active file"));
  auto *advanced = new QMenu(QStringLiteral("Advanced"), this);
  advanced->setObjectName(QStringLiteral("AdvancedMenu"));
  QMenu *tools = advanced->addMenu(QStringLiteral("Tools"));
  tools->setObjectName(QStringLiteral("ToolsMenu"));
  tools->addAction(actSubtrackEditor);
  tools->addAction(Lyrics3EditorAction);
  tools->addAction(TagExaminerAction);
  tools->addSeparator();
  tools->addAction(LockAllAction);
  tools->addAction(LockNoneAction);
  advanced->addAction(AutoTrackAction);
  advanced->addAction(actRevert);
  auto *advancedButton = new QToolButton(FBottomBar);
  advancedButton->setObjectName(QStringLiteral("AdvancedButton"));
  advancedButton->setText(QStringLiteral("Advanced"));
  advancedButton->setMenu(advanced);
  advancedButton->setPopupMode(QToolButton::InstantPopup);
  // Put before the bar's first action, which is the "Active Settings:" label. BuildDownloadMenu
  // inserts at the front once more, so the bar reads Download, Advanced, label, options.
  FBottomBar->insertWidget(FBottomBar->actions().value(0), advancedButton);
  BuildDownloadMenu(FBottomBar);
  // Also inserted at position 0, after the tab bar was, so this bar ends up above the tabs despite
  // its object name.
  if (auto *box = qobject_cast<QBoxLayout *>(EmbedPanel()->layout()))
    box->insertWidget(0, FBottomBar);

  auto *all = new TQWJBitBtn(this);
  all->setObjectName(QStringLiteral("AllButton"));
  all->SetAction(actAll);
  // Hidden until ShowCurrentStep finds more than one file in the list.
  all->setVisible(false);
  FAllButton = all;
  ButtonBar()->insertWidget(0, all);

  // Questions and messages go through these two replaceable functions. Ask answers with a
  // QMessageBox button value, and the callers go on only on Yes.
  Ask = [](const QString &AText, const QString &AIdent) {
    return int(DSAConfirm(AText, AIdent) ? QMessageBox::Yes : QMessageBox::No);
  };
  // An empty identifier marks a failure and gives an error box. With an identifier the text goes
  // to DSAInform as information under that name.
  Inform = [](const QString &AText, const QString &AIdent) {
    if (AIdent.isEmpty())
      MessageDlg(AText, mtError, QMessageBox::Ok);
    else
      DSAInform(AText, mtInformation, AIdent);
  };
  // The dialog is passed twice: as the owning widget, and as the ITagEditor through which the page
  // reaches its editor.
  FDTETagFrame = new TTagEditorEditWizardPageFrame(this, this, FServices.Page);
  BuildFN2TPanel();
  // Room for a tab of fields: left to itself the window would open as high as its empty page, placed for the size
  // it had before its content was made (off the screen's lower right).
  SizeBeforeShowing(QSize(900, 660));
  // The destructor sets this back to false, so the session's flag spans the life of the dialog
  // object, not just the time it is visible.
  TTavrinSession::GetInstance()->SetTagEditorRunning(true);
}

// Needs FBottomBar and the embed panel in place. The window callbacks are filled in before the
// host takes them over by move, and they run later, when FFN2TFrame has been set.
void TTagEditorWizardDialog::BuildFN2TPanel()
{
  ToggleFN2TAction = new QAction(QStringLiteral("Filename To Tag"), this);
  ToggleFN2TAction->setObjectName(QStringLiteral("ToggleFN2TAction"));
  ToggleFN2TAction->setToolTip(QStringLiteral("Enable Filename To Tag"));
  ToggleFN2TAction->setCheckable(true);
  TTagEditorFN2TWindow window;
  // The caption bar alone, or the panel's own height.
  window.Collapse = [this](bool ACollapsed) { FFN2TFrame->setMaximumHeight(ACollapsed ? 23 : QWIDGETSIZE_MAX); };
  // Unchecking the action is enough: its toggled handler, connected below, hides the panel.
  window.Close = [this] { ToggleFN2TAction->setChecked(false); };
  window.Settings = [this] {
    // The current switches are stored before the settings window opens, because LoadSettings reads
    // the same settings back after an accept. Without this, options toggled since the last store
    // would be lost.
    StoreSettings();
    TSettingsForm::ShowSettings(7, [this](int AResult) {
      if (AResult != QDialog::Accepted)
        return;
      LoadSettings();
      FFN2TFrame->SetIsVisible(ToggleFN2TAction->isChecked());
      FFN2TFrame->InitializeFN2T();
    }, this);
  };
  FFN2THost = std::make_unique<TTagEditorFN2THost>(*this, [this] { return FDTETagFrame; }, std::move(window));
  FFN2TFrame = CreateFN2TPanel(this, *FFN2THost);
  auto *border = EmbedPanel()->parentWidget() ? qobject_cast<QBoxLayout *>(EmbedPanel()->parentWidget()->layout())
                                              : nullptr;
  // Without a panel, or without a box layout around the embed panel to put it in, the action is
  // hidden and the tag editor works on without this part. Other methods test FFN2TFrame for the
  // same reason.
  if (!FFN2TFrame || !border) {
    ToggleFN2TAction->setVisible(false);
    return;
  }
  // One place after the embed panel, so the file name panel sits next to the page and outside its
  // layout.
  border->insertWidget(border->indexOf(EmbedPanel()) + 1, FFN2TFrame);
  FBottomBar->addSeparator();
  FBottomBar->addAction(ToggleFN2TAction);
  const bool shown = Glo()->Reg()->FN2T_Visible();
  // Set before the toggled handler is connected, so restoring the stored state does not run
  // InitializeFN2T. The panel's visibility is therefore set by hand in the next lines.
  ToggleFN2TAction->setChecked(shown);
  FFN2TFrame->setVisible(shown);
  FFN2TFrame->SetIsVisible(shown);
  FFN2THost->CollapseFN2T(FFN2TFrame->Collapsed());
  connect(ToggleFN2TAction, &QAction::toggled, this, [this](bool AOn) {
    FFN2TFrame->setVisible(AOn);
    FFN2TFrame->SetIsVisible(AOn);
    FFN2TFrame->InitializeFN2T();
  });
}

// The thread reports to callbacks that capture this dialog, so its end is awaited before the
// object goes away. After a normal run DatabaseUpdateFinished has deleted it already and the
// pointer is null.
TTagEditorWizardDialog::~TTagEditorWizardDialog()
{
  if (FUpdateThread) {
    FUpdateThread->wait();
    delete FUpdateThread;
  }
  TTavrinSession::GetInstance()->SetTagEditorRunning(false);
}

// Adds one file with its library ID to the list. It returns true in every case, so the caller
// cannot learn from it whether the list took the file.
bool TTagEditorWizardDialog::AddFileCallback(const QString &AFilename, int AID)
{
  FFileList.AddFile(AFilename, AID, true);
  return true;
}

void TTagEditorWizardDialog::LoadSettings()
{
  TRegTavrin *r = Glo()->Reg();
  // These four have toggled handlers that change the page: its active controls, total track, sort
  // order and capitalization. Blocking them lets the settings be read again while a file is shown,
  // without altering its fields. The other options have no such handler here.
  const QSignalBlocker b1(actSaveID31), b2(actAutoSetTotalTracks), b3(actAutoSortOrder), b4(actUseCapitalizer);
  actSaveID31->setChecked(r->DTE_SaveID31());
  actSaveLyrics3->setChecked(r->DTE_SaveL32());
  actAutoIncTrack->setChecked(r->DTE_AutoIncTrack());
  actAutoSetTotalTracks->setChecked(r->DTE_AutoTotalTrack());
  actAutoSortOrder->setChecked(r->DTE_AutoSetSort());
  actUseCapitalizer->setChecked(r->PREFS_UseCapitalizer());
  AutoExtractArtistsAction->setChecked(r->DTE_AutoExtractArtists());
  actGetOriginalFileName->setChecked(r->DTE_GetOrgFilename());
}

void TTagEditorWizardDialog::StoreSettings()
{
  TRegTavrin *r = Glo()->Reg();
  r->SetDTE_SaveID31(actSaveID31->isChecked());
  r->SetDTE_SaveL32(actSaveLyrics3->isChecked());
  r->SetDTE_AutoIncTrack(actAutoIncTrack->isChecked());
  r->SetDTE_AutoTotalTrack(actAutoSetTotalTracks->isChecked());
  r->SetDTE_AutoSetSort(actAutoSortOrder->isChecked());
  r->SetPREFS_UseCapitalizer(actUseCapitalizer->isChecked());
  r->SetDTE_AutoExtractArtists(AutoExtractArtistsAction->isChecked());
  r->SetDTE_GetOrgFilename(actGetOriginalFileName->isChecked());
  if (FFN2TFrame)
    FFN2TFrame->StoreSettings();
}

// Prepares the run once the list is filled. The same frame is registered once per file, so the
// frame index doubles as the index into FFileList. An empty list returns false and registers
// nothing.
bool TTagEditorWizardDialog::InitSteps()
{
  LoadSettings();
  const int count = FFileList.Count();
  const QString title = EditorText(4, "File %d of %d"), subtitle = EditorText(9, "Edit the tags of %s");
  FInfoCacheList.assign(size_t(count), TInfoCacheItem());
  for (int i = 0; i < count; ++i) {
    const int n = i + 1;
    QString name = paths::NameOf(FFileList.GetFilename(i)).trimmed();
    // A file without a usable name is titled by its position: the third of twelve reads "Untitled
    // Track 3" under the heading "File 3 of 12".
    if (name.isEmpty() || FFileList.GetFilename(i) == QLatin1String("\\"))
      name = FillTemplate(QStringLiteral("Untitled Track %d"), {QString::number(n)});
    RegisterFrame(FDTETagFrame, FillTemplate(title, {QString::number(n), QString::number(count)}), FillTemplate(subtitle, {name}));
  }
  TChangedByTagging::GetInstance().Clear();
  bool go = count > 0;
  if (go)
    FFileList.UACCheckUniqueFolders(go);
  return go;
}

// Two sources count: files flagged as modified in the list, and the shown page, whose changes may
// not have reached the list yet.
bool TTagEditorWizardDialog::AnyChanges() const
{
  for (int i = 0; i < FFileList.Count(); ++i)
    if (FFileList.GetModified(i))
      return true;
  return FDTETagFrame && FDTETagFrame->AnythingChanged();
}

bool TTagEditorWizardDialog::UseCapitalizer() const { return actUseCapitalizer->isChecked(); }
bool TTagEditorWizardDialog::SaveID31() const { return actSaveID31->isChecked(); }
bool TTagEditorWizardDialog::SaveLyrics3() const { return actSaveLyrics3->isChecked(); }
bool TTagEditorWizardDialog::AutoExtractArtists() const { return AutoExtractArtistsAction->isChecked(); }

// On the last file the next index equals the count, so the "(none)" text is returned instead of a
// name.
QString TTagEditorWizardDialog::NextFile() const
{
  const int next = CurrentFileIndex() + 1;
  if (next < FFileList.Count())
    return FFileList.GetFilename(next);
  return EditorText(1, "(none)");
}

// Going forward past the last page, the frame index is kWizardEnd and no list position. It is
// turned into the file count, so with 5 files the result is 5, one behind the last valid index 4.
// Callers must check the range before using it on the list.
int TTagEditorWizardDialog::CurrentFileIndex() const
{
  if (Direction() == wdNext && FrameIndex() == kWizardEnd)
    return FFileList.Count();
  return FrameIndex();
}

QString TTagEditorWizardDialog::CurrentFilename() const
{
  const int i = CurrentIndex();
  return i >= 0 && i < FFileList.Count() ? FFileList.GetFilename(i) : QString();
}

bool TTagEditorWizardDialog::IsEditPage() const
{
  return FDTETagFrame && IsActiveStep(FDTETagFrame->objectName());
}

// Rebuilds the tabs and controls from the active template. Values on the page are not carried
// over, so a caller with edits must cache them first and load the file again afterwards.
void TTagEditorWizardDialog::BuildEditPage()
{
  QString file = ActiveDTETemplate();
  TDTETemplate dte;
  try {
    TDTETemplateManager::ConvertTemplate(file);
    dte = TDTETemplate::LoadDTETemplate(file);
  } catch (const std::exception &e) {
    // A template that cannot be read: the built-in one, so that the window still opens, and the user told why
    // the fields are not the ones chosen.
    const QString reason = QString::fromUtf8(e.what());
    AddToLog(QStringLiteral("ATE: template not read: ") + reason, elError);
    dte = TDTETemplate::FromBytes(TDTETemplate::DefaultTemplate(), QStringLiteral("built-in template"));
    Inform(FillTemplate(EditorText(44, "The tag editor template cannot be used: %s The built-in fields are shown."),
                        {reason}),
           QString());
  }
  const std::vector<TDTEShownTab> tabs = ShownTabs(dte);
  // The field width follows the panel less 48 pixels, with a floor of 400: a panel of 900 gives
  // 852, one of 430 would give 382 and gets 400.
  FDTETagFrame->SetTagWidth(qMax(400, EmbedPanel()->width() - 18 - 30));
  FDTETagFrame->ClearTabs();
  // Removing and adding tabs changes the bar's current index. With its signals blocked, ShowTab is
  // not called on a half-built page; the first tab is chosen explicitly at the end.
  const QSignalBlocker block(FTabBar);
  while (FTabBar->count() > 0)
    FTabBar->removeTab(0);
  for (size_t t = 0; t < tabs.size(); ++t) {
    FDTETagFrame->AddTab(tabs[t].Name);
    QString caption = tabs[t].Name;
    // QTabBar takes a single "&" as a shortcut mark, so it is doubled: "R&B" becomes "R&&B" and is
    // shown as written. The change is made on a copy, and the page's tab keeps the plain name.
    FTabBar->addTab(caption.replace(QLatin1Char('&'), QLatin1String("&&")) + QLatin1Char(' '));
    for (const TDTEShownField &f : tabs[t].Fields)
      FDTETagFrame->CreateControl(f.Control, f.ControlName, f.Label, int(t));
  }
  FDTETagFrame->ShowTab(0);
  FTabBar->setCurrentIndex(0);
}

// Builds the page once and does nothing while FFieldsCreated is set. UseTemplate clears that flag
// to force a new build.
void TTagEditorWizardDialog::RecreateEditPage()
{
  if (FFieldsCreated)
    return;
  BuildEditPage();
  FFieldsCreated = true;
}

// The text of a field on the page, as the search terms for downloads. A template may lack the
// field; the text is then empty, as it is for a blank one.
QString TTagEditorWizardDialog::PageText(const char *AKey) const
{
  const TAbstractContainer *c = FDTETagFrame ? FDTETagFrame->GetContainerItem(QLatin1String(AKey)) : nullptr;
  return c ? c->Content() : QString();
}

void TTagEditorWizardDialog::BuildDownloadMenu(QToolBar *ABar)
{
  // Downloads passed in by the opener are kept; otherwise the standard ones are made here. The
  // menu handlers below can therefore use the pointer without testing it.
  if (!FServices.Downloads)
    FServices.Downloads = std::make_shared<TFileListTaggerDownloads>();
  auto *menu = new QMenu(QStringLiteral("Download"), this);
  menu->setObjectName(QStringLiteral("DownloadMenu"));
  auto item = [this, menu](const char *AName, const char *AText, auto AHandler) {
    QAction *a = menu->addAction(QLatin1String(AText));
    a->setObjectName(QLatin1String(AName));
    connect(a, &QAction::triggered, this, AHandler);
    return a;
  };
  using TK = TFileListTaggerDownloads;
  DownloadAlbumPictureAction = item("DownloadAlbumPictureAction", "Album Picture", [this] {
    const QString picture = FServices.Downloads->DownloadPicture(this, TK::pkAlbum, PageText("TMART"), PageText("TALB"));
    if (FDTETagFrame)
      FDTETagFrame->ApplyAlbumPictureFromPlugin(picture);
  });
  menu->addSeparator();
  DownloadArtistInformationAction = item("DownloadArtistInformationAction", "Artist/Group Information", [this] {
    QString picture, biography;
    // When the download reports false, neither the picture nor the biography is touched.
    if (!FServices.Downloads->DownloadArtistInfo(this, PageText("TMART"), picture, biography) || !FDTETagFrame)
      return;
    FDTETagFrame->ApplyArtistPictureFromPlugin(picture);
    // A biography of nothing but spaces is dropped, so it cannot replace the text the field holds.
    // The lyrics below are treated alike.
    if (!biography.trimmed().isEmpty())
      FDTETagFrame->ApplyBiographyFromPlugin(biography);
  });
  DownloadArtistPictureAction = item("DownloadArtistPictureAction", "Artist/Group Picture", [this] {
    const QString picture = FServices.Downloads->DownloadPicture(this, TK::pkArtist, PageText("TMART"), QString());
    if (FDTETagFrame)
      FDTETagFrame->ApplyArtistPictureFromPlugin(picture);
  });
  menu->addSeparator();
  DownloadLyricsAction = item("DownloadLyricsAction", "Lyrics", [this] {
    const QString lyrics = FServices.Downloads->DownloadLyrics(this, PageText("TMART"), PageText("TITL"));
    if (FDTETagFrame && !lyrics.trimmed().isEmpty())
      FDTETagFrame->ApplyLyricsFromPlugin(lyrics);
  });
  menu->addSeparator();
  DownloadTrackInfomationAction = item("DownloadTrackInfomationAction", "Track Information (Files)",
                                       [this] { DownloadTrackInformation(false); });
  DownloadTrackInfomationAudioCDAction = item("DownloadTrackInfomationAudioCDAction", "Track Information (Audio CD)",
                                              [this] { DownloadTrackInformation(true); });
  auto *button = new QToolButton(ABar);
  button->setObjectName(QStringLiteral("DownloadButton"));
  button->setText(QStringLiteral("Download"));
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
  ABar->insertWidget(ABar->actions().value(0), button);
}

void TTagEditorWizardDialog::DownloadTrackInformation(bool AAudioCD)
{
  // The look-up window writes what the user accepts into the files' caches; the page then reads them again.
  // The page's own edits go into its file's cache first: the rows start from the caches.
  if (FDTETagFrame && FFieldsCreated)
    CacheOrRemove();
  TTrackInfoDownload request;
  request.AudioCD = AAudioCD;
  request.WriteTagCaches = &FFileList;
  // Tells the look-up which fields the user has locked on the page. A field the template does not
  // show is not reported as locked.
  if (FDTETagFrame)
    request.LockedFields = FDTETagFrame->GetLockedFields();
  for (int i = 0; i < FFileList.Count(); ++i)
    request.Files << FFileList.GetFilename(i);
  request.Artist = PageText("TMART");
  request.Album = PageText("TALB");
  request.Command = AAudioCD ? QStringLiteral("Track Information (Audio CD)") : QStringLiteral("Track Information (Files)");
  TPluginXMLParser answer;
  // On success the settings and the shown file are read again, with the caches in use. Otherwise
  // the page stays as it is; its edits are still on it and also in the cache written above.
  if (FServices.Downloads->DownloadTrackInfo(this, request, answer)) {
    LoadSettings();
    LoadCurrentFile(false, false);
  }
}

// Must run before the page is filled with another file or rebuilt, since it holds the values of
// one file at a time. Dropping the cache of an unchanged file keeps a later load from reading old
// values out of it.
void TTagEditorWizardDialog::CacheOrRemove()
{
  if (FDTETagFrame->AnythingChanged())
    FDTETagFrame->CacheFile(SaveID31(), SaveLyrics3());
  else
    FDTETagFrame->RemoveCacheFile();
}

void TTagEditorWizardDialog::ShowCurrentStep()
{
  // The name of the step being left is taken before the base class switches to the new one.
  const QString left = OldStep();
  TAbstractWizardDialog::ShowCurrentStep();
  // Handed to LoadFile with the automatic numbering: 1 counts the track up when going forward, -1
  // counts it down when going back.
  FTrackDelta = Direction() == wdNext ? 1 : -1;
  const bool edit = IsEditPage();
  FBottomBar->setVisible(edit);
  FTabBar->setVisible(edit);
  FAllButton->setVisible(FrameIndex() >= 0 && FFileList.Count() > 1);
  if (!edit)
    return;
  if (!FFieldsCreated) {
    // On the first visit the fields are just being made, so there is no earlier file to put into a
    // cache.
    RecreateEditPage();
  } else if (left == FDTETagFrame->objectName()) {
    // The notice about locked fields is left out while "Apply to All" runs; ApplyToAll has asked
    // about them beforehand.
    if (!FAllFilesRunning && FDTETagFrame->AnyLockedControls())
      Inform(EditorText(40, "Locked fields keep their values and are written into every following file."),
             QStringLiteral("Tag Editor Locked Fields"));
    CacheOrRemove();
  }
  LoadCurrentFile(false, false);
  // With a single file the first page is also the last, so the wizard can be finished at once.
  if (FFileList.Count() == 1)
    FinishState(true);
}

// Fills the page for the current step. ADoNotUseCache ignores a cached edit and is used by Revert;
// AFromFilenameToTag picks which of the panel's two processing calls runs. An index outside the
// list leaves the page untouched.
void TTagEditorWizardDialog::LoadCurrentFile(bool ADoNotUseCache, bool AFromFilenameToTag)
{
  const int i = CurrentIndex();
  if (i < 0 || i >= FFileList.Count())
    return;
  const bool offline = TTavrinSession::GetInstance()->OfflineMode();
  const QString file = FFileList.GetFilename(i);
  // The library row alone is edited unless the file exists, is no CDA file and the session is
  // online. An existing MP3 is opened when online; the same file offline, or a CD track, goes
  // through its row.
  bool databaseOnly = true;
  if (FFileList.GetExists(i) && !TQWJClassHelperBase::IsCDAFile(file))
    databaseOnly = offline;
  if (!FFileList.GetExists(i) || offline)
    Inform(EditorText(43, "The file is not available: its library entry is edited."),
           QStringLiteral("Tag Editor OfflineX"));
  EditorLog(QStringLiteral("LoadFile: %1, idx: %2, tot: %3").arg(file).arg(i).arg(FFileList.Count()));
  // Every field is cleared and filled again: each control is repainted once, in the colour it ends with.
  const TFieldPaintBatch paintOnce;
  FDTETagFrame->ClearControls(actAutoIncTrack->isChecked());
  FDTETagFrame->LoadFile(file, FFileList.GetCacheName(i), FTrackDelta, actGetOriginalFileName->isChecked(),
                         actAutoIncTrack->isChecked(), actAutoSortOrder->isChecked(), FrameIndex() == 0,
                         FFileList.GetDatabaseID(i), databaseOnly, actAutoSetTotalTracks->isChecked(),
                         FFileList.Count(), i, ADoNotUseCache);
  EditorLog(QStringLiteral("File loaded"));
  const TSupportedTags &s = FDTETagFrame->SupportedTags();
  // What can be switched depends on the tags the loaded file supports, so this has to follow
  // LoadFile. Disabling an option does not uncheck it, and its setting survives a file that cannot
  // use it.
  actSaveID31->setEnabled(s.ID3v1);
  actSaveLyrics3->setEnabled(s.Lyrics3);
  actAutoSortOrder->setEnabled(s.ID3v2 || s.Ogg || s.WMA || s.APE || s.Database || s.M4A);
  actGetOriginalFileName->setEnabled(s.ID3v2 || s.M4A);
  // Subtracks are kept in tags of these kinds only.
  actSubtrackEditor->setEnabled(s.ID3v2 || s.Ogg || s.APE || s.M4A);
  Lyrics3EditorAction->setEnabled(s.Lyrics3);
  // The file's name read into the page; the automatic numbering wins over it.
  if (FFN2TFrame && !file.isEmpty()) {
    // Read before the panel runs, since the name may carry a track number as well. If the
    // automatic count gave 5 and the name says 03, the 5 is put back, provided that both the panel
    // and the numbering are on.
    const int current = FDTETagFrame->CurrentTrack();
    const int total = FDTETagFrame->TotalTrack();
    FFN2TFrame->SetIsVisible(ToggleFN2TAction->isChecked());
    AFromFilenameToTag ? FFN2TFrame->FN2TProcess() : FFN2TFrame->FN2TProcessEx();
    if (ToggleFN2TAction->isChecked() && actAutoIncTrack->isChecked()) {
      FDTETagFrame->SetCurrentTrack(current);
      FDTETagFrame->SetTotalTrack(total);
    }
  }
  // Done last, so that the sort fields follow artist, album and title as the panel may just have
  // filled them.
  if (actAutoSortOrder->isChecked())
    FDTETagFrame->SetSortOrder();
  EditorLog(QStringLiteral("Options set"));
}

void TTagEditorWizardDialog::FinishWizard()
{
  EditorLog(QStringLiteral("FinishWizard"));
  // The shown file's edit goes to the save as it is in memory; only the files stepped away from have caches.
  FShownEdit.reset();
  if (!FDTETagFrame->AnythingChanged())
    FDTETagFrame->RemoveCacheFile();
  else if (std::optional<TTagWriteItem> edit = FDTETagFrame->TakeEdit(SaveID31(), SaveLyrics3()))
    FShownEdit.emplace(FDTETagFrame->ThisTrackNumber(), std::move(*edit));
  ApplyTags();
}

// Each path through here ends in CloseApplied: at once when there is nothing to do, otherwise from
// DatabaseUpdateFinished when the thread is done.
void TTagEditorWizardDialog::ApplyTags()
{
  EditorLog(QStringLiteral("ApplyTags"));
  FQuitWithoutAsk = true;
  if (!AnyChanges()) {
    EditorLog(QStringLiteral("No changes"));
    CloseApplied();
    return;
  }
  const bool offline = TTavrinSession::GetInstance()->OfflineMode();
  // Without a library (the editor opened on files alone) there are no rows to update, and offline no files.
  if (!FServices.Update.Module && offline) {
    CloseApplied();
    return;
  }
  TTavrinSession::GetInstance()->SetUpdatingDatabase(true);
  // A copy, so the mode and write settings of this run do not change the services the dialog was
  // opened with.
  TTagEditorUpdateServices services = FServices.Update;
  services.OfflineMode = offline;
  services.WriteSettings = TTagWriteService::TSettings::FromSession();
  std::map<int, TTagWriteItem> edits;
  if (FShownEdit)
    edits.emplace(FShownEdit->first, std::move(FShownEdit->second));
  FShownEdit.reset();
  FProgress = new TTagProgressForm(this);
  // The form deletes itself when closed, so DatabaseUpdateFinished closes it and does not delete
  // it.
  FProgress->setAttribute(Qt::WA_DeleteOnClose);
  FProgress->setWindowModality(Qt::WindowModal);
  FProgress->SetParams(1, FFileList.Count());
  FProgress->CurrentStatusDynamicLabel()->setText(QStringLiteral("Updating database"));
  // Keeps the user from stepping or editing while the thread works. DatabaseUpdateFinished enables
  // the dialog again.
  setEnabled(false);
  FProgress->show();
  // One call: the rows, then the files, written by the service with the background writer held; one end back.
  FUpdateThread = TTagEditorUpdateThread::Start(
      FFileList, services, std::move(edits), this,
      [this](int AIterator, int AMax, const QString &AFile, const QString &AStatus) {
        if (!FProgress)
          return;
        // Two kinds of report arrive here. One with a status text just replaces the label. One
        // without it is progress, with AIterator counted from 1: item 3 of 10 sets the bar to 2 of
        // 10 and shows "Updating item 3 of 10".
        if (!AStatus.isEmpty()) {
          FProgress->CurrentStatusDynamicLabel()->setText(AStatus);
          return;
        }
        FProgress->SetParams(AIterator - 1, AMax);
        FProgress->CurrentStatusDynamicLabel()->setText(
            QStringLiteral("Updating item %1 of %2: %3").arg(AIterator).arg(AMax).arg(paths::NameOf(AFile)));
      },
      [this] { DatabaseUpdateFinished(); });
}

// Collects the thread's results before deleting it, then tells the user what failed and closes.
// The wait makes sure that the thread has really ended before its data is read.
void TTagEditorWizardDialog::DatabaseUpdateFinished()
{
  FUpdateThread->wait();
  FApplyError = FUpdateThread->Error();
  // The worker copied the list: the copy-original flags it cleared are ours too.
  if (FUpdateThread->Committed())
    for (int i = 0; i < FFileList.Count(); ++i)
      if (FFileList.GetModified(i) && FFileList.GetExists(i) && !TTavrinSession::GetInstance()->OfflineMode())
        FFileList.SetCopyOriginalContents(i, false);
  // Files that could not be written kept their rows; the tag writer does not get them either.
  QStringList unwritable;
  for (const TTagEditorUpdateThread::TUnwritableFile &f : FUpdateThread->UnwritableFiles()) {
    FFileList.SetModified(f.Index, false);
    unwritable << QStringLiteral("%1: %2").arg(FFileList.GetFilename(f.Index), f.Reason);
  }
  // A write that failed left the file as it was, and its rows were read again from it.
  for (const TTagSaveError &e : FUpdateThread->WriteFailures()) {
    // A failure names its file and not its index, so the whole list is searched. If the same name
    // is listed twice, both entries lose their flag.
    for (int i = 0; i < FFileList.Count(); ++i)
      if (FFileList.GetFilename(i) == e.ExceptionFile)
        FFileList.SetModified(i, false);
    unwritable << QStringLiteral("%1: %2").arg(e.ExceptionFile, e.ExceptionMessage);
  }
  delete FUpdateThread;
  // Besides marking the end of the run, the null pointer lets reject and closeEvent close the
  // window again.
  FUpdateThread = nullptr;
  if (FProgress)
    FProgress->close();
  setEnabled(true);
  EditorLog(QStringLiteral("OnTerminateDBUpdateThread"));
  if (!FApplyError.isEmpty())
    Inform(QStringLiteral("The library could not be updated: ") + FApplyError, QString());
  if (!unwritable.isEmpty())
    Inform(EditorText(45, "These files could not be written: their tags and library entries are as they were.") +
               QStringLiteral("\n\n") + unwritable.join(QLatin1Char('\n')),
           QString());
  CloseApplied();
}

// FApplied depends on the library update alone: files that could not be written were reported, but
// do not make it false. SetProcessed also ends the chain of AllFilesStep.
void TTagEditorWizardDialog::CloseApplied()
{
  FApplied = FApplyError.isEmpty();
  EditorLog(QStringLiteral("After ApplyTags"));
  SetProcessed(true);
  StoreSettings();
  done(QDialog::Accepted);
}

// Walks through the remaining files as if the user had pressed Next. The questions come before any
// state changes, so a No to one of them leaves the page and the wizard as they were.
void TTagEditorWizardDialog::ApplyToAll()
{
  if (actAutoIncTrack->isChecked() &&
      Ask(EditorText(32, "The track number is counted on for every file. Go on?"),
          QStringLiteral("Tag Editor AutoIncTrack")) != QMessageBox::Yes)
    return;
  if (actAutoSetTotalTracks->isChecked() &&
      Ask(EditorText(33, "Every file gets the number of files as its total. Go on?"),
          QStringLiteral("Tag Editor AutoSetTotalTracks")) != QMessageBox::Yes)
    return;
  if (FDTETagFrame->AnyLockedControls() &&
      Ask(EditorText(39, "The locked fields are written into every remaining file. Go on?"),
          QStringLiteral("Tag Editor All Locked Control")) != QMessageBox::Yes)
    return;
  FDTETagFrame->setVisible(false);
  FAllFilesRunning = true;
  FDTETagFrame->SetAllFilesRunning(true);
  // One step per turn of the event loop: the window stays responsive and nothing nests.
  QTimer::singleShot(0, this, [this] { AllFilesStep(); });
}

void TTagEditorWizardDialog::AllFilesStep()
{
  // Asked on entry too, because the wizard may have been processed between the scheduling of this
  // step and its turn.
  if (!FAllFilesRunning || Processed())
    return;
  Next();
  if (!Processed())
    QTimer::singleShot(0, this, [this] { AllFilesStep(); });
}

// Both halves are needed: the cache is removed so that the dropped edit is not saved, and the load
// is told not to use one, so the stored values come back.
void TTagEditorWizardDialog::Revert()
{
  FDTETagFrame->RemoveCacheFile();
  LoadCurrentFile(true, false);
}

// The shown edits are cached first, so the numbering is laid over them and the reload brings back
// both.
void TTagEditorWizardDialog::AutoTrack(int AInitialTrack, bool AUseTotal)
{
  CacheOrRemove();
  FDTETagFrame->AutoTrackNumbering(AInitialTrack, AUseTotal);
  LoadCurrentFile(false, false);
}

// BuildEditPage is given no file name and asks for the active template, so the choice is stored
// first. Edits are cached before the old controls go; the load at the end reads them into the new
// ones.
void TTagEditorWizardDialog::UseTemplate(const QString &AFile)
{
  Glo()->Reg()->SetDTE_LastTemplate(AFile);
  if (FFieldsCreated) {
    CacheOrRemove();
    FFieldsCreated = false;
  }
  RecreateEditPage();
  LoadCurrentFile(false, false);
}

// Refused while the update thread runs, since its callbacks use this dialog. Otherwise the user is
// asked once, unless the tags were just applied.
void TTagEditorWizardDialog::reject()
{
  if (FUpdateThread)
    return;
  if (!FQuitWithoutAsk &&
      Ask(EditorText(29, "Close the tag editor without saving the changes?"), QStringLiteral("Tag Editor Close")) !=
          QMessageBox::Yes)
    return;
  FQuitWithoutAsk = true;
  StoreSettings();
  TAbstractWizardDialog::reject();
}

void TTagEditorWizardDialog::closeEvent(QCloseEvent *AEvent)
{
  if (FUpdateThread || (!FQuitWithoutAsk && Ask(EditorText(29, "Close the tag editor without saving the changes?"),
                                                QStringLiteral("Tag Editor Close")) != QMessageBox::Yes)) {
    AEvent->ignore();
    return;
  }
  // Set before the base class is called: QDialog's close handling goes through reject(), which
  // would otherwise ask the same question a second time.
  FQuitWithoutAsk = true;
  StoreSettings();
  TAbstractWizardDialog::closeEvent(AEvent);
}

} // namespace tavrin
