/*
 * Shows one file's properties in a window of three pages. Populate writes what the file system and
 * the library lookup tell at once, then starts a thread that reads the audio data, which ShowFacts
 * puts into the labels when the thread is done. For a file that is gone the library row supplies
 * the audio values and the other two pages are hidden. The value labels are found by object name,
 * so the table of rows and the Value calls have to agree. DisplayFileProperties opens the window
 * and reports its closing, and RegisterFilePropertiesWindow offers it as a tool window.
 */
#include "tageditor/dialogs/FilePropertiesForm.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/PlayHistory.h"
#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ToolWindows.h"
#include "tageditor/dialogs/FilePropertiesPictures.h"
#include "tageditor/examiner/TagExaminerFrame.h"
#include "tageditor/properties/FilePropertiesFrame.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"
#include "ui/forms/UIBaseForm.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace tavrin {

namespace {

// An empty answer of the engine counts as no text. The fallback is read as Latin-1, so it must not
// hold UTF-8 text.
QString PropertiesText(int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return s.isEmpty() ? QLatin1String(AFallback) : s;
}

// Functions rather than constants, so the text is looked up in the language in force at each use.
QString YesText() { return PropertiesText(435, "Yes"); }
QString NoText() { return PropertiesText(436, "No"); }

// The overview's rows: object name of the value label and the caption before it.
struct TPropertiesRow
{
  const char *Name, *Caption;
};
// The constructor makes one form row per entry, in this order. Name is the key that Value searches
// for, so a renamed entry has to be renamed in the Value calls as well.
constexpr TPropertiesRow kPropertiesRows[] = {
    {"FilePathValue", "File Path:"},       {"FileNameValue", "File Name:"},   {"InLibraryValue", "Exists in library:"},
    {"AvailableValue", "Available:"},      {"SongLengthValue", "Song length:"}, {"BitrateValue", "Bitrate:"},
    {"FrequencyValue", "Frequency:"},      {"FileSizeValue", "File size:"},   {"VBRValue", "VBR:"},
    {"FormatValue", "Format:"},            {"TrackGainValue", "Track gain:"}, {"AlbumGainValue", "Album gain:"},
    {"TagsValue", "Tags:"},                {"PlayCounterValue", "Play counter:"}, {"LastPlayedValue", "Last played:"},
    {"CreatedValue", "Created:"},          {"ModifiedValue", "Modified:"},    {"AccessedValue", "Accessed:"},
};

// The file's times as the user's own clock shows them ("-" for one the file system does not keep).
QString LocalTimeText(const QDateTime &ATime)
{
  return ATime.isValid() ? QLocale().toString(ATime.toLocalTime(), QLocale::ShortFormat) : QStringLiteral("-");
}

// The names appear in the order of the list below, not in their order within the file: ID3v2 and
// APEv2 together give "ID3v2, APEv2", no tags at all "-".
QString TagBlocksText(const TContainedTags &ATags)
{
  QStringList names;
  for (const auto &[present, name] : {std::pair{ATags.ID3v2, "ID3v2"}, {ATags.ID3v1, "ID3v1"},
                                      {ATags.VorbisComments, "Vorbis"}, {ATags.APEv2, "APEv2"},
                                      {ATags.Lyrics3v2, "Lyrics3v2"}, {ATags.WMA, "WMA"}, {ATags.M4A, "MP4"},
                                      {ATags.WAV, "RIFF INFO"}})
    if (present)
      names << QLatin1String(name);
  return names.isEmpty() ? QStringLiteral("-") : names.join(QStringLiteral(", "));
}

// Six significant digits without trailing zeros: -7.5 gives "-7.5 dB" and -7.123456 gives
// "-7.12346 dB".
QString GainText(double AGain) { return QStringLiteral("%1 dB").arg(AGain, 0, 'g', 6); }

} // namespace

