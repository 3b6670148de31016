// The command module's album picture commands on the file database: what gives an album a picture (and what does
// not: no album, no file, a cancelled choice), where the picture manager puts a dropped one, what the database
// then holds (ImageMagick's identify looks at the stored picture), the events the views and other programs hear,
// and removal with and without the picture file (the desktop trash, looked at with gio).
#include "ShellFixture.h"

#include "core/global/ActiveViewQueries.h"
#include "core/pictures/PictureManager.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/NowPlayingRecord.h"
#include "foundation/UserFolders.h"
#include "platform_ado/AdoTestEngines.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationSources.h"
#include "shell/commands/ToolCommands.h"
#include "shell/commands/ToolWindows.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTest>

namespace tavrin::test {
namespace {

// What the two event managers cast, as "<event> <value> <album> <deleted>".
struct PictureEventRecorder : ITavrinEventListener
{
  QStringList Lines;
  QString ListenerUniqueID() const override { return QStringLiteral("album-picture-recorder"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &AValue, QObject *AObject) override
  {
    if (AEvent != dvgThumbnailUpdated && AEvent != dvgAlbumCoverUpdated)
      return;
    QString line = QStringLiteral("%1 %2").arg(AEvent == dvgThumbnailUpdated ? "thumb" : "cover", AValue.toString());
    if (AObject)
      line += QStringLiteral(" %1 %2").arg(AObject->property("FAlbumID").toInt()).arg(AObject->property("FDeleted").toBool());
    Lines << line;
  }
};

struct PlayingTrack : INowPlayingRecord
{
  int ID = -1;
  int DatabaseID() const override { return ID; }
  QString Genre() const override { return QString(); }
  QString ActiveFile() const override { return QString(); }
  QString CurrentSubtrackArtist() const override { return QString(); }
};

class AlbumPictureCommandsTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    FDb = std::make_unique<TTestDatabase>(TTestEngine::Sqlite);
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    FCon->Open();
    schema::CreateSchema(*FCon, dtAccess, schema::kCurrentMinor);
    TDatabaseCommandHelper::SetMainConnection(FCon.get());
    DbSession().SetDatabaseType(dtAccess);
    DbSession().SetConnectionParams(FDb->Params());
    // The user's data folder, where the desktop trash lies.
    QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME"));
    FMusic = FDir + QStringLiteral("/music/Abba/Gold");
    QDir().mkpath(FMusic);
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'L')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'V')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems) VALUES (7, 'Gold', 'Abba', 1)"));
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, album_id) VALUES (70, 1, ?, 'a.mp3', 7)"),
                  {FMusic + QLatin1Char('/')});
    BrowserEventManager().RegisterListener(&FEvents);
    ApplicationEventManager().RegisterListener(&FEvents);
    SetNowPlayingRecord(FPlaying);
    Actions = std::make_unique<TActionDataModule>(nullptr);
  }
  void TearDown() override
  {
    Actions.reset();
    SetNowPlayingRecord(nullptr);
    BrowserEventManager().UnregisterListener(FEvents.ListenerUniqueID());
    ApplicationEventManager().UnregisterListener(FEvents.ListenerUniqueID());
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    FCon.reset();
    FDb.reset();
    ShellTest::TearDown();
  }
  QString Picture(const QString &AName, QSize ASize = QSize(300, 200))
  {
    QImage image(ASize, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    const QString file = FDir + QLatin1Char('/') + AName;
    EXPECT_TRUE(image.save(file));
    return file;
  }
  // Runs the command and waits for its answer.
  std::pair<bool, QString> Add(const TActionDataModule::TAlbumPictureRequest &ARequest)
  {
    bool answered = false, stored = false;
    QString file;
    Actions->AddUpdateAlbumPicture(ARequest, [&](bool AStored, const QString &AFile) {
      answered = true;
      stored = AStored;
      file = AFile;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
    return {stored, file};
  }
  static TActionDataModule::TAlbumPictureRequest Request(int AAlbumID, const QString &AFile)
  {
    TActionDataModule::TAlbumPictureRequest r;
    r.AlbumID = AAlbumID;
    r.AlbumName = QStringLiteral("Gold");
    r.AlbumArtist = QStringLiteral("Abba");
    r.ExistingFilename = AFile;
    return r;
  }
  // identify's "<format> <width>x<height>" of the album's stored picture; "" when it has none.
  QString StoredPicture()
  {
    const QByteArray jpeg =
        FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = 7")).toByteArray();
    if (jpeg.isEmpty())
      return QString();
    const QString file = FDir + QStringLiteral("/stored.bin");
    WriteAll(file, jpeg);
    QByteArray out;
    RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), file}, &out);
    return QString::fromUtf8(out).trimmed();
  }
  QString StoredPath()
  {
    return FCon->Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = 7")).toString();
  }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  std::unique_ptr<TActionDataModule> Actions;
  std::shared_ptr<PlayingTrack> FPlaying = std::make_shared<PlayingTrack>();
  PictureEventRecorder FEvents;
  QString FMusic;
};

TEST_F(AlbumPictureCommandsTest, APictureIsStoredOnlyForAnAlbumAFileAndAnAnswer)
{
  const QString cover = Picture(QStringLiteral("cover.png"));
  struct Case
  {
    const char *Name;
    int Album;
    QString File;
    bool Verbose;
  } cases[] = {
      {"no album", -1, cover, false},
      {"no such file", 7, cover + QStringLiteral(".gone"), false},
      {"no file given", 7, QString(), false},
      {"the dialog cancelled", 7, QString(), true},
  };
  QStringList starts;
  Actions->SetPictureFileChooser([&starts](const QString &AStart, std::function<void(const QString &)> AChosen) {
    starts << AStart;
    AChosen(QString());
  });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    auto request = Request(c.Album, c.File);
    request.Verbose = c.Verbose;
    const auto [stored, file] = Add(request);
    EXPECT_FALSE(stored);
    EXPECT_TRUE(file.isEmpty());
  }
  // The dialog opened in the album's folder (there is no original picture yet).
  EXPECT_EQ(starts, QStringList{FMusic + QLatin1Char('/')});
  EXPECT_EQ(StoredPicture(), QString());
  EXPECT_TRUE(FEvents.Lines.isEmpty());

  // A picture chosen by hand, copied into the album's folder (a new user's manual rule): a 128-pixel JPEG in the
  // album row, the copy as the original; the views hear of it, other programs do not (the album is not playing).
  const auto [stored, file] = Add(Request(7, cover));
  EXPECT_TRUE(stored);
  EXPECT_EQ(file, FMusic + QStringLiteral("/Abba - Gold.png"));
  EXPECT_TRUE(QFileInfo::exists(cover));
  EXPECT_EQ(StoredPicture(), QStringLiteral("JPEG 128x128"));
  EXPECT_EQ(StoredPath(), file);
  EXPECT_EQ(FEvents.Lines, QStringList{QStringLiteral("thumb -1 7 0")});
}

