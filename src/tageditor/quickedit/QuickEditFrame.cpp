/*
 * Shows the tags of one audio file in a sidebar form and writes the edited values back to the file
 * and its library row. Browser events or the player pick the file, LoadQuickEditFile fills the
 * controls, and SaveQuickEditFile renders them into one master that a worker thread writes. When
 * the worker ends, control returns through RowsUpdated to FinishSave, which renames the file if
 * asked, reports problems and loads the result again. FFileHasBeenSaved is the lock of that cycle:
 * while it is set, no other file can be loaded, so FActiveFile and FActiveID hold until the save
 * is done.
 */
#include "tageditor/quickedit/QuickEditFrame.h"

#include "shell/views/BrowserSubViewFactory.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseConnection.h"
#include "database/cache/ContentCache.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "libraryupdate/ManagementDataModule.h"
#include "viewkit/grid/EditMultipleArtistsForm.h"
#include "services/tagwrite/PendingJobList.h"
#include "tageditor/QuickTagEditorCache.h"
#include "viewkit/tagging/TagUpdateRunner.h"
#include "services/tagwrite/TrackFileRename.h"
#include "tageditor/controls/QWJEditEx.h"
#include "tageditor/editor/TagEditorCommand.h"
#include "tageditor/controls/QWJImageCombo.h"
#include "tageditor/controls/QWJTrack.h"
#include "tags/QWJAudioFile.h"
#include "foundation/QWJClassHelperBase.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/controls/QWJSpinEditXP.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <algorithm>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The year of a stored date, 0 for none.
int YearOf(const TQWJAudioFileDateRecord &ADate) { return ADate.Year > 0 ? ADate.Year : 0; }

// The date with the year of the spin edit, its month and day kept; no year empties the date.
TQWJAudioFileDateRecord WithYear(TQWJAudioFileDateRecord ADate, const TQWJSpinEditXP *AEdit)
{
  // The text is tested as well as the value, because an emptied spin edit stands for no year. With
  // 12 May 1999 stored, an edit of 2001 gives 12 May 2001, while an empty text or 0 gives an empty
  // record without month and day.
  const QString text = AEdit->SpinEditText().trimmed();
  if (text.isEmpty() || AEdit->Value() < 1)
    return TQWJAudioFileDateRecord();
  ADate.Year = AEdit->Value();
  return ADate;
}

// The file name without its final extension, and that extension with its dot.
QString BaseNameOf(const QString &AName)
{
  // The last dot counts, so "a.b.mp3" splits into "a.b" and ".mp3". A dot in first place starts no
  // extension: ".hidden" stays whole here and ExtensionOf returns nothing for it, so the two parts
  // always join to the full name again.
  const int dot = AName.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? AName.left(dot) : AName;
}
QString ExtensionOf(const QString &AName)
{
  const int dot = AName.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? AName.mid(dot) : QString();
}

} // namespace

// The field table has to be filled before BuildControls runs, since that walks it to create the
// combo boxes and stores each one in its entry. Settings and the initial disabled state follow
// later, in CreateAndRegister.
TQuickEditFrame::TQuickEditFrame(TQuickEditServices AServices) : FServices(std::move(AServices))
{
  setObjectName(QStringLiteral("QuickEditFrame"));
  // One entry per plain text field: object name, label, content cache column, getter and setter.
  // Building, filling, loading, clearing and saving all loop over this table, so a new text field
  // needs only a new entry, and the order here is the order of the rows. The artist is kept apart
  // because it can stand for several artists. A null column leaves the drop-down list empty.
  FTextFields = {
      {"Title", "Title", "cn_title", &TQWJAudioFile::Title, &TQWJAudioFile::SetTitle},
      {"Subtitle", "Subtitle", "cn_subtitle", &TQWJAudioFile::SubTitle, &TQWJAudioFile::SetSubTitle},
      {"Remix", "Remix", "cn_remix", &TQWJAudioFile::Remix, &TQWJAudioFile::SetRemix},
      {"Album", "Album", "cn_album", &TQWJAudioFile::Album, &TQWJAudioFile::SetAlbum},
      {"Comment", "Comment", "cn_comment", &TQWJAudioFile::Comment, &TQWJAudioFile::SetComment},
      {"Grouping", "Grouping", "cn_Grouping", &TQWJAudioFile::ContentGroupDescription,
       &TQWJAudioFile::SetContentGroupDescription},
      {"Mood", "Mood", "cn_mood", &TQWJAudioFile::Mood, &TQWJAudioFile::SetMood},
      {"Situation", "Situation", "cn_situation", &TQWJAudioFile::Situation, &TQWJAudioFile::SetSituation},
      {"Tempo", "Tempo", "cn_tempo", &TQWJAudioFile::Tempo, &TQWJAudioFile::SetTempo},
      {"Lyricist", "Lyricist", "cn_lyricist", &TQWJAudioFile::Lyricist, &TQWJAudioFile::SetLyricist},
      {"Composer", "Composer", nullptr, &TQWJAudioFile::Composer, &TQWJAudioFile::SetComposer},
      {"Genre", "Genre", "cn_genre", &TQWJAudioFile::Genre, &TQWJAudioFile::SetGenre},
  };
  // Filled in only when the caller gave none. The function is called at each save rather than
  // here, so the module need not exist yet when the panel is built.
  if (!FServices.Module)
    FServices.Module = [] { return MMDM(); };
  BuildControls();
}