// Populate runs this on a worker thread, so it must not touch a widget. It reports a failure
// through Read and the log and lets no standard exception out of the thread.
TFileAudioFacts ReadFileAudioFacts(const QString &AFilename)
{
  TFileAudioFacts facts;
  TQWJAudioFile af;
  try {
    facts.Read = af.LoadFromFile(AFilename);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Properties: %1: %2").arg(AFilename, QString::fromUtf8(e.what())), elWarning);
  }
  // The active class belongs to af and ends with it, so everything needed is copied into facts
  // here. The values are taken only after a successful load that left an active class.
  if (const TQWJAbstractFile *f = af.ActiveFileClass(); facts.Read && f) {
    facts.Seconds = f->Duration();
    facts.Bitrate = f->Bitrate();
    facts.SampleRate = int(f->SampleRate());
    facts.Size = f->FileSize();
    facts.VBR = f->IsVBR();
    facts.Format = f->Version();
    facts.TrackGain = af.ReplayTrackGain();
    facts.AlbumGain = af.ReplayAlbumGain();
    af.GetTags(facts.Tags);
  }
  return facts;
}

// Changes the owner's write bit alone: 0664 becomes 0464 when AWritable is false, and the rights
// of group and others stay. Both stat and chmod follow a symbolic link, so the mode of its target
// is read and changed. False means that the file could not be examined or its mode not set.
bool SetOwnerWritable(const QString &AFilename, bool AWritable)
{
  const QByteArray path = QFile::encodeName(AFilename);
  struct stat st {};
  if (::stat(path.constData(), &st) != 0)
    return false;
  const mode_t mode = AWritable ? (st.st_mode | S_IWUSR) : (st.st_mode & ~mode_t(S_IWUSR));
  // st_mode also holds the file type; the mask leaves the permission and special bits, so 0100444
  // is passed on as 0444.
  return ::chmod(path.constData(), mode & 07777) == 0;
}

TFilePropertiesForm::TFilePropertiesForm(QWidget *AParent, TManagementDataModule *AModule) : QDialog(AParent)
{
  setObjectName(QStringLiteral("FilePropertiesForm"));
  setWindowTitle(QStringLiteral("Properties"));
  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(QStringLiteral("The selected file's properties are displayed below"), this);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  layout->addWidget(header);
  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(FPages, 1);

  auto *overview = new QWidget(FPages);
  overview->setObjectName(QStringLiteral("OverviewSheet"));
  auto *columns = new QHBoxLayout(overview);
  auto *form = new QFormLayout;
  // Each value starts as "-", which stays visible until the worker or the library row supplies a
  // text, or for good when neither does.
  for (const TPropertiesRow &r : kPropertiesRows) {
    auto *value = new QLabel(QStringLiteral("-"), overview);
    value->setObjectName(QLatin1String(r.Name));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    form->addRow(QString::fromLatin1(r.Caption), value);
  }
  FReadOnly = new QCheckBox(QStringLiteral("Read-only"), overview);
  FReadOnly->setObjectName(QStringLiteral("ReadOnlyCheckBox"));
  FHidden = new QCheckBox(QStringLiteral("Hidden"), overview);
  FHidden->setObjectName(QStringLiteral("HiddenCheckBox"));
  // A dot at the start of the name hides a file; switching it would rename the file.
  FHidden->setEnabled(false);
  FExplore = new QPushButton(QStringLiteral("Explore..."), overview);
  FExplore->setObjectName(QStringLiteral("ExploreButton"));
  auto *attributes = new QHBoxLayout;
  attributes->addWidget(FReadOnly);
  attributes->addWidget(FHidden);
  attributes->addStretch(1);
  attributes->addWidget(FExplore);
  form->addRow(attributes);
  columns->addLayout(form, 1);
  FMembership = new TFilePropertiesFrame(overview);
  columns->addWidget(FMembership, 1);
  // Populate addresses the pages by number: this one is 0, the examiner 1 and the pictures 2.
  // Another order of the addTab calls would hide the wrong pages.
  FPages->addTab(overview, QStringLiteral("Overview"));

  FExaminer = new TTagExaminerFrame(FPages);
  // The doubled ampersand shows as one; a single one would mark a shortcut key.
  FPages->addTab(FExaminer, QStringLiteral("Detailed File && Tag Information"));
  FPictures = new TFilePropertiesPicturesPage(FPages, AModule);
  FPages->addTab(FPictures, QStringLiteral("Attached Pictures"));

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setObjectName(QStringLiteral("ButtonBox"));
  layout->addWidget(buttons);
  // The Close button has the reject role, so its click arrives as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Connected to clicked, not toggled: Populate sets the box from the file's mode, and with
  // toggled that alone would write the mode back to the file.
  connect(FReadOnly, &QCheckBox::clicked, this, [this](bool AChecked) { ReadOnlyClicked(AChecked); });
  connect(FExplore, &QPushButton::clicked, this, [this] { TShell::ExploreFolder(QFileInfo(FFilename).absolutePath()); });
  // The pages of a file that is gone cannot be reached.
  connect(FPages, &QTabWidget::currentChanged, this, [this](int AIndex) {
    // Going back to page 0 emits the signal again, this time with index 0, and the test ends it
    // there.
    if (FNotAvailable && AIndex != 0)
      FPages->setCurrentIndex(0);
  });
  TTavrinTranslationEngine::GetInstance().Translate(this);
  TUIBaseForm::SizeBeforeShowing(this, QSize(900, 520));
}