// "Album picture...": without the picture plug-ins the search says it is not available yet; with them, the picture
// the user took is stored as the album's (placed like a chosen one) and handed back; nothing taken, a file gone or
// no album stores nothing and hands back nothing.
TEST_F(AlbumPictureCommandsTest, ADownloadedPictureIsStoredAndHandedBackAndWithoutThePlugInsItSaysSo)
{
  const auto download = [this](int AAlbum) {
    bool answered = false;
    QString stored;
    Actions->DownloadAlbumPicture(AAlbum, QStringLiteral("Abba"), QStringLiteral("Gold"), [&](const QString &AFile) {
      answered = true;
      stored = AFile;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
    return stored;
  };
  Messages.clear();
  EXPECT_EQ(download(7), QString());
  EXPECT_EQ(Messages, QStringList{TActionDataModule::NotAvailableText(QStringLiteral("Album picture..."))});

  const QString found = Picture(QStringLiteral("found.jpg"));
  QStringList asked;
  QString answer;
  Actions->SetAlbumPictureSearch([&](QWidget *, const QString &AArtist, const QString &AAlbum,
                                     std::function<void(const QString &)> AFound) {
    asked << AArtist + QStringLiteral(" / ") + AAlbum;
    AFound(answer);
  });
  struct Case
  {
    const char *Name;
    QString Answer;
    int Album;
  } cases[] = {{"nothing taken", QString(), 7}, {"the file gone", found + QStringLiteral(".gone"), 7}, {"no album", found, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    answer = c.Answer;
    EXPECT_EQ(download(c.Album), QString());
  }
  EXPECT_EQ(StoredPicture(), QString());
  EXPECT_TRUE(FEvents.Lines.isEmpty());

  answer = found;
  const QString stored = download(7);
  EXPECT_EQ(stored, FMusic + QStringLiteral("/Abba - Gold.jpg"));
  EXPECT_TRUE(QFileInfo::exists(found));
  EXPECT_EQ(StoredPath(), stored);
  EXPECT_EQ(StoredPicture(), QStringLiteral("JPEG 128x128"));
  EXPECT_EQ(FEvents.Lines, QStringList{QStringLiteral("thumb -1 7 0")});
  EXPECT_EQ(asked, QStringList(3, QStringLiteral("Abba / Gold"))) << "no search for no album";
  EXPECT_EQ(Messages.size(), 1);
}

// A dropped picture is copied into the album's folder under the album's picture name, the dropped file kept; the
// playing album's change goes out to other programs with a file they can read, even when the picture only lives
// in the database.
TEST_F(AlbumPictureCommandsTest, ADroppedPictureIsCopiedToTheAlbumFolderAndThePlayingCoverGoesOut)
{
  DbSession().SetPictures_DownloadToAlbumFolder(true);
  FPlaying->ID = 70;
  const QString dropped = Picture(QStringLiteral("dropped.jpg"));
  auto request = Request(7, dropped);
  request.FromDragAndDrop = true;
  const auto [stored, file] = Add(request);
  ASSERT_TRUE(stored);
  EXPECT_EQ(file, FMusic + QStringLiteral("/Abba - Gold.jpg"));
  EXPECT_TRUE(QFileInfo::exists(dropped));
  EXPECT_EQ(StoredPath(), file);
  EXPECT_EQ(FEvents.Lines, (QStringList{QStringLiteral("thumb -1 7 0"), QStringLiteral("cover ") + file}));

  // The original gone: the stored picture is written out for them.
  QFile::remove(file);
  FEvents.Lines.clear();
  TActionDataModule::NotifyExternalListenersOfCoverChange(7);
  ASSERT_EQ(FEvents.Lines.size(), 1);
  const QString written = FEvents.Lines.front().mid(6);
  EXPECT_TRUE(QFileInfo(written).fileName().startsWith(QStringLiteral("cad_")));
  QByteArray out;
  RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m"), written}, &out);
  EXPECT_EQ(out.trimmed(), QByteArray("JPEG"));
  // Another album's change is not the playing one's.
  FEvents.Lines.clear();
  TActionDataModule::NotifyExternalListenersOfCoverChange(8);
  EXPECT_TRUE(FEvents.Lines.isEmpty());
}

// The answers to a picture's removal and what they leave: the stored picture, the picture file.
struct PictureRemovalCase
{
  const char *Name;
  bool Yes, DatabaseOnly;
  bool PictureGone, FileKept;
};
const PictureRemovalCase kPictureRemovalCases[] = {
    {"answered no", false, false, false, true},
    {"database only", true, true, true, true},
    {"with its file", true, false, true, false},
};

// Removal asks first; "database only" keeps the picture file, otherwise it goes to the desktop trash.
TEST_F(AlbumPictureCommandsTest, RemovalKeepsTheFileOnlyWhenAskedAndOtherwiseTrashesIt)
{
  const QString cover = Picture(QStringLiteral("remove-me.png"));
  for (const PictureRemovalCase &c : kPictureRemovalCases) {
    SCOPED_TRACE(c.Name);
    DbSession().SetPictures_ManualMode(mpoLeavePictureAsIs);
    ASSERT_TRUE(Add(Request(7, cover)).first);
    FEvents.Lines.clear();
    Actions->SetRemovePictureQuestion([&c](std::function<void(bool, bool)> AAnswer) { AAnswer(c.Yes, c.DatabaseOnly); });
    bool removed = false;
    Actions->RemovePicture(7, QString(), [&removed](bool ARemoved) { removed = ARemoved; });
    EXPECT_EQ(removed, c.Yes);
    EXPECT_EQ(StoredPicture().isEmpty(), c.PictureGone);
    EXPECT_EQ(QFileInfo::exists(cover), c.FileKept);
    EXPECT_EQ(FEvents.Lines.contains(QStringLiteral("thumb -1 7 1")), c.Yes);
  }
  const QByteArray trash = DesktopTrashListing(FDir).toUtf8();
  EXPECT_TRUE(QString::fromUtf8(trash).contains(QStringLiteral("remove-me.png"))) << trash.constData();
}

// The picture manager's rules for pictures chosen by hand and dropped ones, by the settings.
TEST_F(AlbumPictureCommandsTest, ThePictureManagerPlacesHandChosenAndDroppedPicturesByTheSettings)
{
  TTavrinSession &s = DbSession();
  const QString custom = FDir + QStringLiteral("/custom");
  s.SetPictures_CustomAlbumPictureFolder(custom);
  struct Case
  {
    const char *Name;
    int Mode;  // manual mode; 0: a drop
    bool ToAlbumFolder, Force, NoCopy;
    QString Expected;  // relative to FDir; "source" for the file itself
    bool SourceKept;
  } cases[] = {
      {"left as is", int(mpoLeavePictureAsIs), true, false, false, QStringLiteral("source"), true},
      {"name only", int(mpoTakeACopyOfTheOriginalPicture), false, false, true, QStringLiteral("custom/AC_DC - Back_ in Black.jpg"), true},
      {"copied", int(mpoTakeACopyOfTheOriginalPicture), true, false, false, QStringLiteral("music/Abba/Gold/AC_DC - Back_ in Black.jpg"), true},
      {"moved", int(mpoMoveTheOriginalPicture), false, false, false, QStringLiteral("custom/Copy of AC_DC - Back_ in Black.jpg"), false},
      {"dropped", 0, false, false, false, QStringLiteral("custom/Copy (1) of AC_DC - Back_ in Black.jpg"), true},
      {"dropped, album folder forced", 0, false, true, false, QStringLiteral("music/Abba/Gold/Copy of AC_DC - Back_ in Black.jpg"), true},
  };
  // "name only" creates nothing, so "moved" is the custom folder's first.
  QDir().mkpath(custom);
  WriteAll(custom + QStringLiteral("/AC_DC - Back_ in Black.jpg"), "taken");
  int width = 300;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // A picture of its own each time: the same bytes already placed under one of the names are not copied again.
    const QString source = Picture(QStringLiteral("source.jpg"), QSize(width++, 200));
    s.SetPictures_ManualMode(TManualPictureOption(c.Mode));
    s.SetPictures_DownloadToAlbumFolder(c.ToAlbumFolder);
    bool error = true;
    const QString placed =
        c.Mode == 0 ? TPictureManager::CopyPictureFromDND(source, QStringLiteral("AC/DC"), QStringLiteral("Back: in Black"),
                                                          FMusic, c.Force, error)
                    : TPictureManager::CopyPictureManualMode(source, QStringLiteral("AC/DC"),
                                                             QStringLiteral("Back: in Black"), FMusic, error, c.NoCopy);
    EXPECT_FALSE(error);
    EXPECT_EQ(placed, c.Expected == QLatin1String("source") ? source : FDir + QLatin1Char('/') + c.Expected);
    EXPECT_EQ(QFileInfo::exists(source), c.SourceKept);
    if (!c.NoCopy) {
      EXPECT_TRUE(QFileInfo::exists(placed));
    }
  }
}

// Adds the picture file as the MP3's front cover, as mutagen writes it.
bool AddFrontCoverByMutagen(const QString &AFile, const QString &APicture)
{
  return RunProgram(SystemPython(), {QStringLiteral("-c"),
                                     QStringLiteral("import sys\nfrom mutagen.id3 import ID3, APIC\nt = ID3(sys.argv[1])\n"
                                                    "t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='', "
                                                    "data=open(sys.argv[2], 'rb').read()))\nt.save()"),
                                     AFile, APicture}) == 0;
}

// A JPEG of the given colour, as the album rows hold their pictures.
QByteArray JpegBytes(QColor AColour)
{
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(AColour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
}

// Which picture goes into the tags: an album without a stored picture says so; the stored picture is a JPEG file
// of its own in the private temporary folder (two albums of one name, two files); the original when chosen; a
// cancel writes nothing.
TEST_F(AlbumPictureCommandsTest, TheAlbumPictureForTheTagsIsAFileOfItsRealTypeAndOwnName)
{
  QStringList applied;
  Actions->SetHandler(Actions->actApplyFrontCover, [this, &applied] { applied << Actions->FrontCoverFilename; });
  TActionDataModule::TAlbumPictureType answer = TActionDataModule::aptThumbnail;
  QList<bool> offered;
  Actions->SetAlbumPictureChoice([&](bool AOriginalExists, std::function<void(TActionDataModule::TAlbumPictureType)> AChosen) {
    offered << AOriginalExists;
    AChosen(answer);
  });

  Actions->FrontCoverFilename = QStringLiteral("stale.jpg");
  Actions->SaveAlbumPictureToTags(7);
  EXPECT_TRUE(applied.isEmpty());
  EXPECT_TRUE(offered.isEmpty());
  EXPECT_TRUE(Actions->FrontCoverFilename.isEmpty());
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], TTavrinTranslationEngine::GetInstance().MiscString(342));

  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems) VALUES (8, 'Gold', 'Other', 0)"));
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = 7"), {JpegBytes(Qt::red)});
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = 8"), {JpegBytes(Qt::blue)});
  Actions->SaveAlbumPictureToTags(7);
  Actions->SaveAlbumPictureToTags(8);
  ASSERT_EQ(applied.size(), 2);
  EXPECT_NE(applied[0], applied[1]);
  for (const QString &file : applied) {
    SCOPED_TRACE(file.toStdString());
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir::cleanPath(TempFolder()));
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Gold")));
    EXPECT_TRUE(file.endsWith(QStringLiteral(".jpg")));
    QByteArray out;
    RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), file}, &out);
    EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("JPEG 40x40"));
  }
  EXPECT_EQ(offered, (QList<bool>{false, false}));

  const QString original = Picture(QStringLiteral("original.png"));
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath = ? WHERE Album_ID = 7"), {original});
  answer = TActionDataModule::aptOriginal;
  Actions->SaveAlbumPictureToTags(7);
  ASSERT_EQ(applied.size(), 3);
  EXPECT_EQ(applied[2], original);
  EXPECT_EQ(offered.last(), true);
  answer = TActionDataModule::aptUndefined;
  Actions->SaveAlbumPictureToTags(7);
  EXPECT_EQ(applied.size(), 3);
  EXPECT_TRUE(Actions->FrontCoverFilename.isEmpty());
}

