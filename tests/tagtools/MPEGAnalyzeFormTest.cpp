// The analyser window over good and damaged MP3 and FLAC files (flac -t and mp3val the oracles), driven through
// its buttons: the scan in the worker, cancelling it, and "Fix Errors" with backups.
#include "tagtools/mpeg/MPEGAnalyzeForm.h"
#include "MPEGTestTools.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "platform/fileio/FileEdit.h"
#include "shell/commands/ToolWindows.h"
#include "tags/QWJAudioFile.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "tagtools/mpeg/VBRFix.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QContextMenuEvent>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

bool AnalyzeFormFlacTests(const QString &AFile)
{
  return RunProgram(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-t"), AFile}) == 0;
}

// A running or a pending tag job holds one file.
class AnalyzeFormHeldFile : public TSelectionJobChecks
{
public:
  AnalyzeFormHeldFile(QString AHeld, bool APending) : FHeld(std::move(AHeld)), FPending(APending) {}
  bool FileIsInJobList(const QString &AFilename) override { return !FPending && AFilename == FHeld; }
  bool FileIsInPendingJobList(const QString &AFilename) override { return FPending && AFilename == FHeld; }

private:
  QString FHeld;
  bool FPending;
};

class MPEGAnalyzeFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (const char *tool : {"lame", "flac", "sox", "mp3val"})
      if (!HaveProgram(QString::fromLatin1(tool)))
        GTEST_SKIP() << tool << " missing";
    TestTranslation();
    FDir = MakeTempDir(QStringLiteral("mpegform"));
    SetFileEditUndoFolder(MakeTempDir(QStringLiteral("mpegformundo")));
    const QString wav = FDir + QStringLiteral("/source.wav");
    ASSERT_EQ(RunProgram(QStringLiteral("sox"),
                         {QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                          QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"), QStringLiteral("2"),
                          QStringLiteral("sine"), QStringLiteral("300-5000"), QStringLiteral("pinknoise"),
                          QStringLiteral("vol"), QStringLiteral("0.5")}),
              0);
    const QString vbr = FDir + QStringLiteral("/vbr.src");
    ASSERT_EQ(RunProgram(QStringLiteral("lame"),
                         {QStringLiteral("--quiet"), QStringLiteral("-V"), QStringLiteral("4"), wav, vbr}),
              0);
    const QByteArray bytes = ReadAll(vbr);
    QFile::remove(vbr);
    const qint64 first = TQWJAudioFileMPEGFile::FrameLength(
        TQWJAudioFileMPEGFile::DecodeHeader(reinterpret_cast<const quint8 *>(bytes.constData())));
    WriteAll(FDir + QStringLiteral("/good.mp3"), bytes);
    WriteAll(FDir + QStringLiteral("/garbage.mp3"), QByteArray("\x10\x20\x30\x40").repeated(75) + bytes);
    WriteAll(FDir + QStringLiteral("/noxing.mp3"), bytes.mid(first));
    WriteAll(FDir + QStringLiteral("/cut.mp3"), bytes.left(bytes.size() / 2) + bytes.mid(bytes.size() / 2 + 300));
    ASSERT_EQ(RunProgram(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"),
                                                  FDir + QStringLiteral("/good.flac"), wav}),
              0);
    QByteArray flac = ReadAll(FDir + QStringLiteral("/good.flac"));
    for (qsizetype i = flac.size() / 2; i < flac.size() / 2 + 64; ++i)
      flac[i] = char(flac[i] ^ 0x5A);
    WriteAll(FDir + QStringLiteral("/damaged.flac"), flac);
    WriteAll(FDir + QStringLiteral("/notes.txt"), "not audio");
    QFile::remove(wav);
  }

  void TearDown() override
  {
    SetFileEditUndoFolder(QString());
    SetMessageInterceptor({});
    SetSelectionJobChecks(nullptr);
    TTavrinSession::GetInstance()->SetAddingFiles(false);
  }

  // Answers every box with AAnswer and keeps its text.
  void AnswerBoxes(int AAnswer)
  {
    SetMessageInterceptor([this, AAnswer](const TMessageRequest &ARequest) {
      FBoxes << ARequest.Text;
      return TMessageAnswer{AAnswer, false};
    });
  }

  static void Select(TMPEGAnalyzeForm &AForm, const QList<int> &ARows)
  {
    auto *list = AForm.findChild<QListView *>(QStringLiteral("VST"));
    list->clearSelection();
    for (const int row : ARows)
      list->selectionModel()->select(AForm.Model().index(row), QItemSelectionModel::Select);
  }

  static QStringList RowNames(const TMPEGAnalyzeForm &AForm)
  {
    QStringList names;
    for (int i = 0; i < AForm.FileCount(); ++i)
      names << QFileInfo(AForm.Model().Row(i).Node.Filename).fileName();
    return names;
  }

  QStringList FBoxes;

  QString File(const char *AName) const { return FDir + QLatin1Char('/') + QLatin1String(AName); }

  static bool WaitForScan(TMPEGAnalyzeForm &AForm)
  {
    return QTest::qWaitFor([&] { return !AForm.Scanning(); }, 60000);
  }

  QString FDir;
};

} // namespace

