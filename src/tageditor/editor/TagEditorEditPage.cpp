/*
 * Edits the tags of one file at a time on a page of tabs, whose fields are containers found by
 * key. LoadFile takes the current values from a cache, the library or the audio file, together
 * with the stored values they are compared with, and LoadField hands both to the controls. To
 * save, BuildEdit picks a base and writes the fields over it; CacheFile puts the result on disc as
 * caches, while TakeEdit passes it on in memory. Tabs and fields must exist before LoadFile, and
 * the file name, cache name and index it sets govern the saving methods until the next load.
 */
#include "tageditor/editor/TagEditorEditPage.h"

#include "tageditor/LyricsTimeStamps.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/cache/ContentCache.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/SmallRoutines.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/fileio/FileReplacer.h"
#include "shell/commands/ToolWindows.h"
#include "tageditor/dialogs/LyricsEditorForm.h"
#include "tageditor/dialogs/PeopleEditForm.h"
#include "services/tagwrite/ChangedByTagging.h"
#include "tageditor/FieldNameTranslator.h"
#include "services/player/TagEditorPlayer.h"
#include "tageditor/controls/QWJButtonEdit.h"
#include "tageditor/controls/QWJCombo.h"
#include "tageditor/controls/QWJComboButton.h"
#include "tageditor/controls/QWJComment.h"
#include "tageditor/controls/QWJGenre.h"
#include "tageditor/controls/QWJImageCombo.h"
#include "tageditor/controls/QWJMemo.h"
#include "tageditor/controls/QWJPictureList.h"
#include "tageditor/controls/QWJSpeedButtonMaskEdit.h"
#include "ui/controls/QWJSpeedButtonSpin.h"
#include "tageditor/controls/QWJTXXXList.h"
#include "tageditor/controls/QWJTrack.h"
#include "tags/TagSettings.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "ui/forms/MessageBoxes.h"

#include <QAbstractButton>
#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTextBlock>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// How a text field of the table is filled and when it is written.
enum TTextLoad { tlCombo, tlEdit, tlSort, tlNoCapitals };

// One text field described as data: its key, the member functions that read and write it, and how
// it loads. A row added to the table is loaded by LoadField and saved by SaveField without a
// branch of its own, provided the template makes a control for that key.
struct TTextFieldKey
{
  const char *Key;
  QString (TQWJAudioFile::*Get)() const;
  void (TQWJAudioFile::*Set)(const QString &);
  const char *List;  // the content-cache column a written value is added to
  // tlCombo and tlSort let the capitalizer change the value shown, tlEdit and tlNoCapitals do not.
  // tlSort also fills only an empty, unlocked field and is saved by its own test,
  // IncludeForSaveEx.
  TTextLoad Load;
};

const std::vector<TTextFieldKey> &TextFieldKeys()
{
  using A = TQWJAudioFile;
  // Built once, on first use. Keys must stay unique, because the lookup returns the first match,
  // but lists may be shared: TOLY and TLYR both feed cn_lyricist, TALB and TOALB both feed
  // cn_album. A null list keeps the field's values out of the cache.
  static const std::vector<TTextFieldKey> keys{
      {"TCAT", &A::CatalogNumber, &A::SetCatalogNumber, nullptr, tlCombo},
      {"TIT1", &A::ContentGroupDescription, &A::SetContentGroupDescription, nullptr, tlCombo},
      {"TPARTOF", &A::PartOfSeries, &A::SetPartOfSeries, "cn_partofseries", tlCombo},
      {"WOAR", &A::ArtistURL, &A::SetArtistURL, nullptr, tlEdit},
      {"WOAF", &A::AudioFileURL, &A::SetAudioFileURL, nullptr, tlEdit},
      {"WCOM", &A::CommercialURL, &A::SetCommercialURL, nullptr, tlEdit},
      {"WORS", &A::RadioStationURL, &A::SetRadioStationURL, nullptr, tlEdit},
      {"WPUB", &A::PublisherURL, &A::SetPublisherURL, nullptr, tlEdit},
      {"TLAN", &A::Language, &A::SetLanguage, nullptr, tlCombo},
      {"TOLY", &A::OriginalLyricist, &A::SetOriginalLyricist, "cn_lyricist", tlCombo},
      {"TISRC", &A::ISRC, &A::SetISRC, nullptr, tlNoCapitals},
      {"TALB", &A::Album, &A::SetAlbum, "cn_album", tlCombo},
      {"TASO", &A::AlbumSortOrder, &A::SetAlbumSortOrder, "cn_albumsortorder", tlSort},
      {"TALBS", &A::AlbumSubtitle, &A::SetAlbumSubtitle, "cn_albumsubtitle", tlCombo},
      {"TARSO", &A::ArtistSortOrder, &A::SetArtistSortOrder, "cn_artistsortorder", tlSort},
      {"TBAND", &A::BandOrchestra, &A::SetBandOrchestra, "cn_bandorch", tlCombo},
      {"TALBART", &A::AlbumArtist, &A::SetAlbumArtist, "cn_albumartist", tlCombo},
      {"TAASO", &A::AlbumArtistSortOrder, &A::SetAlbumArtistSortOrder, "cn_albumartistsortorder", tlCombo},
      {"TBIO", &A::Biography, &A::SetBiography, nullptr, tlEdit},
      {"TGENCOM", &A::Comment, &A::SetComment, "cn_comment", tlCombo},
      {"TCOM", &A::Composer, &A::SetComposer, "cn_composer", tlCombo},
      {"TCOP", &A::Copyright, &A::SetCopyright, "cn_copyright", tlCombo},
      {"TCONDU", &A::Conductor, &A::SetConductor, "cn_conductor", tlCombo},
      {"TENC", &A::EncodedBy, &A::SetEncodedBy, "cn_encodedby", tlCombo},
      {"TLYRI", &A::Lyrics, &A::SetLyrics, nullptr, tlEdit},
      {"TLYR", &A::Lyricist, &A::SetLyricist, "cn_lyricist", tlCombo},
      {"TMED", &A::Media, &A::SetMedia, nullptr, tlCombo},
      {"TMOO", &A::Mood, &A::SetMood, "cn_mood", tlCombo},
      {"TOAR", &A::OriginalArtist, &A::SetOriginalArtist, "cn_artist", tlCombo},
      {"TOALB", &A::OriginalTitle, &A::SetOriginalTitle, "cn_album", tlCombo},
      {"TOFN", &A::OriginalFilename, &A::SetOriginalFilename, nullptr, tlCombo},
      {"TOWN", &A::Owner, &A::SetOwner, nullptr, tlCombo},
      {"TPRO", &A::ProducedNotice, &A::SetProducedNotice, "cn_produced", tlCombo},
      {"TPUB", &A::Publisher, &A::SetPublisher, "cn_publisher", tlCombo},
      {"TPREF", &A::Preference, &A::SetPreference, "cn_preference", tlCombo},
      {"TREM", &A::Remix, &A::SetRemix, "cn_remix", tlCombo},
      {"TSIT", &A::Situation, &A::SetSituation, "cn_situation", tlCombo},
      {"TSST", &A::SoftwareSettings, &A::SetSoftwareSettings, "cn_softwaresettings", tlCombo},
      {"TSUB", &A::SubTitle, &A::SetSubTitle, "cn_subtitle", tlCombo},
      {"TSTU", &A::Studio, &A::SetStudio, "cn_studio", tlCombo},
      {"TEMP", &A::Tempo, &A::SetTempo, "cn_tempo", tlCombo},
      {"TITL", &A::Title, &A::SetTitle, "cn_title", tlCombo},
      {"TTSO", &A::TitleSortOrder, &A::SetTitleSortOrder, "cn_titlesortorder", tlSort},
      {"TIPL", &A::TIPL, &A::SetTIPL, nullptr, tlEdit},
      {"TMCL", &A::TMCL, &A::SetTMCL, nullptr, tlEdit},
  };
  return keys;
}

// Null means the key is not in the table; LoadField and SaveField then go on to the custom fields
// and to the keys that have branches of their own.
const TTextFieldKey *TextFieldKey(const QString &AKey)
{
  for (const TTextFieldKey &k : TextFieldKeys())
    if (AKey == QLatin1String(k.Key))
      return &k;
  return nullptr;
}

// Gives the digit of a custom field key and 0 for other keys: "TCUST3" gives 3, while "TCUST",
// "TCUST6" and "TCUST12" give 0. The callers rely on 0 being false in their if statements.
int CustomFieldNumber(const QString &AKey)
{
  if (AKey.size() == 6 && AKey.startsWith(QLatin1String("TCUST")) && AKey[5] >= QLatin1Char('1') &&
      AKey[5] <= QLatin1Char('5'))
    return AKey[5].digitValue();
  return 0;
}

// The text of a field and its stored value, whatever control the template gave it.
void SetFieldText(TAbstractContainer &AC, const QString &AValue, const QString &AStored, bool ACapitalize)
{
  // The template chooses the control, so its type is found at run time, and a container of another
  // type is left untouched. Only combos and genres heed ACapitalize; memo, web and people fields
  // take the value as it is.
  if (dynamic_cast<TComboBoxContainer *>(&AC)) {
    fieldloading::SetComboFieldValue(&AC, AValue, ACapitalize, AStored);
  } else if (auto *g = dynamic_cast<TGenreContainer *>(&AC)) {
    // The value goes in first as it was read, and its capitalized form is put on top. A locked
    // genre skips the second step.
    g->Control->SetDefault(AValue, AStored);
    if (!g->Control->Locked())
      g->Control->SetGenre(fieldloading::CapitalizeFieldValue(AValue, ACapitalize));
  } else if (auto *m = dynamic_cast<TMemoContainer *>(&AC)) {
    m->Control->SetDefault(AValue, AStored);
  } else if (auto *w = dynamic_cast<TWEBContainer *>(&AC)) {
    w->Control->SetDefault(AValue, AStored);
  } else if (auto *i = dynamic_cast<TIPLContainer *>(&AC)) {
    i->Control->SetDefault(AValue, AStored);
  }
}

// Reads an audio file with every value and picture moved into the ID3v2 master, which the page shows and its
// caches hold.
void ReadIntoMaster(TQWJAudioFile &AF, const QString &AFilename)
{
  AF.LoadFromFile(AFilename);
  // Needed before the page can show the file: comments, pictures and user texts are read through
  // the ID3v2 iterator, so content held in another tag format would not appear without this step.
  AF.RemapTagContentsToID3v2();
}

QString FieldText(const TAbstractContainer &AC)
{
  // A people field answers with the text its dialog is opened with, taken from the control itself;
  // the other containers answer through Content().
  if (auto *i = dynamic_cast<const TIPLContainer *>(&AC))
    return i->Control->TextContent();
  return AC.Content();
}

void AddToLists(TAbstractContainer &AC, const char *AColumn, const QString &AValue)
{
  // A field without a list, or one the user emptied, adds nothing, so no blank entry gets into the
  // lists. Otherwise the value goes to two places: the shared cache, for later lists, and the
  // dropdown of the open control.
  if (!AColumn || AValue.isEmpty())
    return;
  TContentCacheManager::GetInstance().AddCacheItem(QLatin1String(AColumn), AValue);
  if (auto *c = dynamic_cast<TComboBoxContainer *>(&AC))
    c->AddToCombo();
  else if (auto *g = dynamic_cast<TGenreContainer *>(&AC))
    g->AddToCombo();
}

void SetDate(TSpinContainer &AC, const TQWJAudioFileDateRecord &ACurrent, const TQWJAudioFileDateRecord &AStored,
             bool ASkipMonthWhenLocked)
{
  // The spin shows no year as empty (0), never as -1.
  AC.Control->SetDefault(qMax(0, ACurrent.Year), qMax(0, AStored.Year), ACurrent.Year > 0);
  if (!AC.MonthControl)
    return;
  // Missing parts are shown as "00": a date of 2004 with month 5 and day -1 appears as 2004, "05"
  // and "00". DateOf turns the "00" back into -1.
  if (TQWJAudioFileHelper::GetDateContainsMonthOrDay(ACurrent)) {
    // The recording and release dates ask for this test, so a locked one keeps the month and day
    // it shows. The original recording date is loaded with the flag off and passes it by.
    if (ASkipMonthWhenLocked && AC.IsLocked())
      return;
    AC.SetMonth(QStringLiteral("%1").arg(qMax(0, ACurrent.Month), 2, 10, QLatin1Char('0')));
    AC.SetDay(QStringLiteral("%1").arg(qMax(0, ACurrent.Day), 2, 10, QLatin1Char('0')));
    AC.MonthControl->SetDefaultState(true);
  } else {
    AC.MonthControl->SetDefaultState(false);
  }
}