// Gives null for a name without a label, and the callers use the result directly, so AName has to
// be in kPropertiesRows.
QLabel *TFilePropertiesForm::Value(const char *AName) const { return findChild<QLabel *>(QLatin1String(AName)); }

bool TFilePropertiesForm::RefreshNeeded() const { return FMembership->RefreshNeeded(); }

void TFilePropertiesForm::Populate(const QString &AFilename)
{
  FFilename = AFilename;
  const QFileInfo info(AFilename);
  int id = -1;
  // The frame looks the file up and hands back its number in id. The number is used below only
  // together with inLibrary; otherwise -1 is passed on.
  const bool inLibrary = FMembership->Populate(AFilename, id);
  Value("InLibraryValue")->setText(inLibrary ? YesText() : NoText());
  // absolutePath ends without a separator, so one is added: /music/a.mp3 shows as "/music/" here
  // and "a.mp3" in the next label.
  Value("FilePathValue")->setText(QDir::toNativeSeparators(info.absolutePath()) + QDir::separator());
  Value("FileNameValue")->setText(info.fileName());
  // Hidden is the name's leading dot, whether or not the file is there.
  FHidden->setChecked(info.fileName().startsWith(QLatin1Char('.')));
  // A folder is no file either, so a path to one counts as not available, just like a missing
  // file.
  FNotAvailable = !info.isFile();
  QLabel *available = Value("AvailableValue");
  QFont bold = available->font();
  // Set in both directions, so a label made bold for a missing file turns normal again for the
  // next one that is there.
  bold.setBold(FNotAvailable);
  available->setFont(bold);
  available->setText(FNotAvailable ? NoText() : YesText());
  FPages->setTabVisible(1, !FNotAvailable);
  FPages->setTabVisible(2, !FNotAvailable);
  // Tested apart from the file, since the folder can still be opened when the file in it is gone.
  FExplore->setEnabled(QFileInfo(info.absolutePath()).isDir());
  FReadOnly->setEnabled(!FNotAvailable);
  if (FNotAvailable) {
    for (const char *name : {"CreatedValue", "ModifiedValue", "AccessedValue"})
      Value(name)->setText(QStringLiteral("-"));
    FReadOnly->setChecked(false);
    FPages->setCurrentIndex(0);
    if (inLibrary)
      ShowLibraryRow(id);
  } else {
    Value("CreatedValue")->setText(LocalTimeText(info.birthTime()));
    Value("ModifiedValue")->setText(LocalTimeText(info.lastModified()));
    Value("AccessedValue")->setText(LocalTimeText(info.lastRead()));
    // The owner's write bit is the one SetOwnerWritable changes, so the box shows just what a
    // click on it switches.
    FReadOnly->setChecked(!(info.permissions() & QFileDevice::WriteOwner));
    FExaminer->PopulateFromFile(AFilename);
    FPictures->Populate(AFilename, inLibrary ? id : -1);
    // Tells the results of several workers apart. If this call makes the number 5 and a later one
    // makes it 6 before the first worker is done, the first finds 5 against 6 and its facts are
    // dropped. The number is used on the window's thread only and needs no lock.
    const int generation = ++FGeneration;
    // Shared by the worker and the handler, so the facts outlive the window if it closes while the
    // file is read. The worker writes them and the handler reads them after the thread has
    // finished, so the two never overlap.
    auto facts = std::make_shared<TFileAudioFacts>();
    QThread *worker = QThread::create([AFilename, facts] { *facts = ReadFileAudioFacts(AFilename); });
    // With this as the context the handler runs on the window's thread, where labels may be
    // changed, and is not called once the window is gone.
    connect(worker, &QThread::finished, this, [this, generation, facts] {
      if (generation == FGeneration)
        ShowFacts(*facts);
    });
    // The thread object has no parent, so it deletes itself. The connections are made before
    // start, or a short read could finish unnoticed.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
  }
  ShowPlayStatistics(inLibrary ? id : -1);
}