TEST_F(MPEGAnalyzeFormTest, ScansRepairsWithBackupsAndCancels)
{
  TMPEGAnalyzeForm form;
  QAbstractItemModelTester tester(&form.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  const char *names[] = {"good.mp3", "garbage.mp3", "noxing.mp3", "good.flac", "damaged.flac"};
  for (const char *name : names)
    EXPECT_TRUE(form.AddFileCallback(File(name)));
  EXPECT_FALSE(form.AddFileCallback(File("notes.txt")));
  EXPECT_FALSE(form.AddFileCallback(File("missing.mp3")));
  ASSERT_EQ(form.FileCount(), 5);

  // The verdicts beside the tools': mp3val and flac -t say which files are sound.
  form.ScanFiles();
  ASSERT_TRUE(WaitForScan(form));
  EXPECT_FALSE(form.ScanAborted());
  for (int i = 0; i < form.FileCount(); ++i) {
    const QString file = File(names[i]);
    SCOPED_TRACE(file.toStdString());
    const bool sound =
        file.endsWith(QLatin1String(".flac")) ? AnalyzeFormFlacTests(file) : Mp3valFaults(file).isEmpty();
    const TMPEGAnalyzeResult &row = form.Model().Row(i);
    EXPECT_EQ(row.Node.Quality == qrGood, sound);
    EXPECT_NE(row.Node.Quality, qrNotScanned);
    EXPECT_TRUE(QFileInfo(row.ReportPage).isFile());
  }
  EXPECT_TRUE(form.Model().Row(1).Node.IllegalStartData);
  EXPECT_TRUE(form.Model().Row(2).Node.IsVBRButNotDetected);
  EXPECT_TRUE(form.Model().Row(4).Node.HasFLACError);
  EXPECT_FALSE(form.Model().Row(4).Node.FLACError.isEmpty());

  // Fix Errors, nothing selected: every MPEG row that needs it, each with a backup of the file as it was.
  const QByteArray garbageBefore = ReadAll(File("garbage.mp3"));
  const QByteArray noxingBefore = ReadAll(File("noxing.mp3"));
  auto *fix = form.findChild<QPushButton *>(QStringLiteral("FixErrorsAction"));
  ASSERT_TRUE(fix);
  ASSERT_TRUE(fix->isEnabled());
  fix->click();
  ASSERT_TRUE(WaitForScan(form));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(form.Model().Row(i).Node.Quality, qrGood);
    EXPECT_TRUE(Mp3valFaults(File(names[i])).isEmpty());
  }
  EXPECT_EQ(ReadAll(TVBRFix::BackupName(File("garbage.mp3"))), garbageBefore);
  EXPECT_EQ(ReadAll(TVBRFix::BackupName(File("noxing.mp3"))), noxingBefore);
  EXPECT_FALSE(QFileInfo::exists(TVBRFix::BackupName(File("good.mp3"))));
  EXPECT_FALSE(QFileInfo::exists(TVBRFix::BackupName(File("damaged.flac"))));
  EXPECT_EQ(form.Model().Row(4).Node.Quality, qrBad) << "a FLAC file is not repaired";

  // Cancel at once: the worker stops after the file it is on.
  TMPEGAnalyzeForm second;
  for (int k = 0; k < 40; ++k)
    second.AddFileCallback(File("good.mp3"));
  second.ScanFiles();
  second.findChild<QPushButton *>(QStringLiteral("StopScanThreadAction"))->click();
  ASSERT_TRUE(WaitForScan(second));
  EXPECT_TRUE(second.ScanAborted());
  int scanned = 0;
  for (int i = 0; i < second.FileCount(); ++i)
    scanned += second.Model().Row(i).Node.Quality != qrNotScanned;
  EXPECT_LT(scanned, second.FileCount());
}

