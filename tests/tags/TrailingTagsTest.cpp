// ID3v1, Lyrics3 and APEv2 edge cases on tags built in memory.
#include "tags/GenreObject.h"
#include "tags/id3v2/ID3v2TagHelper.h"
#include "tags/ape/QWJAPEv2Tag.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace tavrin;

namespace {

// Writes the tag into a buffer with its own storage and returns the bytes, which stay valid after
// the buffer is gone.
template <typename Tag> QByteArray SavedTag(Tag &tag)
{
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  tag.SaveToStream(out);
  return out.data();
}

// The offset counts from the end of the bytes, so 0 means that the tag ends where the data ends.
// The buffer works directly on the caller's array, which is why it is taken by reference.
template <typename Tag> void LoadTag(Tag &tag, QByteArray &bytes, qint64 offset = 0)
{
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  tag.LoadFromStream(in, QString(), offset, TSeekOrigin::soEnd);
}

} // namespace

TEST(TrailingTags, ID3v1WritesWhatFitsAndReadsWhatIsThere)
{
  TQWJID3v1Tag tag;
  // The title field has 30 bytes, so ten of the 40 characters are cut off.
  tag.SetContentByKey("Title", QString(40, QLatin1Char('x')));
  tag.SetContentByKey("Genre", QStringLiteral("rock"));
  // The track is stored in one byte: 300 minus 256 leaves the 44 checked below.
  tag.SetContentByKeyAsInteger("Track", 300);
  tag.SetContentByKeyAsInteger("Year", 2007);
  // Nothing loaded: the list is empty, so the key finds nothing, yet the title is written.
  EXPECT_TRUE(tag.GetContentByKey("Title").isEmpty());
  EXPECT_EQ(tag.GenreField()->GenreIndex(), 17);
  QByteArray block = SavedTag(tag);
  ASSERT_EQ(block.size(), 128);
  // The block starts with a three-byte marker, the title follows at 3 and the year sits at 93. The
  // last two bytes are track and genre.
  EXPECT_EQ(block.mid(3, 30), QByteArray(30, 'x'));
  EXPECT_EQ(block.mid(93, 4), QByteArray("2007"));
  EXPECT_EQ(quint8(block[126]), 44);
  EXPECT_EQ(quint8(block[127]), 17);
  tag.SetContentByKey("Genre", QStringLiteral("Krautrock"));
  // A name outside the genre table is written as 255.
  EXPECT_EQ(quint8(SavedTag(tag)[127]), 255);

  QByteArray file = QByteArray(50, 'a') + block;
  // Four blanks replace the four year digits, so the block keeps its 128 bytes. A blank year reads
  // as -1, not as 0.
  file.replace(50 + 93, 4, "    ");
  // 200 lies beyond the genre table, so there is no text for it, yet the number itself must
  // survive a read and a write.
  file[50 + 127] = char(200);
  TQWJID3v1Tag read;
  LoadTag(read, file);
  ASSERT_TRUE(read.Exists());
  EXPECT_EQ(read.Version(), QStringLiteral("1.1"));
  EXPECT_EQ(read.GetContentByKeyAsInteger("Year"), -1);
  EXPECT_EQ(read.GetContentByKey("Genre"), QString());
  EXPECT_TRUE(read.GenreField()->Exists()); // 200 is kept and written back
  EXPECT_EQ(quint8(SavedTag(read)[127]), 200);

  // The first sample is shorter than a block, and the second is long enough but has no marker.
  // Both must leave size 0 and offset -1.
  for (QByteArray small : {QByteArray(100, 'a'), QByteArray(300, 'b')}) {
    TQWJID3v1Tag none;
    LoadTag(none, small);
    EXPECT_FALSE(none.Exists());
    EXPECT_EQ(none.Size(), 0);
    EXPECT_EQ(none.OffsetInStream(), -1);
  }
}

