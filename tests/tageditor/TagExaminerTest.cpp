// The tag examiner against files tagged by mutagen: every block in its fixed place with the rows mutagen reads,
// the ID3v2.3 year under its own name, rows sorted within their groups; the window's layouts; the export of a
// file's blocks into files of their own, read back by mutagen.
#include "tageditor/examiner/TagExaminerForm.h"
#include "tageditor/examiner/TagExaminerFrame.h"

#include "ToneFixtures.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>

namespace tavrin::test {
namespace {

// Checks the tag examiner end to end on real audio files. The fixture generates tones once for the
// whole suite and has this Python script tag them; the tests then read block lists with
// ExamineTagBlocks, load files into a TTagExaminerForm and trigger its export. The order of steps
// in the script matters: v1.mp3 is copied before v23.mp3 is tagged, and ape.mp3 before v1.mp3 gets
// its tag, so each holds just the blocks its test expects. The appended ID3v1 tag must come to
// exactly 128 bytes: 3 + 30 + 30 + 30 + 4 + 28 + 2 + 1.
const char *const kExaminerTagging = R"(
import shutil, struct, subprocess
from mutagen.id3 import ID3, TIT2, TPE1, TDRC, COMM, TXXX, POPM, APIC, WOAR
from mutagen.apev2 import APEv2
from mutagen.flac import FLAC, Picture
from mutagen.mp4 import MP4, MP4Cover
png = b'\x89PNG\r\n\x1a\n' + b'\0' * 200
shutil.copy(path('v23.mp3'), path('v1.mp3'))
t = ID3()
t.add(TIT2(encoding=3, text='Examined'))
t.add(TPE1(encoding=3, text='Zed'))
t.add(TDRC(encoding=3, text='2001'))
t.add(COMM(encoding=3, lang='eng', desc='note', text='A comment'))
t.add(TXXX(encoding=3, desc='Mood', text='Calm'))
t.add(POPM(email='someone@example.org', rating=196, count=3))
t.add(WOAR(url='https://example.org/zed'))
t.add(APIC(encoding=3, mime='image/png', type=3, desc='Front', data=png))
t.save(path('v23.mp3'), v2_version=3, v1=2)
# An ID3v1 tag alone; an APEv2 tag with an ID3v1 tag behind it.
shutil.copy(path('v1.mp3'), path('ape.mp3'))
a = APEv2()
a['Title'] = 'Ape Title'
a['Artist'] = 'Ape Artist'
a.save(path('ape.mp3'))
for name in ('v1.mp3', 'ape.mp3'):
    with open(path(name), 'ab') as f:
        f.write(b'TAG' + b'Old Title'.ljust(30, b'\0') + b'Old Artist'.ljust(30, b'\0') + b'Old Album'.ljust(30, b'\0')
                + b'1999' + b'\0' * 28 + b'\0\x07' + bytes([17]))
f = FLAC(path('x.flac'))
f['TITLE'] = 'Flac Title'
f['ARTIST'] = 'Flac Artist'
f['ALBUM'] = 'Flac Album'
p = Picture()
p.type = 3
p.mime = 'image/png'
p.desc = 'Cover'
p.width, p.height, p.depth = 16, 8, 24
p.data = png
f.add_picture(p)
f.save()
subprocess.run(['ffmpeg', '-v', 'error', '-f', 'lavfi', '-i', 'sine=frequency=330:duration=1', '-c:a', 'aac',
                path('m.m4a')], check=True)
m = MP4(path('m.m4a'))
m['\xa9nam'] = ['Mp4 Title']
m['trkn'] = [(3, 10)]
m['cpil'] = True
m['covr'] = [MP4Cover(png, imageformat=MP4Cover.FORMAT_PNG)]
m.save()
)";

// Holds one directory of tagged files that all tests share. The tests only read from it, and
// exports go to folders of their own, so the order in which the tests run does not matter.
class TagExaminer : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // A missing tool leaves FReady false without a failure, and SetUp then skips every test.
    for (const char *tool : {"sox", "lame", "flac", "ffmpeg"})
      if (!HaveProgram(QLatin1String(tool)))
        return;
    FDir = MakeTempDir(QStringLiteral("examiner"));
    QByteArray err;
    // Only two tones are asked for here; the script derives v1.mp3 and ape.mp3 by copying and
    // makes m.m4a with ffmpeg. A failed run is reported once for the suite, and the tests are then
    // skipped, not run against half-made files.
    FReady = MakeTaggedTones(FDir, {QStringLiteral("v23.mp3"), QStringLiteral("x.flac")}, kExaminerTagging, err);
    if (!FReady)
      ADD_FAILURE() << err.toStdString();
  }
  void SetUp() override
  {
    if (!FReady)
      GTEST_SKIP() << "tools missing";
  }
  static QString File(const char *AName) { return FDir + QLatin1Char('/') + QLatin1String(AName); }
  // Keeps the order of the groups, so comparing the result with a list also checks the fixed place
  // of each block.
  static QStringList Captions(const std::vector<TTagExaminerGroup> &AGroups)
  {
    QStringList c;
    for (const TTagExaminerGroup &g : AGroups)
      c << g.GroupCaption;
    return c;
  }
  // Returns the first row whose group caption and name both match exactly, or null. The pointer
  // leads into AGroups, so it is valid only while that vector lives unchanged.
  static const TTagExaminerRow *RowOf(const std::vector<TTagExaminerGroup> &AGroups, const QString &AGroup,
                                      const QString &AName)
  {
    for (const TTagExaminerGroup &g : AGroups)
      if (g.GroupCaption == AGroup)
        for (const TTagExaminerRow &r : g.Rows)
          if (r.FrameName == AName)
            return &r;
    return nullptr;
  }
  static inline QString FDir;
  static inline bool FReady = false;
};