// Writing the picture into the tags refreshes the views after: the cover flow, when shown, has its album in front
// kept to come back to.
TEST_F(AlbumPictureCommandsTest, TheCoverFlowsAlbumIsKeptForItsReturnAfterThePictureGoesIntoTheTags)
{
  struct TFront : TNavigationSources
  {
    int CoverflowSelectedAlbumID() const override { return 7; }
  };
  SetNavigationSources(std::make_unique<TFront>());
  Actions->SetHandler(Actions->actApplyFrontCover, [] {});
  Actions->SetAlbumPictureChoice([](bool, std::function<void(TActionDataModule::TAlbumPictureType)> AChosen) {
    AChosen(TActionDataModule::aptThumbnail);
  });
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = 7"), {JpegBytes(Qt::red)});
  TTavrinSession &session = *TTavrinSession::GetInstance();
  for (const TTracklistViewMode mode : {tvmDetails, tvmThumbnails, tvmCoverflow}) {
    SCOPED_TRACE(int(mode));
    session.SetTracklistViewMode(mode);
    session.SetStoredCFAlbumID(-1);
    Actions->SaveAlbumPictureToTags(7);
    EXPECT_EQ(session.StoredCFAlbumID(), mode == tvmCoverflow ? 7 : -1);
  }
  session.SetTracklistViewMode(tvmDetails);
  session.SetStoredCFAlbumID(-1);
  SetNavigationSources(nullptr);
}