TQWJAudioFileDateRecord DateOf(const TSpinContainer &AC)
{
  TQWJAudioFileDateRecord date;
  // Reverses what SetDate did to the year: an empty spin goes back to -1, so a track without a
  // year is not given the year 0.
  date.Year = AC.IsEmpty() ? -1 : AC.Content().toInt();
  // The day and month shown go with the year whether or not the user changed them: a date read with its day
  // keeps it; "00" is none.
  if (AC.MonthControl) {
    bool ok = false;
    date.Month = AC.Month().toInt(&ok);
    // A failed conversion and "00" both end as -1. The test of ok comes first, so text that is no
    // number cannot leave a stray value behind.
    if (!ok || date.Month <= 0)
      date.Month = -1;
    date.Day = AC.Day().toInt(&ok);
    if (!ok || date.Day <= 0)
      date.Day = -1;
  }
  return date;
}

// The number pair's remembered and shown values; the save flag when either is 1 or more.
void SetPair(TTrackContainer &AC, int ACurrent, int ATotal, int AStoredCurrent, int AStoredTotal)
{
  AC.Control->SetDefaultCurrentAndTotal(AStoredCurrent, AStoredTotal);
  // The file object uses -1 for a number it does not have, the control uses 0. Track 3 without a
  // total arrives as 3 and -1 and is shown as 3 and 0; SaveField maps the 0 back to -1.
  AC.Control->SetCurrentAndTotal(ACurrent < 1 ? 0 : ACurrent, ATotal < 1 ? 0 : ATotal);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

TTagEditorEditWizardPageFrame::TTagEditorEditWizardPageFrame(QWidget *AOwner, ITagEditor *AEditor,
                                                             TTagEditorPageServices AServices)
  : TAbstractWizardPageFrame(AOwner, QStringLiteral("TagEditorEditWizardPageFrame")), FEditor(AEditor),
    FServices(std::move(AServices))
{
  // CacheBase appends the cache name to this text as it stands and adds no separator. The picture
  // files and the temporary "stored_" file are named from it in the same way.
  FCacheMainDirectory = FEditor->FileList().CacheFolder();
  FStack = new QStackedWidget(Content());
  FStack->setObjectName(QStringLiteral("TabStack"));
  auto *layout = new QVBoxLayout(Content());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FStack);
  setWidgetResizable(true);
  // The page is the parent of these actions, so Qt deletes them with it and the members need no
  // clean-up.
  auto action = [this](const char *AName, const char *ACaption, const char *AHint) {
    auto *a = new QAction(QLatin1String(ACaption), this);
    a->setObjectName(QLatin1String(AName));
    if (AHint)
      a->setToolTip(QLatin1String(AHint));
    return a;
  };
  AddPictureAction = action("AddPictureAction", "Add...", nullptr);
  EditPictureAction = action("EditPictureAction", "Edit...", nullptr);
  RemovePictureAction = action("RemovePictureAction", "Remove", nullptr);
  ExtractPictureAction = action("ExtractPictureAction", "Extract...", nullptr);
  AddCOMMAction = action("AddCOMMAction", "Add...", "Add new comment");
  EditCOMMAction = action("EditCOMMAction", "Edit...", "Edit comment");
  RemoveCOMMAction = action("RemoveCOMMAction", "Remove", "Remove selected comment(s)");
  AddTXXXAction = action("AddTXXXAction", "Add...", nullptr);
  EditTXXXAction = action("EditTXXXAction", "Edit...", nullptr);
  RemoveTXXXAction = action("RemoveTXXXAction", "Remove", nullptr);
  EditMultipleArtistsAction = action("EditMultipleArtistsAction", "", "Edit Multiple Artists");
  // The container is looked up at each trigger, because the fields are made after the actions and
  // ClearTabs may replace them; without its field an action does nothing. The operations below use
  // static_cast, so a template has to make TPIC, TCOMM and TMULTXXX with the container types
  // belonging to those keys.
  auto onField = [this](QAction *AAction, const char *AKey, auto AOperation) {
    connect(AAction, &QAction::triggered, this, [this, AKey, AOperation] {
      if (TAbstractContainer *c = GetContainerItem(QLatin1String(AKey)))
        AOperation(c);
    });
  };
  onField(AddPictureAction, "TPIC", [](TAbstractContainer *c) { static_cast<TPictureContainer *>(c)->Control->AddNewPicture(); });
  onField(EditPictureAction, "TPIC", [](TAbstractContainer *c) { static_cast<TPictureContainer *>(c)->Control->EditSelectedPicture(); });
  onField(RemovePictureAction, "TPIC", [](TAbstractContainer *c) { static_cast<TPictureContainer *>(c)->Control->DeleteSelected(); });
  onField(AddCOMMAction, "TCOMM", [](TAbstractContainer *c) { static_cast<TCommentContainer *>(c)->Control->AddNewComment(); });
  onField(EditCOMMAction, "TCOMM", [](TAbstractContainer *c) { static_cast<TCommentContainer *>(c)->Control->EditSelectedComment(); });
  onField(RemoveCOMMAction, "TCOMM", [](TAbstractContainer *c) { static_cast<TCommentContainer *>(c)->Control->RemoveSelectedComments(); });
  onField(AddTXXXAction, "TMULTXXX", [](TAbstractContainer *c) { static_cast<TTXXXMultiContainer *>(c)->Control->AddNewTXXX(); });
  onField(EditTXXXAction, "TMULTXXX", [](TAbstractContainer *c) { static_cast<TTXXXMultiContainer *>(c)->Control->EditSelectedTXXX(); });
  onField(RemoveTXXXAction, "TMULTXXX", [](TAbstractContainer *c) { static_cast<TTXXXMultiContainer *>(c)->Control->DeleteSelected(); });
  connect(ExtractPictureAction, &QAction::triggered, this, [this] { ExtractPicture(); });
  actLoadLyrics = action("actLoadLyrics", "Load...", nullptr);
  actSaveLyrics = action("actSaveLyrics", "Save...", nullptr);
  actAddTimeStamp = action("actAddTimeStamp", "Add", nullptr);
  actDeleteTimeStamp = action("actDeleteTimeStamp", "Remove", nullptr);
  actLoadBIO = action("actLoadBIO", "Load...", nullptr);
  actSaveBIO = action("actSaveBIO", "&Save...", nullptr);
  actBPMCounter = action("actBPMCounter", "Manual BPM", nullptr);
  actAutoBPM = action("actAutoBPM", "Auto BPM", nullptr);
  connect(actLoadLyrics, &QAction::triggered, this, [this] { LoadTextInto("TLYRI", "Lyrics"); });
  connect(actSaveLyrics, &QAction::triggered, this, [this] {
    SaveTextOf("TLYRI", QStringLiteral("Error saving Lyrics (wrong filename?)"));
  });
  connect(actLoadBIO, &QAction::triggered, this, [this] { LoadTextInto("TBIO", nullptr); });
  connect(actSaveBIO, &QAction::triggered, this, [this] {
    SaveTextOf("TBIO", QStringLiteral("Error saving Biography (wrong filename?)"));
  });
  connect(actAddTimeStamp, &QAction::triggered, this, [this] { AddTimeStamp(); });
  connect(actDeleteTimeStamp, &QAction::triggered, this, [this] { DeleteTimeStamp(); });
  // Tempo detection and the tap counter are windows of their own.
  const auto tempoWindow = [this](const char *AWindow, QAction *AAction) {
    // FCurrentFilename is read when the action is triggered, so the window gets the file loaded at
    // that moment and not the one present when the connection was made.
    connect(AAction, &QAction::triggered, this, [this, AWindow, AAction] {
      OpenToolWindow(QLatin1String(AWindow), TToolWindowRequest{{}, {}, {FCurrentFilename}, 0, this},
                     AAction->text());
    });
  };
  tempoWindow("BPMCounterForm", actBPMCounter);
  tempoWindow("AutoBPM", actAutoBPM);

  // The hooks go to the creator of each control, so they are filled in here, before the first tab
  // or field is made. A hook set later would not be known to the controls that already exist.
  FHooks.ComboExit = [this](QObject *ASender) { DoCapitalize(ASender); };
  FHooks.ArtistExit = [this](QObject *ASender) { DoCapitalize(ASender); };
  FHooks.AddPicture = AddPictureAction;
  FHooks.EditPicture = EditPictureAction;
  FHooks.RemovePicture = RemovePictureAction;
  FHooks.ExtractPicture = ExtractPictureAction;
  FHooks.AddComment = AddCOMMAction;
  FHooks.EditComment = EditCOMMAction;
  FHooks.RemoveComment = RemoveCOMMAction;
  FHooks.AddTXXX = AddTXXXAction;
  FHooks.EditTXXX = EditTXXXAction;
  FHooks.RemoveTXXX = RemoveTXXXAction;
  FHooks.EditMultipleArtists = EditMultipleArtistsAction;
  FHooks.LoadLyrics = actLoadLyrics;
  FHooks.SaveLyrics = actSaveLyrics;
  FHooks.AddTimeStamp = actAddTimeStamp;
  FHooks.DeleteTimeStamp = actDeleteTimeStamp;
  FHooks.LoadBio = actLoadBIO;
  FHooks.SaveBio = actSaveBIO;
  FHooks.AutoBPM = actAutoBPM;
  FHooks.BPMCounter = actBPMCounter;
  // A link opens in the browser only when it is a web address: nothing else a tag holds is handed to the desktop.
  FHooks.WebButton = [](TQWJButtonEdit *AEdit) {
    // fromUserInput completes a bare host name with http, so such an address passes the scheme
    // test. An absolute local path becomes a file address and fails it, and so does a tag value
    // with a scheme of its own, such as mailto.
    const QUrl url = QUrl::fromUserInput(AEdit->EditText().trimmed());
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
      QDesktopServices::openUrl(url);
  };
  FHooks.PeopleButton = [this](TQWJIPLEdit *AEdit, const QString &AKey) {
    // The dialog answers through a callback, possibly after the field has been destroyed by
    // ClearTabs. The QPointer then reads null and the answer is dropped.
    EditPeopleList(this, AKey == QLatin1String("TMCL") ? TIPLEditMode::emMCL : TIPLEditMode::emIPL,
                   AEdit->TextContent(), [edit = QPointer<TQWJIPLEdit>(AEdit)](const QString &AText) {
                     if (edit)
                       edit->SetEditText(AText);
                   });
  };
  // F2 in a text field opens its text in the multi-line comment editor; OK puts the edited text back.
  FHooks.ComboKeyDown = [this](TQWJCombo *ACombo, int AKey, Qt::KeyboardModifiers AModifiers) {
    // Only F2 without a modifier counts. A combo that cannot be typed into offers fixed entries,
    // so free text from the comment editor would have no place in it.
    if (AKey != Qt::Key_F2 || (AModifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier)) ||
        !ACombo->ComboBox()->isEditable())
      return;
    TCOMMMultiLineForm::EditComment(this, ACombo->EditText(), [combo = QPointer<TQWJCombo>(ACombo)](const QString &AText) {
      if (combo)
        combo->SetEditText(AText);
    });
  };
  FHooks.RepaintList = &FRepaintList;
  FHooks.CachedValues = FServices.CachedValues;
  FHooks.LoadPreviousData = TTavrinSession::GetInstance()->LoadPreviousData();
  FHooks.ShowOnlyUserGenres = Glo()->Reg()->DTE_ShowOnlyUserGenres();
}

TTagEditorEditWizardPageFrame::~TTagEditorEditWizardPageFrame()
{
  // The containers point into the tabs' controls: they go first.
  FControlList.clear();
  FTabs.clear();
  // The picture files have to live as long as the page: the picture list refers to them by name,
  // and SavePictures and ExtractPicture still need them long after LoadPictures wrote them.
  for (const QString &f : std::as_const(FPictureFiles))
    QFile::remove(f);
}

int TTagEditorEditWizardPageFrame::GetNextStep()
{
  IWizardMainForm *w = GetWizardMainForm();
  if (!w)
    return kWizardEnd;
  // On the last page the index plus one equals the number of steps: with 3 steps, index 2 ends the
  // wizard, while index 1 leads to step 2.
  return w->NumberOfSteps() == w->FrameIndex() + 1 ? kWizardEnd : w->FrameIndex() + 1;
}

int TTagEditorEditWizardPageFrame::GetPreviousStep()
{
  IWizardMainForm *w = GetWizardMainForm();
  return w ? w->FrameIndex() - 1 : kNoStep;
}

