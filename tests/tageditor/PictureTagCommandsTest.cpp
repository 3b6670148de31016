// The picture commands through the tags: a JPEG front cover written into MP3 and FLAC files as mutagen reads it
// back (and a file's own front cover kept), and every attached picture written out into a folder: two pictures of
// one description give two files, and descriptions that name other folders, hold control characters or run long
// stay one name inside the chosen folder.
#include "libraryupdate/ManagementDataModule.h"
#include "tageditor/PictureTagCommands.h"
#include "tageditor/PictureDestDirForm.h"

#include "FfmpegEngineTest.h"
#include "common/TestSupport.h"
#include "database/DatabaseCommandHelper.h"
#include "shell/commands/ActionDataModule.h"
#include "tags/ToolFileList.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The pictures of the file as mutagen reads them: "<type>:<mime>:<description>" in the tag's order.
QStringList MutagenPictures(const QString &AFile)
{
  QByteArray out;
  RunProgram(SystemPython(),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, mutagen\nf = mutagen.File(sys.argv[1])\n"
                             "ps = f.pictures if hasattr(f, 'pictures') else f.tags.getall('APIC')\n"
                             "for p in ps: print('%d:%s:%s' % (p.type, p.mime, p.desc))"),
              AFile},
             &out);
  return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Adds pictures to an MP3 (ID3v2 frames) or FLAC file: each argument after the file is "<type>|<description>".
bool AddMutagenPictures(const QString &AFile, const QStringList &APictures, int AFirstByte = 0)
{
  const char *script = R"(
import sys, mutagen
from mutagen.flac import Picture
from mutagen.id3 import ID3, APIC
f = sys.argv[1]
first = int(sys.argv[2])
data = b'\xff\xd8\xff\xe0' + bytes(range(256)) * 4
if f.endswith('.flac'):
    fl = mutagen.File(f)
    for i, a in enumerate(sys.argv[3:]):
        kind, desc = a.split('|', 1)
        p = Picture(); p.type = int(kind); p.mime = 'image/jpeg'; p.desc = desc; p.data = data + bytes([first + i])
        fl.add_picture(p)
    fl.save()
else:
    t = ID3(f)
    for i, a in enumerate(sys.argv[3:]):
        kind, desc = a.split('|', 1)
        t.add(APIC(encoding=3, mime='image/jpeg', type=int(kind), desc=desc, data=data + bytes([first + i])))
    t.save(f, v2_version=3)
)";
  return RunProgram(SystemPython(), QStringList{QStringLiteral("-c"), QString::fromLatin1(script), AFile, QString::number(AFirstByte)} + APictures) == 0;
}

bool MakeSilentFlac(const QString &AFile)
{
  return RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                                               QStringLiteral("anullsrc=r=44100:cl=mono"), QStringLiteral("-t"),
                                               QStringLiteral("0.2"), AFile}) == 0;
}

