// An artist's information into the tags of its files, read back by mutagen (and metaflac for the FLAC picture)
// from MP3, FLAC, Ogg and M4A files made by ffmpeg: only the tracks whose one artist it is are touched; without a picture the tags' pictures stay; with
// one, it comes as the artist picture beside them; the sort order alone changes nothing else.

#include "musicinfo/ArtistInfoToTags.h"

#include "common/AudioFixtures.h"
#include "common/TestSupport.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"
#include "query/QueryTestLibrary.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace tavrin::test {
namespace {

// Every text value of the file's tags and its pictures as [type, description], by mutagen.
constexpr char kReadTags[] = R"(
import sys, json, base64, mutagen
from mutagen.flac import Picture
f = mutagen.File(sys.argv[1])
values, pictures = [], []
if hasattr(f, 'pictures'):
    pictures += [[p.type, p.desc] for p in f.pictures]
for key, frame in (f.tags.items() if f.tags is not None else []):
    if key.startswith('APIC'):
        pictures.append([frame.type, frame.desc])
    elif key.lower() == 'metadata_block_picture':
        for v in frame:
            p = Picture(base64.b64decode(v)); pictures.append([p.type, p.desc])
    elif hasattr(frame, 'url'):
        values.append(frame.url)
    elif hasattr(frame, 'text'):
        values += [str(t) for t in frame.text]
    else:
        values += [v.decode('utf-8', 'replace') if isinstance(v, bytes) else str(v)
                   for v in (frame if isinstance(frame, list) else [frame])]
print(json.dumps({'values': values, 'pictures': sorted(pictures)}))
)";

// A front cover put in by mutagen.
constexpr char kAddFront[] = R"(
import sys, mutagen
from mutagen.id3 import APIC
f = mutagen.File(sys.argv[1])
f.tags.add(APIC(encoding=3, mime='image/png', type=3, desc='front', data=open(sys.argv[2], 'rb').read()))
f.save()
)";

struct TReadBack
{
  QStringList Values;
  QList<QPair<int, QString>> Pictures;
};

TReadBack ReadTags(const QString &AFile)
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(kReadTags), AFile}, &out, &err), 0)
      << err.toStdString();
  const QJsonObject o = QJsonDocument::fromJson(out).object();
  TReadBack back;
  for (const QJsonValue &v : o.value(QStringLiteral("values")).toArray())
    back.Values << v.toString();
  for (const QJsonValue &p : o.value(QStringLiteral("pictures")).toArray())
    back.Pictures.append({p.toArray().at(0).toInt(), p.toArray().at(1).toString()});
  return back;
}

class ArtistInfoToTags : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "ffmpeg is needed";
    FDir = MakeTempDir(QStringLiteral("artisttags"));
    FDb = std::make_unique<TTestDatabase>(TTestEngine::Sqlite);
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, DatabaseTypeOf(TTestEngine::Sqlite), schema::kCurrentMinor);
    const auto make = [this](const char *AName, const char *ACodec) {
      const QString file = QDir(FDir).filePath(QLatin1String(AName));
      const QString error = RunTool(
          QStringLiteral("ffmpeg"),
          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
           QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=0.3"), QStringLiteral("-metadata"),
           QStringLiteral("artist=Abba"), QStringLiteral("-c:a"), QLatin1String(ACodec), file});
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      return file;
    };
    FMp3 = make("alone.mp3", "libmp3lame");
    FFlac = make("alone.flac", "flac");
    FOgg = make("alone.ogg", "libvorbis");
    FM4a = make("alone.m4a", "aac");
    FShared = make("shared.mp3", "libmp3lame");
    QImage front(8, 8, QImage::Format_RGB888);
    front.fill(Qt::green);
    FFront = QDir(FDir).filePath(QStringLiteral("front.png"));
    ASSERT_TRUE(front.save(FFront));
    QImage artist(16, 16, QImage::Format_RGB888);
    artist.fill(Qt::red);
    FArtistPicture = QDir(FDir).filePath(QStringLiteral("artist.jpg"));
    ASSERT_TRUE(artist.save(FArtistPicture));
    QByteArray err;
    ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(kAddFront), FMp3, FFront}, nullptr, &err),
              0)
        << err.toStdString();
    // Abba alone on three files and on one that is gone; first of two artists on the shared one.
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortorder) VALUES "
                                 "(1, 'Abba', 'Abba'), (2, 'Benny', 'Benny')"));
    const struct
    {
      int ID;
      QString File;
      int Artists;
    } rows[] = {{1, FMp3, 1}, {2, FFlac, 1}, {3, QDir(FDir).filePath(QStringLiteral("gone.mp3")), 1},
                {4, FShared, 2}, {5, FOgg, 1}, {6, FM4a, 1}};
    for (const auto &row : rows) {
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, artist, path, filename, TotalArtists) VALUES "
                                   "(?, 'Abba', ?, ?, ?)"),
                    {row.ID, QFileInfo(row.File).absolutePath(), QFileInfo(row.File).fileName(), row.Artists});
      FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) "
                                   "VALUES (1, ?, 'Abba', 1)"),
                    {row.ID});
    }
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES "
                                 "(2, 4, 'Benny', 2)"));
  }
  void TearDown() override { SetMessageInterceptor({}); }

  // The job as the editor runs it, waited for.
  int Apply(const TMIBArtistInfoRecord &ARecord)
  {
    std::optional<int> failures;
    ApplyArtistInformationToTags(*FCon, 1, ARecord, [&failures](int AFailures) { failures = AFailures; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return failures.has_value(); }, 60000));
    return failures.value_or(-2);
  }

  QString FDir, FMp3, FFlac, FOgg, FM4a, FShared, FFront, FArtistPicture;
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
};

