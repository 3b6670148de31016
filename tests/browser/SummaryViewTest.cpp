// The summary sidebar: its XML and pages checked against xmllint and xsltproc, the places it writes nothing,
// its clean-up, where its links go, and its texts for a missing or broken skin.
#include "browser/summary/SummaryItems.h"
#include "browser/summary/SummaryPages.h"
#include "browser/summary/SummarySources.h"
#include "browser/summary/SummaryViewFrame.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/ActiveViewQueries.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "foundation/UserFolders.h"
#include "platform/webview/WebView.h"

#include "browser/BrowserTestLibrary.h"
#include "common/TestSupport.h"
#include "common/WebEngineSanitizerOptions.h"
#include "common/WebPageScript.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

namespace tavrin::test {
namespace {

// Answers the view's questions as a test sets them, and records which item XML it was asked for.
class TSummaryTestSources : public TSummarySources
{
public:
  // Both start on, so pages are written unless a test turns one off; either one off is enough to
  // keep the view silent.
  bool Sidebar = true, Active = true;
  // A list without an entry counts as empty, and its selection info is a default TSelectionStruct.
  std::map<TSummaryList, int> Counts;
  std::map<TSummaryList, TSelectionStruct> Infos;
  // The same id answers for whichever list is asked. The library track test inserts its row as
  // detail_id 7 to match.
  int SelectedID = 7;
  std::optional<QByteArray> TrackXML;  // written by WriteTrackXML when set
  std::optional<QString> ItemXML;      // album and artist XML
  QList<int> TrackIDsAsked;