class PictureTagCommands : public TFfmpegEngineTest
{
protected:
  void SetUp() override
  {
    TFfmpegEngineTest::SetUp();
    if (IsSkipped())
      return;
    TDatabaseCommandHelper::SetMainConnection(FCon.get());
    FDir = MakeTempDir(QStringLiteral("picturetags"));
  }
  void TearDown() override
  {
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    TManagementEngineTest::TearDown();
  }
  int AddRow(const QString &AFile)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, mixmaster) VALUES (?, ?, 0)"),
                  {QFileInfo(AFile).absolutePath() + QLatin1Char('/'), QFileInfo(AFile).fileName()});
    return int(FCon->LastInsertId());
  }
  // Every file below the test folder.
  QSet<QString> AllFiles() const
  {
    QSet<QString> files;
    for (QDirIterator it(FDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
      files << it.next();
    return files;
  }
  QString FDir;
};

TEST_P(PictureTagCommands, TheFrontCoverIsWrittenAsJpegAndAFilesOwnFrontCoverStays)
{
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  const QString cover = FDir + QStringLiteral("/cover.jpg");
  ASSERT_TRUE(image.save(cover, "JPEG"));
  const QString plain = FDir + QStringLiteral("/plain.mp3"), flac = FDir + QStringLiteral("/plain.flac"),
                own = FDir + QStringLiteral("/own.mp3");
  ASSERT_TRUE(MakeSilentMp3(plain));
  ASSERT_TRUE(MakeSilentFlac(flac));
  ASSERT_TRUE(MakeSilentMp3(own));
  ASSERT_TRUE(AddMutagenPictures(own, {QStringLiteral("3|mine")}));
  ASSERT_EQ(MutagenPictures(own), QStringList{QStringLiteral("3:image/jpeg:mine")});
  auto list = std::make_unique<TToolFileList>();
  for (const QString &f : {plain, flac, own})
    list->AddFile(f, AddRow(f), false);
  bool done = false;
  ApplyFrontCoverToFiles(std::move(list), cover, nullptr, MMDM(), [&] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));

  EXPECT_EQ(MutagenPictures(plain), QStringList{QStringLiteral("3:image/jpeg:Autocreated")});
  ASSERT_EQ(MutagenPictures(flac).size(), 1);
  EXPECT_TRUE(MutagenPictures(flac)[0].startsWith(QStringLiteral("3:image/jpeg:")));
  EXPECT_EQ(MutagenPictures(own), QStringList{QStringLiteral("3:image/jpeg:mine")});
}

// Pictures of several owners go in one after another, each into its own files: the artists' pictures as ID3v2
// artist pictures (type 8) named after the file's artist, beside a front cover already there.
TEST_P(PictureTagCommands, EachBatchsArtistPictureGoesIntoItsOwnFiles)
{
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString red = FDir + QStringLiteral("/red.jpg"), blue = FDir + QStringLiteral("/blue.jpg");
  ASSERT_TRUE(image.save(red, "JPEG"));
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(blue, "JPEG"));
  const QString first = FDir + QStringLiteral("/first.mp3"), second = FDir + QStringLiteral("/second.mp3");
  ASSERT_TRUE(MakeSilentMp3(first));
  ASSERT_TRUE(MakeSilentMp3(second));
  ASSERT_TRUE(AddMutagenPictures(second, {QStringLiteral("3|cover")}));
  bool done = false;
  ApplyPictureBatches({{red, {{first, AddRow(first)}}}, {FDir + QStringLiteral("/gone.jpg"), {{first, 0}}},
                       {blue, {{second, AddRow(second)}}}},
                      tctArtistPicture, nullptr, MMDM(), [&] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
  EXPECT_EQ(MutagenPictures(first), QStringList{QStringLiteral("8:image/jpeg:Autocreated")});
  EXPECT_EQ(MutagenPictures(second), (QStringList{QStringLiteral("3:image/jpeg:cover"), QStringLiteral("8:image/jpeg:Autocreated")}));
  // Each file got its own picture: red into the first, blue into the second.
  QByteArray out;
  RunProgram(SystemPython(),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, io\nfrom mutagen.id3 import ID3\nfor f in sys.argv[1:]:\n"
                             "    p = [x for x in ID3(f).getall('APIC') if x.type == 8][0]\n"
                             "    open(f + '.jpg', 'wb').write(p.data)"),
              first, second},
             &out);
  EXPECT_GT(QImage(first + QStringLiteral(".jpg")).pixelColor(16, 16).red(), 150);
  EXPECT_GT(QImage(second + QStringLiteral(".jpg")).pixelColor(16, 16).blue(), 150);
}

