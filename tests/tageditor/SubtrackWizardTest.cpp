// The subtrack editor over a 12 s file in a SQLite library: a CUE sheet imported on the way to the edit page, the
// embedded save leaving a pending job whose tag cache mutagen reads, a second save replacing that job's cache, the
// next opening editing that pending save, and removing every row taking the rows and the job away; standalone,
// the save written into the file at once, the buttons out of the tab order while a cell is edited; a broken sheet
// line named to the user; a text file's lines as titles; the question before the first page closes over rows.
#include "tageditor/subtracks/SubtrackWizardDialog.h"
#include "tageditor/grid/DataEnterEditors.h"

#include "common/TestSupport.h"
#include "SubtrackTestSupport.h"
#include "database/CollectionTestDatabase.h"
#include "foundation/JobList.h"
#include "foundation/Paths.h"
#include "database/DatabaseEnvironment.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using namespace tavrin::test;


class TSubtrackWizardTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    FFile = FDir.filePath(u"mix.mp3"_s);
    if (RunProgram(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"anullsrc=r=8000:cl=mono"_s,
                                 u"-t"_s, u"12"_s, u"-c:a"_s, u"libmp3lame"_s, u"-b:a"_s, u"8k"_s, FFile}) != 0)
      GTEST_SKIP() << "ffmpeg missing";
    FCon->Execute(u"INSERT INTO tblDetail (path, filename) VALUES (?, 'mix.mp3')"_s, {paths::FolderOf(FFile)});
    FParent = int(FCon->LastInsertId());
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FMessages << ARequest.Text;
      return TMessageAnswer{FAnswer, false};
    });
  }
  void TearDown() override
  {
    SetMessageInterceptor({});
    TJobList::GetInstance().DeleteAllJobsOfType(jtPendingSubtrack);
  }
  // A wizard on the file, read and shown on its first page; embedded, its save is left to the tag writer.
  TSubtrackWizardDialog *Open(bool AEmbedded = true)
  {
    auto *wizard = new TSubtrackWizardDialog(nullptr);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    bool ready = false;
    QString error;
    EXPECT_TRUE(wizard->InitializeForm(FFile, AEmbedded, FDb->Params(), [&](const QString &AError) {
      error = AError;
      ready = true;
    }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ready; }, 20000));
    EXPECT_EQ(error, QString());
    wizard->StartWizard();
    wizard->show();
    return wizard;
  }
  static int Rows(TSubtrackWizardDialog *AWizard) { return AWizard->EditPage()->DataEnterFrame()->Model().rowCount(); }
  // From the first page to the edit page over two rows added by hand.
  static bool ToTwoEmptyRows(TSubtrackWizardDialog *AWizard)
  {
    AWizard->AddPage()->SetSource(TSubtrackWizardAddPageFrame::ssManual);
    AWizard->AddPage()->TracksQWJSpinEditXP()->setValue(2);
    AWizard->Next();
    return Rows(AWizard) == 2;
  }
  static QString Cell(TSubtrackWizardDialog *AWizard, const char *AKey, int ARow)
  {
    return AWizard->EditPage()->DataEnterFrame()->Model().GetContent(QString::fromLatin1(AKey), ARow);
  }
  // Finish and wait for the store to end.
  static void Finish(TSubtrackWizardDialog *AWizard)
  {
    QPointer<TSubtrackWizardDialog> guard(AWizard);
    bool finished = false;
    QObject::connect(AWizard, &QDialog::finished, [&] { finished = true; });
    AWizard->Next();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 20000));
  }
  QStringList Titles() { return SubtrackRowTitles(*FCon, FParent); }

  QTemporaryDir FDir;
  QString FFile;
  int FParent = -1;
  QStringList FMessages;
  int FAnswer = mrYes;
};

