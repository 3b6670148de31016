// What the commands read of the program's views through their contexts: the search view's all-fields condition
// finds a value in any searched field of a file library (a quote in it stays a value) and nothing else; a view
// that is not made takes no tool command, which then stays with the library list; a file browser in view runs its
// own action for each command it has one for; the album views hand their own selection to the tools.

#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "common/GlobalLibraryModules.h"
#include "query/ui/SimpleSearchBrowserViewFrame.h"

#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseSchema.h"
#include "platform_ado/AdoTestEngines.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationSources.h"
#include "shell/commands/ToolCommands.h"
#include "shell/commands/ToolWindows.h"
#include "tageditor/editor/TagEditorCommand.h"
#include "tageditor/spreadsheet/SpreadsheetTaggerCommand.h"
#include "tracklists/filebrowser/FBFileList.h"

#include <QAction>

#include "ui/forms/MessageBoxesTesting.h"
#include "viewkit/selection/SelectionManager.h"

#include <gtest/gtest.h>

#include <set>

namespace tavrin::test {
namespace {

TEST(NavigationSelection, TheAllFieldsSearchFindsTheValueInAnyFieldOfTheLibrary)
{
  ASSERT_EQ(TDatabaseConnection::ConnectionType(), dtAccess) << "the program's engine is the file database";
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  con.Open();
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType) VALUES (1, 'L', 0)"));
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'V')"));
  // The value in one field of each track; track 5 has a near neighbour only.
  const QString value = QStringLiteral("O'Brien");
  struct Row
  {
    int ID;
    const char *Field;
    QString Text;
  };
  const Row rows[] = {{1, "artist", value},
                      {2, "album", QStringLiteral("Best of ") + value},
                      {3, "title", value + QStringLiteral(" Live")},
                      {4, "genre", value},
                      {5, "artist", QStringLiteral("OBrien")}};
  for (const Row &r : rows)
    con.Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, filename, path, %1) VALUES (?, 1, "
                               "'f.mp3', '/music/', ?)")
                    .arg(QString::fromLatin1(r.Field)),
                {r.ID, r.Text});
  // Until the search view is made, no condition; then the view's own.
  EXPECT_TRUE(NavigationSources().SearchAllSQL(QStringLiteral("%x%")).IsEmpty());
  const auto search = TTavrinAbstractBrowserSubViewFrame::CreateView<TSimpleSearchBrowserViewFrame>(false);
  const TSQLCondition where = NavigationSources().SearchAllSQL(QLatin1Char('%') + value + QLatin1Char('%'));
  ASSERT_FALSE(where.IsEmpty());
  std::set<int> ids;
  auto rs = con.Query(QStringLiteral("SELECT detail_id FROM tblDetail WHERE ") + where.SQL, where.Values);
  for (; !rs->Eof(); rs->MoveNext())
    ids.insert(rs->Field(0).toInt());
  EXPECT_EQ(ids, (std::set<int>{1, 2, 3, 4}));
  SetNavigationSources(nullptr);
  SetToolCommandViews(nullptr);
}

TEST(NavigationSelection, AToolCommandGoesToTheFileBrowserInViewOnlyWhenItIsMadeAndHasItsOwn)
{
  TTavrinSession &session = *TTavrinSession::GetInstance();
  struct Case
  {
    TMusicExplorerView Explorer;
    TTracklistViewMode Mode;
  };
  for (const Case &c : {Case{mevFileBrowser, tvmDetails}, Case{mevDatabase, tvmThumbnails},
                        Case{mevDatabase, tvmAlbumDetails}}) {
    SCOPED_TRACE(std::to_string(c.Explorer) + " " + std::to_string(c.Mode));
    session.SetMusicExplorerView(c.Explorer);
    session.SetTracklistViewMode(c.Mode);
    for (const char *action : {"TagEditorAction", "actMPEGAnalyzer", "FN2TAction"})
      EXPECT_FALSE(ToolCommandTakenByView(QString::fromLatin1(action))) << action;
  }
  // A file browser made and shown takes the commands its own actions answer, and only those.
  session.SetMusicExplorerView(mevFileBrowser);
  session.SetTracklistViewMode(tvmDetails);
  {
    std::unique_ptr<TFBFileList> files = TTavrinAbstractBrowserSubViewFrame::CreateView<TFBFileList>(false);
    ASSERT_EQ(TFBFileList::LiveInstance(), files.get());
    struct Case
    {
      const char *Command, *Own; // the own action, "" for a command it has none for
    };
    const Case cases[] = {{"TagEditorAction", "TagEditorAction"},
                          {"FileListTaggerAction", "TagEditorSmAction"},
                          {"actFRWizard", "FileRenameWizardAction"},
                          {"actMPEGAnalyzer", "MP3AnalyzerAction"},
                          {"actCDBWizard", ""}};
    for (const Case &c : cases) {
      SCOPED_TRACE(c.Command);
      int ran = 0;
      QAction *own = *c.Own ? files->Action(QString::fromLatin1(c.Own)) : nullptr;
      if (*c.Own) {
        ASSERT_NE(own, nullptr);
        QObject::connect(own, &QAction::triggered, own, [&ran] { ++ran; });
      }
      EXPECT_EQ(ToolCommandTakenByView(QString::fromLatin1(c.Command)), *c.Own != 0);
      EXPECT_EQ(ran, *c.Own ? 1 : 0);
      if (own)
        QObject::disconnect(own, &QAction::triggered, own, nullptr);
    }
  }
  session.SetMusicExplorerView(mevDatabase);
  SetNavigationSources(nullptr);
  SetToolCommandViews(nullptr);
}