void TTagEditorEditWizardPageFrame::DoMouseWhellScroll(int ADelta)
{
  if (FActiveTabIndex < 0 || FActiveTabIndex >= TabCount())
    return;
  QScrollBar *bar = Tab(FActiveTabIndex).Frame()->verticalScrollBar();
  // The step is 24 whatever the size of ADelta; only its sign counts, and a negative one scrolls
  // down. The far end needs no test, because a scroll bar keeps setValue within its range.
  bar->setValue(qMax(0, bar->value() + (ADelta < 0 ? 24 : -24)));
}

void TTagEditorEditWizardPageFrame::AddTab(const QString &AName)
{
  // TabCount() is read before the new tab is stored, so it equals the tab's zero-based index. The
  // panel enters the stack and FTabs in the same order, which lets ShowTab use one index for both.
  auto tab = std::make_unique<TTabParentControl>(FStack, AName, TabCount(), FQTWTagWidth);
  TabFrame(*tab);
  FStack->addWidget(tab->Frame());
  FTabs.push_back(std::move(tab));
}

void TTagEditorEditWizardPageFrame::ClearTabs()
{
  // Containers point into the controls of the tabs and go first; the key index points at the
  // containers and must not outlive them. FFieldSupport has to be emptied as well: it is matched
  // to the fields by position and rebuilt only when the counts differ, so a new template with just
  // as many fields would otherwise inherit the old support flags.
  FControlList.clear();
  FContainersByKey.clear();
  FFieldSupport.clear();
  FRepaintList.clear();
  FTabs.clear();
}

int TTagEditorEditWizardPageFrame::GetTabIndexByName(const QString &AName) const
{
  for (int i = 0; i < TabCount(); ++i)
    if (FTabs[size_t(i)]->TabName() == AName)
      return i;
  return -1;
}

void TTagEditorEditWizardPageFrame::ShowTab(int ATab)
{
  if (ATab < 0 || ATab >= TabCount())
    return;
  FActiveTabIndex = ATab;
  // The stack shows its current panel and hides the others; a panel shown by hand before it is current keeps
  // the size it was made with (a strip a few fields wide).
  FStack->setCurrentIndex(ATab);
}

TAbstractContainer *TTagEditorEditWizardPageFrame::CreateControl(TDTEControlType AType, const QString &AKey,
                                                                 const QString &ALabel, int ATab)
{
  // Null tells the template loader that nothing was made: there is no tab yet, or the key already
  // has a field. The first field of a key wins, which keeps the key index unambiguous.
  if (TabCount() == 0 || GetContainerItem(AKey))
    return nullptr;
  const TDTECreator creator = DTECreatorFor(AType);
  if (!creator)
    return nullptr;
  // An index outside the tabs puts the field on the first tab instead of dropping it.
  TTabParentControl &tab = Tab(ATab < 0 || ATab >= TabCount() ? 0 : ATab);
  // A creator may append more than one container, so everything added past this mark is indexed,
  // not just the one returned. A name already in the index keeps its earlier container.
  const size_t before = FControlList.size();
  TAbstractContainer *made = creator(FControlList, this, tab, FQTWTagWidth, ALabel, AKey, FHooks);
  for (size_t i = before; i < FControlList.size(); ++i)
    if (!FContainersByKey.contains(FControlList[i]->ControlName))
      FContainersByKey.insert(FControlList[i]->ControlName, FControlList[i].get());
  if (auto *combo = dynamic_cast<TComboBoxContainer *>(made))
    BindSortOrder(*combo, AKey);
  return made;
}

void TTagEditorEditWizardPageFrame::BindSortOrder(TComboBoxContainer &ASource, const QString &AKey)
{
  // Each pair is a source field and the sort order derived from it. The loop leaves the target
  // null for any other key, and such a field gets no connection.
  static const char *const pairs[][2] = {{"TMART", "TARSO"}, {"TALB", "TASO"}, {"TITL", "TTSO"}, {"TALBART", "TAASO"}};
  const char *target = nullptr;
  for (const auto &p : pairs)
    if (AKey == QLatin1String(p[0]))
      target = p[1];
  if (!target)
    return;
  // Every edit of the source field carries on into its sort order while sort orders are derived (or the page edits
  // a library row); a locked sort order keeps its text.
  connect(ASource.Control, &TQWJComboField::OnComboChange, this, [this, source = ASource.Control, AKey, target] {
    // Without this test, loading would derive values too: a title loaded before its sort order
    // would fill that field, and LoadField, which fills only an empty sort order, would then pass
    // over the value from the file.
    if (FLoading)
      return;
    // The copy of the album artist into the band field stands before the sort order test, so it
    // works with derived sort orders switched off. It needs the session's iTunes option and an
    // MPEG file.
    if (AKey == QLatin1String("TALBART") && TTavrinSession::GetInstance()->SaveITunestags() &&
        TQWJAudioFile::FileTypeOf(FCurrentFilename) == aftMPEG)
      if (auto *band = dynamic_cast<TComboBoxContainer *>(GetContainerItem(QStringLiteral("TBAND"))))
        band->Control->SetEditText(source->EditText());
    if (!FAutoSetSortOrder && !FWorkingWithDatabase)
      return;
    auto *order = dynamic_cast<TComboBoxContainer *>(GetContainerItem(QLatin1String(target)));
    if (order && !order->IsLocked())
      order->Control->SetEditText(TQWJClassHelper::GetSortOrderString(source->EditText(), false));
  });
}

TAbstractContainer *TTagEditorEditWizardPageFrame::GetContainerItem(const QString &AKey) const
{
  // The first container of a key answers, as the fields were made.
  const auto found = FContainersByKey.constFind(AKey);
  return found == FContainersByKey.cend() ? nullptr : found.value();
}

QString TTagEditorEditWizardPageFrame::GetFieldContent(const QString &AKey) const
{
  const TAbstractContainer *c = GetContainerItem(AKey);
  return c ? c->Content() : QString();
}

// --- State -----------------------------------------------------------------------------------------------------

void TTagEditorEditWizardPageFrame::ClearControls(bool AAutoInc)
{
  // Empties the page between two files. Locks are handled in two ways: the mask, picture and user
  // text branches test the lock here, as does the month part of a date, while the other branches
  // hand the reset straight to the control.
  for (const auto &item : FControlList) {
    TAbstractContainer *c = item.get();
    if (auto *combo = dynamic_cast<TComboBoxContainer *>(c)) {
      // An editable combo is reset to empty text; one with fixed entries has no empty text to show
      // and goes back to its entry 0.
      if (combo->Control->ComboBox()->isEditable())
        combo->Control->SetDefault(QString(), QString(), false);
      else
        combo->Control->SetDefault(0);
    } else if (auto *bpm = dynamic_cast<TBPMContainerEx *>(c)) {
      // Asked before the plain spin container, because LoadField also treats the tempo field as a
      // TSpinContainer. In the opposite order the date branch could take it first.
      bpm->Control->SetDefault(0, 0, false);
    } else if (auto *date = dynamic_cast<TSpinContainer *>(c)) {
      date->Control->SetDefault(0, 0, false);
      if (date->MonthControl && !date->MonthControl->Locked()) {
        date->MonthControl->SetDefault(QStringLiteral("00000"));
        date->MonthControl->SetDefaultState(false);
      }
    } else if (auto *comment = dynamic_cast<TCommentContainer *>(c)) {
      comment->Control->ClearComments();
      comment->Control->SetDefault();
    } else if (auto *genre = dynamic_cast<TGenreContainer *>(c)) {
      genre->Control->SetDefault(QString(), QString());
    } else if (auto *image = dynamic_cast<TImageComboBoxContainer *>(c)) {
      image->Control->SetDefault(0, 0);
    } else if (auto *ipl = dynamic_cast<TIPLContainer *>(c)) {
      ipl->Control->SetDefault(QString(), QString());
    } else if (auto *web = dynamic_cast<TWEBContainer *>(c)) {
      web->Control->SetDefault(QString(), QString());
    } else if (auto *mask = dynamic_cast<TMaskEditContainer *>(c)) {
      if (!mask->Control->Locked())
        mask->Control->SetDefault(QString());
    } else if (auto *memo = dynamic_cast<TMemoContainer *>(c)) {
      memo->Control->SetDefault(QString(), QString());
    } else if (auto *pictures = dynamic_cast<TPictureContainer *>(c)) {
      // A locked list keeps its entries for the next file. LoadPictures leaves a locked list alone
      // as well, so the two must agree.
      if (!pictures->Control->Locked()) {
        pictures->Control->Clear();
        pictures->Control->SetDefault();
      }
    } else if (auto *txxx = dynamic_cast<TTXXXMultiContainer *>(c)) {
      if (!txxx->Control->Locked()) {
        txxx->Control->Clear();
        txxx->Control->SetDefault();
      }
    } else if (auto *track = dynamic_cast<TTrackContainer *>(c)) {
      // While numbers count up, the track field is the counter itself. With 4 on the page and a
      // delta of 1 the next file gets 5; cleared here, it would start from 0 and get 1.
      if (AAutoInc && c->ControlName == QLatin1String("TRCK"))
        continue;
      track->Control->SetDefaultCurrentAndTotal(-1, -1);
      track->Control->SetCurrentAndTotal(0, 0);
    }
  }
}

bool TTagEditorEditWizardPageFrame::AnyLockedControls() const
{
  return std::any_of(FControlList.begin(), FControlList.end(), [](const auto &c) { return c->IsLocked(); });
}

TTrackGetterLockedFields TTagEditorEditWizardPageFrame::GetLockedFields() const
{
  // Maps keys to the flags of the record through member pointers. A key the template did not make
  // leaves its flag as the record was constructed.
  static const std::pair<const char *, bool TTrackGetterLockedFields::*> kFields[] = {
      {"TCOMM", &TTrackGetterLockedFields::Comment},     {"TRCK", &TTrackGetterLockedFields::Track},
      {"TRECY", &TTrackGetterLockedFields::ReleaseDate}, {"TITL", &TTrackGetterLockedFields::Title},
      {"TTSO", &TTrackGetterLockedFields::TitleSortOrder}, {"TLAN", &TTrackGetterLockedFields::Language},
      {"TGEN", &TTrackGetterLockedFields::Genre},         {"TBPM", &TTrackGetterLockedFields::BPM},
      {"TLYRI", &TTrackGetterLockedFields::Lyrics},       {"TREM", &TTrackGetterLockedFields::Remix},
      {"TSUB", &TTrackGetterLockedFields::Subtitle},      {"TMART", &TTrackGetterLockedFields::Artist},
      {"TALB", &TTrackGetterLockedFields::Album},         {"TPUB", &TTrackGetterLockedFields::Publisher}};
  TTrackGetterLockedFields locked;
  for (const auto &[key, field] : kFields)
    if (const TAbstractContainer *c = GetContainerItem(QLatin1String(key)))
      locked.*field = c->IsLocked();
  return locked;
}

bool TTagEditorEditWizardPageFrame::AnythingChanged() const
{
  // A lock counts as a change even when nobody typed anything: the value on the page was carried
  // over from another file, so it may differ from what this file holds.
  return std::any_of(FControlList.begin(), FControlList.end(),
                     [](const auto &c) { return c->IsModified() || c->IsLocked(); });
}

namespace {
TTrackContainer *TrackField(const TTagEditorEditWizardPageFrame &APage)
{
  return dynamic_cast<TTrackContainer *>(APage.GetContainerItem(QStringLiteral("TRCK")));
}
} // namespace

int TTagEditorEditWizardPageFrame::CurrentTrack() const
{
  // -1 stands for a page without a track field, so callers can tell it from an empty number.
  const TTrackContainer *t = TrackField(*this);
  return t ? t->CurrentTrack() : -1;
}

void TTagEditorEditWizardPageFrame::SetCurrentTrack(int AValue)
{
  if (TTrackContainer *t = TrackField(*this))
    t->Control->SetCurrent(AValue);
}

int TTagEditorEditWizardPageFrame::TotalTrack() const
{
  const TTrackContainer *t = TrackField(*this);
  return t ? t->TotalTracks() : -1;
}

void TTagEditorEditWizardPageFrame::SetTotalTrack(int AValue)
{
  if (TTrackContainer *t = TrackField(*this)) {
    t->Control->SetTotal(AValue);
    t->Control->UpdateColor();
  }
}