  bool RightSidebarActive() const override { return Sidebar; }
  bool IsSummaryActive() const override { return Active; }
  int GetSelectedCount(TSummaryList AList) const override { return Counts.count(AList) ? Counts.at(AList) : 0; }
  int GetSelectedID(TSummaryList) const override { return SelectedID; }
  TSelectionStruct GetSelectionInfo(TSummaryList AList) const override
  {
    return Infos.count(AList) ? Infos.at(AList) : TSelectionStruct();
  }
  bool LibraryTrackXML = false;        // the program's own track summary from the library
  bool WriteTrackXML(int ATrackID, const QString &AXMLFile) override
  {
    // Noted before any branch, so a request answered with false is counted as well.
    TrackIDsAsked << ATrackID;
    // The base class writes the real XML from the library, so a test that sets this flag first
    // makes its library the main connection.
    if (LibraryTrackXML)
      return TSummarySources::WriteTrackXML(ATrackID, AXMLFile);
    // No file and false stand for a track whose XML can't be made; the page then says that it is
    // not built yet.
    if (!TrackXML)
      return false;
    WriteAll(AXMLFile, *TrackXML);
    return true;
  }
  bool LibraryAlbumXML = false;  // the program's own album page from the library
  std::optional<QString> AlbumXML(QObject *AItem, const QString &APrefix) override
  {
    // A temporary library source answers this one call; its result is returned by value, so
    // nothing refers to the source afterwards.
    if (LibraryAlbumXML)
      return TLibrarySummarySources().AlbumXML(AItem, APrefix);
    // Albums and artists share this answer. While it is unset the page says that the item is not
    // built yet.
    return ItemXML;
  }
  bool LibraryArtistXML = false;  // the program's own artist page from the library
  std::optional<QString> ArtistXML(QObject *AItem, const QString &APrefix) override
  {
    if (LibraryArtistXML)
      return TLibrarySummarySources().ArtistXML(AItem, APrefix);
    return ItemXML;
  }
};

// Tells the view that a browser frame is active and which sub-view it shows. With bsvUndefined no
// browser is asked for a summary of its own, so the track selection decides the page.
class TSummaryTestViews : public TActiveViewQueries
{
public:
  TBrowserSubViews Browser = bsvUndefined;
  bool HasActiveView() const override { return true; }
  bool BrowserFrameActive() const override { return true; }
  TBrowserSubViews ActiveSubView() const override { return Browser; }
};

// Keeps each event with its value in the order heard, which lets a test tell a cast the view made
// itself from the one it was answering. The object that came with the cast is not kept.
class TSummaryEventRecorder : public ITavrinEventListener
{
public:
  QList<std::pair<TTavrinEvent, QVariant>> Events;
  QString ListenerUniqueID() const override { return QStringLiteral("summary-test-recorder"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
  {
    Events << std::make_pair(AEventType, AValue);
  }
};

// Bare names, sorted, of the plain files that begin with "summary" in the temporary folder; a
// caller puts TempFolder() in front to reach one. Folders are left out.
QStringList SummaryFiles()
{
  return QDir(TempFolder()).entryList({QStringLiteral("summary*")}, QDir::Files, QDir::Name);
}

// Copies the plain files of one skin folder into another, without subfolders. ATo is joined to the
// names as it stands, so it must end in a slash. A failed ASSERT ends this function but not its
// caller.
void SummaryCopySkin(const QString &AFrom, const QString &ATo)
{
  QDir().mkpath(ATo);
  for (const QFileInfo &f : QDir(AFrom).entryInfoList(QDir::Files)) {
    // QFile::copy does not overwrite, so an earlier copy has to go first; the second test's SetUp
    // would fail here otherwise.
    QFile::remove(ATo + f.fileName());
    ASSERT_TRUE(QFile::copy(f.filePath(), ATo + f.fileName())) << qPrintable(f.filePath());
  }
}

// Drives a real view with prepared answers: a test sets Sources, Views and the session, casts an
// event and then reads the page's text or the files in the temporary folder. The global object,
// its settings and its session are shared by the whole suite, which is why SetUp puts them back to
// a known state for each test.
class SummaryViewTest : public ::testing::Test
{
protected:
  // The program's temporary folder is one per user ("tavrin-<uid>" below the "Temporary" preference), which the
  // summary fills and cleans up: test processes running at once would meet there. This suite gets a private one,
  // read by the global object made again here as at start, and gives the usual one back at its end.
  static void SetUpTestSuite()
  {
    PrivateTemp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavrin-summary-XXXXXX"));
    ASSERT_TRUE(PrivateTemp->isValid());
    // The preference has to be written before CreateGlo, because the new global object takes the
    // folder from it. The other way round, the tests would work in the folder shared with other
    // processes.
    SetTemporaryPreference(PrivateTemp->path());
    CreateGlo();
    // The added slash keeps a neighbouring folder whose name merely begins with the same
    // characters from passing.
    ASSERT_TRUE(TempFolder().startsWith(PrivateTemp->path() + QLatin1Char('/'))) << qPrintable(TempFolder());
    ASSERT_EQ(Glo()->GetTempPath(), TempFolder());
  }
  static void TearDownTestSuite()
  {
    // The same order as at the start: the preference is emptied and the global object made anew,
    // and only then is the folder removed, so nothing still works in a deleted folder.
    SetTemporaryPreference(QString());
    CreateGlo();
    PrivateTemp.reset();
  }
  static void SetTemporaryPreference(const QString &AFolder)
  {
    Glo()->Reg()->WriteStringValue(TRegTavrin::KeyPath(QStringLiteral("Preferences\\Paths")),
                                   QStringLiteral("Temporary"), AFolder);
  }
  // Shared by the tests of the suite; resetting it deletes the folder with all that is in it.
  static inline std::unique_ptr<QTemporaryDir> PrivateTemp;

  void SetUp() override
  {
    // Ownership moves away with SetSummarySources, so the raw pointer is taken first. It is for
    // use by the test until TearDown puts nullptr in the sources' place. The view queries below
    // are handled the same way.
    auto sources = std::make_unique<TSummaryTestSources>();
    Sources = sources.get();
    SetSummarySources(std::move(sources));
    auto views = std::make_unique<TSummaryTestViews>();
    Views = views.get();
    SetActiveViewQueries(std::move(views));
    Glo()->Reg()->SetPREFS_SummaryTemplate(QStringLiteral("Default"));
    SkinFolder = Glo()->GetSummaryTemplatePath() + QStringLiteral("Default/");
    // Copied anew for each test from the source tree, so the pages are made from its present
    // templates and not from an older copy.
    SummaryCopySkin(tavrin::test::SourcePath("/resources/Summary/Default/"), SkinFolder);
    // A test may have left the session in another view or list mode. In these two the selection is
    // read from slSelection.
    Glo()->Session()->SetMusicExplorerView(mevDatabase);
    Glo()->Session()->SetTracklistViewMode(tvmDetails);
    // Leftovers of an earlier test go before the view exists, so checks on SummaryFiles() see this
    // test's files alone.
    for (const QString &f : SummaryFiles())
      QFile::remove(TempFolder() + f);
    View = TTavrinAbstractBrowserSubViewFrame::CreateView<TSummaryViewFrame>(true);
    View->resize(320, 400);
    View->show();
    // The spy needs a web view to watch, so the view is asked for one here, before any page is
    // shown.
    Loaded = std::make_unique<QSignalSpy>(View->WB()->EngineView(), &QWebEngineView::loadFinished);
    BrowserEventManager().RegisterListener(&Recorder);
  }
  void TearDown() override
  {
    // The recorder is a member of the fixture, so it has to be taken off the manager before the
    // fixture is destroyed.
    BrowserEventManager().UnregisterListener(Recorder.ListenerUniqueID());
    // The spy goes before the web view it watches, and the view goes while its sources and queries
    // are still in place, so nothing it might ask on its way down is already deleted.
    Loaded.reset();
    View.reset();
    SetSummarySources(nullptr);
    SetActiveViewQueries(nullptr);
    // The setting outlives the test, and some tests leave it on a broken or invented skin.
    Glo()->Reg()->SetPREFS_SummaryTemplate(QStringLiteral("Default"));
  }

  // Casts the event and waits for the page it shows; the page's text.
  QString Show(TTavrinEvent AEvent, const QVariant &AValue = QVariant(-1), QObject *AObject = nullptr)
  {
    // Empties the spy, so a test that looks at it later sees only loads from this cast on.
    Loaded->clear();
    BrowserEventManager().CastNotification(AEvent, AValue, AObject);
    // wait() counts just the signals sent after it is called, so nothing that processes events may
    // come between the cast and this line: a load finished by then would be missed and the full 20
    // seconds spent.
    EXPECT_TRUE(Loaded->wait(20000)) << "no page after event " << int(AEvent);
    // innerText is the text as shown, so an entity such as &amp; in the page comes back as a plain
    // &.
    return RunPageScript(*View->WB()->EngineView(), QStringLiteral("document.body.innerText")).toString();
  }

  // Not owned by the fixture: valid from SetUp until TearDown replaces the sources.
  TSummaryTestSources *Sources = nullptr;
  TSummaryTestViews *Views = nullptr;
  // Ends in a slash, since file names are joined to it directly.
  QString SkinFolder;
  std::unique_ptr<TSummaryViewFrame> View;
  std::unique_ptr<QSignalSpy> Loaded;
  TSummaryEventRecorder Recorder;
};

// Has xmllint evaluate the expression, so the view's XML is read by a parser other than its own.
// The check is an EXPECT because an ASSERT can't be used in a function that returns a value; after
// a failed run the result is whatever was printed.
QString SummaryXmlLintXPath(const QString &AFile, const QString &AXPath)
{
  QByteArray out;
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), AXPath, AFile}, &out), 0)
      << qPrintable(AXPath);
  // xmllint ends its output with a line break of its own. Just one is cut, so a value that itself
  // ends in one keeps it.
  if (out.endsWith('\n'))
    out.chop(1);
  return QString::fromUtf8(out);
}

