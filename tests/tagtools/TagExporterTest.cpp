// The tag export: the pairs the dialog builds (its edge cases as a table, driven through the dialog's own
// commands), and the copy of a source's tags onto its destination, read back by mutagen: an MP3 from an MP3 and
// from a FLAC file with a picture, the destination's own tags gone; a read-only destination and one whose write
// fails keep their tags and bytes, and the user is told.
#include "tagtools/export/TagExporter.h"
#include "tagtools/export/TagExporterForm.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "platform/fileio/FileEditTesting.h"
#include "platform/fileio/FileReplacer.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagUpdateServices.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSignalSpy>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// ---------------------------------------------------------------------------------------------------------------
// The pairs, through the dialog's commands.

struct TTagExportCase
{
  const char *Name;
  // Drives an empty dialog through the same methods its commands use. The lambdas in the table
  // capture the source list by reference, so the table must not outlive the test body that owns
  // that list.
  std::function<void(TTagExporterForm &)> Steps;
  QStringList Sources;        // file names, top to bottom
  // The number expected beside each row, top to bottom. A source and a destination belong together
  // when their numbers are equal, not when they stand in the same row, so both lists of numbers
  // are checked apart from the names.
  QList<int> SourcePairings;
  QStringList Destinations;   // "" for a row without a file
  QList<int> DestPairings;
};

// Cuts each path down to what follows its last slash, so "/m/a.mp3" gives "a.mp3", and keeps an
// empty entry for a row without a file so that rows and names stay aligned. The pairing numbers
// are appended to the caller's list without clearing it first; a caller that compares them has to
// pass an empty list.
QStringList ExportNames(const QList<TTagExportRow> &ARows, QList<int> *APairings)
{
  QStringList names;
  for (const TTagExportRow &r : ARows) {
    names << (r.Path.isEmpty() ? QString() : r.Path.section(QLatin1Char('/'), -1));
    *APairings << r.Pairing;
  }
  return names;
}

