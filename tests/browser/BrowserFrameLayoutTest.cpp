// The frame's construction, first start, "toolbars.ini" (read back by Python's configparser, restored exactly,
// damaged files), the last view, the column templates, and the stand-ins where no factory is registered.

#include "BrowserFrameFixture.h"

#include "shell/views/NavigationBar.h"
#include "shell/views/StandInSubView.h"
#include "browser/frame/TavrinBrowserViewFrameTesting.h"
#include "shell/views/ViewManager.h"

#include <QDockWidget>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTabBar>

namespace tavrin::test {
namespace {

using BrowserFrameLayoutTest = BrowserFrameTest;

// Asks for visibility relative to the inner window: the result tells whether the dock itself is
// switched on, whatever the state of the windows around it.
bool DockShown(TTavrinBrowserViewFrame &AFrame, const char *AName)
{
  return AFrame.Dock(QString::fromLatin1(AName))->isVisibleTo(AFrame.Inner());
}

TEST_F(BrowserFrameLayoutTest, FirstStartShowsTheDefaultLayout)
{
  // With a file present the test would check a restored layout and not the defaults.
  ASSERT_FALSE(QFileInfo::exists(TTavrinBrowserViewFrame::ToolbarsIniPath()));
  TTavrinBrowserViewFrame &f = Make();
  EXPECT_TRUE(DockShown(f, "BottomTBXDockablePanel"));
  EXPECT_TRUE(DockShown(f, "LefTSpTBXMultiDockablePanel"));
  EXPECT_TRUE(DockShown(f, "RighTSpTBXMultiDockablePanel"));
  EXPECT_FALSE(DockShown(f, "APICTBXDockablePanel"));
  EXPECT_FALSE(DockShown(f, "PluginsTBXDockablePanel"));
  EXPECT_TRUE(f.NavigationEmbedPanel()->isVisibleTo(&f));
  // The height with large icons; the small bar takes 44.
  EXPECT_EQ(f.NavigationEmbedPanel()->height(), 74);
  EXPECT_EQ(f.RightDockWidth(), 310);
  EXPECT_EQ(f.ActiveSubView(), bsvCustomBrowser);
  EXPECT_EQ(f.LeftViewManager().ActiveViewName(), QStringLiteral("CustomBrowser"));
  EXPECT_EQ(f.TrackListViewManager().ActiveViewName(), QStringLiteral("DatabaseBrowserFileList"));
  EXPECT_EQ(f.RightViewManager().ActiveViewName(), QStringLiteral("EAR"));
  EXPECT_EQ(f.PlayQueueViewManager().ActiveViewName(), QStringLiteral("Now Playing"));
  // The tool tip is the view name of the page shown, and a fake answers "View " plus its name.
  EXPECT_EQ(f.Dock(QStringLiteral("LefTSpTBXMultiDockablePanel"))->toolTip(), QStringLiteral("View CustomBrowser"));
  // The frame heard the browser events before every view: it registered first.
  EXPECT_TRUE(CallsOf(QStringLiteral("CustomBrowser")).contains(QStringLiteral("ShowView")));
  // Registered as the Part's table says: the music browser's sidebar and the quick filter hear no events.
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("MIB:Create(0)")));
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("SimpleSearch:Create(1)")));
}

TEST_F(BrowserFrameLayoutTest, ViewsWithoutAFactoryAreStandIns)
{
  // Takes out the fakes registered by SetUp. This has to happen before Make, because the frame
  // creates its views there.
  for (const QString &name : AllFrameViewNames())
    SetBrowserSubViewFactory(name, nullptr);
  TTavrinBrowserViewFrame &f = Make();
  for (const QString &name : AllFrameViewNames()) {
    SCOPED_TRACE(name.toStdString());
    auto *standIn = dynamic_cast<TStandInSubViewFrame *>(f.View(name));
    ASSERT_NE(standIn, nullptr);
    EXPECT_TRUE(standIn->NotBuiltLabel()->text().contains(QStringLiteral("not built yet")));
  }
  // Queries answer nothing of views that are not there.
  EXPECT_EQ(f.SelectedLibraryID(), -1);
  EXPECT_EQ(f.GetActiveAlbumID(), -1);
  EXPECT_TRUE(f.SelectedFilename().isEmpty());
  EXPECT_EQ(f.CurrentlyShownAlbums(), -1);
  // The navigation bar with its six view icons.
  ASSERT_NE(f.NavBar(), nullptr);
  // The icons are numbered from 1, not from 0.
  for (int k = 1; k <= 6; ++k)
    EXPECT_FALSE(f.NavBar()->Icon(k)->pixmap().isNull()) << k;
  // Every view key still shows its page.
  for (const char *action : {"CustomBrowserViewAction", "ArtistBrowserAction", "AlbumBrowserAction", "MIBViewAction",
                             "PlaylistViewAction", "SimpleSearchAction"}) {
    FrameAction(action)->trigger();
    EXPECT_TRUE(f.LeftViewManager().ActiveView()->Frame()->isVisible()) << action;
  }
}