TEST_F(AlbumPictureCommandsTest, TheAlbumCommandHandsEveryFileOfItsAlbumsToTheWriterAtOnce)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, album_id) VALUES (71, 1, ?, 'b.mp3', 7)"),
                {FMusic + QLatin1Char('/')});
  QList<QList<QPair<QString, int>>> runs;
  QStringList pictures;
  Actions->SetPictureTagWriter([&](TActionDataModule::TTagPicture AKind, const QList<TActionDataModule::TPictureTagBatch> &ABatches) {
    EXPECT_EQ(AKind, TActionDataModule::TTagPicture::FrontCover);
    for (const auto &batch : ABatches) {
      runs << batch.Files;
      pictures << batch.Picture;
    }
  });
  Actions->FrontCoverFilename = FDir + QStringLiteral("/missing.jpg");
  Actions->ApplyAlbumPictureToTags({7});
  EXPECT_TRUE(runs.isEmpty());
  Actions->FrontCoverFilename = Picture(QStringLiteral("front.jpg"));
  Actions->ApplyAlbumPictureToTags({7, -1, 99});
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0], (QList<QPair<QString, int>>{{FMusic + QStringLiteral("/a.mp3"), 70}, {FMusic + QStringLiteral("/b.mp3"), 71}}));
  EXPECT_EQ(pictures, QStringList{Actions->FrontCoverFilename});
}

// The album picture from the tags: the first file that has one gives it; an album that has a picture keeps it when
// the settings say pictures are not taken from tags.
TEST_F(AlbumPictureCommandsTest, TheAlbumPictureComesFromTheFirstTaggedFileAndAnExistingOneCanStay)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  const QString bare = FMusic + QStringLiteral("/a.mp3"), tagged = FMusic + QStringLiteral("/b.mp3");
  ASSERT_TRUE(MakeSilentMp3(bare));
  ASSERT_TRUE(MakeSilentMp3(tagged));
  const QString jpeg = FDir + QStringLiteral("/tag.jpg");
  WriteAll(jpeg, JpegBytes(Qt::green));
  ASSERT_TRUE(AddFrontCoverByMutagen(tagged, jpeg));
  const auto load = [this](const QStringList &AFiles, int AAlbum) {
    bool answered = false, stored = false;
    Actions->LoadAlbumPictureFromTags(AFiles, AAlbum, [&](bool AStored) {
      answered = true;
      stored = AStored;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
    return stored;
  };
  EXPECT_FALSE(load({bare, tagged}, -1));
  EXPECT_FALSE(load({bare}, 7));
  EXPECT_EQ(StoredPicture(), QString());

  DbSession().SetPictures_TagMode(potDoNotExtract);
  EXPECT_TRUE(load({FDir + QStringLiteral("/gone.mp3"), bare, tagged}, 7));
  const QByteArray first = FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = 7")).toByteArray();
  EXPECT_TRUE(StoredPicture().startsWith(QStringLiteral("JPEG "))) << StoredPicture().toStdString();
  // Left in the temporary folder, the picture is no original of the album.
  EXPECT_EQ(StoredPath(), QString());

  // Another picture in the tags: kept out while pictures are not taken from tags, taken otherwise.
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"),
                                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3, APIC\nt = ID3(sys.argv[1])\n"
                                                       "t.delall('APIC')\nt.add(APIC(encoding=3, mime='image/png', type=3, "
                                                       "desc='', data=open(sys.argv[2], 'rb').read()))\nt.save()"),
                                        tagged, Picture(QStringLiteral("other.png"))}),
            0);
  EXPECT_FALSE(load({tagged}, 7));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = 7")).toByteArray(), first);
  DbSession().SetPictures_TagMode(potExtractToAlbumFolder);
  EXPECT_TRUE(load({tagged}, 7));
  EXPECT_NE(FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = 7")).toByteArray(), first);
  EXPECT_EQ(QFileInfo(StoredPath()).absolutePath(), FMusic);
  EXPECT_TRUE(QFileInfo::exists(StoredPath()));
  DbSession().SetPictures_TagMode(potUndefined);
}