void TTagEditorEditWizardPageFrame::SetAllLocked(bool ALocked)
{
  if (FActiveTabIndex < 0 || FActiveTabIndex >= TabCount())
    return;
  // A control belongs to the active tab when its parent is this frame; fields on the other tabs
  // keep their locks. That is why each branch only finds the control and the parent test follows.
  QWidget *frame = TabFrame(Tab(FActiveTabIndex));
  for (const auto &item : FControlList) {
    TAbstractContainer *c = item.get();
    QWidget *control = nullptr;
    if (auto *t = dynamic_cast<TTrackContainer *>(c)) {
      // A track field has two locks, one for the number and one for the total, so it is finished
      // here and does not go through the common step at the end.
      if (t->Control->parentWidget() == frame) {
        t->Control->SetLocked1(ALocked);
        t->Control->SetLocked2(ALocked);
      }
      continue;
    }
    if (auto *s = dynamic_cast<TSpinContainer *>(c)) {
      control = s->Control;
      // The month part is a control of its own that the common step below does not reach. It
      // follows the year's tab, so the test is made on the year control.
      if (s->MonthControl && s->Control->parentWidget() == frame)
        s->MonthControl->SetLocked(ALocked);
    } else if (auto *cb = dynamic_cast<TComboBoxContainer *>(c)) {
      control = cb->Control;
    } else if (auto *g = dynamic_cast<TGenreContainer *>(c)) {
      control = g->Control;
    } else if (auto *i = dynamic_cast<TImageComboBoxContainer *>(c)) {
      control = i->Control;
    } else if (auto *m = dynamic_cast<TMemoContainer *>(c)) {
      control = m->Control;
    } else if (auto *w = dynamic_cast<TWEBContainer *>(c)) {
      control = w->Control;
    } else if (auto *p = dynamic_cast<TIPLContainer *>(c)) {
      control = p->Control;
    } else if (auto *cm = dynamic_cast<TCommentContainer *>(c)) {
      control = cm->Control;
    } else if (auto *pc = dynamic_cast<TPictureContainer *>(c)) {
      control = pc->Control;
    } else if (auto *tx = dynamic_cast<TTXXXMultiContainer *>(c)) {
      control = tx->Control;
    } else if (auto *mk = dynamic_cast<TMaskEditContainer *>(c)) {
      control = mk->Control;
    }
    // qobject_cast returns null for a null pointer, so a container none of the branches knows is
    // passed over without a test of its own.
    if (auto *panel = qobject_cast<TQWJFieldPanel *>(control); panel && panel->parentWidget() == frame)
      panel->SetLocked(ALocked);
  }
}

void TTagEditorEditWizardPageFrame::SetSortOrder()
{
  static const char *const pairs[][2] = {{"TALB", "TASO"}, {"TALBART", "TAASO"}, {"TMART", "TARSO"}, {"TITL", "TTSO"}};
  // A sort order equal to its source is left out of the tag while only differing ones are written: derived into
  // an empty field it is shown, but it is no edit, so a file only looked at is not written again for it.
  const bool onlyDiffering = TagSettings::WriteOnlyDifferingSortOrder();
  for (const auto &p : pairs) {
    TAbstractContainer *source = GetContainerItem(QLatin1String(p[0]));
    auto *target = dynamic_cast<TComboBoxContainer *>(GetContainerItem(QLatin1String(p[1])));
    if (!source || !target || target->IsLocked())
      continue;
    const QString derived = TQWJClassHelper::GetSortOrderString(source->Content(), false);
    // SetDefault makes the derived text both the shown and the stored value, so the field stays
    // unmodified, while SetEditText enters it as an edit. An unlocked target that already holds
    // text takes the second path and is replaced by the derived value.
    if (onlyDiffering && !target->IsModified() && target->Content().isEmpty() &&
        derived.compare(source->Content(), Qt::CaseInsensitive) == 0)
      target->Control->SetDefault(derived, derived, false);
    else
      target->Control->SetEditText(derived);
  }
}

void TTagEditorEditWizardPageFrame::DoCapitalize(QObject *ASender)
{
  // Runs when a combo or the artist field is left, for all fields through CapitalizeAllFields, and
  // from BuildEdit for the field that still has the focus. A sender that is neither a combo nor a
  // genre is ignored, as are locked and empty fields.
  if (!FEditor->UseCapitalizer())
    return;
  if (auto *combo = qobject_cast<TQWJCombo *>(ASender)) {
    if (!combo->Locked() && !combo->EditText().isEmpty())
      combo->SetEditText(fieldloading::CapitalizeFieldValue(combo->EditText(), true));
  } else if (auto *genre = qobject_cast<TAbstractQWJGenre *>(ASender)) {
    if (!genre->Locked() && !genre->Genre().isEmpty())
      genre->SetGenre(fieldloading::CapitalizeFieldValue(genre->Genre(), true));
  }
}

void TTagEditorEditWizardPageFrame::CapitalizeAllFields()
{
  for (const auto &c : FControlList) {
    if (auto *combo = dynamic_cast<TComboBoxContainer *>(c.get()))
      DoCapitalize(combo->Control);
    else if (auto *genre = dynamic_cast<TGenreContainer *>(c.get()))
      DoCapitalize(genre->Control);
  }
}

TSupportedTags TTagEditorEditWizardPageFrame::ComputeSupportedTags() const
{
  TSupportedTags s;
  // A library row has no tag format of its own, so the database flag stands alone and the file
  // name is not looked at.
  if (FWorkingWithDatabase) {
    s.Database = true;
    return s;
  }
  const TQWJAudioFileFileTypes type = TQWJAudioFile::FileTypeOf(FCurrentFilename);
  const bool mpeg = type == aftMPEG;
  s.ID3v1 = mpeg || type == aftMPEGPlus || type == aftWavePack;
  s.ID3v2 = mpeg;
  s.Lyrics3 = mpeg;
  s.Ogg = type == aftOGG || type == aftFLAC;
  s.FLAC = type == aftFLAC;
  s.WMA = type == aftWMA;
  s.APE = type == aftMPEGPlus || type == aftWavePack || type == aftMonkey;
  // A file name of a single backslash is handled as no file on disc: LoadFile does not read it,
  // and here it switches on the fields the library can hold.
  s.Database = FCurrentFilename == QLatin1String("\\");
  s.M4A = type == aftM4A;
  s.WAV = type == aftWAVE;
  // With this option an MPEG file gives up ID3v2 for APE. ID3v1 and Lyrics3 stay on from above, so
  // fields those two formats know remain enabled.
  if (mpeg && TTavrinSession::GetInstance()->UseAPE2AndID3v1()) {
    s.ID3v2 = false;
    s.APE = true;
  }
  return s;
}

void TTagEditorEditWizardPageFrame::SetActiveEditingComponents()
{
  // The support of each key is looked up once and kept at the same position as its container.
  // Comparing the counts notices fields added since the last call; ClearTabs takes care of a
  // replaced template.
  if (FFieldSupport.size() != FControlList.size()) {
    const TTEFieldNameTranslator names;
    FFieldSupport.clear();
    for (const auto &item : FControlList)
      FFieldSupport.push_back(names.GetSupportPropertiesByKey(item->ControlName));
  }
  const TSupportedTags &f = FSupportedTags;
  for (size_t n = 0; n < FControlList.size(); ++n) {
    TAbstractContainer *c = FControlList[n].get();
    const TTESupportTagRecord &k = FFieldSupport[n];
    // One format that both the field and the file support is enough. A FLAC file sets the Ogg flag
    // too, so fields known to Vorbis comments are on for it.
    bool on = (k.ID3v1 && f.ID3v1) || (k.ID3v2 && f.ID3v2) || (k.Lyrics3v2 && f.Lyrics3) || (k.Ogg && f.Ogg) ||
              (k.WAV && f.WAV) || (k.WMA && f.WMA) || (k.APE && f.APE) || (k.M4A && f.M4A) ||
              (k.Database && f.Database);
    // The FLAC flag takes no part in the test above, so pictures need this exception to be
    // editable in a FLAC file.
    if (c->Type() == dctPicture && f.FLAC)
      on = true;
    // The artist combo is left out on purpose of this branch, so its enabled state is not changed
    // here.
    if (auto *combo = dynamic_cast<TComboBoxContainer *>(c); combo && c->Type() != dctArtistCombo) {
      combo->Control->SetcEnabled(on);
    } else if (auto *bpm = dynamic_cast<TBPMContainerEx *>(c)) {
      bpm->Control->SetcEnabled(on);
      for (QAbstractButton *b : {bpm->AutoButton, bpm->ManualButton})
        if (b)
          b->setEnabled(on);
    } else if (auto *date = dynamic_cast<TSpinContainer *>(c)) {
      date->Control->SetcEnabled(on);
      // Month and day depend on ID3v2 alone. An Ogg file can have its year enabled while the month
      // part stays off.
      if (date->MonthControl)
        date->MonthControl->SetcEnabled(on && f.ID3v2);
    } else if (auto *mask = dynamic_cast<TMaskEditContainer *>(c)) {
      mask->Control->SetcEnabled(on);
    } else if (auto *track = dynamic_cast<TTrackContainer *>(c)) {
      track->Control->SetcEnabled(on);
    } else if (auto *pictures = dynamic_cast<TPictureContainer *>(c)) {
      pictures->Control->SetcEnabled(on);
      pictures->EnableButtons(on);
    } else if (auto *memo = dynamic_cast<TMemoContainer *>(c)) {
      memo->Control->SetcEnabled(on);
    } else if (auto *web = dynamic_cast<TWEBContainer *>(c)) {
      web->Control->SetcEnabled(on);
    } else if (auto *ipl = dynamic_cast<TIPLContainer *>(c)) {
      ipl->Control->SetcEnabled(on);
    } else if (auto *comment = dynamic_cast<TCommentContainer *>(c)) {
      comment->Control->SetcEnabled(on);
    } else if (auto *image = dynamic_cast<TImageComboBoxContainer *>(c)) {
      image->Control->SetcEnabled(on);
    } else if (auto *txxx = dynamic_cast<TTXXXMultiContainer *>(c)) {
      txxx->Control->SetcEnabled(on);
      txxx->EnableButtons(on);
    }
  }
  // The commands by file type.
  const QString file = FCurrentFilename;
  const bool pictures = TQWJClassHelperBase::IsMPEGFile(file) || TQWJClassHelperBase::IsFLACFile(file) ||
                        TQWJClassHelperBase::IsWMAFile(file) || TQWJClassHelperBase::IsM4AFile(file);
  // A library row shows the name of a picture-capable file too, so the extension is not enough:
  // the commands also need the page to be working on the file itself.
  for (QAction *a : {AddPictureAction, EditPictureAction, RemovePictureAction, ExtractPictureAction})
    a->setEnabled(pictures && !FWorkingWithDatabase);
  const bool mpeg = TQWJClassHelperBase::IsMPEGFile(file) && !FWorkingWithDatabase;
  for (QAction *a : {AddTXXXAction, EditTXXXAction, RemoveTXXXAction, AddCOMMAction})
    a->setEnabled(mpeg);
}

void TTagEditorEditWizardPageFrame::Message(const QString &AText)
{
  // The text is kept whether a handler or the message box shows it, so the last failure can still
  // be read after the message is gone.
  FLastCacheError = AText;
  if (ShowMessage)
    ShowMessage(AText);
  else
    MessageDlg(AText, mtInformation, QMessageBox::Ok);
}

QString TTagEditorEditWizardPageFrame::CacheBase() const
{
  return FCacheMainDirectory + FCurrentCacheName;
}

// --- Loading ---------------------------------------------------------------------------------------------------