TEST_P(TSubtrackWizardTest, ASheetIsImportedSavedForTheWriterEditedAgainAndRemoved)
{
  const QString sheet = FDir.filePath(u"mix.cue"_s);
  WriteAll(sheet, "PERFORMER \"DJ\"\nFILE \"mix.mp3\" MP3\n  TRACK 01 AUDIO\n    TITLE \"Intro\"\n    PERFORMER \"Ann\"\n"
                  "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Main\"\n    PERFORMER \"Bea\"\n"
                  "    INDEX 00 00:04:00\n    INDEX 01 00:05:00\n  TRACK 03 AUDIO\n    TITLE \"Outro\"\n"
                  "    INDEX 01 00:09:00\n");
  TSubtrackWizardDialog *wizard = Open();
  EXPECT_EQ(wizard->FrameIndex(), 0);
  EXPECT_EQ(wizard->AddPage()->Source(), TSubtrackWizardAddPageFrame::ssCUE);
  EXPECT_FALSE(wizard->NextButtonRef()->isEnabled());
  wizard->AddPage()->CUEFilenameEdit()->setText(sheet);
  wizard->AddPage()->UpdateControls();
  ASSERT_TRUE(wizard->NextButtonRef()->isEnabled());
  wizard->Next();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(wizard) == 3; }, 20000));
  EXPECT_EQ(Cell(wizard, "cn_title", 1), u"Main"_s);
  EXPECT_EQ(Cell(wizard, "cn_artist", 0), u"Ann"_s);
  EXPECT_EQ((std::vector<QString>{Cell(wizard, "cn_length", 0), Cell(wizard, "cn_length", 1), Cell(wizard, "cn_length", 2)}),
            (std::vector<QString>{u"5"_s, u"4"_s, u"3"_s}));
  Finish(wizard);
  EXPECT_EQ(Titles(), (QStringList{u"Intro"_s, u"Main"_s, u"Outro"_s}));
  EXPECT_EQ(FCon->Scalar(u"SELECT mixmaster FROM tblDetail WHERE detail_id = ?"_s, {FParent}).toInt(), 1);
  // Embedded: the file waits for the tag writer; its cache carries the three subtracks.
  TJobList &jobs = TJobList::GetInstance();
  const int job = jobs.IsInList(jtPendingSubtrack, FFile);
  ASSERT_NE(job, -1);
  const QString cache = jobs.GetItem(job).CacheFilename();
  EXPECT_EQ(MutagenMixTag(cache).count(u"<Track>"_s), 3);
  EXPECT_EQ(MutagenMixTag(FFile), u"<none>"_s);

  // Saved again, the waiting job takes the new cache and the old one goes.
  wizard = Open();
  ASSERT_EQ(Rows(wizard), 3);
  wizard->Next();
  Finish(wizard);
  ASSERT_NE(jobs.IsInList(jtPendingSubtrack, FFile), -1);
  const QString second = jobs.GetItem(jobs.IsInList(jtPendingSubtrack, FFile)).CacheFilename();
  EXPECT_NE(second, cache);
  EXPECT_FALSE(QFile::exists(cache));
  EXPECT_EQ(MutagenMixTag(second).count(u"<Track>"_s), 3);
  EXPECT_EQ(Titles(), (QStringList{u"Intro"_s, u"Main"_s, u"Outro"_s}));

  // Opened again, it edits the waiting save; removing every row takes the rows and the job away.
  wizard = Open();
  ASSERT_EQ(Rows(wizard), 3);
  EXPECT_EQ(wizard->AddPage()->Source(), TSubtrackWizardAddPageFrame::ssExisting);
  wizard->Next();
  EXPECT_EQ(Rows(wizard), 3);
  wizard->EditPage()->RemoveAllAction->trigger();
  EXPECT_EQ(Rows(wizard), 0);
  Finish(wizard);
  EXPECT_EQ(Titles(), QStringList());
  EXPECT_EQ(jobs.IsInList(jtPendingSubtrack, FFile), -1);
  EXPECT_FALSE(QFile::exists(second));
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'\n').toStdString();
}

