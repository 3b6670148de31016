// The file browser on each engine, over a folder made by ffmpeg and mutagen: the rows the readers fill equal
// mutagen's reading (artist, track of total, rate, length, pictures, bitrate, VBR), a text and a cue file are
// data rows with the desktop's type name, a file with three subtracks gets three child rows, the library marks
// go by full path ("01 - Intro.mp3" of a sibling folder and "/m/rockabilly" beside "/m/rock" are not in), the
// filters show exactly those rows, Cancel leaves the list unsorted, a reload reads only the file of that exact
// name, and "Remove" trashes first: a file the trash refused keeps its row and its library row, one that went
// loses both and the library is tidied after it.

#include "tracklists/filebrowser/FBFileList.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/helpers/SubtrackManager.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DataModuleFixture.h"
#include "database/DatabaseEnvironment.h"
#include "foundation/Paths.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/xml/TemplateParser.h"
#include "core/events/TavrinBaseEventManager.h"
#include "database/cache/TrackDataCache.h"
#include "tags/ToolFileList.h"
#include "shell/views/ViewContext.h"
#include "shell/commands/ToolWindows.h"
#include "tracklists/filebrowser/FileBrowserRemoval.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/ProgressForms.h"

#include <QAbstractItemModelTester>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace tavrin::test {
namespace {

// The folder is made once for all tests of the process.
struct TFileBrowserTree
{
  QString Base;
  QJsonObject Expected;
  bool Made = false;
};

QString FileBrowserSubtrackXML()
{
  TSubtrackManager manager;
  for (const char *title : {"One", "Two", "Three"}) {
    TSubtrack s;
    s.Artist = QStringLiteral("Mixer");
    s.Title = QString::fromUtf8(title);
    s.SongLength = 100;
    manager.AddSubtrack(s);
  }
  return manager.ToXML();
}

const TFileBrowserTree &FileBrowserTree()
{
  static TFileBrowserTree tree = [] {
    TFileBrowserTree t;
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      return t;
    t.Base = MakeTempDir(QStringLiteral("fb"));
    const QString xml = t.Base + QStringLiteral("/subtracks.xml");
    WriteAll(xml, FileBrowserSubtrackXML().toUtf8());
    QByteArray out, err;
    const int code = RunProgram(SystemPython(),
                                {tavrin::test::SourcePath("/tests/tracklists/make_file_browser_tree.py"),
                                 t.Base, xml},
                                &out, &err, 180000);
    if (code != 0) {
      ADD_FAILURE() << err.toStdString();
      return t;
    }
    t.Expected = QJsonDocument::fromJson(out).object();
    t.Made = !t.Expected.isEmpty();
    return t;
  }();
  return tree;
}

class FileBrowser : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    TestTranslation();
    if (!FileBrowserTree().Made)
      GTEST_SKIP() << "needs ffmpeg and mutagen";
    Base = FileBrowserTree().Base;
    Rock = Base + QStringLiteral("/m/rock");
    ColumnFile = MakeTempDir(QStringLiteral("cols")) + QStringLiteral("/FileBrowser.xml");
    TColumnTemplateUpgradeManager::ExtractDefaultTemplate(ColumnFile, cttAFE);
    TRegTavrin &reg = *Glo()->Reg();
    reg.SetSortAFEField1(QStringLiteral("cn_filename"));
    reg.SetAscendingSortAFE1(true);
    reg.SetSortAFEField2(QString());
    reg.SetSortAFEField3(QString());
  }

  // A read of the folder through the container, to its end.
  std::unique_ptr<TQWJAFEContainer> Read(QTreeView &ATree, const QString &AFolder, bool ARecurse,
                                         bool ALibraryCheck = true)
  {
    auto container = std::make_unique<TQWJAFEContainer>(&ATree, ColumnFile);
    container->SetRecurseFolders(ARecurse);
    if (ALibraryCheck) {
      const TAdoConnectParams params = DbSession().ConnectionParams();
      container->SetLibraryQuery([params, AFolder, ARecurse] {
        TAdoConnection con(params);
        con.Open();
        return AFELibraryFiles(con, AFolder, ARecurse);
      });
    }
    QSignalSpy done(container.get(), &TQWJAFEContainer::ReadingFinished);
    EXPECT_FALSE(container->UpdateContents(AFolder, {QStringLiteral("*.txt"), QStringLiteral("*.cue")}));
    container->AdjustNodeCount();
    EXPECT_TRUE(done.wait(120000));
    return container;
  }

  // The view on a folder, read to its end, with the library check on and no select-all.
  std::unique_ptr<TFBFileList> OpenView(const QString &AFolder)
  {
    TTavrinSession &session = *TTavrinSession::GetInstance();
    session.SetAppLoaded(true);
    session.SetFBPerformDBCheck(true);
    session.SetSelectAllTracks(false);
    Glo()->Reg()->SetFileBrowserColumnTemplate(ColumnFile);
    std::unique_ptr<TFBFileList> view = TTavrinAbstractBrowserSubViewFrame::CreateView<TFBFileList>(false);
    QSignalSpy done(&view->ListView(), &TQWJAFEContainer::ReadingFinished);
    view->OnTavrinEvent(cbfFBFolderSelected, AFolder, nullptr);
    EXPECT_TRUE(done.wait(120000));
    return view;
  }

  static const TInfoStruct *RowNamed(TQWJAFEContainer &AContainer, const QString &AName)
  {
    for (int row = 0; row < AContainer.Model().Count(); ++row)
      if (AContainer.Model().Row(row).FileName() == AName)
        return &AContainer.Model().Row(row);
    return nullptr;
  }

  QString Base, Rock, ColumnFile;
};