TEST_F(TagExaminer, EveryBlockShowsItsRowsAsTheFileHoldsThem)
{
  struct TExpect
  {
    // A null Content stands for picture data, where the text need only mention "bytes". Extended
    // is a prefix to match, except that an empty one demands that the row has no extended
    // properties.
    const char *Group, *Name, *Content, *Extended;
    TTagExaminerKind Kind;
  };
  struct TCase
  {
    const char *File;
    QStringList Groups;
    // Only the rows listed are looked up, so a file may show more of them (TPE1 in v23.mp3, for
    // one). The Groups list, by contrast, must match in full.
    std::vector<TExpect> Rows;
  };
  const QString props = QStringLiteral("File Properties");
  const std::vector<TCase> cases{
      {"v23.mp3",
       {props, QStringLiteral("ID3v1"), QStringLiteral("ID3v2.3.0")},
       {{"ID3v2.3.0", "TIT2", "Examined", "", TTagExaminerKind::Text},
        // The year of a 2.3 tag under the name the file gives it.
        {"ID3v2.3.0", "TYER", "2001", "", TTagExaminerKind::Text},
        {"ID3v2.3.0", "COMM (Description: note)", "A comment", "Language: eng", TTagExaminerKind::Text},
        {"ID3v2.3.0", "TXXX (Description: Mood)", "Calm", "", TTagExaminerKind::Text},
        {"ID3v2.3.0", "POPM (email: someone@example.org)", "196", "", TTagExaminerKind::Number},
        {"ID3v2.3.0", "WOAR", "https://example.org/zed", "", TTagExaminerKind::Text},
        {"ID3v2.3.0", "APIC (Description: Front)", nullptr, "Picture Format: image/png, Picture Type: ",
         TTagExaminerKind::Data},
        {"File Properties", "Filename", "v23.mp3", "", TTagExaminerKind::FileProperty}}},
      {"ape.mp3",
       {props, QStringLiteral("ID3v1"), QStringLiteral("APEv2")},
       {{"APEv2", "Title", "Ape Title", "", TTagExaminerKind::Text},
        {"APEv2", "Artist", "Ape Artist", "", TTagExaminerKind::Text}}},
      {"x.flac",
       {props, QStringLiteral("Vorbis Comments")},
       {{"Vorbis Comments", "TITLE", "Flac Title", "", TTagExaminerKind::Text},
        {"Vorbis Comments", "PICTURE (Description: Cover)", nullptr,
         "Picture Format: image/png, Picture Type: ", TTagExaminerKind::Data}}},
      {"m.m4a",
       {props, QStringLiteral("M4A/QuickTime")},
       {{"M4A/QuickTime", "\xC2\xA9nam", "Mp4 Title", "", TTagExaminerKind::Text},
        {"M4A/QuickTime", "trkn", "3/10", "", TTagExaminerKind::Number},
        {"M4A/QuickTime", "cpil", "Yes", "", TTagExaminerKind::Number},
        {"M4A/QuickTime", "covr", nullptr, "Picture Type: ", TTagExaminerKind::Data}}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.File);
    const std::vector<TTagExaminerGroup> groups = ExamineTagBlocks(File(c.File));
    EXPECT_EQ(Captions(groups), c.Groups);
    for (const TExpect &e : c.Rows) {
      SCOPED_TRACE(e.Name);
      const TTagExaminerRow *r = RowOf(groups, QLatin1String(e.Group), QString::fromUtf8(e.Name));
      // A missing row ends the whole test here, since the checks below dereference the pointer.
      ASSERT_TRUE(r);
      if (e.Content)
        EXPECT_EQ(r->ContentText, QString::fromUtf8(e.Content));
      else
        EXPECT_TRUE(r->ContentText.contains(QLatin1String("bytes"))) << r->ContentText.toStdString();
      if (*e.Extended)
        EXPECT_TRUE(r->ExtendedProperties.startsWith(QLatin1String(e.Extended))) << r->ExtendedProperties.toStdString();
      else
        EXPECT_TRUE(r->ExtendedProperties.isEmpty()) << r->ExtendedProperties.toStdString();
      EXPECT_EQ(r->ContentKind, e.Kind);
    }
    // Within each tag group the rows stand in the order of their names.
    for (size_t g = 1; g < groups.size(); ++g)
      for (size_t i = 1; i < groups[g].Rows.size(); ++i)
        EXPECT_LE(QString::localeAwareCompare(groups[g].Rows[i - 1].FrameName, groups[g].Rows[i].FrameName), 0);
  }
  // Guards against the year appearing twice, as TYER and again under the ID3v2.4 name the script
  // used. The temporary vector lives to the end of the full expression, long enough for the null
  // comparison.
  EXPECT_EQ(RowOf(ExamineTagBlocks(File("v23.mp3")), QStringLiteral("ID3v2.3.0"), QStringLiteral("TDRC")), nullptr);
  // A file that is not there gives the properties alone.
  EXPECT_EQ(Captions(ExamineTagBlocks(File("missing.mp3"))), QStringList{props});
}