TEST_P(TSubtrackWizardTest, BrokenSheetLinesAreNamedTextLinesAreTitlesAndTheFirstPageAsksBeforeClosingOverRows)
{
  TSubtrackWizardDialog *wizard = Open();
  QPointer<TSubtrackWizardDialog> guard(wizard);
  ASSERT_TRUE(ToTwoEmptyRows(wizard));
  wizard->EditPage()->ImportCUEText("TRACK 01 AUDIO\n INDEX 01 00:00:00\nTRACK 02 AUDIO\n INDEX 01 xx\n");
  EXPECT_EQ(Rows(wizard), 1);
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FMessages[0].endsWith(u"3, 4"_s)) << FMessages[0].toStdString();

  // Lines no filename-to-tag template reads are titles; blank ones make no row.
  wizard->EditPage()->ImportTextLines("Night Drive\r\n\r\n  Sunrise \xC3\xBC\n");
  ASSERT_EQ(Rows(wizard), 2);
  EXPECT_EQ(Cell(wizard, "cn_title", 1), u"Sunrise ü"_s);

  wizard->Back();
  ASSERT_EQ(wizard->FrameIndex(), 0);
  FAnswer = mrNo;
  wizard->reject();
  EXPECT_EQ(FMessages.size(), 2);
  EXPECT_TRUE(wizard->isVisible());
  FAnswer = mrYes;
  wizard->reject();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !guard; }, 20000));
}