TEST_P(FileBrowser, RowsEqualMutagensReadingAndDataFilesAreMarked)
{
  QTreeView tree;
  std::unique_ptr<TQWJAFEContainer> c = Read(tree, Rock, false, false);
  QAbstractItemModelTester check(&c->Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  const QJsonObject expected = FileBrowserTree().Expected;
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    const TInfoStruct *r = RowNamed(*c, it.key());
    ASSERT_NE(r, nullptr);
    const QJsonObject e = it.value().toObject();
    EXPECT_EQ(r->Artist(), e[QStringLiteral("artist")].toString());
    EXPECT_EQ(r->CurrentTrack, e[QStringLiteral("track")].toInt());
    if (!it.key().endsWith(QLatin1String(".wma"))) {
      EXPECT_EQ(r->TotalTracks, e[QStringLiteral("total")].toInt());
    }
    EXPECT_EQ(r->Frequency, e[QStringLiteral("rate")].toInt());
    EXPECT_NEAR(r->iLength, e[QStringLiteral("length")].toDouble(), 1.0);
    // Ogg Vorbis has no native picture count; the others count their own tag's pictures.
    EXPECT_EQ(r->Pics, e[QStringLiteral("pics")].toInt());
    EXPECT_EQ(r->ID, -1);
    EXPECT_FALSE(r->DataFile);
    // Size and date as the file system tells Python; the date is a DOS stamp of local time, to two seconds.
    EXPECT_EQ(r->Size, e[QStringLiteral("size")].toInteger());
    const quint32 stamp = quint32(r->iFileAge);
    const QDateTime local(QDate(int(stamp >> 25) + 1980, int(stamp >> 21 & 15), int(stamp >> 16 & 31)),
                          QTime(int(stamp >> 11 & 31), int(stamp >> 5 & 63), int(stamp & 31) * 2));
    EXPECT_LE(std::abs(local.toSecsSinceEpoch() - e[QStringLiteral("mtime")].toInteger()), 2)
        << local.toString(Qt::ISODate).toStdString();
    if (it.key().endsWith(QLatin1String(".mp3"))) {
      EXPECT_EQ(r->EncodingType == 1, e[QStringLiteral("vbr")].toBool());
      // The 8 kbit/s file's first frame (LAME's "Info" frame) is 24 kbit/s, which the MPEG reader reports.
      if (!e[QStringLiteral("vbr")].toBool() && it.key() != QLatin1String("long.mp3")) {
        EXPECT_EQ(r->Bitrate, (e[QStringLiteral("bitrate")].toInt() + 500) / 1000);
      }
    }
  }
  EXPECT_EQ(RowNamed(*c, QStringLiteral("long.mp3"))->Length(), QStringLiteral("66:40"));
  EXPECT_EQ(RowNamed(*c, QStringLiteral("a.mp3"))->ArtistSortOrder(), QStringLiteral("Ann"));
  const QMimeDatabase mime;
  for (const char *name : {"notes.txt", "disc.cue"}) {
    const TInfoStruct *r = RowNamed(*c, QString::fromUtf8(name));
    ASSERT_NE(r, nullptr) << name;
    EXPECT_TRUE(r->DataFile);
    EXPECT_EQ(r->ID, -2);
    EXPECT_EQ(r->AudioFormat(), mime.mimeTypeForFile(Rock + QLatin1Char('/') + QString::fromUtf8(name)).comment());
  }
  // A file that is no audio file keeps its name and nothing else; the walk went on after it.
  const TInfoStruct *broken = RowNamed(*c, QStringLiteral("broken.mp3"));
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(broken->Artist().isEmpty());
  // Three subtracks: three children of the FLAC row, 1 to 3 of 3, with the parent's album.
  int flac = -1;
  for (int row = 0; row < c->Model().Count(); ++row)
    if (c->Model().Row(row).FileName() == QLatin1String("b.flac"))
      flac = row;
  ASSERT_GE(flac, 0);
  const std::vector<TInfoStruct> &children = c->Model().Children(flac);
  ASSERT_EQ(children.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(children[size_t(i)].IsMix);
    EXPECT_EQ(children[size_t(i)].CurrentTrack, i + 1);
    EXPECT_EQ(children[size_t(i)].TotalTracks, 3);
    EXPECT_EQ(children[size_t(i)].Album(), c->Model().Row(flac).Album());
  }
  EXPECT_EQ(children[1].Title(), QStringLiteral("Two"));
  EXPECT_EQ(c->Model().rowCount(c->Model().index(flac, 0)), 3);
  // Sorted by file name at the end; subfolders were not listed.
  EXPECT_FALSE(c->Cancelled());
  EXPECT_EQ(RowNamed(*c, QStringLiteral("g.mp3")), nullptr);
  QStringList names, sorted;
  for (int row = 0; row < c->Model().Count(); ++row)
    names << c->Model().Row(row).FileName();
  sorted = names;
  QCollator collator;
  collator.setNumericMode(DbSession().UseXPSorting());
  collator.setCaseSensitivity(DbSession().UseXPSorting() ? Qt::CaseInsensitive : Qt::CaseSensitive);
  std::stable_sort(sorted.begin(), sorted.end(), [&](const QString &A, const QString &B) { return collator.compare(A, B) < 0; });
  EXPECT_EQ(names, sorted);
}