TEST_F(ArtistInfoToTags, OnlyTheArtistsOwnFilesAndTheirPictures)
{
  const TMIBArtistFiles files = TMIBApplyArtistInformationManager::ArtistFiles(*FCon, 1);
  ASSERT_EQ(files.Files.size(), 4);
  EXPECT_EQ(files.Files[0].Filename, FMp3);
  EXPECT_EQ(files.Files[1].DetailID, 2);
  EXPECT_EQ(files.Missing, 1);
  EXPECT_EQ(ArtistTagsQuestion(4, 1).count(QLatin1Char('4')), 1);

  const QByteArray shared = ReadAll(FShared);
  int asked = 0;
  int answer = mrNo;
  SetMessageInterceptor([&](const TMessageRequest &) {
    ++asked;
    return TMessageAnswer{answer, false};
  });
  TMIBArtistInfoRecord record;
  record.Artist = QStringLiteral("Abba");
  record.Webpage = QStringLiteral("http://abba.example/");
  record.Biography = QStringLiteral("Swedish <a href=\"x\">group</a>");
  record.SortOrder = QStringLiteral("Abba (group)");
  EXPECT_EQ(Apply(record), -1) << "No writes nothing";
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(ReadTags(FMp3).Values.contains(record.Webpage));

  // Without a picture the pictures in the tags stay as they were.
  answer = mrYes;
  EXPECT_EQ(Apply(record), 0);
  // The MP4 atoms of these fields ("aurl", "arso", "biog") are not mutagen's: their bytes are looked for.
  const QByteArray m4a = ReadAll(FM4a);
  for (const QString &text : {record.Webpage, record.SortOrder, record.Biography})
    EXPECT_TRUE(m4a.contains(text.toUtf8())) << text.toStdString();
  for (const QString &file : {FMp3, FFlac, FOgg}) {
    SCOPED_TRACE(file.toStdString());
    const TReadBack back = ReadTags(file);
    EXPECT_TRUE(back.Values.contains(record.Webpage));
    EXPECT_TRUE(back.Values.contains(record.SortOrder));
    EXPECT_TRUE(back.Values.contains(record.Biography));
    EXPECT_TRUE(back.Values.contains(QStringLiteral("Abba")));
    QList<QPair<int, QString>> pictures;
    if (file == FMp3)
      pictures.append({3, QStringLiteral("front")});
    EXPECT_EQ(back.Pictures, pictures);
  }
  // With one, the artist picture comes beside the front cover (Ogg files keep the pictures they have).
  record.Picture = FArtistPicture;
  EXPECT_EQ(Apply(record), 0);
  EXPECT_EQ(ReadTags(FMp3).Pictures,
            (QList<QPair<int, QString>>{{3, QStringLiteral("front")}, {5, QStringLiteral("Auto Generated")}}));
  EXPECT_EQ(ReadTags(FFlac).Pictures, (QList<QPair<int, QString>>{{5, QStringLiteral("Auto Generated")}}));
  if (HaveProgram(QStringLiteral("metaflac"))) {
    QByteArray listing;
    ASSERT_EQ(RunProgram(QStringLiteral("metaflac"), {QStringLiteral("--list"), QStringLiteral("--block-type=PICTURE"),
                                                      FFlac},
                         &listing),
              0);
    EXPECT_TRUE(listing.contains("type: 5")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("description: Auto Generated")) << listing.toStdString();
  }
  EXPECT_EQ(ReadAll(FShared), shared) << "a track with two artists is never touched";

  // The sort order alone: no question, nothing else changed.
  asked = 0;
  TMIBArtistInfoRecord sort;
  sort.SortOrder = QStringLiteral("ABBA");
  sort.UpdateSortOrderOnly = true;
  EXPECT_EQ(Apply(sort), 0);
  EXPECT_EQ(asked, 0);
  for (const QString &file : {FMp3, FFlac}) {
    SCOPED_TRACE(file.toStdString());
    const TReadBack back = ReadTags(file);
    EXPECT_TRUE(back.Values.contains(QStringLiteral("ABBA")));
    EXPECT_FALSE(back.Values.contains(record.SortOrder));
    EXPECT_TRUE(back.Values.contains(record.Webpage));
    EXPECT_TRUE(back.Pictures.contains({5, QStringLiteral("Auto Generated")}));
  }
}

// No file of the artist on disk: the sort order alone goes through without a word; anything else says so.
TEST_F(ArtistInfoToTags, NoFileFound)
{
  FCon->Execute(QStringLiteral("DELETE FROM tblArtist_x_Detail WHERE Detail_ID <> 3"));
  int asked = 0;
  SetMessageInterceptor([&](const TMessageRequest &) {
    ++asked;
    return TMessageAnswer{mrOk, false};
  });
  TMIBArtistInfoRecord sort;
  sort.SortOrder = QStringLiteral("ABBA");
  sort.UpdateSortOrderOnly = true;
  EXPECT_EQ(Apply(sort), 0);
  EXPECT_EQ(asked, 0);
  TMIBArtistInfoRecord full;
  full.Webpage = QStringLiteral("http://abba.example/");
  EXPECT_EQ(Apply(full), -1);
  EXPECT_EQ(asked, 1);
}

} // namespace
} // namespace tavrin::test
