/*
 * Turns one album's stored values into display text and into an XML document. GetFieldValueByType
 * answers plain text for a single visual field, while ToXML writes the whole album and fetches the
 * review, genres and picture through TAlbumXMLSources. The small helpers split the work: the
 * FieldLine functions insert their content unchanged, so text has to be escaped before it reaches
 * them. Both outputs follow the session's sort-order settings when they show the album or artist
 * name.
 */
#include "browser/albums/DBAlbumItem.h"

#include "core/global/Z9Global.h"
#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/pictures/ReflectionTest.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/QWJXMLHelper.h"

#include <QFileInfo>
#include <QLocale>

namespace tavrin {

namespace {

const QString kNotAvailable = QStringLiteral("N/A");
// Already in escaped form: an XML reader turns the character reference back into a slash. It goes
// straight into a field line and must not pass through Escaped again.
const QString kNotAvailableXML = QStringLiteral("N&#47;A");

bool SortOrderDisplay()
{
  const TTavrinSession &session = *TTavrinSession::GetInstance();
  return session.UseSortOrder() && session.SortOrderDisplaySortValue();
}

QString OrNotAvailable(const QString &AValue)
{
  return AValue.isEmpty() ? kNotAvailable : AValue;
}

QString Escaped(const QString &AValue)
{
  return TQWJXMLHelper::PrepareXMLString(AValue);
}

QString EscapedOrNA(const QString &AValue)
{
  return AValue.isEmpty() ? kNotAvailableXML : Escaped(AValue);
}

// Text inside a CDATA section: characters XML does not allow are dropped, and "]]>" is split over two sections
// so the section cannot end early.
QString CData(const QString &AValue)
{
  QString clean;
  clean.reserve(AValue.size());
  for (QChar c : AValue) {
    const char16_t u = c.unicode();
    if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
      continue;
    if (u == 0xFFFE || u == 0xFFFF)
      continue;
    clean += c;
  }
  // Runs after the filter, because dropping a control character from between "]]" and ">" could
  // create a new terminator. "a]]>b" becomes "a]]]]><![CDATA[>b", which a reader joins back to
  // "a]]>b".
  clean.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
  return QStringLiteral("<![CDATA[") + clean + QStringLiteral("]]>");
}

QString FieldLine(const QString &AName, const QString &AContent)
{
  // The two-argument arg fills both markers in one pass, so a "%1" inside the content is kept as
  // text.
  return QStringLiteral("  <field name=\"%1\" content=\"%2\"/>").arg(AName, AContent);
}

QString FieldLine(const QString &AName, qint64 AContent)
{
  return FieldLine(AName, QString::number(AContent));
}

} // namespace

QString AlbumReleaseTypeName(int AReleaseType)
{
  const TTavrinTranslationEngine &engine = TTavrinTranslationEngine::GetInstance();
  // MaxCount is an exclusive bound, and 0 stands for no release type, so both ends give an empty
  // name instead of a lookup out of range.
  if (AReleaseType <= 0 || AReleaseType >= TReleaseTypeFields::MaxCount(engine))
    return QString();
  return TReleaseTypeFields::GetReleaseTypeName(engine, AReleaseType);
}

QString AlbumLengthMinutes(int ASeconds)
{
  // A negative length counts as zero. The width of 2 is a minimum, so 59 gives "00:59" and 6000
  // gives "100:00".
  const int seconds = qMax(0, ASeconds);
  return QStringLiteral("%1:%2")
      .arg(seconds / 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TDBAlbumItem::SetOriginalPicture(const QString &APath)
{
  // The disk is touched only when the session asks for missing pictures to be shown; otherwise the
  // picture counts as available unchecked. The flag is a snapshot from this call and does not
  // follow the file afterwards.
  FOriginalPicture = APath;
  if (TTavrinSession::GetInstance()->AlbumBrowserShowMissingOriginalPictures())
    FOriginalPictureAvailable = QFileInfo::exists(APath);
  else
    FOriginalPictureAvailable = true;
}

QString TDBAlbumItem::AlbumName() const
{
  return Subtitle.isEmpty() ? Album : Album + QStringLiteral(" [") + Subtitle + QLatin1Char(']');
}

QString TDBAlbumItem::GetFieldValueByType(TAlbumBrowserVisualField AType) const
{
  // There is no default case, so a value outside the listed fields ends at the empty string below.
  switch (AType) {
    case avfUndefined:
      return QString();
    case avfAlbum:
      // Album and artist names come back as stored, even when empty; the "N/A" text is used by the
      // optional fields further down.
      return SortOrderDisplay() ? AlbumSortOrder : Album;
    case avfAlbumSortOrder:
      return AlbumSortOrder;
    case avfArtist:
      return SortOrderDisplay() ? ArtistSortOrder : Artist;
    case avfArtistSortOrder:
      return ArtistSortOrder;
    case avfAlbumSubtitle:
      return OrNotAvailable(Subtitle);
    case avfLentOutTo:
      // The borrower decides whether the album counts as lent out; the date alone is not shown.
      return LendOutTo.isEmpty() ? kNotAvailable : LendOutDate + QStringLiteral(" (") + LendOutTo + QLatin1Char(')');
    case avfPartOfSeries:
      return OrNotAvailable(PartOfSeries);
    case avfPublisher:
      return OrNotAvailable(Publisher);
    case avfRelYear:
      return ReleaseYear > 0 ? QString::number(ReleaseYear) : kNotAvailable;
    case avfLength:
      return AlbumLengthMinutes(TotalLength);
    case avfTotalCDs:
      return QString::number(TotalCDs);
    case avfTracks:
      return QString::number(TotalItems);
    case avfSize:
      return QString::number(TotalSize) + QStringLiteral(" Mb");
    case avfAddedDate:
      return QLocale().toString(AddedDate.date(), QLocale::ShortFormat);
  }
  return QString();
}

QString TDBAlbumItem::GetFieldNameByType(TAlbumBrowserVisualField AType)
{
  // The upper bound keeps a number past the last field from being used as an index into the
  // translated names.
  if (AType == avfUndefined || AType > kAlbumBrowserVisualFieldLast)
    return QString();
  return TTavrinTranslationEngine::GetInstance().AlbumBrowserNameString(int(AType));
}

QString TDBAlbumItem::ToXML(TAlbumXMLSources &ASources, const QString &APrefix) const
{
  // A name is reserved first and the picture written to it. With no picture the name is cleared,
  // and the empty name is what later leaves out the picture fields.
  QString pictureFile = Glo()->GetUniquePictureFilename(QStringLiteral("jpg"), APrefix);
  if (!ASources.WriteAlbumPicture(AlbumID, pictureFile))
    pictureFile.clear();

  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  lines << QStringLiteral("<album name=\"%1\" id=\"%2\">")
               .arg(Escaped(SortOrderDisplay() ? AlbumSortOrder : Album))
               .arg(AlbumID);
  lines << QStringLiteral("<fields>");
  const QString artist = SortOrderDisplay() ? ArtistSortOrder : Artist;
  lines << FieldLine(QStringLiteral("artist"), EscapedOrNA(artist));
  lines << FieldLine(QStringLiteral("items"), TotalItems);
  lines << FieldLine(QStringLiteral("size"), TotalSize);
  // Hours are split off here, unlike in AlbumLengthMinutes: 3725 seconds give 1, 62 % 60 = 2 and
  // 5, so "01:02:05".
  const int length = qMax(0, TotalLength);
  lines << FieldLine(QStringLiteral("length"), QStringLiteral("%1:%2:%3")
                                                   .arg(length / 3600, 2, 10, QLatin1Char('0'))
                                                   .arg(length / 60 % 60, 2, 10, QLatin1Char('0'))
                                                   .arg(length % 60, 2, 10, QLatin1Char('0')));
  QString picturePath = FOriginalPicture;
  // Backslashes are doubled before the quotes are escaped; the other way round, the backslash put
  // before a quote would be doubled as well. C:\it's becomes C:\\it\'s.
  picturePath.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  picturePath.replace(QLatin1Char('\''), QStringLiteral("\\'"));
  lines << QStringLiteral("  <field name=\"picture\">%1</field>").arg(CData(picturePath));
  // An unrated album writes the number -1 in place of a rating name.
  if (AverageRating != 0)
    lines << FieldLine(QStringLiteral("rating"), QStringLiteral("rating%1").arg(TQWJClassHelper::DownsizeRating(AverageRating)));
  else
    lines << FieldLine(QStringLiteral("rating"), -1);
  // The plain 0 in the other branch picks the qint64 overload, since an integer conversion ranks
  // above building a QString from a null pointer.
  if (ReleaseType != 0)
    lines << FieldLine(QStringLiteral("release-type"), QStringLiteral("rt%1").arg(ReleaseType));
  else
    lines << FieldLine(QStringLiteral("release-type"), 0);
  // Empty for type 0 and for unknown types, which leaves the content attribute empty rather than
  // "N/A".
  const QString releaseTypeText = AlbumReleaseTypeName(ReleaseType);
  lines << FieldLine(QStringLiteral("release-type-text"), Escaped(releaseTypeText));
  lines << FieldLine(QStringLiteral("total-cds"), TotalCDs);
  lines << FieldLine(QStringLiteral("release-year"), ReleaseYear > 0 ? QString::number(ReleaseYear) : kNotAvailableXML);
  lines << FieldLine(QStringLiteral("sort-order"), EscapedOrNA(AlbumSortOrder));
  lines << FieldLine(QStringLiteral("subtitle"), EscapedOrNA(Subtitle));
  lines << FieldLine(QStringLiteral("publisher"), EscapedOrNA(Publisher));
  lines << FieldLine(QStringLiteral("part-of-series"), EscapedOrNA(PartOfSeries));
  // Both picture fields are left out together when no picture was written. The reflection test
  // gets the plain file name, not the escaped one, because it opens the file.
  if (!pictureFile.isEmpty()) {
    QString file = Escaped(pictureFile);
    file.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    lines << FieldLine(QStringLiteral("album-picture-filename"), file);
    // A thumbnail that suits the pages' reflection is moved down onto its bottom edge first; one that cannot be
    // read as a JPEG gets none.
    const bool reflects = TReflectionTest::PrepareForPage(pictureFile, QStringLiteral("album picture"));
    lines << FieldLine(QStringLiteral("canReflect"), reflects ? QStringLiteral("1") : QStringLiteral("0"));
  }
  // The two lend-out fields are independent and simply missing when empty, unlike the fields above
  // that write "N/A".
  if (!LendOutTo.isEmpty())
    lines << FieldLine(QStringLiteral("lend-out-to"), Escaped(LendOutTo));
  if (!LendOutDate.isEmpty())
    lines << FieldLine(QStringLiteral("lend-out-date"), Escaped(LendOutDate));
  // The review is converted to HTML first and then wrapped, so its tags reach the reader as text
  // and not as elements of this document.
  lines << QStringLiteral("<field name=\"review\">%1</field>")
               .arg(CData(TQWJXMLHelper::WSToHTML(ASources.AlbumReview(AlbumID))));
  lines << QStringLiteral("<genres>");
  for (const QString &genre : ASources.AlbumGenres(AlbumID))
    lines << QStringLiteral("<genre name=\"%1\"/>").arg(Escaped(genre));
  lines << QStringLiteral("</genres>");
  lines << QStringLiteral("</fields>");
  lines << QStringLiteral("</album>");
  // The header names UTF-8 but the result is a QString, so whoever stores it has to encode it as
  // UTF-8. No line break follows the last line.
  return lines.join(QStringLiteral("\r\n"));
}

} // namespace tavrin
