/*
 * Saves WMA attributes to real files and checks the result through mutagen, ffprobe, ffmpeg and
 * the program's own reader. A Python script makes the fixtures once for the suite, and the tests
 * work on private copies of them. A usual round is to dump the file, save through a
 * TWMAManagerManaged, dump again and compare attributes, header objects and audio. Further tests
 * feed in inconsistent or randomly damaged headers, which must be refused unchanged or saved
 * readably, and kill saves midway.
 */
#include "common/KillLoop.h"
#include "common/TestSupport.h"

#include "tags/QWJAudioFile.h"
#include "tags/asf/QWJAudioFileASFTag.h"
#include "tags/asf/WMAManagerManaged.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QString FixtureScript() { return tavrin::test::SourcePath("/tests/tags/asf_fixture.py"); }

// A failing script is reported but does not stop the test. The object returned is then empty, so
// Values gives an empty list and ObjectSize gives -1.
QJsonObject Dump(const QString &path)
{
  QByteArray out, err;
  const int rc = RunProgram(SystemPython(), {FixtureScript(), QStringLiteral("dump"), path}, &out, &err);
  EXPECT_EQ(rc, 0) << err.constData();
  return QJsonDocument::fromJson(out).object();
}

// The decoded audio's checksum: tags must never change what plays.
QByteArray WmaAudioMd5(const QString &path)
{
  // The exit code is not looked at here; a failed decode shows as an empty result, which a caller
  // has to rule out before comparing two sums. Mapping only "0:a" keeps embedded pictures, which
  // ffmpeg presents as video streams, out of the sum.
  QByteArray out;
  RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                        QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                        QStringLiteral("md5"), QStringLiteral("-")},
             &out);
  return out.trimmed();
}

QJsonObject FfprobeTags(const QString &path)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                         QStringLiteral("format_tags"), QStringLiteral("-of"), QStringLiteral("json"),
                                         path},
             &out);
  return QJsonDocument::fromJson(out).object()[QStringLiteral("format")].toObject()[QStringLiteral("tags")].toObject();
}

// A mutagen attribute list as text values, e.g. {"text:Rock", "text:Pop"}.
QStringList Values(const QJsonObject &dump, const QString &name)
{
  QStringList values;
  for (const QJsonValue &v : dump[QStringLiteral("tags")].toObject()[name].toArray()) {
    const QJsonArray pair = v.toArray();
    // The type stays in front of the value so that a changed type is noticed too: a number 1999
    // reads "ASFDWordAttribute:1999", but the same year stored as text reads "text:1999". Going
    // through QVariant turns numbers and Booleans into text as well, such as "bool:false".
    values << pair[0].toString() + QLatin1Char(':') + pair[1].toVariant().toString();
  }
  return values;
}

// Where the header keeps an object (top level or in the Header Extension), by GUID prefix; its size or -1.
qint64 ObjectSize(const QJsonObject &dump, const QString &guidStart, bool inExtension)
{
  for (const QJsonValue &o : dump[QStringLiteral("header")].toObject()[QStringLiteral("objects")].toArray()) {
    const QJsonObject object = o.toObject();
    if (!inExtension && object[QStringLiteral("guid")].toString().startsWith(guidStart))
      return object[QStringLiteral("size")].toInteger();
    // Children are looked at only when asked for, so an object in the wrong place counts as
    // absent.
    if (inExtension)
      for (const QJsonValue &c : object[QStringLiteral("children")].toArray())
        if (c.toObject()[QStringLiteral("guid")].toString().startsWith(guidStart))
          return c.toObject()[QStringLiteral("size")].toInteger();
  }
  return -1;
}

// Builds the expected bytes independently of the writer: one type byte, the data length as 32 bits
// little-endian, MIME type and description as zero-terminated UTF-16, then the data. For
// "image/png" and "Front" that puts 1 + 4 + 20 + 12 = 37 bytes before the picture data.
QByteArray PictureValue(int type, const QString &mime, const QString &description, const QByteArray &data)
{
  auto utf16z = [](const QString &s) {
    return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2) + QByteArray(2, '\0');
  };
  char length[4];
  qToLittleEndian(quint32(data.size()), length);
  return QByteArray(1, char(type)) + QByteArray(length, 4) + utf16z(mime) + utf16z(description) + data;
}