// Checks the XML first, then the page made from it, then the files left after two more pages. The
// later parts build on the earlier ones: the page comparison reads the same summary.xml, which the
// next Show replaces.
TEST_F(SummaryViewTest, SeveralTracksXmlAndPageMatchTheReferenceTools)
{
  if (!HaveProgram(QStringLiteral("xmllint")) || !HaveProgram(QStringLiteral("xsltproc")))
    GTEST_SKIP() << "xmllint and xsltproc are needed";
  TSelectionStruct info;
  info.NumFiles = 3;
  info.TotalSize = 5'000'000'000LL;  // beyond 32 bits
  // This text becomes an attribute's value, so it holds both kinds of quote, angle brackets, an
  // ampersand and a letter outside ASCII.
  info.TotalLength = QStringLiteral("12:34 <\"Länge\" & 'mehr'>");
  info.AvgBitrate = 256;
  info.AvgSize = 1'666'666'666LL;
  info.AvgLength = QStringLiteral("4:11");
  // A rating of 255 is expected as 5 in the XML and as "5 / 5" on the page.
  info.AvgRating = 255;
  // A count above one leads to the page for several tracks, which takes its values from Infos.
  Sources->Counts[TSummaryList::slSelection] = 3;
  Sources->Infos[TSummaryList::slSelection] = info;

  const QString text = Show(qeChangeFile, QStringLiteral("/music/a.mp3"));
  const QString xmlFile = TempFolder() + QStringLiteral("summary.xml");
  ASSERT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xmlFile}), 0);
  EXPECT_TRUE(ReadAll(xmlFile).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><fields>"));
  // simplified() folds the blanks or line breaks between the attributes into single blanks, so
  // just the names and their order are compared.
  EXPECT_EQ(SummaryXmlLintXPath(xmlFile, QStringLiteral("/fields/field/@name")).simplified(),
            QStringLiteral("name=\"NumberOfFiles\" name=\"TotalSize\" name=\"TotalLength\" name=\"AvgBitrate\" "
                           "name=\"AvgSize\" name=\"AvgLength\" name=\"AvgRating\""));
  const struct {
    const char *name;
    QString content;
  } fields[] = {{"NumberOfFiles", QStringLiteral("3")},        {"TotalSize", QStringLiteral("5000000000")},
                {"TotalLength", info.TotalLength},             {"AvgBitrate", QStringLiteral("256")},
                {"AvgSize", QStringLiteral("1666666666")},      {"AvgLength", QStringLiteral("4:11")},
                {"AvgRating", QStringLiteral("5")}};
  // string() has xmllint undo the escaping, so the original text is compared: &lt; in the file is
  // read back as <.
  for (const auto &f : fields)
    EXPECT_EQ(SummaryXmlLintXPath(xmlFile, QStringLiteral("string(/fields/field[@name='%1']/@content)")
                                        .arg(QLatin1String(f.name))),
              f.content)
        << f.name;

  // The page is the transform xsltproc makes of the same template and XML, byte for byte.
  const QString page = View->WB()->EngineView()->url().toLocalFile();
  EXPECT_EQ(QFileInfo(page).absolutePath() + QLatin1Char('/'), TempFolder());
  EXPECT_TRUE(QFileInfo(page).fileName().startsWith(QLatin1String("summary_{"))) << qPrintable(page);
  // Masks out all but the read bits of group and others; zero means that neither may read the
  // page.
  EXPECT_EQ(QFileInfo(page).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
  QByteArray reference;
  // A stringparam is taken as plain text, where xsltproc's param would read the path as an XPath
  // expression. The values have to equal those the view gives its own transform, or the pages
  // would differ wherever the template uses them.
  ASSERT_EQ(RunProgram(QStringLiteral("xsltproc"),
                       {QStringLiteral("--stringparam"), QStringLiteral("template_path"), SkinFolder,
                        QStringLiteral("--stringparam"), QStringLiteral("template_path_escaped"), SkinFolder,
                        QStringLiteral("--stringparam"), QStringLiteral("active_charset"), QStringLiteral("UTF-8"),
                        SkinFolder + QStringLiteral("summarymulti.xsl"), xmlFile},
                       &reference),
            0);
  EXPECT_EQ(ReadAll(page), reference);
  EXPECT_TRUE(text.contains(QStringLiteral("12:34 <\"Länge\" & 'mehr'>"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral("5 / 5"))) << qPrintable(text);
  // 5000000000 divided by 1024 three times is 4.657, shown with two decimals.
  EXPECT_TRUE(text.contains(QStringLiteral("4.66 GB"))) << qPrintable(text);

  // After the next page only its files remain.
  Sources->Counts[TSummaryList::slSelection] = 0;
  Show(qeChangeFile, QStringLiteral("9999"));
  const QString next = View->WB()->EngineView()->url().toLocalFile();
  EXPECT_NE(next, page);
  EXPECT_FALSE(QFileInfo::exists(page));
  // The list is sorted by name, and "." comes before "_", so summary.xml is first. The page of the
  // several tracks is no longer among them.
  EXPECT_EQ(SummaryFiles(), QStringList({QStringLiteral("summary.xml"), QFileInfo(next).fileName()}));
  Show(qeChangeFileNotInDB);
  // This page comes with two files named summary_, where the one before had a single one. The page
  // before is checked by name, as the count alone would not show which files stayed.
  EXPECT_EQ(SummaryFiles().filter(QStringLiteral("summary_")).size(), 2) << SummaryFiles().join(u' ').toStdString();
  EXPECT_FALSE(QFileInfo::exists(next));
}

TEST_F(SummaryViewTest, NothingIsWrittenWhileTheSummaryIsHidden)
{
  // With three tracks selected a page would be due, so a hidden summary is all that can hold it
  // back.
  Sources->Counts[TSummaryList::slSelection] = 3;
  QObject item;
  for (const auto &[sidebar, active] : {std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
    Sources->Sidebar = sidebar;
    Sources->Active = active;
    // Four events in each of three rounds make the 12 that the recorder has to hold at the end.
    for (const TTavrinEvent e : {qeChangeFile, qeChangeFileNotInDB, qeAlbumSelected, qeArtistSelected})
      BrowserEventManager().CastNotification(e, QStringLiteral("/music/a.mp3"), &item);
    // Called directly and not through an event, so the hidden state must be respected on this way
    // in as well.
    View->LoadFromAlbumItem(&item);
    EXPECT_TRUE(SummaryFiles().isEmpty()) << sidebar << active << SummaryFiles().join(u' ').toStdString();
    EXPECT_TRUE(View->WB()->EngineView()->url().isEmpty());
  }
  // Only the casts themselves were heard: the view cast nothing of its own.
  EXPECT_EQ(Recorder.Events.size(), 12);
  EXPECT_TRUE(Loaded->isEmpty());
}

// A summary never shown never starts the web engine's view: it is made with the first page.
TEST_F(SummaryViewTest, TheWebViewIsMadeWithTheFirstPageShown)
{
  // A second view beside the fixture's, because SetUp has already asked that one for its web view.
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TSummaryViewFrame>(true);
  view->show();
  Sources->Sidebar = false;
  for (const TTavrinEvent e : {qeChangeFile, qeChangeFileNotInDB, qeAlbumSelected, qeArtistSelected})
    BrowserEventManager().CastNotification(e, QStringLiteral("/music/a.mp3"));
  // Given while there is no web view yet, so the view has to remember it and apply it to the one
  // made later, as the last checks show.
  view->SetMessageHandlersEnabled(false);
  EXPECT_EQ(view->findChild<QWebEngineView *>(), nullptr);
  Sources->Sidebar = true;
  Show(qeChangeFileNotInDB);
  // Show waits for the fixture's page alone. The same cast reaches this view too, but its web view
  // may come later, hence a wait of its own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->findChild<QWebEngineView *>() != nullptr; }, 20000));
  const auto *made = view->findChild<QWebEngineView *>();
  EXPECT_FALSE(made->isEnabled()) << "the page made later still takes no input while the window closes";
  EXPECT_TRUE(made->isVisible());
}

// Takes one view through the kinds of selection. What a step sets stays for the next, so the order
// matters: the "not built yet" checks come before TrackXML and ItemXML are given.
TEST_F(SummaryViewTest, EachSelectionGetsItsPage)
{
  QObject item;
  // Nothing selected.
  EXPECT_TRUE(Show(qeChangeFile, QStringLiteral("/music/a.mp3")).contains(QStringLiteral("No files are selected.")));
  // One track: its XML comes from the music-information pages; without them the page says so.
  Sources->Counts[TSummaryList::slSelection] = 1;
  EXPECT_TRUE(Show(qeChangeFile, QStringLiteral("/music/a.mp3")).contains(QStringLiteral("not built yet")));
  EXPECT_EQ(View->ActiveFile(), QStringLiteral("/music/a.mp3"));
  Sources->TrackXML = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><track name=\"Ünder &amp; Over\">"
                                 "<fields><field name=\"Genre\" content=\"Jazz\"/></fields></track>");
  const QString track = Show(qeChangeFile, QStringLiteral("/music/b.mp3"));
  EXPECT_TRUE(track.contains(QStringLiteral("Ünder & Over")) && track.contains(QStringLiteral("Jazz")))
      << qPrintable(track);
  // Asked twice, once for the answer that was false and once for the one with XML. The first page,
  // with nothing selected, asked for no track.
  EXPECT_EQ(Sources->TrackIDsAsked, QList<int>({7, 7}));
  // Album-details mode shows the selected track's page of that list.
  Glo()->Session()->SetTracklistViewMode(tvmAlbumDetails);
  // Album-details mode has a count of its own, apart from that of slSelection.
  Sources->Counts[TSummaryList::slAlbumDetails] = 1;
  EXPECT_TRUE(Show(qeChangeFile, QStringLiteral("/music/c.mp3")).contains(QStringLiteral("Jazz")));
  Glo()->Session()->SetTracklistViewMode(tvmDetails);

  EXPECT_TRUE(Show(qeChangeFileNotInDB).contains(QStringLiteral("This file is not in the library.")));
  // No object comes with these two casts, which means that nothing is selected. With an object,
  // the XML from the sources decides what is shown.
  EXPECT_TRUE(Show(qeAlbumSelected).contains(QStringLiteral("No album is selected.")));
  EXPECT_TRUE(Show(qeArtistSelected).contains(QStringLiteral("No artist is selected.")));
  // A plain QObject is enough as the item, since the prepared sources never look into it.
  EXPECT_TRUE(Show(qeAlbumSelected, -1, &item).contains(QStringLiteral("album is not built yet")));
  EXPECT_TRUE(Show(qeArtistSelected, -1, &item).contains(QStringLiteral("artist is not built yet")));
  // This XML answers for the album below as well: that check looks only for a field, not for the
  // name of the outer element.
  Sources->ItemXML = QStringLiteral("<artist name=\"Nina &amp; Co\" id=\"3\"><fields>"
                                    "<field name=\"Country\" content=\"Germany\"/></fields></artist>");
  const QString artist = Show(qeArtistSelected, -1, &item);
  EXPECT_TRUE(artist.contains(QStringLiteral("Nina & Co")) && artist.contains(QStringLiteral("Germany")));
  EXPECT_TRUE(Show(qeAlbumSelected, -1, &item).contains(QStringLiteral("Germany")));

  // The device list.
  Glo()->Session()->SetMusicExplorerView(mevIPod);
  // slSelection still counts 1 from above, so the text about the device shows that the count of
  // slIPod's list was used.
  Sources->Counts[TSummaryList::slIPod] = 1;
  EXPECT_TRUE(Show(qeChangeFile, QStringLiteral("x")).contains(QStringLiteral("One track of the device")));
  Sources->Counts[TSummaryList::slIPod] = 2;
  Sources->Infos[TSummaryList::slIPod].NumFiles = 2;
  EXPECT_TRUE(Show(qeChangeFile, QStringLiteral("x")).contains(QStringLiteral("Average Rating")));
  Glo()->Session()->SetMusicExplorerView(mevDatabase);
}

// The one-track page as the program makes it: the track's row in a library, selected in the database list and as
// the file browser's file; its fields on the page, its lyrics in the page's data, and whether its file is there.
TEST_F(SummaryViewTest, OneTrackPageOfALibraryTrack)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const TAdoConnectParams params = SqliteLibraryParams(dir.filePath(QStringLiteral("library.db")));
  const std::unique_ptr<TAdoConnection> library = OpenSqliteLibrary(params.File);
  TAdoConnection &con = *library;
  // The program's collection is this library.
  const TAdoConnectParams before = DbSession().ConnectionParams();
  // The session's parameters and the main connection are set as a pair, so both lead to the same
  // library; the guard below undoes both.
  DbSession().SetConnectionParams(params);
  TDatabaseCommandHelper::SetMainConnection(&con);
  // Serves as a scope guard: a shared_ptr calls its deleter even for a null pointer, also when an
  // ASSERT ends the test early. Being declared after the library, it runs first, so the main
  // connection is cleared before the connection itself is destroyed.
  const std::shared_ptr<void> restore(nullptr, [before](void *) {
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    DbSession().SetConnectionParams(before);
    Glo()->Session()->SetMusicExplorerView(mevDatabase);
  });
  const QString file = dir.filePath(QStringLiteral("song.mp3"));
  // Not real audio: the fields looked for on the page are those of the row, and the file only has
  // to exist.
  WriteAll(file, "mp3");
  con.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (1, 'Nina & Co')"));
  // The id 7 is the one the sources report as selected, and path and filename together name the
  // file just written. A length of 185 seconds is 3 * 60 + 5, shown as 03:05.
  con.Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, path, filename, artist, title, genre, album, songlength) "
                             "VALUES (7, ?, 'song.mp3', 'Nina & Co', ?, 'Jazz', 'Blue', 185)"),
              {dir.path(), QStringLiteral("Ünder <Over>")});
  con.Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, Artist_ID, artist, OrderNumber) VALUES "
                             "(7, 1, 'Nina & Co', 1)"));
  con.Execute(QStringLiteral("INSERT INTO tblLyrics (detail_id, lyrics) VALUES (7, ?)"), {QStringLiteral("Under\nthe sea")});
  Sources->LibraryTrackXML = true;
  const struct
  {
    const char *Name;
    TMusicExplorerView View;
    TSummaryList List;
  } cases[] = {{"database list", mevDatabase, TSummaryList::slSelection},
               {"file browser", mevFileBrowser, TSummaryList::slFileBrowser}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Glo()->Session()->SetMusicExplorerView(c.View);
    // Replaces the whole map, so only the list under test has a selection. A count read from the
    // other list would be 0 and give the page for no files.
    Sources->Counts = {{c.List, 1}};
    const QString page = Show(qeChangeFile, file);
    EXPECT_TRUE(page.contains(QStringLiteral("Ünder <Over>")) && page.contains(QStringLiteral("Jazz")) &&
                page.contains(QStringLiteral("Nina & Co")) && page.contains(QStringLiteral("03:05")))
        << qPrintable(page);
    EXPECT_FALSE(page.contains(QStringLiteral("not built yet")));
    const QString xml = TempFolder() + QStringLiteral("summary.xml");
    // The attribute is -1 while the file is on disk and 0 once it is gone, as the end of this test
    // shows.
    EXPECT_EQ(SummaryXmlLintXPath(xml, QStringLiteral("string(/track/@available)")), QStringLiteral("-1"));
    // The line break is stored as the characters <br/>, not as an element: string() would drop an
    // element's tag and give "Underthe sea".
    EXPECT_EQ(SummaryXmlLintXPath(xml, QStringLiteral("string(/track/lyrics/lyrics-content)")),
              QStringLiteral("Under<br/>the sea"));
  }
  // The file gone from disk: not available.
  QFile::remove(file);
  // The loop ended in the file browser, and the selection below is in the database list.
  Glo()->Session()->SetMusicExplorerView(mevDatabase);
  Sources->Counts = {{TSummaryList::slSelection, 1}};
  Show(qeChangeFile, file);
  EXPECT_EQ(SummaryXmlLintXPath(TempFolder() + QStringLiteral("summary.xml"), QStringLiteral("string(/track/@available)")),
            QStringLiteral("0"));
}