TEST_F(TagExaminer, WindowShowsOneOrTwoFilesAndTheFrameItsFile)
{
  TTagExaminerForm w;
  w.LoadData(File("missing.mp3"), QString());
  EXPECT_FALSE(w.TwoFileLayout());
  // This is the action's own visible flag, so it can be tested without showing the window.
  EXPECT_FALSE(w.ExportSecondAction->isVisible());
  EXPECT_EQ(w.Frame1()->Header()->text(), QStringLiteral("No file loaded"));
  // Both spies are set up before the load they observe, so no signal from it can be missed.
  QSignalSpy populated(w.Frame1(), &TTagExaminerFrame::Populated);
  QSignalSpy second(w.Frame2(), &TTagExaminerFrame::Populated);
  w.LoadData(File("v23.mp3"), File("x.flac"));
  EXPECT_TRUE(w.TwoFileLayout());
  EXPECT_TRUE(w.ExportSecondAction->isVisible());
  ASSERT_TRUE(populated.wait(20000));
  // The second frame may finish while the line above is still waiting for the first. wait() counts
  // only signals that arrive after it is called, so an earlier one has to be found through
  // count().
  ASSERT_TRUE(second.count() > 0 || second.wait(20000));
  EXPECT_EQ(w.Frame1()->Header()->text(), QStringLiteral("  v23.mp3"));
  // One model row per group, each with its rows below it; the group row counts them.
  QStandardItemModel *m = w.Frame1()->Model();
  // The three groups are the file properties, ID3v1 and ID3v2.3.0, so the last has index 2, which
  // the lines below rely on.
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->index(2, 0).data().toString(), QStringLiteral("ID3v2.3.0"));
  EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("%1 items").arg(m->rowCount(m->index(2, 0))));
  EXPECT_EQ(w.Frame2()->Model()->index(1, 0).data().toString(), QStringLiteral("Vorbis Comments"));
  // Ctrl+C's text of an item row: name, content and extended properties on three lines.
  const QModelIndex title = m->index(0, 0, m->index(2, 0));
  w.Frame1()->Tree()->selectionModel()->select(title, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Two line breaks make three lines, with none after the last.
  EXPECT_EQ(w.Frame1()->SelectedText().count(QStringLiteral("\r\n")), 2);
}