TEST_P(PictureTagCommands, AttachedPicturesAreWrittenOnePerFileInsideTheChosenFolder)
{
  const QString mp3 = FDir + QStringLiteral("/a.mp3"), flac = FDir + QStringLiteral("/b.flac"),
                text = FDir + QStringLiteral("/notes.txt");
  ASSERT_TRUE(MakeSilentMp3(mp3));
  ASSERT_TRUE(MakeSilentFlac(flac));
  ASSERT_TRUE(AddMutagenPictures(mp3, {QStringLiteral("3|../../escape"), QStringLiteral("4|/etc/passwd"),
                                       QStringLiteral("5|a\\b:c"), QStringLiteral("6|\x01tab\tname"),
                                       QStringLiteral("7|") + QString(300, QLatin1Char('x')), QStringLiteral("8|.."),
                                       QStringLiteral("0|")}));
  ASSERT_TRUE(AddMutagenPictures(flac, {QStringLiteral("3|Cover"), QStringLiteral("4|Cover")}, 100));
  QFile note(text);
  ASSERT_TRUE(note.open(QIODevice::WriteOnly));
  note.write("no pictures");
  note.close();
  const QString out = FDir + QStringLiteral("/out/pictures");
  ASSERT_TRUE(QDir().mkpath(out));
  const QSet<QString> before = AllFiles();

  QStringList written, failed;
  bool done = false;
  ExtractAttachedPictures({mp3, flac, text}, out, [&](const QStringList &AWritten, const QStringList &AFailed) {
    written = AWritten;
    failed = AFailed;
    done = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));

  EXPECT_TRUE(failed.isEmpty()) << failed.join(QLatin1Char(' ')).toStdString();
  ASSERT_EQ(written.size(), 9);
  EXPECT_EQ(QSet<QString>(written.begin(), written.end()).size(), 9);
  // Nothing was written anywhere but in the folder, each picture one name there, with its own bytes.
  const QSet<QString> added = AllFiles() - before;
  EXPECT_EQ(added, QSet<QString>(written.begin(), written.end()));
  QSet<QByteArray> contents;
  for (const QString &w : written) {
    SCOPED_TRACE(w.toStdString());
    const QFileInfo info(w);
    EXPECT_EQ(info.absolutePath(), QFileInfo(out).absoluteFilePath());
    EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".jpg")));
    EXPECT_LE(info.fileName().toUtf8().size(), 255); // one name component the file system takes
    for (const QChar c : info.fileName())
      EXPECT_GE(c.unicode(), 0x20);
    QFile f(w);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    contents << f.readAll();
  }
  EXPECT_EQ(contents.size(), 9);
  // The two FLAC pictures of one description.
  EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/Cover.jpg")));
  EXPECT_EQ(std::count_if(written.begin(), written.end(), [](const QString &w) { return w.endsWith(QStringLiteral("Cover.jpg")); }), 2);
}

// The extract command's folder window: OK only while the field names an existing folder, Browse puts the chosen
// folder in, the answer ends in "/" after OK and is empty after Cancel.
TEST(PictureDestDirForm, OKOnlyForAnExistingFolder)
{
  const QString dir = MakeTempDir(QStringLiteral("picturedest"));
  const QString file = dir + QStringLiteral("/a file.txt");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/it's \\ here")));
  for (const bool ok : {true, false}) {
    QString answer = QStringLiteral("none yet");
    TPictureDestDirForm *form = TPictureDestDirForm::SelectDestination(nullptr, [&](const QString &A) { answer = A; });
    const QPointer<TPictureDestDirForm> watched(form);
    EXPECT_FALSE(form->OKButton()->isEnabled()) << "disabled at the start";
    const struct
    {
      QString Text;
      bool Enabled;
    } cases[] = {{dir + QStringLiteral("/missing"), false}, {file, false}, {QStringLiteral("  "), false},
                 {dir, true}, {dir + QStringLiteral("/"), true}, {QString(), false},
                 {dir + QStringLiteral("/it's \\ here"), true}};
    for (const auto &c : cases) {
      form->DestinationEdit()->setText(c.Text);
      EXPECT_EQ(form->OKButton()->isEnabled(), c.Enabled) << c.Text.toStdString();
    }
    // Browse starts at the field's text and puts the chosen folder in; a chooser cancelled changes nothing.
    QStringList started;
    QString chosen;
    form->SetFolderBrowser([&](QWidget *, const QString &AStart, std::function<void(const QString &)> AChosen) {
      started << AStart;
      AChosen(chosen);
    });
    form->BrowseButton()->click();
    EXPECT_EQ(form->DestinationEdit()->text(), dir + QStringLiteral("/it's \\ here"));
    form->DestinationEdit()->setText(dir + QStringLiteral("/missing"));
    chosen = dir + QStringLiteral("/");
    form->BrowseButton()->click();
    EXPECT_EQ(started, (QStringList{dir + QStringLiteral("/it's \\ here"), dir + QStringLiteral("/missing")}));
    EXPECT_EQ(form->DestinationEdit()->text(), dir + QStringLiteral("/"));
    EXPECT_TRUE(form->OKButton()->isEnabled());
    form->DestinationEdit()->setText(dir);
    EXPECT_EQ(answer, QStringLiteral("none yet"));
    (ok ? form->OKButton() : form->findChild<QPushButton *>(QStringLiteral("CancelButton")))->click();
    EXPECT_EQ(answer, ok ? dir + QStringLiteral("/") : QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 5000)) << "the window is freed once closed";
  }
}