// The artist page as the artist browser's selection brings it: the artist's row of the library, its picture
// written beside the pages with the view's prefix (and gone with the next page), its fields on the page.
// A library file of its own as the main thread's connection, for the library's own answers; let go with it.
struct TMainLibrary
{
  // Dir is declared before Connection, so the folder exists when the path is built from it.
  // Destruction runs the other way: the connection closes before its folder is deleted.
  TMainLibrary()
      : Connection(OpenSqliteLibrary(SqliteLibraryParams(Dir.filePath(QStringLiteral("library.db"))).File))
  {
    TDatabaseCommandHelper::SetMainConnection(Connection.get());
  }
  // The body runs before the members are destroyed, so the main connection is cleared while the
  // connection is still open.
  ~TMainLibrary() { TDatabaseCommandHelper::SetMainConnection(nullptr); }
  QTemporaryDir Dir;
  std::unique_ptr<TAdoConnection> Connection;
};

TEST_F(SummaryViewTest, TheArtistPageOfALibraryArtist)
{
  // Has to stand for the whole test, since the page's XML is read through the main connection it
  // sets.
  const TMainLibrary library;
  TAdoConnection &con = *library.Connection;
  const QByteArray jpeg = WhiteRowsThumbnail(0, QColor(200, 30, 30));
  con.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistPicture, Biography) VALUES "
                             "(4, 'Nina & Co', ?, 'From <i>Hagen</i>')"),
              {jpeg});
  // Country and track count are given on the item alone, picture and biography in the row alone,
  // so the page must bring both together. The id 4 links the two.
  TArtistDBItem item;
  item.ArtistID = 4;
  item.ArtistName = QStringLiteral("Nina & Co");
  item.CountryName = QStringLiteral("Germany");
  item.TrackCount = 31;
  // Events carry a QObject, so the item is wrapped in one; it has to live until Show returns.
  TArtistItemObject carried(item);
  Sources->LibraryArtistXML = true;

  const QString page = Show(qeArtistSelected, -1, &carried);
  EXPECT_FALSE(page.contains(QStringLiteral("not built yet"))) << qPrintable(page);
  // The biography is looked for with its tags, so markup in it must appear as text and not as
  // formatting.
  for (const QString &text : {QStringLiteral("Nina & Co"), QStringLiteral("Germany"), QStringLiteral("31"),
                              QStringLiteral("From <i>Hagen</i>"), QStringLiteral("canReflect")})
    EXPECT_TRUE(page.contains(text)) << qPrintable(text) << "\n" << qPrintable(page);
  QStringList pictures = SummaryFiles().filter(QStringLiteral(".jpg"));
  // An ASSERT, because front() below may not be called on an empty list.
  ASSERT_EQ(pictures.size(), 1) << qPrintable(SummaryFiles().join(' '));
  EXPECT_EQ(QImage(TempFolder() + pictures.front()).size(), QSize(128, 128));
  // An artist of no row still gets its page, without a picture.
  TArtistDBItem unknown;
  // Only the name is set, and no row of this library has it, so the page can draw on nothing but
  // the item.
  unknown.ArtistName = QStringLiteral("Nobody");
  TArtistItemObject other(unknown);
  const QString second = Show(qeArtistSelected, -1, &other);
  EXPECT_TRUE(second.contains(QStringLiteral("Nobody")) && !second.contains(QStringLiteral("not built yet")))
      << qPrintable(second);
  // This artist brings no picture, so a .jpg still here would be the first artist's.
  EXPECT_TRUE(SummaryFiles().filter(QStringLiteral(".jpg")).isEmpty()) << qPrintable(SummaryFiles().join(' '));
}

