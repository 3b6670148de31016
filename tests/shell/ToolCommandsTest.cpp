// The tool commands' route over the views that can hold the focus: for each command and each combination of
// focused views, which view's own action runs (or the library list's selection is used), and the refusal while
// files are being added; the main menu's tools with a list in view; the defaults read from the session; the
// audio-CD track limit at 99 and 100 files; the rename-template and action-script menus and what their items run.
#include "ShellFixture.h"

#include "common/TestTranslation.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/ActiveViewQueries.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/cache/SQLDetailIDCache.h"
#include "foundation/JobList.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/TrackDataCache.h"
#include "platform_ado/AdoTestEngines.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationSources.h"
#include "core/settings/TavrinSession.h"
#include "shell/commands/PartyModePasswordForm.h"
#include "shell/commands/PartyModePasswordFormTesting.h"
#include "shell/commands/ToolCommands.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAction>
#include <QMenu>

namespace tavrin::test {
namespace {

using TV = TToolCommandView;

// Stands in for the program's views. A test sets what each one answers about focus, and the
// actions the router runs are noted in Ran as "<view number> <action>", so the file browser's
// analyzer reads "3 MP3AnalyzerAction".
struct FakeToolViews : TToolCommandViews
{
  bool Mib = false, NpFocused = false, FileBrowser = false, Thumbs = false, Details = false;
  // Kept apart from NpFocused so that a list can be focused and still empty, in which case the
  // router passes it by.
  int NpCount = 0;
  QStringList Ran;
  QStringList Missing; // the views' actions not built ("<view> <action>"): the command goes on to the library list
  bool MusicBrowserShown() const override { return Mib; }
  bool NowPlayingFocused() const override { return NpFocused; }
  int NowPlayingCount() const override { return NpCount; }
  bool FileBrowserActive() const override { return FileBrowser; }
  bool ThumbnailsActive() const override { return Thumbs; }
  bool AlbumDetailsActive() const override { return Details; }
  bool ExecuteViewAction(TToolCommandView AView, const QString &AName) override
  {
    const QString step = QStringLiteral("%1 %2").arg(int(AView)).arg(AName);
    // Answered before anything is noted: a missing action leaves no trace in Ran, and false tells
    // the router that the view could not take the command.
    if (Missing.contains(step))
      return false;
    Ran << step;
    return true;
  }
};

// Every event of both managers as "<manager> <event>".
struct ToolEventRecorder : ITavrinEventListener
{
  explicit ToolEventRecorder(char AManager, QStringList &ALines) : Manager(AManager), Lines(ALines) {}
  char Manager;
  // A reference to the fixture's list. Both recorders write to the same one, which keeps the order
  // of events across the two managers.
  QStringList &Lines;
  // The managers unregister a listener by this ID; the letter keeps the two recorders apart.
  QString ListenerUniqueID() const override { return QStringLiteral("tool-recorder-") + QLatin1Char(Manager); }
  void OnTavrinEvent(TTavrinEvent e, const QVariant &, QObject *) override
  {
    // The value and the sender are left out, so the tests check which events were cast and in what
    // order.
    Lines << QStringLiteral("%1 %2").arg(QLatin1Char(Manager)).arg(int(e));
  }
};

// Adds event recording to the fresh user and clears away what these tests register globally: tool
// windows, jobs and the command views.
class ToolCommandsTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    ApplicationEventManager().RegisterListener(&FApp);
    BrowserEventManager().RegisterListener(&FBrowser);
  }
  void TearDown() override
  {
    // The managers must not go on calling the recorders, which are members and end with the
    // fixture.
    ApplicationEventManager().UnregisterListener(FApp.ListenerUniqueID());
    BrowserEventManager().UnregisterListener(FBrowser.ListenerUniqueID());
    // The job list is a singleton, and one test leaves a synchronising job in it to provoke a
    // refusal.
    TJobList::GetInstance().ClearJobs();
    // Registering an empty opener takes the window away. The openers hold references to locals of
    // the test body, which have already ended here, so none of them may be called again.
    for (const char *w : {"DatabaseManagement", "CategoryManagement", "TagExaminer", "Converter", "DataCDBurner"})
      RegisterToolWindow(QString::fromLatin1(w), {});
    RegisterToolWindow(QStringLiteral("AudioCDBurner"), {});
    SetToolCommandViews(nullptr);
    ShellTest::TearDown();
  }
  // Declared before the recorders because they bind to it, and members are constructed in the
  // order of their declaration.
  QStringList Events;
  ToolEventRecorder FApp{'A', Events}, FBrowser{'B', Events};
};