TQuickEditFrame::~TQuickEditFrame()
{
  // The worker is a child and waits for its thread as it goes.
  delete FRunner;
  // A field losing the focus while the children go must not reach the panel that is already gone.
  for (TQWJComboBoxEx *c : findChildren<TQWJComboBoxEx *>())
    c->disconnect(this);
}

// The base class registers first; then the toggles take their stored values, and the clearing
// leaves the form empty and disabled until a file is loaded.
void TQuickEditFrame::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  ReadSettings();
  ClearQuickEditFields();
}

// Builds the toolbar and the scrolled form once, from the constructor. The object names are put
// together from the short names passed to the local helpers, so changing a short name also changes
// the name by which a control can be found.
void TQuickEditFrame::BuildControls()
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FToolBar = new QToolBar(this);
  FToolBar->setObjectName(QStringLiteral("QuickEditToolbar"));
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FLoad = FToolBar->addAction(QStringLiteral("Load"));
  FLoad->setObjectName(QStringLiteral("LoadFromIPAction"));
  FLoad->setToolTip(QStringLiteral("Load the currently played file"));
  connect(FLoad, &QAction::triggered, this, [this] { LoadFromPlayer(); });
  // The expanding empty widget takes up the free width and so pushes the toggles and Apply to the
  // right edge, away from Load.
  auto *spacer = new QWidget(FToolBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  FToolBar->addWidget(spacer);
  auto check = [this](const char *AName, const char *ACaption, const char *AHint) {
    QAction *a = FToolBar->addAction(QLatin1String(ACaption));
    a->setObjectName(QLatin1String(AName));
    a->setToolTip(QLatin1String(AHint));
    a->setCheckable(true);
    return a;
  };
  FSaveID3v1 = check("SaveID3v1Action", "v1", "Save ID3v1");
  FSaveLyrics3 = check("SaveLyrics3Action", "L3", "Save Lyrics3 v2 tags");
  FAutoSort = check("AutoSortOrderAction", "Sort", "Auto set Sort Order fields");
  FUseCapitalizer = check("UseCapitalizerAction", "Aa", "Use Auto Correction");
  FToolBar->addSeparator();
  FApply = FToolBar->addAction(QStringLiteral("Apply"));
  FApply->setObjectName(QStringLiteral("ApplyChangesAction"));
  FApply->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  FApply->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(FApply, &QAction::triggered, this, [this] { SaveQuickEditFile(); });
  layout->addWidget(FToolBar);

  auto *scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("QuickEditScrollBox"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto *inner = new QWidget(scroll);
  inner->setObjectName(QStringLiteral("QuickEditInnerPanel"));
  auto *form = new QFormLayout(inner);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  auto addRow = [form, inner](const char *ALabel, QWidget *AField) {
    auto *label = new QLabel(QLatin1String(ALabel), inner);
    // Spaces are dropped for the object name: "Recording Year" becomes "RecordingYearLabel".
    label->setObjectName(QLatin1String(ALabel).toString().remove(QLatin1Char(' ')) + QStringLiteral("Label"));
    label->setBuddy(AField);
    AField->setAccessibleName(QLatin1String(ALabel));
    form->addRow(label, AField);
  };
  // Every combo reports the loss of focus to ComboHandler, which decides by itself whether the
  // sender is a text field.
  auto combo = [this, inner](const char *AName) {
    auto *c = new TQWJComboBoxEx(inner);
    c->setObjectName(QLatin1String(AName) + QStringLiteral("QWJComboBoxEx"));
    connect(c, &TQWJComboBoxEx::OnComboExit, this, [this](QObject *ASender) { ComboHandler(ASender); });
    return c;
  };

  // The artist with the button of the multiple-artists dialog.
  auto *artistRow = new QWidget(inner);
  auto *artistLayout = new QHBoxLayout(artistRow);
  artistLayout->setContentsMargins(0, 0, 0, 0);
  FArtist = combo("Artist");
  artistLayout->addWidget(FArtist, 1);
  FEditArtists = new QAction(QStringLiteral("..."), this);
  FEditArtists->setObjectName(QStringLiteral("EditMultipleArtistsAction"));
  FEditArtists->setToolTip(QStringLiteral("Edit Multiple Artists"));
  connect(FEditArtists, &QAction::triggered, this, [this] { EditMultipleArtists(); });
  auto *artistButton = new QToolButton(artistRow);
  artistButton->setObjectName(QStringLiteral("EditMultipleArtistsButton"));
  // As the button's default action, FEditArtists passes its enabled state on to it, so
  // EnableQuickEditActions needs to know only the action.
  artistButton->setDefaultAction(FEditArtists);
  artistButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  artistLayout->addWidget(artistButton);
  addRow("Artist", artistRow);
  // addRow gave the accessible name to the container of combo and button; the combo that takes the
  // focus needs it too.
  FArtist->setAccessibleName(QStringLiteral("Artist"));

  // Iterates by reference, not over a copy, because the new combo is stored in the entry itself.
  for (TTextField &f : FTextFields) {
    f.Combo = combo(f.Name);
    if (qstrcmp(f.Name, "Genre") == 0)
      FGenre = f.Combo;
    addRow(f.Label, f.Combo);
  }
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  auto imageCombo = [this, inner](const char *AName, const QStringList &AItems) {
    auto *c = new TQWJComboBoxExEx(inner);
    c->setObjectName(QLatin1String(AName) + QStringLiteral("QWJComboBoxExEx"));
    c->addItems(AItems);
    connect(c, &TQWJComboBoxEx::OnComboExit, this, [this](QObject *ASender) { ComboHandler(ASender); });
    return c;
  };
  FRating = imageCombo("Rating", TRatingFields(tm).FieldList());
  addRow("Rating", FRating);
  // The position in the list is the value: loading selects the item by the number of the quality,
  // and saving casts the index back to TTrackQuality. The order of the items must therefore match
  // that enumeration.
  FQuality = imageCombo("Quality", TQualityTypeFields(tm).FieldList());
  addRow("Quality", FQuality);
  auto year = [inner](const char *AName) {
    auto *y = new TQWJSpinEditXP(inner);
    y->setObjectName(QLatin1String(AName) + QStringLiteral("QWJSpinEditXP"));
    y->SetMinValue(0);
    y->SetMaxValue(9999);
    y->setFixedWidth(64);
    return y;
  };
  FRecYear = year("RecYear");
  addRow("Recording Year", FRecYear);
  FRelYear = year("RelYear");
  addRow("Release Year", FRelYear);
  // The number pairs carry their own labels and span the row.
  auto pair = [form, inner](const char *AName, const char *ALabel, const char *ACurrent, const char *ATotal) {
    auto *t = new TQWJTrackEx(inner);
    t->setObjectName(QLatin1String(AName));
    t->setMinimumSize(257, 21);
    // The pair control must hold a QLabel with exactly this object name, as the result of the
    // search is used at once.
    t->findChild<QLabel *>(QStringLiteral("FNameLabel1"))->setText(QLatin1String(ALabel));
    t->SpinEdit1()->setAccessibleName(QLatin1String(ACurrent));
    t->SpinEdit2()->setAccessibleName(QLatin1String(ATotal));
    for (TQWJSpinEditXP *s : {t->SpinEdit1(), t->SpinEdit2()})
      s->setFixedWidth(64);
    form->addRow(t);
    return t;
  };
  FTrack = pair("TrackQWJTrackEx", "&Track: ", "Current Track", "Total Tracks");
  FCD = pair("CDQWJTrackEx", "C&D: ", "Current CD", "Total CDs");
  FFilename = new TQWJEditEx(inner);
  FFilename->setObjectName(QStringLiteral("FilenameEdit"));
  addRow("Filename", FFilename);
  FPathLabel = new QLabel(inner);
  FPathLabel->setObjectName(QStringLiteral("PathLabel"));
  FPathLabel->setWordWrap(true);
  FPathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  addRow("Path", FPathLabel);
  scroll->setWidget(inner);
  layout->addWidget(scroll, 1);
  // Starts both years as blank text instead of the minimum 0; WithYear reads either one as no
  // year.
  FRecYear->SetSpinEditText(QString());
  FRelYear->SetSpinEditText(QString());
}

// Copies the stored preferences into the toggles. A save reads the toggles and not the settings,
// so the user can depart from the preferences for the files edited here.
void TQuickEditFrame::ReadSettings()
{
  TRegTavrin *reg = Glo()->Reg();
  FSaveID3v1->setChecked(reg->DTE_SaveID31());
  FSaveLyrics3->setChecked(reg->DTE_SaveL32());
  FAutoSort->setChecked(reg->DTE_AutoSetSort());
  FUseCapitalizer->setChecked(reg->PREFS_UseCapitalizer());
}

// Finds a text field by the case-sensitive name from the table, with the artist handled first
// because it has no entry there. An unknown name gives null, and so do rating and quality, which
// have accessors of their own.
TQWJComboBoxEx *TQuickEditFrame::Field(const char *AName) const
{
  if (qstrcmp(AName, "Artist") == 0)
    return FArtist;
  for (const TTextField &f : FTextFields)
    if (qstrcmp(f.Name, AName) == 0)
      return f.Combo;
  return nullptr;
}

// Fills the drop-down lists from the content cache the first time the panel is shown, so a panel
// that is never opened costs nothing. FPopulated keeps later calls from doing it again.
void TQuickEditFrame::ShowView()
{
  AddToLog(QStringLiteral("TQuickEditFrame.ShowView"));
  if (FPopulated)
    return;
  AddToLog(QStringLiteral("TQuickEditFrame.Populate"));
  EnsureContentCacheContents();
  auto fill = [](TQWJComboBoxEx *AField, const char *AColumn) {
    QStringList values;
    TContentCacheManager::GetInstance().GetStrings(QLatin1String(AColumn), values);
    // A file may already be loaded or edited when the lists arrive. Text and modified state are
    // put aside and restored around the refill, with signals blocked, so that filling a list
    // neither loses an edit nor counts as one.
    const QString text = AField->currentText();
    const bool state = AField->State();
    AField->blockSignals(true);
    AField->clear();
    AField->addItems(values);
    AField->setEditText(text);
    AField->blockSignals(false);
    AField->SetState(state);
  };
  fill(FArtist, "cn_artist");
  for (const TTextField &f : std::as_const(FTextFields))
    if (f.CacheColumn)
      fill(f.Combo, f.CacheColumn);
  AddToLog(QStringLiteral("TQuickEditFrame.Populate - done"));
  FPopulated = true;
}

// Follows the file that the browser reports. Other events are ignored, as is everything while the
// music information browser is the active view. A value that is not a string counts as an empty
// file name, which clears the panel.
void TQuickEditFrame::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *)
{
  if (AEventType != qeChangeFile && AEventType != qeChangeFileNotInDB)
    return;
  if (Glo()->ActiveSubView() == bsvMusicInformationBrowser)
    return;
  const QString file = AValue.typeId() == QMetaType::QString ? AValue.toString() : QString();
  // Without a lookup service or a file name the id is -1, which a save takes to mean that there is
  // no library row to update.
  const auto idOf = [this](const QString &AFile) {
    return FServices.DetailIDForFile && !AFile.isEmpty() ? FServices.DetailIDForFile(AFile) : -1;
  };
  // A file reported as outside the library is loaded at once, even while the panel is hidden. The
  // id is still looked up and is normally -1.
  if (AEventType == qeChangeFileNotInDB) {
    LoadQuickEditFile(file, idOf(file));
    return;
  }
  // Reading tags for a hidden panel would be wasted work, so the request is only noted for
  // Populate. A further change while hidden overwrites it, and the files skipped over are never
  // read.
  if (!isVisible()) {
    FNeedsRefresh = true;
    FRefreshFile = file;
    return;
  }
  // The file browser has only a path, so the id is looked up; the iPod view empties the panel; the
  // other views take the id from the selection manager.
  switch (Glo()->Session()->MusicExplorerView()) {
  case mevFileBrowser:
    LoadQuickEditFile(file, idOf(file));
    break;
  case mevIPod:
    LoadQuickEditFile(QString(), -1);
    break;
  default:
    LoadQuickEditFile(file, file.isEmpty() ? -1 : TSelectionManager::GetInstance().SelectedID());
    break;
  }
}

