// The Lyrics3 editor: time stamps from the player's position put into, overwritten in and taken out of the
// caret's line; linked pictures and their order kept in the file's Lyrics3 cache; No at closing leaves every file
// and the other tools' caches alone; Yes writes a Lyrics3 v2.00 tag before the ID3v1 tag (the ID3 tags read by
// mutagen and the audio by ffmpeg unchanged) and names a read-only file in "Error Saving Tags".
#include "services/tagwrite/CacheHandler.h"
#include "tageditor/LyricsTimeStamps.h"
#include "tageditor/controls/QWJEdit.h"
#include "tageditor/dialogs/Lyrics3ToolBaseForm.h"
#include "tageditor/dialogs/LyricsEditorForm.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "tageditor/dialogs/TagSaveErrorForm.h"

#include "PlayFileRecorder.h"
#include "ToneFixtures.h"
#include "common/TagWriterTest.h"
#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "foundation/QWJClassHelperBase.h"
#include "core/settings/RegTavrin.h"
#include "shell/commands/ToolWindows.h"
#include "foundation/UserFolders.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTextBlock>
#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace tavrin {
namespace {

// Checks the editor from its text helpers up to the bytes it leaves in real MP3 files. The first
// two tests call the stamp and picture functions directly; the others share a fixture that copies
// prepared files, opens the window on them and replaces its outward links, such as the player's
// time, the picture dialog and message answers, with fixed ones. Loading, caching and writing go
// on in the background, so a test has to call Settle after moving between files, and CloseWith to
// wait for the end, before it looks at results. Caches, file bytes and separate programs then
// confirm what the window shows.
TEST(LyricsTimeStamps, TheStampAtTheCaretGoesInIsOverwrittenAndComesOut)
{
  EXPECT_EQ(LyricsTimeStamp(0), QStringLiteral("[00:00]"));
  EXPECT_EQ(LyricsTimeStamp(65), QStringLiteral("[01:05]"));
  EXPECT_EQ(LyricsTimeStamp(6005), QStringLiteral("[100:05]"));
  struct Case
  {
    const char *Line;
    // Used by replacing and removing only. Adding takes no caret: the new stamp goes behind the
    // stamps that open the line, or to its front when there are none.
    int Caret;
    const char *Added, *Replaced, *Removed;
  } cases[] = {
      {"[00:10]Hello", 12, "[00:10][01:05]Hello", "[00:10]Hello", "[00:10]Hello"},
      {"Hello", 2, "[01:05]Hello", "Hello", "Hello"},
      // Inside the stamp: the seven characters of it.
      {"[00:10]Hello", 3, "[00:10][01:05]Hello", "[01:05]Hello", "Hello"},
      {"[00:10][00:20]Hi", 9, "[00:10][00:20][01:05]Hi", "[00:10][01:05]Hi", "[00:10]Hi"},
      // Overwritten one for one, whatever the stamp holds: the line keeps its length.
      {"[ab]", 1, "[ab][01:05]", "[01:", ""},
      {"No [ closing", 5, "[01:05]No [ closing", "No [ closing", "No [ closing"},
  };
  for (const Case &c : cases) {
    // Names the line under test in a failure, which the shared expectations below could not tell.
    SCOPED_TRACE(c.Line);
    const QString line = QLatin1String(c.Line);
    EXPECT_EQ(LineWithTimeStamp(line, LyricsTimeStamp(65)), QLatin1String(c.Added));
    EXPECT_EQ(LineWithReplacedTimeStamp(line, c.Caret, LyricsTimeStamp(65)), QLatin1String(c.Replaced));
    EXPECT_EQ(LineWithoutTimeStamp(line, c.Caret), QLatin1String(c.Removed));
  }
}

TEST(LinkedPictures, StampsAndPathsAsTheFieldKeepsThem)
{
  // 00:00 is the dialog's untouched value and stands for no stamp, so it is stored as an empty
  // part.
  EXPECT_EQ(Lyrics3PictureStamp(QStringLiteral("00:00")), QString());
  EXPECT_EQ(Lyrics3PictureStamp(QStringLiteral("01:30")), QStringLiteral("[01:30]"));
  const std::vector<TLyrics3Picture> pictures{{QStringLiteral("a.jpg"), QStringLiteral("Front"), QString()},
                                              {QStringLiteral("b/c.png"), QStringLiteral("Back"), QStringLiteral("[01:30]")}};
  // Three parts joined by "||", with CRLF between pictures and none after the last. An empty stamp
  // still keeps its separator, which lets the text be split back into the same pictures.
  EXPECT_EQ(Lyrics3PicturesText(pictures), QStringLiteral("a.jpg||Front||\r\nb/c.png||Back||[01:30]"));
  EXPECT_EQ(Lyrics3PicturesOf(Lyrics3PicturesText(pictures)), pictures);
  using F = TLinkedImageToolBaseForm;
  const QString audio = QStringLiteral("/music/album/song.mp3");
  // The last argument asks for a relative path, counted from the audio file's folder /music/album
  // and not from the file itself.
  EXPECT_EQ(F::PicturePath(QStringLiteral("/music/album/covers/front.jpg"), audio, true), QStringLiteral("covers/front.jpg"));
  EXPECT_EQ(F::PicturePath(QStringLiteral("/music/other/x.jpg"), audio, true), QStringLiteral("../other/x.jpg"));
  // Back to the full path from the audio file's folder, where the relative one points from.
  EXPECT_EQ(F::PicturePath(QStringLiteral("../other/x.jpg"), audio, false), QStringLiteral("/music/other/x.jpg"));
  // A path that is already absolute comes back unchanged.
  EXPECT_EQ(F::PicturePath(QStringLiteral("/pics/y.jpg"), audio, false), QStringLiteral("/pics/y.jpg"));
}

// Three short MP3 files by lame with ID3v2 and ID3v1 tags by mutagen; the third also holds a Lyrics3 v2.00 tag
// with two linked pictures, put in by hand before its ID3v1 tag.
constexpr const char *kLyrics3FixtureTagging = R"(
from mutagen.id3 import ID3, TIT2, TPE1
for i, name in enumerate(sys.argv[2:]):
    t = ID3()
    t.add(TIT2(encoding=3, text='Original %d' % i))
    t.add(TPE1(encoding=3, text='Band'))
    t.save(path(name), v1=2)
def field(key, text):
    data = text.encode('utf-8')
    return key.encode() + b'%05d' % len(data) + data
body = b'LYRICSBEGIN' + field('IND', '000') + field('IMG', 'one.jpg||First||\r\ntwo.jpg||Second||[00:20]')
third = path(sys.argv[-1])
with open(third, 'rb') as f:
    data = f.read()
with open(third, 'wb') as f:
    f.write(data[:-128] + body + b'%06d' % len(body) + b'LYRICS200' + data[-128:])
)";

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray Lyrics3FileBytes(const QString &AFile)
{
  QFile f(AFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The Lyrics3 tag before the ID3v1 tag, or empty.
QByteArray Lyrics3TagOf(const QByteArray &AData)
{
  // An ID3v1 tag is the last 128 bytes of a file and starts with "TAG".
  const QByteArray beforeID3v1 = AData.left(AData.size() - 128);
  if (!AData.mid(AData.size() - 128).startsWith("TAG") || !beforeID3v1.endsWith("LYRICS200"))
    return {};
  // The tag ends in a six-digit size and the nine characters of LYRICS200, 15 bytes in all. The
  // size covers the part from LYRICSBEGIN up to the digits. In the third fixture file that part is
  // 11 + 11 + 50 = 72 bytes, so the digits read 000072 and the whole tag is 87 bytes.
  const qsizetype size = beforeID3v1.mid(beforeID3v1.size() - 15, 6).toLongLong();
  const QByteArray tag = beforeID3v1.mid(beforeID3v1.size() - 15 - size, size + 15);
  // With a wrong size the cut would not begin at LYRICSBEGIN, so the size is checked here as well.
  return tag.startsWith("LYRICSBEGIN") ? tag : QByteArray();
}

// Stands in for the library: it notes the row ID and file size of each update and knows no file
// when asked. The list belongs to the test, not to the recorder.
struct TLyrics3RowRecorder : ITagDetailUpdater
{
  QList<QPair<qint32, qint64>> *Rows;
  explicit TLyrics3RowRecorder(QList<QPair<qint32, qint64>> *ARows) : Rows(ARows) {}
  void UpdateDetail(qint32 AID, qint64 ASize, qint64, qint32) override { Rows->append({AID, ASize}); }
  std::optional<qint32> GetDetailIDForFile(const QString &) override { return std::nullopt; }
  std::optional<qint32> GetPlaycounterForFileByID(qint32) override { return std::nullopt; }
};

// Every updater made here appends to the same list, so the test sees all updates however many
// updaters the writer asks for.
struct TLyrics3RowFactory : ITagDetailUpdaterFactory
{
  QList<QPair<qint32, qint64>> *Rows;
  explicit TLyrics3RowFactory(QList<QPair<qint32, qint64>> *ARows) : Rows(ARows) {}
  std::unique_ptr<ITagDetailUpdater> Create() override { return std::make_unique<TLyrics3RowRecorder>(Rows); }
};

// Answers with whatever the test has set and notes each request as "artist/title".
struct TLyrics3FakeDownloads : TFileListTaggerDownloads
{
  QString Answer;
  QStringList Asked;
  QString DownloadLyrics(QWidget *, const QString &AArtist, const QString &ATitle) override
  {
    Asked << AArtist + QLatin1Char('/') + ATitle;
    return Answer;
  }
};

class Lyrics3Editor : public ::testing::Test
{
protected:
  // Runs once, because making tones and tagging them is slow work. Whatever goes wrong is kept as
  // text in FMissing, and SetUp then skips each test with that reason.
  static void SetUpTestSuite()
  {
    for (const char *tool : {"lame", "sox", "ffmpeg"})
      if (!test::HaveProgram(QLatin1String(tool)))
        FMissing = QStringLiteral("%1 is missing").arg(QLatin1String(tool));
    if (!FMissing.isEmpty())
      return;
    FSource = test::MakeTempDir(QStringLiteral("lyrics3src"));
    QByteArray error;
    if (!test::MakeTaggedTones(FSource, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")},
                               kLyrics3FixtureTagging, error))
      FMissing = QStringLiteral("the fixtures could not be made: ") + QString::fromUtf8(error);
  }

  void SetUp() override
  {
    if (!FMissing.isEmpty())
      GTEST_SKIP() << FMissing.toStdString();
    FDir = test::MakeTempDir(QStringLiteral("lyrics3"));
    // Fresh copies keep the source files unchanged, so a test can also compare against them.
    for (const char *name : {"a.mp3", "b.mp3", "c.mp3"})
      ASSERT_TRUE(QFile::copy(FSource + QLatin1Char('/') + QLatin1String(name), File(name)));
    FUndo = test::MakeTempDir(QStringLiteral("lyrics3undo"));
    SetFileEditUndoFolder(FUndo);
    TagUpdateServices::SetSaveCheck(std::make_shared<TCacheHandlerSaveCheck>());
    // FAnswer is read when the question comes, so a test may change it between two questions.
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FAsked << ARequest.Text;
      return TMessageAnswer{FAnswer, false};
    });
  }

  void TearDown() override
  {
    // The pointer is null when the test was skipped or opened its window by another way. Finished
    // is cleared first, so that deleting the window cannot report back into the fixture.
    if (FForm) {
      FForm->Finished = nullptr;
      delete FForm;
    }
    // The save-error window is a top-level window of its own and does not go with the editor. The
    // loop walks a copy of the widget list, so deleting on the way is allowed.
    for (QWidget *w : QApplication::topLevelWidgets())
      if (dynamic_cast<TTagSaveErrorForm *>(w))
        delete w;
    // These hooks are global and the interceptor holds this fixture's pointer; left in place it
    // would be called after the fixture is gone.
    SetMessageInterceptor({});
    TagUpdateServices::SetSaveCheck(nullptr);
    TagUpdateServices::SetDetailUpdaterFactory(nullptr);
    SetFileEditUndoFolder(QString());
  }

  QString File(const char *AName) const { return FDir + QLatin1Char('/') + QLatin1String(AName); }

  // Opens the window and returns once the first file is loaded. Files without an entry in AIDs get
  // the database ID -1.
  TLyrics3ToolBaseForm *Open(const QStringList &AFiles, const QList<int> &AIDs = {})
  {
    FForm = new TLyrics3ToolBaseForm(nullptr);
    for (int i = 0; i < AFiles.size(); ++i)
      FForm->AddFileCallback(AFiles[i], AIDs.value(i, -1));
    EXPECT_TRUE(FForm->InitializeForm());
    Settle();
    // The player is fixed at 65 seconds, so every stamp added in these tests is [01:05].
    FForm->TimeStamp = [] { return LyricsTimeStamp(65); };
    FForm->Finished = [this](bool AWritten) { FWritten = AWritten; };
    // Takes the place of showing the dialog: the test's function fills in the fields, then OK is
    // reported. The dialog is deleted last, so it still exists while the editor's callback runs.
    FForm->OpenPictureDialog = [this](TLinkedImageToolBaseForm *ADialog, std::function<void(bool)> AOK) {
      if (FPictureAnswer)
        FPictureAnswer(*ADialog);
      AOK(true);
      delete ADialog;
    };
    return FForm;
  }

  // Until the window's worker has read or cached its file.
  void Settle() { EXPECT_TRUE(QTest::qWaitFor([this] { return !FForm->Busy(); }, 30000)); }

  // The caret on line ALine of the lyrics, ACaret characters into it.
  void PutCaret(int ALine, int ACaret)
  {
    QTextCursor cursor(FForm->LyricsMemo()->document()->findBlockByNumber(ALine));
    // setPosition counts from the start of the document, so the line's own start is added. If the
    // first line has 19 characters, character 5 of the second line is 20 + 5 = 25.
    cursor.setPosition(cursor.block().position() + ACaret);
    FForm->LyricsMemo()->setTextCursor(cursor);
  }

  // Closes with the answer given; true when the writer (if any) has ended and the window is done.
  bool CloseWith(int AAnswer)
  {
    // Set before closing, since the question can come up inside CloseEditor.
    FAnswer = AAnswer;
    FForm->CloseEditor();
    // Not meant for Cancel: the window then stays open, FWritten stays empty and the wait would
    // run its full 30 seconds.
    return QTest::qWaitFor([this] { return FWritten.has_value(); }, 30000);
  }

  // Static because they outlive the single test. An empty FMissing means that the source files are
  // ready.
  inline static QString FSource, FMissing;
  QString FDir, FUndo;
  TLyrics3ToolBaseForm *FForm = nullptr;
  std::function<void(TLinkedImageToolBaseForm &)> FPictureAnswer;
  QStringList FAsked;
  // Cancel by default, so a question a test did not expect leaves the window and its files as they
  // are.
  int FAnswer = mrCancel;
  // Empty until the window has finished; then true if tags were written and false if it closed
  // without writing.
  std::optional<bool> FWritten;
};

