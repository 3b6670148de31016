/*
 * Feeds hand-built comment blocks and FLAC picture blocks to the Vorbis comment classes and checks
 * what they make of them. A small builder lays out vendor, count and comments, and can state a
 * false count to imitate damage. The loaded tag answers by key or through its property getter,
 * which chooses fields by built-in lists or by a definitions file on disk. The tests that save a
 * tag or picture compare the written bytes or load them again, and the last test holds the Base64
 * decoder against Qt's.
 */
#include "BytesBuilder.h"
#include "common/TestSupport.h"

#include "tags/BinaryReader.h"
#include "tags/TagText.h"

#include "tags/vorbis/QWJAudioFileVorbisCommentPropertyGetter.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"
#include "tags/vorbis/QWJVorbisCommentField.h"


#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// A comment block: vendor, count, comments.
QByteArray Comments(const QList<QByteArray> &comments, qint64 count = -1, const QByteArray &vendor = "v")
{
  Bytes b;
  // A negative count means the real number of comments; another value is written as given. Lengths
  // and count are 32-bit little-endian.
  b.U32LE(quint32(vendor.size())).Raw(vendor).U32LE(quint32(count < 0 ? comments.size() : count));
  for (const QByteArray &c : comments)
    b.U32LE(quint32(c.size())).Raw(c);
  return b.Data;
}

} // namespace

TEST(VorbisCommentTag, FieldsAreSplitRemappedAndMerged)
{
  TQWJAudioFileVorbisCommentTag tag;
  // The text is split at the first equals sign, so AC=DC stays whole, and blanks around a key are
  // removed. Keys that differ only in case are one field, whose values are joined with semicolons
  // in the order read.
  tag.LoadFromBytes(Comments({"ARTIST=AC=DC", " TITLE \t=x", "no equals sign", "ARTIST=Second", "Z9_TSO=sort",
                              "Z9_RATING=3", "artist=third", "ALBUM=Bj\xC3\xB6rk"}));
  EXPECT_FALSE(tag.IsErrorFile());
  EXPECT_EQ(tag.VendorName(), QByteArray("v"));
  EXPECT_EQ(tag.GetContentByKey("artist"), QStringLiteral("AC=DC;Second;third"));
  EXPECT_EQ(tag.GetContentByKey("TITLE"), QStringLiteral("x"));
  EXPECT_EQ(tag.GetContentByKey("TITLESORTORDER"), QStringLiteral("sort"));
  // Stars are scaled by 51 to the 0 to 255 range: 3 becomes 153, and 4 below becomes 204.
  EXPECT_EQ(tag.GetContentByKey("Z9_RATING"), QStringLiteral("153"));
  EXPECT_EQ(tag.GetContentByKey("ALBUM"), QStringLiteral("Bj\u00F6rk"));
  EXPECT_EQ(tag.TagList().size(), 5u); // the comment without "=" has no key and is dropped

  TQWJAudioFileVorbisCommentTag rated;
  rated.LoadFromBytes(Comments({"RATING=4"}));
  EXPECT_EQ(rated.GetContentByKey("Z9_RATING"), QStringLiteral("204"));
  rated.SetContentByKey("Z9_RATING", QStringLiteral("128"));
  // A plain RATING and Z9_RATING lead to the same field. 128 divided by 51 is about 2.5 and is
  // stored as 2 stars.
  EXPECT_EQ(rated.GetContentByKey("RATING"), QStringLiteral("2"));
}

TEST(VorbisCommentTag, CountsAndLengthsBeyondThePacket)
{
  struct Case
  {
    const char *Label;
    QByteArray Data;
    // Damage to the vendor or the count makes the whole block an error. A comment that runs past
    // the end just stops the reading, and the fields before it are kept.
    bool Error;
    size_t Fields;
  };
  // A count of 5000 would need 20000 bytes for the lengths alone, and the block has 16. The vendor
  // length of 0xFFFFFFF0 is near the 32-bit limit, where adding it to a position in 32 bits would
  // wrap round.
  const Case cases[] = {
      {"count above 10000", Comments({"A=1"}, 10001), true, 0},
      {"count beyond the packet", Comments({"A=1"}, 5000), true, 0},
      // The vendor text is the encoder's bytes: a zero in it is no damage.
      {"vendor with a zero", Comments({"A=1"}, -1, QByteArray("v\0w", 3)), false, 1},
      {"vendor longer than the packet", Bytes().U32LE(0xFFFFFFF0).Raw("xxxx").Data, true, 0},
      {"comment longer than the packet",
       Comments({"A=1"}, 2) + Bytes().U32LE(0x7FFFFFFF).Raw("B=2").Data, false, 1},
      {"short packet", QByteArray("\x01\0\0", 3), true, 0},
  };
  for (const Case &c : cases) {
    TQWJAudioFileVorbisCommentTag tag;
    tag.LoadFromBytes(c.Data);
    EXPECT_EQ(tag.IsErrorFile(), c.Error) << c.Label;
    EXPECT_EQ(tag.TagList().size(), c.Fields) << c.Label;
  }
}

