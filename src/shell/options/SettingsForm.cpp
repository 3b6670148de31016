/*
 * Runs the options dialog: the constructor copies the settings and several rule lists into
 * members, the pages edit those copies, and SaveSettings writes them back when the dialog is
 * accepted. FValues holds the control values by object name, for pages shown or not, and a page's
 * widgets are built from the table's rows on its first visit. A user's change goes from a widget's
 * signal into FValues and then through ValueChanged to the rules and enabled states; FShowing
 * marks changes the code makes itself. done() checks the values before it saves. Some actions take
 * effect at once whatever button closes the dialog, such as a language change or restored
 * warnings.
 */
#include "shell/options/SettingsForm.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/LanguageManager.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/cache/ContentCache.h"
#include "database/explorer/CustomBrowserViewHelper.h"
#include "platform/ado/AdoRecordset.h"
#include "foundation/Journal.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/PartyModePasswordForm.h"
#include "shell/options/ExternalApplicationsPage.h"
#include "shell/options/OptionsPages.h"
#include "shell/options/SmallSettingsDialogs.h"
#include "ui/controls/ColorPickerButton.h"
#include "ui/controls/QWJHTMLColorEditEx.h"
#include "ui/controls/QWJSpinEditXP.h"
#include "ui/controls/QWJURLLabel.h"
#include "ui/controls/WindowsXPStaticListView.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTemporaryFile>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace tavrin {

namespace settingsform {

QString OptionsSetting(int AIndex) { return TTavrinTranslationEngine::GetInstance().SettingsString(AIndex); }
QString OptionsMisc(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

QString PageCaption(int APage)
{
  return OptionsPageCaption(APage);
}

// What a page that waits for a part of the program not built yet says on it.
QString NotBuiltNote(const QString &AWhat)
{
  return QStringLiteral("%1 is not available in this version yet; the page keeps its stored settings.").arg(AWhat);
}

// A wrapped line of text added to a page.
QLabel *AddNote(QVBoxLayout *ALayout, QWidget *APageWidget, const QString &AText)
{
  auto *l = new QLabel(AText, APageWidget);
  l->setWordWrap(true);
  ALayout->addWidget(l);
  return l;
}

// A page's scroll area asks for a fixed room: the dialog's size is its own (restored or 900 by 640), so the
// layouts need not work out every control of the page to learn what the area would like.
class TOptionsPageScrollArea : public QScrollArea
{
public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override { return {640, 480}; }
};

// A Number row becomes a slider instead of a spin edit through its name alone. The comparison is
// case-sensitive, so renaming a control can change the widget it gets.
bool IsTrackBar(const TSettingsControlRow &ARow) { return QByteArray(ARow.Object).endsWith("TrackBar"); }

// A list of rules in a group box of a page, with its column of buttons at the right.
struct TRuleList
{
  QTreeView *View = nullptr;
  QStandardItemModel *Model = nullptr;
  QList<QPushButton *> Buttons;
  // Row of the current index, -1 without one. Qt keeps the current index apart from the selection,
  // so a row can be current while nothing is selected; code that acts on chosen rows may have to
  // ask the selection model too.
  int Current() const { return View->currentIndex().isValid() ? View->currentIndex().row() : -1; }
};

// Builds the list, its model and its buttons inside AGroup, which owns them; the returned struct
// holds plain pointers and may be copied into handlers. Buttons come back in the order of
// AButtons, and callers pick them by position, so a caller that reorders its captions must change
// its indexes as well.
TRuleList AddRuleList(QGroupBox *AGroup, QVBoxLayout *ALayout, const QString &AName, const QStringList &AColumns,
                      std::initializer_list<std::pair<const char *, const char *>> AButtons)
{
  TRuleList list;
  auto *h = new QHBoxLayout;
  ALayout->addLayout(h);
  // The group box is the model's parent on purpose: ShowFilenameToTagList finds the view belonging
  // to a model by searching below model->parent().
  list.Model = new QStandardItemModel(0, int(AColumns.size()), AGroup);
  list.Model->setHorizontalHeaderLabels(AColumns);
  list.View = new QTreeView(AGroup);
  list.View->setObjectName(AName);
  list.View->setAccessibleName(AGroup->title());
  list.View->setRootIsDecorated(false);
  // Cells cannot be typed into. A rule changes through a dialog that updates the dialog's copy of
  // the rules and then refills the model; text edited in place would reach the model but not that
  // copy.
  list.View->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list.View->setModel(list.Model);
  list.View->setMinimumHeight(200);
  h->addWidget(list.View, 1);
  auto *buttons = new QVBoxLayout;
  h->addLayout(buttons);
  for (const auto &[name, caption] : AButtons) {
    auto *b = new QPushButton(QString::fromLatin1(caption), AGroup);
    b->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(b);
    list.Buttons << b;
  }
  buttons->addStretch(1);
  return list;
}

// The buttons that act on chosen rows are enabled while a row is chosen.
void EnableWhileChosen(const TRuleList &AList, const QList<QPushButton *> &AButtons)
{
  QTreeView *view = AList.View;
  // The handler keeps its own copy of the button list, because the list passed in is gone by the
  // time a signal arrives. The view is the context object of the connections below, so they end
  // with it.
  auto states = [view, AButtons] {
    const bool chosen = view->selectionModel()->hasSelection();
    for (QPushButton *b : AButtons)
      b->setEnabled(chosen);
  };
  // Run once by hand, as no signal has come yet and new buttons start enabled.
  states();
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, states);
  // A model reset drops the selection without a selectionChanged signal, so the buttons need this
  // one as well.
  QObject::connect(AList.Model, &QAbstractItemModel::modelReset, view, states);
  QObject::connect(AList.Model, &QAbstractItemModel::rowsRemoved, view, states);
}

// The lines of a memo as a list of names: each trimmed, blank ones left out.
QStringList NameLines(const QString &AText)
{
  // Spaces go from the ends of a line, not from its middle: "  a b  ", a blank line and "c " give
  // the two names "a b" and "c".
  QStringList names;
  for (const QString &line : AText.split(QLatin1Char('\n')))
    if (const QString name = line.trimmed(); !name.isEmpty())
      names << name;
  return names;
}

} // namespace settingsform

using namespace settingsform;

// Builds the dialog under a wait cursor and opens it without blocking: the call returns while the
// dialog is still up, and the outcome comes through ADone. An exception from the constructor, such
// as a database error, is passed on to the caller.
TSettingsForm *TSettingsForm::ShowSettings(int APage, TDone ADone, QWidget *AOwner)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TSettingsForm *f = nullptr;
  try {
    f = new TSettingsForm(AOwner ? AOwner : Glo()->Owner());
  } catch (...) {
    // Qt stacks override cursors, so each set needs its restore. Without this one a failed
    // construction would leave the whole program with the wait cursor.
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  // The dialog frees itself when it closes, so the returned pointer must not be used after that.
  f->setAttribute(Qt::WA_DeleteOnClose);
  // The constructor has already shown page 0. GotoPage ignores a negative page and one that is not
  // in the list, and page 0 then stays up.
  f->GotoPage(APage);
  f->FPageList->setFocus();
  // An empty ADone is allowed. When done() turns down an OK because a check or the saving failed,
  // it returns before the base class is reached, so the callback waits for the attempt that really
  // closes the dialog.
  QObject::connect(f, &QDialog::finished, f, [ADone = std::move(ADone)](int AResult) {
    if (ADone)
      ADone(AResult);
  });
  f->open();
  return f;
}

TSettingsForm *TSettingsForm::ShowPluginOptions(int AType, TDone ADone, QWidget *AOwner)
{
  // Page 16 holds the download type list. It has to be built before SetPluginType runs, which then
  // finds the list among the controls and switches the type through it, so list and plug-ins stay
  // in step.
  TSettingsForm *f = ShowSettings(16, std::move(ADone), AOwner);
  f->SetPluginType(AType);
  return f;
}

// Loads everything the pages edit before the first page is built, because BuildPage fills its
// widgets from these members. The external applications, the sound devices and the two files of
// ReadFiles are left for later and fetched on first need.
TSettingsForm::TSettingsForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("SettingsForm"))
{
  setWindowTitle(QStringLiteral("Options"));
  HeaderInfoLabel()->setText(QStringLiteral("Customize Tavrin to fit your needs"));
  setAccessibleName(QStringLiteral("Options"));
  TRegTavrin &reg = *Glo()->Reg();
  // The values before any change. PlayerChanged compares them with the stored settings after
  // saving, ListDevices uses the device number to find its place in the list, and done() uses the
  // last one to see whether autostart was switched on just now.
  FOldPlayerType = reg.PREFS_PlayerType();
  FOldPlayerDevice = reg.PREFS_BASSSoundDevice();
  FOldPlayerBuffer = reg.PREFS_BASSBuffer();
  FOldAutostartCAD = reg.PREFS_AutostartCAD();

  auto *layout = new QHBoxLayout(EmbedPanel());
  layout->setContentsMargins(6, 6, 6, 6);
  FPageList = new TWindowsXPStaticListView(EmbedPanel());
  FPageList->setObjectName(QStringLiteral("LV"));
  FPageList->setAccessibleName(QStringLiteral("Pages"));
  FPageList->SetLineStartColor(RGBColor(0xA6, 0xCA, 0xF0));
  FPageList->SetLineEndColor(0xFFFFFF);
  FPageList->setFixedWidth(210);
  FPageList->setColumnHidden(1, true);
  FPageList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(FPageList);
  FStack = new QStackedWidget(EmbedPanel());
  FStack->setObjectName(QStringLiteral("PageControl"));
  // Shown for headings and for rows outside the list, which have no page of their own.
  FEmptyPage = new QLabel(FStack);
  FStack->addWidget(FEmptyPage);
  layout->addWidget(FStack, 1);

  AddOkCancelButtons(this);

  // The load steps: the table's controls, then the dialog's own values.
  FValues = TSettingsControlTable::Load(reg);
  const int xp = reg.PREFS_UseXPSorting();
  // The setting has three states behind one check box. 0 stays 0: the box is greyed and 0 is
  // written back. 1 shows the box unchecked, and 2 shows it checked. Other numbers count as 2, so
  // a stored 5 appears checked and is saved as 2.
  FXPSorting = xp == 0 || xp == 1 ? xp : 2;
  FValues.insert(QStringLiteral("UseXPSortingCheckBox"), FXPSorting == 2);
  // Two stored flags become one choice of three, replacing whatever the table loaded under this
  // name. PREFS_TrueID323 wins: if it is set the choice is 0 whatever the other flag says. Without
  // it, compatible mode gives 1 and neither flag gives 2. SaveSettings turns the index back into
  // the two flags.
  if (reg.PREFS_TrueID323())
    FValues.insert(QStringLiteral("ID323RadioButton"), 0);
  else
    FValues.insert(QStringLiteral("ID323RadioButton"), reg.PREFS_SaveTagsInCompatibleMode() ? 1 : 2);
  // Only the internal player exists here: a stored outside player shows it.
  if (const int player = FValues.value(QStringLiteral("UseInternalPlayerRadioButton")).toInt(); player >= 1 && player <= 3)
    FValues.insert(QStringLiteral("UseInternalPlayerRadioButton"), 0);
  FValues.insert(QStringLiteral("PartyModeCheckBox"), TTavrinSession::GetInstance()->PartyModeActive());
  // The edit starts empty instead of showing the stored password. SaveSettings stores its text
  // only when FPartyPasswordChanged is set, so an untouched field leaves the stored password as it
  // is.
  FValues.insert(QStringLiteral("PartyModePasswordEdit"), QString());
  // The rules otherwise run when a value changes. Run here on the loaded values, they settle
  // stored settings that contradict each other, for example an XFade start below its interval,
  // before a page shows them or SaveSettings writes them.
  for (const char *o : {"UseSortOrderCheckBox", "XFadeIntervalQWJSpinEditXP", "LastFMUserNameEdit", "SaveITunesTagsCheckBox",
                        "PlayerScrollTitleCheckBox"})
    ApplyValueRules(QString::fromLatin1(o));
  // One text with three meanings: empty moves no remaining files, "*" moves all of them, and
  // anything else is the list of file types. FRemainingTypes keeps the text for the types edit
  // apart from it, so that "*" does not appear there as a type.
  FRemainingFiles = reg.RENW_RemainingFilesToMove();
  if (FRemainingFiles != QLatin1String("*"))
    FRemainingTypes = FRemainingFiles;
  {
    // The two lists are matched by position after empty parts are dropped. An order of "3;1;7"
    // with "1;0" as visible gives type 3 shown, type 1 hidden and type 7 shown. Only the exact
    // text "1" counts as shown.
    const QStringList order = reg.MusicLibraryRootOrderList().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList visible = reg.MusicLibraryRootVisibleList().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < order.size(); ++i) // a type that is no number reads 0; a missing visible entry, shown
      FGroupings << qMakePair(order[i].trimmed().toInt(), i >= visible.size() || visible[i] == QLatin1String("1"));
  }
  if (TDatabaseCommandHelper::MainConnection()) { // a database error reaches the caller
    // Fields are read by their position in the SELECT, so the column list and the Field() numbers
    // must change together: 2 is AutoSync and 3 is VolumePath_ID, the key SaveSettings updates by.
    // Without a main connection FAutoSync stays empty, and saving then sends no UPDATE.
    const auto rows = TDatabaseCommandHelper::OpenDataSet(
        nullptr, QStringLiteral("SELECT path, volume_id, AutoSync, VolumePath_ID FROM tblVolumePaths"));
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
      FAutoSync << TAutoSyncFolder{rows->Field(0).toString(), rows->Field(1).toInt(), rows->Field(3).toInt(),
                                   rows->Field(2).toInt() == 1};
  }
  // A null pointer is expected here and leaves FRules at its defaults. Pages 5 and 6 then show a
  // note instead of controls, and SaveSettings skips the rules too, so the defaults are not
  // written anywhere.
  if (IAutoCorrectionSettings *rules = AutoCorrectionSettings())
    FRules = rules->Rules();
  if (IFilenameToTagSettings *fn2t = FilenameToTagSettings())
    FFn2t = fn2t->Lists();
  {
    // The handler is shared by the whole program, so its entries are copied. Edits on the page
    // stay in FArtistRules, and Cancel leaves the rules in use untouched.
    const TExtractArtistsListHandler &artists = TExtractArtistsListHandler::GetInstance();
    for (int i = 0; i < artists.Count(); ++i)
      FArtistRules.Commands << artists.GetItem(i);
    for (int i = 0; i < artists.ExcludeCount(); ++i)
      FArtistRules.Excluded << artists.GetExcludeCommand(i);
  }
  // The page list must be filled before GotoPage(0), which looks the page up in FEntryPages. The
  // values above must be in place as well, since that call builds page 0.
  BuildPageList();
  resize(900, 640);
  AfterConstruction();
  GotoPage(0);
  FStack->installEventFilter(this); // its first paint is the dialog's first
}

// Starts ReadFiles after the page area has been painted for the first time, so the dialog is on
// screen before the files are read. The call is queued to let the paint event finish first, and
// FFilesQueued keeps later paint events from queuing it again. The event itself is passed on as
// usual.
bool TSettingsForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FStack && AEvent->type() == QEvent::Paint && !FFilesRead && !FFilesQueued) {
    FFilesQueued = true;
    QMetaObject::invokeMethod(this, [this] { ReadFiles(); }, Qt::QueuedConnection);
  }
  return TUIBaseForm::eventFilter(AWatched, AEvent);
}