TEST_F(Lyrics3Editor, StampsFromThePlayersPositionGoIntoTheCaretsLine)
{
  TLyrics3ToolBaseForm *w = Open({File("a.mp3")});
  w->LyricsMemo()->setPlainText(QStringLiteral("[00:10]Hello\nHello\n"));
  // Caret 12 is the end of the line, well behind the stamp in characters 0 to 6, so there is
  // nothing to delete. Adding still works, as it does not need a stamp at the caret.
  PutCaret(0, 12);
  EXPECT_FALSE(w->actDeleteTS->isEnabled()) << "no stamp near the end of the line";
  w->AddTimeStamp();
  PutCaret(1, 5);
  w->AddTimeStamp();
  // On the empty last line: a new line holding only the stamp at the end.
  PutCaret(2, 0);
  w->AddTimeStamp();
  EXPECT_EQ(w->LyricsMemo()->toPlainText(), QStringLiteral("[00:10][01:05]Hello\n[01:05]Hello\n[01:05]"));
  // Now the caret is inside the first of the two stamps; deleting takes that one and leaves
  // [01:05].
  PutCaret(0, 3);
  ASSERT_TRUE(w->actDeleteTS->isEnabled());
  ASSERT_TRUE(w->actReplaceTS->isEnabled());
  w->actDeleteTS->trigger();
  EXPECT_EQ(w->LyricsMemo()->document()->findBlockByNumber(0).text(), QStringLiteral("[01:05]Hello"));
  w->LyricsMemo()->setPlainText(QStringLiteral("[00:10]Hello"));
  PutCaret(0, 2);
  w->actReplaceTS->trigger();
  EXPECT_EQ(w->LyricsMemo()->toPlainText(), QStringLiteral("[01:05]Hello"));
  EXPECT_TRUE(w->CurrentChanged());
}