TEST(TrailingTags, Lyrics3FieldsIndicatorAndImages)
{
  struct Case { const char *lyrics; const char *indicator; };
  // The first digit tells whether there are lyrics and the second whether they carry time stamps.
  // The third stays 0 in these cases.
  for (const Case c : {Case{"[00:12]Hello", "110"}, Case{"Hello", "100"}, Case{"", "000"}}) {
    TQWJLyrics3v2Tag tag;
    if (*c.lyrics)
      tag.SetContentByKey("LYR", QString::fromLatin1(c.lyrics));
    tag.SetContentByKey("ETT", QStringLiteral("T"));
    QByteArray bytes = SavedTag(tag);
    // The indicator is the first field: 11 bytes of opening marker, 3 of id and 5 of length put
    // its content at 19.
    EXPECT_EQ(bytes.mid(19, 3), QByteArray(c.indicator));
    TQWJLyrics3v2Tag read;
    LoadTag(read, bytes);
    ASSERT_TRUE(read.Exists());
    EXPECT_EQ(read.Size(), bytes.size());
    EXPECT_EQ(read.GetContentByKey("LYR"), QString::fromLatin1(c.lyrics));
    // The indicator read back is kept in the list but written once.
    EXPECT_EQ(SavedTag(read), bytes);
  }

  TQWJLyrics3v2ImageField images(QByteArray("IMG"), true);
  // Text set into the field is tidied: the blank line disappears, a [00:00] stamp is dropped with
  // its separator, and a bare path gains a separator. So b.jpg||Back||[00:00] comes back as
  // b.jpg||Back.
  images.SetContent(QStringLiteral("a.jpg||Front||[00:10]\r\n\r\nb.jpg||Back||[00:00]\r\ncover.jpg"));
  EXPECT_EQ(images.Count(), 3);
  EXPECT_EQ(images.Content(), QStringLiteral("a.jpg||Front||[00:10]\r\nb.jpg||Back\r\ncover.jpg||"));

  TQWJLyrics3v2Tag big;
  big.SetContentByKey("LYR", QString(120000, QLatin1Char('l')));
  const QByteArray bytes = SavedTag(big);
  // The length has five digits, so 120000 characters are cut to 99999. The field header starts at
  // 22, directly after the indicator's three digits.
  EXPECT_EQ(bytes.mid(22, 8), QByteArray("LYR99999"));

  // A tag whose size field points before the file's start, or an unknown field id: read safely.
  QByteArray lying = QByteArray("LYRICSBEGINXYZ00001aETT00001T") + QByteArray("999999LYRICS200");
  TQWJLyrics3v2Tag damaged;
  LoadTag(damaged, lying);
  EXPECT_FALSE(damaged.Exists());
  // The closing part is 15 bytes, six size digits and a nine-byte marker. The whole is 44 bytes,
  // so the right size is 000029. With it the tag is found, and the unknown XYZ field is passed
  // over by its own length to reach ETT.
  lying.replace(lying.size() - 15, 6, QByteArray::number(lying.size() - 15).rightJustified(6, '0'));
  LoadTag(damaged, lying);
  ASSERT_TRUE(damaged.Exists());
  EXPECT_EQ(damaged.GetContentByKey("ETT"), QStringLiteral("T"));
}