// Does its work once; later calls return at once. Code that needs the character list or the Vorbis
// file calls it directly, so it may run before the queued call from eventFilter, which then finds
// nothing left to do. It is const because Vorbis() and, through it, CheckValues are.
void TSettingsForm::ReadFiles() const
{
  if (FFilesRead)
    return;
  FFilesRead = true;
  auto *self = const_cast<TSettingsForm *>(this); // only the dialog's own state changes here
  // With the dialog, not with its page: finding the file reads (and on first use stores) the template folder,
  // and showing a page must not write to the settings.
  self->FCharacters = TCharacterReplacements::Load(TCharacterReplacements::FileName());
  self->ShowCharacters();
  try {
    TVorbisTagContentHandler::EnsureFile(TVorbisTagContentHandler::FileName()); // a missing file is made at once
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The Vorbis field names file cannot be made: ") + QString::fromUtf8(e.what()), elWarning);
  }
}

TSettingsForm::~TSettingsForm()
{
  if (FSyncThread) { // freed with the program still rebuilding: the rebuild stops after its current field
    FSyncThread->requestInterruption();
    FSyncThread->wait();
  }
  // The applications widget has no parent until page 2 takes it over. If that page was not opened
  // nobody else would free it; once it has a parent, the page deletes it and a delete here would
  // be a second one.
  if (FApps && !FApps->parent())
    delete FApps;
}

TExternalApplicationsPage *TSettingsForm::Apps() const
{
  // The widget keeps its own data rather than using FValues. SaveSettings therefore comes through
  // here even when page 2 was not opened, and Load must have run before Save, or an empty widget
  // would be saved.
  if (!FApps) {
    FApps = new TExternalApplicationsPage(nullptr);
    FApps->Load();
  }
  return FApps;
}

// Lists the playback devices once and replaces the combo box's value by a position in that list.
// With device numbers 0, 1 and 3 and a stored 3, the value becomes 2. A stored device that is no
// longer present gives 0, the first entry.
void TSettingsForm::ListDevices() const
{
  if (FDevicesListed)
    return;
  FDevicesListed = true;
  // Only the dialog's own state changes here; the dialog is never a const object.
  auto *self = const_cast<TSettingsForm *>(this);
  self->FDevices = PlaybackDevices();
  int pos = 0;
  for (size_t i = 0; i < FDevices.size(); ++i)
    if (FDevices[i].Number == FOldPlayerDevice)
      pos = int(i);
  // This overwrites the control's value, so code that sets a device must have the list made first,
  // as SetValue does.
  self->FValues.insert(QStringLiteral("BASSDeviceComboBox"), pos);
}

TVorbisTagContentHandler &TSettingsForm::Vorbis() const
{
  // ReadFiles creates a missing field names file. Loading before that would fail on a first run
  // and leave the list empty.
  ReadFiles();
  if (!FVorbisRead) {
    FVorbisRead = true;
    const QString vorbis = TVorbisTagContentHandler::FileName();
    // The result is kept because it decides about saving: after a failed load the list is empty,
    // and SaveSettings then leaves the file on disk alone.
    FVorbisLoaded = FVorbisContents.LoadFromFile(vorbis);
    if (!FVorbisLoaded)
      AddToLog(QStringLiteral("The Vorbis field names file cannot be read, the list is empty: ") + vorbis, elWarning);
  }
  return FVorbisContents;
}

void TSettingsForm::AddHeading(const QString &ACaption)
{
  FPageList->AddHeading(ACaption);
  // FEntryPages runs parallel to the entries of the page list, with -1 for a heading. Each entry
  // added to the list needs exactly one number here, or later rows would open the wrong page.
  FEntryPages << -1;
}

void TSettingsForm::AddPageNode(const QString &ACaption, int APage)
{
  FPageList->AddItem(ACaption);
  FEntryPages << APage;
}

void TSettingsForm::BuildPageList()
{
  FPageList->BeginUpdate();
  std::optional<TOptionsGroup> group;
  for (const TOptionsPage &p : OptionsPages()) {
    // The empty optional differs from every group, so the first page also gets its heading.
    // Headings depend on neighbours only: the pages of a group must follow each other in
    // OptionsPages(), otherwise the heading appears again.
    if (p.Group != group) {
      group = p.Group;
      AddHeading(OptionsGroupCaption(p.Group));
    }
    QString caption = PageCaption(p.Id);
    // The computer's name is added in the page list only; the title on the page itself comes from
    // PageCaption and does not have it.
    if (p.Id == 23)
      caption += QStringLiteral(" (") + QHostInfo::localHostName() + QLatin1Char(')');
    AddPageNode(caption, p.Id);
  }
  FPageList->EndUpdate();
  // Connected after the list is filled, so adding entries does not build pages.
  connect(FPageList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &AIndex) { ShowEntry(AIndex.row()); });
}

void TSettingsForm::GotoPage(int APage)
{
  if (APage < 0)
    return; // the headings' -1 names no page
  for (int i = 0; i < FEntryPages.size(); ++i)
    if (FEntryPages[i] == APage) {
      const QModelIndex index = FPageList->model()->index(i, 0);
      FPageList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      FPageList->scrollTo(index);
      // Called directly as well, because currentChanged is not sent when the entry is already the
      // current one. When it is sent, the second run finds the page built and just shows it again.
      ShowEntry(i);
      return;
    }
}

int TSettingsForm::ActivePage() const
{
  // Searches the built pages for the widget on show. The empty page is not in FPages, so a heading
  // gives -1.
  QWidget *w = FStack->currentWidget();
  for (const auto &[id, page] : FPages)
    if (page == w)
      return id;
  return -1;
}

void TSettingsForm::ShowEntry(int AEntry)
{
  if (AEntry < 0 || AEntry >= FEntryPages.size() || FEntryPages[AEntry] < 0) {
    FStack->setCurrentWidget(FEmptyPage);
    return;
  }
  QWidget *page = Page(FEntryPages[AEntry]);
  FStack->setCurrentWidget(page);
  FPageList->scrollTo(FPageList->model()->index(AEntry, 0)); // an entry reached by keyboard is kept in sight
  // Tab goes from the page list through the shown page to the buttons.
  QWidget *previous = FPageList;
  // The chain runs from the page list through the page's widgets that accept Tab and ends at the
  // OK button. It is laid anew at each showing, because the page between the list and the buttons
  // is a different one each time. Scroll bars are left out so that Tab stops at real controls.
  for (QWidget *w : page->findChildren<QWidget *>())
    if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QScrollBar *>(w) && w != page) {
      QWidget::setTabOrder(previous, w);
      previous = w;
    }
  if (auto *ok = findChild<QPushButton *>(QStringLiteral("OKButton")))
    QWidget::setTabOrder(previous, ok);
}

// Builds a page on its first visit and returns the same widget from then on, so what the user
// typed stays in the widgets when the pages are switched.
QWidget *TSettingsForm::Page(int APage)
{
  const auto it = FPages.find(APage);
  if (it != FPages.end())
    return it->second;
  QWidget *page = BuildPage(APage);
  FPages[APage] = page;
  FStack->addWidget(page);
  // New widgets start enabled. ValueChanged may have run long before this page existed, so the
  // states are worked out again now that its controls can be found.
  UpdateStates();
  return page;
}

// Works in a fixed order: the title, the table's rows in their group boxes, the extras of
// AddPageExtras, the page's own Build function, and the values last. The extras rely on the rows
// being there: some look up a row's control, others insert themselves at a fixed place in the
// layout.
QWidget *TSettingsForm::BuildPage(int APage)
{
  auto *scroll = new TOptionsPageScrollArea(FStack);
  scroll->setObjectName(QStringLiteral("Page%1").arg(APage));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto *inner = new QWidget(scroll);
  // Given to the scroll area empty: its size is then worked out once, when the page is first laid out, not
  // also here for every control.
  scroll->setWidget(inner);
  // The page shows the dialog's own background: the area is not filled twice more under its controls.
  scroll->viewport()->setAutoFillBackground(false);
  inner->setAutoFillBackground(false);
  auto *layout = new QVBoxLayout(inner);
  auto *title = new QLabel(PageCaption(APage), inner);
  title->setTextFormat(Qt::PlainText);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  // Rows are grouped by their trimmed caption, not by being neighbours. The first row with a
  // caption creates the box and later rows with the same caption join it, even with others in
  // between. Rows without a caption share one untitled box.
  QHash<QString, QFormLayout *> groups;
  for (const TSettingsControlRow &r : TSettingsControlTable::Rows()) {
    if (r.Page != APage)
      continue;
    const QString group = QString::fromLatin1(r.Group).trimmed();
    QFormLayout *form = groups.value(group);
    if (!form) {
      QWidget *box = inner;
      if (!group.isEmpty()) {
        auto *g = new QGroupBox(group, inner);
        box = g;
        layout->addWidget(g);
      } else {
        box = new QWidget(inner);
        layout->addWidget(box);
      }
      form = new QFormLayout(box);
      groups.insert(group, form);
    }
    BuildRow(r, form->parentWidget(), form);
  }
  AddPageExtras(APage, inner, layout);
  if (const TOptionsPage *page = FindOptionsPage(APage); page && page->Build)
    page->Build({*this, inner, layout});
  // Takes up the spare height, so the boxes stay at the top of a page that is shorter than the
  // dialog.
  layout->addStretch(1);
  // The values go in once the page's widgets exist. ShowValue sets FShowing, so filling the page
  // does not count as a change by the user.
  for (const TSettingsControlRow &r : TSettingsControlTable::Rows())
    if (r.Page == APage)
      ShowValue(r);
  return scroll;
}

