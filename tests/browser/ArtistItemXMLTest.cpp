// The artist record's document as the summary page reads it, from a small library: the picture lines only for an
// artist with a stored picture (its reflection decided on the thumbnail written), "-" for empty texts, hostile
// and accented names, an unknown name, the relation lists. xmllint reads every document back.

#include "browser/artists/ArtistDBItem.h"
#include "core/settings/TavrinSession.h"
#include "services/musicinfo/data/MIBDataOperations.h"

#include "browser/BrowserTestLibrary.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

namespace tavrin::test {
namespace {

// xmllint's answer to an XPath over the document; a failure when the document is not well formed.
QString ArtistXPath(const QString &AFile, const QString &AExpression)
{
  // EXPECT rather than ASSERT, because ASSERT cannot return from a function with a result; after a
  // failure the caller still gets whatever was printed. Callers wrap paths in string() or count(),
  // as xmllint exits non-zero for a bare path that matches no node.
  QByteArray out;
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), AExpression, AFile}, &out), 0)
      << qPrintable(AExpression);
  // xmllint ends its answer with a newline, so "Anna\n" becomes "Anna" and a lone newline becomes
  // the empty string. Just that one character goes; trailing spaces stay, which the sort order
  // "Co, Nina & " relies on.
  return QString::fromUtf8(out).chopped(out.endsWith('\n') ? 1 : 0);
}