// The artists' pictures: removal as for albums (the stored picture always, the file unless kept), but no album
// events; the stored picture goes into the tags as a JPEG of its own, one artist's into the selected files, several
// artists' each into all of that artist's files.
TEST_F(AlbumPictureCommandsTest, ArtistPicturesAreRemovedAndWrittenIntoTheirArtistsFiles)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, album_id) VALUES (71, 1, ?, 'b.mp3', 7)"),
                {FMusic + QLatin1Char('/')});
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (1, 'Abba'), (2, 'Björk'), (3, 'None')"));
  FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES "
                               "(1, 70, 'Abba', 0), (1, 71, 'Abba', 1), (2, 71, 'Björk', 0), (2, 71, 'Björk', 1)"));
  const auto store = [this](int AID, QColor AColour, const QString &APath) {
    FCon->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicture = ?, ArtistPicturePath = ?, HasPicture = 1 WHERE Artist_ID = ?"),
                  {JpegBytes(AColour), APath, AID});
  };
  const auto stored = [this](int AID) {
    return !FCon->Scalar(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE Artist_ID = ?"), {AID}).toByteArray().isEmpty();
  };

  // Removal.
  for (const PictureRemovalCase &c : kPictureRemovalCases) {
    SCOPED_TRACE(c.Name);
    const QString original = Picture(QStringLiteral("artist.png"));
    store(1, Qt::red, original);
    FEvents.Lines.clear();
    Actions->SetRemovePictureQuestion([&c](std::function<void(bool, bool)> AAnswer) { AAnswer(c.Yes, c.DatabaseOnly); });
    bool removed = !c.Yes;
    Actions->RemoveArtistPictures({1}, QString(), [&removed](bool ARemoved) { removed = ARemoved; });
    EXPECT_EQ(removed, c.Yes);
    EXPECT_EQ(!stored(1), c.PictureGone);
    EXPECT_EQ(QFileInfo::exists(original), c.FileKept);
    EXPECT_TRUE(FEvents.Lines.isEmpty());
  }

  // Into the tags.
  QList<QPair<TActionDataModule::TTagPicture, QList<TActionDataModule::TPictureTagBatch>>> runs;
  Actions->SetPictureTagWriter([&](TActionDataModule::TTagPicture AKind, const QList<TActionDataModule::TPictureTagBatch> &ABatches) {
    runs.append({AKind, ABatches});
  });
  const QList<QPair<QString, int>> selection = {{FMusic + QStringLiteral("/b.mp3"), 71}};
  Actions->SetSelectedToolFiles([&](bool AFailOnNoItems) {
    EXPECT_TRUE(AFailOnNoItems);
    return selection;
  });
  QList<bool> offered;
  TActionDataModule::TAlbumPictureType answer = TActionDataModule::aptThumbnail;
  Actions->SetAlbumPictureChoice([&](bool AOriginalExists, std::function<void(TActionDataModule::TAlbumPictureType)> AChosen) {
    offered << AOriginalExists;
    AChosen(answer);
  });
  // An artist without a stored picture is told so.
  Messages.clear();
  Actions->SaveArtistPictureToTags({3});
  EXPECT_TRUE(runs.isEmpty());
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], TTavrinTranslationEngine::GetInstance().MiscString(342));

  store(1, Qt::red, QString());
  store(2, Qt::blue, FDir + QStringLiteral("/gone.png"));
  Actions->SaveArtistPictureToTags({2});
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0].first, TActionDataModule::TTagPicture::Artist);
  ASSERT_EQ(runs[0].second.size(), 1);
  EXPECT_EQ(runs[0].second[0].Files, selection);
  EXPECT_EQ(runs[0].second[0].Picture, Actions->ArtistPictureFilename);
  EXPECT_EQ(offered, QList<bool>{false});

  runs.clear();
  Actions->SaveArtistPictureToTags({1, 2, 3});
  ASSERT_EQ(runs.size(), 1);
  const QList<TActionDataModule::TPictureTagBatch> &batches = runs[0].second;
  ASSERT_EQ(batches.size(), 2);
  EXPECT_EQ(batches[0].Files, (QList<QPair<QString, int>>{{FMusic + QStringLiteral("/a.mp3"), 70}, {FMusic + QStringLiteral("/b.mp3"), 71}}));
  EXPECT_EQ(batches[1].Files, selection);
  EXPECT_NE(batches[0].Picture, batches[1].Picture);
  for (const auto &[colour, batch] : {std::pair{QColor(Qt::red), batches[0]}, std::pair{QColor(Qt::blue), batches[1]}}) {
    SCOPED_TRACE(batch.Picture.toStdString());
    EXPECT_EQ(QFileInfo(batch.Picture).absolutePath(), QDir::cleanPath(TempFolder()));
    QByteArray out;
    RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), batch.Picture}, &out);
    EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("JPEG 40x40"));
    const QImage image(batch.Picture);
    EXPECT_LT(std::abs(image.pixelColor(20, 20).red() - colour.red()), 40);
  }
  // The originals chosen: the one that exists goes in, the gone one is passed over.
  runs.clear();
  const QString original = Picture(QStringLiteral("abba.png"));
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicturePath = ? WHERE Artist_ID = 1"), {original});
  answer = TActionDataModule::aptOriginal;
  Actions->SaveArtistPictureToTags({1, 2});
  ASSERT_EQ(runs.size(), 1);
  ASSERT_EQ(runs[0].second.size(), 1);
  EXPECT_EQ(runs[0].second[0].Picture, original);
  // A cancel writes nothing.
  runs.clear();
  answer = TActionDataModule::aptUndefined;
  Actions->SaveArtistPictureToTags({1});
  EXPECT_TRUE(runs.isEmpty());
}