void TTagEditorEditWizardPageFrame::LoadFile(const QString &AFilename, const QString &ACacheName, int ATrackDelta,
                                             bool AGetOrgFilename, bool AAutoInc, bool AAutoSetSort, bool AIsFirst,
                                             int AID, bool AUseDBOnly, bool AAutoSetTotalTracks, int ANumberOfTracks,
                                             int AThisTrackNumber, bool ADoNotUseCache)
{
  // These members come first because the rest of the load reads them instead of the arguments:
  // CacheBase builds the cache names from them, ComputeSupportedTags the flags, FillInfoItem the
  // index. BuildEdit and TakeEdit use the same values later to decide what is saved and for which
  // file.
  FUseDBOnly = AUseDBOnly;
  FThisTrackNumber = AThisTrackNumber;
  FActiveDatabaseID = AID;
  FCurrentFilename = AFilename;
  FCurrentCacheName = ACacheName;
  FWorkingWithDatabase = false;
  FAutoSetSortOrder = AAutoSetSort;
  FFileHasLyrics3 = false;
  TTavrinSession::GetInstance()->SetTagEditorActiveFile(AFilename);
  const QString id3v2 = CacheBase() + QStringLiteral(".ID32");
  const QString id3v1 = CacheBase() + QStringLiteral(".ID31");
  // An existing cache holds an earlier edit of this file and is preferred to the file, unless the
  // caller rules caches out.
  FUsingID32Cache = !ADoNotUseCache && QFileInfo::exists(id3v2);
  FUsingID31Cache = !ADoNotUseCache && QFileInfo::exists(id3v1);
  const bool usingCache = FUsingID32Cache || FUsingID31Cache;
  bool rebuilt = false;
  // The library is the source in two cases: the caller asked for it and no cache exists, or the
  // name is that of a CD track. An existing cache therefore overrides AUseDBOnly for an ordinary
  // file.
  if (usingCache || !AUseDBOnly)
    FWorkingWithDatabase = TQWJClassHelperBase::CurrentFileIsCDAFile(AFilename);
  else
    FWorkingWithDatabase = true;
  // The library row is first rendered under the usual cache name, so the branch below can read it
  // like any other cache. An existing one is kept unless caches are ruled out, since it may hold
  // an edit.
  if (FWorkingWithDatabase && (ADoNotUseCache || !QFileInfo::exists(id3v2)) && FServices.Module) {
    FServices.Module->CreateID3v2CacheFromDatabase(id3v2, FActiveDatabaseID, QString(), true, FServices.Connection);
    rebuilt = true;
  }
  const bool fileExists = QFileInfo::exists(AFilename) && AFilename != QLatin1String("\\");
  // What was kept from the previous load belongs to that load. It is dropped here so that
  // BuildEdit cannot take it as the base for the file now shown.
  FLoadedFile.reset();
  auto current = std::make_unique<TQWJAudioFile>(false, false, !TTavrinSession::GetInstance()->SaveInCompatibleMode());
  // The stored values are those of the file (or the library row) as it is; where the current ones come from the
  // same place, one read serves both.
  std::unique_ptr<TQWJAudioFile> storedOwn;
  const TQWJAudioFile *storedValues = current.get();
  QString temporaryStored;
  if (FWorkingWithDatabase) {
    if (QFileInfo::exists(id3v2))
      current->LoadFromFile(id3v2);
  } else if (ADoNotUseCache || !FUsingID32Cache) {
    if (fileExists)
      ReadIntoMaster(*current, AFilename);
  } else {
    // With a cache the two sets differ: the cache gives the current values, the file the stored
    // ones. If the title is "A" in the file and "B" in the cache, the field receives both and can
    // tell that "B" is an edit.
    storedOwn = std::make_unique<TQWJAudioFile>();
    storedValues = storedOwn.get();
    TQWJAudioFile *stored = storedOwn.get();
    current->LoadFromFile(id3v2);
    if (FUsingID31Cache)
      current->MergeID3v1CacheFile(id3v1);
    if (fileExists) {
      ReadIntoMaster(*stored, AFilename);
    } else if (FServices.Module && FActiveDatabaseID != -1) {
      // The file is gone, so the library row supplies the stored values. It is rendered under a
      // name of its own, because the usual cache name holds the edit just loaded, and is removed
      // at the end of the load.
      temporaryStored = FCacheMainDirectory + QStringLiteral("stored_") + FCurrentCacheName + QStringLiteral(".ID32");
      FServices.Module->CreateID3v2CacheFromDatabase(temporaryStored, FActiveDatabaseID, QString(), true,
                                                     FServices.Connection);
      stored->LoadFromFile(temporaryStored);
    }
  }
  (void)rebuilt;
  const TQWJAudioFile &stored = *storedValues;
  if (fileExists && !FWorkingWithDatabase) {
    TContainedTags tags;
    stored.GetTags(tags);
    // Remembered for BuildEdit, which then writes Lyrics3 again even when the caller did not ask
    // for it.
    FFileHasLyrics3 = tags.Lyrics3v2;
  }
  // The next steps build on each other: the flags need the source chosen above, the controls are
  // enabled by the flags, FillInfoItem stores them, and LoadField reads them for comments and
  // pictures.
  FSupportedTags = ComputeSupportedTags();
  SetActiveEditingComponents();
  FillInfoItem(stored, *current);
  // A file is entered once. A later load finds the entry and leaves it, so the values noted first
  // are not replaced by those of an edit made since.
  if (!AFilename.isEmpty() && AFilename != QLatin1String("\\") &&
      !TChangedByTagging::GetInstance().FileExistsInList(AFilename))
    TChangedByTagging::GetInstance().AddItemFromAudioFile(*current, AFilename);
  {
    // The values come from the file as they are: no field's change handler carries them on meanwhile.
    const QScopedValueRollback loading(FLoading, true);
    for (const auto &c : FControlList)
      LoadField(*c, *current, stored, AGetOrgFilename, AAutoInc, AIsFirst, ATrackDelta, ANumberOfTracks);
  }
  if (AAutoSetTotalTracks) {
    // With a single file open, a total other than 1 is left alone: a lone track tagged as one of
    // 12 keeps its 12. With several files the total becomes ANumberOfTracks.
    if (!(FEditor->StepCount() == 1 && TotalTrack() != 1))
      SetTotalTrack(ANumberOfTracks);
  }
  if (!temporaryStored.isEmpty())
    QFile::remove(temporaryStored);
  // Read from the file itself, the values are the base a cache of this file is written over.
  if (fileExists && !FWorkingWithDatabase && (ADoNotUseCache || !FUsingID32Cache))
    FLoadedFile = std::move(current);
}

void TTagEditorEditWizardPageFrame::FillInfoItem(const TQWJAudioFile &AStored, const TQWJAudioFile &ACurrent)
{
  TInfoCacheItem &info = FEditor->InfoCacheItem(FThisTrackNumber);
  // Filled once per file and then reused whenever the page returns to it. Both branches end with
  // Cached set, so details the library could not supply are not asked for again either.
  if (!info.Cached) {
    info.SupportedTags = FSupportedTags;
    const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
    if (!FWorkingWithDatabase && QFileInfo::exists(FCurrentFilename)) {
      if (TQWJAbstractFile *f = AStored.ActiveFileClass()) {
        info.SongLength = f->Duration();
        // Capped before the narrowing: a file of 5 GiB is noted as 4294967295 bytes, where a plain
        // cast would wrap round to 1 GiB.
        info.Size = uint32_t(qMin<qint64>(f->FileSize(), 0xFFFFFFFF));
        info.Bitrate = uint32_t(qMax(0, f->Bitrate()));
      }
      info.FileType = TQWJAudioFile::FileTypeOf(FCurrentFilename);
      info.TaggingTime = TQWJAudioFileHelper::GetDateTimeString(ACurrent.TaggingTime(), true);
      QString tags;
      // The text follows from the file type alone and names the formats such a file can carry, not
      // the tags found in this one. A type without a case leaves it empty.
      switch (info.FileType) {
      case aftMPEG:
        tags = TTavrinSession::GetInstance()->UseAPE2AndID3v1() ? QStringLiteral("ID3v1 and APEv2")
                                                                : QStringLiteral("ID3v1, ID3v2 and Lyrics3v2");
        break;
      case aftOGG:
      case aftFLAC:
        tags = QStringLiteral("Vorbis Comments");
        break;
      case aftMPEGPlus:
      case aftMonkey:
      case aftWavePack:
        tags = QStringLiteral("ID3v1 and APEv2");
        break;
      case aftWMA:
        tags = QStringLiteral("WMA/ASF");
        break;
      case aftM4A:
        tags = QStringLiteral("QuickTime");
        break;
      default:
        break;
      }
      const QString version = AStored.ActiveFileClass() ? AStored.ActiveFileClass()->Version() : QString();
      info.SupportedTagsString = QStringLiteral("Format: %1, Tags: %2").arg(version, tags);
      info.NextFilename = FEditor->NextFile();
    } else {
      if (FServices.Connection && FActiveDatabaseID != -1) {
        info.SongLength = uint32_t(qMax(0, fieldloading::GetDatabaseSongLength(*FServices.Connection, FActiveDatabaseID)));
        info.FileType = fieldloading::GetDatabaseItemFileType(*FServices.Connection, FActiveDatabaseID);
      }
      // A CD track and any other library item have separate texts. An empty translation falls back
      // to one fixed English text for both.
      const QString text = tm.TagEditorString(info.FileType == aftCDA ? 36 : 37);
      info.SupportedTagsString = text.isEmpty() ? QStringLiteral("Library item") : text;
      info.TaggingTime = info.NextFilename = tm.TagEditorString(38);
    }
    info.Cached = true;
  }
  FFileFormatString = info.SupportedTagsString;
  ShowFileInformation();
}

void TTagEditorEditWizardPageFrame::ShowFileInformation()
{
  auto *c = dynamic_cast<TStaticContainer *>(GetContainerItem(QStringLiteral("TFDT")));
  if (!c)
    return;
  const TInfoCacheItem &info = FEditor->InfoCacheItem(FThisTrackNumber);
  const QString values[7] = {FormatSecondsToTime(int(info.SongLength), true),
                             TQWJClassHelper::FixSize(info.Size, 2),
                             QStringLiteral("%1 kbit/s").arg(info.Bitrate),
                             paths::FolderOf(FCurrentFilename),
                             paths::NameOf(FCurrentFilename),
                             info.NextFilename,
                             info.TaggingTime};
  // Two counters are needed because folder and name, rows 3 and 4, go to edit boxes and the
  // remaining rows to labels: row 5, the next file, lands in label 3. A counter advances even when
  // its control is null, so the rows behind it keep their places.
  int label = 0, edit = 0;
  for (int row = 0; row < 7; ++row) {
    if (row == 3 || row == 4) {
      if (edit < 4 && c->Edits[edit])
        c->Edits[edit]->setText(values[row]);
      ++edit;
    } else {
      if (label < 4 && c->Labels[label])
        c->Labels[label]->setText(values[row]);
      ++label;
    }
  }
}