TEST_F(MPEGAnalyzeFormTest, ClosingRemovesThePagesItMade)
{
  QStringList pages;
  {
    TMPEGAnalyzeForm form;
    form.AddFileCallback(File("good.mp3"));
    form.AddFileCallback(File("good.flac"));
    form.ScanFiles();
    ASSERT_TRUE(WaitForScan(form));
    for (int i = 0; i < form.FileCount(); ++i) {
      pages << form.Model().Row(i).ReportPage;
      EXPECT_TRUE(QFileInfo(pages.last()).fileName().startsWith(QStringLiteral("mp3a_")));
      EXPECT_TRUE(QFileInfo::exists(pages.last()));
    }
    // Selecting the row shows its page in the browser.
    auto *list = form.findChild<QListView *>(QStringLiteral("VST"));
    list->setCurrentIndex(form.Model().index(0));
  }
  for (const QString &page : pages)
    EXPECT_FALSE(QFileInfo::exists(page)) << page.toStdString();
}

TEST_F(MPEGAnalyzeFormTest, PlayLinksOfTheReportPlayTheRowsFileFromThere)
{
  QStringList played;
  TMPEGAnalyzeForm form;
  form.SetPlayer({[&](const QString &AFile, int ASeconds) { played << QStringLiteral("%1 %2").arg(AFile).arg(ASeconds); },
                  {},
                  {}});
  form.AddFileCallback(File("cut.mp3"));
  form.ScanFiles();
  ASSERT_TRUE(WaitForScan(form));
  form.findChild<QListView *>(QStringLiteral("VST"))->setCurrentIndex(form.Model().index(0));
  EXPECT_EQ(Glo()->ActiveFile(), File("cut.mp3")) << "the selected row's file is the program's file in hand";
  auto *browser = form.findChild<QTextBrowser *>(QStringLiteral("WebBrowser"));
  ASSERT_TRUE(browser);
  const QString page = QString::fromUtf8(ReadAll(form.Model().Row(0).ReportPage));
  EXPECT_TRUE(page.contains(QStringLiteral("tavrin-mpega:play?seconds="))) << page.toStdString();
  Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("tavrin-mpega:play?seconds=7")));
  Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("https://example.org/play?seconds=7")));
  Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("tavrin-mpega:play?seconds=x")));
  EXPECT_EQ(played, QStringList{File("cut.mp3") + QStringLiteral(" 7")});
}

TEST_F(MPEGAnalyzeFormTest, VerdictsGoIntoTheQualityTags)
{
  TMPEGAnalyzeForm form;
  form.AddFileCallback(File("good.mp3"));
  form.AddFileCallback(File("garbage.mp3"));
  form.ScanFiles();
  ASSERT_TRUE(WaitForScan(form));
  QSignalSpy applied(&form, &TMPEGAnalyzeForm::QualityApplied);
  form.ApplyQualityToTags(true);
  ASSERT_TRUE(applied.count() > 0 || applied.wait(60000));
  EXPECT_TRUE(form.NeedsRefresh());
  const struct
  {
    const char *Name;
    int Quality;
  } want[] = {{"good.mp3", 5}, {"garbage.mp3", 1}};
  for (const auto &w : want) {
    TQWJAudioFile tags;
    ASSERT_TRUE(tags.LoadFromFile(File(w.Name)));
    EXPECT_EQ(int(tags.Quality()), w.Quality) << w.Name;
  }
}