// Stands in for the user's clicks. The rows are added one by one to a cleared selection, then the
// first of them becomes the current row with NoUpdate, which leaves the selection alone. Both are
// needed, since some commands act on the selected rows and the moves act on the row in focus. With
// an empty list the selection is cleared and the current row stays as it was.
void SelectExportRows(QTreeView *AList, const QList<int> &ARows)
{
  AList->selectionModel()->clearSelection();
  // Select adds to what is already selected, so {0, 2} ends with both rows chosen and row 1 left
  // out. The Rows flag widens each index to its whole row.
  for (int r : ARows)
    AList->selectionModel()->select(AList->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  if (!ARows.isEmpty())
    AList->selectionModel()->setCurrentIndex(AList->model()->index(ARows.front(), 0), QItemSelectionModel::NoUpdate);
}

// Each case starts from a new form, runs its steps and compares the names and pairing numbers of
// both lists with the table. The numbers show whether a row kept its partner through removals and
// moves, which the names alone would not.
TEST(TagExportPairs, TheDialogsCommandsKeepEachDestinationWithItsSource)
{
  const QStringList abc{QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")};
  const TTagExportCase cases[] = {
      {"three sources, two destinations: the third has none",
       [&](TTagExporterForm &F) {
         F.AddSourceFiles(abc);
         F.AddDestinationFiles({QStringLiteral("/d/x.mp3"), QStringLiteral("/d/y.mp3")});
       },
       {"a.mp3", "b.mp3", "c.mp3"}, {1, 2, 3}, {"x.mp3", "y.mp3", ""}, {1, 2, 3}},
      {"the second pair removed, a fourth added and removed: only its own destination goes",
       [&](TTagExporterForm &F) {
         F.AddSourceFiles(abc);
         F.AddDestinationFiles({QStringLiteral("/d/x.mp3"), QStringLiteral("/d/y.mp3"), QStringLiteral("/d/z.mp3")});
         // Rows count from 0, so this picks b.mp3 with pairing 2. Its destination y.mp3 goes with
         // it, and the pairs left keep 1 and 3: the numbers are not closed up after a removal.
         SelectExportRows(F.SourceList(), {1});
         F.RemoveSelectedSources();
         F.AddSourceFiles({QStringLiteral("/m/d.mp3")});
         // The 2 is a row, not a pairing number: after the removal d.mp3 stands in the third row,
         // and w.mp3 becomes its destination. Removing that row next must take w.mp3 and leave
         // x.mp3 and z.mp3 alone.
         F.SetDestination(QStringLiteral("/d/w.mp3"), 2);
         SelectExportRows(F.SourceList(), {2});
         F.RemoveSelectedSources();
       },
       {"a.mp3", "c.mp3"}, {1, 3}, {"x.mp3", "z.mp3"}, {1, 3}},
      {"more destination files than rows below the start: filled to the end, the rest dropped",
       [&](TTagExporterForm &F) {
         F.AddSourceFiles(abc);
         // The filling starts at the selected destination row. From row 1 of three there is room
         // for two files: x.mp3 goes to row 1, y.mp3 to row 2, and z.mp3 finds no row. No row is
         // added for it, because a destination without a source would have no partner.
         SelectExportRows(F.DestinationList(), {1});
         F.AddDestinationFiles({QStringLiteral("/d/x.mp3"), QStringLiteral("/d/y.mp3"), QStringLiteral("/d/z.mp3")});
       },
       {"a.mp3", "b.mp3", "c.mp3"}, {1, 2, 3}, {"", "x.mp3", "y.mp3"}, {1, 2, 3}},
      {"a moved destination still goes with its source",
       [&](TTagExporterForm &F) {
         F.AddSourceFiles(abc);
         F.AddDestinationFiles({QStringLiteral("/d/x.mp3"), QStringLiteral("/d/y.mp3"), QStringLiteral("/d/z.mp3")});
         SelectExportRows(F.DestinationList(), {0});
         // True moves within the destination list and 1 means one row down. x.mp3 carries its
         // pairing 1 along, so removing a.mp3, also pairing 1, takes x.mp3 out from wherever it
         // now stands and leaves y.mp3 with 2 and z.mp3 with 3.
         F.MoveFocused(true, 1);
         F.MoveFocused(true, 1);
         SelectExportRows(F.SourceList(), {0});
         F.RemoveSelectedSources();
       },
       {"b.mp3", "c.mp3"}, {2, 3}, {"y.mp3", "z.mp3"}, {2, 3}},
      {"Clear Selected empties the rows and keeps them",
       [&](TTagExporterForm &F) {
         F.AddSourceFiles(abc);
         F.AddDestinationFiles({QStringLiteral("/d/x.mp3"), QStringLiteral("/d/y.mp3"), QStringLiteral("/d/z.mp3")});
         SelectExportRows(F.DestinationList(), {0, 2});
         F.ClearSelectedDestinations();
         SelectExportRows(F.SourceList(), {2});
         // False moves within the source list and -1 means one row up: c.mp3 passes b.mp3 and the
         // source numbers become 1, 3, 2. The destination numbers stay 1, 2, 3, so after this the
         // second rows of the two lists are not partners.
         F.MoveFocused(false, -1);
       },
       {"a.mp3", "c.mp3", "b.mp3"}, {1, 3, 2}, {"", "y.mp3", ""}, {1, 2, 3}},
  };
  for (const TTagExportCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TTagExporterForm form(nullptr);
    c.Steps(form);
    // Declared inside the loop so that they are empty for every case, as the helper only appends
    // to them.
    QList<int> sourcePairings, destPairings;
    EXPECT_EQ(ExportNames(form.Pairs().Sources(), &sourcePairings), c.Sources);
    EXPECT_EQ(sourcePairings, c.SourcePairings);
    EXPECT_EQ(ExportNames(form.Pairs().Destinations(), &destPairings), c.Destinations);
    EXPECT_EQ(destPairings, c.DestPairings);
    // The lists show the pairs: the pairing number and the file name of each row.
    for (QTreeView *list : {form.SourceList(), form.DestinationList()}) {
      const bool dest = list == form.DestinationList();
      const QStringList &names = dest ? c.Destinations : c.Sources;
      // The loop below indexes the expected names by row, so a wrong row count has to stop the
      // test here. Being an ASSERT, it also ends the remaining cases of the table.
      ASSERT_EQ(list->model()->rowCount(), names.size());
      for (int r = 0; r < names.size(); ++r) {
        EXPECT_EQ(list->model()->index(r, 1).data().toString(), names[r]);
        EXPECT_EQ(list->model()->index(r, 0).data().toInt(), (dest ? c.DestPairings : c.SourcePairings)[r]);
      }
    }
  }
}

// Looks the actions up by name and reads their enabled state after each change of rows, focus or
// selection. No event loop runs in between, so the states have to be brought up to date at once,
// inside the change itself.
TEST(TagExportPairs, TheCommandsAreEnabledByTheFocusedAndSelectedRows)
{
  TTagExporterForm form(nullptr);
  const auto enabled = [&form](const char *AName) { return form.Action(AName)->isEnabled(); };
  EXPECT_FALSE(enabled("DeleteAction"));
  EXPECT_FALSE(enabled("ClearDestItemsAction"));
  EXPECT_FALSE(enabled("SourceMoveUpAction"));
  EXPECT_FALSE(enabled("SourceMoveDownAction"));
  form.AddSourceFiles({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")});
  // Added rows take the focus at the first of them.
  EXPECT_TRUE(enabled("DeleteAction"));
  // The row in focus is the first of three, so it can go down but not up. The last row, selected
  // next, gives the opposite answers.
  EXPECT_FALSE(enabled("SourceMoveUpAction"));
  EXPECT_TRUE(enabled("SourceMoveDownAction"));
  SelectExportRows(form.SourceList(), {2});
  EXPECT_TRUE(enabled("SourceMoveUpAction"));
  EXPECT_FALSE(enabled("SourceMoveDownAction"));
  // Only the selection is cleared; the current row stays at row 2. Delete must therefore depend on
  // selected rows and not on a row merely having the focus.
  form.SourceList()->selectionModel()->clearSelection();
  EXPECT_FALSE(enabled("DeleteAction"));
  // A middle row has neighbours on both sides, so both moves are open. Clearing a destination is
  // allowed here although none of the rows has a destination file yet.
  SelectExportRows(form.DestinationList(), {1});
  EXPECT_TRUE(enabled("ClearDestItemsAction"));
  EXPECT_TRUE(enabled("DestMoveUpAction"));
  EXPECT_TRUE(enabled("DestMoveDownAction"));

  // Odd rows (the second, the fourth ...) have a colour of their own.
  const QAbstractItemModel *model = form.SourceList()->model();
  // Rows 0 and 2 must share a background and row 1 must differ from them. The colours themselves
  // are left open, so a change of palette does not break the test.
  EXPECT_NE(model->index(1, 1).data(Qt::BackgroundRole).value<QColor>(),
            model->index(0, 1).data(Qt::BackgroundRole).value<QColor>());
  EXPECT_EQ(model->index(2, 1).data(Qt::BackgroundRole).value<QColor>(),
            model->index(0, 1).data(Qt::BackgroundRole).value<QColor>());
}

TEST(TagExportPairs, ScrollingOneListScrollsTheOther)
{
  TTagExporterForm form(nullptr);
  QStringList files;
  // Two hundred rows are meant to exceed the height of the window. Every source brings a
  // destination row, so the other list has as many rows without adding a file to it.
  for (int i = 0; i < 200; ++i)
    files << QStringLiteral("/m/%1.mp3").arg(i);
  form.AddSourceFiles(files);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // A scroll bar clamps its value to its maximum. If everything fitted into the window,
  // setValue(40) would leave it at 0, and the failure below would look like a fault in the
  // coupling of the lists.
  ASSERT_GT(form.SourceList()->verticalScrollBar()->maximum(), 0);
  form.SourceList()->verticalScrollBar()->setValue(40);
  EXPECT_EQ(form.DestinationList()->verticalScrollBar()->value(), 40);
  // The way back is tried with another value, so the 40 left from the first step cannot pass for a
  // result.
  form.DestinationList()->verticalScrollBar()->setValue(7);
  EXPECT_EQ(form.SourceList()->verticalScrollBar()->value(), 7);
}

// A folder's audio files, found on a worker: as sources each with its destination row, as destinations filling
// the rows from the selected one down; the row's browse button and Browse... set one destination.
TEST(TagExportPairs, FoldersAndTheBrowseButtonFillTheRows)
{
  const QString dir = MakeTempDir(QStringLiteral("tagexportfolder"));
  QDir().mkpath(dir + QStringLiteral("/src/inner"));
  QDir().mkpath(dir + QStringLiteral("/dst"));
  // Each file holds a single byte, so the folder search can only tell audio files by their names.
  // notes.txt must be passed over, and b.flac must be found although it lies one folder deeper.
  for (const char *name : {"src/a.mp3", "src/inner/b.flac", "src/notes.txt", "dst/x.mp3", "dst/y.ogg"})
    WriteAll(dir + QLatin1Char('/') + QLatin1String(name), QByteArray("x"));
  TTagExporterForm form(nullptr);
  QSignalSpy added(&form, &TTagExporterForm::FolderAdded);
  form.AddFolder(dir + QStringLiteral("/src/"), false);
  // The files are delivered from a worker, so the pairs may be read only after FolderAdded has
  // come. The wait also runs the event loop that the delivery needs.
  ASSERT_TRUE(added.wait(20000));
  QList<int> pairings;
  EXPECT_EQ(ExportNames(form.Pairs().Sources(), &pairings), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.flac")}));
  EXPECT_EQ(form.Pairs().Destinations().size(), 2);
  // With row 1 of two selected, only one place is left: x.mp3 takes it, y.ogg is dropped and row 0
  // stays empty.
  SelectExportRows(form.DestinationList(), {1});
  form.AddFolder(dir + QStringLiteral("/dst/"), true);
  ASSERT_TRUE(added.wait(20000));
  EXPECT_EQ(ExportNames(form.Pairs().Destinations(), &pairings), (QStringList{QString(), QStringLiteral("x.mp3")}));

  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTreeView *list = form.DestinationList();
  // The cell's rectangle is only meaningful once the window is laid out, hence the show and the
  // wait before it. The button belongs to row 0 while row 1 was selected last, so the file has to
  // go to the row of the button that was clicked.
  const QRect button = list->visualRect(list->model()->index(0, TTagExportListModel::ColBrowse));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
  QFileDialog *ask = nullptr;
  // The click returns while the file dialog is still open, so the test looks for it among the
  // form's children until it is visible.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    ask = form.findChild<QFileDialog *>();
    return ask && ask->isVisible();
  }));
  // Emits the dialog's own signal in place of a user choosing a file, which keeps the test
  // independent of how the dialog looks.
  Q_EMIT ask->fileSelected(dir + QStringLiteral("/dst/y.ogg"));
  ask->close();
  EXPECT_EQ(form.Pairs().Destinations()[0].Path, dir + QStringLiteral("/dst/y.ogg"));
}

// The export command's window opens on the files it is handed that exist, and tells the opener when it closed.
TEST(TagExportPairs, TheCommandsWindowOpensOnTheExistingFilesItIsHanded)
{
  const QString dir = MakeTempDir(QStringLiteral("tagexportopen"));
  WriteAll(dir + QStringLiteral("/a.mp3"), QByteArray("x"));
  InstallTagExporterCommand({});
  QList<bool> finished;
  TToolWindowRequest request;
  // gone.mp3 is never created, so one source must remain out of two.
  request.Files = {dir + QStringLiteral("/a.mp3"), dir + QStringLiteral("/gone.mp3")};
  // The callback holds a reference to the local list, so the window has to be closed before the
  // test ends. The list also records how often it was called: exactly one entry, false, is
  // expected after the window is rejected.
  request.Finished = [&finished](bool AChanged, const TToolFileList &) { finished << AChanged; };
  ASSERT_TRUE(OpenToolWindow(QStringLiteral("TagExporter"), request, QStringLiteral("Export/Import Tags...")));
  TTagExporterForm *form = nullptr;
  // Opening by name reports only success, so the window is searched for among the application's
  // top-level widgets. The test for visibility keeps out a form that exists but is not shown.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = qobject_cast<TTagExporterForm *>(w); f && f->isVisible())
      form = f;
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Export/Import Tags"));
  ASSERT_EQ(form->Pairs().Sources().size(), 1);
  EXPECT_EQ(form->Pairs().Sources()[0].Path, dir + QStringLiteral("/a.mp3"));
  EXPECT_EQ(form->Pairs().Destinations(), (QList<TTagExportRow>{{QString(), 1}}));
  form->reject();
  EXPECT_EQ(finished, QList<bool>{false});
  // The registration is shared by the whole process. Replacing it with an empty one keeps this
  // test's command from reaching the tests that run later.
  RegisterToolWindow(QStringLiteral("TagExporter"), {});
}

// ---------------------------------------------------------------------------------------------------------------
// The copy, read back by mutagen.

const char *const kTagExportFixtures = R"(
import subprocess, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TCON, TCOM, COMM, TXXX, USLT, APIC
from mutagen.flac import FLAC, Picture
from mutagen.apev2 import APEv2
d = sys.argv[1]
def tone(path, freq):
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=%d:duration=0.4' % freq, '-ac', '1',
                    '-map_metadata', '-1', '-fflags', '+bitexact', path], check=True)
subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'color=red:s=8x8', '-frames:v', '1', d + '/cover.png'],
               check=True)
png = open(d + '/cover.png', 'rb').read()
tone(d + '/src.mp3', 440)
t = ID3()
t.add(TIT2(encoding=3, text='Source Title')); t.add(TPE1(encoding=3, text='Source Artist'))
t.add(TALB(encoding=3, text='Source Album')); t.add(TRCK(encoding=3, text='3/12')); t.add(TCON(encoding=3, text='Jazz'))
t.add(COMM(encoding=3, lang='eng', desc='', text='A comment')); t.add(TXXX(encoding=3, desc='Catalog', text='CAT-7'))
t.add(USLT(encoding=3, lang='eng', desc='words', text='Some words'))
t.add(APIC(encoding=3, mime='image/png', type=3, desc='front', data=png))
t.save(d + '/src.mp3', v1=2, v2_version=3)
for name in ('dst.mp3', 'dst2.mp3'):
    tone(d + '/' + name, 660)
    # The APEv2 tag first: the ID3v1 tag then goes behind it, where it belongs.
    a = APEv2(); a['Title'] = 'Old APE Title'; a['Oldnote'] = 'A note of the old file'; a.save(d + '/' + name)
    o = ID3()
    o.add(TIT2(encoding=3, text='Old Title')); o.add(TPE1(encoding=3, text='Old Artist'))
    o.add(TCOM(encoding=3, text='Old Composer'))
    o.save(d + '/' + name, v1=2)