// "Load Album Picture from Tags" over a list: the files without a picture are passed over, the album of the first
// file with one gets it; a track without an album id takes the one album of its name, and when two albums share the
// name the user picks (a cancel stores nothing).
TEST_P(PictureTagCommands, TheListsFirstTaggedFileGivesItsAlbumThePictureAndSharedNamesAreAsked)
{
  const QString bare = FDir + QStringLiteral("/bare.mp3"), tagged = FDir + QStringLiteral("/tagged.mp3");
  ASSERT_TRUE(MakeSilentMp3(bare));
  ASSERT_TRUE(MakeSilentMp3(tagged));
  ASSERT_TRUE(AddMutagenPictures(tagged, {QStringLiteral("3|front")}));
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(FDir + QStringLiteral("/red.jpg"), "JPEG"));
  // A real picture in the tag, for the store to decode.
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"),
                                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                                       "t.getall('APIC')[0].data = open(sys.argv[2], 'rb').read()\nt.save()"),
                                        tagged, FDir + QStringLiteral("/red.jpg")}),
            0);
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (3, 'Blue', 'A'), "
                               "(4, 'Twice', 'A'), (5, 'Twice', 'B')"));
  const auto track = [&](const QString &AFile, int AAlbum, const char *AAlbumText) {
    auto t = std::make_shared<TKVXTrack>();
    t->SetPath(QFileInfo(AFile).absolutePath());
    t->SetFileName(QFileInfo(AFile).fileName());
    t->SetAlbum(QString::fromLatin1(AAlbumText));
    t->Album_ID = AAlbum;
    return TTrackPtr(t);
  };
  const auto picture = [&](int AAlbum) {
    return !FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {AAlbum}).toByteArray().isEmpty();
  };
  TActionDataModule actions(nullptr);
  struct Case
  {
    const char *Name;
    int Album;
    const char *AlbumText;
    int Picked;        // the user's answer; 0: not asked
    int Stored;        // the album that gets the picture; 0: none
  } cases[] = {
      {"by id", 3, "Blue", 0, 3},
      {"by its one name", 0, "Blue", 0, 3},
      {"two of the name, picked", 0, "Twice", 5, 5},
      {"two of the name, cancelled", 0, "Twice", -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = NULL"));
    QStringList asked;
    bool answered = false, stored = false;
    LoadAlbumPictureFromTrackList(
        actions, {track(FDir + QStringLiteral("/gone.mp3"), c.Album, c.AlbumText), track(bare, c.Album, c.AlbumText),
                  track(tagged, c.Album, c.AlbumText)},
        [&](const QString &AText, std::function<void(int)> AAlbum) {
          asked << AText;
          AAlbum(c.Picked);
        },
        [&](bool AStored) {
          answered = true;
          stored = AStored;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
    EXPECT_EQ(stored, c.Stored != 0);
    EXPECT_EQ(asked, c.Picked ? QStringList{QString::fromLatin1(c.AlbumText)} : QStringList());
    for (int album : {3, 4, 5})
      EXPECT_EQ(picture(album), album == c.Stored) << album;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, PictureTagCommands, ::testing::Values(TTestEngine::Sqlite), EngineName);

} // namespace