TEST_P(FileBrowser, LibraryMarksGoByFullPathAndFolderBoundary)
{
  // In the library: a.mp3 of rock, the odd name, "01 - Intro.mp3" of the sibling folder only, and h.mp3 of
  // rockabilly.
  const int a = AddTrack(FVolume, Rock, QStringLiteral("a.mp3"));
  const int odd = AddTrack(FVolume, Rock, QStringLiteral("it's 100% _x_ \\ name.mp3"));
  AddTrack(FVolume, Base + QStringLiteral("/m/other"), QStringLiteral("01 - Intro.mp3"));
  AddTrack(FVolume, Base + QStringLiteral("/m/rockabilly"), QStringLiteral("h.mp3"));
  const int g = AddTrack(FVolume, Rock + QStringLiteral("/sub"), QStringLiteral("g.mp3"));

  QTreeView tree;
  std::unique_ptr<TQWJAFEContainer> c = Read(tree, Rock, true);
  EXPECT_EQ(RowNamed(*c, QStringLiteral("a.mp3"))->ID, a);
  EXPECT_EQ(RowNamed(*c, QStringLiteral("it's 100% _x_ \\ name.mp3"))->ID, odd);
  EXPECT_EQ(RowNamed(*c, QStringLiteral("g.mp3"))->ID, g);
  EXPECT_EQ(RowNamed(*c, QStringLiteral("01 - Intro.mp3"))->ID, -1);
  EXPECT_EQ(RowNamed(*c, QStringLiteral("h.mp3")), nullptr);
  const TAFEExistingList found = c->ExistingList();
  EXPECT_EQ(found.size(), 3);
  EXPECT_FALSE(found.contains(Base + QStringLiteral("/m/rockabilly/h.mp3")));
}

TEST_P(FileBrowser, FiltersShowExactlyTheirRowsAndStayForTheNextFolder)
{
  AddTrack(FVolume, Rock, QStringLiteral("a.mp3"));
  AddTrack(FVolume, Rock, QStringLiteral("b.flac"));
  TTavrinSession &session = *TTavrinSession::GetInstance();
  session.SetAppLoaded(true);
  session.SetFBPerformDBCheck(true);
  Glo()->Reg()->SetFileBrowserColumnTemplate(ColumnFile);
  std::unique_ptr<TFBFileList> view = TTavrinAbstractBrowserSubViewFrame::CreateView<TFBFileList>(false);
  QSignalSpy done(&view->ListView(), &TQWJAFEContainer::ReadingFinished);
  view->OnTavrinEvent(cbfFBFolderSelected, Rock, nullptr);
  ASSERT_TRUE(done.wait(120000));
  const auto shown = [&] {
    QStringList names;
    for (int row = 0; row < view->ListView().Model().Count(); ++row)
      if (!view->Tree()->isRowHidden(row, QModelIndex()))
        names << view->ListView().Model().Row(row).FileName();
    return names;
  };
  view->Action(QStringLiteral("FilterInDBAction"))->trigger();
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.flac")}));
  view->Action(QStringLiteral("FilterNotInDBAction"))->trigger();
  EXPECT_FALSE(shown().contains(QStringLiteral("a.mp3")));
  EXPECT_TRUE(shown().contains(QStringLiteral("c.ogg")));
  EXPECT_FALSE(shown().contains(QStringLiteral("notes.txt")));  // data rows are not "not in the library"
  // "Show only files in Library" on a folder without library files: empty, and it stays chosen.
  view->Action(QStringLiteral("FilterInDBAction"))->trigger();
  view->OnTavrinEvent(cbfFBFolderSelected, Base + QStringLiteral("/m/rockabilly"), nullptr);
  ASSERT_TRUE(done.wait(120000));
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_EQ(view->FilterMode(), fmInDB);
  EXPECT_EQ(view->BrowsingPath(), Base + QStringLiteral("/m/rockabilly/"));
  // The title counts the rows shown.
  EXPECT_TRUE(view->TitleCaptionLabel()->text().contains(QStringLiteral("0 files"))) << view->TitleCaptionLabel()->text().toStdString();
}