tone(d + '/src.flac', 550)
f = FLAC(d + '/src.flac')
f['title'] = 'Flac Title'; f['artist'] = 'Flac Artist'; f['album'] = 'Flac Album'; f['tracknumber'] = '5'
f['genre'] = 'Rock'; f['date'] = '2001'
p = Picture(); p.type = 3; p.mime = 'image/png'; p.desc = 'flac cover'; p.data = png; p.width = 8; p.height = 8; p.depth = 24
f.add_picture(p)
f.save()
import shutil
shutil.copy(d + '/src.flac', d + '/dst.flac')
f = FLAC(d + '/dst.flac')
f['oldnote'] = 'A note of the old file'
f.save()
)";

// Every file's ID3v2 frames (without its ID3v1 tag mixed in), its ID3v1 tag's bytes and whether an APEv2 tag is
// there; a FLAC file's comments and pictures.
const char *const kTagExportRead = R"(
import hashlib, json, sys, mutagen
from mutagen.id3 import ID3, ID3NoHeaderError
from mutagen.apev2 import APEv2, APENoHeaderError
out = {}
for p in sys.argv[1:]:
    e = {}
    if p.endswith('.flac'):
        f = mutagen.File(p)
        e['comments'] = {k: v for k, v in f.tags.as_dict().items()}
        e['pictures'] = [hashlib.md5(x.data).hexdigest() for x in f.pictures]
    else:
        try:
            t = ID3(p, load_v1=False)
        except ID3NoHeaderError:
            t = {}
        frames = {}
        for fr in t.values():
            v = fr.pprint()
            if fr.FrameID == 'APIC':
                v = '%d %s %s %s' % (fr.type, fr.mime, fr.desc, hashlib.md5(fr.data).hexdigest())
            frames[fr.HashKey] = v
        e['frames'] = frames
        data = open(p, 'rb').read()
        e['id3v1'] = data[-128:].hex() if data[-128:-125] == b'TAG' else ''
        try:
            e['ape'] = {k: str(v) for k, v in APEv2(p).items()}
        except APENoHeaderError:
            e['ape'] = False
    out[p] = e