// Carries out the load that OnTavrinEvent put off. The flag is separate from the file name because
// an empty name is a valid request too: it clears the panel.
void TQuickEditFrame::Populate()
{
  if (!FNeedsRefresh)
    return;
  // Copied first, since the member is cleared before the load uses the name.
  const QString file = FRefreshFile;
  FNeedsRefresh = false;
  FRefreshFile.clear();
  LoadQuickEditFile(file, FServices.DetailIDForFile && !file.isEmpty() ? FServices.DetailIDForFile(file) : -1);
}

bool TQuickEditFrame::IsModified() const
{
  // With no file there is nothing to lose, and during a save the values are already on their way
  // to the file, so neither case counts as modified.
  if (FActiveFile.isEmpty() || FFileHasBeenSaved)
    return false;
  // Every field counts: an edit of the genre or of the file name is not dropped without a word either.
  if (FArtist->State() || FRating->State() || FQuality->State() || FRecYear->State() || FRelYear->State() ||
      FTrack->State() || FCD->State() || FFilename->State())
    return true;
  for (const TTextField &f : FTextFields)
    if (f.Combo->State())
      return true;
  return false;
}

void TQuickEditFrame::LoadFromPlayer()
{
  const QString file = TagUpdateServices::PlayerActiveFile();
  if (file.isEmpty() || !QFileInfo::exists(file))
    return;
  // Tags that still wait to be written are not in the file yet, so the form would show old values
  // and a save from it would compete with the waiting job.
  if (TPendingJobList::GetInstance().FileExists(file)) {
    Inform(QStringLiteral("\"%1\" waits for a tag job that could not be written yet; it can be edited once that "
                          "job is done.")
               .arg(paths::NameOf(file)));
    return;
  }
  LoadQuickEditFile(file, FServices.DetailIDForFile ? FServices.DetailIDForFile(file) : -1);
  // Has to follow the load, because LoadQuickEditFile resets the flag to false.
  FActiveFileMode = true;
}