// Drives the router through a table: the letters of State set the fake views, Expected is the view
// that takes the command and Ran the action it ran. TV::TrackList means that no view took it and
// the library list's selection is used; TV::None means that it was refused.
TEST_F(ToolCommandsTest, EachCommandGoesToTheFirstFocusedViewOfItsOwnRoute)
{
  // State letters: a adding files, m music browser, n now-playing focused with entries, e now-playing focused
  // but empty, f file browser, t thumbnails, d album details.
  struct Case
  {
    const char *Action;
    const char *State;
    TV Expected;
    const char *Ran; // "<view> <action>" or "" when no view's action runs
  };
  // The music browser's queue shares the now-playing list's actions, so a row that expects
  // TV::MusicBrowserQueue still names "NowPlaying" under Ran. Rows with several letters fix the
  // order: "nf" gives the analyzer to now-playing but the transcoder to the file browser.
  const Case cases[] = {
      {"actMPEGAnalyzer", "", TV::TrackList, ""},
      {"actMPEGAnalyzer", "mnftd", TV::MusicBrowserQueue, "NowPlaying AnalyzeFilesAction"},
      {"actMPEGAnalyzer", "am", TV::MusicBrowserQueue, "NowPlaying AnalyzeFilesAction"}, // not refused while adding
      {"actMPEGAnalyzer", "nf", TV::NowPlaying, "NowPlaying AnalyzeFilesAction"},
      {"actMPEGAnalyzer", "ef", TV::FileBrowser, "FileBrowser MP3AnalyzerAction"}, // an empty list passes it on
      {"actMPEGAnalyzer", "td", TV::Thumbnails, "Thumbnails InternalMP3AnalyzerAction"},
      {"actMPEGAnalyzer", "d", TV::AlbumDetails, "AlbumDetails InternalMPEGAAction"},
      {"actFRWizard", "mt", TV::Thumbnails, "Thumbnails InternalFRWAction"}, // no music-browser step
      {"actFRWizard", "anf", TV::None, ""},
      {"actFRWizard", "f", TV::FileBrowser, "FileBrowser FileRenameWizardAction"},
      {"actCDBWizard", "f", TV::TrackList, ""}, // no file-browser step
      {"actCDBWizard", "m", TV::MusicBrowserQueue, "NowPlaying InternalCDBAction"},
      {"actCDBWizard", "t", TV::Thumbnails, "Thumbnails InternalCDBurnWizardAction"},
      {"actCDBWizard", "a", TV::None, ""},
      {"DataCDAction", "td", TV::Thumbnails, "Thumbnails InternalDataCDBAction"},
      {"DataCDAction", "d", TV::AlbumDetails, "AlbumDetails InternalDataCDBAction"},
      {"TranscodeAction", "nf", TV::FileBrowser, "FileBrowser TranscoderAction"}, // file browser before now-playing
      {"TranscodeAction", "an", TV::NowPlaying, "NowPlaying InternalConvertToAction"},
      {"TranscodeAction", "d", TV::AlbumDetails, "AlbumDetails InternalConvertFilesAction"},
      {"TagExaminerAction", "t", TV::TrackList, ""}, // no thumbnails step
      {"TagExaminerAction", "td", TV::AlbumDetails, "AlbumDetails InternalTagExaminerAction"},
      {"TagExaminerAction", "f", TV::FileBrowser, "FileBrowser TagExaminerAction"},
      {"TagEditorAction", "af", TV::FileBrowser, "FileBrowser TagEditorAction"}, // the tag editors take files while adding
      {"TagEditorAction", "m", TV::MusicBrowserQueue, "NowPlaying EditTagsAction"},
      {"FileListTaggerAction", "ft", TV::FileBrowser, "FileBrowser TagEditorSmAction"},
      {"FileListTaggerAction", "n", TV::NowPlaying, "NowPlaying TEsmAction"},
      {"FileListTaggerAction", "d", TV::AlbumDetails, "AlbumDetails InternalTagEditorSmAction"},
      {"FN2TAction", "m", TV::TrackList, ""}, // not the music browser's queue
      {"FN2TAction", "nf", TV::NowPlaying, "NowPlaying InternalFN2TAction"},
      {"FN2TAction", "f", TV::FileBrowser, "FileBrowser FN2TAction"},
  };
  // Translates the readable names in the table into the numbers that FakeToolViews writes.
  const QHash<QString, int> viewNumbers = {{QStringLiteral("NowPlaying"), int(TV::NowPlaying)},
                                           {QStringLiteral("FileBrowser"), int(TV::FileBrowser)},
                                           {QStringLiteral("Thumbnails"), int(TV::Thumbnails)},
                                           {QStringLiteral("AlbumDetails"), int(TV::AlbumDetails)}};
  const QString addingText = TTavrinTranslationEngine::GetInstance().ActionDMString(4);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Action) + " [" + c.State + "]");
    const QString state = QString::fromLatin1(c.State);
    // Set anew for each row, so that one with "a" does not make the next one refuse.
    TTavrinSession::GetInstance()->SetAddingFiles(state.contains(QLatin1Char('a')));
    FakeToolViews views;
    views.Mib = state.contains(QLatin1Char('m'));
    // Both n and e focus the list, but the count below is 3 for n and 0 for e. So "ef" skips
    // now-playing and ends at the file browser.
    views.NpFocused = state.contains(QLatin1Char('n')) || state.contains(QLatin1Char('e'));
    views.NpCount = state.contains(QLatin1Char('n')) ? 3 : 0;
    views.FileBrowser = state.contains(QLatin1Char('f'));
    views.Thumbs = state.contains(QLatin1Char('t'));
    views.Details = state.contains(QLatin1Char('d'));
    Messages.clear();
    const TToolCommandRoute *route = ToolCommandRoute(QString::fromLatin1(c.Action));
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(RouteToolCommand(*route, views), c.Expected);
    QStringList expectedRan;
    if (*c.Ran) {
      const QStringList parts = QString::fromLatin1(c.Ran).split(QLatin1Char(' '));
      expectedRan << QStringLiteral("%1 %2").arg(viewNumbers.value(parts[0])).arg(parts[1]);
    }
    // For TV::TrackList and TV::None this list is empty: neither of them runs a view's action.
    EXPECT_EQ(views.Ran, expectedRan);
    // The refusal tells the user why exactly once; falling through to the library list is silent.
    EXPECT_EQ(Messages, c.Expected == TV::None ? QStringList{addingText} : QStringList{});
  }
  // An action that is no tool command has no route and gives null, so a caller has to check before
  // it routes.
  EXPECT_EQ(ToolCommandRoute(QStringLiteral("ExitAction")), nullptr);
}