// Makes the widget of one row and connects it. control is the widget that goes by the row's name
// and that ShowValue later casts according to the row's kind; field is what the form shows, often
// a box around it. The handlers share a pattern: unless FShowing is set, they write FValues first
// and call ValueChanged second, because the rules read FValues. Ranges and entries are set before
// connecting, as FShowing is not set during building.
void TSettingsForm::BuildRow(const TSettingsControlRow &ARow, QWidget *AParent, QFormLayout *AForm)
{
  const QString name = QString::fromLatin1(ARow.Object);
  const QString caption = QString::fromUtf8(ARow.Caption);
  QWidget *control = nullptr;
  QWidget *field = nullptr; // what the form row shows (the control, or a box holding it)
  auto withButton = [&](QWidget *AEdit, const QString &AButton, std::function<void()> AClick) {
    auto *box = new QWidget(AParent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(AEdit, 1);
    auto *b = new QPushButton(AButton, box);
    // The button is registered under the edit's name plus "Browse", so that UpdateStates can
    // switch both: "ExtractNPPicPathEdit" goes with "ExtractNPPicPathEditBrowse".
    b->setObjectName(name + QStringLiteral("Browse"));
    FControls.insert(b->objectName(), b);
    b->setAccessibleName(AButton + QLatin1Char(' ') + caption);
    h->addWidget(b);
    connect(b, &QPushButton::clicked, this, std::move(AClick));
    return box;
  };
  switch (ARow.Kind) {
  case TControlKind::Flag: {
    auto *c = new QCheckBox(caption, AParent);
    connect(c, &QCheckBox::toggled, this, [this, name](bool v) {
      if (!FShowing) {
        FValues[name] = v;
        ValueChanged(name);
      }
    });
    control = field = c;
    break;
  }
  case TControlKind::Number:
    if (IsTrackBar(ARow)) {
      auto *s = new QSlider(Qt::Horizontal, AParent);
      s->setRange(ARow.Min, ARow.Max);
      auto *box = new QWidget(AParent);
      auto *h = new QHBoxLayout(box);
      h->setContentsMargins(0, 0, 0, 0);
      h->addWidget(new QLabel(QStringLiteral("Transparent"), box));
      h->addWidget(s, 1);
      h->addWidget(new QLabel(QStringLiteral("Solid"), box));
      auto *label = new QLabel(box);
      label->setObjectName(QStringLiteral("TransparencyLabel"));
      h->addWidget(label);
      connect(s, &QSlider::valueChanged, this, [this, name, label](int v) {
        // The label follows the slider even while ShowValue moves it; only the write to FValues
        // depends on FShowing.
        label->setText(QStringLiteral("%1% %2").arg(v).arg(OptionsMisc(161)));
        if (!FShowing) {
          FValues[name] = v;
          ValueChanged(name);
        }
      });
      control = s;
      field = box;
    } else {
      auto *s = new TQWJSpinEditXP(AParent);
      s->SetMinValue(ARow.Min);
      s->SetMaxValue(ARow.Max);
      s->SpinEditControl()->setAccessibleName(caption);
      s->setFixedWidth(90);
      connect(s, &TQWJSpinEditXP::OnChange, this, [this, name, s] {
        // A negative Value() is not taken over, and FValues keeps the last number it had.
        if (!FShowing && s->Value() >= 0) {
          FValues[name] = s->Value();
          ValueChanged(name);
        }
      });
      control = s;
      field = s;
      if (ARow.Suffix) {
        auto *box = new QWidget(AParent);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(s);
        h->addWidget(new QLabel(QString::fromUtf8(ARow.Suffix), box));
        h->addStretch(1);
        field = box;
      }
    }
    break;
  case TControlKind::Choice: {
    auto *box = new QWidget(AParent);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(box);
    for (size_t i = 0; i < ARow.Choices.size(); ++i) {
      auto *b = new QRadioButton(QString::fromUtf8(ARow.Choices[i].Caption), box);
      b->setObjectName(QString::fromLatin1(ARow.Choices[i].Object));
      // The button's id is its index in Choices, which is also what FValues holds for the row.
      // Reordering the choices is therefore fine as long as their Stored values move with them.
      group->addButton(b, int(i));
      v->addWidget(b);
      FControls.insert(b->objectName(), b);
    }
    // idToggled arrives twice for one click, for the button that goes off and for the one that
    // goes on. Only the second carries the new choice.
    connect(group, &QButtonGroup::idToggled, this, [this, name](int id, bool on) {
      if (on && !FShowing) {
        FValues[name] = id;
        ValueChanged(name);
      }
    });
    box->setObjectName(name + QStringLiteral("Group"));
    // A Choice row needs at least one entry: with none, button(0) is null and the naming after the
    // switch would use it. The row's Object and its first button's name must agree, since both end
    // up on this one widget.
    control = group->button(0); // the choice goes by its first button's name
    field = box;
    break;
  }
  case TControlKind::List: {
    auto *c = new QComboBox(AParent);
    // The sound devices depend on the machine, so their entries come from the device list and not
    // from the table. The value is a position in that list, which SaveSettings turns back into a
    // device number.
    if (name == QLatin1String("BASSDeviceComboBox"))
      for (const TPlaybackDevice &d : Devices())
        c->addItem(d.Name);
    else
      for (const TControlChoice &ch : ARow.Choices)
        c->addItem(QString::fromUtf8(ch.Caption));
    c->setAccessibleName(caption);
    // Must stay after the entries are added. The first addItem makes entry 0 current, and with
    // FShowing not set that signal would replace the loaded value by 0.
    connect(c, &QComboBox::currentIndexChanged, this, [this, name](int i) {
      if (!FShowing) {
        FValues[name] = i;
        ValueChanged(name);
      }
    });
    control = field = c;
    break;
  }
  case TControlKind::Colour: {
    auto *box = new QWidget(AParent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    auto *button = new TColorPickerButton(box);
    button->setObjectName(name + QStringLiteral("Button"));
    button->setAccessibleName(caption);
    button->setFixedSize(40, 22);
    FControls.insert(button->objectName(), button);
    auto *edit = new TQWJHTMLColorEditEx(box);
    edit->setAccessibleName(caption);
    edit->setFixedWidth(80);
    edit->SetColorButton(button);
    h->addWidget(button);
    h->addWidget(edit);
    h->addStretch(1);
    connect(edit, &QLineEdit::textChanged, this, [this, name, edit] {
      if (!FShowing) {
        FValues[name] = edit->RGBColor();
        ValueChanged(name);
      }
    });
    control = edit;
    field = box;
    break;
  }
  case TControlKind::Text:
  case TControlKind::Password:
  case TControlKind::Folder:
  case TControlKind::Program: {
    auto *e = new QLineEdit(AParent);
    e->setAccessibleName(caption.isEmpty() ? QString::fromUtf8(ARow.Group).trimmed() : caption);
    if (ARow.Kind == TControlKind::Password)
      e->setEchoMode(QLineEdit::Password);
    connect(e, &QLineEdit::textChanged, this, [this, name](const QString &t) {
      if (!FShowing) {
        FValues[name] = t;
        // Changing the text and then emptying the field again also sets the flag, and SaveSettings
        // then passes an empty password on to be stored.
        if (name == QLatin1String("PartyModePasswordEdit"))
          FPartyPasswordChanged = true;
        ValueChanged(name);
      }
    });
    control = field = e;
    if (ARow.Kind == TControlKind::Folder) {
      // The text can change through the folder picker only. Its answer comes later through the
      // callback, and SetValue then updates FValues, the edit and the dependent controls together.
      e->setReadOnly(true);
      field = withButton(e, QStringLiteral("Browse..."), [this, name] {
        TBrowseForFolderForm::SelectFolder(this, FValues.value(name).toString(), true,
                                           [this, name](bool AOk, const QString &AFolder) {
                                             if (AOk)
                                               SetValue(name, AFolder);
                                           });
      });
    } else if (ARow.Kind == TControlKind::Program) {
      field = withButton(e, QStringLiteral("Browse..."), [this, name] {
        // Opened without blocking: the handler returns at once and fileSelected brings the choice.
        // Cancelling sends no such signal, so the old program stays.
        auto *d = new QFileDialog(this, QStringLiteral("Select a program"),
                                  QFileInfo(FValues.value(name).toString()).absolutePath());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->setFileMode(QFileDialog::ExistingFile);
        d->setNameFilter(QStringLiteral("Applications (*)"));
        connect(d, &QFileDialog::fileSelected, this, [this, name](const QString &f) { SetValue(name, f); });
        d->open();
      });
    }
    break;
  }
  case TControlKind::Lines: {
    if (ARow.LinesStyle == TSettingsControlRow::Memo) {
      auto *m = new QPlainTextEdit(AParent);
      m->setTabChangesFocus(true);
      m->setAccessibleName(caption.isEmpty() ? QString::fromUtf8(ARow.Group).trimmed() : caption);
      m->setFixedHeight(70);
      connect(m, &QPlainTextEdit::textChanged, this, [this, name, m] {
        if (!FShowing) {
          // Blank lines are kept here, unlike in the entry lists below. "a", a blank line and "b"
          // give three strings, and an empty memo gives a list with one empty string, not an empty
          // list.
          FValues[name] = m->toPlainText().split(QLatin1Char('\n'));
          ValueChanged(name);
        }
      });
      control = field = m;
      break;
    }
    auto *box = new QWidget(AParent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    auto *list = new QListWidget(box);
    list->setAccessibleName(caption.isEmpty() ? QString::fromUtf8(ARow.Group).trimmed() : caption);
    list->setFixedHeight(110);
    h->addWidget(list, 1);
    auto *buttons = new QVBoxLayout;
    h->addLayout(buttons);
    // Reads the whole widget again after a change instead of following single rows. Blank entries
    // are left out, so an entry just made with "Add..." does not reach FValues until something is
    // typed into it.
    auto store = [this, name, list] {
      QStringList lines;
      for (int i = 0; i < list->count(); ++i)
        if (!list->item(i)->text().isEmpty())
          lines << list->item(i)->text();
      FValues[name] = lines;
      ValueChanged(name);
    };
    auto addButton = [&](const QString &AText, std::function<void()> AClick) {
      auto *b = new QPushButton(AText, box);
      // The name ends where the caption's dots begin: "Add..." gives the row's name plus "Add",
      // while "Remove", having no dot, is used whole.
      b->setObjectName(name + AText.left(AText.indexOf(QLatin1Char('.')) < 0 ? AText.size() : AText.indexOf(QLatin1Char('.'))));
      b->setAccessibleName(AText + QLatin1Char(' ') + list->accessibleName());
      buttons->addWidget(b);
      connect(b, &QPushButton::clicked, this, std::move(AClick));
    };
    if (ARow.LinesStyle == TSettingsControlRow::EntryList) {
      connect(list, &QListWidget::itemChanged, this, store);
      // A new entry is blank and opened for typing straight away. Its text arrives through
      // itemChanged, which runs store.
      addButton(QStringLiteral("Add..."), [list] {
        auto *item = new QListWidgetItem(list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        list->setCurrentItem(item);
        list->editItem(item);
      });
      addButton(QStringLiteral("Edit..."), [list] {
        if (QListWidgetItem *item = list->currentItem())
          list->editItem(item);
      });
    } else {
      addButton(QStringLiteral("Add..."), [this, name] {
        TBrowseForFolderForm::SelectFolder(this, QString(), false, [this, name](bool AOk, const QString &AFolder) {
          if (!AOk)
            return;
          // Folder names differing only in letter case are different folders here.
          QStringList lines = FValues.value(name).toStringList();
          if (!lines.contains(AFolder)) {
            lines << AFolder;
            SetValue(name, lines);
          }
        });
      });
    }
    addButton(QStringLiteral("Remove"), [list, store] {
      // Deleting a list item also takes it out of the widget, and deleting a null pointer when
      // nothing is current does nothing. A removal does not raise itemChanged, which is why store
      // is called by hand afterwards.
      delete list->currentItem();
      if (list->count())
        list->setCurrentRow(0);
      store();
    });
    buttons->addStretch(1);
    control = list;
    field = box;
    break;
  }
  }
  control->setObjectName(name);
  FControls.insert(name, control);
  // A check box carries its own caption and fills the row. Other kinds get a label beside the
  // field, except that a Choice's caption stands on a row above its buttons.
  if (ARow.Kind == TControlKind::Flag)
    AForm->addRow(field);
  else if (!caption.isEmpty() && ARow.Kind != TControlKind::Choice) {
    auto *label = new QLabel(caption, AParent);
    label->setBuddy(control);
    label->setWordWrap(true);
    AForm->addRow(label, field);
  } else if (!caption.isEmpty()) {
    AForm->addRow(new QLabel(caption, AParent));
    AForm->addRow(field);
  } else
    AForm->addRow(field);
  // The widget of a hidden row exists and can be found by name like the others; it is just not
  // seen. The label is a widget of its own and would stay behind without its field, so it is
  // hidden too.
  if (ARow.Hidden) {
    field->setVisible(false);
    if (QWidget *label = AForm->labelForField(field))
      label->setVisible(false);
  }
}

// Null for a control whose page has not been built yet, so callers must test the result.
QWidget *TSettingsForm::Control(const QString &AObject) const { return FControls.value(AObject); }

// Carries one value from FValues to its widget and does nothing while the page is not built.
// FShowing is set meanwhile, so that the widget's signals are not taken for the user's changes.
void TSettingsForm::ShowValue(const TSettingsControlRow &ARow)
{
  const QString name = QString::fromLatin1(ARow.Object);
  QWidget *w = Control(name);
  if (!w)
    return;
  // A copy is needed. Filling an entry list sets the flags of its items, which raises itemChanged,
  // and store then rewrites FValues with the entries added so far. The loop below has to go on
  // from the full list.
  const QVariant v = FValues.value(name);
  FShowing = true;
  switch (ARow.Kind) {
  case TControlKind::Flag:
    static_cast<QCheckBox *>(w)->setChecked(v.toBool());
    break;
  case TControlKind::Number:
    if (auto *s = qobject_cast<QSlider *>(w)) {
      s->setValue(v.toInt());
      // Qt sends valueChanged only for a new value. If the slider already stands at the loaded
      // number, its handler does not run and the label would stay empty, so the text is set here
      // too.
      if (auto *label = s->parentWidget()->findChild<QLabel *>(QStringLiteral("TransparencyLabel")))
        label->setText(QStringLiteral("%1% %2").arg(s->value()).arg(OptionsMisc(161)));
    } else
      static_cast<TQWJSpinEditXP *>(w)->SetValue(v.toInt());
    break;
  case TControlKind::Choice: {
    const int index = v.isValid() ? v.toInt() : -1;
    for (size_t i = 0; i < ARow.Choices.size(); ++i)
      if (auto *b = qobject_cast<QRadioButton *>(Control(QString::fromLatin1(ARow.Choices[i].Object)))) {
        // In an exclusive group the checked button cannot be switched off, so showing "none"
        // (index -1) needs the group opened first. For a real index the group stays exclusive, and
        // checking the wanted button releases the one before it. Exclusivity is turned on again
        // afterwards for the user's clicks.
        if (b->group())
          b->group()->setExclusive(index >= 0);
        b->setChecked(int(i) == index);
        if (b->group())
          b->group()->setExclusive(true);
      }
    break;
  }
  case TControlKind::List:
    static_cast<QComboBox *>(w)->setCurrentIndex(v.isValid() ? v.toInt() : -1);
    break;
  case TControlKind::Colour:
    static_cast<TQWJHTMLColorEditEx *>(w)->SetHTMLColor(TQWJHTMLColorEditEx::ConvertToHTMLColor(v.toUInt()));
    break;
  case TControlKind::Lines:
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
      m->setPlainText(v.toStringList().join(QLatin1Char('\n')));
    else if (auto *l = qobject_cast<QListWidget *>(w)) {
      l->clear();
      for (const QString &s : v.toStringList()) {
        auto *item = new QListWidgetItem(s, l);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
      }
      if (l->count())
        l->setCurrentRow(0);
    }
    break;
  // Text, Password, Folder and Program rows are all built as a QLineEdit.
  default:
    static_cast<QLineEdit *>(w)->setText(v.toString());
    break;
  }
  // FShowing is a plain flag and not a count, so a ShowValue called inside another stretch of
  // quiet updating ends that stretch for its caller as well.
  FShowing = false;
}

// The way for code to change a value, where a user would use the widget. It works for pages that
// are not built: FValues is set and the rules run, while ShowValue finds no widget and returns.
// The value is stored before it is shown, because ShowValue reads it from FValues.
void TSettingsForm::SetValue(const QString &AObject, const QVariant &AValue)
{
  if (AObject == QLatin1String("BASSDeviceComboBox"))
    ListDevices(); // the stored device's place is not to overwrite this one later
  FValues[AObject] = AValue;
  if (AObject == QLatin1String("PartyModePasswordEdit"))
    FPartyPasswordChanged = true;
  if (const TSettingsControlRow *r = TSettingsControlTable::Find(AObject))
    ShowValue(*r);
  ValueChanged(AObject);
}

// The rules run first because they may change further values, and the enabled states must be
// worked out from the result.
void TSettingsForm::ValueChanged(const QString &AObject)
{
  ApplyValueRules(AObject);
  UpdateStates();
}

// Rules between values: they hold for pages not shown as well.
void TSettingsForm::ApplyValueRules(const QString &AObject)
{
  // Sets a dependent value and shows it if its page is built. It does not call ValueChanged, so
  // one rule's change does not set off another rule; a chain of rules would have to be written out
  // here. An equal value is left alone, which spares the widget a needless refresh.
  auto set = [this](const char *AName, const QVariant &AValue) {
    const QString name = QString::fromLatin1(AName);
    if (FValues.value(name) == AValue)
      return;
    FValues[name] = AValue;
    if (const TSettingsControlRow *r = TSettingsControlTable::Find(name))
      ShowValue(*r);
  };
  auto flag = [this](const char *AName) { return FValues.value(QString::fromLatin1(AName)).toBool(); };
  auto text = [this](const char *AName) { return FValues.value(QString::fromLatin1(AName)).toString(); };
  // Works one way: switching the sort order off clears the second box, and switching it on again
  // does not bring the check back.
  if (AObject == QLatin1String("UseSortOrderCheckBox") && !flag("UseSortOrderCheckBox"))
    set("SOShowSortOrderValueCheckBox", false);
  if (AObject == QLatin1String("SaveITunesTagsCheckBox") && flag("SaveITunesTagsCheckBox"))
    set("WriteDifferingSortOrderCheckBox", false);
  if (AObject == QLatin1String("XFadeIntervalQWJSpinEditXP") || AObject == QLatin1String("XFadeStartQWJSpinEditXP")) {
    const int length = FValues.value(QStringLiteral("XFadeIntervalQWJSpinEditXP")).toInt();
    // The start may not be less than the interval. With an interval of 8 and a start of 5 the
    // start becomes 8, whichever of the two was changed; a start of 10 stays as it is.
    if (FValues.value(QStringLiteral("XFadeStartQWJSpinEditXP")).toInt() < length)
      set("XFadeStartQWJSpinEditXP", length);
  }
  if ((AObject == QLatin1String("LastFMUserNameEdit") || AObject == QLatin1String("LastFMPasswordEdit")) &&
      (text("LastFMUserNameEdit").isEmpty() || text("LastFMPasswordEdit").isEmpty()))
    set("UseLastFMCheckBox", false);
  // This rule hides a widget and changes no value, so the check box's setting is kept while index
  // 3 is chosen.
  if (AObject == QLatin1String("DoubleClickActionComboBox"))
    if (QWidget *w = Control(QStringLiteral("TransferAllItemsCheckBox")))
      w->setVisible(FValues.value(AObject).toInt() != 3);
}

// Enabled states of the controls that exist.
void TSettingsForm::UpdateStates()
{
  // All states are worked out from FValues at each change and after each page is built, rather
  // than switched one by one. The result therefore does not depend on the order in which the user
  // changed things, and names without a widget are passed over.
  auto enable = [this](const char *AName, bool AOn) {
    if (QWidget *w = Control(QString::fromLatin1(AName)))
      w->setEnabled(AOn);
  };
  auto flag = [this](const char *AName) { return FValues.value(QString::fromLatin1(AName)).toBool(); };
  auto index = [this](const char *AName) {
    const QVariant v = FValues.value(QString::fromLatin1(AName));
    return v.isValid() ? v.toInt() : -1;
  };
  // Sort order.
  enable("SOShowSortOrderValueCheckBox", flag("UseSortOrderCheckBox"));
  // With a sorting mode of 0 SaveSettings writes 0 whatever the box says, so the box is not
  // offered.
  enable("UseXPSortingCheckBox", FXPSorting != 0);
  enable("WriteDifferingSortOrderCheckBox", !flag("SaveITunesTagsCheckBox"));
  // Look: the tag colours count without row colouring, the row colours with it.
  const bool rows = flag("UseRowColoringCheckBox");
  for (const char *c : {"ColourEdit717", "ColourEdit717Button", "ColourEdit727", "ColourEdit727Button"})
    enable(c, rows);
  for (const char *c : {"ColourEdit703", "ColourEdit703Button", "ColourEdit707", "ColourEdit707Button"})
    enable(c, !rows);
  // Player: only the internal player exists here; the Windows programs stay off with their values kept.
  for (const char *c : {"UseWMPRadioButton", "UseITunesRadioButton", "UseWinampRadioButton", "AutostartCADCheckBox",
                        "CADAutoCoversCheckBox", "NotifyMSNCheckBox", "UpdateMSNPictureCheckBox", "BASSEvilLyricsCheckBox",
                        "UseAMIPCheckBox", "UseCDGPluginCheckBox", "PlayerScrollTitleCheckBox"})
    enable(c, false);
  const bool internal = index("UseInternalPlayerRadioButton") == 0;
  for (const char *c : {"AccurateVBRCheckBox", "BASSDeviceComboBox", "ContinousPlaybackCheckBox", "MarkPlayedTrackCheckBox",
                        "ExtractNPPicCheckBox", "ExtractNPPicPathEdit", "ExtractNPPicPathEditBrowse",
                        "GainDontUseRadioButton", "GainTrackRadioButton", "GainAlbumRadioButton"})
    enable(c, internal);
  const bool crossfade = internal && flag("ContinousPlaybackCheckBox");
  for (const char *c : {"BASSUseCrossfaderCheckBox", "XFadeIntervalQWJSpinEditXP", "XFadeStartQWJSpinEditXP",
                        "BASSXFadeOnDblClickCheckBox"})
    enable(c, crossfade);
  enable("UseLastFMCheckBox", !FValues.value(QStringLiteral("LastFMUserNameEdit")).toString().isEmpty() &&
                                  !FValues.value(QStringLiteral("LastFMPasswordEdit")).toString().isEmpty());
  // Views: a filter applies to the track list only while it is shown.
  enable("DBEApplyABFilterCheckBox", flag("ShowAVFilterCheckBox"));
  enable("DBEApplyFilterCheckBox", flag("ShowCVFilterCheckBox"));
  enable("DBEApplyARBFilterCheckBox", flag("ShowARBFilterCheckBox"));
  // Tags.
  const bool id3v2 = index("TagsUseID3v2RadioButton") == 0;
  // The radio buttons stand in a plain box inside the form. The walk goes up from there to the
  // nearest group box and switches that as a whole, caption and other rows included.
  if (QWidget *w = Control(QStringLiteral("ID323RadioButton")))
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
      if (qobject_cast<QGroupBox *>(p)) {
        p->setEnabled(id3v2);
        break;
      }
  enable("SaveAPICInUnicodeCheckBox", flag("SaveID3v2UnicodeCheckBox"));
  enable("ShowTagProgressCheckBox", flag("TEThreadedTaggingCheckBox"));
}

// Compares the stored settings with those read when the dialog was opened, so it gives a useful
// answer only after SaveSettings has written the new ones. A different device counts only while
// the player type is 1; a different buffer or type counts in any case.
bool TSettingsForm::PlayerChanged() const
{
  TRegTavrin &reg = *Glo()->Reg();
  if (reg.PREFS_BASSBuffer() != FOldPlayerBuffer || reg.PREFS_PlayerType() != FOldPlayerType)
    return true;
  return reg.PREFS_BASSSoundDevice() != FOldPlayerDevice && reg.PREFS_PlayerType() == 1;
}

// Returns the text of the first problem found, empty when there is none, and sets APage to the
// page where it can be corrected; APage may be null. The checks cover pages that were not opened,
// and going through Vorbis() reads the field names if that has not been done. Checking the folder
// may create it.
QString TSettingsForm::CheckValues(int *APage) const
{
  // The user data folder must be one the program can make and write into; otherwise what goes there is lost.
  const QString folder = FValues.value(QStringLiteral("UserFolderEdit")).toString();
  if (!folder.isEmpty()) {
    // mkpath makes missing parent folders and also succeeds for a folder that is already there, so
    // it says nothing about writing. That is tried with a real file, which QTemporaryFile deletes
    // at the end of the block. An empty folder name is not checked.
    bool ok = QDir().mkpath(folder);
    if (ok) {
      QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("tavrin-write-check-XXXXXX")));
      ok = probe.open();
    }
    if (!ok) {
      if (APage)
        *APage = 2;
      return QStringLiteral("%1, %2: the folder \"%3\" cannot be created or written to.")
          .arg(PageCaption(2), QStringLiteral("User Data Folder"), folder);
    }
  }
  // A Vorbis comment name with "=" or a character outside 0x20-0x7D would be written into files as the
  // start of another field.
  for (const TVorbisTagFieldObject &f : Vorbis().Fields)
    for (const QString &name : f.FieldNames)
      if (!TVorbisTagContentHandler::ValidFieldName(name)) {
        if (APage)
          *APage = 37;
        return QStringLiteral("%1, %2: \"%3\" cannot be a Vorbis field name (letters, digits and punctuation "
                              "without \"=\" only).")
            .arg(PageCaption(37), f.Name, name);
      }
  return {};
}

// OK, Cancel and closing the window lead here. Only an accepted result is checked and saved. When
// a check or the saving fails the method returns before the base class is reached, so the dialog
// stays open with the user's entries.
void TSettingsForm::done(int AResult)
{
  if (FSynchronizing)
    return; // the dialog closes once the contents are rebuilt
  if (AResult == QDialog::Accepted) {
    int page = -1;
    const QString problem = CheckValues(&page);
    if (!problem.isEmpty()) {
      // Shows the page with the problem before the message, so the user sees what it is about.
      GotoPage(page);
      MessageDlg(problem, mtError, QMessageBox::Ok);
      return;
    }
    try {
      // Saving goes step by step, so what was written before an exception stays written. The
      // members still hold everything, and a second OK writes it all again.
      SaveSettings();
    } catch (const Exception &e) {
      MessageDlg(e.Message(), mtError, QMessageBox::Ok);
      return;
    }
    TRegTavrin &reg = *Glo()->Reg();
    // Said only when the setting was switched on in this session of the dialog, not at each later
    // OK.
    if (reg.PREFS_AutostartCAD() && !FOldAutostartCAD)
      AddToLog(QStringLiteral("CD Art Display is a Windows program; it is not started."), elInfo);
  }
  TUIBaseForm::done(AResult);
}

// Writes all pages, opened or not, from the members. Parts that are loaded late are loaded here
// first, because otherwise an empty list or widget would replace what is stored. The last steps
// hand the result to the running program, and so must follow the writing.
void TSettingsForm::SaveSettings()
{
  TRegTavrin &reg = *Glo()->Reg();
  // The checks of the download type shown, as an unvisited page would show them.
  ReadPlugins();
  SavePluginSelection();
  TSettingsControlTable::Save(reg, FValues);
  // The dialog's own values.
  reg.SetPREFS_UseXPSorting(FXPSorting == 0 ? 0 : (FValues.value(QStringLiteral("UseXPSortingCheckBox")).toBool() ? 2 : 1));
  // Before this call the value need not be a place in the device list. Afterwards it is, and the
  // place is turned back into a device number: with numbers 0, 1 and 3, place 2 stores 3. When no
  // device is found the range check fails and the setting keeps its value.
  ListDevices();
  const int device = FValues.value(QStringLiteral("BASSDeviceComboBox")).toInt();
  if (device >= 0 && device < int(FDevices.size()))
    reg.SetPREFS_BASSSoundDevice(FDevices[size_t(device)].Number);
  // Each case writes both flags, so no mix of an old and a new one can remain; they are not both
  // set in any case. This is the reverse of the constructor's reading.
  switch (FValues.value(QStringLiteral("ID323RadioButton")).toInt()) {
  case 0:
    reg.SetPREFS_SaveTagsInCompatibleMode(false);
    reg.SetPREFS_TrueID323(true);
    break;
  case 1:
    reg.SetPREFS_SaveTagsInCompatibleMode(true);
    reg.SetPREFS_TrueID323(false);
    break;
  default:
    reg.SetPREFS_SaveTagsInCompatibleMode(false);
    reg.SetPREFS_TrueID323(false);
    break;
  }
  TTavrinSession *s = TTavrinSession::GetInstance();
  s->SetPartyModeActive(FValues.value(QStringLiteral("PartyModeCheckBox")).toBool());
  if (FPartyPasswordChanged)
    TPartyModePassword::StorePassword(reg, FValues.value(QStringLiteral("PartyModePasswordEdit")).toString());
  reg.SetPREFS_DockAPInRSB(false);
  reg.SetRENW_RemainingFilesToMove(FRemainingFiles);
  {
    // The reverse of the constructor's reading, with one entry per grouping in both lists: type 3
    // shown and type 1 hidden become "3;1" and "1;0".
    QStringList order, visible;
    for (const auto &[type, shown] : FGroupings) {
      order << QString::number(type);
      visible << (shown ? QStringLiteral("1") : QStringLiteral("0"));
    }
    reg.SetMusicLibraryRootOrderList(order.join(QLatin1Char(';')));
    reg.SetMusicLibraryRootVisibleList(visible.join(QLatin1Char(';')));
  }
  // Each folder is written, changed or not. An unchecked one gets null and not 0; when read again
  // both count as unchecked, since only 1 is taken as checked.
  for (const TAutoSyncFolder &f : FAutoSync) // the connection the folders were read from
    TDatabaseCommandHelper::ExecSQLWithCon(QStringLiteral("UPDATE tblVolumePaths SET AutoSync = ? WHERE VolumePath_ID = ?"),
                                           TDatabaseCommandHelper::MainConnection(),
                                           {f.Checked ? QVariant(1) : QVariant(), f.VolumePathID});
  // Uses the copy made in the constructor, so the rules are saved even if their page was not
  // opened.
  SaveArtistSplitRules();
  if (IAutoCorrectionSettings *rules = AutoCorrectionSettings())
    rules->SetRules(FRules);
  // The file may not have been read yet, for example when the dialog is accepted from code before
  // it was painted. Saving FCharacters then would replace the file's list with an empty one.
  ReadFiles();
  TCharacterReplacements::Save(TCharacterReplacements::FileName(), FCharacters);
  // Makes sure the load has been tried, because FVorbisLoaded says nothing before that.
  Vorbis();
  if (FVorbisLoaded) // a file that could not be read is left for its owner, not replaced by an empty list
    FVorbisContents.SaveToFile(TVorbisTagContentHandler::FileName());
  Apps()->Save();
  // The filename-to-tag file last, once every page has been saved, and handed to the engine again.
  if (IFilenameToTagSettings *fn2t = FilenameToTagSettings())
    fn2t->SetLists(FFn2t);
  // The session's copies, then the player when its settings changed.
  Glo()->ApplySettingsToSession();
  // PlayerChanged reads the stored settings, so this must come after they are written.
  if (PlayerChanged())
    ApplicationEventManager().CastNotification(heReinitPlayer, QVariant(-1));
}

void TSettingsForm::AddLink(QVBoxLayout *ALayout, const QString &ACaption, int ATarget)
{
  auto *link = new TQWJURLLabel(ALayout->parentWidget());
  link->setObjectName(QStringLiteral("LinkTo%1").arg(ATarget));
  link->SetCaption(ACaption);
  link->setFocusPolicy(Qt::StrongFocus);
  link->setAccessibleName(ACaption);
  link->setMinimumHeight(20);
  // Goes through GotoPage, so the entry in the page list moves along with the page shown.
  connect(link, &TQWJURLLabel::OnClick, this, [this, ATarget] { GotoPage(ATarget); });
  ALayout->addWidget(link);
}

QPushButton *TSettingsForm::AddButton(const TOptionsPageBuild &APage, const QString &AName, const QString &ACaption,
                                      std::function<void()> AClick, QWidget *ABefore)
{
  auto *b = new QPushButton(ACaption, APage.Page);
  b->setObjectName(AName);
  auto *row = new QHBoxLayout;
  if (ABefore) {
    // ABefore already stands in the page's layout when it comes here. It is taken out and put to
    // the left of the button, as a widget belongs in one layout at a time.
    APage.Layout->removeWidget(ABefore);
    row->addWidget(ABefore);
  }
  row->addWidget(b);
  row->addStretch(1);
  APage.Layout->addLayout(row);
  connect(b, &QPushButton::clicked, this, std::move(AClick));
  return b;
}

void TSettingsForm::AddHoverActionsButton(const TOptionsPageBuild &APage, const char *AName, const char *ACaption,
                                          THoverActionType AType)
{
  AddButton(APage, QString::fromLatin1(AName), QString::fromLatin1(ACaption),
            [this, AType] { TConfHoverActionsForm::ConfigureActions(AType, this); });
}

void TSettingsForm::RestoreWarnings()
{
  // Takes effect at the click and not with OK, so Cancel does not bring the hidden warnings back
  // to their former state.
  Glo()->Reg()->Registry().DeleteKey(TRegTavrin::KeyPath(QStringLiteral("DSADialogs")));
}

// Adds what the table cannot describe: links, action buttons, notes and the pages built around
// lists. BuildPage calls it once per page, after the table's rows, and pages without extras fall
// through to the default.
void TSettingsForm::AddPageExtras(int APage, QWidget *APageWidget, QVBoxLayout *ALayout)
{
  auto button = [&](const QString &AName, const QString &ACaption, std::function<void()> AClick,
                    QWidget *ABefore = nullptr) {
    return AddButton({*this, APageWidget, ALayout}, AName, ACaption, std::move(AClick), ABefore);
  };
  auto note = [&](const QString &AText) { return AddNote(ALayout, APageWidget, AText); };
  auto hover = [&](const char *AName, const char *ACaption, THoverActionType AType) {
    AddHoverActionsButton({*this, APageWidget, ALayout}, AName, ACaption, AType);
  };
  switch (APage) {
  case 0: {
    const QString file = Glo()->Reg()->PREFS_LanguageFile();
    // The language loaded at start-up is named without reading its file again.
    const TTavrinTranslationEngine &engine = TTavrinTranslationEngine::GetInstance();
    const QString language = engine.Loaded() && engine.ActiveFilename() == file
                                 ? engine.LangName()
                                 : TLanguageManager::GetActiveLanguage(file);
    auto *l = note(QStringLiteral("Active Language: ") + language);
    l->setObjectName(QStringLiteral("ActiveLanguageLabel"));
    l->setWordWrap(false); // one line beside its button
    button(QStringLiteral("ChangeLanguageButton"), QStringLiteral("Change..."), [this] {
      QString chosen, description;
      if (TSaveWizardTemplateDialogForm::LoadWizardTemplate(ttTranslation, chosen, QString(), description) !=
              QDialog::Accepted ||
          chosen.isEmpty())
        return;
      TRegTavrin &reg = *Glo()->Reg();
      // Stored at once and not with OK, since reject() below drops the other changes but the new
      // language must survive the restart.
      reg.SetPREFS_LanguageFile(chosen);
      reg.SetLanguageChanged(true);
      QString text = OptionsMisc(46);
      if (text.isEmpty())
        text = QStringLiteral("Tavrin will now close. Start it again to use the new language.");
      MessageDlg(text, mtInformation, QMessageBox::Ok);
      reject(); // the other pages' changes are not saved
      // The dialog is on its way to being deleted after reject(), so from here on the handler uses
      // the action module alone and no member of the dialog.
      if (TActionDataModule *m = TActionDataModule::Instance())
        m->ExitAction->trigger();
    }, l);
    // Label and button share a row, and the button and its note, so that the page fits the dialog's first size.
    auto *unavailable = note(NotBuiltNote(QStringLiteral("The update check")));
    unavailable->setWordWrap(false); // one line beside its button, not two narrow ones
    auto *check = button(QStringLiteral("Button6"), QStringLiteral("Check Now"), [] {}, unavailable);
    check->setEnabled(false);
    // The stored choices stay as they are, but with no check to run they are shown greyed, not offered.
    if (QWidget *box = APageWidget->findChild<QWidget *>(QStringLiteral("CheckForUpdateCheckBox")))
      box->parentWidget()->setEnabled(false);
    break;
  }
  case 8:
    button(QStringLiteral("ConfigureDAButton"), QStringLiteral("Configure..."),
           [this] { TDesktopAlertForm::ConfigureDesktopAlerts(this); });
    break;
  case 9:
    hover("Button3", "Configure Album Details actions...", hatAlbumDetails);
    hover("Button4", "Configure Album Thumbnails actions...", hatAlbumThumbnails);
    AddLink(ALayout, QStringLiteral("Change enqueuing options"), 35);
    break;
  case 11:
    BuildGroupingsPage(APageWidget, ALayout);
    AddLink(ALayout, QStringLiteral("Configure File Browser"), 23);
    break;
  case 14:
    AddLink(ALayout, QStringLiteral("Change Album Picture Settings"), 4);
    break;
  case 2:
    // The page becomes the widget's owner here, which is why the destructor deletes it only while
    // it has no parent.
    Apps()->setParent(APageWidget);
    // Position 0 is the page title and 1 the first group box, so the widget goes directly below
    // that box and not at the end.
    ALayout->insertWidget(2, FApps);
    break;
  case 32:
    button(QStringLiteral("RestoreWarningsButton"), QStringLiteral("Restore Warnings"), [this] { RestoreWarnings(); });
    note(QStringLiteral("The Restore Warnings button will restore all \"Do not show again\" warning messages"));
    break;
  case 5:
  case 6:
    // Both pages edit the same FRules, one its word list and the other its capitalization, so they
    // appear or stay away together.
    if (!AutoCorrectionSettings())
      note(NotBuiltNote(QStringLiteral("Auto correction")));
    else if (APage == 5)
      BuildWordReplacerPage(APageWidget, ALayout);
    else
      BuildCapitalizerPage(APageWidget, ALayout);
    break;
  case 18:
    break;
  case 31:
    BuildArtistSplitPage(APageWidget, ALayout);
    break;
  case 7:
    if (FilenameToTagSettings())
      BuildFilenameToTagPage(APageWidget, ALayout);
    else
      note(NotBuiltNote(QStringLiteral("Editing the Filename To Tag lists")));
    break;
  case 13:
    BuildRenamePage(APageWidget, ALayout);
    break;
  case 15:
    BuildAutoSyncPage(APageWidget, ALayout);
    break;
  case 16:
    BuildPluginsPage(APageWidget, ALayout);
    break;
  case 33:
    BuildInstalledPluginsPage(APageWidget, ALayout);
    break;
  case 17:
    BuildContentsPage(APageWidget, ALayout);
    break;
  case 37:
    BuildVorbisPage(APageWidget, ALayout);
    break;
  default:
    break;
  }
}

void TSettingsForm::SetCharacterReplacements(const QList<TCharacterReplacement> &AList)
{
  // The file has to be read before the list is replaced. Otherwise the first later ReadFiles, at
  // the latest the one in SaveSettings, would overwrite AList with the file's contents.
  ReadFiles();
  FCharacters = AList;
  ShowCharacters();
}

// Fills the table of the rename page from FCharacters; before that page is built there is nothing
// to fill. FShowing makes the page's store handler pass over changes meanwhile, so FCharacters is
// not rewritten while it is being read.
void TSettingsForm::ShowCharacters()
{
  if (!FCharacterModel)
    return;
  FShowing = true;
  FCharacterModel->removeRows(0, FCharacterModel->rowCount());
  for (const TCharacterReplacement &c : FCharacters)
    FCharacterModel->appendRow({new QStandardItem(c.Original), new QStandardItem(c.Replacement)});
  FShowing = false;
}

void TSettingsForm::BuildRenamePage(QWidget *APageWidget, QVBoxLayout *ALayout)
{
  // The list may be wanted here before the queued read has run, and ShowCharacters below shows
  // what is in FCharacters.
  ReadFiles();
  // What is done with the files that remain after a rename.
  auto *g = new QGroupBox(QStringLiteral("Non-music Files Remaining After a Rename Operation"), APageWidget);
  auto *v = new QVBoxLayout(g);
  auto *leave = new QRadioButton(QStringLiteral("Don't move any remaining files"), g);
  leave->setObjectName(QStringLiteral("FRWLeaveRemainingFiles"));
  auto *all = new QRadioButton(QStringLiteral("Move all remaining files to the destination folder of the music files"), g);
  all->setObjectName(QStringLiteral("FRWMoveAllRemainingFiles"));
  auto *custom = new QRadioButton(QStringLiteral("Only move remaining files of the following file types to the destination "
                                                 "folder of the music files. Separate file types by comma (e.g. jpg,gif,bmp)"),
                                  g);
  custom->setObjectName(QStringLiteral("FRWMoveCustomRemainingFiles"));
  auto *types = new QLineEdit(FRemainingTypes, g);
  types->setObjectName(QStringLiteral("FRWFileTypesEdit"));
  types->setAccessibleName(QStringLiteral("File types to move"));
  for (QWidget *w : {static_cast<QWidget *>(leave), static_cast<QWidget *>(all), static_cast<QWidget *>(custom),
                     static_cast<QWidget *>(types)})
    v->addWidget(w);
  (FRemainingFiles.isEmpty() ? leave : FRemainingFiles == QLatin1String("*") ? all : custom)->setChecked(true);
  // Both texts are worked out from the widgets at each change. With "jpg,gif" in the edit the
  // three choices give an empty text, "*" and "jpg,gif". The types are remembered under the other
  // choices too, so going back to the third restores them. A third choice with an empty edit
  // stores the same as the first.
  auto update = [this, leave, all, types] {
    FRemainingTypes = types->text();
    FRemainingFiles = leave->isChecked() ? QString() : all->isChecked() ? QStringLiteral("*") : FRemainingTypes;
  };
  for (QRadioButton *b : {leave, all, custom})
    connect(b, &QRadioButton::toggled, this, update);
  connect(types, &QLineEdit::textChanged, this, update);
  ALayout->addWidget(g);

  // The characters replaced in file names; the nine that no file name may hold cannot be removed.
  auto *cg = new QGroupBox(QStringLiteral("Replacement for Illegal Characters"), APageWidget);
  auto *cv = new QVBoxLayout(cg);
  auto *note = new QLabel(QStringLiteral("The following list contains characters to be replaced when renaming files. These "
                                         "characters may not be used in filenames and must always be represented in this "
                                         "list: / \\ : * ? \" < > |"),
                          cg);
  note->setWordWrap(true);
  cv->addWidget(note);
  auto *h = new QHBoxLayout;
  cv->addLayout(h);
  FCharacterModel = new QStandardItemModel(0, 2, cg);
  FCharacterModel->setHorizontalHeaderLabels({QStringLiteral("Original"), QStringLiteral("Replacement")});
  auto *view = new QTreeView(cg);
  view->setObjectName(QStringLiteral("ReplacementCharactersListView"));
  view->setAccessibleName(QStringLiteral("Replacement for Illegal Characters"));
  view->setRootIsDecorated(false);
  view->setModel(FCharacterModel);
  view->setFixedHeight(150);
  h->addWidget(view, 1);
  auto *buttons = new QVBoxLayout;
  h->addLayout(buttons);
  auto *add = new QPushButton(QStringLiteral("Add"), cg);
  add->setObjectName(QStringLiteral("CharacterAddButton"));
  auto *edit = new QPushButton(QStringLiteral("Edit"), cg);
  edit->setObjectName(QStringLiteral("CharacterEditButton"));
  auto *remove = new QPushButton(QStringLiteral("Remove"), cg);
  remove->setObjectName(QStringLiteral("CharacterRemoveButton"));
  remove->setEnabled(false);
  for (QPushButton *b : {add, edit, remove})
    buttons->addWidget(b);
  buttons->addStretch(1);
  ALayout->addWidget(cg);
  ShowCharacters();
  // Rebuilds FCharacters from the table after an edit or removal. A row whose first cell is empty
  // is left out, so a row just added does not count until its character is typed. Rows are
  // appended with two items each, so the second cell exists as well.
  auto store = [this] {
    if (FShowing)
      return;
    FCharacters.clear();
    for (int r = 0; r < FCharacterModel->rowCount(); ++r) {
      const QString original = FCharacterModel->item(r, 0)->text();
      if (!original.isEmpty())
        FCharacters << TCharacterReplacement{original, FCharacterModel->item(r, 1)->text()};
    }
  };
  // "Remove" depends on the text of the row and not just on there being one: the characters that
  // must stay in the list keep it disabled.
  auto states = [this, view, remove] {
    const QModelIndex i = view->currentIndex();
    remove->setEnabled(i.isValid() && !TCharacterReplacements::IsRequired(FCharacterModel->item(i.row(), 0)->text()));
  };
  // Editing the first cell can turn a row into a required one or back, so the button is checked
  // again after the text is stored.
  connect(FCharacterModel, &QStandardItemModel::itemChanged, this, [store, states] {
    store();
    states();
  });
  connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, states);
  connect(add, &QPushButton::clicked, this, [this, view] {
    FCharacterModel->appendRow({new QStandardItem(), new QStandardItem()});
    const QModelIndex i = FCharacterModel->index(FCharacterModel->rowCount() - 1, 0);
    view->setCurrentIndex(i);
    view->edit(i);
  });
  connect(edit, &QPushButton::clicked, this, [view] {
    // Editing begins in the first column even when the replacement cell is the current one.
    if (view->currentIndex().isValid())
      view->edit(view->currentIndex().siblingAtColumn(0));
  });
  connect(remove, &QPushButton::clicked, this, [this, view, store, states] {
    const QModelIndex i = view->currentIndex();
    if (!i.isValid() || TCharacterReplacements::IsRequired(FCharacterModel->item(i.row(), 0)->text()))
      return;
    // Taking out a row does not raise itemChanged, so store and states are called by hand.
    FCharacterModel->removeRow(i.row());
    store();
    states();
  });
}

// Edits the field names in FVorbisContents directly; no row of the table or entry of FValues is
// involved. The combo box's index is the index in Fields, so its entries must keep that order.
void TSettingsForm::BuildVorbisPage(QWidget *APageWidget, QVBoxLayout *ALayout)
{
  auto *form = new QFormLayout;
  ALayout->addLayout(form);
  auto *fields = new QComboBox(APageWidget);
  fields->setObjectName(QStringLiteral("VorbisTagFieldComboBox"));
  fields->setAccessibleName(QStringLiteral("Tag Field"));
  for (const TVorbisTagFieldObject &f : Vorbis().Fields)
    fields->addItem(f.Name);
  auto *l1 = new QLabel(QStringLiteral("Tag Field"), APageWidget);
  l1->setBuddy(fields);
  form->addRow(l1, fields);
  auto *memo = new QPlainTextEdit(APageWidget);
  memo->setObjectName(QStringLiteral("VorbisFieldNamesMemo"));
  memo->setAccessibleName(QStringLiteral("Field Names"));
  memo->setTabChangesFocus(true);
  auto *l2 = new QLabel(QStringLiteral("Field Names:"), APageWidget);
  l2->setBuddy(memo);
  form->addRow(l2, memo);
  form->addRow(new QLabel(QStringLiteral("Priority is in top-bottom order "), APageWidget));
  auto show = [this, fields, memo](int AIndex) {
    // setPlainText raises textChanged like typing does. Without the flag, showing a field would
    // already write its names back.
    FShowing = true;
    memo->setPlainText(AIndex >= 0 && AIndex < Vorbis().Fields.size()
                           ? Vorbis().Fields[AIndex].FieldNames.join(QLatin1Char('\n'))
                           : QString());
    FShowing = false;
    (void)fields;
  };
  connect(fields, &QComboBox::currentIndexChanged, this, show);
  connect(memo, &QPlainTextEdit::textChanged, this, [this, fields, memo] {
    const int i = fields->currentIndex();
    if (FShowing || i < 0 || i >= Vorbis().Fields.size())
      return;
    QStringList names = memo->toPlainText().split(QLatin1Char('\n'));
    // Blank lines are dropped, but names are not trimmed, so a space at the end stays part of the
    // name. The order of the lines is kept, because it is the order of priority.
    names.removeAll(QString());
    Vorbis().Fields[i].FieldNames = names;
  });
  if (!Vorbis().Fields.isEmpty())
    fields->setCurrentIndex(0);
  // The first entry became current when it was added, before the signal was connected, so its
  // names have to be shown by hand.
  show(fields->currentIndex());
}

void TSettingsForm::SetAutoSyncChecked(int ARow, bool AChecked)
{
  // Rows outside the list are ignored. FAutoSync is set even when the page was not built, and the
  // model follows if it exists.
  if (ARow < 0 || ARow >= FAutoSync.size())
    return;
  FAutoSync[ARow].Checked = AChecked;
  if (FAutoSyncModel)
    FAutoSyncModel->item(ARow)->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
}

void TSettingsForm::BuildAutoSyncPage(QWidget *APageWidget, QVBoxLayout *ALayout)
{
  auto *label = new QLabel(QStringLiteral("Folders selected for automatic updating"), APageWidget);
  // Position 2 is directly below the title and the first group box, and the list goes to position
  // 3, under its label.
  ALayout->insertWidget(2, label);
  FAutoSyncModel = new QStandardItemModel(APageWidget);
  for (const TAutoSyncFolder &f : FAutoSync) {
    auto *item = new QStandardItem(TResourceDataModule::Instance() ? TResourceDataModule::Instance()->SmallPngImageList.Icon(152)
                                                                     : QIcon(),
                                   f.Path);
    item->setCheckable(true);
    item->setEditable(false);
    item->setCheckState(f.Checked ? Qt::Checked : Qt::Unchecked);
    FAutoSyncModel->appendRow(item);
  }
  auto *view = new QTreeView(APageWidget);
  view->setObjectName(QStringLiteral("VSTAutoSync"));
  view->setAccessibleName(label->text());
  view->setHeaderHidden(true);
  view->setRootIsDecorated(false);
  view->setModel(FAutoSyncModel);
  view->setFixedHeight(120);
  view->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto all = [this](bool AOn) {
    for (int r = 0; r < FAutoSync.size(); ++r)
      SetAutoSyncChecked(r, AOn);
  };
  auto *selectAll = new QAction(QStringLiteral("Select All"), view);
  connect(selectAll, &QAction::triggered, this, [all] { all(true); });
  auto *clear = new QAction(QStringLiteral("Clear Selection"), view);
  connect(clear, &QAction::triggered, this, [all] { all(false); });
  view->addActions({selectAll, clear});
  // An item's row is its index in FAutoSync. That holds because the model is filled once from the
  // list and rows are not moved, added or removed later; sorting the view's model would break it.
  connect(FAutoSyncModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem *AItem) {
    if (AItem->row() < FAutoSync.size())
      FAutoSync[AItem->row()].Checked = AItem->checkState() == Qt::Checked;
  });
  ALayout->insertWidget(3, view);
}

