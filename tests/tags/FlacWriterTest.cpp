/*
 * Saves Vorbis comments and pictures into real FLAC files and checks the result with mutagen, flac
 * and ffmpeg as well as with the program's own reader. The suite encodes a few seconds of noise
 * once, with different amounts of padding, and each case works on its own copy in a fresh
 * directory. MakeTag builds the tag, Save writes it and returns the way the file was changed, and
 * BlockTypes and BlocksOf read the metadata layout back. The later tests cover refused saves,
 * which must leave the bytes alone, and saves that are killed midway.
 */
#include "common/KillLoop.h"
#include "common/TagWriterTest.h"

#include "platform/fileio/FileEdit.h"
#include "tags/QWJAudioFile.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/TagCacheWriters.h"
#include "tags/vorbis/FlacMetadata.h"
#include "tags/vorbis/QWJAudioFileFLACFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"
#include "tags/vorbis/QWJVorbisCommentField.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Lengths and numbers in a PICTURE block are big-endian, unlike those in a Vorbis comment block,
// which are little-endian.
QByteArray U32BE(quint32 v)
{
  char b[4];
  qToBigEndian(v, b);
  return QByteArray(b, 4);
}

// The data of a PICTURE block.
QByteArray PictureData(quint32 AType, const QByteArray &AImage, const QByteArray &ADescription = "cover")
{
  // The 9 is the length of "image/png" and has to change with it. Behind the description come
  // width 2, height 3, depth 24 and no palette. The eight numbers take 32 bytes, so with the
  // default description a block is 32 + 9 + 5 = 46 bytes longer than its image, a sum the block
  // limit test relies on.
  return U32BE(AType) + U32BE(9) + "image/png" + U32BE(quint32(ADescription.size())) + ADescription + U32BE(2) +
         U32BE(3) + U32BE(24) + U32BE(0) + U32BE(quint32(AImage.size())) + AImage;
}

// The bytes follow from size and seed alone, so a test can build the same image again and compare
// its MD5 with the one mutagen reports. It is no real PNG; the checks here compare bytes and do
// not decode it.
QByteArray Image(int ASize, char ASeed)
{
  QByteArray image(ASize, '\0');
  for (int i = 0; i < ASize; ++i)
    image[i] = char(ASeed + i * 7);
  return image;
}

// A tag of the given values and pictures (image sizes).
std::unique_ptr<TQWJAudioFileVorbisCommentTag> MakeTag(const std::vector<std::pair<QByteArray, QString>> &AFields,
                                                       const std::vector<int> &APictures = {})
{
  auto tag = std::make_unique<TQWJAudioFileVorbisCommentTag>();
  for (const auto &[key, value] : AFields)
    tag->SetContentByKey(key, value);
  // The first picture gets type 3 and later ones type 4, with seeds 'a', 'b' and so on. The checks
  // after a save count on the same numbering.
  for (size_t i = 0; i < APictures.size(); ++i) {
    auto picture = std::make_unique<TFLACPicture>();
    picture->LoadFromBytes(PictureData(i == 0 ? 3 : 4, Image(APictures[i], char('a' + i))));
    // The raw pointer is handed over while the unique_ptr still holds the picture; after the move
    // into the tag list, picture.get() would be null. The list is the owner from then on.
    tag->Iterator()->AddAPICFrame(picture.get());
    tag->TagList().push_back(std::move(picture));
  }
  return tag;
}

// Each call uses a new TQWJAudioFileFLACFile, so a second save knows nothing of the first and has
// to find out from the file itself whether anything differs. By default no trailing ID3v1 tag is
// announced and a leading ID3v2 tag is kept.
TFileEditWay Save(const QString &APath, TQWJAudioFileVorbisCommentTag &ATag, bool AHasID3v1 = false,
                  bool AKeepID3v2 = true)
{
  TQWJAudioFileFLACFile flac;
  return flac.SaveTag(APath, ATag, AHasID3v1, false, AKeepID3v2);
}