// When the file could not be read the audio labels keep their texts. The tags label is written and
// AudioFactsShown is emitted either way, so a listener learns that the reading is over even after
// a failure.
void TFilePropertiesForm::ShowFacts(const TFileAudioFacts &AFacts)
{
  if (AFacts.Read) {
    Value("SongLengthValue")->setText(TQWJClassHelper::FormatTime(AFacts.Seconds, false));
    Value("BitrateValue")->setText(QStringLiteral("%1 kbps").arg(AFacts.Bitrate));
    Value("FrequencyValue")->setText(QStringLiteral("%1 Hz").arg(AFacts.SampleRate));
    Value("FileSizeValue")->setText(TQWJClassHelper::FixSize(AFacts.Size, 2));
    Value("VBRValue")->setText(AFacts.VBR ? YesText() : NoText());
    Value("FormatValue")->setText(AFacts.Format);
    Value("TrackGainValue")->setText(GainText(AFacts.TrackGain));
    Value("AlbumGainValue")->setText(GainText(AFacts.AlbumGain));
  }
  Value("TagsValue")->setText(TagBlocksText(AFacts.Tags));
  Q_EMIT AudioFactsShown();
}

void TFilePropertiesForm::ShowLibraryRow(int ADetailID)
{
  try {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    // The callback reads the columns by position, so Value(0) to Value(6) have to follow the order
    // of this SELECT.
    con->ReadRows(QStringLiteral("SELECT songlength, bitrate, frequency, filesize, vbr_cbr, track_gain, album_gain "
                                 "FROM tblDetail WHERE Detail_ID = ?"),
                  {ADetailID}, [this](const TAdoRow &ARow) {
                    Value("SongLengthValue")->setText(TQWJClassHelper::FormatTime(ARow.Value(0).toLongLong(), false));
                    Value("BitrateValue")->setText(QStringLiteral("%1 kbps").arg(ARow.Value(1).toInt()));
                    Value("FrequencyValue")->setText(QStringLiteral("%1 Hz").arg(ARow.Value(2).toInt()));
                    Value("FileSizeValue")->setText(TQWJClassHelper::FixSize(ARow.Value(3).toLongLong(), 2));
                    Value("VBRValue")->setText(ARow.Value(4).toInt() == 1 ? YesText() : NoText());
                    // The query brings no format, and the file is not there to be examined, so the
                    // format comes from the extension of its name.
                    Value("FormatValue")->setText(TQWJClassHelperBase::GetFileFormatStringByExtension(FFilename));
                    Value("TrackGainValue")->setText(GainText(ARow.Value(5).toDouble()));
                    Value("AlbumGainValue")->setText(GainText(ARow.Value(6).toDouble()));
                    return false;
                  });
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Properties: ") + e.Message(), elError);
  }
}