// Swaps a grouping with a neighbour and refills the table, with the moved row as the current one,
// so repeated clicks carry the same grouping on. Row 2 moved by -1 changes places with row 1 and
// is current there. A move past either end, or without a row, returns false and changes nothing.
bool TSettingsForm::MoveGrouping(int ARow, int ADelta)
{
  const int to = ARow + ADelta;
  if (ARow < 0 || ARow >= FGroupings.size() || to < 0 || to >= FGroupings.size())
    return false;
  FGroupings.swapItemsAt(ARow, to);
  ShowGroupings(to);
  return true;
}

void TSettingsForm::ShowGroupings(int ACurrent)
{
  if (!FGroupingModel)
    return;
  // Keeps the itemChanged handler from writing to FGroupings while this method reads it.
  FShowing = true;
  FGroupingModel->removeRows(0, FGroupingModel->rowCount());
  TExplorerContext context;
  context.Translation = &TTavrinTranslationEngine::GetInstance();
  for (const auto &[type, shown] : FGroupings) {
    auto *item = new QStandardItem(TCustomBrowserViewHelper::GetFieldNameByNodeType(context, TMusicLibraryType(type)));
    item->setCheckable(true);
    item->setEditable(false);
    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    FGroupingModel->appendRow(item);
  }
  FShowing = false;
  // Emptying the model has lost the current row, so it is set again from ACurrent; -1 leaves it
  // unset.
  if (ACurrent >= 0 && ACurrent < FGroupings.size())
    FGroupingView->setCurrentIndex(FGroupingModel->index(ACurrent, 0));
}