TEST(VorbisCommentTag, WrittenFormReadsBack)
{
  TQWJAudioFileVorbisCommentTag tag;
  tag.SetIsFLAC(true);
  tag.SetContentByKey("TITLE", QStringLiteral("Cr\u00E8me"));
  tag.SetContentByKey("EMPTY", QString());
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  tag.SaveToStream(out);
  // The announced size must match the bytes written, including the decision to leave out the empty
  // field.
  EXPECT_EQ(out.data().size(), tag.GetSize());
  TQWJAudioFileVorbisCommentTag back;
  // The saved form begins with the vendor length and has no block header, so it can be loaded
  // directly.
  back.LoadFromBytes(out.data());
  EXPECT_EQ(back.VendorName(), QByteArray("reference libFLAC 1.1.0 20030126"));
  EXPECT_EQ(back.GetContentByKey("TITLE"), QStringLiteral("Cr\u00E8me"));
  EXPECT_EQ(back.TagList().size(), 1u);

  // The same object is given an unknown key and then a known one in lower case. Both answers have
  // to follow the current key and not the first one.
  TQWJVorbisCommentField field(QByteArray(), true);
  field.SetData("REPLAYGAIN_REFERENCE_LOUDNESS", QStringLiteral("89"));
  EXPECT_FALSE(field.KnowField());
  EXPECT_TRUE(field.IsCopyNeeded());
  field.SetData("title", QStringLiteral("x"));
  EXPECT_TRUE(field.KnowField());
  EXPECT_FALSE(field.IsCopyNeeded());
}

TEST(VorbisCommentTag, FlacPictureBlock)
{
  // Picture type, MIME text, description, width, height, depth, colours and data, with big-endian
  // numbers, unlike the comment block. The sum is 4+14+9+16+1004 = 1047.
  const QByteArray block = Bytes()
                               .U32BE(3)
                               .U32BE(10).Raw("image/jpeg")
                               .U32BE(5).Raw("Front")
                               .U32BE(1).U32BE(2).U32BE(24).U32BE(0)
                               .U32BE(1000).Raw(QByteArray(1000, 'j'))
                               .Data;
  TFLACPicture picture;
  picture.LoadFromBytes(block);
  EXPECT_EQ(picture.GetFrameSize(), 1047);
  EXPECT_EQ(picture.Description(), QStringLiteral("Front"));
  EXPECT_EQ(picture.GetFileExtension(), QStringLiteral("jpg"));
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  picture.SaveToStream(out);
  EXPECT_EQ(out.data().size(), 1051);
  // Saving puts a four-byte header in front: block type 6 and the length in three bytes, where
  // 0x0417 is 1047.
  EXPECT_EQ(out.data().left(4), QByteArray("\x06\x00\x04\x17", 4));
  EXPECT_EQ(out.data().mid(4), block);

  TFLACPicture lying;
  // The first 47 bytes are complete and still promise 1000 bytes of picture, of which 53 are left.
  // A picture cut short throws instead of being kept in part.
  EXPECT_THROW(lying.LoadFromBytes(block.left(100)), ETagFormat);
}