// The same seed gives the same bytes on every run, so a failure can be repeated.
QByteArray RandomBytes(qsizetype size, quint32 seed)
{
  QRandomGenerator random(seed);
  QByteArray data(size, '\0');
  for (char &c : data)
    c = char(random.bounded(256));
  return data;
}

// The picture is built as an ID3v2 "APIC" field because AddPictureFromAPIC takes that type and
// converts it.
std::unique_ptr<TQWJID3v2AttachedPictureField> WmaPicture(int type, const QByteArray &mime, const QString &description,
                                                       const QByteArray &data)
{
  auto picture = std::make_unique<TQWJID3v2AttachedPictureField>(QByteArray("APIC"), true);
  picture->SetPictureType(quint8(type));
  picture->SetMIMEType(mime);
  picture->SetDescription(description);
  picture->SetPictureData(data);
  return picture;
}

// The count follows the header's 16-byte GUID and 8-byte size, hence offset 24.
quint32 GetCount(const QByteArray &header) { return qFromLittleEndian<quint32>(header.constData() + 24); }

using TEdit = std::function<void(TWMAManagerManaged &)>;

// Reads first, so the edit works on the file's own attributes and the save writes back the whole
// list. A failed read is only recorded, as a function that returns a value cannot use ASSERT.
TFileEditWay SaveWma(const QString &path, const TEdit &edit)
{
  TWMAManagerManaged manager;
  EXPECT_TRUE(manager.ReadFile(path));
  edit(manager);
  return manager.ApplyChanges(path);
}

// Holds the fixtures folder and the availability flag as static state shared by the suite. One
// missing tool or failed fixture clears the flag, and SetUp then skips each test.
class WMAWriter : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    FFixtures = MakeTempDir(QStringLiteral("wma-fixtures"));
    // The undo folder is a setting outside this class, so TearDownTestSuite has to set it back to
    // empty for tests that run later in the same process.
    SetFileEditUndoFolder(MakeTempDir(QStringLiteral("wma-undo")));
    FAvailable = HaveProgram(QStringLiteral("ffmpeg")) && HaveProgram(QStringLiteral("ffprobe"));
    for (const char *kind : {"plain", "tagged", "legacy", "padded-extension", "padded-top", "picture"}) {
      if (!FAvailable)
        break;
      QByteArray err;
      // The first failure ends the loop, since the next pass sees the cleared flag. The script's
      // error text goes to the log, because the skip message alone would not tell which fixture
      // failed.
      FAvailable = RunProgram(SystemPython(),
                              {FixtureScript(), QStringLiteral("make"),
                               FFixtures + QLatin1Char('/') + QLatin1String(kind) + QStringLiteral(".wma"),
                               QLatin1String(kind)},
                              nullptr, &err) == 0;
      if (!FAvailable)
        qWarning("%s", err.constData());
    }
  }

  static void TearDownTestSuite() { SetFileEditUndoFolder(QString()); }

  void SetUp() override
  {
    if (!FAvailable)
      GTEST_SKIP() << "ffmpeg, ffprobe or mutagen missing";
  }

  // A private copy of a fixture.
  static QString Copy(const QString &kind)
  {
    const QString path = MakeTempDir(QStringLiteral("wma")) + QStringLiteral("/song.wma");
    EXPECT_TRUE(QFile::copy(FFixtures + QLatin1Char('/') + kind + QStringLiteral(".wma"), path));
    // QFile::copy takes over the source's permissions; setting them makes sure the copy can be
    // written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
  }

  static inline QString FFixtures;
  static inline bool FAvailable = false;
};