TEST_F(SummaryViewTest, TheAlbumPageOfALibraryAlbum)
{
  const TMainLibrary library;
  TAdoConnection &con = *library.Connection;
  // The ampersand and the angle brackets have to come through XML and HTML and still read the same
  // on the page.
  con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumSortOrder, TotalItems) "
                             "VALUES (9, 'Blue & Gold', 'Nina <Co>', 'Blue', 12)"));
  // Made from the id alone, after the row is in. The ASSERT matters because a null item would lead
  // to the "No album is selected." page and hide the real cause.
  const std::unique_ptr<QObject> carried = TAlbumItemObject::ForAlbum(9);
  ASSERT_TRUE(carried);
  Sources->LibraryAlbumXML = true;

  const QString page = Show(qeAlbumSelected, -1, carried.get());
  EXPECT_FALSE(page.contains(QStringLiteral("not built yet"))) << qPrintable(page);
  for (const QString &text : {QStringLiteral("Blue & Gold"), QStringLiteral("Nina <Co>")})
    EXPECT_TRUE(page.contains(text)) << qPrintable(text) << "\n" << qPrintable(page);
  // What the album browser's own thumbnail list hands over is summarised the same way.
  EXPECT_TRUE(Show(qeAlbumSelected).contains(QStringLiteral("No album is selected.")));
}