// A Lyrics3 tag read and saved again gives its own bytes back: the IMG lines as they were (an IMG line is
// path||description||timestamp, its empty parts and "[00:00]" stamps included), and no field of zero length.
TEST(TrailingTags, Lyrics3TagReadAndSavedKeepsItsBytes)
{
  // The size digits count from the opening marker up to the digits themselves, leaving out the
  // digits and the closing marker.
  const auto tagOf = [](const QByteArray &AFields) {
    const QByteArray body = "LYRICSBEGININD00003000" + AFields;
    return body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200";
  };
  const auto field = [](const char *AId, const QByteArray &AData) {
    return AId + QByteArray::number(AData.size()).rightJustified(5, '0') + AData;
  };
  // The shapes differ in which parts are present, in empty middle parts and in a final line break,
  // all of which tidying would alter.
  const QByteArray images[] = {
      "a.jpg||Front||[00:00]", "a.jpg||", "a.jpg", "a.jpg||||[00:10]", "a.jpg||Front||\r\nb.jpg||Back||[00:00]",
      "c.jpg||Trailing line break\r\n"};
  for (const QByteArray &image : images) {
    SCOPED_TRACE(image.constData());
    QByteArray bytes = tagOf(field("ETT", "T") + field("IMG", image) + field("EAR", "E"));
    TQWJLyrics3v2Tag read;
    LoadTag(read, bytes);
    ASSERT_TRUE(read.Exists());
    EXPECT_EQ(SavedTag(read), bytes);
    // Storing the text it shows back into the field changes nothing; other text is taken.
    read.SetContentByKey("IMG", read.GetContentByKey("IMG"));
    EXPECT_EQ(SavedTag(read), bytes);
    read.SetContentByKey("IMG", QStringLiteral("d.jpg||New"));
    // The replaced field keeps its place between ETT and EAR.
    EXPECT_EQ(SavedTag(read), tagOf(field("ETT", "T") + field("IMG", "d.jpg||New") + field("EAR", "E")));
  }

  // Empty fields, read or set, are not written.
  QByteArray withEmpty = tagOf(field("EAL", "") + field("ETT", "T") + field("INF", ""));
  // Empty fields stand first and last in the input, and a third one is set afterwards. What
  // remains is ETT, followed by the newly added AUT.
  TQWJLyrics3v2Tag read;
  LoadTag(read, withEmpty);
  ASSERT_TRUE(read.Exists());
  read.SetContentByKey("EAR", QString());
  read.SetContentByKey("AUT", QStringLiteral("A"));
  EXPECT_EQ(SavedTag(read), tagOf(field("ETT", "T") + field("AUT", "A")));
}

TEST(TrailingTags, APEv2ItemsAndSizes)
{
  TQWJAPEv2Tag tag;
  tag.SetContentByKey("Title", QStringLiteral("\u00e9"));
  tag.SetContentByKey("Z9_Rating", QStringLiteral("0"));
  tag.SetContentByKey("Track", QStringLiteral("x"));
  QByteArray bytes = SavedTag(tag);
  // Header, "Title" (02 00 00 00, 00 00 00 00, key, 00, C3 A9), "Track", footer; the zero rating is left out.
  EXPECT_EQ(bytes.mid(32, 16), QByteArray("\x02\0\0\0\0\0\0\0Title\0\xC3\xA9", 16));
  // An item is 8 bytes of size and flags, the key, a zero and the value. Title takes 8+5+1+2 = 16
  // and Track 8+5+1+1 = 15, between a header and a footer of 32 bytes each.
  EXPECT_EQ(bytes.size(), 32 + 16 + 15 + 32);
  TQWJAPEv2Tag read;
  LoadTag(read, bytes);
  ASSERT_TRUE(read.Exists());
  EXPECT_EQ(read.OffsetInStream(), 0);
  // The size leaves out the header, as the size field of the format does: 95 bytes in all give 63.
  EXPECT_EQ(read.Size(), bytes.size() - 32);
  EXPECT_EQ(read.GetContentByKeyAsInteger("Track"), -1);
  // A track that is no number and a disc that is absent both read as -1 for number and total.
  EXPECT_EQ(read.GetTrack(), (TQWJAudioFileTrackRecord{-1, -1}));
  EXPECT_EQ(read.GetCD(), (TQWJAudioFileTrackRecord{-1, -1}));
  read.Clear();
  EXPECT_EQ(SavedTag(read).size(), 64); // header and footer, no items

  // A footer that announces a header where there is none; a size beyond the file; a lying item size.
  QByteArray noHeader = QByteArray(32, 'j') + bytes.mid(32);
  // The first 32 bytes are now filler while items and footer are intact, so the flaw shows up only
  // when the header is checked.
  TQWJAPEv2Tag bad;
  LoadTag(bad, noHeader);
  EXPECT_TRUE(bad.BadHeader());
  EXPECT_FALSE(bad.Exists());
  QByteArray huge = bytes;
  // The footer's size field lies 12 bytes into its 32, hence 20 from the end. The bytes are
  // little-endian and announce far more than the data holds.
  huge.replace(huge.size() - 20, 4, QByteArray("\xFF\xFF\xFF\x0F", 4));
  LoadTag(bad, huge);
  EXPECT_FALSE(bad.Exists());
  QByteArray lying = bytes;
  // Offset 32 is the size of the first item, now 65535. The next item cannot be located without
  // it, so Track is lost too, but the tag still counts as present.
  lying.replace(32, 4, QByteArray("\xFF\xFF\x00\x00", 4));
  LoadTag(bad, lying);
  EXPECT_TRUE(bad.Exists());
  EXPECT_EQ(bad.TagList().size(), 0u);

  TQWJAPE2TextField cover(QByteArray("Cover Art (Front)"), false);
  EXPECT_TRUE(cover.IsCopyNeeded());
  TQWJAPE2TextField title(QByteArray("Title"), false);
  EXPECT_FALSE(title.IsCopyNeeded());
}

