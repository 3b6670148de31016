// The album item's visual field texts as a table, and its album document: hostile names, reviews and release
// types stay well formed (xmllint reads every document back) and keep their values.

#include "browser/albums/DBAlbumItem.h"
#include "core/settings/TavrinSession.h"

#include "browser/BrowserTestLibrary.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLocale>

namespace tavrin::test {
namespace {

// Hands ToXML fixed answers in place of a database, whatever album id it asks for. Left at its
// defaults it plays an album with no review, no genres and no picture.
class TFixedSources : public TAlbumXMLSources
{
public:
  QString Review;
  QStringList Genres;
  QByteArray Picture;
  // Paths that WriteAlbumPicture really filled, in call order. The tests find the picture file
  // through it, check how often it was written and remove it afterwards.
  QStringList Written;
  QString AlbumReview(int) override { return Review; }
  QStringList AlbumGenres(int) override { return Genres; }
  bool WriteAlbumPicture(int, const QString &AFilename) override
  {
    // An empty Picture stands for an album without one: no file appears, Written stays empty and
    // false tells the caller so.
    if (Picture.isEmpty())
      return false;
    WriteAll(AFilename, Picture);
    Written << AFilename;
    return true;
  }
};

// Only these fields are filled. Subtitle, publisher, release year and lend-out values stay at
// their defaults, and the tests below count on them reading as "N/A" or being left out.
TDBAlbumItem SampleItem()
{
  TDBAlbumItem item;
  item.AlbumID = 7;
  item.Album = QStringLiteral("Blue");
  item.Artist = QStringLiteral("Band");
  item.AlbumSortOrder = QStringLiteral("Blue, The");
  item.ArtistSortOrder = QStringLiteral("Band, The");
  item.TotalItems = 12;
  item.TotalSize = 84;
  // Seconds: 3725 is 62 minutes and 5 seconds, shown as "62:05" in the field text and as
  // "01:02:05" in the document.
  item.TotalLength = 3725;
  item.TotalCDs = 2;
  item.AddedDate = QDateTime(QDate(2020, 5, 17), QTime(10, 0));
  return item;
}

// xmllint's reading of the document with an XPath; empty and a failure when it is not well formed.
QString XPath(const QString &ADocument, const QString &AExpression)
{
  const QString file = MakeTempDir(QStringLiteral("albumxml")) + QStringLiteral("/album.xml");
  WriteAll(file, ADocument.toUtf8());
  QByteArray out;
  const int rc = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), AExpression, file}, &out);
  // EXPECT and not ASSERT, because gtest's fatal checks can't be used in a function that returns a
  // value. The whole document is printed on failure.
  EXPECT_EQ(rc, 0) << ADocument.toStdString();
  // xmllint ends its output with a line break. Just that one character goes, so blanks that belong
  // to the value survive, such as the one at the end of the hostile album name below.
  return QString::fromUtf8(out).chopped(out.endsWith('\n') ? 1 : 0);
}