TEST_P(TSubtrackWizardTest, StandaloneTheSaveIsWrittenIntoTheFileAtOnce)
{
  TSubtrackWizardDialog *wizard = Open(false);
  // The keys start on the chosen source, and on the edit page on the grid's first cell.
  auto *source = qobject_cast<QRadioButton *>(wizard->focusWidget());
  EXPECT_TRUE(source && source->isChecked());
  ASSERT_TRUE(ToTwoEmptyRows(wizard));
  TDataEnterFrame *grid = wizard->EditPage()->DataEnterFrame();
  EXPECT_EQ(wizard->focusWidget(), static_cast<QWidget *>(grid->Grid()));
  EXPECT_EQ(grid->FocusedRow(), 0);
  TDataEnterModel &model = grid->Model();
  model.SetTextCell(u"cn_title", u"Über"_s, false, false, 0);
  model.SetIntCell(u"cn_length", 7, false, 0);
  // The tool bars' commands are in the tab order; while a cell is edited they and the buttons leave it, and come
  // back after.
  auto *importExport = wizard->EditPage()->findChild<QToolButton *>(u"ImportExportButton"_s);
  ASSERT_TRUE(importExport);
  EXPECT_EQ(importExport->focusPolicy(), Qt::TabFocus);
  // The grid keeps Tab for its cells: each menu of the page answers an Alt key of its own that no button of the
  // window takes.
  QList<QKeySequence> taken;
  for (const QPushButton *b : wizard->findChildren<QPushButton *>())
    if (b->isVisible() && !QKeySequence::mnemonic(b->text()).isEmpty())
      taken << QKeySequence::mnemonic(b->text());
  for (const char *name : {"DownloadButton", "AdvancedButton", "ImportExportButton", "TimeFunctionsButton", "ExcelButton"}) {
    SCOPED_TRACE(name);
    const auto *menu = wizard->EditPage()->findChild<QToolButton *>(QLatin1String(name));
    ASSERT_TRUE(menu);
    const QKeySequence key = QKeySequence::mnemonic(menu->text());
    EXPECT_FALSE(key.isEmpty());
    EXPECT_FALSE(taken.contains(key)) << key.toString().toStdString();
    taken << key;
  }
  grid->FocusCell(1, model.ColumnIndexByKey(u"cn_artist"_s));
  ASSERT_TRUE(grid->EditFocusedCell());
  EXPECT_EQ(wizard->NextButtonRef()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(wizard->CancelButtonRef()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(importExport->focusPolicy(), Qt::NoFocus);
  grid->CancelEdit();
  EXPECT_EQ(wizard->NextButtonRef()->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(importExport->focusPolicy(), Qt::TabFocus);
  wizard->EditPage()->CalcLastAction->trigger();
  EXPECT_EQ(model.GetContentInt(u"cn_length", 1), 5);
  Finish(wizard);
  EXPECT_EQ(TJobList::GetInstance().IsInList(jtPendingSubtrack, FFile), -1);
  const TSubtrackManager written = TSubtrackManager::CreateWithXML(MutagenMixTag(FFile));
  ASSERT_EQ(written.SubtrackCount(), 2);
  EXPECT_EQ(written.GetSubtrack(0).Title, u"Über"_s);
  EXPECT_EQ(written.GetSubtrack(1).SongLength, 5);
  EXPECT_EQ(Titles(), (QStringList{u"Über"_s, QString()}));
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'\n').toStdString();
}

// A track information plug-in that answers one album of three tracks, or nothing when told to cancel.
class TSubtrackWizardTestPlugin : public TFileListTaggerDownloads
{
public:
  bool DownloadTrackInfo(QWidget *, const TTrackInfoDownload &ARequest, TPluginXMLParser &AAnswer) override
  {
    Asked.push_back(ARequest);
    if (Cancel)
      return false;
    TAlbumItem &album = AAnswer.AddAlbum();
    album.Title = u"Night Set"_s;
    for (const auto &[title, seconds] : {std::pair{u"Opening"_s, 200}, {u"Peak"_s, 300}, {u"Closing"_s, 100}}) {
      TTrackItem &track = album.AddTrack();
      track.Title = title;
      track.Artist = u"Cleo"_s;
      track.Duration = seconds;
      track.TrackNumber = album.TrackCount();
    }
    return true;
  }
  std::vector<TTrackInfoDownload> Asked;
  bool Cancel = false;
};

// "Download" asks the track look-up window for the selected row's album artist (its artist when there is none),
// album and disc, with no files; without that window the user is told it is not available yet. A plug-in's album
// becomes the rows; a cancelled look-up leaves them.
TEST_P(TSubtrackWizardTest, DownloadAsksTheLookUpForTheSelectedRowsAlbum)
{
  TSubtrackWizardDialog *wizard = Open();
  QPointer<TSubtrackWizardDialog> guard(wizard);
  ASSERT_TRUE(ToTwoEmptyRows(wizard));
  TDataEnterFrame *grid = wizard->EditPage()->DataEnterFrame();
  TDataEnterModel &model = grid->Model();
  model.SetTextCell(u"cn_artist", u"Ann"_s, false, false, 1);
  auto *button = wizard->EditPage()->findChild<QToolButton *>(u"DownloadButton"_s);
  ASSERT_TRUE(button && button->menu());
  EXPECT_TRUE(button->menu()->actions().contains(wizard->EditPage()->DownloadTrackInfoAction));
  QList<TToolWindowRequest> asked;
  RegisterToolWindow(u"DownloadForm"_s, [&asked](const TToolWindowRequest &ARequest) {
    asked << ARequest;
    return false;
  });
  model.SetIntCell(u"cn_currentcd", 2, false, 1);
  grid->FocusCell(1, 0);
  wizard->EditPage()->DownloadTrackInfoAction->trigger();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].Mode, u"Files"_s);
  EXPECT_TRUE(asked[0].Files.isEmpty());
  // The subtracks' own template has no album fields: the artist stands in for the album artist. The window fills
  // the answer model it is handed.
  const QVariantMap argument = asked[0].Argument.toMap();
  EXPECT_EQ(argument.value(u"Artist"_s).toString(), u"Ann"_s);
  EXPECT_EQ(argument.value(u"Album"_s).toString(), QString());
  EXPECT_EQ(argument.value(u"CD"_s).toInt(), 2);
  EXPECT_NE(argument.value(u"Answer"_s).value<TPluginXMLParser *>(), nullptr);
  RegisterToolWindow(u"DownloadForm"_s, {});
  wizard->EditPage()->DownloadTrackInfoAction->trigger();
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FMessages[0].contains(u"Track Information (Files)"_s)) << FMessages[0].toStdString();
  FMessages.clear();

  auto plugin = std::make_shared<TSubtrackWizardTestPlugin>();
  SetSubtrackWizardDownloads(plugin);
  plugin->Cancel = true;
  wizard->EditPage()->DownloadTrackInfoAction->trigger();
  EXPECT_EQ(Rows(wizard), 2);
  plugin->Cancel = false;
  wizard->EditPage()->DownloadTrackInfoAction->trigger();
  SetSubtrackWizardDownloads(nullptr);
  ASSERT_EQ(plugin->Asked.size(), 2u);
  EXPECT_EQ(plugin->Asked[1].Artist, u"Ann"_s);
  EXPECT_EQ(plugin->Asked[1].CD, 2);
  EXPECT_TRUE(plugin->Asked[1].Files.isEmpty());
  ASSERT_EQ(Rows(wizard), 3);
  EXPECT_EQ((QStringList{Cell(wizard, "cn_title", 0), Cell(wizard, "cn_title", 1), Cell(wizard, "cn_title", 2)}),
            (QStringList{u"Opening"_s, u"Peak"_s, u"Closing"_s}));
  EXPECT_EQ(Cell(wizard, "cn_artist", 2), u"Cleo"_s);
  EXPECT_EQ(Cell(wizard, "cn_length", 1), u"300"_s);
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'\n').toStdString();
  wizard->reject();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !guard; }, 20000));
}