TEST(TrailingTags, GenreAndMediaTables)
{
  const TGenreObject genres;
  EXPECT_EQ(genres.GetGenre(147), QStringLiteral("Synthpop"));
  EXPECT_TRUE(genres.GetGenre(148).isEmpty());
  // The iTunes numbering is one higher than the plain table: 18 gives Rock, which is 17 there.
  // Values outside the range are held at the ends, so 0 gives the first genre and 200 the last.
  EXPECT_EQ(genres.GetGenreiTunes(0), QStringLiteral("Blues"));
  EXPECT_EQ(genres.GetGenreiTunes(18), QStringLiteral("Rock"));
  EXPECT_EQ(genres.GetGenreiTunes(200), QStringLiteral("Synthpop"));
  EXPECT_EQ(genres.GetIndex(QStringLiteral("rock")), 17);
  // The whole name has to match, so a name that merely starts with Rock is not taken for it.
  EXPECT_EQ(genres.GetIndex(QStringLiteral("Rock and Roll")), 255);
  const TMediaObject media;
  EXPECT_EQ(media.GetMedia(65), QStringLiteral("REE/IV"));
  EXPECT_TRUE(media.GetMedia(66).isEmpty());
  // Numbers in brackets become names joined by commas, and text after them is added unless it
  // repeats the name. 300 is reduced to one byte, 44, which is Space, while 200 fits a byte but
  // has no name.
  struct Translate { const char *in, *genre; };
  for (const auto &c : {Translate{"(17)", "Rock"}, Translate{"(17)(20)", "Rock, Alternative"},
                        Translate{"(17)Hard", "Rock, Hard"}, Translate{"(17)Rock", "Rock"}, Translate{"(RX)", "RX"},
                        Translate{"Jazz", "Jazz"}, Translate{"", ""}, Translate{"(300)", "Space"}, Translate{"(200)", ""}})
    EXPECT_EQ(TID3v2TagHelper::TranslateGenre(QString::fromLatin1(c.in)), QString::fromLatin1(c.genre)) << c.in;
  EXPECT_EQ(TID3v2TagHelper::TranslateMedia(QStringLiteral("(CD/A)")), QStringLiteral("CD (Analogue transfer from media)"));
  EXPECT_EQ(TID3v2TagHelper::TranslateMedia(QStringLiteral("CD (DDD)")), QStringLiteral("CD (DDD)"));
  EXPECT_EQ(TID3v2TagHelper::ConvertID3v22Key("TSS"), QByteArray("TSST"));
  EXPECT_TRUE(TID3v2TagHelper::ConvertID3v22Key("COM").isEmpty());
  EXPECT_TRUE(TID3v2TagHelper::IsExperimentalFrame("XSOP"));
  EXPECT_FALSE(TID3v2TagHelper::IsExperimentalFrame("xsop"));
  QByteArray data("\xFF\x00\xE0\x00\xFF\x00", 6);
  // Takes out the zero that follows an FF and returns the new length. The zero after E0 stays, so
  // six bytes become four, changed in place.
  EXPECT_EQ(TID3v2TagHelper::UnsynchronizeData(data), 4);
  EXPECT_EQ(data, QByteArray("\xFF\xE0\x00\xFF", 4));
}