// The main menu's tool commands with a list in view hand the command to that list's own action and leave the
// hidden library list's selection alone; with none, or one without that action, the selection goes to the tool.
TEST_F(ToolCommandsTest, TheMainMenusToolsGoToTheListInViewBeforeTheLibrarysSelection)
{
  QWidget owner;
  TActionDataModule m(&owner);
  TTavrinSession::GetInstance()->SetAddingFiles(false);
  // Counts how often the library's selection is fetched, to show that a command taken by a view
  // does not touch it.
  int selectionAsked = 0;
  // Two files with their IDs stand for the hidden library list's selection; a tool that opens from
  // it must get both.
  m.SetSelectedToolFiles([&](bool) {
    ++selectionAsked;
    return QList<QPair<QString, int>>{{QStringLiteral("/lib/a.mp3"), 7}, {QStringLiteral("/lib/b.flac"), 8}};
  });
  QStringList opened;
  // w is captured by value because it changes with each pass, opened by reference because the
  // openers share it.
  for (const char *w : {"MPEGAnalyzer", "AudioCDBurner", "DataCDBurner", "Converter"})
    RegisterToolWindow(QString::fromLatin1(w), [&opened, w](const TToolWindowRequest &r) {
      opened << QStringLiteral("%1 %2").arg(QString::fromLatin1(w), r.Files.join(QLatin1Char(',')));
      return true;
    });
  struct Case
  {
    QAction *Action;
    const char *State; // f file browser, t thumbnails, n now-playing focused with entries
    const char *Missing;
    const char *Ran;
    const char *Opened;
  };
  const char *const both = "/lib/a.mp3,/lib/b.flac";
  // In the third row the thumbnails have the focus but their action is marked missing. Nothing is
  // run there, and the analyzer opens on the library's two files instead.
  const Case cases[] = {
      {m.actMPEGAnalyzer, "f", "", "3 MP3AnalyzerAction", ""},
      {m.actMPEGAnalyzer, "", "", "", "MPEGAnalyzer"},
      {m.actMPEGAnalyzer, "t", "4 InternalMP3AnalyzerAction", "", "MPEGAnalyzer"},
      {m.TranscodeAction, "nf", "", "3 TranscoderAction", ""},
      {m.TranscodeAction, "", "", "", "Converter"},
      {m.actCDBWizard, "f", "", "", "AudioCDBurner"}, // the file browser has no audio-CD command of its own
      {m.actCDBWizard, "n", "", "2 InternalCDBAction", ""},
      {m.DataCDAction, "t", "", "4 InternalDataCDBAction", ""},
      {m.DataCDAction, "", "", "", "DataCDBurner"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Action->objectName().toStdString() + " [" + c.State + "]");
    auto views = std::make_unique<FakeToolViews>();
    // Ownership passes to SetToolCommandViews below. This pointer stays good for reading until the
    // views are replaced, in the next round or in TearDown.
    FakeToolViews *fake = views.get();
    const QString state = QString::fromLatin1(c.State);
    fake->FileBrowser = state.contains(QLatin1Char('f'));
    fake->Thumbs = state.contains(QLatin1Char('t'));
    fake->NpFocused = state.contains(QLatin1Char('n'));
    fake->NpCount = fake->NpFocused ? 2 : 0;
    if (*c.Missing)
      fake->Missing << QString::fromLatin1(c.Missing);
    SetToolCommandViews(std::move(views));
    opened.clear();
    selectionAsked = 0;
    c.Action->trigger();
    EXPECT_EQ(fake->Ran, *c.Ran ? QStringList{QString::fromLatin1(c.Ran)} : QStringList{});
    // The opened window is expected to carry both selected files, joined with a comma.
    EXPECT_EQ(opened, *c.Opened ? QStringList{QStringLiteral("%1 %2").arg(QString::fromLatin1(c.Opened),
                                                                          QString::fromLatin1(both))}
                                : QStringList{});
    // The selection is asked for once when a tool opens on it and not at all when a view has run
    // the command.
    EXPECT_EQ(selectionAsked, *c.Opened ? 1 : 0);
  }
  // The openers refer to the local list, and TearDown does not cover MPEGAnalyzer, so they are
  // taken away here.
  for (const char *w : {"MPEGAnalyzer", "AudioCDBurner", "DataCDBurner", "Converter"})
    RegisterToolWindow(QString::fromLatin1(w), {});
}

TEST_F(ToolCommandsTest, TheDefaultViewsAnswerFromTheSession)
{
  struct Case
  {
    const char *Control;
    TMusicExplorerView Explorer;
    TTracklistViewMode Mode;
    TV Expected;
  };
  // The file browser wins over the track list's mode: with mevFileBrowser even tvmAlbumDetails
  // goes to the file browser. With the database shown the mode decides, and details and coverflow
  // both leave the command to the library list.
  const Case cases[] = {
      {"", mevDatabase, tvmDetails, TV::TrackList},
      {"NowPlayingFrame", mevDatabase, tvmDetails, TV::TrackList}, // focused, but no entries registered
      {"", mevFileBrowser, tvmAlbumDetails, TV::FileBrowser},
      {"", mevDatabase, tvmThumbnails, TV::Thumbnails},
      {"", mevDatabase, tvmAlbumDetails, TV::AlbumDetails},
      {"", mevDatabase, tvmCoverflow, TV::TrackList},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Control) + " " + std::to_string(c.Explorer) + " " + std::to_string(c.Mode));
    TTavrinSession &session = *TTavrinSession::GetInstance();
    session.SetActiveControlName(QString::fromLatin1(c.Control));
    session.SetMusicExplorerView(c.Explorer);
    session.SetTracklistViewMode(c.Mode);
    // The session's answers with every view holding its own action.
    struct : TToolCommandViews
    {
      // The one answer replaced here; what is focused still comes from the base class, which is
      // what this test is about.
      bool ExecuteViewAction(TToolCommandView, const QString &) override { return true; }
    } sessionViews;
    EXPECT_EQ(RouteToolCommand(*ToolCommandRoute(QStringLiteral("actMPEGAnalyzer")), sessionViews), c.Expected);
    // Until the program registers the views, none has an action: the library list keeps the command.
    EXPECT_EQ(RouteToolCommand(*ToolCommandRoute(QStringLiteral("actMPEGAnalyzer")), ToolCommandViews()),
              TV::TrackList);
  }
}

// Counts on both sides of the limit go through both burners. The audio burner must get the full
// list or not be opened at all, so a list that is too long is not cut to 99.
TEST_F(ToolCommandsTest, AnAudioCDTakes99FilesAndRefuses100)
{
  QStringList opened;
  int calls = 0;
  RegisterToolWindow(QStringLiteral("AudioCDBurner"), [&](const TToolWindowRequest &r) {
    ++calls;
    opened = r.Files;
    return true;
  });
  for (const int count : {1, 99, 100, 150}) {
    SCOPED_TRACE(count);
    // A new list for each count. File i is "/music/i.mp3", so for 99 files the last one must be
    // /music/98.mp3.
    TToolFileList files(FDir + QStringLiteral("/cache"));
    for (int i = 0; i < count; ++i)
      files.AddFile(QStringLiteral("/music/%1.mp3").arg(i), i, false);
    Messages.clear();
    calls = 0;
    // Emptied so that a refused round is not judged by the files of the round before.
    opened.clear();
    const bool ok = InvokeCDBurnWizard(files);
    EXPECT_EQ(ok, count <= 99);
    EXPECT_EQ(calls, count <= 99 ? 1 : 0);
    EXPECT_EQ(opened.size(), count <= 99 ? count : 0);
    if (count <= 99) {
      EXPECT_EQ(opened.last(), QStringLiteral("/music/%1.mp3").arg(count - 1));
    }
    // The data-disc burner takes any number.
    int dataFiles = -1;
    // Registered again in each round because the opener refers to dataFiles, which belongs to this
    // round.
    RegisterToolWindow(QStringLiteral("DataCDBurner"), [&](const TToolWindowRequest &r) {
      dataFiles = int(r.Files.size());
      return true;
    });
    EXPECT_TRUE(InvokeDataCDBurnWizard(files));
    EXPECT_EQ(dataFiles, count);
    // Both burners have run by now, so one text for 100 and 150 files also shows that the data
    // disc added none.
    EXPECT_EQ(Messages, count <= 99 ? QStringList{}
                                    : QStringList{QStringLiteral("Audio CDs can contain a maximum of 99 tracks")});
  }
  // Without a burner the user is told it is not available, whatever the count.
  RegisterToolWindow(QStringLiteral("AudioCDBurner"), {});
  TToolFileList one(FDir + QStringLiteral("/cache"));
  one.AddFile(QStringLiteral("/music/x.mp3"), 1, false);
  Messages.clear();
  EXPECT_FALSE(InvokeCDBurnWizard(one));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("Burn Audio CD"))) << Messages[0].toStdString();
}