// Several albums' pictures go into their files after one question, each album with its own picture; taking the
// pictures from the tags goes album after album and tells the views once.
TEST_F(AlbumPictureCommandsTest, SeveralAlbumsGiveTheirOwnPicturesToTheTagsAfterOneQuestion)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems, AlbumPicture) VALUES (8, 'Blue', 'B', 1, ?)"),
                {JpegBytes(Qt::blue)});
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, album_id) VALUES (80, 1, ?, 'c.mp3', 8)"),
                {FMusic + QLatin1Char('/')});
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = 7"), {JpegBytes(Qt::red)});
  QList<TActionDataModule::TPictureTagBatch> batches;
  Actions->SetPictureTagWriter([&](TActionDataModule::TTagPicture AKind, const QList<TActionDataModule::TPictureTagBatch> &ABatches) {
    EXPECT_EQ(AKind, TActionDataModule::TTagPicture::FrontCover);
    batches << ABatches;
  });
  int asked = 0;
  Actions->SetAlbumPictureChoice([&](bool AOriginalExists, std::function<void(TActionDataModule::TAlbumPictureType)> AChosen) {
    ++asked;
    EXPECT_TRUE(AOriginalExists);
    AChosen(TActionDataModule::aptThumbnail);
  });
  Actions->SaveAlbumPicturesToTags({7, 8});
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(batches.size(), 2);
  EXPECT_EQ(batches[0].Files, (QList<QPair<QString, int>>{{FMusic + QStringLiteral("/a.mp3"), 70}}));
  EXPECT_EQ(batches[1].Files, (QList<QPair<QString, int>>{{FMusic + QStringLiteral("/c.mp3"), 80}}));
  EXPECT_GT(QImage(batches[0].Picture).pixelColor(20, 20).red(), 150);
  EXPECT_GT(QImage(batches[1].Picture).pixelColor(20, 20).blue(), 150);

  // From the tags: the first album's file holds a picture, the second's is not there; the views hear of it once.
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  const QString tagged = FMusic + QStringLiteral("/a.mp3"), jpeg = FDir + QStringLiteral("/green.jpg");
  ASSERT_TRUE(MakeSilentMp3(tagged));
  WriteAll(jpeg, JpegBytes(Qt::green));
  ASSERT_TRUE(AddFrontCoverByMutagen(tagged, jpeg));
  const QByteArray red = FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = 7")).toByteArray();
  struct RefreshRecorder : ITavrinEventListener
  {
    int Refreshes = 0;
    QString ListenerUniqueID() const override { return QStringLiteral("album-picture-refresh-recorder"); }
    void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &, QObject *) override { Refreshes += AEvent == dvgRefreshViews; }
  } refreshes;
  BrowserEventManager().RegisterListener(&refreshes);
  bool answered = false, any = false;
  Actions->LoadAlbumPicturesFromTags({7, 8}, [&](bool AStored) {
    answered = true;
    any = AStored;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
  EXPECT_TRUE(any);
  EXPECT_EQ(refreshes.Refreshes, 1);
  const QByteArray now = FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = 7")).toByteArray();
  EXPECT_NE(now, red);
  EXPECT_GT(QImage::fromData(now, "JPEG").pixelColor(10, 10).green(), 150);
  BrowserEventManager().UnregisterListener(refreshes.ListenerUniqueID());
}

// One file selected in the lists, as the navigation sources tell it.
struct TOneFileSelected : TNavigationSources
{
  QString File, FileBrowserFile, AlbumDetailsFile;
  QString SelectedFilename() const override { return File; }
  QString FileBrowserSelectedFilename() const override { return FileBrowserFile; }
  std::optional<TKVXTrack> AlbumDetailsSelectedTrack() const override
  {
    if (AlbumDetailsFile.isEmpty())
      return std::nullopt;
    TKVXTrack track;
    const QFileInfo file(AlbumDetailsFile);
    track.SetPath(file.path() + QLatin1Char('/'));
    track.SetFileName(file.fileName());
    return track;
  }
};

// The view that holds the focus, as the tool commands ask it.
struct TPropertiesViews : TToolCommandViews
{
  bool FileBrowser = false, AlbumDetails = false;
  bool MusicBrowserShown() const override { return false; }
  bool NowPlayingFocused() const override { return false; }
  bool FileBrowserActive() const override { return FileBrowser; }
  bool AlbumDetailsActive() const override { return AlbumDetails; }
};

// "View/Manage Attached Pictures...": a file that is gone says so, an existing one opens the properties window on
// its pictures; nothing selected, nothing opens.
TEST_F(AlbumPictureCommandsTest, AttachedPicturesOpenTheSelectedFilesPropertiesOnItsPictures)
{
  auto sources = std::make_unique<TOneFileSelected>();
  TOneFileSelected *selected = sources.get();
  SetNavigationSources(std::move(sources));
  QList<TToolWindowRequest> opened;
  RegisterToolWindow(QStringLiteral("FileProperties"), [&](const TToolWindowRequest &ARequest) {
    opened << ARequest;
    return false;
  });
  const QString gone = FDir + QStringLiteral("/gone.mp3"), there = FDir + QStringLiteral("/there.mp3");
  WriteAll(there, "ID3");
  struct Case
  {
    const char *Name;
    QString File;
    int Messages, Opened;
  } cases[] = {{"nothing selected", QString(), 0, 0}, {"gone", gone, 1, 0}, {"there", there, 1, 1}};
  Messages.clear();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    selected->File = c.File;
    Actions->ViewPicturesAction->trigger();
    EXPECT_EQ(Messages.size(), c.Messages);
    EXPECT_EQ(opened.size(), c.Opened);
  }
  EXPECT_EQ(Messages.value(0),
            FillTemplate(TTavrinTranslationEngine::GetInstance().ActionDMString(35), {gone}));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].Files, QStringList{there});
  EXPECT_EQ(opened[0].Mode, QStringLiteral("Pictures"));
  // Until the properties window is there, the command says it is not available yet.
  RegisterToolWindow(QStringLiteral("FileProperties"), {});
  Messages.clear();
  Actions->ViewPicturesAction->trigger();
  EXPECT_EQ(Messages, QStringList{TActionDataModule::NotAvailableText(Actions->ViewPicturesAction->text())});
  EXPECT_EQ(opened.size(), 1);
  SetNavigationSources(nullptr);
}