// A metadata block inserted after block AAfter of a FLAC stream without anything in front.
QByteArray WithBlock(const QByteArray &AFlac, int AAfter, int AType, const QByteArray &AData)
{
  QBuffer buffer;
  buffer.setData(AFlac);
  buffer.open(QIODevice::ReadOnly);
  TFlacMetadata m;
  if (!m.Load(buffer, 0))
    return {};
  // An index past the last block throws here; a stream that does not load gives empty bytes
  // instead.
  const TFlacMetadata::TBlock &after = m.Blocks.at(size_t(AAfter));
  // The top bit of a block header's first byte marks the last metadata block, and just one block
  // may carry it. If AAfter had it, the bit is cleared there and given to the new block; otherwise
  // a reader would stop before the new block and take it for audio.
  const bool last = after.Last;
  QByteArray out = AFlac;
  if (last)
    out[after.HeaderPos] = char(out[after.HeaderPos] & 0x7F);
  out.insert(after.DataPos + after.Length, FlacBlockHeader(AType, last, AData.size()) + AData);
  return out;
}

// What mutagen reads: the comments in order, the vendor, the pictures (type and md5 of the data).
QJsonObject Mutagen(const QString &APath)
{
  // A stream without a comment block has no tags in mutagen, so the vendor becomes null and the
  // comments an empty list. If the script fails, the result holds just "error" with Python's
  // message, which callers have to look for before they trust missing values.
  static const char script[] = R"(
import sys, json, hashlib, mutagen.flac
f = mutagen.flac.FLAC(sys.argv[1])
print(json.dumps({
  "vendor": f.tags.vendor if f.tags is not None else None,
  "comments": [[k, v] for k, v in (f.tags or [])],
  "pictures": [[p.type, p.mime, p.desc, hashlib.md5(p.data).hexdigest()] for p in f.pictures],
  "id3": f.tags is not None and False}))
)";
  QByteArray out, err;
  if (RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(script), APath}, &out, &err) != 0)
    return QJsonObject{{QStringLiteral("error"), QString::fromLocal8Bit(err)}};
  return QJsonDocument::fromJson(out).object();
}

// AOffset is where the signature stands, so it must be the length of any tag kept in front. A file
// that cannot be opened or loaded gives an empty list, which no expected layout equals.
std::vector<int> BlockTypes(const QString &APath, qint64 AOffset = 0)
{
  QFile file(APath);
  std::vector<int> types;
  TFlacMetadata m;
  if (file.open(QIODevice::ReadOnly) && m.Load(file, AOffset))
    for (const auto &block : m.Blocks)
      types.push_back(block.Type);
  return types;
}

// The data of every block of a type, in order.
QByteArrayList BlocksOf(const QString &APath, int AType, qint64 AOffset = 0)
{
  QFile file(APath);
  QByteArrayList data;
  TFlacMetadata m;
  if (file.open(QIODevice::ReadOnly) && m.Load(file, AOffset))
    for (const auto &block : m.Blocks)
      if (block.Type == AType && file.seek(block.DataPos))
        data << file.read(block.Length);
  return data;
}