// Empties and disables everything. It also drops the save lock, so it must not run while a worker
// is still writing; LoadQuickEditFile checks the lock before it calls this.
void TQuickEditFrame::ClearQuickEditFields()
{
  FFileHasBeenSaved = false;
  FArtist->SetDefault(QString());
  for (const TTextField &f : std::as_const(FTextFields))
    f.Combo->SetDefault(QString());
  FQuality->SetDefault(0);
  FRating->SetDefault(0);
  FRecYear->SetDefault(0);
  FRelYear->SetDefault(0);
  FTrack->SetCurrent(-1);
  FTrack->SetTotal(-1);
  FCD->SetCurrent(-1);
  FCD->SetTotal(-1);
  FFilename->SetDefault(QString());
  FMultipleArtists.Clear();
  FMultipleArtistString.clear();
  EnableFields(false);
  EnableQuickEditActions(false);
}

void TQuickEditFrame::EnableFields(bool AEnabled)
{
  FArtist->SetcEnabled(AEnabled);
  for (const TTextField &f : std::as_const(FTextFields))
    f.Combo->SetcEnabled(AEnabled);
  FRating->SetcEnabled(AEnabled);
  FQuality->SetcEnabled(AEnabled);
  FRecYear->SetControlEnabled(AEnabled);
  FRelYear->SetControlEnabled(AEnabled);
  FTrack->SetcEnabled(AEnabled);
  FCD->SetcEnabled(AEnabled);
  FFilename->SetcEnabled(AEnabled);
}