print(json.dumps(out))
)";

// Gives each test a fresh folder with the files made by the Python script: sources with known
// tags, and destinations with old ones that must disappear. The MP3 destinations carry ID3v2,
// ID3v1 and APEv2 tags at once, so a copy that replaces only one kind is noticed.
class TagExportCopy : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "ffmpeg missing";
    TestTranslation();
    FDir = MakeTempDir(QStringLiteral("tagexport"));
    QByteArray err;
    ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kTagExportFixtures), FDir}, nullptr, &err), 0)
        << err.toStdString();
  }
  void TearDown() override
  {
    // The writer override, the write hook and the message interceptor are global. They are reset
    // here as well as in the tests, because a failed ASSERT leaves a test before its own clean-up.
    TagCacheWriters::Override(TCacheWriterKind::MPEG, {});
    SetFileEditBeforeWriteHook({});
    SetMessageInterceptor({});
  }
  QString File(const char *AName) const { return FDir + QLatin1Char('/') + QLatin1String(AName); }
  // Runs the reader script on one file and takes the entry stored under that file's path. A
  // failing script is recorded with EXPECT, since ASSERT cannot be used in a function that returns
  // a value, and the result is then an empty object.
  QJsonObject Tags(const char *AName)
  {
    QByteArray out, err;
    EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kTagExportRead), File(AName)}, &out, &err), 0)
        << err.toStdString();
    return QJsonDocument::fromJson(out).object().value(File(AName)).toObject();
  }
  bool Copy(const char *ASource, const char *ADestination, QList<TTagSaveError> &AErrors)
  {
    // The first false keeps ID3 as the tag kind for MP3 files; the APEv2 test below calls the
    // function itself in order to pass true there.
    return CopyTagsToFile(File(ASource), File(ADestination), false, false, AErrors);
  }
  QString FDir;
};

TEST_F(TagExportCopy, AnMP3TakesTheTagsOfAnMP3AndLosesItsOwn)
{
  const QJsonObject source = Tags("src.mp3");
  // Proves that the destination starts with an APEv2 tag. Without this the last check, that none
  // is left, would also pass on a file that never had one.
  ASSERT_TRUE(Tags("dst.mp3").value(QStringLiteral("ape")).isObject());
  QList<TTagSaveError> errors;
  ASSERT_TRUE(Copy("src.mp3", "dst.mp3", errors)) << errors.value(0).ExceptionMessage.toStdString();
  const QJsonObject dest = Tags("dst.mp3");
  // Comparing the whole set of frames covers both directions: a source frame that was lost and an
  // old one that survived, such as the composer, each make the two objects differ.
  EXPECT_EQ(dest.value(QStringLiteral("frames")).toObject(), source.value(QStringLiteral("frames")).toObject())
      << QJsonDocument(dest).toJson().toStdString() << QJsonDocument(source).toJson().toStdString();
  EXPECT_EQ(dest.value(QStringLiteral("id3v1")).toString(), source.value(QStringLiteral("id3v1")).toString());
  // The reader writes false when there is no APEv2 tag and an object when there is one, so the
  // type alone gives the answer.
  EXPECT_FALSE(dest.value(QStringLiteral("ape")).isObject());
}