TEST(AlbumItem, VisualFieldTexts)
{
  TTavrinTranslationEngine::SetInstance(&TestTranslation());
  TTavrinSession &session = *TTavrinSession::GetInstance();
  // The session is one object for the whole process, so both flags are set here and not assumed;
  // they are put back at the end too.
  session.SetUseSortOrder(false);
  session.SetSortOrderDisplaySortValue(false);
  TDBAlbumItem item = SampleItem();
  struct TRow
  {
    TAlbumBrowserVisualField Field;
    QString Expected;
  };
  // Every "N/A" row is a value SampleItem leaves unset. The undefined field is the exception: it
  // gives an empty text and not "N/A".
  const TRow rows[] = {
      {avfUndefined, QString()},
      {avfAlbum, QStringLiteral("Blue")},
      {avfAlbumSortOrder, QStringLiteral("Blue, The")},
      {avfArtist, QStringLiteral("Band")},
      {avfArtistSortOrder, QStringLiteral("Band, The")},
      {avfAlbumSubtitle, QStringLiteral("N/A")},
      {avfLentOutTo, QStringLiteral("N/A")},
      {avfPartOfSeries, QStringLiteral("N/A")},
      {avfPublisher, QStringLiteral("N/A")},
      {avfRelYear, QStringLiteral("N/A")},
      {avfLength, QStringLiteral("62:05")},
      {avfTotalCDs, QStringLiteral("2")},
      {avfTracks, QStringLiteral("12")},
      {avfSize, QStringLiteral("84 Mb")},
      {avfAddedDate, QLocale().toString(QDate(2020, 5, 17), QLocale::ShortFormat)},
  };
  for (const TRow &row : rows)
    EXPECT_EQ(item.GetFieldValueByType(row.Field), row.Expected) << int(row.Field);
  // The same item now gets the values it lacked, so the "N/A" texts must give way. The lend-out
  // date is already a text and goes in front of the name as it is.
  item.ReleaseYear = 1999;
  item.LendOutTo = QStringLiteral("Ann");
  item.LendOutDate = QStringLiteral("1/2/24");
  item.Subtitle = QStringLiteral("Live");
  EXPECT_EQ(item.GetFieldValueByType(avfRelYear), QStringLiteral("1999"));
  EXPECT_EQ(item.GetFieldValueByType(avfLentOutTo), QStringLiteral("1/2/24 (Ann)"));
  // The subtitle follows the album in square brackets: "Blue" and "Live" give "Blue [Live]".
  EXPECT_EQ(item.AlbumName(), QStringLiteral("Blue [Live]"));
  EXPECT_EQ(TDBAlbumItem::GetFieldNameByType(avfRelYear), QStringLiteral("Release Year"));
  EXPECT_EQ(TDBAlbumItem::GetFieldNameByType(avfUndefined), QString());

  // Sort-order display takes both session flags.
  session.SetUseSortOrder(true);
  // With just the first of the two flags on, the plain name is still shown.
  EXPECT_EQ(item.GetFieldValueByType(avfAlbum), QStringLiteral("Blue"));
  session.SetSortOrderDisplaySortValue(true);
  EXPECT_EQ(item.GetFieldValueByType(avfAlbum), QStringLiteral("Blue, The"));
  EXPECT_EQ(item.GetFieldValueByType(avfArtist), QStringLiteral("Band, The"));
  session.SetUseSortOrder(false);
  session.SetSortOrderDisplaySortValue(false);
}

TEST(AlbumItem, DocumentWithoutPictureOrValues)
{
  TDBAlbumItem item = SampleItem();
  TFixedSources sources;
  const QString xml = item.ToXML(sources, QStringLiteral("sum_"));
  // Compared as raw text and not through XPath, since this pins the line breaks (CR LF) and the
  // order of the attributes, which a parser would hide.
  EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<album name=\"Blue\" id=\"7\">\r\n<fields>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("  <field name=\"length\" content=\"01:02:05\"/>")));
  // An item that was never rated gives -1, without the "rating" prefix that a rated one gets in
  // the next test.
  EXPECT_TRUE(xml.contains(QStringLiteral("  <field name=\"rating\" content=\"-1\"/>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("  <field name=\"release-type\" content=\"0\"/>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("  <field name=\"release-type-text\" content=\"\"/>")));
  // The slash of "N/A" is written as a character reference, so a raw comparison must look for that
  // form; a parser turns it back into a slash.
  EXPECT_TRUE(xml.contains(QStringLiteral("  <field name=\"release-year\" content=\"N&#47;A\"/>")));
  // No picture was written, so both picture fields are missing altogether, not present with an
  // empty value.
  EXPECT_FALSE(xml.contains(QStringLiteral("album-picture-filename")));
  EXPECT_FALSE(xml.contains(QStringLiteral("canReflect")));
  // Never lent out: no lend-out date line at all.
  EXPECT_FALSE(xml.contains(QStringLiteral("lend-out")));
  EXPECT_EQ(XPath(xml, QStringLiteral("string(/album/@id)")), QStringLiteral("7"));
}