TEST_P(FileBrowser, CancelLeavesTheListUnsortedAndAReloadReadsTheExactNameOnly)
{
  Glo()->Reg()->SetSortAFEField1(QStringLiteral("cn_artist"));
  QTreeView tree;
  auto c = std::make_unique<TQWJAFEContainer>(&tree, ColumnFile);
  QSignalSpy done(c.get(), &TQWJAFEContainer::ReadingFinished);
  ASSERT_FALSE(c->UpdateContents(Rock, {}));
  const QStringList scanned = c->Scan().FileList();
  // Cancel before the first row is read: the reader stops after the current file at most.
  c->AdjustNodeCount();
  ASSERT_NE(c->SmallProgress(), nullptr);
  QTest::mouseClick(c->SmallProgress()->CancelButton(), Qt::LeftButton);
  ASSERT_TRUE(done.wait(120000));
  EXPECT_TRUE(c->Cancelled());
  QStringList order;
  for (int row = 0; row < c->Model().Count(); ++row)
    order << paths::Join(c->Model().Row(row).Path(), c->Model().Row(row).FileName());
  EXPECT_EQ(order, scanned);  // the walk's order: not sorted

  // A reload by a name that differs in letter case reads nothing; the exact name reads that row alone.
  const int row = c->RowOfFile(Rock + QStringLiteral("/a.mp3"));
  const int other = c->RowOfFile(Rock + QStringLiteral("/c.ogg"));
  ASSERT_GE(row, 0);
  c->Model().Row(other).SetArtist(QStringLiteral("stale"));
  c->Model().Row(row).SetArtist(QStringLiteral("stale"));
  c->ReloadNodesByFileName(Rock + QStringLiteral("/A.mp3"));
  ASSERT_TRUE(done.wait(60000));
  EXPECT_EQ(c->Model().Row(c->RowOfFile(Rock + QStringLiteral("/a.mp3"))).Artist(), QStringLiteral("stale"));
  c->ReloadNodesByFileName(Rock + QStringLiteral("/a.mp3"));
  ASSERT_TRUE(done.wait(60000));
  EXPECT_EQ(c->Model().Row(c->RowOfFile(Rock + QStringLiteral("/a.mp3"))).Artist(), QStringLiteral("Ann"));
  EXPECT_EQ(c->Model().Row(c->RowOfFile(Rock + QStringLiteral("/c.ogg"))).Artist(), QStringLiteral("stale"));
}