// An APEv2 tag whose footer says it has a header where none is: "Remove APEv2 Tag" takes it away, with a backup,
// and leaves the audio as it was.
TEST_F(MPEGAnalyzeFormTest, BrokenAPEv2TagIsRemoved)
{
  auto le32 = [](quint32 AValue) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
      b[i] = char((AValue >> (8 * i)) & 0xFF);
    return b;
  };
  const QByteArray item = le32(6) + le32(0) + QByteArray("Title", 6) + QByteArray("Broken");
  const quint32 size = quint32(item.size()) + 32;
  auto block = [&](quint32 AFlags) {
    return QByteArray("APETAGEX") + le32(2000) + le32(size) + le32(1) + le32(AFlags) + QByteArray(8, '\0');
  };
  QByteArray header = block(0xA0000000u);
  header.replace(0, 8, "XXXXXXXX");
  const QByteArray audio = ReadAll(File("good.mp3"));
  const QByteArray before = audio + header + item + block(0x80000000u);
  WriteAll(File("ape.mp3"), before);

  TMPEGAnalyzeForm form;
  ASSERT_TRUE(form.AddFileCallback(File("ape.mp3")));
  form.ScanFiles();
  ASSERT_TRUE(WaitForScan(form));
  ASSERT_TRUE(form.Model().Row(0).Node.BadAPE);
  auto *remove = form.findChild<QPushButton *>(QStringLiteral("TaskDeleteAPETagAction"));
  ASSERT_TRUE(remove);
  auto *list = form.findChild<QListView *>();
  ASSERT_TRUE(list);
  list->setCurrentIndex(form.Model().index(0, 0));
  ASSERT_TRUE(remove->isEnabled());
  remove->click();
  ASSERT_TRUE(WaitForScan(form));
  const QByteArray after = ReadAll(File("ape.mp3"));
  // The 32 bytes where the header should be stay: in a real file they may be the end of the audio.
  EXPECT_EQ(after, audio + header);
  EXPECT_EQ(RunProgram(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-t"), File("ape.mp3")}), 0);
  EXPECT_FALSE(form.Model().Row(0).Node.BadAPE);
  EXPECT_EQ(ReadAll(TVBRFix::BackupName(File("ape.mp3"))), before);
  EXPECT_FALSE(remove->isEnabled());

  // "Fix Errors" takes the broken tag away after the row's other repair, one backup of the file as it was.
  const QByteArray both = QByteArray("\x10\x20\x30\x40").repeated(75) + before;
  WriteAll(File("both.mp3"), both);
  TMPEGAnalyzeForm fixing;
  ASSERT_TRUE(fixing.AddFileCallback(File("both.mp3")));
  fixing.ScanFiles();
  ASSERT_TRUE(WaitForScan(fixing));
  ASSERT_TRUE(fixing.Model().Row(0).Node.BadAPE);
  ASSERT_TRUE(fixing.Model().Row(0).Node.IllegalStartData);
  fixing.FixErrors();
  ASSERT_TRUE(WaitForScan(fixing));
  EXPECT_EQ(ReadAll(File("both.mp3")), audio + header);
  EXPECT_EQ(ReadAll(TVBRFix::BackupName(File("both.mp3"))), both);
  EXPECT_FALSE(fixing.Model().Row(0).Node.BadAPE);
}

// A row marked as carrying bad pictures: "Remove Attached Pictures" takes every picture out of the file through the
// tag deletion, keeps the title and leaves the decoded audio as it was.
TEST_F(MPEGAnalyzeFormTest, AttachedPicturesAreRemoved)
{
  const QString file = File("pictures.mp3");
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"), QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, APIC
src, out = sys.argv[1], sys.argv[2]
open(out, 'wb').write(open(src, 'rb').read())
t = ID3()
t.add(TIT2(encoding=3, text='Kept'))
t.add(APIC(encoding=3, mime='image/png', type=3, desc='front', data=b'\x89PNG' + b'\x01' * 3000))
t.add(APIC(encoding=3, mime='image/jpeg', type=4, desc='back', data=b'\xff\xd8' + b'\x02' * 2000))
t.save(out)
)"),
                        File("good.mp3"), file}),
            0);
  auto audioMd5 = [](const QString &AFile) {
    QByteArray out;
    RunProgram(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-i"), AFile, QStringLiteral("-map"),
                QStringLiteral("0:a"), QStringLiteral("-f"), QStringLiteral("md5"), QStringLiteral("-")},
               &out);
    return out.trimmed();
  };
  const QByteArray md5 = audioMd5(file);
  ASSERT_FALSE(md5.isEmpty());
  const QByteArray before = ReadAll(file);

  TMPEGAnalyzeForm form;
  ASSERT_TRUE(form.AddFileCallback(file));
  form.ScanFiles();
  ASSERT_TRUE(WaitForScan(form));
  auto *remove = form.findChild<QPushButton *>(QStringLiteral("actRemoveAPICTags"));
  ASSERT_TRUE(remove);
  auto *list = form.findChild<QListView *>();
  ASSERT_TRUE(list);
  list->setCurrentIndex(form.Model().index(0, 0));
  // No check of the file sets the flag by itself.
  EXPECT_FALSE(remove->isEnabled());
  TMPEGAnalyzeResult marked = form.Model().Row(0);
  marked.Row = 0;
  marked.Node.BadAPICTags = true;
  form.Model().SetResult(marked);
  ASSERT_TRUE(remove->isEnabled());
  remove->click();
  ASSERT_TRUE(WaitForScan(form));

  QByteArray frames;
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                       "print(len(t.getall('APIC')), t['TIT2'].text[0])"),
                        file},
                       &frames),
            0);
  EXPECT_EQ(frames.trimmed(), QByteArray("0 Kept"));
  EXPECT_EQ(audioMd5(file), md5);
  EXPECT_EQ(ReadAll(TVBRFix::BackupName(file)), before);
  EXPECT_FALSE(form.Model().Row(0).Node.BadAPICTags);
  EXPECT_FALSE(remove->isEnabled());
}