// Every layout: the edit lands where it should, in place or by a rewrite; mutagen and ffprobe read back what was
// written; the audio and every attribute the edit does not name stay; saving the same again changes nothing.
TEST_F(WMAWriter, LayoutsReadBackAndSecondSaveIsByteIdentical)
{
  const QByteArray bigPicture = QByteArray("\x89PNG\r\n\x1a\n") + RandomBytes(200 * 1024, 7);
  const QString longLyrics = QString(40000, QLatin1Char('l')); // 80,000 bytes as UTF-16
  struct Case
  {
    const char *Label;
    const char *Fixture;
    TEdit Edit;
    TFileEditWay Way;
    std::function<void(const QJsonObject &before, const QJsonObject &after)> Check;
  };
  // Mixes plain names with "WM/" names and uses characters outside ASCII, so both kinds of
  // attribute and the text encoding are exercised. Three layouts below share this edit, and only
  // the room in the header decides whether it is written in place.
  const TEdit texts = [](TWMAManagerManaged &m) {
    m.UpdateItem(QStringLiteral("Title"), QStringLiteral("Neuer Titel \u00fc\u4e2d"));
    m.UpdateItem(QStringLiteral("Author"), QStringLiteral("\u00c4rtist"));
    m.UpdateItem(QStringLiteral("WM/AlbumTitle"), QStringLiteral("New Album"));
    m.UpdateItem(QStringLiteral("Description"), QStringLiteral("A comment"));
    m.UpdateItem(QStringLiteral("WM/Composer"), QStringLiteral("Composer"));
  };
  auto textsArrived = [](const QJsonObject &, const QJsonObject &after) {
    EXPECT_EQ(Values(after, QStringLiteral("Title")), QStringList{QStringLiteral("text:Neuer Titel \u00fc\u4e2d")});
    EXPECT_EQ(Values(after, QStringLiteral("Author")), QStringList{QStringLiteral("text:\u00c4rtist")});
    EXPECT_EQ(Values(after, QStringLiteral("WM/AlbumTitle")), QStringList{QStringLiteral("text:New Album")});
    EXPECT_EQ(Values(after, QStringLiteral("Description")), QStringList{QStringLiteral("text:A comment")});
    EXPECT_EQ(Values(after, QStringLiteral("WM/Composer")), QStringList{QStringLiteral("text:Composer")});
    EXPECT_GT(ObjectSize(after, QStringLiteral("75B22633"), false), 0) << "Content Description";
  };
  // The lambdas capture the picture and the lyrics by reference, so both must outlive this table.
  // Way is part of the expectation: a save that gives the right tags by an unneeded rewrite still
  // fails.
  const Case cases[] = {
      {"texts into a bare ffmpeg file", "plain", texts, TFileEditWay::Rewrite, textsArrived},
      {"header grown by a 200 KB picture and long lyrics", "tagged",
       [&](TWMAManagerManaged &m) {
         // Clearing first makes the edit repeatable. It runs twice on the same file, and without
         // this the second run would add two more pictures and could not return Unchanged.
         m.ClearAPIC();
         m.AddPictureFromAPIC(*WmaPicture(3, "image/png", QStringLiteral("Front"), bigPicture));
         m.AddPictureFromAPIC(*WmaPicture(4, "image/jpeg", QStringLiteral("Back"), QByteArray(100, 'j')));
         m.UpdateItem(QStringLiteral("WM/Lyrics"), longLyrics);
       },
       TFileEditWay::Rewrite,
       [&](const QJsonObject &before, const QJsonObject &after) {
         const QJsonObject header = after[QStringLiteral("header")].toObject();
         // The picture has 8 + 204,800 bytes and the lyrics 80,000, so the header must grow by
         // more than 284,800 bytes.
         EXPECT_GT(header[QStringLiteral("size")].toInteger(),
                   before[QStringLiteral("header")].toObject()[QStringLiteral("size")].toInteger() + 200 * 1024 + 80000);
         EXPECT_EQ(Values(after, QStringLiteral("WM/Picture")),
                   (QStringList{QStringLiteral("bytes:") + QString::fromLatin1(PictureValue(3, QStringLiteral("image/png"),
                                                                                            QStringLiteral("Front"), bigPicture)
                                                                               .toHex()),
                                QStringLiteral("bytes:") + QString::fromLatin1(PictureValue(4, QStringLiteral("image/jpeg"),
                                                                                            QStringLiteral("Back"),
                                                                                            QByteArray(100, 'j'))
                                                                               .toHex())}));
         EXPECT_EQ(Values(after, QStringLiteral("WM/Lyrics")), QStringList{QStringLiteral("text:") + longLyrics});
         // Over 64 KiB: the Metadata Library.
         EXPECT_GT(ObjectSize(after, QStringLiteral("44231C94"), true), 200 * 1024 + 80000);
       }},
      {"padding in the header extension absorbs the change", "padded-extension", texts, TFileEditWay::InPlace,
       textsArrived},
      {"padding at the top of the header absorbs the change", "padded-top", texts, TFileEditWay::InPlace,
       textsArrived},
      {"a picture removed grows the padding", "picture", [](TWMAManagerManaged &m) { m.ClearAPIC(); },
       TFileEditWay::InPlace,
       [](const QJsonObject &, const QJsonObject &after) {
         EXPECT_TRUE(Values(after, QStringLiteral("WM/Picture")).isEmpty());
       }},
      {"every text emptied: the attributes and the Content Description go", "tagged",
       [](TWMAManagerManaged &m) {
         // An empty text removes the attribute instead of storing an empty one. With title and
         // author gone, the Content Description object must vanish as well, which ObjectSize
         // reports as -1.
         for (const char *name : {"Title", "Author", "WM/AlbumTitle", "WM/Genre", "WM/EncodingSettings"})
           m.UpdateItem(QString::fromLatin1(name), QString());
       },
       TFileEditWay::InPlace,
       [](const QJsonObject &, const QJsonObject &after) {
         for (const char *name : {"Title", "Author", "WM/AlbumTitle", "WM/Genre", "WM/EncodingSettings"})
           EXPECT_TRUE(Values(after, QString::fromLatin1(name)).isEmpty()) << name;
         EXPECT_EQ(ObjectSize(after, QStringLiteral("75B22633"), false), -1);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Label);
    const QString path = Copy(QString::fromLatin1(c.Fixture));
    const QJsonObject before = Dump(path);
    const QByteArray audio = WmaAudioMd5(path);
    // Two failed decodes would both be empty and compare equal later, so an empty sum stops the
    // test here.
    ASSERT_FALSE(audio.isEmpty());
    const qint64 oldSize = QFileInfo(path).size();

    EXPECT_EQ(SaveWma(path, c.Edit), c.Way);
    const QJsonObject after = Dump(path);
    c.Check(before, after);
    EXPECT_EQ(WmaAudioMd5(path), audio);
    const QJsonObject header = after[QStringLiteral("header")].toObject();
    // In place, the freed or used bytes must be balanced by padding, so the file keeps its length.
    // After a rewrite the length may differ, and the size field stored in the header must have
    // followed it.
    if (c.Way == TFileEditWay::InPlace)
      EXPECT_EQ(QFileInfo(path).size(), oldSize);
    else
      EXPECT_EQ(header[QStringLiteral("file_size_field")].toInteger(), QFileInfo(path).size());
    EXPECT_DOUBLE_EQ(after[QStringLiteral("length")].toDouble(), before[QStringLiteral("length")].toDouble());
    // What the edit does not name stays, values and types.
    for (const char *name : {"Is_Protected", "WM/EncodingTime", "WM/Text"})
      EXPECT_EQ(Values(after, QString::fromLatin1(name)), Values(before, QString::fromLatin1(name))) << name;

    // ffprobe, an independent reader, and our own facade see the same texts and pictures.
    const QJsonObject probe = FfprobeTags(path);
    const QStringList title = Values(after, QStringLiteral("Title"));
    // mid(5) cuts off the "text:" that Values puts in front. A removed title must come back from
    // ffprobe as an empty string.
    EXPECT_EQ(probe[QStringLiteral("title")].toString(), title.isEmpty() ? QString() : title.front().mid(5));
    TQWJAudioFile facade;
    ASSERT_TRUE(facade.LoadFromFile(path));
    EXPECT_EQ(facade.Title(), title.isEmpty() ? QString() : title.front().mid(5));
    EXPECT_EQ(facade.ASFTag().Iterator()->APICCount(), Values(after, QStringLiteral("WM/Picture")).size());

    // The same edit again, and a save of what the file holds: nothing changes.
    const QByteArray saved = ReadAll(path);
    // Unchanged alone is only what the writer claims, so the bytes are compared afterwards too.
    EXPECT_EQ(SaveWma(path, c.Edit), TFileEditWay::Unchanged);
    EXPECT_EQ(SaveWma(path, [](TWMAManagerManaged &) {}), TFileEditWay::Unchanged);
    EXPECT_EQ(ReadAll(path), saved);
  }
}

// The list's rules: a numeric track number comes back as text, "WM/Track" is never written back, names updated
// twice are stored once, numbers and Booleans the list does not hold as text stay as they were.
TEST_F(WMAWriter, ListRulesReachTheFile)
{
  const QString path = Copy(QStringLiteral("legacy"));
  // The edit is empty, yet the file changes: reading already turned the numeric track number into
  // text and dropped "WM/Track", so the list differs from what the file holds.
  EXPECT_NE(SaveWma(path, [](TWMAManagerManaged &) {}), TFileEditWay::Unchanged);
  QJsonObject after = Dump(path);
  EXPECT_EQ(Values(after, QStringLiteral("WM/TrackNumber")), QStringList{QStringLiteral("text:7")});
  EXPECT_TRUE(Values(after, QStringLiteral("WM/Track")).isEmpty());
  EXPECT_EQ(Values(after, QStringLiteral("WM/Year")), QStringList{QStringLiteral("ASFDWordAttribute:1999")});
  EXPECT_EQ(Values(after, QStringLiteral("Z9/ReleaseYear")), QStringList{QStringLiteral("text:1998")});
  EXPECT_EQ(Values(after, QStringLiteral("WM/Genre")), (QStringList{QStringLiteral("text:Rock"), QStringLiteral("text:Pop")}));
  EXPECT_EQ(Values(after, QStringLiteral("Is_Protected")), QStringList{QStringLiteral("bool:false")});

  // A date into a numeric year becomes a text; both genres set alike are stored once.
  EXPECT_NE(SaveWma(path,
                 [](TWMAManagerManaged &m) {
                   m.UpdateItem(QStringLiteral("WM/Year"), QStringLiteral("2001"));
                   // The name is given in lower case on purpose. It must match "WM/Genre"
                   // regardless of case and set both Rock and Pop to Jazz, which then collapse
                   // into one entry.
                   m.UpdateItem(QStringLiteral("wm/genre"), QStringLiteral("Jazz"));
                 }),
            TFileEditWay::Unchanged);
  after = Dump(path);
  EXPECT_EQ(Values(after, QStringLiteral("WM/Year")), QStringList{QStringLiteral("text:2001")});
  EXPECT_EQ(Values(after, QStringLiteral("WM/Genre")), QStringList{QStringLiteral("text:Jazz")});

  // A list that was not read from the file: the names always cleared go, texts the list does not name stay.
  TWMAManagerManaged fresh;
  // No ReadFile comes before this save, so the list knows nothing but the title. The track number
  // and "Z9/ReleaseYear" go although nobody cleared them, whereas the artist and genre must
  // survive.
  fresh.UpdateItem(QStringLiteral("Title"), QStringLiteral("Only"));
  fresh.ApplyChanges(path);
  after = Dump(path);
  EXPECT_EQ(Values(after, QStringLiteral("Title")), QStringList{QStringLiteral("text:Only")});
  EXPECT_TRUE(Values(after, QStringLiteral("WM/TrackNumber")).isEmpty());
  EXPECT_TRUE(Values(after, QStringLiteral("Z9/ReleaseYear")).isEmpty());
  EXPECT_EQ(Values(after, QStringLiteral("Author")), QStringList{QStringLiteral("text:Old Artist")});
  EXPECT_EQ(Values(after, QStringLiteral("WM/Genre")), QStringList{QStringLiteral("text:Jazz")});
}

// A header whose sizes and counts do not add up is refused before anything is written.
TEST_F(WMAWriter, InconsistentHeadersAreRefusedUnchanged)
{
  const QString source = Copy(QStringLiteral("tagged"));
  const QByteArray good = ReadAll(source);
  // The size is a 64-bit little-endian number after the 16-byte GUID. As the header starts the
  // file, it is also the offset of the data object.
  const qint64 headerSize = qint64(qFromLittleEndian<quint64>(good.constData() + 16));
  const QJsonObject dump = Dump(source);
  // Offsets of the top-level objects, from the dump's sizes.
  QMap<QString, qint64> offsets;
  // The first object starts after the GUID (16), the size (8), the object count (4) and two
  // reserved bytes: 30 in all.
  qint64 pos = 30;
  for (const QJsonValue &o : dump[QStringLiteral("header")].toObject()[QStringLiteral("objects")].toArray()) {
    offsets[o.toObject()[QStringLiteral("guid")].toString().left(8)] = pos;
    pos += o.toObject()[QStringLiteral("size")].toInteger();
  }
  auto put32 = [](QByteArray &d, qint64 at, quint32 v) { qToLittleEndian(v, d.data() + at); };
  auto put64 = [](QByteArray &d, qint64 at, quint64 v) { qToLittleEndian(v, d.data() + at); };
  // value() gives 0 for a GUID that is not there, and the damage would then hit the file's header
  // itself. The fixture therefore has to contain both objects.
  const qint64 extended = offsets.value(QStringLiteral("D2D0A440"));
  const qint64 extension = offsets.value(QStringLiteral("5FBF03B5"));
  struct Case
  {
    const char *Label;
    std::function<void(QByteArray &)> Break;
  };
  // Each entry breaks one field and leaves the rest valid, so a refusal can be traced to one
  // check. Within an object, offset 16 is its size and 24 the first field after it. In the header
  // extension 18 more bytes come first, which puts its data size at 24 + 18 = 42.
  const Case cases[] = {
      {"one object more counted than present", [&](QByteArray &d) { put32(d, 24, GetCount(d) + 1); }},
      {"one object fewer counted", [&](QByteArray &d) { put32(d, 24, GetCount(d) - 1); }},
      {"header size beyond the file", [&](QByteArray &d) { put64(d, 16, quint64(d.size()) + 10); }},
      {"no data object behind the header", [&](QByteArray &d) { d[headerSize] = char(d[headerSize] ^ 0x55); }},
      {"an object's size beyond the header", [&](QByteArray &d) { put64(d, extended + 16, quint64(headerSize)); }},
      {"an attribute count beyond the object", [&](QByteArray &d) { d[extended + 24] = char(0x7f); }},
      {"a header extension's data size off by two",
       [&](QByteArray &d) { put32(d, extension + 42, qFromLittleEndian<quint32>(d.constData() + extension + 42) + 2); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Label);
    const QString path = Copy(QStringLiteral("tagged"));
    QByteArray broken = good;
    c.Break(broken);
    WriteAll(path, broken);
    // The broken file is not read into this manager beforehand, so the refusal must come from
    // ApplyChanges itself.
    TWMAManagerManaged manager;
    manager.UpdateItem(QStringLiteral("Title"), QStringLiteral("new"));
    EXPECT_THROW(manager.ApplyChanges(path), EWMAManager);
    EXPECT_EQ(ReadAll(path), broken);
  }
}

// Crafted files: random damage to a tagged header. A save either works, and mutagen still reads the file with
// the new title, or is refused with the file as it was.
TEST_F(WMAWriter, DamagedHeadersSaveReadablyOrNotAtAll)
{
  const QByteArray good = ReadAll(Copy(QStringLiteral("picture")));
  const qint64 headerSize = qint64(qFromLittleEndian<quint64>(good.constData() + 16));
  const QString folder = MakeTempDir(QStringLiteral("wma-damaged"));
  // The fixed seed damages the same bytes on every run, so the index printed with a failure leads
  // back to the same file.
  QRandomGenerator random(20261217);
  QStringList args{FixtureScript(), QStringLiteral("titles")};
  int refused = 0;
  for (int i = 0; i < 120; ++i) {
    QByteArray broken = good;
    // One to three bytes are overwritten, all within the header. A random value can equal the old
    // byte, so a file may carry less damage than the loop count suggests.
    for (int flips = 1 + int(random.bounded(3)); flips > 0; --flips)
      broken[qsizetype(random.bounded(headerSize))] = char(random.bounded(256));
    const QString path = folder + QStringLiteral("/%1.wma").arg(i);
    WriteAll(path, broken);
    // This copy is never saved to. It lets mutagen say later whether the damaged file was readable
    // before the save.
    WriteAll(path + QStringLiteral(".orig.wma"), broken);
    TWMAManagerManaged manager;
    // The result is ignored because the damage may make the file unreadable. The save is then
    // tried with a list that holds only the title.
    manager.ReadFile(path);
    manager.UpdateItem(QStringLiteral("Title"), QStringLiteral("Crafted"));
    try {
      manager.ApplyChanges(path);
      // Only accepted saves are queued, as pairs of untouched copy and saved file. Another
      // exception type is not caught and fails the test.
      args << path + QStringLiteral(".orig.wma") << path;
    } catch (const EWMAManager &) {
      EXPECT_EQ(ReadAll(path), broken) << i;
      ++refused;
    }
  }
  QByteArray out;
  // One script run reads all pairs, instead of starting Python for each file.
  ASSERT_EQ(RunProgram(SystemPython(), args, &out), 0);
  const QJsonObject titles = QJsonDocument::fromJson(out).object();
  int checked = 0;
  // Starts at 2 because the first two arguments are the script and its command.
  for (qsizetype i = 2; i + 1 < args.size(); i += 2) {
    if (titles[args[i]].isNull())
      continue; // mutagen could not read the damaged file before our save either
    ++checked;
    EXPECT_EQ(titles[args[i + 1]].toArray().toVariantList(), QVariantList{QStringLiteral("Crafted")}) << args[i + 1].toStdString();
  }
  // Without these two checks the test would also pass if every save were refused, or none.
  EXPECT_GT(checked, 0);
  EXPECT_GT(refused, 0);
}

// Saves killed at any moment leave every file with the old or the new attributes and its audio untouched, in
// place (padding) and by rewrite.
TEST_F(WMAWriter, KilledSavesLeaveTheOldOrTheNewAttributes)
{
  // The loop gets its work as callbacks: Write saves set A or B, Read names the set a file holds
  // and hashes its audio, and Finally compares the decoded sound. The two padded fixtures have
  // room for saves in place, while the plain one brings in the rewrite.
  TKillLoop loop;
  for (const char *kind : {"padded-extension", "padded-top", "plain"})
    loop.Files << Copy(QString::fromLatin1(kind));
  loop.Write = [](const QString &path, bool setB) {
    TWMAManagerManaged manager;
    manager.ReadFile(path);
    manager.UpdateItem(QStringLiteral("Title"), setB ? QStringLiteral("Tag set B") : QStringLiteral("Tag set A"));
    // The sets differ in length as well as content, 300 characters against 1 here and 2,000
    // picture bytes against 100 below, so the space needed changes whenever the set does.
    manager.UpdateItem(QStringLiteral("WM/Lyrics"), setB ? QString(300, QLatin1Char('b')) : QStringLiteral("a"));
    // Without clearing, each save would add another picture, and Read, which looks at the first
    // one, would find one from an earlier set.
    manager.ClearAPIC();
    TWMAPicture picture;
    picture.MIMEType = QStringLiteral("image/png");
    picture.Data = QByteArray(setB ? 2000 : 100, setB ? 'B' : 'A');
    manager.AddPicture(picture);
    manager.ApplyChanges(path);
  };
  loop.Read = [](const QString &path) {
    TKillLoopState state;
    TWMAManagerManaged manager;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !manager.ReadStream(file)) {
      state.Error = QStringLiteral("not an ASF file");
      return state;
    }
    const TWMAAttributeInternal *title = manager.GetAttributeByName(QStringLiteral("Title"));
    const TWMAAttributeInternal *lyrics = manager.GetAttributeByName(QStringLiteral("WM/Lyrics"));
    const int picture = manager.GetNextPictureIndex(-1);
    const QString set = title ? title->StringContent.right(1) : QString();
    // The title's last letter names the set, and lyrics and picture must belong to the same one.
    // Title B with lyrics "a", for example, gives "mixed: B", which is neither set.
    const bool whole = lyrics && picture >= 0 &&
                       lyrics->StringContent == (set == QLatin1String("B") ? QString(300, QLatin1Char('b')) : QStringLiteral("a")) &&
                       manager.GetAttribute(picture)->APIC.Data.front() == set.front().toLatin1();
    state.TagSet = whole ? set : QStringLiteral("mixed: ") + set;
    file.seek(0);
    // These 24 bytes hold the GUID and the header size. Hashing starts behind the header, wherever
    // it ends now, so a header that grew does not change the hash.
    const QByteArray prefix = file.read(24);
    file.seek(qint64(qFromLittleEndian<quint64>(prefix.constData() + 16)));
    state.Audio = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
    return state;
  };
  // Taken before any save, as the reference for Finally. Finally holds it by reference, so it must
  // live until RunKillLoop returns; an empty string from Finally means no complaint.
  QHash<QString, QByteArray> decoded;
  for (const QString &file : loop.Files)
    decoded[file] = WmaAudioMd5(file);
  loop.Finally = [&decoded](const QString &path) {
    return WmaAudioMd5(path) == decoded[path] ? QString() : QStringLiteral("ffmpeg decodes other audio");
  };
  const TKillLoopResult result = RunKillLoop(loop);
  EXPECT_EQ(result.Failures, QStringList());
  // The minimum counts guard against a run that passes because hardly any save was interrupted or
  // only one set was ever seen.
  EXPECT_GE(result.Kills, 200);
  EXPECT_GT(result.SeenA, 0);
  EXPECT_GT(result.SeenB, 0);
  // mutagen reads the files as the last save left them.
  for (const QString &file : loop.Files)
    EXPECT_EQ(Values(Dump(file), QStringLiteral("Title")), QStringList{QStringLiteral("text:Tag set B")});
}

} // namespace