TEST_F(BrowserFrameLayoutTest, AFailingBrowserIsLeftOutAndItsCommandDisabled)
{
  Log.Failing = {QStringLiteral("AlbumBrowser"), QStringLiteral("ArtistBrowser")};
  // 1 is the album browser, which cannot be made here. The frame then stays without an active view
  // and does not fall back to another browser, as the undefined sub-view below shows.
  Glo()->Reg()->SetPREFS_LastView(1);
  TTavrinBrowserViewFrame &f = Make();
  EXPECT_EQ(f.View(QStringLiteral("AlbumBrowser")), nullptr);
  EXPECT_FALSE(FrameAction("AlbumBrowserAction")->isEnabled());
  EXPECT_FALSE(FrameAction("ArtistBrowserAction")->isVisible());
  EXPECT_EQ(f.ActiveSubView(), bsvUndefined);
  EXPECT_EQ(f.CurrentlyShownAlbums(), -1);
}

// "toolbars.ini" as Python's configparser reads it: every section with its values, as JSON.
QJsonObject ReadIniWithPython(const QString &APath)
{
  // A parser independent of the frame reads the file, so an error shared by the frame's own writer
  // and reader cannot hide.
  QProcess p;
  // optionxform = str keeps the case of the keys, without which "Visible" would arrive as
  // "visible" and the lookups would find nothing. Switching interpolation off leaves percent signs
  // in the values as they are. configparser passes over a file it cannot find without an error, so
  // the caller checks first that the file exists.
  p.start(QStringLiteral("python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import configparser, json, sys\n"
                          "c = configparser.ConfigParser(interpolation=None)\n"
                          "c.optionxform = str\n"
                          "c.read(sys.argv[1], encoding='utf-8')\n"
                          "print(json.dumps({s: dict(c[s]) for s in c.sections()}))\n"),
           APath});
  EXPECT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // Output that is no JSON gives an empty object, and the caller's check for the "toolbars"
  // section then fails.
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

TEST_F(BrowserFrameLayoutTest, ToolbarsIniIsReadByConfigparserAndRestoredExactly)
{
  {
    // The reference is confined to this block because End destroys the frame it refers to.
    TTavrinBrowserViewFrame &f = Make();
    // Both switches go against the defaults, one dock from hidden to shown and the other from
    // shown to hidden, so a layout that merely fell back to the defaults could not pass. The same
    // holds for the right width, 290 in place of 310.
    FrameAction("ToggleAPICAction")->trigger();
    FrameAction("BottomBarAction")->trigger();
    f.SetLeftDockWidth(333);
    f.SetRightDockWidth(290);
    QApplication::processEvents();
    EXPECT_EQ(f.LeftDockWidth(), 333);
    // Must come before End, while the frame still knows its width; the stored 333 is checked again
    // after the restart.
    f.StoreCurrentLSBSize(); // as the main window does when it closes
    End();
  }
  const QString ini = TTavrinBrowserViewFrame::ToolbarsIniPath();
  ASSERT_TRUE(QFileInfo::exists(ini));
  const QJsonObject sections = ReadIniWithPython(ini);
  ASSERT_TRUE(sections.contains(QStringLiteral("toolbars")));
  EXPECT_FALSE(sections[QStringLiteral("toolbars")].toObject()[QStringLiteral("State")].toString().isEmpty());
  // A null Size means that the size of this dock is not checked.
  struct TExpect
  {
    const char *Section;
    const char *Visible;
    const char *Place;
    const char *Size;
  };
  // Each section is named "toolbars" plus the name of the dock, so "APICTBXDockablePanel" is found
  // under "toolbarsAPICTBXDockablePanel". A hidden dock still has its place written: the bottom
  // panel has Visible 0 and Place "bottom".
  const TExpect expected[] = {
      {"toolbarsLefTSpTBXMultiDockablePanel", "1", "left", "333"},
      {"toolbarsRighTSpTBXMultiDockablePanel", "1", "right", "290"},
      {"toolbarsBottomTBXDockablePanel", "0", "bottom", nullptr},
      {"toolbarsAPICTBXDockablePanel", "1", "left", nullptr},
      {"toolbarsPluginsTBXDockablePanel", "0", "right", nullptr},
      {"toolbarsTrackFilterTBXDockablePanel", "0", "top", nullptr},
  };
  for (const TExpect &e : expected) {
    SCOPED_TRACE(e.Section);
    const QJsonObject s = sections[QString::fromLatin1(e.Section)].toObject();
    EXPECT_EQ(s[QStringLiteral("Visible")].toString(), QString::fromLatin1(e.Visible));
    EXPECT_EQ(s[QStringLiteral("Place")].toString(), QString::fromLatin1(e.Place));
    if (e.Size) {
      EXPECT_EQ(s[QStringLiteral("Size")].toString(), QString::fromLatin1(e.Size));
    }
  }
  // Settings written at the end: the widths and the right tab.
  EXPECT_EQ(Glo()->Reg()->PREFS_LeftSideBarWidth(), 333);
  EXPECT_EQ(Glo()->Reg()->PREFS_RightSideBarWidth(), 290);

  Restart();
  TTavrinBrowserViewFrame &again = Make();
  EXPECT_TRUE(DockShown(again, "APICTBXDockablePanel"));
  EXPECT_FALSE(DockShown(again, "BottomTBXDockablePanel"));
  // The command's check mark has to follow the restored dock, or the next click would seem to do
  // nothing.
  EXPECT_FALSE(FrameAction("BottomBarAction")->isChecked());
  EXPECT_EQ(again.RightDockWidth(), 290);
  // The left width is the one the music explorer keeps, stored when the view was left.
  EXPECT_EQ(Glo()->Reg()->MediaLibraryLSBSize(), 333);
  EXPECT_EQ(again.LeftDockWidth(), 333);
}