class FlacWriterTest : public TTagWriterTest<FlacWriterTest>
{
protected:
  // Each step runs only while FMissing is empty, so the first tool that is absent or fails leaves
  // its text there and the later steps are passed over.
  static void SetUpTestSuite()
  {
    FMissing = MissingTools({"flac", "metaflac", "sox", "ffmpeg"});
    if (!FMissing.isEmpty())
      return;
    FDir = MakeTempDir(QStringLiteral("flacwriter"));
    const QString wav = FDir + QStringLiteral("/source.wav");
    FMissing = RunTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                               QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                               QStringLiteral("16"), wav, QStringLiteral("synth"),
                                               QStringLiteral("1.5"), QStringLiteral("pinknoise")});
    // The flac encoder adds a seek table by default, so the first three kinds have one. With 8192
    // bytes of padding a 3000-byte picture fits in place; 16 bytes cannot take a 200-character
    // comment.
    const std::pair<const char *, QStringList> kinds[] = {
        {"padded", {QStringLiteral("--padding=8192")}},
        {"small-padding", {QStringLiteral("--padding=16")}},
        {"no-padding", {QStringLiteral("--no-padding")}},
        {"bare", {QStringLiteral("--no-padding"), QStringLiteral("--no-seektable")}}};
    for (const auto &[name, options] : kinds) {
      const QString path = FDir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".flac");
      if (FMissing.isEmpty())
        FMissing = RunTool(QStringLiteral("flac"),
                           QStringList{QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), path} +
                               options + QStringList{wav});
    }
    // Without --dont-use-padding metaflac would put a padding block where the comment was. With it
    // the bare file is left with STREAMINFO alone, the smallest metadata a FLAC file can have.
    if (FMissing.isEmpty())
      FMissing = RunTool(QStringLiteral("metaflac"), {QStringLiteral("--remove"),
                                                      QStringLiteral("--block-type=VORBIS_COMMENT"),
                                                      QStringLiteral("--dont-use-padding"),
                                                      FDir + QStringLiteral("/bare.flac")});
  }

  // A fresh copy of a fixture, with an APPLICATION block after its SEEKTABLE when it has one.
  static QString Fixture(const QString &AName, const QString &ACopy)
  {
    const QString path = MakeTempDir(QStringLiteral("flaccase")) + QLatin1Char('/') + ACopy;
    QByteArray data = ReadAll(FDir + QLatin1Char('/') + AName + QStringLiteral(".flac"));
    // Block 1 is the SEEKTABLE, so the APPLICATION block (type 2) becomes block 2 and a padded
    // file runs 0, 3, 2, 4, 1. The bare file has no block 1, and asking for it would throw. The
    // first four bytes of the data are the application's id.
    if (AName != QLatin1String("bare"))
      data = WithBlock(data, 1, 2, "TAVR" + QByteArray("application data"));
    WriteAll(path, data);
    return path;
  }

};

// The artist goes beyond Latin-1, so a save with the wrong text encoding shows up when mutagen
// reads it back.
const std::vector<std::pair<QByteArray, QString>> kFieldsA = {
    {"TITLE", QStringLiteral("Title A")},
    {"ARTIST", QStringLiteral("Art\u00efst \u65e5\u672c")},
    {"ALBUM", QStringLiteral("Album")},
    {"REPLAYGAIN_TRACK_GAIN", QStringLiteral("-3.20 dB")}};