// Both labels get the same text for a file outside the library and for one never played; otherwise
// they show the count and the time of the last play.
void TFilePropertiesForm::ShowPlayStatistics(int ADetailID)
{
  QLabel *counter = Value("PlayCounterValue"), *last = Value("LastPlayedValue");
  if (ADetailID < 0) {
    counter->setText(PropertiesText(403, "This file is not in your library"));
    last->setText(counter->text());
    return;
  }
  // The 0 also stands when the count cannot be read, and string 402 is shown then. If only the
  // second query fails, the count is shown and the last play reads "N/A".
  int count = 0;
  QString lastPlayed;
  try {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    count = playhistory::PlayCounter(*con, ADetailID);
    lastPlayed = playhistory::LastPlayedText(*con, ADetailID);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Properties: ") + e.Message(), elError);
  }
  if (count < 1) {
    counter->setText(PropertiesText(402, "Never played"));
    last->setText(counter->text());
    return;
  }
  counter->setText(FillTemplate(PropertiesText(404, "%d times"), {QString::number(count)}));
  last->setText(lastPlayed.isEmpty() ? QStringLiteral("N/A") : lastPlayed);
}

void TFilePropertiesForm::ReadOnlyClicked(bool AChecked)
{
  // A checked box means not writable, hence the negation. The click has already switched the box,
  // so after a failure it is set back from the file's real mode; setChecked emits no clicked and
  // does not come back here.
  if (!SetOwnerWritable(FFilename, !AChecked)) {
    AddToLog(QStringLiteral("Properties: the mode of %1 could not be changed").arg(FFilename), elWarning);
    FReadOnly->setChecked(!(QFileInfo(FFilename).permissions() & QFileDevice::WriteOwner));
  }
}

void DisplayFileProperties(const QString &AFilename, bool APicMode, QWidget *AOwner, TManagementDataModule *AModule,
                           std::function<void(bool)> AFinished)
{
  auto *form = new TFilePropertiesForm(AOwner ? AOwner->window() : nullptr, AModule);
  form->setAttribute(Qt::WA_DeleteOnClose);
  // Populate has to run before the page is chosen, because it decides whether the pictures page
  // can be reached.
  form->Populate(AFilename);
  if (APicMode && !form->NotAvailable())
    form->Pages()->setCurrentWidget(form->PicturesPage());
  // The dialog is still alive here, since closing only schedules its deletion. The views are
  // notified before AFinished is called. In picture mode the picture notification goes out at each
  // closing, whether or not the membership frame asks for a refresh.
  QObject::connect(form, &QDialog::finished, form, [form, AFinished, APicMode, AFilename] {
    const bool refresh = form->RefreshNeeded();
    if (refresh)
      BrowserEventManager().CastNotification(dvgRefreshViews, QVariant(QString()));
    if (APicMode)
      BrowserEventManager().CastNotification(qePicturesUpdated, QVariant(AFilename));
    if (AFinished)
      AFinished(refresh);
  });
  form->show();
  // Focus is given after show. A file that is gone stays on the overview page even in picture
  // mode, hence the test of the page and not of APicMode.
  if (form->Pages()->currentWidget() == form->PicturesPage())
    form->PicturesPage()->View()->setFocus();
}

void RegisterFilePropertiesWindow(TManagementDataModule *AModule)
{
  const auto opener = [AModule](const TToolWindowRequest &ARequest) {
    // value(0) gives an empty string for an empty list, so a request without files is declined
    // with false and no window opens.
    const QString file = ARequest.Files.value(0);
    if (file.isEmpty())
      return false;
    // Copied because the window outlives this call, while ARequest is only a reference to the
    // caller's object.
    const TToolWindowFinished finished = ARequest.Finished;
    DisplayFileProperties(file, ARequest.Mode == QLatin1String("Pictures"), ARequest.Owner, AModule, [finished](bool AChanged) {
      if (finished)
        finished(AChanged, TToolFileList());
    });
    return true;
  };
  // Both names open the same window, so a request may use either.
  RegisterModelessToolWindow(QStringLiteral("FileProperties"), opener);
  RegisterModelessToolWindow(QStringLiteral("FilePropertiesForm"), opener);
}

} // namespace tavrin