// "Save bad files to Text File..." lists the rows found bad, one a line, and says so when the list cannot be written.
TEST_F(MPEGAnalyzeFormTest, BadFilesGoIntoATextFile)
{
  TMPEGAnalyzeForm form;
  auto *save = form.findChild<QAction *>(QStringLiteral("SaveAllRedToFileAction"));
  ASSERT_TRUE(save);
  for (const char *name : {"good.mp3", "damaged.flac", "good.flac"})
    ASSERT_TRUE(form.AddFileCallback(File(name)));
  EXPECT_FALSE(save->isEnabled());
  form.ScanFiles();
  ASSERT_TRUE(WaitForScan(form));
  ASSERT_EQ(form.Model().Row(1).Node.Quality, qrBad);
  EXPECT_TRUE(save->isEnabled());
  const QString list = File("bad files.txt");
  ASSERT_TRUE(form.SaveBadFileList(list));
  EXPECT_EQ(ReadAll(list), File("damaged.flac").toUtf8() + '\n');
  EXPECT_FALSE(form.SaveBadFileList(File("no such folder/list.txt")));
}

// "Save All Reports..." writes every row's page, MPEG and FLAC, into the folder under the audio file's name; a
// page that cannot be written is named and the others are still saved.
TEST_F(MPEGAnalyzeFormTest, AllReportsGoIntoAFolder)
{
  TMPEGAnalyzeForm form;
  auto *saveAll = form.findChild<QAction *>(QStringLiteral("actSaveAll"));
  ASSERT_TRUE(saveAll);
  for (const char *name : {"good.mp3", "garbage.mp3", "damaged.flac"})
    ASSERT_TRUE(form.AddFileCallback(File(name)));
  EXPECT_FALSE(saveAll->isEnabled());
  form.ScanFiles();
  ASSERT_TRUE(WaitForScan(form));
  EXPECT_TRUE(saveAll->isEnabled());
  const QString folder = MakeTempDir(QStringLiteral("mpegreports"));
  // A folder where one page should go: that page fails, the others are written.
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("garbage.html")));
  EXPECT_EQ(form.SaveAllReportsTo(folder), QStringList{QDir(folder).filePath(QStringLiteral("garbage.html"))});
  for (const char *page : {"good.html", "damaged.html"}) {
    const QString file = QDir(folder).filePath(QLatin1String(page));
    SCOPED_TRACE(page);
    ASSERT_TRUE(QFileInfo(file).isFile());
    QByteArray err;
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), file},
                         nullptr, &err),
              0)
        << err.constData();
  }
  EXPECT_EQ(ReadAll(QDir(folder).filePath(QStringLiteral("good.html"))), ReadAll(form.Model().Row(0).ReportPage));
}