// "Properties..." opens the properties window's first page on the file browser's, the album details' or else the
// library list's selected file, and says it is not available while the program has no properties window. A file
// of the file browser or the album details that is gone says so; one of the library list, or none, shows nothing.
TEST_F(AlbumPictureCommandsTest, PropertiesOpenTheSelectedFilesPropertiesWindow)
{
  auto sources = std::make_unique<TOneFileSelected>();
  TOneFileSelected *selected = sources.get();
  SetNavigationSources(std::move(sources));
  auto views = std::make_unique<TPropertiesViews>();
  TPropertiesViews *focus = views.get();
  SetToolCommandViews(std::move(views));
  const QString there = FDir + QStringLiteral("/props.mp3"), gone = FDir + QStringLiteral("/gone.mp3");
  WriteAll(there, "ID3");
  const QString goneText = FillTemplate(TTavrinTranslationEngine::GetInstance().ActionDMString(35), {gone});
  QList<TToolWindowRequest> opened;
  enum TFrom { fList, fFileBrowser, fAlbumDetails };
  struct Case
  {
    const char *Name;
    TFrom From;
    QString File;
    bool Registered;
    QString Message; // the first message shown, empty for none
    int Opened;
  } cases[] = {
      {"library list, nothing selected", fList, QString(), true, QString(), 0},
      {"library list, gone", fList, gone, true, QString(), 0},
      {"library list, there", fList, there, true, QString(), 1},
      {"no properties window", fList, there, false, TActionDataModule::NotAvailableText(Actions->actProperties->text()), 0},
      {"file browser, gone", fFileBrowser, gone, true, goneText, 0},
      {"file browser, there", fFileBrowser, there, true, QString(), 1},
      {"file browser, nothing selected", fFileBrowser, QString(), true, QString(), 0},
      {"album details, gone", fAlbumDetails, gone, true, goneText, 0},
      {"album details, there", fAlbumDetails, there, true, QString(), 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    RegisterToolWindow(QStringLiteral("FileProperties"), c.Registered ? TToolWindowOpener([&](const TToolWindowRequest &ARequest) {
                                                          opened << ARequest;
                                                          return false;
                                                        })
                                                                      : TToolWindowOpener());
    focus->FileBrowser = c.From == fFileBrowser;
    focus->AlbumDetails = c.From == fAlbumDetails;
    // The other lists hold a file that must not be taken.
    selected->File = c.From == fList ? c.File : gone;
    selected->FileBrowserFile = c.From == fFileBrowser ? c.File : gone;
    selected->AlbumDetailsFile = c.From == fAlbumDetails ? c.File : gone;
    Messages.clear();
    opened.clear();
    Actions->actProperties->trigger();
    EXPECT_EQ(Messages.value(0), c.File.isEmpty() ? TTavrinTranslationEngine::GetInstance().MiscString(237) : c.Message);
    // Told: nothing selected, a file the list in use says is gone, or no window to open.
    const bool told = c.File.isEmpty() || (c.File == gone && c.From != fList) || !c.Registered;
    EXPECT_EQ(Messages.size(), told ? 1 : 0);
    EXPECT_EQ(opened.size(), c.Opened);
    if (!opened.isEmpty()) {
      EXPECT_EQ(opened[0].Files, QStringList{there});
      EXPECT_EQ(opened[0].Page, 0);
      EXPECT_TRUE(opened[0].Mode.isEmpty());
    }
  }
  RegisterToolWindow(QStringLiteral("FileProperties"), {});
  SetToolCommandViews(nullptr);
  SetNavigationSources(nullptr);
}

// Tracks dragged onto an artist: refused with its message while files are added; otherwise the selected tracks
// whose files exist are handed to the tag commands with the artist.
TEST_F(AlbumPictureCommandsTest, TracksDroppedOnAnArtistTakeItWhenTheirFilesExist)
{
  const QString there = FDir + QStringLiteral("/artist.mp3");
  WriteAll(there, "ID3");
  Actions->SetSelectedToolFiles([&](bool) {
    return QList<QPair<QString, int>>{{FDir + QStringLiteral("/gone.mp3"), 4}, {there, 5}};
  });
  QList<QPair<QString, int>> handed;
  QVariant value;
  TTagChangeType type = tctUndefined;
  Actions->SetTrackValueCommand([&](TTagChangeType AType, const QVariant &AValue, const QList<QPair<QString, int>> &ATracks) {
    type = AType;
    value = AValue;
    handed = ATracks;
  });
  struct Case
  {
    const char *Name;
    bool Adding;
    QStringList Shown;
    int Handed;
  } cases[] = {{"adding files", true, {TTavrinTranslationEngine::GetInstance().ActionDMString(4)}, 0},
               {"idle", false, {}, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Messages.clear();
    handed.clear();
    TTavrinSession::GetInstance()->SetAddingFiles(c.Adding);
    Actions->DoMoveItemsToArtist(QStringLiteral("Guest"));
    EXPECT_EQ(Messages, c.Shown);
    EXPECT_EQ(handed.size(), c.Handed);
  }
  TTavrinSession::GetInstance()->SetAddingFiles(false);
  ASSERT_EQ(handed.size(), 1);
  EXPECT_EQ(handed[0], qMakePair(there, 5));
  EXPECT_EQ(type, tctArtist);
  EXPECT_EQ(value.toString(), QStringLiteral("Guest"));
  Actions->SetSelectedToolFiles({});
  Actions->SetTrackValueCommand({});
}

// A rating reaches the tag commands with the tracks, and the lists hear once of the rated files (one per line)
// while the session holds the rating; the other values are not announced so.
TEST_F(AlbumPictureCommandsTest, ARatingTellsTheListsWhichFilesTookIt)
{
  struct RatingRecorder : ITavrinEventListener
  {
    QStringList Values;
    QList<int> Held;
    QString ListenerUniqueID() const override { return QStringLiteral("rating-broadcast-recorder"); }
    void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &AValue, QObject *) override
    {
      if (AEvent != plRefreshRatings)
        return;
      Values << AValue.toString();
      Held << TTavrinSession::GetInstance()->StoredActivePlaylistRating();
    }
  } heard;
  BrowserEventManager().RegisterListener(&heard);
  QList<TTagChangeType> handed;
  Actions->SetTrackValueCommand([&](TTagChangeType AType, const QVariant &, const QList<QPair<QString, int>> &) {
    handed << AType;
  });
  const QList<QPair<QString, int>> tracks{{QStringLiteral("/m/a.mp3"), 1}, {QStringLiteral("/m/b.flac"), 2},
                                          {QStringLiteral("/m/gone.ogg"), 3}};
  Actions->Rating = 204;
  Actions->InvokeRateFiles(tracks);
  Actions->Quality = 3;
  Actions->InvokeChangeQuality(tracks);
  Actions->InvokeRateFiles({});
  EXPECT_EQ(handed, (QList<TTagChangeType>{tctRating, tctQuality}));
  EXPECT_EQ(heard.Values, QStringList{QStringLiteral("/m/a.mp3\n/m/b.flac\n/m/gone.ogg")});
  EXPECT_EQ(heard.Held, QList<int>{204});
  EXPECT_EQ(TTavrinSession::GetInstance()->StoredActivePlaylistRating(), -1);
  BrowserEventManager().UnregisterListener(heard.ListenerUniqueID());
  Actions->SetTrackValueCommand({});
}

// The picture manager opens on the albums or artists of what is chosen, by the view that shows it: the album
// browser's checked albums, the album details' albums, the thumbnails' selected albums, the cover flow's album,
// else the library list's selected tracks; in the file browser on none; without the plug-in host it says so.
TEST_F(AlbumPictureCommandsTest, ThePictureManagerOpensOnTheChosenAlbumsOrTheirArtists)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (8, 'Blue', 'Björk'), (9, 'None', '')"));
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, album_id) VALUES (80, 1, '/m/', 'c.mp3', 8)"));
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (1, 'Abba'), (2, 'Björk'), (3, 'Guest')"));
  FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES "
                               "(1, 70, 'Abba', 0), (3, 70, 'Guest', 1), (2, 80, 'Björk', 0)"));
  struct AlbumChoices : TNavigationSources
  {
    QList<int> Checked{7, 8}, Details{8, 7, 8}, Thumbnails{9, 8};
    int Coverflow = 7;
    QList<int> AlbumBrowserCheckedAlbumIDs() const override { return Checked; }
    QList<int> AlbumDetailsAlbumIDs() const override { return Details; }
    QList<int> ThumbnailSelectedAlbumIDs() const override { return Thumbnails; }
    int CoverflowSelectedAlbumID() const override { return Coverflow; }
  };
  struct AlbumBrowserShown : TActiveViewQueries
  {
    bool Shown = false;
    TBrowserSubViews ActiveSubView() const override { return Shown ? bsvAlbumBrowser : bsvUndefined; }
  };
  SetNavigationSources(std::make_unique<AlbumChoices>());
  auto queries = std::make_unique<AlbumBrowserShown>();
  AlbumBrowserShown *browser = queries.get();
  SetActiveViewQueries(std::move(queries));
  Actions->SetSelectedToolFiles([](bool) {
    return QList<QPair<QString, int>>{{QStringLiteral("/m/c.mp3"), 80}, {QStringLiteral("/m/a.mp3"), 70}};
  });
  TTavrinSession &s = DbSession();
  Messages.clear();
  Actions->AddAlbumPicturesWizardAction->trigger();
  EXPECT_EQ(Messages, QStringList{TTavrinTranslationEngine::GetInstance().MiscString(488)});
  QStringList opened;
  RegisterToolWindow(QStringLiteral("PictureManager"), [&](const TToolWindowRequest &r) {
    QStringList ids;
    for (const QVariant &v : r.Argument.toList())
      ids << v.toString();
    opened << r.Mode + QLatin1Char(' ') + ids.join(u',');
    return false;
  });
  struct Case
  {
    const char *Name;
    bool AlbumBrowser;
    TTracklistViewMode Mode;
    TMusicExplorerView Explorer;
    const char *Albums, *Artists;
  } cases[] = {
      {"album browser, two checked", true, tvmThumbnails, mevDatabase, "Albums 7,8", "Artists 2"},
      {"album details", false, tvmAlbumDetails, mevDatabase, "Albums 8,7", "Artists 2,1"},
      {"thumbnails", false, tvmThumbnails, mevDatabase, "Albums 9,8", "Artists 2"},
      {"cover flow", false, tvmCoverflow, mevDatabase, "Albums 7", "Artists 1"},
      {"library list", false, tvmDetails, mevDatabase, "Albums 8,7", "Artists 2,1,3"},
      {"file browser", false, tvmDetails, mevFileBrowser, "Albums ", "Artists "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    browser->Shown = c.AlbumBrowser;
    s.SetTracklistViewMode(c.Mode);
    s.SetMusicExplorerView(c.Explorer);
    opened.clear();
    Actions->AddAlbumPicturesWizardAction->trigger();
    Actions->ArtistPictureManagerAction->trigger();
    EXPECT_EQ(opened, (QStringList{QLatin1String(c.Albums), QLatin1String(c.Artists)}));
  }
  s.SetTracklistViewMode(tvmDetails);
  s.SetMusicExplorerView(mevDatabase);
  RegisterToolWindow(QStringLiteral("PictureManager"), {});
  SetActiveViewQueries(nullptr);
  SetNavigationSources(nullptr);
}

} // namespace
} // namespace tavrin::test