TEST_F(TagExportCopy, AnMP3TakesTheTagsAndPictureOfAFlacFile)
{
  const QJsonObject source = Tags("src.flac");
  QList<TTagSaveError> errors;
  ASSERT_TRUE(Copy("src.flac", "dst.mp3", errors)) << errors.value(0).ExceptionMessage.toStdString();
  const QJsonObject frames = Tags("dst.mp3").value(QStringLiteral("frames")).toObject();
  const QJsonObject comments = source.value(QStringLiteral("comments")).toObject();
  // A FLAC comment may have several values and arrives as an array, while an ID3 frame is printed
  // as one text such as "TIT2=Flac Title". Taking the first value and putting the frame name
  // before it makes the two comparable.
  const auto comment = [&comments](const char *AKey) { return comments.value(QLatin1String(AKey)).toArray().at(0).toString(); };
  EXPECT_EQ(frames.value(QStringLiteral("TIT2")).toString(), QStringLiteral("TIT2=") + comment("title"));
  EXPECT_EQ(frames.value(QStringLiteral("TPE1")).toString(), QStringLiteral("TPE1=") + comment("artist"));
  EXPECT_EQ(frames.value(QStringLiteral("TALB")).toString(), QStringLiteral("TALB=") + comment("album"));
  EXPECT_EQ(frames.value(QStringLiteral("TCON")).toString(), QStringLiteral("TCON=") + comment("genre"));
  // Only the beginning is compared, so a total written behind the track number would be accepted
  // too.
  EXPECT_TRUE(frames.value(QStringLiteral("TRCK")).toString().startsWith(QStringLiteral("TRCK=5")));
  // The one picture, byte for byte; the destination's own frames are gone.
  QStringList pictures;
  // The key of a picture frame contains its description, so the frames are found by prefix and
  // counted whatever they are called.
  for (auto it = frames.begin(); it != frames.end(); ++it)
    if (it.key().startsWith(QLatin1String("APIC")))
      pictures << it.value().toString();
  ASSERT_EQ(pictures.size(), 1) << QJsonDocument(frames).toJson().toStdString();
  // The reader prints type, MIME type, description and then the MD5 of the data. The end of the
  // text is therefore the picture's hash, and the next check covers the type and MIME type in
  // front; the description in between is left open.
  EXPECT_TRUE(pictures[0].endsWith(source.value(QStringLiteral("pictures")).toArray().at(0).toString()));
  EXPECT_TRUE(pictures[0].startsWith(QStringLiteral("3 image/png")));
  // The source has no composer, so a TCOM frame could only be the destination's old one.
  EXPECT_FALSE(frames.contains(QStringLiteral("TCOM")));
  // The FLAC file has no ID3v1 or APEv2 tag: the destination's go.
  EXPECT_EQ(Tags("dst.mp3").value(QStringLiteral("id3v1")).toString(), QString());
  EXPECT_FALSE(Tags("dst.mp3").value(QStringLiteral("ape")).isObject());
}

// A FLAC destination: the MP3's frames become its comments and picture; its own comments go, the ones the
// program has no field for too.
TEST_F(TagExportCopy, AFlacFileTakesTheTagsOfAnMP3AndLosesItsOwn)
{
  QList<TTagSaveError> errors;
  ASSERT_TRUE(Copy("src.mp3", "dst.flac", errors)) << errors.value(0).ExceptionMessage.toStdString();
  const QJsonObject dest = Tags("dst.flac");
  const QJsonObject comments = dest.value(QStringLiteral("comments")).toObject();
  EXPECT_EQ(comments.value(QStringLiteral("title")).toArray().at(0).toString(), QStringLiteral("Source Title"));
  EXPECT_EQ(comments.value(QStringLiteral("artist")).toArray().at(0).toString(), QStringLiteral("Source Artist"));
  EXPECT_FALSE(comments.contains(QStringLiteral("oldnote"))) << QJsonDocument(dest).toJson().toStdString();
  // The destination began as a copy of src.flac with its date of 2001, and the MP3 has no date. A
  // date found here would be a leftover. Title and artist show the other half: fields that both
  // files have take the source's value.
  EXPECT_FALSE(comments.contains(QStringLiteral("date"))) << QJsonDocument(dest).toJson().toStdString();
  const QJsonArray pictures = dest.value(QStringLiteral("pictures")).toArray();
  // The destination already had a picture, so a count of 1 means that it was replaced and not
  // joined by a second one.
  ASSERT_EQ(pictures.size(), 1);
  // The script puts the same PNG data into src.mp3 and src.flac, so the hash read from the FLAC
  // file serves as the expected value for the MP3's picture.
  EXPECT_EQ(pictures.at(0).toString(), Tags("src.flac").value(QStringLiteral("pictures")).toArray().at(0).toString());
}

// An MP4 destination takes the source's items and cover as its whole tag set: its own freeform items go too.
TEST_F(TagExportCopy, AnMP4FileTakesTheItemsAndCoverOfAnotherAndLosesItsOwn)
{
  // One script with two modes: "make" writes both files before the copy and "read" prints their
  // items afterwards. The raw string hands the backslashes on untouched, so Python and not C++
  // turns them into bytes.
  const char *const script = R"(
import hashlib, json, subprocess, sys
from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm
d, mode = sys.argv[1], sys.argv[2]
if mode == 'make':
    for name in ('src.m4a', 'dst.m4a'):
        subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=0.3',
                        '-c:a', 'aac', d + '/' + name], check=True)
    m = MP4(d + '/src.m4a')
    m['\xa9nam'] = 'Source Title'
    m['covr'] = [MP4Cover(b'\xff\xd8\xff\xe0' + bytes(range(256)) * 4, MP4Cover.FORMAT_JPEG)]
    m.save()
    m = MP4(d + '/dst.m4a')
    m['\xa9nam'] = 'Old Title'
    m['----:com.apple.iTunes:OLDNOTE'] = [MP4FreeForm(b'A note of the old file')]
    m.save()