TEST_F(BrowserFrameLayoutTest, DamagedToolbarsIniGivesTheDefaultsAndAJournalLine)
{
  // The damage goes from coarse to fine: binary bytes, a state that is not base64, proper base64
  // of only five bytes, text without a section, and a file whose only section is a foreign one.
  // The first case starts with a zero byte, where a plain C string would end, so its length of 12
  // is given.
  const QByteArray cases[] = {
      QByteArray("\x00\xff garbage \x01", 12),
      "[toolbars]\nState=not base64 !!!\n",
      "[toolbars]\nState=" + QByteArray("short").toBase64() + "\n",
      "no section at all\n",
      "[otherSection]\nVisible=1\n",
  };
  for (const QByteArray &text : cases) {
    SCOPED_TRACE(text.toStdString());
    // The journal has to be there before the frame is made, since the damaged file is reported
    // while the frame reads it.
    CreateJournal(false);
    // No frame has run yet in the first round, so the folder may still be missing.
    QDir().mkpath(QFileInfo(TTavrinBrowserViewFrame::ToolbarsIniPath()).path());
    QFile file(TTavrinBrowserViewFrame::ToolbarsIniPath());
    // Ending the frame writes the file anew, so each round has to replace the whole content with
    // its own damage.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    // Closing writes the buffered bytes out before the frame opens the file.
    file.close();
    TTavrinBrowserViewFrame &f = Make();
    // These are the same defaults as on a first start: nothing from the damaged file may get
    // through, not even in part.
    EXPECT_FALSE(DockShown(f, "APICTBXDockablePanel"));
    EXPECT_FALSE(DockShown(f, "PluginsTBXDockablePanel"));
    EXPECT_TRUE(DockShown(f, "LefTSpTBXMultiDockablePanel"));
    EXPECT_TRUE(DockShown(f, "BottomTBXDockablePanel"));
    EXPECT_EQ(f.ActiveSubView(), bsvCustomBrowser);
    QFile journal(GetLogFolder() + JournalFileName());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_TRUE(journal.readAll().contains("is damaged")) << "no journal line for the damaged file";
    // The frame goes before the journal, so the journal is there for as long as the frame is.
    End();
    FreeJournal();
  }
}

TEST_F(BrowserFrameLayoutTest, LastViewAndTracklistModeComeBack)
{
  struct TCase
  {
    int LastView;
    TBrowserSubViews Shown;
  };
  // The stored numbers are not in the order of the navigation bar: the album browser is 1 here but
  // item 3 there. Values outside 1 to 6, here 0, -3 and 99, leave the frame without an active
  // view.
  const TCase cases[] = {{1, bsvAlbumBrowser}, {2, bsvCustomBrowser}, {3, bsvSimpleSearch}, {4, bsvPlaylistBrowser},
                         {5, bsvMusicInformationBrowser}, {6, bsvArtistBrowser}, {99, bsvUndefined}, {0, bsvUndefined},
                         {-3, bsvUndefined}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.LastView);
    // Set in every round before Make, because the frame reads the last view while it starts.
    Glo()->Reg()->SetPREFS_LastView(c.LastView);
    Glo()->Reg()->SetPREFS_TracklistMode(2);
    TTavrinBrowserViewFrame &f = Make();
    EXPECT_EQ(f.ActiveSubView(), c.Shown);
    // The stored track-list mode 2 comes back as thumbnails, also where the last view is not a
    // valid one.
    EXPECT_EQ(TTavrinSession::GetInstance()->TracklistViewMode(), tvmThumbnails);
    End();
  }
}