// In the album views the main menu's tools take the view's own selected tracks (what the selection source hands
// over in those modes), never the hidden library list's.
TEST(NavigationSelection, TheAlbumViewsHandTheirOwnSelectionToTheTools)
{
  QWidget owner;
  TActionDataModule actions(&owner);
  TActionDataModule::SetInstance(&actions);
  InstallTagEditorCommands(actions, test::GlobalLibraryModules());
  InstallSpreadsheetTaggerCommands(actions, test::GlobalLibraryModules(), {});
  const QList<QPair<QString, int>> own = {{QStringLiteral("/albums/1.mp3"), 11}, {QStringLiteral("/albums/2.mp3"), 12}};
  actions.SetSelectedToolFiles([&](bool) { return own; });
  QStringList opened;
  for (const char *w : {"TagEditor", "SpreadsheetTagger", "FileNameToTag", "MPEGAnalyzer", "AudioCDBurner"})
    RegisterToolWindow(QString::fromLatin1(w), [&opened, w](const TToolWindowRequest &r) {
      QStringList ids;
      for (const QVariant &id : r.Argument.toList())
        ids << id.toString();
      opened << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(w), r.Files.join(u','), ids.join(u','));
      return false;
    });
  TTavrinSession &session = *TTavrinSession::GetInstance();
  session.SetMusicExplorerView(mevDatabase);
  struct Case
  {
    TTracklistViewMode Mode;
    QAction *Action;
    const char *Window, *Ids; // the burner is handed the files alone
  };
  const Case cases[] = {{tvmThumbnails, actions.TagEditorAction, "TagEditor", "11,12"},
                        {tvmAlbumDetails, actions.FileListTaggerAction, "SpreadsheetTagger", "11,12"},
                        {tvmAlbumDetails, actions.FN2TAction, "FileNameToTag", "11,12"},
                        {tvmThumbnails, actions.actMPEGAnalyzer, "MPEGAnalyzer", "11,12"},
                        {tvmAlbumDetails, actions.actCDBWizard, "AudioCDBurner", ""},
                        // The cover flow's tracks, not the hidden library list's selection.
                        {tvmCoverflow, actions.TagEditorAction, "TagEditor", "11,12"},
                        {tvmCoverflow, actions.FileListTaggerAction, "SpreadsheetTagger", "11,12"},
                        {tvmCoverflow, actions.FN2TAction, "FileNameToTag", "11,12"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Action->objectName().toStdString());
    session.SetTracklistViewMode(c.Mode);
    opened.clear();
    c.Action->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("%1 /albums/1.mp3,/albums/2.mp3 %2")
                                      .arg(QString::fromLatin1(c.Window), QString::fromLatin1(c.Ids))});
  }
  // A file a running job holds keeps the tool closed, as it does for the library list's selection; a file with
  // pending tag jobs opens it only once the user had them applied.
  struct TJobs : TSelectionJobChecks
  {
    bool FileIsInJobList(const QString &AFilename) override { return AFilename == Held; }
    bool FileIsInPendingJobList(const QString &AFilename) override { return AFilename == Pending; }
    void ApplyAllPendingJobs() override { ++Applied; }
    QString Held, Pending;
    int Applied = 0;
  };
  auto owned = std::make_unique<TJobs>();
  TJobs &jobs = *owned;
  SetSelectionJobChecks(std::move(owned));
  int answer = mrNo;
  SetMessageInterceptor([&answer](const TMessageRequest &) { return TMessageAnswer{answer, false}; });
  session.SetTracklistViewMode(tvmThumbnails);
  jobs.Held = QStringLiteral("/albums/2.mp3");
  opened.clear();
  actions.TagEditorAction->trigger();
  EXPECT_TRUE(opened.isEmpty()) << "a file a job holds";
  jobs.Held.clear();
  jobs.Pending = QStringLiteral("/albums/1.mp3");
  actions.TagEditorAction->trigger();
  EXPECT_TRUE(opened.isEmpty()) << "the pending jobs not applied";
  EXPECT_EQ(jobs.Applied, 0);
  answer = mrYes;
  actions.TagEditorAction->trigger();
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(jobs.Applied, 1);
  SetMessageInterceptor({});
  SetSelectionJobChecks(nullptr);

  session.SetTracklistViewMode(tvmDetails);
  for (const char *w : {"TagEditor", "SpreadsheetTagger", "FileNameToTag", "MPEGAnalyzer", "AudioCDBurner"})
    RegisterToolWindow(QString::fromLatin1(w), {});
  TActionDataModule::SetInstance(nullptr);
  SetNavigationSources(nullptr);
  SetToolCommandViews(nullptr);
}

} // namespace
} // namespace tavrin::test