TEST_F(Lyrics3Editor, PicturesAndTheirOrderGoIntoTheCacheOnNext)
{
  // c.mp3, the file with pictures of its own, is put in the middle so that it is reached by Next
  // and left by Next.
  TLyrics3ToolBaseForm *w = Open({File("a.mp3"), File("c.mp3"), File("b.mp3")});
  EXPECT_FALSE(w->BackButton()->isHidden());
  EXPECT_FALSE(w->actBack->isEnabled());
  // Two pictures: one with its time stamp untouched, one at 01:30.
  FPictureAnswer = [](TLinkedImageToolBaseForm &ADialog) {
    ADialog.DescriptionEdit()->setText(QStringLiteral("Front"));
    ADialog.PictureEdit()->setText(QStringLiteral("front.jpg"));
    EXPECT_TRUE(ADialog.OKButton()->isEnabled());
  };
  w->AddPicture();
  FPictureAnswer = [](TLinkedImageToolBaseForm &ADialog) {
    ADialog.DescriptionEdit()->setText(QStringLiteral("Back"));
    // OK needs a picture; a description alone does not enable it.
    EXPECT_FALSE(ADialog.OKButton()->isEnabled()) << "no picture yet";
    ADialog.PictureEdit()->setText(QStringLiteral("back.jpg"));
    ADialog.TimeStampEdit()->setText(QStringLiteral("0130"));
  };
  w->AddPicture();
  // Moving on is what writes the changed fields into the cache; the audio file itself is not
  // touched yet.
  w->Next();
  Settle();
  const QString firstCache = w->FileList().GetLyrics3CacheFilename(0);
  EXPECT_EQ(ReadLyrics3Fields(File("a.mp3"), firstCache).Pictures,
            (std::vector<TLyrics3Picture>{{QStringLiteral("front.jpg"), QStringLiteral("Front"), QString()},
                                          {QStringLiteral("back.jpg"), QStringLiteral("Back"), QStringLiteral("[01:30]")}}));
  const QByteArray img = "front.jpg||Front||\r\nback.jpg||Back||[01:30]";
  // The field's length has five digits. The text is 18 + 2 + 23 = 43 bytes, so "IMG000" and "43"
  // make IMG00043.
  EXPECT_TRUE(Lyrics3FileBytes(firstCache).contains("IMG000" + QByteArray::number(img.size()) + img));

  // The second file's own pictures: only moving one up, then Next, writes the new order.
  ASSERT_EQ(w->FilePointer(), 1);
  EXPECT_TRUE(w->actBack->isEnabled());
  ASSERT_EQ(w->ImagesModel()->rowCount(), 2);
  // Showing a file's own pictures must not count as an edit, or merely stepping through files
  // would mark them changed.
  EXPECT_FALSE(w->CurrentChanged());
  w->ImagesListView()->setCurrentIndex(w->ImagesModel()->index(1, 0));
  ASSERT_TRUE(w->actUp->isEnabled());
  w->actUp->trigger();
  // The selection follows the moved picture, so Up can be pressed again for the same one.
  EXPECT_EQ(w->ImagesListView()->currentIndex().row(), 0);
  EXPECT_EQ(w->NextButton()->text(), QStringLiteral("&Next >"));
  w->Next();
  Settle();
  // The third of three files is the last, so the button now finishes.
  EXPECT_EQ(w->NextButton()->text(), QStringLiteral("&Finish"));
  // The stamp moves together with its picture.
  EXPECT_EQ(ReadLyrics3Fields(File("c.mp3"), w->FileList().GetLyrics3CacheFilename(1)).Pictures,
            (std::vector<TLyrics3Picture>{{QStringLiteral("two.jpg"), QStringLiteral("Second"), QStringLiteral("[00:20]")},
                                          {QStringLiteral("one.jpg"), QStringLiteral("First"), QString()}}));
  // An unchanged file leaves no cache; Back shows a changed one from its cache.
  w->Back();
  Settle();
  EXPECT_EQ(w->ImagesModel()->item(0, 0)->text(), QStringLiteral("two.jpg"));
  EXPECT_FALSE(QFile::exists(w->FileList().GetLyrics3CacheFilename(2)));
  EXPECT_TRUE(w->FileChanged(0) && w->FileChanged(1) && !w->FileChanged(2));
}