// The export writes one file per block the file holds, named after the audio file; mutagen reads the ID3v2 one.
TEST_F(TagExaminer, ExportWritesEachBlockTheFileHolds)
{
  TTagExaminerForm w;
  QStringList told;
  // Replacing Inform and AskPath lets the export run without a dialog that would wait for a user.
  w.Inform = [&told](const QString &AText) { told << AText; };
  QString folder = MakeTempDir(QStringLiteral("examinerexport"));
  // The folder is captured by reference, so assigning a new one later in the test redirects the
  // next export.
  w.AskPath = [&folder](bool AFolder, std::function<void(const QString &)> AThen) {
    EXPECT_TRUE(AFolder);
    AThen(folder);
  };
  QSignalSpy populated(w.Frame1(), &TTagExaminerFrame::Populated);
  w.LoadData(File("v23.mp3"), QString());
  // Triggered without waiting for Populated, so the export must not depend on the frame having
  // been filled.
  w.ExportFirstAction->trigger();
  EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{QStringLiteral("v23.mp3.id31"), QStringLiteral("v23.mp3.id32")}));
  QByteArray out, err;
  // With -c, argv[0] is "-c" itself, so the exported file is argv[1]. Mutagen raises an error if
  // it finds no ID3v2 tag there, which makes the exit code non-zero.
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                       "print(t['TIT2'].text[0], t['TPE1'].text[0], len(t.getall('APIC')))"),
                        folder + QStringLiteral("/v23.mp3.id32")},
                       &out, &err),
            0)
      << err.toStdString();
  // Title, artist and the number of pictures; trimming removes the newline that print adds.
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("Examined Zed 1"));
  // An ID3v1 tag alone: the ".id31" file only, its 128 bytes starting "TAG".
  folder = MakeTempDir(QStringLiteral("examinerexport1"));
  w.LoadData(File("v1.mp3"), QString());
  w.ExportFirstAction->trigger();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("v1.mp3.id31")});
  QFile v1(folder + QStringLiteral("/v1.mp3.id31"));
  ASSERT_TRUE(v1.open(QIODevice::ReadOnly));
  const QByteArray bytes = v1.readAll();
  EXPECT_EQ(bytes.size(), 128);
  EXPECT_TRUE(bytes.startsWith("TAGOld Title"));
  // A FLAC file has none of those blocks: the user is told and no folder is asked for.
  folder = MakeTempDir(QStringLiteral("examinerexport2"));
  w.LoadData(File("x.flac"), QString());
  w.ExportFirstAction->trigger();
  // The list is never cleared, so a size of 1 also shows that the v1.mp3 export gave no message.
  EXPECT_EQ(told.size(), 1);
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace tavrin::test