else:
    out = {}
    for name in ('src.m4a', 'dst.m4a'):
        t = MP4(d + '/' + name).tags
        out[name] = {k: [hashlib.md5(bytes(x)).hexdigest() if k == 'covr' else str(x) for x in v] for k, v in t.items()}
    print(json.dumps(out))
)";
  QByteArray out, err;
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(script), FDir, QStringLiteral("make")},
                       nullptr, &err),
            0)
      << err.toStdString();
  QList<TTagSaveError> errors;
  ASSERT_TRUE(Copy("src.m4a", "dst.m4a", errors)) << errors.value(0).ExceptionMessage.toStdString();
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(script), FDir, QStringLiteral("read")},
                       &out, &err),
            0)
      << err.toStdString();
  const QJsonObject read = QJsonDocument::fromJson(out).object();
  const QJsonObject source = read.value(QStringLiteral("src.m4a")).toObject();
  const QJsonObject dest = read.value(QStringLiteral("dst.m4a")).toObject();
  // Both values are arrays from the same reader, so they are compared whole. The cover is compared
  // by its MD5, which holds for all of its 4 + 256 * 4 = 1028 bytes.
  EXPECT_EQ(dest.value(QStringLiteral("\u00a9nam")), source.value(QStringLiteral("\u00a9nam")));
  EXPECT_EQ(dest.value(QStringLiteral("covr")), source.value(QStringLiteral("covr"))) << out.toStdString();
  EXPECT_FALSE(dest.contains(QStringLiteral("----:com.apple.iTunes:OLDNOTE"))) << out.toStdString();
}

// With APEv2 and ID3v1 for MPEG files the new tag set is an APEv2 tag: none of the old items, no old ID3v1 tag.
TEST_F(TagExportCopy, WithAPEv2ForMP3FilesTheOldItemsGoToo)
{
  QList<TTagSaveError> errors;
  ASSERT_TRUE(CopyTagsToFile(File("src.flac"), File("dst.mp3"), true, false, errors))
      << errors.value(0).ExceptionMessage.toStdString();
  const QJsonObject dest = Tags("dst.mp3");
  // If no APEv2 tag were written this would be an empty object, and the check for the missing old
  // item would pass by itself. The title check beside it rules that out.
  const QJsonObject ape = dest.value(QStringLiteral("ape")).toObject();
  EXPECT_EQ(ape.value(QStringLiteral("Title")).toString(), QStringLiteral("Flac Title")) << QJsonDocument(dest).toJson().toStdString();
  EXPECT_FALSE(ape.contains(QStringLiteral("Oldnote"))) << QJsonDocument(dest).toJson().toStdString();
  EXPECT_EQ(dest.value(QStringLiteral("id3v1")).toString(), QString());
  // The old ID3v2 frames must go too, or the file would carry two differing sets of tags.
  EXPECT_EQ(dest.value(QStringLiteral("frames")).toObject(), QJsonObject());
}

TEST_F(TagExportCopy, ADestinationThatCannotBeWrittenKeepsItsTagsAndBytes)
{
  const QByteArray before = ReadAll(File("dst.mp3"));
  const QJsonObject tags = Tags("dst.mp3");
  QList<TTagSaveError> errors;
  {
    SCOPED_TRACE("a read-only file, read-only files not ignored");
    ASSERT_EQ(chmod(QFile::encodeName(File("dst.mp3")).constData(), 0444), 0);
    EXPECT_FALSE(Copy("src.mp3", "dst.mp3", errors));
    // One refused file gives one error, and it names the destination, not the source.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].ExceptionFile, File("dst.mp3"));
    EXPECT_EQ(ReadAll(File("dst.mp3")), before);
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(File("dst.mp3")).constData(), &st), 0);
    // The mask drops the file type bits that stat reports with the mode. The permissions must
    // still be 0444: the copy may not make the file writable and leave it so.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    // Makes the file writable again, so that the second block fails because of the hook and not
    // because of the permissions.
    ASSERT_EQ(chmod(QFile::encodeName(File("dst.mp3")).constData(), 0644), 0);
  }
  {
    SCOPED_TRACE("the write itself fails");
    // The list is filled by the copy and not known to be cleared by it, so the error of the first
    // block is removed before counting again.
    errors.clear();
    // The tag writer's own write of the new tags fails (and nothing else would).
    TagCacheWriters::Override(TCacheWriterKind::MPEG, [](const TCacheWriteJob &AJob) {
      // The hook is set only while the MPEG writer runs, so other file edits during the copy are
      // not hit. It throws just before the write, and the real writer is then called to run into
      // it.
      SetFileEditBeforeWriteHook([] { throw EFileReplaceError(QStringLiteral("No space left on device")); });
      // The exception leaves this function through WriteMPEGTags, so the hook is removed by a
      // guard; a plain statement after the call would not be reached.
      const auto clear = qScopeGuard([] { SetFileEditBeforeWriteHook({}); });
      WriteMPEGTags(AJob);
    });
    EXPECT_FALSE(Copy("src.mp3", "dst.mp3", errors));
    TagCacheWriters::Override(TCacheWriterKind::MPEG, {});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].ExceptionMessage.contains(QLatin1String("No space left"))) << errors[0].ExceptionMessage.toStdString();
    EXPECT_EQ(ReadAll(File("dst.mp3")), before);
    // Equal bytes already imply equal tags; reading them with mutagen as well shows that the old
    // tags are still there as a reader sees them.
    EXPECT_EQ(Tags("dst.mp3"), tags);
  }
}