// The program's library is the test's while it lives, with the editor's commands installed.
struct TSubtrackWizardProgramLibrary
{
  explicit TSubtrackWizardProgramLibrary(const QString &AFile)
  {
    TRegTavrinDatabaseSettings &settings = DatabaseSettings();
    KeptType = settings.DatabaseType();
    KeptFile = settings.RecentAccessDatabase();
    settings.SetDatabaseType(dtAccess);
    settings.SetRecentAccessDatabase(AFile);
    InstallSubtrackEditorCommand(Actions);
  }
  ~TSubtrackWizardProgramLibrary()
  {
    SetSubtrackEditorOpenedHook({});
    RegisterModelessToolWindow(u"SubtrackEditor"_s, {});
    TRegTavrinDatabaseSettings &settings = DatabaseSettings();
    if (KeptType)
      settings.SetDatabaseType(*KeptType);
    settings.SetRecentAccessDatabase(KeptFile);
  }
  std::optional<int> KeptType;
  QString KeptFile;
  TActionDataModule Actions{nullptr};
};

// A save waiting for the tag writer holds the file for the editor alone: the editor opens on it again and edits
// that save; a standalone save, written into the file at once, takes the waiting one away; a tag job writing the
// file still keeps the editor shut.
TEST_P(TSubtrackWizardTest, ItOpensAgainOnItsOwnWaitingSaveButNotOnAFileBeingWritten)
{
  TSubtrackWizardProgramLibrary library(FDb->Params().File);
  QPointer<TSubtrackWizardDialog> shown;
  SetSubtrackEditorOpenedHook([&shown](TSubtrackWizardDialog &AWizard) { shown = &AWizard; });
  const auto open = [&]() -> TSubtrackWizardDialog * {
    shown.clear();
    if (!OpenToolWindow(u"SubtrackEditor"_s, TToolWindowRequest{{}, {}, {FFile}, 0, nullptr}, u"Edit Subtracks"_s))
      return nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isNull(); }, 20000));
    return shown.data();
  };
  TSubtrackWizardDialog *wizard = open();
  ASSERT_TRUE(wizard);
  ASSERT_TRUE(ToTwoEmptyRows(wizard));
  wizard->EditPage()->DataEnterFrame()->Model().SetTextCell(u"cn_title", u"Dawn"_s, false, false, 0);
  Finish(wizard);
  TJobList &jobs = TJobList::GetInstance();
  ASSERT_NE(jobs.IsInList(jtPendingSubtrack, FFile), -1);
  const QString waiting = jobs.GetItem(jobs.IsInList(jtPendingSubtrack, FFile)).CacheFilename();

  wizard = open();
  ASSERT_TRUE(wizard) << FMessages.join(u'\n').toStdString();
  EXPECT_EQ(Rows(wizard), 2);
  EXPECT_EQ(Cell(wizard, "cn_title", 0), u"Dawn"_s);
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'\n').toStdString();
  QPointer<TSubtrackWizardDialog> guard(wizard);
  wizard->reject();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !guard; }, 20000));
  FMessages.clear(); // the question before closing over rows

  jobs.AddJobItem(jtTagging, FFile, QString());
  EXPECT_EQ(open(), nullptr);
  EXPECT_EQ(FMessages.size(), 1) << FMessages.join(u'\n').toStdString();
  jobs.RemoveJob(jtTagging, FFile);
  FMessages.clear();

  wizard = Open(false);
  ASSERT_EQ(Rows(wizard), 2);
  wizard->Next();
  Finish(wizard);
  EXPECT_EQ(jobs.IsInList(jtPendingSubtrack, FFile), -1);
  EXPECT_FALSE(QFile::exists(waiting));
  const TSubtrackManager written = TSubtrackManager::CreateWithXML(MutagenMixTag(FFile));
  ASSERT_EQ(written.SubtrackCount(), 2);
  EXPECT_EQ(written.GetSubtrack(0).Title, u"Dawn"_s);
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'\n').toStdString();
}