void TQuickEditFrame::EnableQuickEditActions(bool AEnabled)
{
  for (QAction *a : {FApply, FSaveID3v1, FSaveLyrics3, FAutoSort, FUseCapitalizer, FEditArtists})
    a->setEnabled(AEnabled);
}

// Replaces the content of the form with the tags of AFile; an empty name just clears it. Every
// value goes in as a default, which is the state that IsModified compares against, so a freshly
// loaded file does not count as edited.
void TQuickEditFrame::LoadQuickEditFile(const QString &AFile, int AID)
{
  if (FFileHasBeenSaved)
    return;
  FActiveFileMode = false;
  FFileIsLoaded = false;
  // A file that does not exist keeps its name here, but FFileIsLoaded stays false and a save
  // refuses it. A file that exists but cannot be read loses both name and id below.
  FActiveFile = AFile;
  FActiveID = AID;
  ClearQuickEditFields();
  FPathLabel->clear();
  if (AFile.isEmpty() || !QFileInfo::exists(AFile))
    return;
  TQWJAudioFile af;
  try {
    af.LoadFromFile(AFile);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Quick edit: %1 could not be read: %2").arg(AFile, QString::fromUtf8(e.what())), elWarning);
    FActiveFile.clear();
    FActiveID = -1;
    return;
  }
  FFileIsLoaded = true;
  FPathLabel->setText(paths::FolderOf(AFile));
  FFilename->SetDefault(BaseNameOf(paths::NameOf(AFile)));
  for (const TTextField &f : std::as_const(FTextFields))
    f.Combo->SetDefault((af.*f.Get)());
  // Limits the stored number to the items on offer: with seven entries, a stored 9 selects index
  // 6.
  FQuality->SetDefault(qBound(0, int(af.Quality()), FQuality->count() - 1));
  // The inner limit comes before the narrowing to eight bits, where 300 would otherwise wrap round
  // to 44 instead of stopping at 255. DownsizeRating then turns the value into a list step, which
  // the outer limit keeps within the list.
  FRating->SetDefault(
      qBound(0, int(TQWJClassHelper::DownsizeRating(uint8_t(qBound(0, af.Rating(), 255)))), FRating->count() - 1));
  FRecYear->SetDefault(YearOf(af.OptimalRecordingDate()));
  FRelYear->SetDefault(YearOf(af.OptimalReleaseDate()));
  FTrack->SetCurrent(af.CurrentTrack());
  FTrack->SetTotal(af.TotalTrack());
  FCD->SetCurrent(af.CurrentCD());
  FCD->SetTotal(af.TotalCD());
  // Comes before the artist is handled: with several artists that field is disabled again below,
  // and enabling the fields afterwards would undo it.
  EnableFields(true);
  FMultipleArtists.PopulateFromTagData(af.Artist(), af.ArtistSortOrder(), af.MultipleArtists());
  // Several artists are shown as one joined text that can be changed only through the dialog. The
  // form for saving is kept next to it, because the dialog is later filled from that string.
  if (FMultipleArtists.HasMultipleArtists()) {
    FArtist->SetDefault(FMultipleArtists.ContentString());
    FArtist->SetcEnabled(false);
    FMultipleArtistString = FMultipleArtists.ContentStringForSave();
  } else {
    FArtist->SetDefault(af.Artist());
    FMultipleArtistString.clear();
  }
  EnableQuickEditActions(true);
}