// "Delete" asks first: Yes sends the selected files to the desktop's trash and takes their rows away, No keeps
// both. "Move Selected Files" puts the files into the folder and takes their rows away, "Copy Selected" leaves
// them; files being added refuse a move with its message. A file a tag job holds is neither deleted nor moved.
TEST_F(MPEGAnalyzeFormTest, DeletedAndMovedFilesLeaveTheList)
{
  const QByteArray bytes = ReadAll(File("good.mp3"));
  for (const char *name : {"keep.mp3", "trash.mp3", "one.mp3", "two.mp3", "stay.mp3"})
    WriteAll(File(name), bytes);
  TMPEGAnalyzeForm form;
  QAbstractItemModelTester tester(&form.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  for (const char *name : {"keep.mp3", "trash.mp3", "one.mp3", "two.mp3", "stay.mp3"})
    ASSERT_TRUE(form.AddFileCallback(File(name)));

  // A file without a single frame offers "Remove File", which is "Delete".
  WriteAll(File("noaudio.mp3"), QByteArray("no frames here\n").repeated(100));
  ASSERT_TRUE(form.AddFileCallback(File("noaudio.mp3")));
  form.ScanFiles();
  ASSERT_TRUE(WaitForScan(form));
  auto *removeFile = form.findChild<QPushButton *>(QStringLiteral("TaskDeleteFileAction"));
  ASSERT_TRUE(removeFile);
  Select(form, {0});
  form.findChild<QListView *>(QStringLiteral("VST"))->setCurrentIndex(form.Model().index(0));
  EXPECT_FALSE(removeFile->isEnabled());
  form.findChild<QListView *>(QStringLiteral("VST"))->setCurrentIndex(form.Model().index(5));
  Select(form, {5});
  ASSERT_TRUE(form.Model().Row(5).Node.NullFile);
  ASSERT_TRUE(removeFile->isEnabled());
  AnswerBoxes(mrYes);
  removeFile->click();
  EXPECT_EQ(FBoxes, QStringList{TTavrinTranslationEngine::GetInstance().MPEGAString(16)});
  EXPECT_FALSE(QFileInfo::exists(File("noaudio.mp3")));
  EXPECT_EQ(form.FileCount(), 5);

  const struct
  {
    const char *Name;
    int Answer;
    bool Gone;
  } deletes[] = {{"keep.mp3", mrNo, false}, {"trash.mp3", mrYes, true}};
  for (const auto &d : deletes) {
    SCOPED_TRACE(d.Name);
    FBoxes.clear();
    AnswerBoxes(d.Answer);
    Select(form, {form.Model().RowOf(File(d.Name))});
    form.findChild<QAction *>(QStringLiteral("actDelete"))->trigger();
    EXPECT_EQ(FBoxes, QStringList{TTavrinTranslationEngine::GetInstance().MPEGAString(16)});
    EXPECT_EQ(QFileInfo::exists(File(d.Name)), !d.Gone);
    EXPECT_EQ(form.Model().RowOf(File(d.Name)) < 0, d.Gone);
  }
  if (HaveProgram(QStringLiteral("gio"))) {
    EXPECT_TRUE(DesktopTrashListing(FDir).contains(QStringLiteral("trash.mp3")));
  }

  // Held by a running tag job, or by a pending one whose writing the user does not want first: the delete is not
  // asked, the file and its row stay, for a delete as for a move.
  const QString held = MakeTempDir(QStringLiteral("mpegheld"));
  for (const bool pending : {false, true}) {
    SCOPED_TRACE(pending ? "pending job" : "running job");
    SetSelectionJobChecks(std::make_unique<AnalyzeFormHeldFile>(File("keep.mp3"), pending));
    FBoxes.clear();
    // Yes to the delete, No to writing the pending tags first.
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FBoxes << ARequest.Text;
      return TMessageAnswer{ARequest.Text.contains(QStringLiteral("keep.mp3")) ? int(mrNo) : int(mrYes), false};
    });
    Select(form, {form.Model().RowOf(File("keep.mp3"))});
    form.DeleteSelected();
    form.MoveSelectedTo(held);
    for (const QString &box : std::as_const(FBoxes))
      EXPECT_TRUE(box.contains(QStringLiteral("keep.mp3"))) << box.toStdString();
    EXPECT_EQ(FBoxes.size(), pending ? 2 : 0);
    EXPECT_TRUE(QFileInfo::exists(File("keep.mp3")));
    EXPECT_TRUE(QDir(held).isEmpty());
    EXPECT_EQ(RowNames(form), (QStringList{"keep.mp3", "one.mp3", "two.mp3", "stay.mp3"}));
  }
  SetSelectionJobChecks(nullptr);
  FBoxes.clear();
  AnswerBoxes(mrYes);

  // Files being added: the move is refused with its message before a folder is asked for.
  const QString target = MakeTempDir(QStringLiteral("mpegmoved"));
  Select(form, {form.Model().RowOf(File("one.mp3")), form.Model().RowOf(File("two.mp3"))});
  TTavrinSession::GetInstance()->SetAddingFiles(true);
  form.findChild<QAction *>(QStringLiteral("MoveSelectedAction"))->trigger();
  EXPECT_EQ(FBoxes, QStringList{TTavrinTranslationEngine::GetInstance().ActionDMString(4)});
  TTavrinSession::GetInstance()->SetAddingFiles(false);

  // The move itself: the files land in the folder, their rows go, the others stay.
  QSignalSpy moved(&form, &TMPEGAnalyzeForm::FilesMoved);
  form.MoveSelectedTo(target);
  ASSERT_TRUE(moved.count() > 0 || moved.wait(30000));
  EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name), (QStringList{"one.mp3", "two.mp3"}));
  EXPECT_EQ(ReadAll(target + QStringLiteral("/two.mp3")), bytes);
  EXPECT_FALSE(QFileInfo::exists(File("one.mp3")));
  EXPECT_EQ(RowNames(form), (QStringList{"keep.mp3", "stay.mp3"}));

  // A copy leaves the file and its row.
  const QString copies = MakeTempDir(QStringLiteral("mpegcopies"));
  Select(form, {form.Model().RowOf(File("stay.mp3"))});
  form.CopySelectedTo(copies);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(copies + QStringLiteral("/stay.mp3")); }, 30000));
  EXPECT_TRUE(QFileInfo::exists(File("stay.mp3")));
  EXPECT_EQ(RowNames(form), (QStringList{"keep.mp3", "stay.mp3"}));
}