TEST_F(SummaryViewTest, BrowsersAreAskedForTheirOwnSummary)
{
  // No selection in the music explorer or the album browser: they are asked to send their node or album.
  const struct {
    TBrowserSubViews browser;
    TTavrinEvent asked;
  } rows[] = {{bsvCustomBrowser, cbfDisplayAlbumSummary}, {bsvAlbumBrowser, albUpdateSummaryWithAlbum}};
  for (const auto &r : rows) {
    Views->Browser = r.browser;
    // Emptied in each round, so the indexes 0 and 1 below belong to this browser's casts.
    Recorder.Events.clear();
    // Cast directly and not through Show(), which would wait 20 seconds for a page that is not
    // meant to come.
    BrowserEventManager().CastNotification(qeChangeFile, QStringLiteral("/music/a.mp3"));
    // The view casts while the first cast is still going round, so the recorder hears its cast first.
    ASSERT_EQ(Recorder.Events.size(), 2) << int(r.browser);
    EXPECT_EQ(Recorder.Events[0].first, r.asked);
    EXPECT_EQ(Recorder.Events[0].second.toInt(), -1);
    EXPECT_EQ(Recorder.Events[1].first, qeChangeFile);
  }
  EXPECT_TRUE(SummaryFiles().isEmpty());
  // In the thumbnail list the album is summarised by its own event: a track selection leaves the page.
  Views->Browser = bsvUndefined;
  Glo()->Session()->SetTracklistViewMode(tvmThumbnails);
  // In details mode three tracks would give the page for several tracks, so the list mode is all
  // that stops it here.
  Sources->Counts[TSummaryList::slSelection] = 3;
  BrowserEventManager().CastNotification(qeChangeFile, QStringLiteral("/music/a.mp3"));
  Glo()->Session()->SetTracklistViewMode(tvmDetails);
  EXPECT_FALSE(QFileInfo::exists(TempFolder() + QStringLiteral("summary.xml")));
  EXPECT_TRUE(View->WB()->EngineView()->url().isEmpty());
}

TEST_F(SummaryViewTest, AMissingOrBrokenSkinShowsItsError)
{
  // No such skin is made, so its template can't be opened. The error text has to name the file
  // that was looked for.
  Glo()->Reg()->SetPREFS_SummaryTemplate(QStringLiteral("Gone"));
  QString text = Show(qeChangeFile, QStringLiteral("/music/a.mp3"));
  EXPECT_TRUE(text.contains(QStringLiteral("Error loading XML document.")) &&
              text.contains(QStringLiteral("Gone/nofiles.xsl")) && text.contains(QStringLiteral("Possible solution")))
      << qPrintable(text);
  // The error was shown all the same, so its text does not rely on a page file in the temporary
  // folder.
  EXPECT_TRUE(SummaryFiles().isEmpty()) << "no page is left for a failed render";

  const QString broken = Glo()->GetSummaryTemplatePath() + QStringLiteral("Broken/");
  // A complete copy in which two templates are then replaced, so each failure comes from the
  // template under test.
  SummaryCopySkin(SkinFolder, broken);
  // Its tags are never closed, so this template already fails as XML.
  WriteAll(broken + QStringLiteral("nofiles.xsl"), "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/"
                                                   "1999/XSL/Transform\"><xsl:template match=\"/\"><p>");
  // Well-formed XML this time, but it calls a function with an undeclared prefix, so it fails only
  // when it is used as a stylesheet.
  WriteAll(broken + QStringLiteral("notindb.xsl"),
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:template match=\"/\"><xsl:value-of select=\"unknown:fn()\"/></xsl:template></xsl:stylesheet>");
  Glo()->Reg()->SetPREFS_SummaryTemplate(QStringLiteral("Broken"));
  text = Show(qeChangeFile, QStringLiteral("/music/a.mp3"));
  EXPECT_TRUE(text.contains(QStringLiteral("Broken/nofiles.xsl"))) << qPrintable(text);
  text = Show(qeChangeFileNotInDB);
  EXPECT_TRUE(text.contains(QStringLiteral("Broken/notindb.xsl"))) << qPrintable(text);
  // A skin name never leaves the summary templates.
  Glo()->Reg()->SetPREFS_SummaryTemplate(QStringLiteral("../../Broken"));
  // The folder of the default skin is given in place of one outside the templates.
  EXPECT_EQ(TSummaryViewFrame::TemplateFolder(), SkinFolder);
}