TEST_F(BrowserFrameLayoutTest, ColumnTemplatesAreRecreatedFromTheResourceAndEditedOnesKept)
{
  // A folder of small files takes the place of the built-in resource, each with a text of its own,
  // so the content of a made template tells which default it came from.
  const QString resources = MakeTempDir(QStringLiteral("columnres"));
  const std::pair<const char *, const char *> defaults[] = {
      {"AlbumBrowserColumns", "<columns album/>"}, {"MusicLibraryColumns", "<columns library/>"},
      {"IPodColumns", "<columns ipod/>"},          {"AlbumDetailColumns", "<columns details/>"},
      {"FileBrowserColumns", "<columns files/>"},
  };
  for (const auto &[name, text] : defaults) {
    QFile f(resources + QLatin1Char('/') + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  SetColumnTemplateResourceFolder(resources);
  const QString folder = MakeTempDir(QStringLiteral("columns"));
  struct TCase
  {
    const char *File;
    int Kind;
    const char *Expected;
  };
  // A known file name decides before the kind does: "MusicLibrary.xml" and "Plain.xml" are both of
  // kind 4, but the first gets the library columns and the second the album columns. For other
  // names the kind chooses, so "Mine.xml" with 18 gets the iPod columns and "Other.xml" with 17
  // the details.
  const TCase cases[] = {
      {"AlbumBrowser.xml", 4, "<columns album/>"}, {"MusicLibrary.xml", 4, "<columns library/>"},
      {"ipod.xml", 18, "<columns ipod/>"},         {"Mine.xml", 18, "<columns ipod/>"},
      {"Other.xml", 17, "<columns details/>"},     {"Plain.xml", 4, "<columns album/>"},
      {"Files.xml", 3, "<columns files/>"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.File);
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(c.File);
    // The folder starts out empty, so each call meets a missing file and has to make it.
    TTavrinBrowserViewFrame::EnsureColumnTemplateFile(path, c.Kind);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(c.Expected));
  }
  // An edited template stays; a deleted one comes back.
  const QString edited = folder + QStringLiteral("/AlbumBrowser.xml");
  {
    // The block closes the file, so the edited text is on disk before the next call looks at it.
    QFile f(edited);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<columns mine/>");
  }
  // Only the presence of the file counts: its content differs from the default and must survive.
  TTavrinBrowserViewFrame::EnsureColumnTemplateFile(edited, 4);
  QFile keep(edited);
  ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
  EXPECT_EQ(keep.readAll(), QByteArray("<columns mine/>"));
  QFile::remove(folder + QStringLiteral("/MusicLibrary.xml"));
  TTavrinBrowserViewFrame::EnsureColumnTemplateFile(folder + QStringLiteral("/MusicLibrary.xml"), 4);
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/MusicLibrary.xml")));
  // Without the resource nothing is made, and nothing raises.
  TTavrinBrowserViewFrame::EnsureColumnTemplateFile(folder + QStringLiteral("/Coverflow.xml"), 4);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Coverflow.xml")));
  // The folder is set for the whole process, not for this test alone, so it has to be put back.
  SetColumnTemplateResourceFolder(QString());
}

TEST_F(BrowserFrameLayoutTest, NavigationBarSizeAndSelectionSurviveARebuild)
{
  TTavrinBrowserViewFrame &f = Make();
  // Moves the selection to the third item, so that its survival below can be told from a bar that
  // starts afresh.
  FrameAction("AlbumBrowserAction")->trigger();
  EXPECT_EQ(f.NavBar()->SelectedItem(), 3);
  Glo()->Reg()->SetPREFS_SmallNavigationBar(true);
  // The new setting takes effect through this call. The bar shrinks from a height of 74 to 44 and
  // has to take over the selected item.
  f.UpdateSettingsForAllSubviews();
  EXPECT_TRUE(f.NavBar()->IsSmall());
  EXPECT_EQ(f.NavigationEmbedPanel()->height(), 44);
  EXPECT_EQ(f.NavBar()->SelectedItem(), 3);
}

} // namespace
} // namespace tavrin::test