// An album's audio CD: its files by disc and track go to the burner; no album, no album's files or a party-mode
// refusal open nothing.
TEST_F(ToolCommandsTest, AnAlbumsAudioCDTakesItsFilesByDiscAndTrack)
{
  // The library comes first because BurnAudioCDByID is given nothing but the album's ID: the files
  // are looked up through the main connection, which this object sets.
  ShellFileLibrary library;
  TAdoConnection &con = library.Con;
  // The rows are stored out of playing order, and one path ends in a slash. The expected list is
  // 1-1, 1-2, 2-1, each with a single slash before the name.
  con.Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, path, filename, album_id, current_cd, current_track) VALUES "
                             "(1, '/m/a', '2-1.mp3', 5, 2, 1), (2, '/m/a/', '1-2.mp3', 5, 1, 2), "
                             "(3, '/m/a', '1-1.mp3', 5, 1, 1), (4, '/m/b', 'other.mp3', 6, 1, 1)"));
  // One inner list for each window opened, so an unwanted opening shows up as an extra entry.
  QList<QStringList> opened;
  RegisterToolWindow(QStringLiteral("AudioCDBurner"), [&](const TToolWindowRequest &r) {
    opened << r.Files;
    return true;
  });
  TActionDataModule actions(nullptr);
  EXPECT_TRUE(BurnAudioCDByID(actions, 5));
  EXPECT_FALSE(BurnAudioCDByID(actions, -1));
  // No track has album 9, so there is nothing to burn and no window.
  EXPECT_FALSE(BurnAudioCDByID(actions, 9));
  TTavrinSession::GetInstance()->SetPartyModeActive(true);
  // Answers the password question with a refusal without showing a form.
  SetPartyModePasswordExecHook([](TPartyModePasswordForm *) { return int(QDialog::Rejected); });
  // Album 6 does have a file, so it is the refused password alone that stops this one.
  EXPECT_FALSE(BurnAudioCDByID(actions, 6));
  // The hook is global, so it is removed as soon as the refusal has been checked.
  SetPartyModePasswordExecHook({});
  TTavrinSession::GetInstance()->SetPartyModeActive(false);
  EXPECT_EQ(opened, QList<QStringList>{(QStringList{QStringLiteral("/m/a/1-1.mp3"), QStringLiteral("/m/a/1-2.mp3"),
                                                    QStringLiteral("/m/a/2-1.mp3")})});
}

// The report wizard opens on the selected files (none: without them) and what its command forces; party mode
// refuses it before it asks for a selection; the report printer opens without that question.
TEST_F(ToolCommandsTest, TheReportWizardOpensOnTheSelectionAndWhatItsCommandForces)
{
  TActionDataModule actions(nullptr);
  QList<QPair<QString, int>> selection = {{QStringLiteral("/m/a.mp3"), 1}, {QStringLiteral("/m/b.flac"), 2}};
  int asked = 0;
  // The wizard may open without files, so it asks for the selection with AFailOnNoItems false.
  actions.SetSelectedToolFiles([&](bool AFailOnNoItems) {
    EXPECT_FALSE(AFailOnNoItems);
    ++asked;
    return selection;
  });
  QStringList opened;
  for (const char *w : {"ReportWizard", "Reports"})
    RegisterToolWindow(QString::fromLatin1(w), [&, w](const TToolWindowRequest &r) {
      // The wizard's argument is the list of track IDs, in the order of the files.
      QStringList ids;
      for (const QVariant &id : r.Argument.toList())
        ids << id.toString();
      // One line holds window, mode, files and argument, the last as joined IDs or as plain text.
      // "ReportWizard ''  " therefore means no mode, no files and no IDs.
      opened << QStringLiteral("%1 '%2' %3 %4")
                    .arg(QLatin1String(w), r.Mode, r.Files.join(u','),
                         r.Argument.typeId() == QMetaType::QVariantList ? ids.join(u',') : r.Argument.toString());
      return false;
    });
  actions.actMLWizardFilelist->trigger();
  actions.actMLWizardDB->trigger();
  // From here on nothing is selected; the wizard still opens, with empty lists.
  selection.clear();
  actions.actMLWizard->trigger();
  TTavrinSession::GetInstance()->SetPartyModeActive(true);
  SetPartyModePasswordExecHook([](TPartyModePasswordForm *) { return int(QDialog::Rejected); });
  actions.actMLWizard->trigger();
  // The password hook would refuse, yet the report printer opens: it does not ask the question.
  actions.ReportsAction->trigger();
  SetPartyModePasswordExecHook({});
  TTavrinSession::GetInstance()->SetPartyModeActive(false);
  EXPECT_EQ(opened, (QStringList{QStringLiteral("ReportWizard 'FileList' /m/a.mp3,/m/b.flac 1,2"),
                                 QStringLiteral("ReportWizard 'Library' /m/a.mp3,/m/b.flac 1,2"),
                                 QStringLiteral("ReportWizard ''  "), QStringLiteral("Reports 'Print Report'  0")}));
  // The three wizard commands before party mode asked for the selection once each. The refused one
  // stopped earlier, and the report printer takes no selection.
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(Messages.isEmpty());
  // Both openers refer to locals of this test, and TearDown does not know these two names.
  for (const char *w : {"ReportWizard", "Reports"})
    RegisterToolWindow(QString::fromLatin1(w), {});
}