TEST_F(SummaryViewTest, LinksGoToTheBrowserOrNowhere)
{
  // A recording xdg-open first on PATH.
  const QString bin = MakeTempDir(QStringLiteral("bin"));
  const QString log = bin + QStringLiteral("/opened.txt");
  // Writes one line for each call: the number of arguments, a bar and the first argument. An
  // address split into words would show a count above 1.
  WriteAll(bin + QStringLiteral("/xdg-open"),
           QStringLiteral("#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '%1'\n").arg(log).toUtf8());
  // The file needs the execute bit, or it would be passed over in the search of PATH.
  QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", bin.toUtf8() + ':' + oldPath);

  // A skin whose page has one link of each kind; the outside page and the in-place page exist.
  const QString outside = MakeTempDir(QStringLiteral("outside")) + QStringLiteral("/page.html");
  // A real file, so a refusal of this link can't be put down to a missing target.
  WriteAll(outside, "<html><body>outside</body></html>");
  const QString links = Glo()->GetSummaryTemplatePath() + QStringLiteral("Links/");
  SummaryCopySkin(SkinFolder, links);
  // The first address holds a blank, an ampersand, a quote and a semicolon, which a shell would
  // split or run. %1 is the page in another folder, and %2 is the temporary folder, which ends in
  // a slash.
  WriteAll(links + QStringLiteral("nofiles.xsl"),
           QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                          "<xsl:output method=\"html\"/><xsl:template match=\"/\"><html><body><p id=\"p\">links</p>"
                          "<a id=\"http\" href=\"http://example.org/a b?x=1&amp;y=';touch /tmp/x'\">1</a>"
                          "<a id=\"https\" href=\"HTTPS://example.org/secure\">2</a>"
                          "<a id=\"passwd\" href=\"file:///etc/passwd\">3</a>"
                          "<a id=\"outside\" href=\"file://%1\">4</a>"
                          "<a id=\"here\" href=\"file://%2summary_here.html\">5</a>"
                          "</body></html></xsl:template></xsl:stylesheet>")
               .arg(outside, TempFolder())
               .toUtf8());
  Glo()->Reg()->SetPREFS_SummaryTemplate(QStringLiteral("Links"));
  Show(qeChangeFile, QStringLiteral("/music/a.mp3"));
  const QUrl page = View->WB()->EngineView()->url();
  // Written only now that the page is shown, because making a page clears away older files named
  // summary_.
  WriteAll(TempFolder() + QStringLiteral("summary_here.html"), "<html><body><p id=\"p\">here</p></body></html>");

  const auto click = [&](const char *id) {
    RunPageScript(*View->WB()->EngineView(), QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
  };
  click("http");
  click("https");
  // The script runs as a process of its own and may finish after the clicks return, so its two
  // lines are waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ReadAll(log).count('\n') == 2; }, 20000)) << ReadAll(log).constData();
  // Each address is one argument, as the page holds it, never a shell's words.
  QStringList expected;
  // The address is read back from the page's own href, so the expectation follows how the engine
  // writes it. Fully encoded, the blank in "a b" becomes %20.
  for (const char *id : {"http", "https"})
    expected << QStringLiteral("1|") +
                    QUrl(RunPageScript(*View->WB()->EngineView(), QStringLiteral("document.getElementById('%1').href")
                                                            .arg(QLatin1String(id)))
                             .toString())
                        .toString(QUrl::FullyEncoded);
  EXPECT_EQ(QString::fromUtf8(ReadAll(log)).split(u'\n', Qt::SkipEmptyParts), expected);
  EXPECT_TRUE(expected[0].startsWith(QLatin1String("1|http://example.org/a%20b?x=1&y="))) << qPrintable(expected[0]);
  click("passwd");
  click("outside");
  // Read from the page after both clicks: "links" is the text of the page that was there before,
  // so neither file replaced it.
  EXPECT_EQ(RunPageScript(*View->WB()->EngineView(), QStringLiteral("document.getElementById('p').textContent")).toString(),
            QStringLiteral("links"));
  EXPECT_EQ(View->WB()->EngineView()->url(), page);
  // A page of our own folder loads in place.
  Loaded->clear();
  click("here");
  ASSERT_TRUE(QTest::qWaitFor([&] { return View->WB()->EngineView()->url().fileName() == QLatin1String("summary_here.html"); },
                              20000));
  // The address can change before the load ends. The signal may also have come already, and wait()
  // would not count it, so the spy is looked at first.
  ASSERT_TRUE(!Loaded->isEmpty() || Loaded->wait(20000));
  EXPECT_EQ(RunPageScript(*View->WB()->EngineView(), QStringLiteral("document.getElementById('p').textContent")).toString(),
            QStringLiteral("here"));
  // Still the lines of the http and https links alone: neither the refused links nor the one
  // loaded in place were handed to xdg-open.
  EXPECT_EQ(ReadAll(log).count('\n'), 2) << "nothing else went out";
  EXPECT_EQ(View->WB()->EngineView()->contextMenuPolicy(), Qt::NoContextMenu);
  qputenv("PATH", oldPath);
}