TEST(AlbumItem, HostileValuesStayWellFormed)
{
  TTavrinTranslationEngine::SetInstance(&TestTranslation());
  TDBAlbumItem item = SampleItem();
  // XML 1.0 has no way to write the control character at the end, not even as a reference. It has
  // to be dropped, and the value read back ends with the blank before it.
  item.Album = QStringLiteral("Tom & \"Jerry\" <live> \x01");
  // "]]>" would end a CDATA section early. It is tried in an attribute here, and in the element
  // texts of the picture path and the review below.
  item.Artist = QStringLiteral("AC/DC's ]]> band");
  item.Publisher = QStringLiteral("Label\x07 & Co");
  // The picture path gets a backslash before each quote and each backslash: it's becomes it\'s and
  // x\y becomes x\\y. That is part of the value and is still there after parsing.
  item.SetOriginalPicture(QStringLiteral("/music/it's/x\\y ]]> z.jpg"));
  item.AverageRating = 255;
  item.ReleaseType = 14;
  item.LendOutTo = QStringLiteral("<Ann>");
  item.LendOutDate = QStringLiteral("1/2/24");
  TFixedSources sources;
  sources.Review = QStringLiteral("Great ]]> <b>record</b>\x02 & more");
  sources.Genres = {QStringLiteral("Rock & Roll"), QStringLiteral("\"Noise\"")};
  // Two JPEG start bytes and four letters: enough to be written to a .jpg file, but no image that
  // can be decoded. That is why canReflect is present below, with the value 0.
  sources.Picture = QByteArray("\xff\xd8jpeg", 6);
  const QString xml = item.ToXML(sources, QStringLiteral("sum_"));
  EXPECT_EQ(XPath(xml, QStringLiteral("string(/album/@name)")), QStringLiteral("Tom & \"Jerry\" <live> "));
  EXPECT_EQ(XPath(xml, QStringLiteral("string(//field[@name='artist']/@content)")), QStringLiteral("AC/DC's ]]> band"));
  EXPECT_EQ(XPath(xml, QStringLiteral("string(//field[@name='picture'])")),
            QStringLiteral("/music/it\\'s/x\\\\y ]]> z.jpg"));
  EXPECT_EQ(XPath(xml, QStringLiteral("string(//field[@name='review'])")),
            QStringLiteral("Great ]]> <b>record</b> & more"));
  EXPECT_EQ(XPath(xml, QStringLiteral("string(//field[@name='rating']/@content)")), QStringLiteral("rating10"));
  EXPECT_EQ(XPath(xml, QStringLiteral("string(//field[@name='release-type']/@content)")), QStringLiteral("rt14"));
  EXPECT_EQ(XPath(xml, QStringLiteral("string(//field[@name='release-type-text']/@content)")), QStringLiteral("EP"));
  EXPECT_EQ(XPath(xml, QStringLiteral("string(//field[@name='lend-out-to']/@content)")), QStringLiteral("<Ann>"));
  EXPECT_EQ(XPath(xml, QStringLiteral("count(//genre)")), QStringLiteral("2"));
  EXPECT_EQ(XPath(xml, QStringLiteral("string(//genre[1]/@name)")), QStringLiteral("Rock & Roll"));
  // Fatal on a wrong count, since front() on an empty list is undefined.
  ASSERT_EQ(sources.Written.size(), 1);
  EXPECT_TRUE(sources.Written.front().endsWith(QStringLiteral(".jpg")));
  EXPECT_EQ(XPath(xml, QStringLiteral("string(//field[@name='album-picture-filename']/@content)")),
            sources.Written.front());
  EXPECT_EQ(XPath(xml, QStringLiteral("string(//field[@name='canReflect']/@content)")), QStringLiteral("0"));
  // ToXML leaves the picture file in place for whoever reads the document, so the test has to
  // remove it.
  QFile::remove(sources.Written.front());
}

// A thumbnail with white rows at its bottom suits the reflection: its file is moved down onto the bottom edge
// first; one whose twelve bottom rows are white does not.
TEST(AlbumItem, AThumbnailWithAFewWhiteRowsGetsTheReflection)
{
  for (const int white : {4, 12}) {
    const QByteArray jpeg = WhiteRowsThumbnail(white);
    ASSERT_FALSE(jpeg.isEmpty());
    TDBAlbumItem item = SampleItem();
    TFixedSources sources;
    sources.Picture = jpeg;
    const QString xml = item.ToXML(sources, QStringLiteral("sum_"));
    ASSERT_EQ(sources.Written.size(), 1);
    EXPECT_EQ(XPath(xml, QStringLiteral("string(//field[@name='canReflect']/@content)")),
              white < 12 ? QStringLiteral("1") : QStringLiteral("0"))
        << white;
    // Read from disk after ToXML, because the move changes the file itself and not just the
    // document.
    const QImage written(sources.Written.front());
    ASSERT_EQ(written.size(), QSize(128, 128));
    // Moved: white on top, the picture down to the last row; left alone: white at the bottom still.
    EXPECT_EQ(qRed(written.pixel(64, 1)) > 235, white < 12) << white;
    // JPEG is lossy, so limits are used and not exact colours: red above 235 counts as white,
    // below 100 as picture. Comparing with white < 12 lets one line serve both runs, true for 4
    // and false for 12.
    EXPECT_EQ(qRed(written.pixel(64, 126)) < 100, white < 12) << white;
    QFile::remove(sources.Written.front());
  }
}

} // namespace
} // namespace tavrin::test