TEST_F(ToolCommandsTest, TheTemplateAndScriptMenusRunWhatTheirItemsName)
{
  QMenu rename;
  // An entry from an earlier filling, which has to be gone after the next one.
  rename.addAction(QStringLiteral("left from before"));
  QStringList started;
  const auto start = [&](const QString &f) { started << f; };
  // Names and files belong together by index. The item shows the name and keeps the file as its
  // status tip, and triggering it passes that file on.
  FillRenameTemplateMenu(&rename, {QStringLiteral("By artist"), QStringLiteral("Track && title")},
                         {QStringLiteral("/t/a.xml"), QStringLiteral("/t/b.xml")}, start);
  ASSERT_EQ(rename.actions().size(), 2);
  EXPECT_EQ(rename.actions()[1]->text(), QStringLiteral("Track && title"));
  EXPECT_EQ(rename.actions()[1]->statusTip(), QStringLiteral("/t/b.xml"));
  // Triggered in reverse order, to show that each item is bound to its own file.
  rename.actions()[1]->trigger();
  rename.actions()[0]->trigger();
  EXPECT_EQ(started, (QStringList{QStringLiteral("/t/b.xml"), QStringLiteral("/t/a.xml")}));
  // Filled again (the menu is filled each time it opens): no item twice.
  FillRenameTemplateMenu(&rename, {QStringLiteral("By artist")}, {QStringLiteral("/t/a.xml")}, start);
  EXPECT_EQ(rename.actions().size(), 1);

  QMenu scripts;
  // This action belongs to the test and not to the menu, so it must survive the emptying of the
  // menu between the two rounds.
  QAction edit(QStringLiteral("Edit Actions..."));
  std::vector<int> clicked;
  const std::vector<TActionScriptEntry> list = {{QStringLiteral("Rock & Roll"), QStringLiteral("fix case")},
                                                {QStringLiteral("Plain"), QStringLiteral("")}};
  for (int round = 0; round < 2; ++round)
    FillActionScriptMenu(&scripts, &edit, list, [&](int i) { clicked.push_back(i); });
  const QList<QAction *> items = scripts.actions();
  // The edit action, a separator and the two scripts; the second round replaces the first and does
  // not add to it.
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0], &edit);
  EXPECT_TRUE(items[1]->isSeparator());
  // A single & would mark a shortcut letter in a menu, so script names have it doubled. The
  // template names above come in with it already doubled and are used as they are.
  EXPECT_EQ(items[2]->text(), QStringLiteral("Rock && Roll"));
  EXPECT_EQ(items[2]->statusTip(), QStringLiteral("fix case"));
  items[3]->trigger();
  items[2]->trigger();
  // The callback gets the index in the list, not in the menu: the items at 3 and 2 report 1 and 0.
  EXPECT_EQ(clicked, (std::vector<int>{1, 0}));
}

// ManageDatabases has to tell a real change of database from a window that was merely confirmed,
// because the refresh empties and reloads the views.
TEST_F(ToolCommandsTest, ManagingDatabasesRefreshesEverythingOnlyWhenTheDatabaseChanged)
{
  struct Case
  {
    const char *Name;
    int TypeBefore;
    std::function<void(TRegTavrinDatabaseSettings &)> Edit; // what the window saves
    bool Saved;                                             // the window's answer
    bool Changed;
  };
  // Builds an edit that stores another recent file. The pointer f is captured by value and points
  // to a literal, so it stays good in the table.
  const auto file = [](const char *f) {
    return [f](TRegTavrinDatabaseSettings &s) { s.SetRecentAccessDatabase(QString::fromLatin1(f)); };
  };
  // What counts depends on the engine. For type 1 the file decides and the server's names do not;
  // for types 2 and 3 it is the other way round. Storing /data/other.db is thus a change under
  // type 1 and none under type 3.
  const Case cases[] = {
      {"another database file", 1, file("/data/other.db"), true, true},
      {"the same file saved", 1, file("/data/music.db"), true, false},
      {"cancelled after a change", 1, file("/data/other.db"), false, false},
      {"a server name on a file database", 1, [](auto &s) { s.SetDatabaseName(QStringLiteral("x")); }, true, false},
      {"another engine", 1, [](auto &s) { s.SetDatabaseType(3); }, true, true},
      {"another server", 3, [](auto &s) { s.SetDatabaseServerName(QStringLiteral("db2")); }, true, true},
      {"another database on the server", 2, [](auto &s) { s.SetDatabaseName(QStringLiteral("other")); }, true, true},
      {"a file on a server database", 3, file("/data/other.db"), true, false},
  };
  // The order is part of what is checked: the file list is cleared before heDatabaseChanged goes
  // out, and filters and views are refreshed after it.
  const QStringList refreshed = {
      QStringLiteral("B %1").arg(int(dvgClearFileList)), QStringLiteral("A %1").arg(int(heDatabaseChanged)),
      QStringLiteral("B %1").arg(int(dvgResetFilters)),  QStringLiteral("B %1").arg(int(dvgRefreshFilterFrames)),
      QStringLiteral("B %1").arg(int(dvgRefreshViews)),  QStringLiteral("B %1").arg(int(dvgResetMiB))};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // This object and the one in the opener are separate but share the settings store, so what the
    // window saves is visible after it closes.
    TRegTavrinDatabaseSettings settings;
    settings.SetDatabaseType(c.TypeBefore);
    settings.SetRecentAccessDatabase(QStringLiteral("/data/music.db"));
    settings.SetDatabaseName(QStringLiteral("music"));
    settings.SetDatabaseServerName(QStringLiteral("db1"));
    int opened = 0;
    RegisterToolWindow(QStringLiteral("DatabaseManagement"), [&](const TToolWindowRequest &) {
      ++opened;
      TRegTavrinDatabaseSettings saved;
      c.Edit(saved);
      return c.Saved;
    });
    Events.clear();
    // The result tells whether the database changed, not what the window answered: saving the same
    // file gives false. A cancelled window gives false even though the store was altered.
    EXPECT_EQ(ManageDatabases(QStringLiteral("Management...")), c.Changed);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Events, c.Changed ? refreshed : QStringList{});
  }

  // A running background cache stops while the window is open and may start again after it, whatever the window
  // answers; one not running is left alone.
  struct CacheSteps : TBackgroundCacheControl
  {
    // Shared with the opener below, so the list shows whether the window came between pause and
    // resume.
    QStringList &Steps;
    explicit CacheSteps(QStringList &ASteps) : Steps(ASteps) {}
    void PauseBackgroundCacheThread() override { Steps << QStringLiteral("pause"); }
    void ResumeBackgroundCacheThread() override { Steps << QStringLiteral("resume"); }
  };
  QStringList steps;
  CacheSteps cache(steps);
  for (const bool running : {true, false})
    for (const bool saved : {true, false}) {
      SCOPED_TRACE(std::string(running ? "running" : "idle") + (saved ? " saved" : " cancelled"));
      // This flag decides whether the cache is paused at all.
      DbSession().SetBackgroundCacheThreadActive(running);
      RegisterToolWindow(QStringLiteral("DatabaseManagement"), [&](const TToolWindowRequest &) {
        steps << QStringLiteral("window");
        return saved;
      });
      steps.clear();
      // The window edits nothing here, so the result is false even when it answers that it saved.
      EXPECT_FALSE(ManageDatabases(QStringLiteral("Management..."), &cache));
      EXPECT_EQ(steps, running ? (QStringList{QStringLiteral("pause"), QStringLiteral("window"), QStringLiteral("resume")})
                               : QStringList{QStringLiteral("window")});
    }
  DbSession().SetBackgroundCacheThreadActive(false);

  // Refused, with its reason, while files are being added or the library is synchronised: no window, no event.
  int opened = 0;
  // Would answer true if it were called, so a refusal that failed to stop the window would show in
  // the result as well as in the count.
  RegisterToolWindow(QStringLiteral("DatabaseManagement"), [&](const TToolWindowRequest &) { return ++opened > 0; });
  const auto &texts = TTavrinTranslationEngine::GetInstance();
  TTavrinSession::GetInstance()->SetAddingFiles(true);
  Messages.clear();
  Events.clear();
  EXPECT_FALSE(ManageDatabases(QStringLiteral("Management...")));
  // Switched off before the job is added, so that the second refusal comes from the
  // synchronisation alone and brings its own text, 48 and not 4.
  TTavrinSession::GetInstance()->SetAddingFiles(false);
  TJobList::GetInstance().AddJobItem(jtSynchronizing, QString(), QString());
  EXPECT_FALSE(ManageDatabases(QStringLiteral("Management...")));
  EXPECT_EQ(Messages, (QStringList{texts.ActionDMString(4), texts.ActionDMString(48)}));
  EXPECT_EQ(opened, 0);
  // A refusal must not refresh the views either.
  EXPECT_TRUE(Events.isEmpty());
}