void TSettingsForm::BuildGroupingsPage(QWidget *APageWidget, QVBoxLayout *ALayout)
{
  auto *label = new QLabel(QStringLiteral("Change the order/visibility of the predefined groupings"), APageWidget);
  ALayout->addWidget(label);
  auto *h = new QHBoxLayout;
  ALayout->addLayout(h);
  FGroupingModel = new QStandardItemModel(APageWidget);
  FGroupingView = new QTreeView(APageWidget);
  FGroupingView->setObjectName(QStringLiteral("VSTCVOrder"));
  FGroupingView->setAccessibleName(label->text());
  FGroupingView->setHeaderHidden(true);
  FGroupingView->setRootIsDecorated(false);
  FGroupingView->setModel(FGroupingModel);
  FGroupingView->setFixedHeight(220);
  h->addWidget(FGroupingView, 1);
  auto *buttons = new QVBoxLayout;
  h->addLayout(buttons);
  auto *up = new QPushButton(QStringLiteral("Up"), APageWidget);
  up->setObjectName(QStringLiteral("GroupingUpButton"));
  auto *down = new QPushButton(QStringLiteral("Down"), APageWidget);
  down->setObjectName(QStringLiteral("GroupingDownButton"));
  // Customising a grouping's levels waits for the music explorer's customiser.
  auto *customize = new QPushButton(QStringLiteral("Customize..."), APageWidget);
  customize->setObjectName(QStringLiteral("GroupingCustomizeButton"));
  customize->setEnabled(false);
  customize->setToolTip(NotBuiltNote(QStringLiteral("Customizing a grouping")));
  for (QPushButton *b : {up, down, customize})
    buttons->addWidget(b);
  buttons->addStretch(1);
  auto states = [this, up, down] {
    // An invalid index has row -1, which disables both buttons. The first row cannot go up, and
    // the last one cannot go down.
    const int row = FGroupingView->currentIndex().row();
    up->setEnabled(row > 0);
    down->setEnabled(row >= 0 && row + 1 < FGroupings.size());
  };
  connect(FGroupingModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem *AItem) {
    if (!FShowing && AItem->row() < FGroupings.size())
      FGroupings[AItem->row()].second = AItem->checkState() == Qt::Checked;
  });
  connect(FGroupingView->selectionModel(), &QItemSelectionModel::currentChanged, this, states);
  connect(up, &QPushButton::clicked, this, [this, states] {
    MoveGrouping(FGroupingView->currentIndex().row(), -1);
    states();
  });
  connect(down, &QPushButton::clicked, this, [this, states] {
    MoveGrouping(FGroupingView->currentIndex().row(), 1);
    states();
  });
  ShowGroupings(FGroupings.isEmpty() ? -1 : 0);
  // With no groupings no row becomes current and no signal comes, so the buttons are set here for
  // that case too.
  states();
}