TEST(VorbisCommentTag, PropertyGetterListsAndDefinitionsFile)
{
  TQWJAudioFileVorbisCommentTag tag;
  // The empty ALBUM ARTIST must not hide the filled ALBUMARTIST. In x/12 the number is unusable
  // but the total still counts, so the two halves are read separately.
  tag.LoadFromBytes(Comments({"ALBUM ARTIST=", "ALBUMARTIST=Band", "TRACKNUMBER=x/12", "DISCNUMBER=2/3",
                              "Z9_FEAT_ARTIST=feat. Guest", "DATE=1999-02-03", "BPM=98"}));
  TQWJAudioFileAbstractPropertyGetter &g = *tag.PropertyGetter();
  EXPECT_EQ(g.GetAlbumArtist(), QStringLiteral("Band"));
  EXPECT_EQ(g.GetCurrentTrack(), -1);
  EXPECT_EQ(g.GetTotalTrack(), 12);
  EXPECT_EQ(g.GetCurrentCD(), 2);
  EXPECT_EQ(g.GetTotalCD(), 3);
  EXPECT_EQ(g.GetRating(), -1);
  EXPECT_EQ(g.GetReleaseType(), rtUndefined);
  EXPECT_EQ(g.GetRecordingDate().Year, 1999);
  EXPECT_EQ(g.GetRecordingDate().Day, 3);
  // DATE serves as the recording date and is not borrowed for the release date.
  EXPECT_EQ(g.GetReleaseDate().Year, -1);
  EXPECT_EQ(g.GetFeaturedArtist(), QStringLiteral("feat. Guest"));

  // The defaults as a definitions file, then a file of the user's own.
  auto &getter = static_cast<TQWJAudioFileVorbisCommentPropertyGetter &>(g);
  QStringList lines;
  getter.GetContentLists(lines);
  EXPECT_TRUE(lines.front().startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata")));
  EXPECT_EQ(lines.at(1), QStringLiteral("<entry name=\"Artist\">"));
  EXPECT_EQ(lines.at(2), QStringLiteral("<field name=\"ARTIST\"/>"));
  EXPECT_EQ(lines.back(), QStringLiteral("</entries></xmldata>"));

  const QString file = TQWJAudioFileVorbisCommentPropertyGetter::DefinitionsFile();
  QDir().mkpath(QFileInfo(file).path());
  // A definitions file replaces the built-in lists as a whole. The entry name is in lower case
  // here and still matches Artist.
  WriteAll(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin Vorbis Definitions\"><entries>"
                 "<entry name=\"artist\"><field name=\"PERFORMER\"/></entry></entries></xmldata>");
  // The tag is created after the file is written, so that its getter works from the new
  // definitions.
  TQWJAudioFileVorbisCommentTag mapped;
  mapped.LoadFromBytes(Comments({"ARTIST=a", "PERFORMER=p", "TITLE=t"}));
  EXPECT_EQ(mapped.PropertyGetter()->GetArtist(), QStringLiteral("p"));
  EXPECT_EQ(mapped.PropertyGetter()->GetTitle(), QString()); // no entry: an empty list
  WriteAll(file, "not xml <");
  TQWJAudioFileVorbisCommentTag broken;
  broken.LoadFromBytes(Comments({"TITLE=t"}));
  // A file that cannot be parsed leaves the lists empty; it does not bring the defaults back.
  EXPECT_EQ(broken.PropertyGetter()->GetTitle(), QString());
  // The file lies outside the test's own data, and left in place it would change the results of
  // the checks that follow.
  QFile::remove(file);
  // The file gone, the defaults answer again.
  TQWJAudioFileVorbisCommentTag plain;
  plain.LoadFromBytes(Comments({"ARTIST=a", "PERFORMER=p", "TITLE=t"}));
  EXPECT_EQ(plain.PropertyGetter()->GetArtist(), QStringLiteral("a"));
  EXPECT_EQ(plain.PropertyGetter()->GetTitle(), QStringLiteral("t"));
}

// The decoder of pictures in Ogg comments against Qt's own, valid text and text that is not.
TEST(VorbisCommentTag, Base64AsQtDecodesIt)
{
  QByteArray bytes;
  for (int i = 0; i < 1000; ++i)
    bytes += char(i * 37 + i / 7);
  // 1000 bytes leave one over after groups of three, so the text ends in two padding signs.
  // Cutting one character removes a padding sign, and cutting three leaves a last group of a
  // single character, which is too little for a byte.
  const QString encoded = QString::fromLatin1(bytes.toBase64());
  const QString cases[] = {
      QString(), QStringLiteral("QQ=="), QStringLiteral("QUI="), QStringLiteral("QUJD"), encoded,
      encoded.left(encoded.size() - 1), encoded.left(encoded.size() - 3),
      // line breaks, blanks and padding inside, characters outside the alphabet (Latin-1 and beyond)
      QStringLiteral("QU\nJD\r\nRE VG=Rw==SA"), QStringLiteral("Q\u00e9UJ\u20acD*-_"), QStringLiteral("===="),
      QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("ABC"), QStringLiteral("!AB!CD!EF!GH!"),
      encoded.left(500) + QStringLiteral("\n") + encoded.mid(500)};
  // The decoder gets the Unicode text while Qt gets Latin-1, where the euro sign turns into a
  // question mark. That is outside the alphabet too, so both must skip it.
  for (const QString &text : cases)
    EXPECT_EQ(DecodeBase64(text), QByteArray::fromBase64(text.toLatin1())) << text.left(40).toStdString();
}