void TTagEditorEditWizardPageFrame::LoadField(TAbstractContainer &AC, const TQWJAudioFile &ACurrent,
                                              const TQWJAudioFile &AStored, bool AGetOrgFilename, bool AAutoInc,
                                              bool AIsFirst, int ATrackDelta, int ANumberOfTracks)
{
  // The table is tried first, then the custom fields, then the keys with branches of their own; a
  // key found nowhere is left as it is. ACurrent gives what the field shows, AStored what it is
  // compared with.
  const QString &key = AC.ControlName;
  const bool capitals = FEditor->UseCapitalizer();
  if (const TTextFieldKey *k = TextFieldKey(key)) {
    const QString value = (ACurrent.*k->Get)();
    QString storedValue = (AStored.*k->Get)();
    // The original file name the option fills in is the file's own: a cache holding it is no change.
    const bool fillName = key == QLatin1String("TOFN") && AGetOrgFilename && FCurrentFilename != QLatin1String("\\");
    // Only the stored side is changed here. A cache that already holds the filled-in name then
    // equals it, so the field does not look edited merely because the page was visited before.
    if (fillName && storedValue.isEmpty())
      storedValue = paths::NameOf(FCurrentFilename);
    if (fillName && value.isEmpty() && !AC.IsLocked()) {
      // The field shows the file's own name, as stored.
      const QString name = paths::NameOf(FCurrentFilename);
      SetFieldText(AC, name, name, false);
    } else if (k->Load == tlSort) {
      // A sort order already on the page is kept and only its stored value is renewed. This counts
      // on ClearControls having emptied the field between files; otherwise the previous file's
      // text would be taken for this one's.
      if (!AC.IsLocked() && AC.Content().isEmpty())
        SetFieldText(AC, value, storedValue, capitals);
      else if (auto *combo = dynamic_cast<TComboBoxContainer *>(&AC))
        combo->Control->SetDefault(combo->Control->EditText(), storedValue, false);
    } else {
      SetFieldText(AC, value, storedValue, capitals && k->Load == tlCombo);
    }
    return;
  }
  if (const int n = CustomFieldNumber(key)) {
    SetFieldText(AC, ACurrent.CustomTagField(n), AStored.CustomTagField(n), capitals);
    return;
  }
  if (key == QLatin1String("TMART")) {
    // A locked artist keeps the text on the page, but its stored value is renewed, so it is
    // compared with the artist of the file now loaded.
    if (!AC.IsLocked())
      SetFieldText(AC, ACurrent.Artist(), AStored.Artist(), capitals);
    else if (auto *combo = dynamic_cast<TComboBoxContainer *>(&AC))
      combo->Control->SetDefault(combo->Control->EditText(), AStored.Artist(), false);
  } else if (key == QLatin1String("TGEN")) {
    SetFieldText(AC, ACurrent.Genre(), AStored.Genre(), capitals);
  } else if (key == QLatin1String("TBPM")) {
    if (auto *s = dynamic_cast<TSpinContainer *>(&AC)) {
      // The tempo is text in the tag. An empty text or one that is no whole number converts to 0,
      // and the last argument then tells the control that there is no value.
      const int value = ACurrent.BPM().toInt(), storedValue = AStored.BPM().toInt();
      s->Control->SetDefault(value, storedValue, value > 0);
    }
  } else if (key == QLatin1String("TORGY") || key == QLatin1String("TRECY") || key == QLatin1String("TRELY")) {
    if (auto *s = dynamic_cast<TSpinContainer *>(&AC)) {
      // The two optimal dates may come from the track's other date when its own is not there.
      // SaveField checks for this, so that a borrowed year left as it is does not get written.
      if (key == QLatin1String("TORGY"))
        SetDate(*s, ACurrent.OriginalRecordingDate(), AStored.OriginalRecordingDate(), false);
      else if (key == QLatin1String("TRECY"))
        SetDate(*s, ACurrent.OptimalRecordingDate(), AStored.OptimalRecordingDate(), true);
      else
        SetDate(*s, ACurrent.OptimalReleaseDate(), AStored.OptimalReleaseDate(), true);
    }
  } else if (key == QLatin1String("TCD")) {
    if (auto *t = dynamic_cast<TTrackContainer *>(&AC))
      SetPair(*t, ACurrent.CurrentCD(), ACurrent.TotalCD(), AStored.CurrentCD(), AStored.TotalCD());
  } else if (key == QLatin1String("TRCK")) {
    auto *t = dynamic_cast<TTrackContainer *>(&AC);
    if (!t)
      return;
    int current = ACurrent.CurrentTrack(), total = ACurrent.TotalTrack();
    if (!AAutoInc) {
      SetPair(*t, current, total, AStored.CurrentTrack(), AStored.TotalTrack());
      return;
    }
    if (AIsFirst) {
      // The first of several files starts the count when it has no number: 10 files without
      // numbers begin at 1 of 10. A first file numbered 5 keeps its 5, and a total that is present
      // is not replaced.
      if (ANumberOfTracks > 1 && current < 1) {
        current = 1;
        if (total == -1)
          total = ANumberOfTracks;
      }
      SetPair(*t, current, total, AStored.CurrentTrack(), AStored.TotalTrack());
    } else {
      // Later files go on from the number on the page, not from their own tag: with 5 shown and a
      // delta of 1 this file gets 6. A locked number is not advanced. The stored pair still comes
      // from the file, so the new number can be seen as a change.
      t->Control->SetDefaultCurrentAndTotal(AStored.CurrentTrack(), AStored.TotalTrack());
      if (!t->Control->Locked1())
        t->Control->SetCurrent(qMax(0, t->CurrentTrack()) + ATrackDelta);
      t->Control->UpdateColor();
    }
  } else if (key == QLatin1String("TRAT") || key == QLatin1String("TOBS") || key == QLatin1String("TQUAL") ||
             key == QLatin1String("TRTY")) {
    auto *i = dynamic_cast<TImageComboBoxContainer *>(&AC);
    if (!i)
      return;
    // Rating and obscure are bounded before they are narrowed to one byte: 300 becomes 255, where
    // a bare cast would give 44. They are then reduced to the step of a list entry, and SaveField
    // converts the step back.
    if (key == QLatin1String("TRAT"))
      i->Control->SetDefault(TQWJClassHelper::DownsizeRating(uint8_t(qBound(0, ACurrent.Rating(), 255))),
                             TQWJClassHelper::DownsizeRating(uint8_t(qBound(0, AStored.Rating(), 255))));
    else if (key == QLatin1String("TOBS"))
      i->Control->SetDefault(TQWJClassHelper::DownsizeObscure(uint8_t(qBound(0, ACurrent.Obscure(), 255))),
                             TQWJClassHelper::DownsizeObscure(uint8_t(qBound(0, AStored.Obscure(), 255))));
    else if (key == QLatin1String("TQUAL"))
      i->Control->SetDefault(int(ACurrent.Quality()), int(AStored.Quality()));
    else
      i->Control->SetDefaultByImageIndex(int(ACurrent.ReleaseType()), int(AStored.ReleaseType()));
  } else if (key == QLatin1String("TCOMM")) {
    auto *c = dynamic_cast<TCommentContainer *>(&AC);
    if (!c || c->IsLocked())
      return;
    // Replaces the whole list each time it is called. Only native comments are taken, and a tag
    // without an iterator simply gives an empty list.
    auto fill = [c](const TQWJAudioFile &AF) {
      c->Control->ClearComments();
      TID3v2TagIterator *it = AF.ID3v2Tag().ID3v2Iterator();
      for (qsizetype n = 0; it && n < it->COMMCount(); ++n)
        if (const TQWJID3v2CommentField *f = it->GetCOMMFrame(n); f && f->IsNative())
          c->Control->AddItem(f->Description(), f->Content());
    };
    // The list is filled twice on purpose. The stored comments go in first and SetDefault takes
    // them as the base; the current ones then replace them and are measured against it. Called
    // after the second fill, SetDefault would make an edit from the cache look unchanged.
    fill(AStored);
    c->Control->SetDefault();
    fill(ACurrent);
    c->Control->SetSupportsMultipleComments(FSupportedTags.ID3v2);
    c->Control->UpdateColor();
  } else if (key == QLatin1String("TPIC")) {
    LoadPictures(AC, ACurrent);
  } else if (key == QLatin1String("TMULTXXX")) {
    auto *c = dynamic_cast<TTXXXMultiContainer *>(&AC);
    if (!c || c->IsLocked())
      return;
    c->Control->Clear();
    TID3v2TagIterator *it = ACurrent.ID3v2Tag().ID3v2Iterator();
    // The program's own entries, recognised by their description, are not shown.
    // UpdateID32ObjectForSave spares the same entries, so hiding them here does not remove them
    // from the tag.
    for (qsizetype n = 0; it && n < it->TXXXCount(); ++n)
      if (const TQWJID3v2TXXXWXXXField *f = it->GetTXXXFrame(n);
          f && !TQWJAudioFileHelper::IsTavrinTXXX(f->Description()))
        c->Control->AddItem(f->Description(), f->Content());
    c->Control->SetDefault();
    c->Control->SelectFirst();
  }
}

void TTagEditorEditWizardPageFrame::LoadPictures(TAbstractContainer &AC, const TQWJAudioFile &ACurrent)
{
  auto *c = dynamic_cast<TPictureContainer *>(&AC);
  if (!c || c->IsLocked())
    return;
  c->Control->SetM4AMode(FSupportedTags.M4A);
  c->Control->Clear();
  TID3v2TagIterator *it = ACurrent.ID3v2Tag().ID3v2Iterator();
  const QMimeDatabase mimes;
  for (qsizetype n = 0; it && n < it->APICCount(); ++n) {
    const TQWJID3v2AttachedPictureField *f = it->GetAPICFrame(n);
    if (!f || f->PictureData().isEmpty())
      continue;
    // The suffix comes from the picture data itself, not from the type the tag claims. A type
    // without a suffix falls back to jpg.
    QString suffix = mimes.mimeTypeForData(f->PictureData()).preferredSuffix();
    if (suffix.isEmpty())
      suffix = QStringLiteral("jpg");
    // The name joins the file's cache name and the frame number, so several pictures of one file
    // do not overwrite each other: the third frame ends in _2. Loading the file again produces the
    // same names, hence the test before they are noted for deletion.
    const QString file = FCacheMainDirectory + QStringLiteral("te_%1_%2.%3").arg(FCurrentCacheName).arg(n).arg(suffix);
    try {
      ReplaceFileContent(file, f->PictureData(), CacheFileOptions());
    } catch (const std::exception &e) {
      // A picture that cannot be written is logged and passed over, and the loop goes on with the
      // next one.
      AddToLog(QStringLiteral("ATE: picture not written: ") + QString::fromUtf8(e.what()), elError);
      continue;
    }
    if (!FPictureFiles.contains(file))
      FPictureFiles << file;
    c->Control->AddItem(f->Description(), file, f->PictureType());
  }
  c->Control->SetDefault();
  c->Control->SelectFirst();
}

// --- Saving ----------------------------------------------------------------------------------------------------

void TTagEditorEditWizardPageFrame::SaveField(TAbstractContainer &AC, TQWJAudioFile &AF)
{
  // AF is the base chosen by BuildEdit, so a field that returns early leaves the base's value in
  // place. Not saving a field means keeping it, not clearing it.
  const QString &key = AC.ControlName;
  if (const TTextFieldKey *k = TextFieldKey(key)) {
    const bool include = k->Load == tlSort ? AC.IncludeForSaveEx() : AC.IncludeForSave();
    if (!include)
      return;
    // The first part of this test, read with its double negation, is true when the comment is
    // empty. An empty comment nobody changed is therefore not written, while one the user emptied
    // is.
    if (key == QLatin1String("TGENCOM") && !AC.Content().isEmpty() == false && !AC.IsModified())
      return;
    const QString value = FieldText(AC);
    (AF.*k->Set)(value);
    AddToLists(AC, k->List, value);
    return;
  }
  if (const int n = CustomFieldNumber(key)) {
    // Custom fields have no include test: whatever the page shows is written, an empty text
    // included. The value joins the list of its own number, so field 3 feeds cn_custom3.
    const QString value = AC.Content();
    AF.SetCustomTagField(n, value);
    TContentCacheManager::GetInstance().AddCacheItem(QStringLiteral("cn_custom%1").arg(n), value);
    return;
  }
  if (key == QLatin1String("TMART")) {
    if (!AC.IncludeForSave())
      return;
    // The list of multiple artists describes the artist text, so a changed artist empties it
    // before the new text is set. An artist saved without being modified, for instance because it
    // is locked, keeps the list.
    if (AC.IsModified())
      AF.SetMultipleArtists(QString());
    AF.SetArtist(AC.Content());
    AddToLists(AC, "cn_artist", AC.Content());
  } else if (key == QLatin1String("TGEN")) {
    if (AC.IncludeForSave()) {
      AF.SetGenre(AC.Content());
      AddToLists(AC, "cn_genre", AC.Content());
    }
  } else if (key == QLatin1String("TBPM")) {
    if (AC.IncludeForSave())
      AF.SetBPM(AC.Content());
  } else if (key == QLatin1String("TORGY") || key == QLatin1String("TRECY") || key == QLatin1String("TRELY")) {
    auto *s = dynamic_cast<TSpinContainer *>(&AC);
    if (!s || !AC.IncludeForSave())
      return;
    // A year shown only from the track's other date and left as it is stays out of the tag: the file keeps
    // its one date, which goes on standing for both.
    if (key != QLatin1String("TORGY") && !AC.IsModified() && !AC.IsLocked() &&
        TQWJAudioFileHelper::GetDateIsEmpty(key == QLatin1String("TRECY") ? AF.RecordingDate() : AF.ReleaseDate()))
      return;
    // The year, month and day shown are read together. A date changed only in its year keeps the
    // day and month on the page.
    const TQWJAudioFileDateRecord date = DateOf(*s);
    if (key == QLatin1String("TORGY"))
      AF.SetOriginalRecordingDate(date);
    else if (key == QLatin1String("TRECY"))
      AF.SetRecordingDate(date);
    else
      AF.SetReleaseDate(date);
  } else if (key == QLatin1String("TCD") || key == QLatin1String("TRCK")) {
    auto *t = dynamic_cast<TTrackContainer *>(&AC);
    if (!t || !(AC.IsModified() || AC.IsLocked() || AC.SaveField()))
      return;
    // A number emptied on the page reads as 0 and has to become -1 again, or the tag would be
    // given a track or disc 0.
    const int current = t->CurrentTrack() < 1 ? -1 : t->CurrentTrack();
    const int total = t->TotalTracks() < 1 ? -1 : t->TotalTracks();
    if (key == QLatin1String("TCD")) {
      AF.SetCurrentCD(current);
      AF.SetTotalCD(total);
    } else {
      AF.SetCurrentTrack(current);
      AF.SetTotalTrack(total);
    }
  } else if (key == QLatin1String("TRAT") || key == QLatin1String("TOBS")) {
    // An entry is a step: the file's own value stays unless the user chose another entry.
    auto *i = dynamic_cast<TImageComboBoxContainer *>(&AC);
    if (!i || !(AC.IsModified() || AC.IsLocked()))
      return;
    // An index of -1, meaning no entry is chosen, counts as entry 0. Without the bound the cast to
    // one byte would turn it into 255.
    const int index = qMax(0, i->Index());
    if (key == QLatin1String("TRAT"))
      AF.SetRating(TQWJClassHelper::UpsizeRating(uint8_t(index)));
    else
      AF.SetObscure(TQWJClassHelper::UpsizeObscure(uint8_t(index)));
  } else if (key == QLatin1String("TQUAL")) {
    // Quality and release type have no test for a change: the entry shown is written at every
    // save, and no entry counts as 0.
    if (auto *i = dynamic_cast<TImageComboBoxContainer *>(&AC))
      AF.SetQuality(TTrackQuality(qMax(0, i->Index())));
  } else if (key == QLatin1String("TRTY")) {
    // The release type is read by image index because LoadField set it by image index; the
    // position in the list need not match the value.
    if (auto *i = dynamic_cast<TImageComboBoxContainer *>(&AC))
      AF.SetReleaseType(TReleaseType(qMax(0, i->ImageIndex())));
  } else if (key == QLatin1String("TCOMM")) {
    auto *c = dynamic_cast<TCommentContainer *>(&AC);
    // UpdateID32ObjectForSave has cleared the old comments by now, so the rows are written back in
    // full even when nothing changed. Leaving early on an unmodified list with entries would lose
    // them.
    if (!c || (!AC.IsModified() && !AC.IsLocked() && c->Control->Count() == 0))
      return;
    // First and Next move the control's own cursor, and the description and content are read at
    // that place. The do loop is entered only after First found a row, so an empty list writes
    // nothing.
    if (c->Control->First()) {
      do {
        AF.AddCOMMItemToID3v2List(c->Control->CurrentDescription(), c->Control->CurrentContent());
      } while (c->Control->Next());
    }
  }
}