TEST_F(Lyrics3Editor, NoAtClosingLeavesTheFilesAndOtherToolsCachesAlone)
{
  const QByteArray before = Lyrics3FileBytes(File("a.mp3"));
  // Caches of another tool beside this window's.
  const QString otherName = TempFolder() + QStringLiteral("/other-tool-") + TQWJClassHelperBase::GetNewGUID();
  // The extensions match those of tag caches, so clearing by extension instead of by the window's
  // own names would be caught.
  const QString other = otherName + QStringLiteral(".L3"), otherID3 = otherName + QStringLiteral(".ID32");
  for (const QString &f : {other, otherID3}) {
    QFile out(f);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("kept");
  }
  TLyrics3ToolBaseForm *w = Open({File("a.mp3"), File("b.mp3")});
  w->LyricsMemo()->setPlainText(QStringLiteral("Changed words"));
  w->Next();
  Settle();
  // This edit is not cached yet. Closing therefore has to deal with both kinds of change: one
  // already in a cache and one still in the fields.
  w->TitleQWJEdit()->SetEditText(QStringLiteral("New title"));
  const QString cache = w->FileList().GetLyrics3CacheFilename(0);
  ASSERT_TRUE(QFile::exists(cache));
  // Cancel keeps the window; No closes it.
  FAnswer = mrCancel;
  w->CloseEditor();
  Settle();
  // After Cancel the finishing callback must not have run, though the question was asked once.
  EXPECT_FALSE(FWritten.has_value());
  EXPECT_EQ(FAsked.size(), 1);
  ASSERT_TRUE(CloseWith(mrNo));
  EXPECT_FALSE(*FWritten);
  EXPECT_EQ(FAsked.value(1), QStringLiteral("Do you want to write the changed Lyrics3 tags into the files?"));
  EXPECT_FALSE(QFile::exists(cache));
  EXPECT_FALSE(QFile::exists(w->FileList().GetLyrics3CacheFilename(1)));
  EXPECT_EQ(Lyrics3FileBytes(File("a.mp3")), before);
  // The source copy serves as the original state here.
  EXPECT_EQ(Lyrics3FileBytes(File("b.mp3")), Lyrics3FileBytes(FSource + QStringLiteral("/b.mp3")));
  for (const QString &f : {other, otherID3}) {
    EXPECT_EQ(Lyrics3FileBytes(f), QByteArray("kept")) << f.toStdString();
    QFile::remove(f);
  }
}