// The bottom row holds "Fix Errors", "Advanced" and the player's buttons; every other command of the window is
// in the "Advanced" menu, so nothing is lost and the window fits a 1024x768 screen. Play, Pause and Stop go to the
// current player; the side bar's switch hides and shows it.
TEST_F(MPEGAnalyzeFormTest, EveryCommandIsReachableAndTheWindowFitsASmallScreen)
{
  QStringList played;
  int paused = 0, stopped = 0;
  TMPEGAnalyzeForm form;
  form.SetPlayer({[&](const QString &AFile, int ASeconds) { played << QStringLiteral("%1 %2").arg(AFile).arg(ASeconds); },
                  [&] { ++paused; }, [&] { ++stopped; }});
  form.AddFileCallback(File("good.mp3"));
  form.AddFileCallback(File("cut.mp3"));

  auto *advanced = form.findChild<QToolButton *>(QStringLiteral("AdvancedButton"));
  ASSERT_TRUE(advanced && advanced->menu());
  QStringList inMenu;
  std::function<void(QMenu *)> walk = [&](QMenu *AMenu) {
    for (QAction *a : AMenu->actions()) {
      if (a->menu())
        walk(a->menu());
      else if (!a->isSeparator())
        inMenu << a->objectName();
    }
  };
  walk(advanced->menu());
  for (const char *name : {"actSave", "actSaveAll", "SaveAllRedToFileAction", "actApplyQualityToFile", "actApplyToTags",
                           "CopyAction", "MoveSelectedAction", "actDelete", "PropertiesAction", "ToggleRSBAction"})
    EXPECT_TRUE(inMenu.contains(QLatin1String(name))) << name;
  for (const char *name : {"PlayActionButton", "PauseActionButton", "StopActionButton", "ToggleRSBActionButton"})
    EXPECT_TRUE(form.findChild<QToolButton *>(QLatin1String(name))) << name;
  const QSize least = form.minimumSizeHint();
  EXPECT_LE(least.width(), 1000);
  EXPECT_LE(least.height(), 700);

  Select(form, {1});
  form.findChild<QAction *>(QStringLiteral("PlayAction"))->trigger();
  form.findChild<QAction *>(QStringLiteral("PauseAction"))->trigger();
  form.findChild<QAction *>(QStringLiteral("StopAction"))->trigger();
  EXPECT_EQ(played, QStringList{File("cut.mp3") + QStringLiteral(" 0")});
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(stopped, 1);

  // "Properties..." opens the program's properties window on the first selected file.
  QStringList shown;
  RegisterModelessToolWindow(QStringLiteral("FileProperties"), [&](const TToolWindowRequest &ARequest) {
    shown << ARequest.Files;
    return true;
  });
  Select(form, {1, 0});
  form.findChild<QAction *>(QStringLiteral("PropertiesAction"))->trigger();
  RegisterModelessToolWindow(QStringLiteral("FileProperties"), {});
  EXPECT_EQ(shown, QStringList{File("good.mp3")});

  auto *sidebar = form.findChild<QWidget *>(QStringLiteral("RightSidebar"));
  ASSERT_TRUE(sidebar);
  auto *toggle = form.findChild<QAction *>(QStringLiteral("ToggleRSBAction"));
  for (const bool shown : {false, true}) {
    toggle->trigger();
    EXPECT_EQ(form.SidebarShown(), shown);
    EXPECT_EQ(sidebar->isHidden(), !shown);
  }

  // The report page offers no menu of its own.
  auto *browser = form.findChild<QTextBrowser *>(QStringLiteral("WebBrowser"));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), browser->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(browser->viewport(), &click);
  for (QWidget *w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<QMenu *>(w) && w->isVisible()) << "a menu opened over the page";
}