namespace settingsform {

// The download types in their list's order, with the setting that stores each one's selected plug-ins.
struct TDownloadType
{
  const char *Caption;
  const char *Setting;
};
// The position in this array is the type number given to the plug-in controller and also the entry
// in the page's combo box. An entry inserted or moved here alone would store one type's plug-ins
// under another type's setting.
const TDownloadType kDownloadTypes[] = {
    {"Album Pictures", "SelectedMassAlbumDownloadPlugins"},
    {"Artist/Group Information", "SelectedMassArtistInfoDownloadPlugins"},
    {"Artist/Group Pictures", "SelectedMassArtistDownloadPlugins"},
    {"Lyrics", "SelectedLyricsDownloadPlugins"},
    {"Track Information (Files)", "SelectedTrackInfoDownloadPlugins"},
    {"Track Information (Audio CD)", "SelectedTrackInfoAudioCDDownloadPlugins"},
    {"Album Reviews", "SelectedAlbumReviewDownloadPlugins"},
    {"Artist/Group Information by MBID", "SelectedArtistMBIDDownloadPlugins"},
};
constexpr int kDownloadTypeCount = int(std::size(kDownloadTypes));

} // namespace settingsform

// Loads the plug-ins and the first type once; a current index of -1 means that has not happened.
// SaveSettings calls it as well, and without a plug-in controller the index stays -1, so nothing
// is written.
void TSettingsForm::ReadPlugins()
{
  IPluginController *c = Glo()->PluginController();
  if (!c || FCurrentPluginIndex != -1)
    return;
  c->EnsurePlugins();
  ChangePluginType(0);
}

void TSettingsForm::ChangePluginType(int AType)
{
  IPluginController *c = Glo()->PluginController();
  if (!c || AType < 0 || AType >= kDownloadTypeCount)
    return; // without the plug-in host the lists stay empty
  if (FCurrentPluginIndex != -1)
    SavePluginSelection(); // the type left keeps its checks, even when the dialog is cancelled
  // Changed after the old type is saved, because SavePluginSelection uses this index to find the
  // setting and FPlugins to find the checks. The other way round, the old checks would go to the
  // new type.
  FCurrentPluginIndex = AType;
  const QStringList selected = c->GetSelectedPluginsAsText(AType);
  FPlugins.clear();
  // Lists the plug-ins that support the type and checks those named in the stored selection,
  // without regard to letter case. A stored name that no listed plug-in has does not appear, and
  // the next save writes the setting without it.
  for (const QString &name : c->GetAllPluginsSupporting(AType))
    FPlugins << qMakePair(name, selected.contains(name, Qt::CaseInsensitive));
  ShowPlugins();
}

// Joins the checked names, each followed by a semicolon: "A" and "C" checked out of three give
// "A;C;", and none checked gives an empty text. With no type chosen yet it returns and the stored
// selection stays.
void TSettingsForm::SavePluginSelection()
{
  if (FCurrentPluginIndex < 0 || FCurrentPluginIndex >= kDownloadTypeCount)
    return;
  QString names;
  for (const auto &[name, checked] : FPlugins)
    if (checked)
      names += name + QLatin1Char(';');
  if (const TSettingRow *row = TRegTavrin::FindSetting(QString::fromLatin1(kDownloadTypes[FCurrentPluginIndex].Setting)))
    Glo()->Reg()->WriteSetting(*row, names);
}

void TSettingsForm::SetPluginType(int AType)
{
  // Reads the stored selection of the first type before switching, so the type left behind is
  // saved with its real checks.
  ReadPlugins();
  if (auto *list = qobject_cast<QComboBox *>(Control(QStringLiteral("DownloadTypeComboBox"))))
    list->setCurrentIndex(AType); // its change runs the type change
  else
    ChangePluginType(AType);
}

void TSettingsForm::SetPluginChecked(int ARow, bool AChecked)
{
  if (ARow < 0 || ARow >= FPlugins.size())
    return;
  FPlugins[ARow].second = AChecked;
  if (FPluginModel)
    FPluginModel->item(ARow)->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
}

void TSettingsForm::ShowPlugins()
{
  if (!FPluginModel)
    return;
  FShowing = true;
  FPluginModel->removeRows(0, FPluginModel->rowCount());
  for (const auto &[name, checked] : FPlugins) {
    auto *item = new QStandardItem(name);
    item->setCheckable(true);
    item->setEditable(false);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    FPluginModel->appendRow(item);
  }
  FShowing = false;
}

void TSettingsForm::BuildPluginsPage(QWidget *APageWidget, QVBoxLayout *ALayout)
{
  IPluginController *c = Glo()->PluginController();
  // The type list and the plug-ins belong in the same group box as this check box from the table.
  // Its parent and form are used, and the three new rows go above the table's own.
  QWidget *overwrite = Control(QStringLiteral("PluginsOverwriteCheckBox"));
  QWidget *group = overwrite ? overwrite->parentWidget() : APageWidget;
  auto *form = qobject_cast<QFormLayout *>(group->layout());
  auto *types = new QComboBox(group);
  types->setObjectName(QStringLiteral("DownloadTypeComboBox"));
  types->setAccessibleName(QStringLiteral("Download Type"));
  for (const TDownloadType &t : kDownloadTypes)
    types->addItem(QString::fromLatin1(t.Caption));
  FControls.insert(types->objectName(), types);
  FPluginModel = new QStandardItemModel(group);
  auto *view = new QTreeView(group);
  view->setObjectName(QStringLiteral("PluginsVST"));
  view->setAccessibleName(QStringLiteral("Selected Plug-ins"));
  view->setHeaderHidden(true);
  view->setRootIsDecorated(false);
  view->setModel(FPluginModel);
  view->setFixedHeight(150);
  auto *configure = new QPushButton(QStringLiteral("Configure..."), group);
  configure->setObjectName(QStringLiteral("Button2"));
  configure->setEnabled(false);
  FControls.insert(configure->objectName(), configure);
  auto *typeLabel = new QLabel(QStringLiteral("Download Type: "), group);
  typeLabel->setBuddy(types);
  auto *listLabel = new QLabel(QStringLiteral("Selected Plug-ins:"), group);
  listLabel->setBuddy(view);
  if (form) {
    form->insertRow(0, typeLabel, types);
    form->insertRow(1, listLabel, view);
    form->insertRow(2, QString(), configure);
  }
  if (!c)
    AddNote(ALayout, APageWidget, NotBuiltNote(QStringLiteral("The download plug-in host")));
  ReadPlugins();
  // Set before the signal is connected, otherwise this would run a type change of its own. The
  // maximum turns the -1 of a missing controller into the first entry.
  types->setCurrentIndex(std::max(FCurrentPluginIndex, 0));
  // ReadPlugins fills the table only on its first run. If the plug-ins were read before this page
  // was built, the new model is still empty here.
  ShowPlugins();
  connect(types, &QComboBox::currentIndexChanged, this, [this](int AType) { ChangePluginType(AType); });
  connect(FPluginModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem *AItem) {
    if (!FShowing && AItem->row() < FPlugins.size())
      FPlugins[AItem->row()].second = AItem->checkState() == Qt::Checked;
  });
  // The plug-in of the focused row, looked up by its name; -1 for none.
  auto focused = [view] {
    IPluginController *pc = Glo()->PluginController();
    const QModelIndex i = view->currentIndex();
    return pc && i.isValid() ? pc->GetPluginIndexByName(i.data().toString()) : -1;
  };
  connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [configure, focused] {
    configure->setEnabled(false);
    const int index = focused();
    // focused() gives -1 without a controller, so a result of 0 or more means the controller
    // exists and may be asked.
    configure->setEnabled(index >= 0 && Glo()->PluginController()->CanConfigure(index));
  });
  connect(FPluginModel, &QAbstractItemModel::modelReset, configure, [configure] { configure->setEnabled(false); });
  // Changing the download type empties the table by removing rows, and the button must not go on
  // offering a plug-in that is no longer listed.
  connect(FPluginModel, &QAbstractItemModel::rowsRemoved, configure, [configure] { configure->setEnabled(false); });
  connect(configure, &QPushButton::clicked, this, [focused] {
    if (const int index = focused(); index >= 0)
      Glo()->PluginController()->Configure(index);
  });
}

void TSettingsForm::BuildInstalledPluginsPage(QWidget *APageWidget, QVBoxLayout *ALayout)
{
  auto *g = new QGroupBox(QStringLiteral("Installed Plug-ins"), APageWidget);
  auto *v = new QVBoxLayout(g);
  auto *model = new QStandardItemModel(0, 2, g);
  model->setHorizontalHeaderLabels({QStringLiteral("Plug-in Name"), QStringLiteral("Supported Download Types")});
  auto *view = new QTreeView(g);
  view->setObjectName(QStringLiteral("InstPluginsVST"));
  view->setAccessibleName(QStringLiteral("Installed Plug-ins"));
  view->setRootIsDecorated(false);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setModel(model);
  view->setMinimumHeight(200);
  v->addWidget(view);
  ALayout->addWidget(g);
  IPluginController *c = Glo()->PluginController();
  if (!c) {
    AddNote(ALayout, APageWidget, NotBuiltNote(QStringLiteral("The download plug-in host")));
    return;
  }
  c->EnsurePlugins();
  // Shows only plug-ins whose type is 0; the others are left out of the table. EnsurePlugins comes
  // first so that the count covers what is installed.
  for (int i = 0; i < c->CachedCount(); ++i)
    if (c->GetPluginType(i) == 0)
      model->appendRow({new QStandardItem(c->GetPluginCaption(i)), new QStandardItem(c->GetPluginSupportString(i))});
}

namespace settingsform {

// The content-cache keys of the database page's table list, after its empty first entry, with their names when
// the language file has none.
struct TContentKey
{
  const char *Key;
  const char *Caption;
};
// The order matters twice: the combo box shows these entries from its second place on, and a
// translated list of names is matched to them by position.
const TContentKey kContentKeys[] = {
    {"cn_album", "Album"}, {"cn_albumartist", "Album Artist"}, {"cn_albumartistsortorder", "Album Artist Sort Order"},
    {"cn_albumsortorder", "Album Sort Order"}, {"cn_albumsubtitle", "Album Subtitle"}, {"cn_artist", "Artist"},
    {"cn_artistsortorder", "Artist Sort Order"}, {"cn_artist_functions", "Artist Functions"},
    {"cn_bandorch", "Band/Orchestra"}, {"cn_comment", "Comment"}, {"cn_composer", "Composer"},
    {"cn_conductor", "Conductor"}, {"cn_copyright", "Copyright"}, {"cn_custom1", "Custom 1"},
    {"cn_custom2", "Custom 2"}, {"cn_custom3", "Custom 3"}, {"cn_custom4", "Custom 4"}, {"cn_custom5", "Custom 5"},
    {"cn_encodedby", "Encoded By"}, {"cn_genre", "Genre"}, {"cn_lyricist", "Lyricist"}, {"cn_mood", "Mood"},
    {"Produced Note", "Produced"}, {"cn_publisher", "Publisher"}, {"cn_remix", "Remixed By"},
    {"cn_partofseries", "Part of Series"}, {"cn_situation", "Situation"}, {"cn_softwaresettings", "Software Settings"},
    {"cn_studio", "Studio"}, {"cn_subtitle", "Subtitle"}, {"cn_tempo", "Tempo"}, {"cn_title", "Title"},
    {"cn_titlesortorder", "Title Sort Order"},
};

} // namespace settingsform