void TTagEditorEditWizardPageFrame::SavePictures(TAbstractContainer &AC, TQWJAudioFile &AF)
{
  auto *c = dynamic_cast<TPictureContainer *>(&AC);
  if (!c)
    return;
  // The pictures are replaced as a whole: the old ones are cleared, then the list on the page is
  // added again. An empty list therefore removes them all.
  AF.ClearPictures();
  QList<TPictureTagItem> items;
  for (const TPictureTagItem *p = c->Control->First(); p; p = c->Control->Next())
    items << *p;
  // Picture type 3 is the front cover in ID3v2 and goes to the front, while the rest keep their
  // order: types 4, 7, 3 are written as 3, 4, 7. The picture is copied before erase, which makes
  // its iterator unusable.
  const auto front = std::find_if(items.begin(), items.end(), [](const TPictureTagItem &p) { return p.PictureType == 3; });
  if (front != items.end() && front != items.begin()) {
    const TPictureTagItem f = *front;
    items.erase(front);
    items.prepend(f);
  }
  for (const TPictureTagItem &p : std::as_const(items))
    AF.AddAPICItemToID3v2List(p.PictureType, p.Description, p.Filename);
}

void TTagEditorEditWizardPageFrame::UpdateID32ObjectForSave(TQWJAudioFile &AF)
{
  // Only what the page holds is cleared before it is written again.
  if (GetContainerItem(QStringLiteral("TCOMM")))
    AF.ClearComments(true);
  if (auto *txxx = dynamic_cast<TTXXXMultiContainer *>(GetContainerItem(QStringLiteral("TMULTXXX")))) {
    // The descriptions are collected before anything is deleted, because deleting inside the loop
    // would change the count and the positions it walks over. The program's own entries are left
    // off the list and so survive.
    QStringList descriptions;
    TID3v2TagIterator *it = AF.ID3v2Tag().ID3v2Iterator();
    for (qsizetype n = 0; it && n < it->TXXXCount(); ++n)
      if (const TQWJID3v2TXXXWXXXField *f = it->GetTXXXFrame(n);
          f && !TQWJAudioFileHelper::IsTavrinTXXX(f->Description()))
        descriptions << f->Description();
    for (const QString &d : std::as_const(descriptions))
      AF.ID3v2Tag().DeleteTXXXFrame(d);
    for (int row = 0; row < txxx->Control->Model()->rowCount(); ++row) {
      const TTXXXTagItem &item = txxx->Control->Model()->Items()[row];
      AF.AddTXXXItemToID3v2List(item.Description, item.Content);
    }
  }
  for (const auto &c : FControlList)
    SaveField(*c, AF);
  if (FAutoSetSortOrder) {
    // Applies only to sort orders the template has no field for; one on the page was saved by
    // SaveField just as the user saw it. The source has to be on the page, or the base keeps the
    // sort order it has.
    auto derive = [this, &AF](const char *ASource, const char *ATarget, void (TQWJAudioFile::*ASet)(const QString &)) {
      if (GetContainerItem(QLatin1String(ATarget)))
        return;
      if (const TAbstractContainer *s = GetContainerItem(QLatin1String(ASource)))
        (AF.*ASet)(TQWJClassHelper::GetSortOrderString(s->Content(), false));
    };
    derive("TMART", "TARSO", &TQWJAudioFile::SetArtistSortOrder);
    derive("TALB", "TASO", &TQWJAudioFile::SetAlbumSortOrder);
    derive("TITL", "TTSO", &TQWJAudioFile::SetTitleSortOrder);
    derive("TALBART", "TAASO", &TQWJAudioFile::SetAlbumArtistSortOrder);
  }
  // SaveField has no branch for pictures, so they are written here. Without a picture field on the
  // page the pictures of the base stay as they are.
  if (TAbstractContainer *pictures = GetContainerItem(QStringLiteral("TPIC")))
    SavePictures(*pictures, AF);
  if (!Glo()->Reg()->PREFS_TrueID323()) {
    // Outside the ID3v2.3 preference the tagging time is set at each save: to the present time, or
    // to an empty record, so an older time does not stay behind.
    if (Glo()->Reg()->PREFS_SaveTDTG())
      AF.SetTaggingTime(TQWJAudioFileHelper::GetCurrentDateTime());
    else
      AF.SetTaggingTime(TQWJAudioFileDateRecord());
  }
}