TEST_F(ToolCommandsTest, ManagingCategoriesRefreshesAShownCustomBrowserAfterAChange)
{
  // Answers which view is shown, the one thing that decides here whether a change is followed by a
  // refresh.
  struct FakeSubView : TActiveViewQueries
  {
    TBrowserSubViews View;
    explicit FakeSubView(TBrowserSubViews AView) : View(AView) {}
    TBrowserSubViews ActiveSubView() const override { return View; }
  };
  struct Case
  {
    TBrowserSubViews View;
    bool Saved;
    QStringList Expected;
  };
  const QString refresh = QStringLiteral("B %1").arg(int(cbfRefreshView));
  // Each row after the first alters one condition: the window is cancelled, or another browser is
  // shown. Either is enough to hold the refresh back.
  const Case cases[] = {
      {bsvCustomBrowser, true, {refresh}}, {bsvCustomBrowser, false, {}}, {bsvAlbumBrowser, true, {}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.View) * 10 + int(c.Saved));
    SetActiveViewQueries(std::make_unique<FakeSubView>(c.View));
    RegisterToolWindow(QStringLiteral("CategoryManagement"), [&](const TToolWindowRequest &) { return c.Saved; });
    Events.clear();
    // The result is the window's answer, whichever view is shown; the view affects the event
    // alone.
    EXPECT_EQ(ManageCategories(QStringLiteral("Manage Categories...")), c.Saved);
    EXPECT_EQ(Events, c.Expected);
  }
  SetActiveViewQueries(nullptr);
}

TEST_F(ToolCommandsTest, AFormatShortcutPresetsTheConverterAndAPlainConvertKeepsIt)
{
  QWidget owner;
  TActionDataModule m(&owner);
  // Qt disables an action while it is invisible, and trigger() would then do nothing.
  m.TranscodeAction->setVisible(true);
  int converted = 0;
  // Takes the converter's place. The format shortcuts end in this handler too, so the count rises
  // with each row.
  m.SetHandler(m.TranscodeAction, [&] { ++converted; });
  struct Case
  {
    QAction *Action;
    int Mode;
  };
  // The rows build on one another. The MP3 shortcut stores pdtMP3 and the plain command after it
  // keeps that; the plain command at the end finds pdtFLAC from the shortcut before it.
  const Case cases[] = {{m.TranscodeMP3Action, pdtMP3},   {m.TranscodeAction, pdtMP3},
                        {m.TranscodeOggAction, pdtOgg},   {m.TranscodeWAVAction, pdtWAV},
                        {m.TranscodeFLACAction, pdtFLAC}, {m.TranscodeAction, pdtFLAC}};
  int runs = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Action->objectName().toStdString());
    c.Action->trigger();
    EXPECT_EQ(m.StoredTranscodeMode, c.Mode);
    EXPECT_EQ(converted, ++runs);
  }
}