// The remote control's way in: a file that is not MPEG is answered with the message and opens no window; an MP3
// file opens the window, checked, and cancelling the check closes it.
TEST_F(MPEGAnalyzeFormTest, AnalyzeFileTakesOnlyMPEGFiles)
{
  auto openWindows = [] {
    QList<TMPEGAnalyzeForm *> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *form = qobject_cast<TMPEGAnalyzeForm *>(w); form && form->isVisible())
        forms << form;
    return forms;
  };
  AnswerBoxes(mrOk);
  for (const char *name : {"good.flac", "notes.txt"}) {
    SCOPED_TRACE(name);
    FBoxes.clear();
    AnalyzeFile(File(name));
    EXPECT_EQ(FBoxes, QStringList{QStringLiteral("The MP3 Analyzer can only analyze MP3 files.")});
    EXPECT_TRUE(openWindows().isEmpty());
  }
  FBoxes.clear();
  AnalyzeFile(File("garbage.mp3"));
  EXPECT_TRUE(FBoxes.isEmpty());
  ASSERT_EQ(openWindows().size(), 1);
  QPointer<TMPEGAnalyzeForm> form = openWindows().first();
  EXPECT_TRUE(form->isModal());
  ASSERT_TRUE(WaitForScan(*form));
  EXPECT_EQ(form->Model().Row(0).Node.Quality, qrBad);
  form->reject();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 10000));

  // A cancelled check takes the window away again.
  AnalyzeFile(File("good.mp3"));
  ASSERT_EQ(openWindows().size(), 1);
  form = openWindows().first();
  form->StopScan();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 30000));
}