TEST_P(FileBrowser, RemoveTrashesFirstAndTidiesTheLibraryForFilesThatWent)
{
  // Copies of two files, both in the library on one album; the trash takes one and refuses the other.
  const QString folder = MakeTempDir(QStringLiteral("rm"));
  for (const char *name : {"a.mp3", "vbr.mp3"})
    ASSERT_TRUE(QFile::copy(Rock + QLatin1Char('/') + QString::fromUtf8(name), folder + QLatin1Char('/') + QString::fromUtf8(name)));
  Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES ('Blue')"));
  const int album = int(Con().LastInsertId());
  const int gone = AddTrack(FVolume, folder, QStringLiteral("a.mp3"), 0, album);
  const int kept = AddTrack(FVolume, folder, QStringLiteral("vbr.mp3"), 0, album);
  Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES ('Lonely')"));
  const int lonely = int(Con().LastInsertId());
  Con().Execute(QStringLiteral("UPDATE tblDetail SET album_id = ? WHERE detail_id = ?"), {lonely, gone});

  const std::vector<TFileBrowserRemoveItem> items = {{folder + QStringLiteral("/a.mp3"), gone},
                                                     {folder + QStringLiteral("/vbr.mp3"), kept},
                                                     {folder + QStringLiteral("/missing.mp3"), 99999}};
  const TFileBrowserRemoveResult result = RemoveFilesToTrash(items, Con(), [](const QString &AFile) {
    return AFile.endsWith(QLatin1String("vbr.mp3")) ? false : QFile::remove(AFile);
  });
  EXPECT_EQ(result.Removed, QStringList{folder + QStringLiteral("/a.mp3")});
  EXPECT_EQ(result.Kept, QStringList{folder + QStringLiteral("/vbr.mp3")});
  EXPECT_EQ(result.DeletedIDs, std::vector<int>{gone});
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE detail_id = ?"), {gone}).toInt(), 0);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE detail_id = ?"), {kept}).toInt(), 1);
  // The album the deleted track was alone on is gone; the other stays.
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE album_id = ?"), {lonely}).toInt(), 0);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE album_id = ?"), {album}).toInt(), 1);
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/vbr.mp3")));
}

TEST_P(FileBrowser, RemoveInTheViewKeepsTheRowOfAFileTheTrashRefused)
{
  const QString folder = MakeTempDir(QStringLiteral("rmv"));
  for (const char *name : {"a.mp3", "vbr.mp3"})
    ASSERT_TRUE(QFile::copy(Rock + QLatin1Char('/') + QString::fromUtf8(name), folder + QLatin1Char('/') + QString::fromUtf8(name)));
  const int id = AddTrack(FVolume, folder, QStringLiteral("a.mp3"));
  std::unique_ptr<TFBFileList> view = OpenView(folder);
  ASSERT_EQ(view->ListView().Model().Count(), 2);
  // Nothing selected and "No" to the question: nothing happens.
  QStringList asked;
  view->SetQuestionHook([&](const QString &AQuestion) {
    asked << AQuestion;
    return false;
  });
  QStringList trashed;
  view->SetTrashHook([&](const QString &AFile) {
    trashed << AFile;
    return !AFile.endsWith(QLatin1String("vbr.mp3")) && QFile::remove(AFile);
  });
  view->DeleteActionExecute();
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(trashed.isEmpty());
  // "Yes": both are offered to the trash; the refused one keeps its row and is named.
  view->SetQuestionHook([](const QString &) { return true; });
  view->DeleteActionExecute();
  EXPECT_EQ(trashed.size(), 2);
  ASSERT_EQ(view->ListView().Model().Count(), 1);
  EXPECT_EQ(view->ListView().Model().Row(0).FileName(), QStringLiteral("vbr.mp3"));
  EXPECT_EQ(view->LastKeptFiles(), QStringList{folder + QStringLiteral("/vbr.mp3")});
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE detail_id = ?"), {id}).toInt(), 0);
}

// What a tool's gathering asks of the jobs: one file held by a running job, one with pending tag changes.
class TFBTestJobChecks : public TSelectionJobChecks
{
public:
  QString Running, Pending;
  int Applied = 0;
  bool FileIsInJobList(const QString &AFile) override { return AFile == Running; }
  bool FileIsInPendingJobList(const QString &AFile) override { return AFile == Pending; }
  void ApplyAllPendingJobs() override { ++Applied; }
};