bool TTagEditorEditWizardPageFrame::AllCachesWritten(TQWJAudioFile &AF, bool ASaveID3v1, bool ALyrics3)
{
  const QString base = CacheBase();
  const QString id3v2 = base + QStringLiteral(".ID32"), id3v1 = base + QStringLiteral(".ID31"),
                lyrics3 = base + QStringLiteral(".L3");
  QStringList written;
  try {
    AF.SaveID3v2CacheAsFile(id3v2);
    written << id3v2;
    // FLAC files get no ID3v1 cache, whatever the caller asks. TakeEdit and AutoTrackNumbering
    // make the same exception, and the three should stay alike.
    if (ASaveID3v1 && !TQWJClassHelperBase::IsFLACFile(FCurrentFilename)) {
      AF.SaveID3v1CacheAsFile(id3v1, false, false);
      written << id3v1;
    }
    if (ALyrics3) {
      AF.SaveLyrics3v2CacheAsFile(lyrics3);
      written << lyrics3;
    }
  } catch (const std::exception &e) {
    // Half a set of caches would be taken for an edit: none stays.
    for (const QString &f : {id3v2, id3v1, lyrics3})
      QFile::remove(f);
    Message(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

std::unique_ptr<TQWJAudioFile> TTagEditorEditWizardPageFrame::BuildEdit(bool ASaveLyrics3, bool &ALyrics3)
{
  // A save started by a shortcut can leave the focus in the field, so its exit hook has not run
  // and the text is capitalized here. The focus usually sits on the line edit inside the combo,
  // hence the walk up through the parents.
  if (QWidget *focus = QApplication::focusWidget())
    for (QWidget *w = focus; w; w = w->parentWidget())
      if (auto *combo = qobject_cast<TQWJCombo *>(w)) {
        DoCapitalize(combo);
        break;
      }
  // The file as the page read it serves once, without a second read; it is changed into the edit here.
  bool reused = false, inMaster = false;
  const QString id3v2 = CacheBase() + QStringLiteral(".ID32");
  // The base is the cache of an earlier save, else the library, else the file. The flag is asked
  // as well as the disc, so a cache LoadFile was told to ignore is not picked up here, and one
  // deleted since is not missed.
  const bool fromCache = FUsingID32Cache && QFileInfo::exists(id3v2);
  const bool fromDatabase = !fromCache && (FUseDBOnly || FWorkingWithDatabase);
  // Moved out whichever source is chosen, so FLoadedFile is empty afterwards and a second save
  // cannot start from an object this one has already changed.
  std::unique_ptr<TQWJAudioFile> loaded = std::move(FLoadedFile);
  if (fromCache || fromDatabase || !loaded)
    loaded = std::make_unique<TQWJAudioFile>(false, false, !TTavrinSession::GetInstance()->SaveInCompatibleMode());
  else
    reused = inMaster = true;
  TQWJAudioFile &af = *loaded;
  ALyrics3 = ASaveLyrics3;
  try {
    if (fromCache) {
      af.LoadFromFile(id3v2);
    } else if (fromDatabase) {
      // Without a module the base stays an empty object, and the edit then holds just what the
      // page writes into it.
      if (FServices.Module)
        FServices.Module->CreateID3v2CacheFromDatabaseAsAudioFileObject(af, FActiveDatabaseID, QString(), true,
                                                                        FServices.Connection);
    } else if (reused) {
      // LoadFile noted whether this file carries Lyrics3, so the tags are not asked again. The
      // branch below reads the file anew and has to find out for itself.
      ALyrics3 = ALyrics3 || FFileHasLyrics3;
    } else {
      ReadIntoMaster(af, FCurrentFilename);
      inMaster = true;
      TContainedTags tags;
      af.GetTags(tags);
      if (tags.Lyrics3v2)
        ALyrics3 = true;
    }
  } catch (const std::exception &e) {
    // Null goes back once the user has been told, so the callers add no message of their own.
    Message(QString::fromUtf8(e.what()));
    return nullptr;
  }
  af.SetPaddingSize(quint32(qMax(0, Glo()->Reg()->PREFS_PadSize())));
  // A read of the file moved the values into the master already.
  if (!inMaster)
    af.RemapTagContentsToID3v2();
  af.InvalidateTags(true, true, false, false, false);
  UpdateID32ObjectForSave(af);
  // Narrowed last, so neither the caller's wish nor lyrics found in the file can lead to a Lyrics3
  // cache for anything but an MPEG file.
  ALyrics3 = ALyrics3 && TQWJClassHelperBase::IsMPEGFile(FCurrentFilename);
  return loaded;
}

bool TTagEditorEditWizardPageFrame::CacheFile(bool ASaveID3v1, bool ASaveLyrics3)
{
  bool lyrics3 = false;
  const std::unique_ptr<TQWJAudioFile> edit = BuildEdit(ASaveLyrics3, lyrics3);
  if (!edit || !AllCachesWritten(*edit, ASaveID3v1, lyrics3))
    return false;
  // Flagged only once every cache is on disc.
  FEditor->FileList().SetModified(FThisTrackNumber, true);
  // From here on BuildEdit starts from this cache and not from the file, so a second save on the
  // same page builds on the first.
  FUsingID32Cache = true;
  return true;
}

std::optional<TTagWriteItem> TTagEditorEditWizardPageFrame::TakeEdit(bool ASaveID3v1, bool ASaveLyrics3)
{
  bool lyrics3 = false;
  std::unique_ptr<TQWJAudioFile> edit = BuildEdit(ASaveLyrics3, lyrics3);
  if (!edit)
    return std::nullopt;
  // The edit supersedes whatever this file's caches held: none stays to be taken for it.
  const QString base = CacheBase();
  // The removal has to follow BuildEdit, which may have read the .ID32 as its base.
  // FUsingID32Cache can stay set, because BuildEdit also checks that the cache exists.
  for (const char *extension : {".ID32", ".ID31", ".L3"})
    QFile::remove(base + QLatin1String(extension));
  // The item takes over the edited object, together with the name and library id it belongs to.
  // The page keeps no pointer to it and can load another file while the item is still being worked
  // on.
  TTagWriteItem item;
  item.Filename = FCurrentFilename;
  item.DatabaseID = FActiveDatabaseID;
  // Rendered into its master by the service's run, once.
  item.Edited = std::move(edit);
  item.MasterID3v1 = ASaveID3v1 && !TQWJClassHelperBase::IsFLACFile(FCurrentFilename);
  item.MasterLyrics3 = lyrics3;
  FEditor->FileList().SetModified(FThisTrackNumber, true);
  return item;
}

void TTagEditorEditWizardPageFrame::RemoveCacheFile()
{
  if (FThisTrackNumber >= 0 && FThisTrackNumber < FEditor->FileList().Count())
    FEditor->FileList().SetModified(FThisTrackNumber, false);
  // Removing the .ID32 is enough to drop the tag values of the edit: the load merges the .ID31
  // only into an .ID32 it has read, and AutoTrackNumbering does the same.
  QFile::remove(CacheBase() + QStringLiteral(".ID32"));
}

void TTagEditorEditWizardPageFrame::AutoTrackNumbering(int AInitialTrack, bool AUseTotal)
{
  // Works on the files through their caches, not on the controls, so the page shows the new
  // numbers only after it is loaded again.
  TToolFileList &list = FEditor->FileList();
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    TQWJAudioFile af(false, false, !TTavrinSession::GetInstance()->SaveInCompatibleMode());
    const QString id3v2 = list.GetID3v2CacheFilename(i), id3v1 = list.GetID3v1CacheFilename(i);
    const QString file = list.GetFilename(i);
    try {
      // The same order of sources as elsewhere: an edit in the cache first, then the library for a
      // file that is gone, then the file. Taking the file first would lose edits made before the
      // numbering.
      if (QFileInfo::exists(id3v2)) {
        af.LoadFromFile(id3v2);
        if (QFileInfo::exists(id3v1))
          af.MergeID3v1CacheFile(id3v1);
      } else if (FWorkingWithDatabase || !QFileInfo::exists(file)) {
        if (!FServices.Module)
          continue;
        FServices.Module->CreateID3v2CacheFromDatabaseAsAudioFileObject(af, list.GetDatabaseID(i), QString(), true,
                                                                        FServices.Connection);
      } else {
        ReadIntoMaster(af, file);
      }
      if (GetContainerItem(QStringLiteral("TRCK"))) {
        // With 5 files and a first number of 3 the tracks run from 3 to 7, and the total is 5 + 3
        // - 1 = 7, the last number given. Numbers follow the place in the list, so a file skipped
        // above or by a failure leaves a gap.
        af.SetCurrentTrack(AInitialTrack + i);
        af.SetTotalTrack(AUseTotal ? count + AInitialTrack - 1 : -1);
      }
      af.SaveID3v2CacheAsFile(id3v2);
      if (FEditor->SaveID31() && !TQWJClassHelperBase::IsFLACFile(file))
        af.SaveID3v1CacheAsFile(id3v1);
    } catch (const std::exception &e) {
      // A file that fails is reported and not flagged as modified; the ones after it are still
      // numbered.
      Message(QString::fromUtf8(e.what()));
      continue;
    }
    list.SetModified(i, true);
  }
}

} // namespace tavrin

namespace tavrin {

void TTagEditorEditWizardPageFrame::File(bool ASave, const QString &ASuggested, const QString &AFilter,
                                         std::function<void(const QString &)> AThen)
{
  // When AskFile is set it takes the place of the dialog and decides whether and when AThen is
  // called. The callers also test for an empty name, so it may answer with one.
  if (AskFile) {
    AskFile(ASave, ASuggested, AFilter, std::move(AThen));
    return;
  }
  auto *dialog = new QFileDialog(this, QString(), ASuggested, AFilter);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(ASave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(ASave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The signal comes only when a file is chosen, so cancelling calls nothing. With the page as
  // context the connection ends if the page is destroyed first.
  connect(dialog, &QFileDialog::fileSelected, this, [AThen](const QString &AFile) { AThen(AFile); });
  dialog->open();
}

void TTagEditorEditWizardPageFrame::ApplyPluginPicture(const QString &APicture, const QString &ADescription, quint8 AType)
{
  // A picture is taken only when the field exists and is enabled and the path names a file on
  // disc. The field is disabled for file types without picture support, so nothing is added there.
  auto *c = dynamic_cast<TPictureContainer *>(GetContainerItem(QStringLiteral("TPIC")));
  if (c && c->Control->isEnabled() && !APicture.isEmpty() && QFileInfo(APicture).isFile())
    c->Control->AddPicture(ADescription, APicture, AType);
}

void TTagEditorEditWizardPageFrame::ApplyAlbumPictureFromPlugin(const QString &APicture)
{
  const QString text = TTavrinTranslationEngine::GetInstance().TagEditorString(35);
  // Type 3 is the front cover, the type SavePictures moves to the front. The fixed text stands in
  // when the translation has none.
  ApplyPluginPicture(APicture, text.isEmpty() ? QStringLiteral("Front cover") : text, 3);
}

void TTagEditorEditWizardPageFrame::ApplyArtistPictureFromPlugin(const QString &APicture)
{
  const QString text = TTavrinTranslationEngine::GetInstance().TagEditorString(34);
  // Type 7 is the lead artist in the ID3v2 list of picture types, so this picture does not compete
  // with the front cover for first place.
  ApplyPluginPicture(APicture, text.isEmpty() ? QStringLiteral("Artist picture") : text, 7);
}

void TTagEditorEditWizardPageFrame::ApplyPluginText(const char *AKey, const QString &AText)
{
  // A locked text is left as it is, and a key whose field is absent or not a memo is ignored.
  if (auto *c = dynamic_cast<TMemoContainer *>(GetContainerItem(QLatin1String(AKey))); c && !c->IsLocked())
    c->Control->SetEditText(AText);
}

void TTagEditorEditWizardPageFrame::ApplyBiographyFromPlugin(const QString &ABiography) { ApplyPluginText("TBIO", ABiography); }

void TTagEditorEditWizardPageFrame::ApplyLyricsFromPlugin(const QString &ALyrics)
{
  // Empty lyrics stop here, so a search without a result does not wipe the text on the page. The
  // biography has no such test and is passed on even when empty.
  if (!ALyrics.isEmpty())
    ApplyPluginText("TLYRI", ALyrics);
}

void TTagEditorEditWizardPageFrame::LoadTextInto(const char *AKey, const char *AJournal)
{
  auto *c = dynamic_cast<TMemoContainer *>(GetContainerItem(QLatin1String(AKey)));
  if (!c)
    return;
  if (AJournal)
    AddToLog(QStringLiteral("ATE: Load") + QLatin1String(AJournal), elInfo, true);
  File(false, QString(), QStringLiteral("Text Files (*.txt);;All Files (*)"),
       [this, control = QPointer<TQWJMemo>(c->Control), AJournal](const QString &AFile) {
         // The file is chosen later, when the memo may already have been destroyed with its tab;
         // the QPointer shows that.
         if (AFile.isEmpty() || !control)
           return;
         QFile f(AFile);
         if (!f.open(QIODevice::ReadOnly)) {
           Message(QStringLiteral("%1: %2").arg(AFile, f.errorString()));
           return;
         }
         if (AJournal)
           AddToLog(QStringLiteral("ATE: Set") + QLatin1String(AJournal), elInfo, true);
         // The whole file is read as UTF-8, and bytes that are not valid UTF-8 come out as
         // replacement characters. The text goes in through SetEditText, as an edit and not as a
         // stored value.
         control->SetEditText(QString::fromUtf8(f.readAll()));
         if (AJournal)
           AddToLog(QStringLiteral("ATE: Done Set ") + QLatin1String(AJournal), elInfo, true);
       });
}

void TTagEditorEditWizardPageFrame::SaveTextOf(const char *AKey, const QString &AError)
{
  auto *c = dynamic_cast<TMemoContainer *>(GetContainerItem(QLatin1String(AKey)));
  if (!c)
    return;
  const TAbstractContainer *artist = GetContainerItem(QStringLiteral("TMART"));
  const TAbstractContainer *title = GetContainerItem(QStringLiteral("TITL"));
  // The fallback words serve a template without an artist or title field; a field that exists but
  // is empty gives an empty part. Artist "A/B" and title "One" lead to the suggestion "A_B -
  // One.txt".
  const QString name = QStringLiteral("%1 - %2").arg(artist ? artist->Content() : QStringLiteral("Unknown Artist"),
                                                     title ? title->Content() : QStringLiteral("Unknown Title"));
  // The suggested name is made of tag values: a "/" in them must not lead into another folder.
  QString safe = name;
  safe.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QChar(0), QLatin1Char('_'));
  File(true, safe + QStringLiteral(".txt"), QStringLiteral("Text Files (*.txt);;All Files (*)"),
       [this, text = c->Content(), AError](QString AFile) {
         if (AFile.isEmpty())
           return;
         // Only a name without a suffix is completed: "notes" becomes "notes.txt", while
         // "notes.lrc" stays. The text saved was captured when the command started, so typing done
         // while the dialog is open is not included.
         if (QFileInfo(AFile).suffix().isEmpty())
           AFile += QStringLiteral(".txt");
         try {
           ReplaceFileContent(AFile, text.toUtf8());
         } catch (const std::exception &) {
           Message(AError);
         }
       });
}

QString TTagEditorEditWizardPageFrame::LineWithTimeStamp(const QString &ALine, const QString &AStamp)
{
  // The namespace has to be named here. Without it the member function of the same name would be
  // found first and call itself without end.
  return tavrin::LineWithTimeStamp(ALine, AStamp);
}

QString TTagEditorEditWizardPageFrame::LineWithoutTimeStamp(const QString &ALine, int ACaret)
{
  return tavrin::LineWithoutTimeStamp(ALine, ACaret);
}

void TTagEditorEditWizardPageFrame::AddTimeStamp()
{
  auto *c = dynamic_cast<TMemoContainer *>(GetContainerItem(QStringLiteral("TLYRI")));
  if (!c)
    return;
  QString stamp;
  // The stamp comes from the TimeStamp handler if one is set, else from the player, else it is a
  // zero stamp to be filled in by hand.
  if (TimeStamp)
    stamp = TimeStamp();
  else if (const std::shared_ptr<ITagEditorPlayer> player = TagEditorPlayer())
    stamp = player->Timestamp();
  else
    stamp = QStringLiteral("[00:00]");
  QPlainTextEdit *memo = c->Control->Memo();
  QTextCursor cursor = memo->textCursor();
  const QString line = cursor.block().text();
  // On an empty line the stamp goes to the end of the whole text, on a line of its own: a break is
  // added only when the text is not empty and does not end in one. "One" followed by a break thus
  // becomes "One" with the stamp below it.
  if (line.isEmpty()) {
    QString text = memo->toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
      text += QLatin1Char('\n');
    c->Control->SetEditText(text + stamp);
    return;
  }
  cursor.select(QTextCursor::LineUnderCursor);
  cursor.insertText(LineWithTimeStamp(line, stamp));
  memo->setTextCursor(cursor);
}

void TTagEditorEditWizardPageFrame::DeleteTimeStamp()
{
  auto *c = dynamic_cast<TMemoContainer *>(GetContainerItem(QStringLiteral("TLYRI")));
  if (!c)
    return;
  QPlainTextEdit *memo = c->Control->Memo();
  QTextCursor cursor = memo->textCursor();
  const QString line = cursor.block().text();
  const QString changed = LineWithoutTimeStamp(line, cursor.positionInBlock());
  // A line that comes back unchanged had nothing to remove. Leaving here keeps the document and
  // the caret untouched.
  if (changed == line)
    return;
  cursor.select(QTextCursor::LineUnderCursor);
  cursor.insertText(changed);
  memo->setTextCursor(cursor);
}

void TTagEditorEditWizardPageFrame::ExtractPicture()
{
  auto *c = dynamic_cast<TPictureContainer *>(GetContainerItem(QStringLiteral("TPIC")));
  if (!c)
    return;
  // The selected entry has to name a file to copy from; without a selection or a file name the
  // command ends quietly.
  const TPictureTagItem *item = c->Control->GetSelectedData();
  if (!item || item->Filename.isEmpty())
    return;
  const QString ext = QFileInfo(item->Filename).suffix();
  QString name = item->Description.trimmed().isEmpty() ? QStringLiteral("Untitled") : item->Description.trimmed();
  // The description is free text from the tag and becomes a file name, so a slash in it must not
  // point into another folder and a null character must not cut it short.
  name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QChar(0), QLatin1Char('_'));
  const QString filter = ext.isEmpty() ? QStringLiteral("All Files (*)")
                                       : QStringLiteral("%1 files (*.%1)").arg(ext);
  // The file name and suffix are copied into the callback. The item belongs to the control and may
  // be gone or changed by the time a name is chosen.
  File(true, ext.isEmpty() ? name : name + QLatin1Char('.') + ext, filter, [this, source = item->Filename, ext](QString AFile) {
    if (AFile.isEmpty())
      return;
    // The suffix of the source is added only to a name without one: "cover" becomes "cover.png"
    // for a png source. The bytes are copied as they are, so typing another suffix does not
    // convert the picture.
    if (QFileInfo(AFile).suffix().isEmpty() && !ext.isEmpty())
      AFile += QLatin1Char('.') + ext;
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly)) {
      Message(QStringLiteral("%1: %2").arg(source, f.errorString()));
      return;
    }
    try {
      ReplaceFileContent(AFile, f.readAll());
    } catch (const std::exception &e) {
      Message(QString::fromUtf8(e.what()));
    }
  });
}

} // namespace tavrin