TEST_F(ToolCommandsTest, TheExaminerComparesTheFirstTwoFilesAndTheConverterTakesItsPreset)
{
  QStringList examined;
  RegisterToolWindow(QStringLiteral("TagExaminer"), [&](const TToolWindowRequest &r) {
    examined = r.Files;
    return true;
  });
  const QString a = QStringLiteral("/m/a.mp3"), b = QStringLiteral("/m/b.flac"), c = QStringLiteral("/m/c.ogg");
  struct Case
  {
    QStringList Selected;
    QStringList Expected;
  };
  // The examiner is given two places whatever is selected: a missing file is passed as an empty
  // name, and a third file is dropped.
  const Case cases[] = {{{a}, {a, QString()}}, {{a, b}, {a, b}}, {{a, b, c}, {a, b}}, {{}, {QString(), QString()}}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.Selected.join(QLatin1Char(',')).toStdString());
    TToolFileList files(FDir + QStringLiteral("/cache"));
    for (const QString &f : k.Selected)
      files.AddFile(f, -1, false);
    // A marker that no selection produces, so that a window which did not open cannot pass on the
    // last round's files.
    examined = {QStringLiteral("not opened")};
    EXPECT_TRUE(InvokeTagExaminer(files));
    EXPECT_EQ(examined, k.Expected);
  }

  QString preset;
  QVariant ids;
  QStringList converted;
  RegisterToolWindow(QStringLiteral("Converter"), [&](const TToolWindowRequest &r) {
    preset = r.Mode;
    ids = r.Argument;
    converted = r.Files;
    return false; // closed without converting: the cached lists go all the same
  });
  // Puts one entry into the list cache, so that the count of 0 at the end shows that it was
  // dropped.
  TSQLDetailIDCacheClass::GetInstance().AddToCache(QStringLiteral("SELECT 1"), TIntegerList());
  TToolFileList files(FDir + QStringLiteral("/cache"));
  files.AddFile(a, 1, false);
  files.AddFile(c, 2, false);
  EXPECT_FALSE(InvokeConvertFiles(files, pdtOgg));
  // The preset reaches the window as a word in Mode, and the files' IDs go separately as Argument.
  EXPECT_EQ(preset, QStringLiteral("Ogg"));
  EXPECT_EQ(ids, QVariant(QVariantList{1, 2}));
  EXPECT_EQ(converted, (QStringList{a, c}));
  EXPECT_EQ(TSQLDetailIDCacheClass::GetInstance().Count(), 0);
}

// The Lyrics3 editor takes the selection's MP3 files that exist: none of them is refused (ActionDM 23), some
// others left out are told first (ActionDM 22); the views refresh only after the editor changed something.
TEST_F(ToolCommandsTest, TheLyrics3EditorTakesTheExistingMP3FilesAndSaysWhatItLeftOut)
{
  const QString mp3 = FDir + QStringLiteral("/a.mp3"), second = FDir + QStringLiteral("/b.MP3"),
                flac = FDir + QStringLiteral("/c.flac"), gone = FDir + QStringLiteral("/gone.mp3");
  // gone.mp3 is left unwritten on purpose; b.MP3 shows that the capital extension counts as MP3.
  for (const QString &f : {mp3, second, flac})
    WriteAll(f, "ID3");
  QList<TToolWindowRequest> opened;
  bool changed = false;
  RegisterToolWindow(QStringLiteral("Lyrics3Editor"), [&](const TToolWindowRequest &r) {
    opened << r;
    return changed;
  });
  const auto &texts = TestTranslation();
  // If both texts were the same, the cases below could not tell one message from the other.
  ASSERT_NE(texts.ActionDMString(22), texts.ActionDMString(23)) << "the two refusals read apart";
  using TSelection = QList<QPair<QString, int>>;
  struct Case
  {
    const char *Name;
    TSelection Selected;
    bool Changed;
    QStringList Messages, Opened;
    bool Refreshed;
  } cases[] = {
      {"nothing selected", {}, true, {}, {}, false},
      {"no usable file", {{flac, 3}, {gone, 4}}, true, {texts.ActionDMString(23)}, {}, false},
      {"only MP3 files, unchanged", {{mp3, 1}, {second, -1}}, false, {}, {mp3, second}, false},
      {"some left out, changed", {{flac, 3}, {mp3, 1}, {gone, 4}}, true, {texts.ActionDMString(22)}, {mp3}, true},
  };
  // In the last case c.flac fails by its type and gone.mp3 by not existing, so a.mp3 remains. The
  // user is told with text 22, the editor opens on one file and, as it changed something, the
  // views refresh once.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    opened.clear();
    Messages.clear();
    Events.clear();
    changed = c.Changed;
    EXPECT_EQ(InvokeLyrics3Editor(c.Selected, nullptr, QStringLiteral("Edit Lyrics3v2 Tags...")), c.Refreshed);
    EXPECT_EQ(Messages, c.Messages);
    // Nothing usable means no window at all, not a window with an empty list.
    EXPECT_EQ(opened.size(), c.Opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty()) {
      EXPECT_EQ(opened[0].Files, c.Opened);
      // The argument has one entry for each file that is opened, so it has to shrink together with
      // the file list.
      EXPECT_EQ(opened[0].Argument.toList().size(), c.Opened.size());
    }
    EXPECT_EQ(Events, c.Refreshed ? QStringList{QStringLiteral("B %1").arg(int(dvgRefreshViews))} : QStringList{});
  }
  // The editor stays open after its opener returned: the views refresh when it closes having written files.
  TToolWindowFinished finished;
  RegisterModelessToolWindow(QStringLiteral("Lyrics3Editor"), [&](const TToolWindowRequest &r) {
    // Keeps the callback to play the closing of the window later, when InvokeLyrics3Editor has
    // long returned.
    finished = r.Finished;
    return true;
  });
  for (const bool written : {false, true}) {
    SCOPED_TRACE(written);
    Events.clear();
    // Cleared in each round, so that the check below shows that this opening handed over a
    // callback.
    finished = nullptr;
    // For a window that stays open true means that it opened, not that it changed something.
    EXPECT_TRUE(InvokeLyrics3Editor({{mp3, 1}}, nullptr, QStringLiteral("Edit Lyrics3v2 Tags...")));
    EXPECT_EQ(Events, QStringList{}) << "nothing refreshes while it is open";
    ASSERT_TRUE(finished);
    finished(written, TToolFileList());
    EXPECT_EQ(Events, written ? QStringList{QStringLiteral("B %1").arg(int(dvgRefreshViews))} : QStringList{});
  }
  RegisterToolWindow(QStringLiteral("Lyrics3Editor"), {});
  Messages.clear();
  // Without an opener the command returns false and names the tool in its message.
  EXPECT_FALSE(InvokeLyrics3Editor({{mp3, 1}}, nullptr, QStringLiteral("Edit Lyrics3v2 Tags...")));
  EXPECT_EQ(Messages, QStringList{TActionDataModule::NotAvailableText(QStringLiteral("Edit Lyrics3v2 Tags..."))});
}