TEST_P(FileBrowser, ToolsAndThePlayQueueTakeTheListsAudioFilesWithTheirLibraryIds)
{
  const int a = AddTrack(FVolume, Rock, QStringLiteral("a.mp3"));
  TTavrinSession &session = *TTavrinSession::GetInstance();
  std::unique_ptr<TFBFileList> view = OpenView(Rock);
  EXPECT_EQ(TFBFileList::LiveInstance(), view.get());
  TQWJAFEContainer &c = view->ListView();
  const auto select = [&](const QStringList &ANames) {
    QItemSelection selection;
    for (const QString &name : ANames) {
      const int row = c.RowOfFile(Rock + QLatin1Char('/') + name);
      selection.select(c.Model().index(row, 0), c.Model().index(row, c.Model().columnCount() - 1));
    }
    view->Tree()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  std::vector<TToolWindowRequest> opened;
  RegisterToolWindow(QStringLiteral("TagEditor"), [&](const TToolWindowRequest &ARequest) {
    opened.push_back(ARequest);
    return true;
  });
  auto jobs = std::make_unique<TFBTestJobChecks>();
  TFBTestJobChecks &checks = *jobs;
  SetSelectionJobChecks(std::move(jobs));
  QStringList asked;
  bool answer = false;
  view->SetQuestionHook([&](const QString &AQuestion) {
    asked << AQuestion;
    return answer;
  });

  // A data row is no tool's input; the file outside the library goes with -1.
  select({QStringLiteral("a.mp3"), QStringLiteral("c.ogg"), QStringLiteral("notes.txt")});
  view->Action(QStringLiteral("TagEditorAction"))->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].Files, (QStringList{Rock + QStringLiteral("/a.mp3"), Rock + QStringLiteral("/c.ogg")}));
  EXPECT_EQ(opened[0].Argument.toList(), (QVariantList{a, -1}));
  // Pending tag changes are asked about: No keeps the tool shut, Yes writes them first.
  checks.Pending = Rock + QStringLiteral("/c.ogg");
  view->Action(QStringLiteral("TagEditorAction"))->trigger();
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(view->BusyJobs());
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(checks.Pending)) << asked[0].toStdString();
  answer = true;
  view->Action(QStringLiteral("TagEditorAction"))->trigger();
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(checks.Applied, 1);
  // A file a running job holds stops the tool without a question.
  checks.Pending.clear();
  checks.Running = Rock + QStringLiteral("/a.mp3");
  view->Action(QStringLiteral("TagEditorAction"))->trigger();
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(view->BusyJobs());
  EXPECT_EQ(asked.size(), 2);
  SetSelectionJobChecks(nullptr);
  RegisterToolWindow(QStringLiteral("TagEditor"), {});

  // The play queue: the selection in list order, or the whole list from a double click with the focused file
  // playing first; nothing selected (and no select-all) enqueues nothing.
  struct TEnqueued
  {
    QStringList Files;
    QString Active;
    TFBEnqueueMode Mode;
  };
  std::vector<TEnqueued> enqueued;
  class TFilesQueue : public IPlayQueueContext
  {
  public:
    explicit TFilesQueue(std::vector<TEnqueued> &AEnqueued) : FEnqueued(AEnqueued) {}
    int EnqueueFiles(const QStringList &AFiles, const QString &AActive, TEnqueuePlace APlace) override
    {
      FEnqueued.push_back({AFiles, AActive,
                           APlace == TEnqueuePlace::AndPlay ? fbePlay
                           : APlace == TEnqueuePlace::Next  ? fbeNext
                                                            : fbeLast});
      return 0;
    }

  private:
    std::vector<TEnqueued> &FEnqueued;
  };
  TFilesQueue queue(enqueued);
  std::optional<TViewContextRegistration> registered;
  registered.emplace(QLatin1String(PlayQueueContextName), queue);
  select({QStringLiteral("c.ogg"), QStringLiteral("a.mp3")});
  view->Action(QStringLiteral("EnqueueNextAction"))->trigger();
  view->Action(QStringLiteral("EnqueueLastAction"))->trigger();
  ASSERT_EQ(enqueued.size(), 2u);
  EXPECT_EQ(enqueued[0].Files, (QStringList{Rock + QStringLiteral("/a.mp3"), Rock + QStringLiteral("/c.ogg")}));
  EXPECT_EQ(enqueued[0].Mode, fbeNext);
  EXPECT_TRUE(enqueued[0].Active.isEmpty());
  EXPECT_EQ(enqueued[1].Mode, fbeLast);
  // The command module's enqueue commands reach the list through its context, with the same selection.
  EXPECT_TRUE(ViewContext(QLatin1String(BrowserViewNames::FBFileList)).EnqueueSelection(TEnqueuePlace::Next));
  ASSERT_EQ(enqueued.size(), 3u);
  EXPECT_EQ(enqueued[2].Files, enqueued[0].Files);
  EXPECT_EQ(enqueued[2].Mode, fbeNext);
  enqueued.pop_back();
  view->SelectNone();
  view->Action(QStringLiteral("EnqueueAction"))->trigger();
  EXPECT_EQ(enqueued.size(), 2u);

  session.SetDoubleClickAction(2);
  session.SetNowPlayingEnqueueMode(0);
  Glo()->Reg()->SetPREFS_TransferAllItems(true);
  view->Tree()->setCurrentIndex(c.Model().index(c.RowOfFile(Rock + QStringLiteral("/d.m4a")), 0));
  view->DoubleClickActionExecute();
  ASSERT_EQ(enqueued.size(), 3u);
  EXPECT_EQ(enqueued[2].Mode, fbePlay);
  EXPECT_EQ(enqueued[2].Active, Rock + QStringLiteral("/d.m4a"));
  EXPECT_TRUE(enqueued[2].Files.contains(Rock + QStringLiteral("/b.flac")));
  EXPECT_FALSE(enqueued[2].Files.contains(Rock + QStringLiteral("/notes.txt")));
  // Enqueue Last after the double click plays nothing of its own: the active file was the double click's.
  view->Action(QStringLiteral("EnqueueLastAction"))->trigger();
  ASSERT_EQ(enqueued.size(), 4u);
  EXPECT_TRUE(enqueued[3].Active.isEmpty());
  Glo()->Reg()->SetPREFS_TransferAllItems(false);
  session.SetDoubleClickAction(0);
  registered.reset();
  // Without a play queue the list's commands put nothing anywhere.
  view->Action(QStringLiteral("EnqueueLastAction"))->trigger();
  EXPECT_EQ(enqueued.size(), 4u);
}