TEST_F(Lyrics3Editor, YesWritesTheTagsAndNamesTheFilesItCouldNotWrite)
{
  const QString a = File("a.mp3"), b = File("b.mp3");
  const QString audio = test::FfmpegAudioMd5(a);
  // An empty sum would make the comparison after writing pass without having decoded anything.
  ASSERT_FALSE(audio.isEmpty());
  // Makes the second file the one that must fail, while the first still has to be written.
  ASSERT_EQ(::chmod(QFile::encodeName(b).constData(), 0444), 0);
  const QByteArray readOnlyBefore = Lyrics3FileBytes(b);
  QList<QPair<qint32, qint64>> rows;
  TagUpdateServices::SetDetailUpdaterFactory(std::make_unique<TLyrics3RowFactory>(&rows));
  TLyrics3ToolBaseForm *w = Open({a, b}, {41, 42});
  w->LyricsMemo()->setPlainText(QStringLiteral("[00:05]Über die Brücke\n[00:09]zweite Zeile"));
  w->AuthorQWJEdit()->SetEditText(QStringLiteral("Writer"));
  w->Next();
  Settle();
  w->AddInfoMemo()->setPlainText(QStringLiteral("Read-only file"));
  ASSERT_TRUE(CloseWith(mrYes));
  // True although one of the two files failed: one written file is enough.
  EXPECT_TRUE(*FWritten);

  const QByteArray data = Lyrics3FileBytes(a);
  const QByteArray tag = Lyrics3TagOf(data);
  ASSERT_FALSE(tag.isEmpty()) << "no Lyrics3 v2.00 tag before the ID3v1 tag";
  // IND with length 3 and value 110: the first digit says that there are lyrics, the second that
  // they hold time stamps.
  EXPECT_TRUE(tag.contains("IND00003110"));
  const QByteArray lyrics = QStringLiteral("[00:05]Über die Brücke\n[00:09]zweite Zeile").toUtf8();
  // The length counts UTF-8 bytes, not characters. The three umlauted letters take two bytes each,
  // so the size must come from the encoded text and never from the QString.
  EXPECT_TRUE(tag.contains("LYR" + QByteArray::number(lyrics.size()).rightJustified(5, '0') + lyrics));
  EXPECT_TRUE(tag.contains("AUT00006Writer"));
  // No title was typed; this one was taken over from the file's ID3 tag.
  EXPECT_TRUE(tag.contains("ETT00010Original 0"));
  QByteArray out, err;
  // The ID3 tags are read by a separate library in its own process, so the check does not lean on
  // the code under test. ID3v1 is parsed from the last 128 bytes, which also shows that it still
  // stands at the very end.
  ASSERT_EQ(test::RunProgram(test::SystemPython(),
                             {QStringLiteral("-c"),
                              QStringLiteral("import sys\nfrom mutagen.id3 import ID3, ParseID3v1\n"
                                             "t = ID3(sys.argv[1])\n"
                                             "v1 = ParseID3v1(open(sys.argv[1], 'rb').read()[-128:])\n"
                                             "print(t['TIT2'].text[0], t['TPE1'].text[0], v1['TIT2'].text[0])"),
                              a},
                             &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("Original 0 Band Original 0"));
  EXPECT_EQ(test::FfmpegAudioMd5(a), audio);
  // One update, with the size the file has after writing. The read-only file's ID 42 must not
  // appear.
  EXPECT_EQ(rows, (QList<QPair<qint32, qint64>>{{41, QFileInfo(a).size()}}));

  // The read-only file: untouched, named in the save-error window.
  EXPECT_EQ(Lyrics3FileBytes(b), readOnlyBefore);
  TTagSaveErrorForm *errors = nullptr;
  // Waited for, since the window need not be up yet when the editor reports its end.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (QWidget *top : QApplication::topLevelWidgets())
      if (auto *f = dynamic_cast<TTagSaveErrorForm *>(top); f && f->isVisible())
        errors = f;
    return errors != nullptr;
  }));
  QAbstractItemModel *model = errors->List()->model();
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->index(0, 0).data(TTagSaveErrorModel::FileRole).toString(), b);
  EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("File is read-only"));
  EXPECT_FALSE(QFile::exists(w->FileList().GetLyrics3CacheFilename(1))) << "no cache left behind";
  ::chmod(QFile::encodeName(b).constData(), 0644);
}