TEST(ArtistItemXML, EdgeCasesReadBackByXmllint)
{
  if (!HaveProgram(QStringLiteral("xmllint")))
    GTEST_SKIP() << "xmllint is needed";
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));  // dd/MM/yyyy
  // A shared_ptr runs its deleter even for a null pointer, which unique_ptr does not, so the old
  // default locale also comes back when an ASSERT leaves the test early.
  const std::shared_ptr<void> restore(nullptr, [before](void *) { QLocale::setDefault(before); });
  // Declared before the connection, so destruction in reverse order closes the database before its
  // directory is deleted.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::unique_ptr<TAdoConnection> library = OpenSqliteLibrary(dir.filePath(QStringLiteral("library.db")));
  TAdoConnection &con = *library;
  // The biography holds a control character that XML 1.0 forbids and the "]]>" that would end a
  // CDATA section. The expected text lacks just the \x01; markup and "]]>" must survive.
  con.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistPicture, Biography) VALUES "
                             "(1, 'Nina & Co', ?, ?)"),
              {WhiteRowsThumbnail(4), QStringLiteral("Born <b>here</b>\x01 ]]> end")});
  con.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistPicture) VALUES (2, ?, ?)"),
              {QStringLiteral("Rock 'n' Roll Band"), WhiteRowsThumbnail(12)});
  con.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (3, 'Plain')"));
  TMIBDataOperations mib(con);
  mib.AddAkaToArtist(1, QStringLiteral("N & C"));
  // Anna has no row of her own yet. The two relation kinds cover both directions: she is listed as
  // a member of artist 1, and he as a group she belongs to, which the end of the test reads from
  // her side.
  mib.AddRelationToArtist(1, QStringLiteral("Anna"), MIBRelation::GroupMembers, MIBRelation::MemberOf);

  struct TRow
  {
    const char *Case;
    TArtistDBItem Item;
    // XPath returns decoded text, so this escaped form can be checked only against the raw string.
    QString RawName;      // the name attribute as written
    // "0" differs from empty: the picture lines are there, but canReflect is 0.
    QString Reflect;      // empty: no picture lines
    QString FirstField;
    QString SortOrder, Url, Country, FormedDate, DisbandedDate;
    QString Biography;
  };
  TArtistDBItem nina;
  nina.ArtistID = 1;
  nina.ArtistName = QStringLiteral("Nina & Co");
  nina.ArtistSortOrder = QStringLiteral("Co, Nina & ");
  nina.ArtistURL = QStringLiteral("https://example.org/?a=1&b='2'");
  nina.BornName = QStringLiteral("Nina");
  nina.CountryName = QStringLiteral("Deutschland");
  // Year and month-day text combine through the locale's short format: 1974 with "0406" reads
  // 06/04/1974, and 987 with "0102" reads 02/01/0987, the year padded to four digits. A year alone
  // stays bare, as 2001 below, and no year gives "0".
  nina.FormedYear = 1974;
  nina.FormedDate = QStringLiteral("0406");
  nina.DisbandedYear = 987;
  nina.DisbandedDate = QStringLiteral("0102");
  nina.IsArtist = true;
  nina.TrackCount = 12;
  TArtistDBItem band;
  band.ArtistID = 2;
  band.ArtistName = QStringLiteral("Rock 'n' Roll Band");
  TArtistDBItem plain;
  plain.ArtistID = 3;
  plain.ArtistName = QStringLiteral("Plain");
  // Id 77 has no row in the library, so the name must come from the item itself. The ë is expected
  // as a numeric reference, 0xEB being 235.
  TArtistDBItem unknown;
  unknown.ArtistID = 77;
  unknown.ArtistName = QStringLiteral("Zo\u00eb");
  unknown.FormedYear = 2001;
  const TRow rows[] = {
      {"picture that reflects, ampersand, dates", nina, QStringLiteral("Nina &amp; Co"), QStringLiteral("1"),
       QStringLiteral("artist-picture-filename"), QStringLiteral("Co, Nina & "),
       QStringLiteral("https://example.org/?a=1&b='2'"), QStringLiteral("Deutschland"), QStringLiteral("06/04/1974"),
       QStringLiteral("02/01/0987"), QStringLiteral("Born <b>here</b> ]]> end")},
      {"picture with twelve white rows, apostrophe, empty texts", band, QStringLiteral("Rock &apos;n&apos; Roll Band"),
       QStringLiteral("0"), QStringLiteral("artist-picture-filename"), QStringLiteral("-"), QStringLiteral("-"),
       QStringLiteral("-"), QStringLiteral("0"), QStringLiteral("0"), QString()},
      {"no picture", plain, QStringLiteral("Plain"), QString(), QStringLiteral("sort-order"), QStringLiteral("-"),
       QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("0"), QStringLiteral("0"), QString()},
      {"unknown name, accented", unknown, QStringLiteral("Zo&#235;"), QString(), QStringLiteral("sort-order"),
       QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("2001"), QStringLiteral("0"),
       QString()},
  };
  for (const TRow &r : rows) {
    SCOPED_TRACE(r.Case);
    const QString xml = r.Item.ToXML(mib, QStringLiteral("artisttest_"));
    const QString file = dir.filePath(QStringLiteral("artist.xml"));
    QFile::remove(file);
    WriteAll(file, xml.toUtf8());
    // Compared as raw text because a parser would hide what matters here: it turns CRLF into LF
    // and resolves the entities in the name.
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<artist name=\"") +
                               r.RawName + QStringLiteral("\" id=\"") + QString::number(r.Item.ArtistID) +
                               QStringLiteral("\">\r\n<fields>\r\n")))
        << qPrintable(xml);
    EXPECT_EQ(ArtistXPath(file, QStringLiteral("string(/artist/@name)")), r.Item.ArtistName);
    EXPECT_EQ(ArtistXPath(file, QStringLiteral("string(/artist/fields/field[1]/@name)")), r.FirstField);
    // string() over no match yields an empty string, so this also works for rows without a
    // picture.
    const QString picture = ArtistXPath(file, QStringLiteral("string(//field[@name='artist-picture-filename']/@content)"));
    EXPECT_EQ(ArtistXPath(file, QStringLiteral("count(//field[@name='canReflect'])")),
              r.Reflect.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    if (!r.Reflect.isEmpty()) {
      EXPECT_EQ(ArtistXPath(file, QStringLiteral("string(//field[@name='canReflect']/@content)")), r.Reflect);
      EXPECT_TRUE(QFileInfo(picture).fileName().startsWith(QStringLiteral("artisttest_{"))) << qPrintable(picture);
      // The thumbnail that reflects is moved down onto its bottom edge (its top rows white now); the other one is
      // left as it was stored.
      const QImage written(picture);
      // ASSERT, since the pixel reads below need a loaded image; rows 1 and 126 lie just inside
      // the 0 to 127 range.
      ASSERT_EQ(written.size(), QSize(128, 128));
      const bool reflects = r.Reflect == QLatin1String("1");
      // Both checks flip together: a reflecting picture has a white top and a dark bottom, the
      // other neither.
      EXPECT_EQ(written.pixelColor(64, 1).lightness() > 235, reflects);
      EXPECT_EQ(written.pixelColor(64, 126).lightness() < 100, reflects);
      QFile::remove(picture);
    } else {
      EXPECT_TRUE(picture.isEmpty());
    }
    const auto content = [&](const char *AName) {
      return ArtistXPath(file, QStringLiteral("string(//field[@name='%1']/@content)").arg(QLatin1String(AName)));
    };
    EXPECT_EQ(content("sort-order"), r.SortOrder);
    EXPECT_EQ(content("url"), r.Url);
    EXPECT_EQ(content("country"), r.Country);
    EXPECT_EQ(content("formed-date"), r.FormedDate);
    EXPECT_EQ(content("disbanded-date"), r.DisbandedDate);
    EXPECT_EQ(content("is-artist"), r.Item.IsArtist ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(content("tracks-from-artist"), QString::number(r.Item.TrackCount));
    // The biography is the element's own text, not a content attribute, so the lambda above cannot
    // fetch it.
    EXPECT_EQ(ArtistXPath(file, QStringLiteral("string(//field[@name='biography'])")), r.Biography);
    // The lists are expected even for artists without relations, where they are simply empty.
    EXPECT_EQ(ArtistXPath(file, QStringLiteral("count(/artist/fields/aka-list)+count(/artist/fields/member-list)+"
                                         "count(/artist/fields/member-of-list)")),
              QStringLiteral("3"));
  }
  // The relation lists name the related artists.
  const QString file = dir.filePath(QStringLiteral("artist.xml"));
  // The loop left the last row's document in this file, so Nina's is written again before her
  // lists are read.
  WriteAll(file, nina.ToXML(mib, QStringLiteral("artisttest_")).toUtf8());
  EXPECT_EQ(ArtistXPath(file, QStringLiteral("string(//aka-list/aka/@name)")), QStringLiteral("N & C"));
  EXPECT_EQ(ArtistXPath(file, QStringLiteral("string(//member-list/member/@name)")), QStringLiteral("Anna"));
  TArtistDBItem anna;
  // The test never chose an id for Anna, so it is looked up by the name given to the relation.
  anna.ArtistID = mib.GetArtistID(QStringLiteral("Anna"), false);
  anna.ArtistName = QStringLiteral("Anna");
  WriteAll(file, anna.ToXML(mib, QString()).toUtf8());
  EXPECT_EQ(ArtistXPath(file, QStringLiteral("string(//member-of-list/member-of/@name)")), QStringLiteral("Nina & Co"));
}

} // namespace
} // namespace tavrin::test