void TSettingsForm::BuildContentsPage(QWidget *APageWidget, QVBoxLayout *ALayout)
{
  auto *g = new QGroupBox(QStringLiteral("Tag Editors contents"), APageWidget);
  auto *v = new QVBoxLayout(g);
  AddNote(v, g, QStringLiteral("Click synchronize to synchronize the contents that are used in the tag editors dropdown "
                               "lists with data from your active Library."));
  auto *tables = new QComboBox(g);
  tables->setObjectName(QStringLiteral("DBFieldEditComboBox"));
  tables->setAccessibleName(QStringLiteral("Table"));
  // The translated names are used only if their number fits exactly. The array has 33 keys, so a
  // text with a line break at its end splits into 34 parts and the built-in captions are shown
  // instead. That avoids names standing beside the wrong keys.
  const QStringList names = OptionsMisc(574).split(QRegularExpression(QStringLiteral("\\r?\\n")));
  tables->addItem(QString());
  for (size_t i = 0; i < std::size(kContentKeys); ++i)
    tables->addItem(names.size() == int(std::size(kContentKeys)) ? names[int(i)] : QString::fromLatin1(kContentKeys[i].Caption));
  auto *tableRow = new QHBoxLayout;
  auto *tableLabel = new QLabel(QStringLiteral("Table"), g);
  tableLabel->setBuddy(tables);
  tableRow->addWidget(tableLabel);
  tableRow->addWidget(tables, 1);
  v->addLayout(tableRow);
  auto *memo = new QPlainTextEdit(g);
  memo->setObjectName(QStringLiteral("DBContentMemo"));
  memo->setAccessibleName(QStringLiteral("Contents"));
  memo->setTabChangesFocus(true);
  memo->setFixedHeight(120);
  v->addWidget(memo);
  auto *buttons = new QHBoxLayout;
  auto *apply = new QPushButton(QStringLiteral("Apply"), g);
  apply->setObjectName(QStringLiteral("DBApplyButton"));
  auto *sync = new QPushButton(QStringLiteral("Synchronize"), g);
  sync->setObjectName(QStringLiteral("DBContentSyncButton"));
  buttons->addWidget(apply);
  buttons->addWidget(sync);
  buttons->addStretch(1);
  v->addLayout(buttons);
  ALayout->addWidget(g);
  FControls.insert(tables->objectName(), tables);
  FControls.insert(memo->objectName(), memo);

  // The key of the chosen table, "" for the empty entry.
  auto key = [tables] {
    // The list begins with an empty entry, so the array index is one less: entry 1 is "Album" with
    // the key cn_album, and entry 0 gives -1 and therefore no key.
    const int i = tables->currentIndex() - 1;
    return i >= 0 && i < int(std::size(kContentKeys)) ? QString::fromLatin1(kContentKeys[i].Key) : QString();
  };
  auto show = [key, memo] {
    const QString k = key();
    // The empty entry leaves the memo as it was. A key without a cache item empties it.
    if (k.isEmpty())
      return;
    const std::optional<TContentCacheItem> item = TContentCacheManager::GetInstance().FindCacheItem(k);
    memo->setPlainText(item ? item->Contents().join(QLatin1Char('\n')) : QString());
  };
  connect(tables, &QComboBox::currentIndexChanged, this, show);
  // Works on the shared cache at the click, not with OK, so Cancel does not take it back. Only
  // known keys are written to the file here.
  connect(apply, &QPushButton::clicked, this, [key, memo] {
    const QString k = key();
    if (k.isEmpty())
      return;
    TContentCacheManager &cache = TContentCacheManager::GetInstance();
    if (cache.FindCacheItem(k)) {
      cache.ReplaceItem(k, memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
      cache.SaveToFile(Glo()->GetContentManagerFile());
    } else {
      cache.AddCacheItem(k, memo->toPlainText()); // saved with the program's other state when it closes
    }
  });
  connect(sync, &QPushButton::clicked, this, [this, show] {
    SynchronizeContents();
    show();
  });
  // SynchronizeContents returns as soon as its thread has started, so the show() after it may
  // still find the old contents. This signal comes when the rebuild has ended.
  connect(this, &TSettingsForm::ContentsSynchronized, this, show);
}

// Asks first, then rebuilds the contents in a thread while the dialog goes on handling events.
// FSynchronizing keeps a second rebuild from starting and makes done() refuse to close the dialog;
// the two buttons are greyed to show that.
void TSettingsForm::SynchronizeContents()
{
  if (FSynchronizing)
    return;
  QString question = OptionsMisc(250);
  if (question.isEmpty())
    question = QStringLiteral("Do you want to synchronize the contents with your library? This may take a while.");
  if (MessageDlg(question, mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
    return;
  FSynchronizing = true;
  // OK and Cancel wait for the rebuild's end: the thread ends on its own, the dialog keeps handling events.
  auto closing = [this](bool AOn) {
    for (const char *name : {"OKButton", "CancelButton"})
      if (auto *b = findChild<QPushButton *>(QString::fromLatin1(name)))
        b->setEnabled(AOn);
  };
  closing(false);
  TNewProgressForm::ShowProgressDialog(31, ptCaching, false);
  TSyncComboThread *thread = TSyncComboThread::CreateThread(TContentCacheManager::GetInstance(), this);
  FSyncThread = thread;
  thread->SetUpdateProgressEvent([](const QString &AText, int APosition, int AMax) {
    TNewProgressForm::UpdateProgressEx(AText, APosition, AMax, QString());
  });
  // Runs in the dialog's thread once the rebuild ends, with or without a failure, so that the
  // progress window goes and the buttons come back in both cases. FSynchronizing is cleared before
  // the signal is sent, so a receiver finds the dialog ready again.
  connect(thread, &QThread::finished, this, [this, thread, closing] {
    if (!thread->Failure().isEmpty())
      AddToLog(QStringLiteral("The tag editors' contents could not be rebuilt: ") + thread->Failure(), elWarning);
    thread->deleteLater();
    TNewProgressForm::DeleteProgress();
    FSynchronizing = false;
    closing(true);
    Q_EMIT ContentsSynchronized();
  });
  thread->start();
}

// Refills the table from FRules, which holds the real list. That loses the current row, so callers
// pass the one to choose afterwards; -1 or a row past the end chooses none. Before the page is
// built it does nothing.
void TSettingsForm::ShowWords(int ACurrent)
{
  if (!FWordModel)
    return;
  FWordModel->removeRows(0, FWordModel->rowCount());
  for (const TWordReplacement &w : FRules.Replacements)
    FWordModel->appendRow({new QStandardItem(w.Original), new QStandardItem(w.Replacement),
                           new QStandardItem(w.TreatAsWord ? QStringLiteral("Yes") : QStringLiteral("No"))});
  if (auto *view = findChild<QTreeView *>(QStringLiteral("WordListView")); view && ACurrent >= 0 &&
                                                                            ACurrent < FWordModel->rowCount())
    view->setCurrentIndex(FWordModel->index(ACurrent, 0));
}

void TSettingsForm::BuildWordReplacerPage(QWidget *APageWidget, QVBoxLayout *ALayout)
{
  auto *g = new QGroupBox(QStringLiteral("Word/Text Replacer"), APageWidget);
  auto *v = new QVBoxLayout(g);
  const TRuleList list =
      AddRuleList(g, v, QStringLiteral("WordListView"),
                  {QStringLiteral("Original"), QStringLiteral("Replacement"), QStringLiteral("Treat As Word")},
                  {{"WordAddButton", "Add..."}, {"WordEditButton", "Edit..."}, {"WordRemoveButton", "Remove"}, {"WordClearButton", "Clear"}});
  FWordModel = list.Model;
  QTreeView *view = list.View;
  QPushButton *add = list.Buttons[0], *edit = list.Buttons[1], *remove = list.Buttons[2], *clear = list.Buttons[3];
  auto *delimiters = new QLineEdit(FRules.Delimiters, g);
  delimiters->setObjectName(QStringLiteral("WordReplacerDelimiterEdit"));
  auto *delimitersLabel =
      new QLabel(QStringLiteral("Word Replacer delimiter characters (enter characters after each other)"), g);
  delimitersLabel->setBuddy(delimiters);
  v->addWidget(delimitersLabel);
  v->addWidget(delimiters);
  ALayout->addWidget(g);
  FControls.insert(delimiters->objectName(), delimiters);
  ShowWords(-1);

  auto current = [list] { return list.Current(); };
  EnableWhileChosen(list, {edit, remove});
  connect(delimiters, &QLineEdit::textChanged, this, [this](const QString &AText) { FRules.Delimiters = AText; });
  auto addWord = [this] {
    TWordPropsToolBaseForm::ModifyWord(QString(), QString(), false, false, false,
                                       [this](bool AOk, const QString &AOriginal, const QString &AReplacement, bool AWord) {
                                         if (!AOk)
                                           return;
                                         FRules.Replacements << TWordReplacement{AOriginal, AReplacement, AWord};
                                         ShowWords(int(FRules.Replacements.size()) - 1);
                                       },
                                       this);
  };
  // Also serves Enter and the double click, so it may be called without a current row and then
  // adds a word instead.
  auto editWord = [this, current, addWord] {
    const int row = current();
    if (row < 0 || row >= FRules.Replacements.size()) {
      addWord();
      return;
    }
    const TWordReplacement w = FRules.Replacements[row];
    TWordPropsToolBaseForm::ModifyWord(w.Original, w.Replacement, true, false, w.TreatAsWord,
                                       [this, row](bool AOk, const QString &AOriginal, const QString &AReplacement, bool AWord) {
                                         // The form answers through a callback, and the list may
                                         // have become shorter since the row was taken, so the row
                                         // is checked again before it is written.
                                         if (!AOk || row >= FRules.Replacements.size())
                                           return;
                                         FRules.Replacements[row] = {AOriginal, AReplacement, AWord};
                                         ShowWords(row);
                                       },
                                       this);
  };
  auto removeWord = [this, current] {
    const int row = current();
    if (row < 0 || row >= FRules.Replacements.size())
      return;
    FRules.Replacements.removeAt(row);
    // Keeps the same place chosen, or the new last row. After removing row 2 of three the list has
    // two entries and row 1 is chosen; after the only one is gone the result is -1, which chooses
    // none.
    ShowWords(std::min(row, int(FRules.Replacements.size()) - 1));
  };
  connect(add, &QPushButton::clicked, this, addWord);
  connect(edit, &QPushButton::clicked, this, editWord);
  connect(remove, &QPushButton::clicked, this, removeWord);
  connect(view, &QTreeView::doubleClicked, this, editWord);
  connect(clear, &QPushButton::clicked, this, [this] {
    QString question = OptionsMisc(246);
    if (question.isEmpty())
      question = QStringLiteral("Do you really want to remove all words from the list?");
    if (MessageDlg(question, mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
      return;
    FRules.Replacements.clear();
    ShowWords(-1);
  });
  // Enter edits the selected row (adds without one), Insert adds, Delete removes.
  auto key = [&](QKeySequence AKey, std::function<void()> AAction) {
    auto *a = new QAction(view);
    a->setShortcut(AKey);
    // The keys work only while the list itself has the focus. Elsewhere on the page Enter and
    // Delete keep their usual meaning, such as typing in the delimiter field.
    a->setShortcutContext(Qt::WidgetShortcut);
    connect(a, &QAction::triggered, this, std::move(AAction));
    view->addAction(a);
  };
  key(QKeySequence(Qt::Key_Return), editWord);
  key(QKeySequence(Qt::Key_Enter), editWord);
  key(QKeySequence(Qt::Key_Insert), addWord);
  key(QKeySequence(Qt::Key_Delete), removeWord);
}

void TSettingsForm::BuildCapitalizerPage(QWidget *APageWidget, QVBoxLayout *ALayout)
{
  auto *g = new QGroupBox(QStringLiteral("The Capitalizer Should Convert All Strings The Following Way"), APageWidget);
  auto *v = new QVBoxLayout(g);
  const std::pair<const char *, const char *> modes[] = {
      {"SentenceCapitalizeRadioButton", "Sentence capitalization"},
      {"WordCapitalizeRadioButton", "Word Capitalization"},
      {"UpperRadioButton", "UPPERCASE conversion"},
      {"LowerRadioButton", "Lowercase conversion"},
      {"CustomCapitalizationRadioButton", "Custom capitalization (enter characters after each other)"},
      {"NoCapitalizationRadioButton", "No Capitalization"}};
  auto *group = new QButtonGroup(g);
  for (size_t i = 0; i < std::size(modes); ++i) {
    auto *b = new QRadioButton(QString::fromLatin1(modes[i].second), g);
    b->setObjectName(QString::fromLatin1(modes[i].first));
    group->addButton(b, int(i) + 1); // the modes count from 1; 0 checks none
    v->addWidget(b);
    FControls.insert(b->objectName(), b);
  }
  auto *custom = new QLineEdit(FRules.CustomCapitalization, g);
  custom->setObjectName(QStringLiteral("CustomCapitalizationEdit"));
  custom->setAccessibleName(QStringLiteral("Custom capitalization characters"));
  v->addWidget(custom);
  auto *memoLabel = new QLabel(QStringLiteral("Custom Capitalization List: (Separate words on new lines)"), g);
  auto *memo = new QPlainTextEdit(FRules.WordCapitalization.join(QLatin1Char('\n')), g);
  memo->setObjectName(QStringLiteral("WordCapitalizationMemo"));
  memo->setTabChangesFocus(true);
  memoLabel->setBuddy(memo);
  v->addWidget(memoLabel);
  v->addWidget(memo);
  ALayout->addWidget(g);
  FControls.insert(custom->objectName(), custom);
  FControls.insert(memo->objectName(), memo);
  // A stored mode outside 1 to 6 has no button, and none is checked; the mode stays as stored
  // until one is clicked.
  if (QAbstractButton *b = group->button(FRules.CapitalizationMode))
    b->setChecked(true);
  // Id 5 is the fifth mode, custom capitalization, as the ids count from 1. The edit is used by
  // that mode alone.
  auto customState = [custom, group] { custom->setEnabled(group->checkedId() == 5); };
  customState();
  // idClicked comes from the user's clicks and not from setChecked, so showing the stored mode
  // does not count as a change.
  connect(group, &QButtonGroup::idClicked, this, [this, customState](int AMode) {
    FRules.CapitalizationMode = AMode;
    customState();
  });
  connect(custom, &QLineEdit::textChanged, this, [this](const QString &AText) { FRules.CustomCapitalization = AText; });
  connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
    FRules.WordCapitalization = memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  });
}

void TSettingsForm::ShowArtistCommands(int ACurrent)
{
  if (!FArtistModel)
    return;
  FArtistModel->removeRows(0, FArtistModel->rowCount());
  for (const TExtractArtistItem &c : FArtistRules.Commands)
    FArtistModel->appendRow({new QStandardItem(c.Original), new QStandardItem(c.Replacement)});
  if (auto *view = findChild<QTreeView *>(QStringLiteral("ExtractListVST")); view && ACurrent >= 0 &&
                                                                             ACurrent < FArtistModel->rowCount())
    view->setCurrentIndex(FArtistModel->index(ACurrent, 0));
}

void TSettingsForm::BuildArtistSplitPage(QWidget *APageWidget, QVBoxLayout *ALayout)
{
  auto *g = new QGroupBox(QStringLiteral("Multiple Artist Extraction"), APageWidget);
  auto *v = new QVBoxLayout(g);
  auto *memoLabel = new QLabel(QStringLiteral("Do not split these combination of words (separate entries on new lines)"), g);
  auto *memo = new QPlainTextEdit(FArtistRules.Excluded.join(QLatin1Char('\n')), g);
  memo->setObjectName(QStringLiteral("MARTMemo"));
  memo->setTabChangesFocus(true);
  memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 6 + 2 * memo->frameWidth() + 8); // six names in sight
  memoLabel->setBuddy(memo);
  v->addWidget(memoLabel);
  v->addWidget(memo);
  auto *about = new QLabel(QStringLiteral("Each entry in the list will be treated as a command, which will be used to split "
                                          "multiple artists. If needed, the original text will be replaced with the "
                                          "replacement text when identifying a command."),
                           g);
  about->setWordWrap(true);
  v->addWidget(about);
  const TRuleList list = AddRuleList(g, v, QStringLiteral("ExtractListVST"), {QStringLiteral("Original"), QStringLiteral("Replacement")},
                                     {{"ExtractAddButton", "Add..."}, {"ExtractEditButton", "Edit..."}, {"ExtractRemoveButton", "Remove"}});
  // Several rows may be chosen here. "Remove" acts on all of them, while "Edit..." takes the
  // current row only.
  list.View->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FArtistModel = list.Model;
  ALayout->addWidget(g);
  FControls.insert(memo->objectName(), memo);
  ShowArtistCommands(-1);
  EnableWhileChosen(list, {list.Buttons[1], list.Buttons[2]});

  connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { FArtistRules.Excluded = NameLines(memo->toPlainText()); });
  connect(list.Buttons[0], &QPushButton::clicked, this, [this] {
    TReplaceTextForm::ModifyWord(QString(), QString(), false,
                                 [this](bool AOk, const QString &AOriginal, const QString &AReplacement, bool) {
                                   if (!AOk)
                                     return;
                                   FArtistRules.Commands << TExtractArtistItem{AOriginal, AReplacement};
                                   ShowArtistCommands(int(FArtistRules.Commands.size()) - 1);
                                 },
                                 this);
  });
  auto edit = [this, list] {
    const int row = list.Current();
    if (row < 0 || row >= FArtistRules.Commands.size())
      return;
    const TExtractArtistItem c = FArtistRules.Commands[row];
    TReplaceTextForm::ModifyWord(c.Original, c.Replacement, false,
                                 [this, row](bool AOk, const QString &AOriginal, const QString &AReplacement, bool) {
                                   // Checked again because the answer comes later, when rows may
                                   // have been removed.
                                   if (!AOk || row >= FArtistRules.Commands.size())
                                     return;
                                   FArtistRules.Commands[row] = {AOriginal, AReplacement};
                                   ShowArtistCommands(row);
                                 },
                                 this);
  };
  connect(list.Buttons[1], &QPushButton::clicked, this, edit);
  connect(list.View, &QTreeView::doubleClicked, this, edit);
  connect(list.Buttons[2], &QPushButton::clicked, this, [this, list] {
    QList<int> rows;
    for (const QModelIndex &i : list.View->selectionModel()->selectedRows())
      rows << i.row();
    if (rows.isEmpty())
      return;
    // Rows are removed from the bottom up, so the numbers still to come stay right. For rows 1, 3
    // and 4 the order is 4, 3, 1; starting with 1 would shift the others. The last number is then
    // the smallest, and the row now at that place, or the new last one, is chosen.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows)
      FArtistRules.Commands.removeAt(row);
    ShowArtistCommands(std::min(rows.last(), int(FArtistRules.Commands.size()) - 1));
  });
}

// The rules as the page holds them, whether it was shown or not, replace the split's and go to their file.
void TSettingsForm::SaveArtistSplitRules() const
{
  TExtractArtistsListHandler &rules = TExtractArtistsListHandler::GetInstance();
  // The dialog's copy already contains the entries the handler had when the dialog was opened, so
  // the old ones must go before the copy is added.
  rules.Clear();
  for (const TExtractArtistItem &c : FArtistRules.Commands)
    rules.AddEntry(c.Original, c.Replacement);
  for (const QString &name : FArtistRules.Excluded)
    rules.AddExcludeCommand(name);
  rules.SaveToFile(TExtractArtistsListHandler::BaseFilename());
}

// The four lists of the filename-to-tag page: 0 remove, 1 remove from the end, 2 replace (pairs), 3 templates.
void TSettingsForm::ShowFilenameToTagList(int AList, int ACurrent)
{
  QStandardItemModel *model = FFn2tModels[AList];
  if (!model)
    return;
  model->removeRows(0, model->rowCount());
  if (AList == 2)
    for (const auto &[original, replacement] : FFn2t.ReplaceList)
      model->appendRow({new QStandardItem(original), new QStandardItem(replacement)});
  else
    for (const QString &text : AList == 0 ? FFn2t.RemoveList : AList == 1 ? FFn2t.RemoveEndList : FFn2t.UserTemplates)
      model->appendRow(new QStandardItem(text));
  // The parent of the model is the group box made for this list, which contains a single tree
  // view, so the search below it finds the right one of the four.
  if (auto *view = qobject_cast<QTreeView *>(model->parent()->findChild<QTreeView *>()); view && ACurrent >= 0 &&
                                                                                           ACurrent < model->rowCount())
    view->setCurrentIndex(model->index(ACurrent, 0));
}

void TSettingsForm::BuildFilenameToTagPage(QWidget *APageWidget, QVBoxLayout *ALayout)
{
  // The engine's two modes, beside the switches of the table.
  const std::pair<const char *, const char *> modes[] = {{"TEFN2TFullPathCheckBox", "Use full path when parsing filenames"},
                                                         {"TEFN2TGreedyCheckBox", "Greedy mode"}};
  for (int i = 0; i < 2; ++i) {
    auto *c = new QCheckBox(QString::fromLatin1(modes[i].second), APageWidget);
    c->setObjectName(QString::fromLatin1(modes[i].first));
    c->setChecked(i == 0 ? FFn2t.FullPathParsing : FFn2t.GreedyMode);
    connect(c, &QCheckBox::toggled, this, [this, i](bool AOn) { (i == 0 ? FFn2t.FullPathParsing : FFn2t.GreedyMode) = AOn; });
    ALayout->addWidget(c);
    FControls.insert(c->objectName(), c);
  }
  auto *chooserRow = new QHBoxLayout;
  auto *chooser = new QComboBox(APageWidget);
  chooser->setObjectName(QStringLiteral("FN2TChangeCombo"));
  chooser->addItems({QStringLiteral("Remove List"), QStringLiteral("Remove End List"), QStringLiteral("Replace List"),
                     QStringLiteral("User Defined Templates")});
  auto *chooserLabel = new QLabel(QStringLiteral("Change:"), APageWidget);
  chooserLabel->setBuddy(chooser);
  chooserRow->addWidget(chooserLabel);
  chooserRow->addWidget(chooser, 1);
  ALayout->addLayout(chooserRow);
  FControls.insert(chooser->objectName(), chooser);
  auto *lists = new QStackedWidget(APageWidget);
  ALayout->addWidget(lists);
  // The chooser's index is used directly as the page of the stack. The order of its entries, of
  // the kinds below and of the list numbers in ShowFilenameToTagList must therefore be the same.
  connect(chooser, &QComboBox::currentIndexChanged, lists, &QStackedWidget::setCurrentIndex);

  struct TListKind
  {
    const char *View, *Caption, *Note;
  };
  const TListKind kinds[] = {
      {"RemoveListView", "Filename To Tag - Remove List",
       "The following characters/words will always be removed from the filename before Filename To Tag parsing."},
      {"RemoveLastListView", "Filename To Tag - Remove End List",
       "The following characters/words will always be removed from the end of the filename before Filename To Tag parsing."},
      {"ReplaceListView", "Filename To Tag - Replace List",
       "The characters/words in the \"Original\" column will always be replaced by the characters/words in the "
       "\"Replacement\" column, before Filename To Tag parsing."},
      {"UserDefinedListView", "Filename To Tag - User Defined Templates",
       "The templates below will always override the Tavrin internal Filename To Tag templates."}};
  for (int k = 0; k < 4; ++k) {
    auto *g = new QGroupBox(QString::fromLatin1(kinds[k].Caption), lists);
    auto *v = new QVBoxLayout(g);
    auto *about = new QLabel(QString::fromLatin1(kinds[k].Note), g);
    about->setWordWrap(true);
    v->addWidget(about);
    const QString view = QString::fromLatin1(kinds[k].View);
    // AddRuleList takes plain character pointers, so the names need variables that live until the
    // call is over; a temporary's data would be gone too early.
    const QByteArray add = (view + QStringLiteral("AddButton")).toLatin1(),
                     edit = (view + QStringLiteral("EditButton")).toLatin1(),
                     remove = (view + QStringLiteral("RemoveButton")).toLatin1();
    const TRuleList list = AddRuleList(
        g, v, view,
        k == 2 ? QStringList{QStringLiteral("Original"), QStringLiteral("Replacement")}
               : QStringList{k == 3 ? QStringLiteral("Template") : QStringLiteral("Characters/Words")},
        {{add.constData(), "Add..."}, {edit.constData(), "Edit..."}, {remove.constData(), "Remove"}});
    // The page fits the dialog beside the switches: the lists ask for their least height only.
    list.View->setMinimumHeight(120);
    list.View->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    lists->addWidget(g);
    FFn2tModels[k] = list.Model;
    ShowFilenameToTagList(k, -1);
    EnableWhileChosen(list, {list.Buttons[1], list.Buttons[2]});

    // The texts of a plain list, the pairs of the replace list.
    auto texts = [this, k]() -> QStringList & { return k == 0 ? FFn2t.RemoveList : k == 1 ? FFn2t.RemoveEndList : FFn2t.UserTemplates; };
    auto count = [this, k, texts] { return k == 2 ? int(FFn2t.ReplaceList.size()) : int(texts().size()); };
    // Row -1 appends; a row replaces.
    auto store = [this, k, texts, count](int ARow, const QString &AText, const QString &AReplacement) {
      if (k == 2) {
        if (ARow < 0)
          FFn2t.ReplaceList << qMakePair(AText, AReplacement);
        else if (ARow < FFn2t.ReplaceList.size())
          FFn2t.ReplaceList[ARow] = qMakePair(AText, AReplacement);
      } else if (ARow < 0) {
        texts() << AText;
      } else if (ARow < texts().size()) {
        texts()[ARow] = AText;
      }
      ShowFilenameToTagList(k, ARow < 0 ? count() - 1 : ARow);
    };
    // Asks for an entry in the way its list needs: a form with two texts for the replace list, the
    // template editor for list 3, and a one-line input for the others. Row -1 starts with empty
    // fields. The answer comes later through a callback, which is why store and the row are
    // captured by value.
    auto ask = [this, k, texts, store](int ARow) {
      if (k == 2) {
        const QPair<QString, QString> pair = ARow >= 0 ? FFn2t.ReplaceList.value(ARow) : QPair<QString, QString>();
        TWordPropsToolBaseForm::ModifyWord(pair.first, pair.second, false, true, false,
                                           [store, ARow](bool AOk, const QString &AOriginal, const QString &AReplacement, bool) {
                                             if (AOk)
                                               store(ARow, AOriginal, AReplacement);
                                           },
                                           this);
      } else if (k == 3) {
        // The pointer is used without a test because this page is built only when
        // FilenameToTagSettings() returned one.
        FilenameToTagSettings()->EditTemplate(this, ARow >= 0 ? texts().value(ARow) : QString(),
                                              [store, ARow](const QString &ATemplate) { store(ARow, ATemplate, QString()); });
      } else {
        const TTavrinTranslationEngine &texts_ = TTavrinTranslationEngine::GetInstance();
        // Texts 1 and 2 are the title and prompt for adding, 5 and 6 those for editing. If the
        // language file has none, the English words below are used.
        const QString caption = texts_.WordReplacerString(ARow < 0 ? 1 : 5),
                      prompt = texts_.WordReplacerString(ARow < 0 ? 2 : 6);
        auto *d = new QInputDialog(this);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->setObjectName(QStringLiteral("FN2TListInput"));
        d->setWindowTitle(caption.isEmpty() ? (ARow < 0 ? QStringLiteral("Add") : QStringLiteral("Edit")) : caption);
        d->setLabelText(prompt.isEmpty() ? QStringLiteral("Characters/Words:") : prompt);
        d->setTextValue(ARow >= 0 ? texts().value(ARow) : QString());
        connect(d, &QInputDialog::textValueSelected, this, [store, ARow](const QString &AText) {
          // An empty answer changes nothing: it neither adds a blank entry nor clears the one
          // being edited.
          if (!AText.isEmpty())
            store(ARow, AText, QString());
        });
        d->open();
      }
    };
    // Enter and the double click use this too, and without a selected row they add an entry. The
    // selection is asked because a row can be current without being selected.
    auto editOrAdd = [list, ask] { ask(list.View->selectionModel()->hasSelection() ? list.Current() : -1); };
    auto removeRow = [this, k, list, texts] {
      const int row = list.Current();
      // Both are needed: the current row says what to remove, and the selection says that the user
      // has really chosen it.
      if (row < 0 || !list.View->selectionModel()->hasSelection())
        return;
      if (k == 2)
        FFn2t.ReplaceList.removeAt(row);
      else
        texts().removeAt(row);
      ShowFilenameToTagList(k, std::min(row, int(k == 2 ? FFn2t.ReplaceList.size() : texts().size()) - 1));
    };
    connect(list.Buttons[0], &QPushButton::clicked, this, [ask] { ask(-1); });
    connect(list.Buttons[1], &QPushButton::clicked, this, editOrAdd);
    connect(list.Buttons[2], &QPushButton::clicked, this, removeRow);
    connect(list.View, &QTreeView::doubleClicked, this, editOrAdd);
    // Each lambda has a type of its own, so they are wrapped in std::function to fit in one list.
    // The return key and the keypad's Enter are different keys in Qt and both need an action.
    for (const auto &[key, action] : {std::pair{Qt::Key_Return, std::function<void()>(editOrAdd)},
                                      std::pair{Qt::Key_Enter, std::function<void()>(editOrAdd)},
                                      std::pair{Qt::Key_Delete, std::function<void()>(removeRow)}}) {
      auto *a = new QAction(list.View);
      a->setShortcut(QKeySequence(key));
      a->setShortcutContext(Qt::WidgetShortcut);
      connect(a, &QAction::triggered, this, action);
      list.View->addAction(a);
    }
  }
}

} // namespace tavrin