// The data-entry grid's "Edit Subtracks" opens the editor embedded on the selected row's file, on the program's
// library: the save waits for the tag writer, and the row without a tempo takes the subtracks' average.
TEST_P(TSubtrackWizardTest, TheGridsCommandOpensItEmbeddedAndTheRowTakesTheAverageTempo)
{
  TSubtrackWizardProgramLibrary library(FDb->Params().File);

  TToolFileList files;
  files.AddFile(FFile, FParent, false);
  TDataEnterFrame grid;
  grid.SetServices(std::make_unique<TProgramDataEnterServices>());
  std::vector<TListColumn> columns(2);
  columns[0].Key = u"cn_title"_s;
  columns[1].Key = u"cn_bpm"_s;
  grid.Model().SetColumns(columns);
  std::vector<TEditNode> rows(1);
  rows[0].Data[kSlotFileIndex] = 0;
  grid.Model().SetRows(std::move(rows));
  grid.AssignFileList(&files);
  grid.SetWorkingMode(wmAudioFiles);
  grid.FocusCell(0, 0);
  grid.Action(u"SubtrackEditorAction"_s)->trigger();
  QPointer<TSubtrackWizardDialog> wizard;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *d = dynamic_cast<TSubtrackWizardDialog *>(w); d && d->isVisible())
        wizard = d;
    return !wizard.isNull();
  }, 20000));
  EXPECT_TRUE(wizard->EmbeddedMode());
  EXPECT_EQ(wizard->ActiveFile(), FFile);
  ASSERT_TRUE(ToTwoEmptyRows(wizard));
  TDataEnterModel &model = wizard->EditPage()->DataEnterFrame()->Model();
  model.SetIntCell(u"cn_bpm", 120, false, 0);
  model.SetIntCell(u"cn_bpm", 141, false, 1);
  Finish(wizard);
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid.Model().GetContent(u"cn_bpm", 0) == u"130"_s; }, 20000))
      << grid.Model().GetContent(u"cn_bpm", 0).toStdString();
  EXPECT_NE(TJobList::GetInstance().IsInList(jtPendingSubtrack, FFile), -1);
  EXPECT_EQ(SubtrackRowTitles(*FCon, FParent).size(), 2);
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'\n').toStdString();
  grid.AssignFileList(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TSubtrackWizardTest, ::testing::Values(TTestEngine::Sqlite), EngineName);

} // namespace
} // namespace tavrin