// Applies the auto correction when a field is left. Rating and quality send the same signal but
// hold fixed translated items, so only the artist and the fields of the table pass. An empty text
// is left alone, and a text is set again only if the correction changed it.
void TQuickEditFrame::ComboHandler(QObject *ASender)
{
  auto *combo = qobject_cast<TQWJComboBoxEx *>(ASender);
  const bool textField = combo && (combo == FArtist || std::any_of(FTextFields.cbegin(), FTextFields.cend(),
                                                                   [combo](const TTextField &f) { return f.Combo == combo; }));
  if (!FUseCapitalizer->isChecked() || !textField || combo->currentText().isEmpty())
    return;
  const QString corrected = TZ9GlobalNames::DoCapitalize(true, combo->currentText(), false);
  if (corrected != combo->currentText())
    combo->SetNewText(corrected);
}

// Opens the dialog on the current artist text and takes the result over in a callback. Nothing is
// written to the file here; the new artists wait for Apply like any other edit.
void TQuickEditFrame::EditMultipleArtists()
{
  if (FActiveFile.isEmpty())
    return;
  FMultipleArtists.PopulateFromTagData(FArtist->currentText(), FArtist->currentText(), FMultipleArtistString);
  TEditMultipleArtistsForm::EditMultipleArtists(window(), FMultipleArtists, [this](TMultipleArtists &AResult) {
    FMultipleArtists.Clear();
    for (int i = 0; i < AResult.Count(); ++i)
      FMultipleArtists.AddItem(AResult.GetItem(i).Command(), AResult.GetItem(i).Artist(),
                               AResult.GetItem(i).ArtistSortorder());
    // Two or more artists lock the text field and fill the string for saving; a single artist
    // unlocks the field and empties that string. An empty result leaves the shown text as it was.
    FArtist->SetcEnabled(!FMultipleArtists.HasMultipleArtists());
    const QString joined = FMultipleArtists.ContentString();
    if (!joined.isEmpty()) {
      FArtist->SetNewText(joined);
      FMultipleArtistString = FMultipleArtists.HasMultipleArtists() ? FMultipleArtists.ContentStringForSave() : QString();
    }
  });
}

QString TQuickEditFrame::WantedFilename(QString &AProblem) const
{
  // The extension is taken from the current file and cannot be edited: for "a.mp3", the text
  // "song" gives "song.mp3" and the text "song.flac" gives "song.flac.mp3".
  const QString name = TZ9GlobalNames::ReplaceIllegalChars(FFilename->text(), QStringLiteral("_")) +
                       ExtensionOf(paths::NameOf(FActiveFile));
  // The path is returned even when the name is not usable, so the caller has to look at AProblem
  // before renaming.
  AProblem = CheckFileNameComponent(name);
  return paths::WithTrailingSlash(paths::FolderOf(FActiveFile)) + name;
}

void TQuickEditFrame::Inform(const QString &AText) const
{
  if (FServices.Inform)
    FServices.Inform(AText);
  else
    MessageDlg(AText, mtInformation, QMessageBox::Ok);
}