class TFBRefreshCasts : public ITavrinEventListener
{
public:
  TFBRefreshCasts() { BrowserEventManager().RegisterListener(this); }
  ~TFBRefreshCasts() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("FBRefreshCasts"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *) override
  {
    Count += AEventType == dvgRefreshViews;
  }
  int Count = 0;
};

// The rename window stays open; once it closes, the rows of the files it renamed show their new names (a copy
// leaves its row), the library's cached track follows its file, and the views are refreshed.
TEST_P(FileBrowser, RowsFollowTheFilesTheRenameWindowRenamedAndTheViewsRefreshOnceItClosed)
{
  const QString folder = MakeTempDir(QStringLiteral("fbrename"));
  for (const char *name : {"a.mp3", "c.ogg"})
    ASSERT_TRUE(QFile::copy(Rock + QLatin1Char('/') + QLatin1String(name), folder + QLatin1Char('/') + QLatin1String(name)));
  const int a = AddTrack(FVolume, folder, QStringLiteral("a.mp3"));
  auto track = std::make_shared<TKVXTrack>();
  track->ID = a;
  track->SetPath(folder);
  track->SetFileName(QStringLiteral("a.mp3"));
  track->VolumeID = FVolume;
  TDataCacheManager::GetInstance().Cache().Replace(track);
  std::unique_ptr<TFBFileList> view = OpenView(folder);
  TQWJAFEContainer &c = view->ListView();
  TToolWindowFinished finished;
  QStringList handed;
  RegisterModelessToolWindow(QStringLiteral("FileRenameWizard"), [&](const TToolWindowRequest &ARequest) {
    finished = ARequest.Finished;
    handed = ARequest.Files;
    return true;
  });
  TFBRefreshCasts casts;
  view->SelectAll();
  view->Action(QStringLiteral("FileRenameWizardAction"))->trigger();
  ASSERT_TRUE(finished);
  EXPECT_EQ(handed.size(), 2);
  EXPECT_EQ(casts.Count, 0);
  // The window renames a.mp3 and copies c.ogg; the user clears the selection meanwhile.
  const QString renamed = folder + QStringLiteral("/a (2001).mp3");
  ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/a.mp3"), renamed));
  ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/c.ogg"), folder + QStringLiteral("/c copy.ogg")));
  view->SelectNone();
  TToolFileList files;
  files.AddFileEx(folder + QStringLiteral("/a.mp3"), renamed, QString(), a, true, true, false);
  files.SetNewVolumeID(0, -1);
  files.AddFileEx(folder + QStringLiteral("/c.ogg"), folder + QStringLiteral("/c copy.ogg"), QString(), -1, true, true,
                  false);
  finished(true, files);
  const TInfoStruct *row = RowNamed(c, QStringLiteral("a (2001).mp3"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->ID, a);
  EXPECT_EQ(TQWJAFEContainer::FullNameOf(*row), renamed);
  EXPECT_EQ(RowNamed(c, QStringLiteral("a.mp3")), nullptr);
  EXPECT_NE(RowNamed(c, QStringLiteral("c.ogg")), nullptr);
  const TTrackPtr cached = TDataCacheManager::GetInstance().Cache().Find(a);
  ASSERT_TRUE(cached);
  EXPECT_EQ(TSelectionManager::FullPath(*cached), renamed);
  EXPECT_EQ(cached->VolumeID, FVolume);
  EXPECT_EQ(casts.Count, 1);
  // Closed without a run: nothing renamed, the views refreshed all the same.
  view->SelectAll();
  view->Action(QStringLiteral("FileRenameWizardAction"))->trigger();
  finished(false, TToolFileList());
  EXPECT_EQ(casts.Count, 2);
  TDataCacheManager::GetInstance().Cache().Remove(a);
  RegisterToolWindow(QStringLiteral("FileRenameWizard"), {});
}

TEST_P(FileBrowser, MenusHoldTheListsCommandsAndTheHeaderTheColumnTemplates)
{
  const QString root = MakeTempDir(QStringLiteral("fbtemplates"));
  TTemplateParser::SetLocations(root, MakeTempDir(QStringLiteral("fbprogram")));
  const QString columns = TTemplateParser::KindFolder(ttAFEColumns);
  ASSERT_TRUE(QDir().mkpath(columns));
  const QString other = columns + QStringLiteral("/Other.xml");
  ASSERT_TRUE(QFile::copy(ColumnFile, columns + QStringLiteral("/FileBrowser.xml")));
  ASSERT_TRUE(QFile::copy(ColumnFile, other));
  QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
  Glo()->Reg()->SetFileBrowserColumnTemplate(columns + QStringLiteral("/FileBrowser.xml"));
  std::unique_ptr<TFBFileList> view = TTavrinAbstractBrowserSubViewFrame::CreateView<TFBFileList>(false);

  // The list's menu: its submenus and commands in order.
  QStringList items;
  for (const QAction *a : view->PopupMenu()->actions())
    items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(items, (QStringList{"Edit", "Tools", "Play Queue", "Playlists", "Select", "-", "External Applications",
                                "Filter", "Tags", "-", TTavrinTranslationEngine::GetInstance().MiscString(270),
                                TTavrinTranslationEngine::GetInstance().MiscString(271), "Remove", "-",
                                "Browse Folder In Music Explorer", "-", "Open with associated application",
                                "Properties..."}));
  const auto submenu = [&](const char *AName) {
    QStringList names;
    if (const QMenu *menu = view->PopupMenu()->findChild<QMenu *>(QLatin1String(AName)))
      for (const QAction *a : menu->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return names;
  };
  EXPECT_EQ(submenu("PlayQueueTBXSubmenuItem"),
            (QStringList{"EnqueueAction", "EnqueueNextAction", "EnqueueLastAction"}));
  EXPECT_EQ(submenu("RemoveTagsTBXSubmenuItem"),
            (QStringList{"DeleteAllTagsAction", "-", "DeleteID31Action", "DeleteID32Action", "DeleteL3Action",
                         "DeleteOggAction", "DeleteWMAAction", "DeleteAPE2Action"}));

  // "Columns": the command, then the templates of the file browser, the one in use in bold; choosing one loads
  // it and keeps it for the next start.
  view->RebuildColumnsMenu();
  const QList<QAction *> entries = view->ColumnsMenu()->actions();
  ASSERT_EQ(entries.size(), 4);
  EXPECT_EQ(entries[0]->objectName(), QStringLiteral("ConfigureColumnsAction"));
  QAction *chosen = nullptr;
  for (QAction *entry : entries.mid(2)) {
    EXPECT_EQ(entry->font().bold(), entry->data().toString() != other) << entry->data().toString().toStdString();
    if (entry->data().toString() == other)
      chosen = entry;
  }
  ASSERT_NE(chosen, nullptr);
  chosen->trigger();
  EXPECT_EQ(Glo()->Reg()->FileBrowserColumnTemplate(), other);
  EXPECT_EQ(view->ListView().ColumnFile(), other);
  const QList<QAction *> header = view->HeaderMenu()->actions();
  ASSERT_GE(header.size(), 3);
  EXPECT_EQ(header[0]->menu(), view->ColumnsMenu());
  EXPECT_EQ(header[2]->objectName(), QStringLiteral("AutoFitColumnsAction"));
  TTemplateParser::SetLocations(QString(), QString());
}

TEST(FileBrowserRows, LengthTextAndSubtrackRows)
{
  const struct
  {
    int Seconds;
    const char *Text;
  } kLengths[] = {{0, "00:00"}, {59, "00:59"}, {61, "01:01"}, {4000, "66:40"}, {6000, "100:00"}, {-5, "00:00"}};
  for (const auto &l : kLengths)
    EXPECT_EQ(AFELengthText(l.Seconds), QString::fromUtf8(l.Text)) << l.Seconds;
  TInfoStruct parent;
  parent.SetAlbum(QStringLiteral("Mix"));
  parent.ID = 12;
  TSubtrackManager manager;
  EXPECT_TRUE(BuildAFESubtrackRows(parent, manager, QStringLiteral("<Tracks><broken")).empty());
  const std::vector<TInfoStruct> rows = BuildAFESubtrackRows(parent, manager, FileBrowserSubtrackXML());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].CurrentTrack, 3);
  EXPECT_EQ(rows[2].Length(), QStringLiteral("01:40"));
  EXPECT_EQ(rows[2].ID, 12);
  EXPECT_EQ(rows[0].ArtistSortOrder(), QStringLiteral("Mixer"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FileBrowser, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin::test