// Run by hand under Xvfb with the screenshot's file named (docs/screenshots/summary-sidebar.png):
//   TAVRIN_SUMMARY_SCREENSHOT=<png> QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24"
//   test_browser --gtest_filter=SummaryViewTest.ThreeTracksOnADisplay
// A user's walk: Tab into the page, a right click (no menu may open), then the picture of the window.
TEST_F(SummaryViewTest, ThreeTracksOnADisplay)
{
  const QString shot = qEnvironmentVariable("TAVRIN_SUMMARY_SCREENSHOT");
  const QString display = qEnvironmentVariable("DISPLAY");
  // Real keys and clicks need an X display, so ordinary runs skip this test.
  if (shot.isEmpty() || display.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "run by hand under Xvfb with TAVRIN_SUMMARY_SCREENSHOT";
  TSelectionStruct info;
  info.NumFiles = 3;
  info.TotalSize = 31'876'543;
  info.TotalLength = QStringLiteral("13:07");
  info.AvgBitrate = 256;
  // The averages fit the totals: 31876543 / 3 is 10625514, and 13:07 is 787 seconds, a third of
  // which is 4:22.
  info.AvgSize = 10'625'514;
  info.AvgLength = QStringLiteral("4:22");
  info.AvgRating = 204;
  Sources->Counts[TSummaryList::slSelection] = 3;
  Sources->Infos[TSummaryList::slSelection] = info;
  View->setWindowTitle(QStringLiteral("Summary sidebar"));
  View->resize(300, 360);
  // The tools below act on the window itself, so it has to be on the display first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
  const QString text = Show(qeChangeFile, QStringLiteral("/music/a.mp3"));
  ASSERT_TRUE(text.contains(QStringLiteral("Average Rating"))) << qPrintable(text);
  const QString id = QString::number(View->winId());
  ASSERT_TRUE(DisplayTool(display, QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}));
  ASSERT_TRUE(DisplayTool(display, QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Tab")}));
  // A click of button 3, the right one, at a point inside the window of 300 by 360.
  ASSERT_TRUE(DisplayTool(display, QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("--window"), id, QStringLiteral("150"),
                           QStringLiteral("120"), QStringLiteral("click"), QStringLiteral("3")}));
  // The script's result is not needed: its way to the page and back gives the key and the click
  // time to arrive before menus are looked for.
  RunPageScript(*View->WB()->EngineView(), QStringLiteral("1"));
  QCoreApplication::processEvents();
  for (QWidget *w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w != View.get() && w->isVisible() && w->inherits("QMenu")) << "a menu opened";
  ASSERT_TRUE(DisplayTool(display, QStringLiteral("import"), {QStringLiteral("-window"), id, shot}));
  // A file that was never written has size 0 as well, so this covers both a missing and an empty
  // picture.
  EXPECT_TRUE(QFileInfo(shot).size() > 0);
}

// The rule the table spells out: http and https with a host open outside, an existing page
// directly in the folder loads in place, and the other addresses listed are refused.
TEST(SummaryPages, LinkActions)
{
  const QString folder = MakeTempDir(QStringLiteral("summarytemp"));
  const QString other = MakeTempDir(QStringLiteral("summaryother"));
  WriteAll(folder + QStringLiteral("/summary_a.html"), "a");
  WriteAll(folder + QStringLiteral("/summary.xml"), "x");
  WriteAll(other + QStringLiteral("/b.html"), "b");
  // Name and place would both do, but the file it leads to is in the other folder, so the link has
  // to be judged by its target.
  QFile::link(other + QStringLiteral("/b.html"), folder + QStringLiteral("/summary_link.html"));
  using A = summarypages::TLinkAction;
  const struct {
    QString url;
    A action;
  } rows[] = {
      {QStringLiteral("http://example.org/x"), A::OpenOutside},
      {QStringLiteral("HTTPS://Example.org/x?q=1"), A::OpenOutside},
      {QStringLiteral("http:///nohost"), A::Refuse},
      {QStringLiteral("file://") + folder + QStringLiteral("/summary_a.html"), A::LoadInPlace},
      {QStringLiteral("file://") + folder + QStringLiteral("/summary_a.html#part"), A::LoadInPlace},
      {QStringLiteral("file://") + folder + QStringLiteral("/summary.xml"), A::Refuse},
      {QStringLiteral("file://") + folder + QStringLiteral("/summary_link.html"), A::Refuse},
      {QStringLiteral("file://") + folder + QStringLiteral("/../") + QFileInfo(other).fileName() +
           QStringLiteral("/b.html"),
       A::Refuse},
      {QStringLiteral("file://") + folder + QStringLiteral("/missing.html"), A::Refuse},
      {QStringLiteral("file://server") + folder + QStringLiteral("/summary_a.html"), A::Refuse},
      {QStringLiteral("file:///etc/passwd"), A::Refuse},
      {QStringLiteral("javascript:alert(1)"), A::Refuse},
      {QStringLiteral("data:text/html,<b>x</b>"), A::Refuse},
      {QStringLiteral("ftp://example.org/x"), A::Refuse},
      {QStringLiteral("mailto:a@example.org"), A::Refuse},
      {QString(), A::Refuse},
  };
  for (const auto &r : rows)
    EXPECT_EQ(summarypages::LinkAction(QUrl(r.url), folder), r.action) << qPrintable(r.url);
}

TEST(SummaryPages, CleanUpTakesOnlyTheViewsFiles)
{
  const QString folder = MakeTempDir(QStringLiteral("summaryclean")) + QLatin1Char('/');
  // The three names beginning with summary_ in small letters have to go, whatever their ending.
  // summary.xml lacks the underscore and Summary_{5}.html differs in case, so both stay.
  for (const char *name : {"summary_{1}.html", "summary_{2}.jpg", "summary_x.xml", "summary.xml", "ear_{3}.html",
                           "hint_{4}.bmp", "Summary_{5}.html"})
    WriteAll(folder + QLatin1String(name), "x");
  // A folder whose name fits the pattern: only files may be deleted.
  QDir().mkpath(folder + QStringLiteral("summary_dir"));
  summarypages::DeleteOldPages(folder);
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
            QStringList({QStringLiteral("Summary_{5}.html"), QStringLiteral("ear_{3}.html"),
                         QStringLiteral("hint_{4}.bmp"), QStringLiteral("summary.xml"),
                         QStringLiteral("summary_dir")}));
  const QString page = summarypages::NewPageName(folder);
  EXPECT_TRUE(page.startsWith(folder + QStringLiteral("summary_{")) && page.endsWith(QStringLiteral("}.html")));
  EXPECT_FALSE(QFileInfo::exists(page));
  // The first name was never turned into a file, so the two differ without any help from what is
  // on disk.
  EXPECT_NE(page, summarypages::NewPageName(folder));
}

} // namespace
} // namespace tavrin::test