// OK's run through the dialog's ApplyChanges: the pairs in order on a worker behind the progress window, the
// third without a destination passed over, the read-only one named to the user.
TEST_F(TagExportCopy, TheRunCopiesEveryPairAndTellsOfThoseItCouldNotWrite)
{
  ASSERT_EQ(chmod(QFile::encodeName(File("dst2.mp3")).constData(), 0444), 0);
  const QByteArray readOnlyBefore = ReadAll(File("dst2.mp3"));
  QStringList messages;
  // Collects the text of each message and answers it at once, so no box waits for a click while
  // the run is going on.
  SetMessageInterceptor([&messages](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{};
  });
  QWidget owner;
  owner.show();
  bool finished = false;
  TTagExporterForm::ApplyChanges({{File("src.mp3"), File("dst.mp3")},
                                  {File("src.flac"), File("dst2.mp3")},
                                  {File("src.flac"), QString()}},
                                 &owner, [&finished] { finished = true; });
  // ApplyChanges returns before the copies are done. The wait runs the event loop until the
  // callback has set the flag, for at most 30 seconds.
  ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 30000));
  EXPECT_EQ(Tags("dst.mp3").value(QStringLiteral("frames")).toObject(),
            Tags("src.mp3").value(QStringLiteral("frames")).toObject());
  EXPECT_EQ(ReadAll(File("dst2.mp3")), readOnlyBefore);
  // Two of the three pairs are not written, yet one message is expected: a pair without a
  // destination is not an error.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QLatin1String("dst2.mp3"))) << messages[0].toStdString();
  // The name dst2.mp3 does not contain "dst.mp3", so this check can only trip over the pair that
  // succeeded.
  EXPECT_FALSE(messages[0].contains(QLatin1String("dst.mp3:"))) << messages[0].toStdString();
}

// ---------------------------------------------------------------------------------------------------------------
// The destination's library row follows its new tags.

class TagExportRows : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "ffmpeg missing";
    TManagementEngineTest::SetUp();
    // A skip inside the base class only returns from the base's SetUp. Without this check the code
    // would go on and use a database connection that may not be there.
    if (IsSkipped())
      return;
    TestTranslation();
    FDir = MakeTempDir(QStringLiteral("tagexportrows"));
    QByteArray err;
    ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kTagExportFixtures), FDir}, nullptr, &err), 0)
        << err.toStdString();
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, mixmaster, filesize) VALUES (?, ?, 0, 1)"),
                  {FDir, QStringLiteral("dst.mp3")});
    // The inserted row has no title or artist. Reading the file once through the module fills them
    // with the old tags, and an empty string is the sign of success.
    ASSERT_EQ(FModule.DBUpdateMP3DetailByFilename(FDir + QStringLiteral("/dst.mp3"), FCon.get()), QString());
  }
  // Queries the table anew on each call, so it shows what is stored now. A missing row gives an
  // empty list, which cannot be mistaken for a row with empty fields.
  QStringList Row()
  {
    auto rs = FCon->Query(QStringLiteral("SELECT title, artist FROM tblDetail WHERE filename = ?"), {QStringLiteral("dst.mp3")});
    return rs->Eof() ? QStringList() : QStringList{rs->Field(0).toString(), rs->Field(1).toString()};
  }

  TManagementDataModule FModule;
  QString FDir;
};

TEST_P(TagExportRows, TheDestinationsRowIsReadAgain)
{
  // Fixes the state before the copy. The title is the one from the ID3 tag; the APEv2 tag of the
  // same file says "Old APE Title".
  ASSERT_EQ(Row(), (QStringList{QStringLiteral("Old Title"), QStringLiteral("Old Artist")}));
  TTagUpdateContext context;
  // The module and the connection let the export reach the library. The test itself does not ask
  // for the row to be read again, so the new values below must come from the export.
  context.Module = &FModule;
  context.Connection = FCon.get();
  const TTagUpdateResult result =
      ExportTagPairs({{FDir + QStringLiteral("/src.flac"), FDir + QStringLiteral("/dst.mp3")}}, context, nullptr);
  // Asserted first, because a row that did not change says nothing if the file was never written.
  ASSERT_EQ(result.Count(TTagFileOutcome::Written), 1);
  EXPECT_EQ(Row(), (QStringList{QStringLiteral("Flac Title"), QStringLiteral("Flac Artist")}));
}

// Every test of the class runs once for each database engine, with the engine's name as part of
// the test's name.
INSTANTIATE_TEST_SUITE_P(Sqlite, TagExportRows, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, TagExportRows, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