// Collects the edits on the main thread, renders them and hands them to a worker; it returns
// before anything is written. Both ways out, the worker's end and an exception while rendering,
// lead to FinishSave, which is what releases the lock.
void TQuickEditFrame::SaveQuickEditFile()
{
  if (FFileHasBeenSaved || FActiveFile.isEmpty() || !FFileIsLoaded)
    return;
  if (!QFileInfo::exists(FActiveFile)) {
    Inform(QStringLiteral("\"%1\" is not there any more; nothing was saved.").arg(FActiveFile));
    LoadQuickEditFile(QString(), -1);
    return;
  }
  // Despite its name, the flag means that a save is running. Until FinishSave clears it, a second
  // Apply and every request to load return at once.
  FFileHasBeenSaved = true;
  EnableQuickEditActions(false);
  // Kept apart from FActiveFileMode because a load attempted from the player during the save can
  // still change that flag.
  FSaveFromPlayer = FActiveFileMode;
  TQuickTagEditorCache::GetInstance().AddToCache(FActiveFile);

  TQWJAudioFile af(false, false, !TTavrinSession::GetInstance()->SaveInCompatibleMode());
  TTagWriteItem item;
  try {
    // The file is read again and only the fields of the form are set over it, so tags that the
    // panel does not show are carried into the new master.
    af.LoadFromFile(FActiveFile);
    // A negative setting is raised to 0 before the conversion, where -1 would become 4294967295
    // bytes of padding.
    af.SetPaddingSize(quint32(qMax(0, Glo()->Reg()->PREFS_PadSize())));
    af.RemapTagContentsToID3v2();
    af.SetArtist(FArtist->currentText());
    af.SetMultipleArtists(FMultipleArtists.HasMultipleArtists() ? FMultipleArtists.ContentStringForSave() : QString());
    for (const TTextField &f : std::as_const(FTextFields))
      (af.*f.Set)(f.Combo->currentText());
    // Only an edited year is written: a version 2.3 tag keeps both years in one frame, so writing an untouched
    // empty release year would take the recording year with it.
    if (FRecYear->State())
      af.SetRecordingDate(WithYear(af.RecordingDate(), FRecYear));
    if (FRelYear->State())
      af.SetReleaseDate(WithYear(af.ReleaseDate(), FRelYear));
    af.SetCurrentTrack(FTrack->Current());
    af.SetTotalTrack(FTrack->Total());
    af.SetCurrentCD(FCD->Current());
    af.SetTotalCD(FCD->Total());
    // A rating or quality the user did not choose stays as stored: the list holds only the steps.
    if (FRating->State())
      af.SetRating(TQWJClassHelper::UpsizeRating(uint8_t(FRating->currentIndex())));
    if (FQuality->State())
      af.SetQuality(TTrackQuality(FQuality->currentIndex()));
    if (Glo()->Reg()->PREFS_SaveTDTG())
      af.SetTaggingTime(TQWJAudioFileHelper::GetCurrentDateTime());
    // The sort fields are derived from the values in af, so this must come after the setters;
    // earlier, they would be built from the old artist, title and album.
    if (FAutoSort->isChecked()) {
      af.SetArtistSortOrder(TQWJClassHelper::GetSortOrderString(af.Artist(), false));
      af.SetTitleSortOrder(TQWJClassHelper::GetSortOrderString(af.Title(), false));
      af.SetAlbumSortOrder(TQWJClassHelper::GetSortOrderString(af.Album(), false));
    }
    // A toggle alone is not enough: the additional tag is requested only for a file type that can
    // hold it.
    item.MasterID3v1 = FSaveID3v1->isChecked() && af.SupportsID3v1();
    item.MasterLyrics3 = FSaveLyrics3->isChecked() && af.SupportsLyrics3v2();
    // The edit, rendered once: its row and its file are both written from it, on a worker.
    item.Master = TTagWriteService::MasterOf(af);
  } catch (const std::exception &e) {
    FinishSave(false, {QString::fromUtf8(e.what())});
    return;
  }
  item.Filename = FActiveFile;
  item.DatabaseID = FActiveID;

  // The row first, then the file and the artist and genre tables, on a worker; a file that was not written has
  // its row read again from it.
  TManagementDataModule *module = FActiveID != -1 && FServices.Module ? FServices.Module() : nullptr;
  const qint64 age = QFileInfo(FActiveFile).lastModified().toSecsSinceEpoch();
  // Shared between the panel and the worker: the worker fills it, and the panel reads it only
  // after the thread has finished, so no lock is needed. Joint ownership keeps it alive whichever
  // side goes first.
  auto written = std::make_shared<TTagWriteResult>();
  FWritten = written;
  // The function captures copies and not the panel, so no widget is touched from the worker. The
  // write settings are taken from the session here, on the main thread, while the captures are
  // being made. A null module means that only the file is written.
  FRunner = new TTagUpdateRunner(
      FServices.ConnectionParams ? FServices.ConnectionParams() : TDatabaseConnection::ActiveConnectionParams(), module,
      TTagUpdateOptions::FromSession(),
      [module, item, age, written, settings = TTagWriteService::TSettings::FromSession()](const TTagUpdateContext &AContext) {
        TTagUpdateResult result;
        TTagWriteService service(settings, module);
        TAdoConnection *con = module ? AContext.Connection : nullptr;
        if (con) {
          // A failed row update is recorded instead of ending the run, so the file still gets its
          // tags.
          try {
            module->DBUpdateMP3DetailFromMaster(item.DatabaseID, *item.Master, age, con);
          } catch (const std::exception &e) {
            result.Files.append({item.Filename, TTagFileOutcome::Failed, QString::fromUtf8(e.what())});
          }
        }
        *written = service.WriteFile(item);
        if (con) {
          // The row was changed ahead of the file, so a failed write has to take it back. A row
          // whose own update failed is skipped, and a deferred write keeps the new row because the
          // file is to follow it later.
          if (written->Outcome == TTagWriteOutcome::Failed && result.Files.isEmpty())
            if (const QString error = service.RestoreRows(item.Filename, *con); !error.isEmpty())
              result.Files.append({item.Filename, TTagFileOutcome::Failed, error});
          module->UpdateArtistAndGenreTable(con, con, false);
          module->UpdateCache(con);
        }
        return result;
      },
      this);
  // The panel belongs to the main thread, so the slot is queued there and can work with the
  // widgets.
  connect(FRunner, &QThread::finished, this, &TQuickEditFrame::RowsUpdated);
  FRunner->start();
}