// The tools of their own subsystems open through their windows after the party-mode question (the splitter on the
// selected file); the two view commands cast their view's event, the plug-ins view taking the mode's check mark.
TEST_F(ToolCommandsTest, TheOtherToolsOpenTheirWindowsAndTheViewCommandsCastTheirEvents)
{
  TActionDataModule m(nullptr);
  // Stands for the selected track; of the four tools in the table the splitter is the one that
  // gets it as its file.
  struct OneFile : TNavigationSources
  {
    QString SelectedFilename() const override { return QStringLiteral("/m/mix.mp3"); }
  };
  SetNavigationSources(std::make_unique<OneFile>());
  const std::tuple<QAction *, const char *, QStringList> tools[] = {
      {m.CDRipAction, "CDRipper", {}},
      {m.TagExporterAction, "TagExporter", {}},
      {m.ExportImportPlayerDataAction, "PlayDataExport", {}},
      {m.SubtrackSplitterAction, "SubtrackSplitter", {QStringLiteral("/m/mix.mp3")}},
  };
  // Made visible because Qt disables an invisible action, which would swallow the trigger below.
  m.CDRipAction->setVisible(true);
  for (const auto &[action, window, files] : tools) {
    // Each tool goes through three steps: it opens, it is refused under party mode, and with its
    // window taken away it reports that it is not available.
    SCOPED_TRACE(window);
    QList<QStringList> opened;
    RegisterToolWindow(QLatin1String(window), [&](const TToolWindowRequest &r) {
      opened << r.Files;
      return true;
    });
    action->trigger();
    EXPECT_EQ(opened, QList<QStringList>{files});
    // Refused under party mode without its password: no window.
    TTavrinSession::GetInstance()->SetPartyModeActive(true);
    SetPartyModePasswordExecHook([](TPartyModePasswordForm *) { return int(QDialog::Rejected); });
    action->trigger();
    SetPartyModePasswordExecHook({});
    TTavrinSession::GetInstance()->SetPartyModeActive(false);
    // Still the one opening from before party mode; the refused trigger added none.
    EXPECT_EQ(opened.size(), 1);
    // Party mode is already off, so the message that follows comes from the missing window and not
    // from the password.
    RegisterToolWindow(QLatin1String(window), {});
    Messages.clear();
    action->trigger();
    EXPECT_EQ(Messages, QStringList{TActionDataModule::NotAvailableText(action->text())});
  }
  SetNavigationSources(nullptr);

  Events.clear();
  // Sets a mode to begin with, so that leaving it alone and clearing it can be told apart below.
  m.ViewCoverflowAction->setChecked(true);
  m.ViewIPodAction->trigger();
  EXPECT_TRUE(m.ViewCoverflowAction->isChecked()) << "the iPod view leaves the modes alone";
  // The plug-ins view counts as a mode of its own: it takes the check mark from the other four.
  // The iPod command casts its event without doing so.
  m.ViewPluginsAction->trigger();
  EXPECT_EQ(Events, (QStringList{QStringLiteral("B %1").arg(int(dvgViewIpod)), QStringLiteral("B %1").arg(int(dvgViewPlugin))}));
  for (QAction *mode : {m.ViewDetailsAction, m.ViewAlbumDetailsAction, m.ViewThumbnailsAction, m.ViewCoverflowAction})
    EXPECT_FALSE(mode->isChecked());
  EXPECT_TRUE(m.ViewPluginsAction->isChecked());
}

// The opening view hears once that the window closed: a modal window when its opener returns, with its answer;
// one that stays open when it closes, with what it tells (its renamed files too); one that did not open at once,
// unchanged; a window without an opener never opened, so nothing follows.
TEST_F(ToolCommandsTest, ToolWindowsTellTheOpeningViewOnceTheyClosed)
{
  const QString name = QStringLiteral("FinishedProbe");
  // Holds the callback that a window was given, so the test can close that window later.
  TToolWindowFinished later;
  struct TCase
  {
    const char *Name;
    bool Modeless, Opens, Registered;
    QStringList Heard; // before the window closes itself
  } cases[] = {
      {"modal, saved", false, true, true, {QStringLiteral("true 0")}},
      {"modal, cancelled", false, false, true, {QStringLiteral("false 0")}},
      {"stays open", true, true, true, {}},
      {"stays shut", true, false, true, {QStringLiteral("false 0")}},
      {"no opener", false, false, false, {}},
  };
  QStringList messages;
  // Replaces the fixture's interceptor, so these texts are collected in the local list.
  SetMessageInterceptor([&](const TMessageRequest &r) {
    messages << r.Text;
    return TMessageAnswer{QMessageBox::Ok, false};
  });
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    later = {};
    // The opener stores the callback and does not call it, so whatever is heard before
    // OpenToolWindow returns comes from OpenToolWindow itself. opens is captured by value, the
    // rest by reference.
    const TToolWindowOpener opener = [&, opens = c.Opens](const TToolWindowRequest &ARequest) {
      later = ARequest.Finished;
      return opens;
    };
    if (!c.Registered)
      RegisterToolWindow(name, {});
    else if (c.Modeless)
      RegisterModelessToolWindow(name, opener);
    else
      RegisterToolWindow(name, opener);
    QStringList heard;
    TToolWindowRequest request;
    // Notes the answer and the number of files, so "true 0" is a change without a list of renamed
    // files.
    request.Finished = [&](bool AChanged, const TToolFileList &AFiles) {
      heard << QStringLiteral("%1 %2").arg(AChanged ? "true" : "false").arg(AFiles.Count());
    };
    messages.clear();
    EXPECT_EQ(OpenToolWindow(name, request, QStringLiteral("Probe")), c.Opens);
    // A modal window has closed when its opener returns, and one that stayed shut will not close
    // later, so both are reported at once. One that is open stays silent, and an unregistered one
    // has nothing to report.
    EXPECT_EQ(heard, c.Heard);
    // The missing opener is the one case in which the user gets a message.
    EXPECT_EQ(messages.size(), c.Registered ? 0 : 1);
    if (c.Modeless && c.Opens) {
      ASSERT_TRUE(later);
      TToolFileList renamed;
      // One file renamed from a.mp3 to b.mp3; the list travels with the callback and arrives as
      // "true 1".
      renamed.AddFileEx(QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QString(), 4, true, true, false);
      later(true, renamed);
      EXPECT_EQ(heard, QStringList{QStringLiteral("true 1")});
    }
  }
  // The interceptor refers to the local list of messages, so it must not stay in place after the
  // test body ends.
  SetMessageInterceptor({});
  RegisterToolWindow(name, {});
}

} // namespace
} // namespace tavrin::test