TEST_F(FlacWriterTest, LayoutsAreWrittenInPlaceOrAsANewFileAndReadBackByTheFormatsTools)
{
  struct Row
  {
    const char *Name;
    QString Fixture;
    std::vector<int> Pictures;
    QByteArray Front;     // bytes put before the file
    bool ID3v1 = false;   // an ID3v1 tag after it, dropped when the save is told
    QString LongValue;    // a value that outgrows small padding
    TFileEditWay Way;
    std::vector<int> Types;
    bool KeepFront = false; // the leading ID3v2 tag is kept (the writers) or left out (the tag removal)
  };
  // The explicit lengths keep the NULs, at which a plain literal would end. The tag size 0x14 is
  // 20: a 10-byte frame header and the 10 bytes of the frame, which are the encoding byte and the
  // nine letters of "ID3 title".
  const QByteArray id3v2 = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x14", 10) + "TIT2" +
                           QByteArray("\0\0\0\x0a\0\0\0", 7) + "ID3 title";
  // The numbers are block types: 0 stream information, 1 padding, 2 application, 3 seek table, 4
  // comments, 6 picture. An in-place save keeps the old order and puts the picture before the
  // padding. A new file has the comments and pictures straight after block 0, then padding, then
  // the other blocks in their old order. In these rows a new file has padding if the old one had
  // some or if a picture is written; otherwise there is none.
  const std::vector<Row> rows = {
      {"padding takes the change, blocks stay", QStringLiteral("padded"), {3000}, {}, false, {},
       TFileEditWay::InPlace, {0, 3, 2, 4, 6, 1}},
      {"outgrown padding gives a new file", QStringLiteral("small-padding"), {}, {}, false, QString(200, QLatin1Char('x')),
       TFileEditWay::Rewrite, {0, 4, 1, 3, 2}},
      {"no padding, with a picture", QStringLiteral("no-padding"), {3000, 500}, {}, false, {},
       TFileEditWay::Rewrite, {0, 4, 6, 6, 1, 3, 2}},
      {"no padding, no picture", QStringLiteral("no-padding"), {}, {}, false, {}, TFileEditWay::Rewrite, {0, 4, 3, 2}},
      {"stream information alone", QStringLiteral("bare"), {}, {}, false, {}, TFileEditWay::Rewrite, {0, 4}},
      {"a leading ID3v2 tag goes in the same rewrite", QStringLiteral("padded"), {}, id3v2, false, {},
       TFileEditWay::Rewrite, {0, 4, 1, 3, 2}},
      {"a kept ID3v2 tag stays in front of an in-place save", QStringLiteral("padded"), {3000}, id3v2, false, {},
       TFileEditWay::InPlace, {0, 3, 2, 4, 6, 1}, true},
      {"a kept ID3v2 tag stays in front of a new file", QStringLiteral("no-padding"), {500}, id3v2, false, {},
       TFileEditWay::Rewrite, {0, 4, 6, 1, 3, 2}, true},
      {"a trailing ID3v1 tag goes when told", QStringLiteral("padded"), {}, {}, true, {}, TFileEditWay::Rewrite,
       {0, 4, 1, 3, 2}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    const QString path = Fixture(row.Fixture, QStringLiteral("song.flac"));
    // The audio hash, the kept blocks and the vendor are read before the front and trailing tags
    // are added, so they describe the plain stream, and the block readers need no offset yet.
    const QString audio = FfmpegAudioMd5(path);
    ASSERT_FALSE(audio.isEmpty());
    const QByteArrayList seektable = BlocksOf(path, 3), application = BlocksOf(path, 2);
    const QJsonObject before = Mutagen(path);
    QByteArray data = ReadAll(path);
    // An ID3v1 tag is 128 bytes at the end of the file: "TAG" and 125 more.
    data = row.Front + data + (row.ID3v1 ? "TAG" + QByteArray(125, 'v') : QByteArray());
    WriteAll(path, data);

    auto fields = kFieldsA;
    if (!row.LongValue.isEmpty())
      fields.emplace_back("COMMENT", row.LongValue);
    auto tag = MakeTag(fields, row.Pictures);
    EXPECT_EQ(Save(path, *tag, row.ID3v1, row.KeepFront), row.Way);

    // If the save drops the leading tag, the signature moves to position 0, so the offset for
    // reading back depends on KeepFront and not on what was put in front.
    const QByteArray front = row.KeepFront ? row.Front : QByteArray();
    EXPECT_EQ(BlockTypes(path, front.size()), row.Types);
    EXPECT_EQ(BlocksOf(path, 3, front.size()), seektable);
    EXPECT_EQ(BlocksOf(path, 2, front.size()), application);
    EXPECT_EQ(FfmpegAudioMd5(path), audio);
    // The test mode of flac decodes the whole file and compares the audio with the MD5 in
    // STREAMINFO, so a wrong block length or a damaged frame fails here.
    EXPECT_EQ(RunTool(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-t"), path}), QString());
    // In place means that padding gives up exactly the bytes the tag gains, so the audio does not
    // move and the size, front tag included, stays the same.
    if (row.Way == TFileEditWay::InPlace) {
      EXPECT_EQ(QFileInfo(path).size(), data.size());
    }
    const QJsonObject after = Mutagen(path);
    ASSERT_FALSE(after.contains(QStringLiteral("error"))) << after[QStringLiteral("error")].toString().toStdString();
    // The vendor text stays; a file without a comment gets ours.
    EXPECT_EQ(after[QStringLiteral("vendor")].toString(),
              before[QStringLiteral("vendor")].isString() ? before[QStringLiteral("vendor")].toString()
                                                          : QStringLiteral("reference libFLAC 1.1.0 20030126"));
    // The comparison is by order as well as by value: the comments have to come out in the order
    // in which MakeTag set them.
    QJsonArray comments;
    for (const auto &[key, value] : fields)
      comments.append(QJsonArray{QString::fromLatin1(key), value});
    EXPECT_EQ(after[QStringLiteral("comments")].toArray(), comments);
    const QJsonArray pictures = after[QStringLiteral("pictures")].toArray();
    // This has to stop the test on a mismatch, as the loop below indexes the array by the expected
    // count.
    ASSERT_EQ(pictures.size(), qsizetype(row.Pictures.size()));
    for (size_t i = 0; i < row.Pictures.size(); ++i) {
      const QString md5 = QString::fromLatin1(
          QCryptographicHash::hash(Image(row.Pictures[i], char('a' + i)), QCryptographicHash::Md5).toHex());
      EXPECT_EQ(pictures[qsizetype(i)].toArray(), (QJsonArray{i == 0 ? 3 : 4, QStringLiteral("image/png"),
                                                              QStringLiteral("cover"), md5}));
    }
    const QByteArray saved = ReadAll(path);
    EXPECT_TRUE(saved.startsWith(front + "fLaC"));
    EXPECT_FALSE(saved.endsWith("TAG" + QByteArray(125, 'v')) && row.ID3v1);

    // A second save of the same values changes nothing, whichever way the first one went.
    auto again = MakeTag(fields, row.Pictures);
    // The ID3v1 flag is false even for the row that had such a tag, because the first save has
    // removed it.
    EXPECT_EQ(Save(path, *again, false, row.KeepFront), TFileEditWay::Unchanged);
    EXPECT_EQ(ReadAll(path), saved);
    // Hidden files are listed too, so a temporary file left behind by a rewrite would be found.
    // Fixture gives each case its own directory, so nothing else can be in it.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("song.flac")});
  }
}

TEST_F(FlacWriterTest, ABlockTooLongForItsLengthFieldRefusesTheSave)
{
  const QString path = Fixture(QStringLiteral("padded"), QStringLiteral("song.flac"));
  const QByteArray before = ReadAll(path);
  // 16,777,215 bytes is the most a block can hold: a picture just over it, and a comment just over it.
  const int pictureOver = int(TFlacMetadata::MaxBlockLength) - 32 - 9 - 5 + 1;
  // 16,777,215 less the 46 bytes around the image leaves 16,777,169; one more makes the block one
  // byte too long.
  auto picture = MakeTag(kFieldsA, {pictureOver});
  EXPECT_THROW(Save(path, *picture), EQWJAudioFile);
  // The value alone fills the limit, so the vendor, the key and the length fields push the block
  // over it.
  auto comment = MakeTag({{"COMMENT", QString(int(TFlacMetadata::MaxBlockLength), QLatin1Char('c'))}});
  EXPECT_THROW(Save(path, *comment), EQWJAudioFile);
  // Both refusals have to come before the first byte is written, since the file is compared only
  // after the two of them.
  EXPECT_EQ(ReadAll(path), before);
  // The largest picture that fits is written whole.
  auto fits = MakeTag({}, {pictureOver - 1});
  EXPECT_EQ(Save(path, *fits), TFileEditWay::Rewrite);
  EXPECT_EQ(BlocksOf(path, 6).value(0).size(), TFlacMetadata::MaxBlockLength);
  EXPECT_EQ(RunTool(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-t"), path}), QString());
}

TEST_F(FlacWriterTest, AFileThatIsNoCompleteFlacStreamIsNotWritten)
{
  const QByteArray flac = ReadAll(Fixture(QStringLiteral("padded"), QStringLiteral("x.flac")));
  QBuffer buffer;
  buffer.setData(flac);
  buffer.open(QIODevice::ReadOnly);
  TFlacMetadata m;
  ASSERT_TRUE(m.Load(buffer, 0));
  // The first case swaps the four signature bytes and keeps the length. The second ends three
  // bytes into the APPLICATION block. TFlacMetadata::Load accepts metadata that is cut short,
  // taking the end of the stream as the audio start, so a successful load is not enough for a save
  // to go ahead.
  const std::pair<const char *, QByteArray> cases[] = {
      {"no signature", "RIFF" + flac.mid(4)},
      {"metadata cut short", flac.left(m.Blocks[2].DataPos + 3)},
  };
  for (const auto &[name, bytes] : cases) {
    SCOPED_TRACE(name);
    const QString path = MakeTempDir(QStringLiteral("flacbad")) + QStringLiteral("/bad.flac");
    WriteAll(path, bytes);
    auto tag = MakeTag(kFieldsA);
    EXPECT_THROW(Save(path, *tag), EQWJAudioFile);
    EXPECT_EQ(ReadAll(path), bytes);
  }
}

// The vendor text is the encoder's bytes, a NUL among them: the comments behind it are read, and a save keeps
// them (ReplayGain too) and the vendor as mutagen reads it. A comment block that cannot be read is never saved
// over: the save is refused and the file keeps its bytes.
TEST_F(FlacWriterTest, AVendorWithANulIsReadAndAnUnreadableCommentBlockIsNotSavedOver)
{
  const QString path = Fixture(QStringLiteral("padded"), QStringLiteral("vendor.flac"));
  ASSERT_EQ(RunTool(SystemPython(), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, mutagen.flac
f = mutagen.flac.FLAC(sys.argv[1])
if f.tags is None: f.add_tags()
f.tags.vendor = "encoder\x00 1.0"
f["TITLE"] = "Kept title"
f["REPLAYGAIN_TRACK_GAIN"] = "-4.10 dB"
f.save()
)"), path}),
            QString());
  {
    // Only the artist is set after the load, so the title and the gain checked below can reach the
    // new block only by way of what was read from behind the NUL in the vendor.
    TQWJAudioFile master;
    ASSERT_TRUE(master.LoadFromFile(path));
    EXPECT_EQ(master.Title(), QStringLiteral("Kept title"));
    master.SetArtist(QStringLiteral("New artist"));
    WriteFlacTag(TCacheWriteJob::OfMaster(path, master, false, true));
  }
  const QJsonObject tags = Mutagen(path);
  // The NUL is added as a QChar so that the text after it takes part in the comparison; a vendor
  // cut off at "encoder" would fail.
  EXPECT_EQ(tags[QStringLiteral("vendor")].toString(), QStringLiteral("encoder") + QChar(0) + QStringLiteral(" 1.0"));
  const QJsonArray comments = tags[QStringLiteral("comments")].toArray();
  for (const char *kept : {"TITLE", "REPLAYGAIN_TRACK_GAIN", "ARTIST"})
    EXPECT_TRUE(std::any_of(comments.begin(), comments.end(),
                            [&](const QJsonValue &c) { return c.toArray()[0].toString().toUpper() == QLatin1String(kept); }))
        << kept << " " << QJsonDocument(comments).toJson().toStdString();

  // A comment count beyond what the block holds: nothing of the block can be trusted.
  QByteArray damaged = ReadAll(path);
  {
    QBuffer buffer(&damaged);
    buffer.open(QIODevice::ReadOnly);
    TFlacMetadata m;
    ASSERT_TRUE(m.Load(buffer, 0));
    const auto comment = std::find_if(m.Blocks.begin(), m.Blocks.end(),
                                      [](const auto &b) { return b.Type == TFlacMetadata::VorbisComment; });
    ASSERT_NE(comment, m.Blocks.end());
    // The block starts with the vendor's length in four bytes, then the vendor, then the comment
    // count. The vendor here is 12 bytes, NUL included, so the count stands 4 + 12 = 16 bytes into
    // the data. Both numbers are little-endian.
    const qint64 count = comment->DataPos + 4 + qFromLittleEndian<quint32>(damaged.constData() + comment->DataPos);
    qToLittleEndian(quint32(0x7FFFFFFF), damaged.data() + count);
  }
  WriteAll(path, damaged);
  TQWJAudioFile master;
  // The load still succeeds with the comments unreadable, so the master holds none of the old
  // fields. Writing it out would wipe them, and the refusal has to come from the save.
  ASSERT_TRUE(master.LoadFromFile(path));
  master.SetArtist(QStringLiteral("Over the damage"));
  EXPECT_THROW(WriteFlacTag(TCacheWriteJob::OfMaster(path, master, false, true)), EQWJAudioFile);
  EXPECT_TRUE(ReadAll(path) == damaged);
}

// Killed at any moment, a save leaves the old or the new tags and the same audio, in place and by rewrite.
TEST_F(FlacWriterTest, AKilledSaveLeavesTheOldOrTheNewTags)
{
  TKillLoop loop;
  // One file has room for either tag set in its padding, the other has no padding at all, so the
  // loop meets both ways of saving.
  loop.Files = {Fixture(QStringLiteral("padded"), QStringLiteral("inplace.flac")),
                Fixture(QStringLiteral("no-padding"), QStringLiteral("rewrite.flac"))};
  // The two sets differ in fields and size, and only B has a picture, so going from one to the
  // other changes the length of the metadata.
  loop.Write = [](const QString &APath, bool ASetB) {
    auto tag = ASetB ? MakeTag({{"TITLE", QStringLiteral("B")}, {"ARTIST", QString(300, QLatin1Char('b'))}}, {2000})
                     : MakeTag({{"TITLE", QStringLiteral("A")}, {"ALBUM", QStringLiteral("a")}});
    Save(APath, *tag);
  };
  loop.Read = [](const QString &APath) {
    TKillLoopState state;
    QFile file(APath);
    TQWJAudioFileFLACFile flac;
    // The comma runs LoadFromStream first and then asks Exists whether a FLAC stream was found.
    // LoadVorbisTag and RawDataStart below depend on that load.
    if (!file.open(QIODevice::ReadOnly) || (flac.LoadFromStream(file, APath, 0), !flac.Exists())) {
      state.Error = QStringLiteral("not a FLAC file");
      return state;
    }
    TQWJAudioFileVorbisCommentTag tag;
    flac.LoadVorbisTag(file, tag);
    const QString title = tag.GetContentByKey("TITLE");
    const bool b = title == QLatin1String("B") && tag.GetContentByKey("ARTIST") == QString(300, QLatin1Char('b')) &&
                   tag.HasPictures();
    const bool a = title == QLatin1String("A") && tag.GetContentByKey("ALBUM") == QLatin1String("a") &&
                   !tag.HasPictures();
    state.TagSet = a ? QStringLiteral("A") : b ? QStringLiteral("B") : title;
    // Hashing from the start of the audio leaves the metadata out, so the hash stays the same for
    // both tag sets even where a rewrite has moved the audio.
    file.seek(flac.RawDataStart());
    state.Audio = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
    return state;
  };
  // The flac tool's own test is the outside check: it returns an empty text if the file decodes
  // without an error, and otherwise a text that tells what failed.
  ExpectKillLoopPasses(loop, [](const QString &APath) {
    return RunTool(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-t"), APath});
  });
}

} // namespace