// The three toggles are stored at once; a locked field keeps its text for the next file, which then counts as
// changed; with Auto Play each file shown plays; downloaded lyrics replace the memo's unless blank; Undo gives
// back the file's own values.
TEST_F(Lyrics3Editor, TogglesAreStoredLockedFieldsStayAndUndoGoesBackToTheFile)
{
  const QString key = QStringLiteral("Tag Editors\\Lyrics 3");
  // Both settings are put into a known state before the window opens and reads them.
  Glo()->Reg()->WriteBoolValue(key, QStringLiteral("Auto Copy ID3"), false);
  Glo()->Reg()->WriteBoolValue(key, QStringLiteral("Use Capitalizer"), false);
  TLyrics3ToolBaseForm *w = Open({File("a.mp3"), File("b.mp3")});
  EXPECT_FALSE(w->actAutoCopy->isChecked());
  EXPECT_FALSE(w->actAutoPlay->isChecked());
  w->actUseCapitalizer->trigger();
  // Read from the store with the opposite value as default, so a true result can only come from
  // what the toggle saved.
  EXPECT_TRUE(Glo()->Reg()->ReadBoolDef(key, QStringLiteral("Use Capitalizer"), false));
  // Auto Play: each file shown plays through the current player.
  std::optional<TPlayFileRecorder> player(std::in_place);
  w->actAutoPlay->trigger();
  EXPECT_TRUE(Glo()->Reg()->ReadBoolDef(key, QStringLiteral("Auto Play"), false));
  w->ArtistQWJEdit()->SetEditText(QStringLiteral("Locked Band"));
  w->ArtistQWJEdit()->SetLocked(true);
  w->Next();
  Settle();
  // Only the second file: the first was already on show when Auto Play was switched on.
  EXPECT_EQ(player->Played, QStringList{File("b.mp3")});
  player.reset();
  // Switched off again, so that Back below plays nothing and the stored setting returns to false.
  w->actAutoPlay->trigger();
  EXPECT_EQ(w->TitleQWJEdit()->EditText(), QStringLiteral("Original 1"));
  EXPECT_EQ(w->ArtistQWJEdit()->EditText(), QStringLiteral("Locked Band"));
  // The file's own artist is "Band"; the locked text differs from it, which makes the file changed
  // without any typing.
  EXPECT_TRUE(w->CurrentChanged());
  // Download Lyrics asks for the edits' artist and title; a blank answer leaves the lyrics.
  auto downloads = std::make_shared<TLyrics3FakeDownloads>();
  SetLongTextDownloads(downloads);
  w->LyricsMemo()->setPlainText(QStringLiteral("typed"));
  // Only white space, which must count as no lyrics found.
  downloads->Answer = QStringLiteral(" \n ");
  w->DownloadLyricsAction->trigger();
  EXPECT_EQ(w->LyricsMemo()->toPlainText(), QStringLiteral("typed"));
  downloads->Answer = QStringLiteral("Downloaded words");
  w->DownloadLyricsAction->trigger();
  EXPECT_EQ(w->LyricsMemo()->toPlainText(), QStringLiteral("Downloaded words"));
  EXPECT_EQ(downloads->Asked, (QStringList{QStringLiteral("Locked Band/Original 1"), QStringLiteral("Locked Band/Original 1")}));
  SetLongTextDownloads(nullptr);
  // Unlocked before Undo, so that the artist too can go back to the file's value.
  w->ArtistQWJEdit()->SetLocked(false);
  w->Undo();
  Settle();
  EXPECT_EQ(w->LyricsMemo()->toPlainText(), QString());
  EXPECT_EQ(w->ArtistQWJEdit()->EditText(), QStringLiteral("Band"));
  EXPECT_FALSE(w->CurrentChanged());
  // The first file from its cache.
  w->Back();
  Settle();
  // Here the text was typed while the first file was shown, so it came into that file's cache.
  EXPECT_EQ(w->ArtistQWJEdit()->EditText(), QStringLiteral("Locked Band"));
  EXPECT_EQ(w->TitleQWJEdit()->EditText(), QStringLiteral("Original 0"));
  EXPECT_TRUE(w->FileChanged(0));
  EXPECT_FALSE(w->FileChanged(1));
  Glo()->Reg()->WriteBoolValue(key, QStringLiteral("Auto Copy ID3"), true);
  Glo()->Reg()->WriteBoolValue(key, QStringLiteral("Use Capitalizer"), false);
  // The default given is true, so false proves that the last toggle was stored.
  EXPECT_FALSE(Glo()->Reg()->ReadBoolDef(key, QStringLiteral("Auto Play"), true));
}