// Gathers the outcome of row and file into one list of messages and passes on whether the file was
// really written. A deferred write counts as not written, which also holds back a rename.
void TQuickEditFrame::RowsUpdated()
{
  QStringList problems;
  for (const TTagFileResult &f : FRunner->Result().Failures())
    problems << QStringLiteral("The library entry was not updated: ") + f.Reason;
  // This slot answers a signal of the runner, so the runner is left to the event loop to delete.
  // Its result has to be read before.
  FRunner->deleteLater();
  FRunner = nullptr;
  // Moving empties the member, so the next save cannot pick up this result.
  const std::shared_ptr<TTagWriteResult> written = std::move(FWritten);
  // A run that failed before the file was reached wrote nothing.
  const TTagWriteOutcome outcome = written ? written->Outcome : TTagWriteOutcome::Failed;
  if (outcome == TTagWriteOutcome::Failed && written && !written->Error.ExceptionMessage.isEmpty())
    problems << written->Error.ExceptionMessage;
  if (outcome == TTagWriteOutcome::Deferred)
    problems << QStringLiteral("The file is in use; its tags are written once it is free.");
  FinishSave(outcome == TTagWriteOutcome::Written, problems);
}

// Ends every save that was started: rename, messages, notifications, then a fresh load. The rename
// waits for a successful write, because the worker, or a deferred job, reaches the file by its old
// name.
void TQuickEditFrame::FinishSave(bool AWritten, QStringList AProblems)
{
  QString file = FActiveFile;
  QString problem;
  const QString wanted = WantedFilename(problem);
  // The whole paths are compared, so an unchanged name skips the rename and its checks.
  if (AWritten && wanted != FActiveFile) {
    if (!problem.isEmpty()) {
      AProblems << problem;
    } else {
      // The callback gives the library row the new name as part of the same rename; a file with id
      // -1 has no row and skips it.
      const TTrackRenameResult renamed = RenameTrackFile(FActiveFile, wanted, [this](const QString &AOld, const QString &ANew) {
        if (FActiveID != -1 && FServices.RenameRow)
          FServices.RenameRow(AOld, ANew);
      });
      if (renamed.Exists)
        AProblems << QStringLiteral("A file with that name already exists.");
      else if (!renamed.Error.isEmpty())
        AProblems << renamed.Error;
      // Only a rename that took place changes the path; otherwise everything below goes on with
      // the old name.
      if (renamed.Renamed)
        file = wanted;
    }
  } else if (!AWritten && wanted != FActiveFile) {
    AProblems << QStringLiteral("The file keeps its name until its tags are written.");
  }
  FActiveFile = file;
  // Must be cleared before the loads below, which would otherwise return without doing anything.
  FFileHasBeenSaved = false;
  if (!AProblems.isEmpty()) {
    for (const QString &p : std::as_const(AProblems))
      AddToLog(QStringLiteral("Quick edit: %1: %2").arg(file, p), elWarning);
    Inform(AProblems.join(QStringLiteral("\r\n")));
  }
  if (AWritten) {
    const TBrowserSubViews view = Glo()->ActiveSubView();
    if (view == bsvAlbumBrowser || view == bsvCustomBrowser || view == bsvSimpleSearch || view == bsvPlaylistBrowser)
      BrowserEventManager().CastNotification(qeFileSavedDBE, file);
  }
  // A file taken from the player is released after a successful save: the player is told to
  // refresh its data and the panel is emptied. In every other case, a failed save included, the
  // file is loaded again.
  if (AWritten && FSaveFromPlayer) {
    ApplicationEventManager().CastNotification(heUpdateInternalPlayerData, file);
    LoadQuickEditFile(QString(), -1);
  } else {
    // What the file now holds becomes what the fields compare against.
    LoadQuickEditFile(file, FActiveID);
  }
  FSaveFromPlayer = false;
  // Sent last, so that a receiver finds the panel reloaded and Saving() false.
  Q_EMIT Saved(AWritten, file, AProblems);
}

namespace {

// Keeps the services from registration until the browser asks for the panel, and passes them on
// without moving them, so a later call to Create still finds them complete.
class TQuickEditViewFactory : public TBrowserSubViewFactory
{
public:
  explicit TQuickEditViewFactory(TQuickEditServices AServices) : FServices(std::move(AServices)) {}
  std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override
  {
    return TTavrinAbstractBrowserSubViewFrame::CreateView<TQuickEditFrame>(ARegister, FServices);
  }

private:
  TQuickEditServices FServices;
};

} // namespace

// Has to run before the browser requests the view by this name. The registry takes ownership of
// the factory.
void RegisterQuickEditView(TQuickEditServices AServices)
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::QuickEdit),
                           std::make_unique<TQuickEditViewFactory>(std::move(AServices)));
}

} // namespace tavrin