// Opened by its tool window name on the MP3 files of a selection; told closed, unwritten, when it closes
// unchanged. A selection without an MP3 file opens nothing.
TEST_F(Lyrics3Editor, TheToolWindowOpensOnTheMP3FilesAndTellsWhenItClosed)
{
  RegisterLyrics3EditorWindow();
  std::optional<bool> changed;
  TToolWindowRequest request;
  // The first file does not exist. The IDs run parallel to the files, so a.mp3 must keep 8 and not
  // move up to 7 when the other is dropped.
  request.Files = {File("gone.mp3"), File("a.mp3")};
  request.Argument = QVariantList{7, 8};
  request.Finished = [&](bool AChanged, const TToolFileList &) { changed = AChanged; };
  ASSERT_TRUE(OpenToolWindow(QStringLiteral("Lyrics3Editor"), request, QStringLiteral("Lyrics3 v2 Editor")));
  TLyrics3ToolBaseForm *w = nullptr;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *f = dynamic_cast<TLyrics3ToolBaseForm *>(top); f && f->isVisible())
      w = f;
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->FileList().Count(), 1);
  EXPECT_EQ(w->FileList().GetDatabaseID(0), 8);
  EXPECT_TRUE(w->BackButton()->isHidden()) << "one file: no steps";
  EXPECT_FALSE(changed.has_value());
  // Exit is tried only after the file has been loaded, so that the window closes as an unchanged
  // one.
  ASSERT_TRUE(QTest::qWaitFor([w] { return !w->Busy(); }));
  w->actExit->trigger();
  EXPECT_EQ(changed, std::optional<bool>(false));
  EXPECT_TRUE(FAsked.isEmpty()) << "nothing changed, nothing asked";
  request.Files = {File("gone.mp3")};
  EXPECT_FALSE(OpenToolWindow(QStringLiteral("Lyrics3Editor"), request, QStringLiteral("Lyrics3 v2 Editor")));
  // Puts an empty entry under the name, so the opener registered above is not left for later
  // tests.
  RegisterModelessToolWindow(QStringLiteral("Lyrics3Editor"), {});
}

} // namespace
} // namespace tavrin
