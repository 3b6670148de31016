/*
 * Turns one artist record into the XML document of the summary page and keeps the path of its
 * original picture with an availability flag. ToXML combines the item's own fields with what it
 * asks of the TMIBDataOperations it is given: picture and biography by artist name, aliases,
 * members and groups by artist id. The small helpers above it build the field lines, and the
 * session supplies the charset and the picture check setting.
 */
#include "browser/artists/ArtistDBItem.h"

#include "core/helpers/DateClass.h"
#include "core/pictures/ReflectionTest.h"
#include "core/settings/TavrinSession.h"
#include "foundation/QWJXMLHelper.h"
#include "services/musicinfo/data/MIBDataOperations.h"

#include <QFileInfo>
#include <QStringList>

namespace tavrin {

namespace {

// Puts the content in as it stands, so callers escape free text first. Both arguments are replaced
// in one pass, so a "%1" inside the content stays literal.
QString FieldLine(const QString &AName, const QString &AContent)
{
  return QStringLiteral("  <field name=\"%1\" content=\"%2\"/>").arg(AName, AContent);
}

QString Escaped(const QString &AValue)
{
  return TQWJXMLHelper::PrepareXMLString(AValue);
}

// Escaped, "-" for an empty value.
QString Dashed(const QString &AValue)
{
  const QString escaped = Escaped(AValue);
  return escaped.isEmpty() ? QStringLiteral("-") : escaped;
}

// The year alone, or with its "MMDD" as a date in the user's order. The year is written with four digits so that
// month and day stay in their places for a year below 1000.
QString YearWithDate(int AYear, const QString &AMMDD, const TDateClass &ADates)
{
  if (AMMDD.isEmpty())
    return QString::number(AYear);
  // Year 987 with "0312" becomes "09870312" before the conversion; unpadded it would be "9870312",
  // with every later digit one place off.
  return ADates.ConvertString(QStringLiteral("%1").arg(AYear, 4, 10, QLatin1Char('0')) + AMMDD);
}

} // namespace

// With the check off the flag is true without touching the disk. The result is kept, so a file
// that appears or vanishes later changes nothing until the path is set again.
void TArtistDBItem::SetOriginalPicture(const QString &APath)
{
  FOriginalPicture = APath;
  FOriginalPictureAvailable =
      !TTavrinSession::GetInstance()->ArtistBrowserShowMissingOriginalPictures() || QFileInfo::exists(APath);
}

QString TArtistDBItem::ToXML(TMIBDataOperations &AData, const QString &APrefix) const
{
  QString biography;
  // This call also fills biography, which is written further down, so it has to come first.
  const QString picture = AData.GetArtistPictureAndBiography(ArtistName, biography, APrefix);

  QStringList lines;
  // The charset is only declared here; the result is still a QString, so whoever turns it into
  // bytes has to use the same one.
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n<artist name=\"%2\" id=\"%3\">\r\n<fields>")
               .arg(TTavrinSession::GetInstance()->ActiveCharset(), Escaped(ArtistName), QString::number(ArtistID));
  // Without a picture both fields are left out, not written as "-" like the empty text fields
  // below.
  if (!picture.isEmpty()) {
    lines << FieldLine(QStringLiteral("artist-picture-filename"), Escaped(picture));
    const bool reflects = TReflectionTest::PrepareForPage(picture, QStringLiteral("artist picture"));
    lines << FieldLine(QStringLiteral("canReflect"), reflects ? QStringLiteral("1") : QStringLiteral("0"));
  }
  lines << FieldLine(QStringLiteral("sort-order"), Dashed(ArtistSortOrder));
  lines << FieldLine(QStringLiteral("url"), Dashed(ArtistURL));
  lines << FieldLine(QStringLiteral("born-name"), Dashed(BornName));
  lines << FieldLine(QStringLiteral("is-artist"), IsArtist ? QStringLiteral("1") : QStringLiteral("0"));
  lines << FieldLine(QStringLiteral("country"), Dashed(CountryName));
  lines << FieldLine(QStringLiteral("country-id"), QString::number(CountryID));
  const TDateClass dates;
  lines << FieldLine(QStringLiteral("formed-year"), QString::number(FormedYear));
  lines << FieldLine(QStringLiteral("formed-date"), Escaped(YearWithDate(FormedYear, FormedDate, dates)));
  lines << FieldLine(QStringLiteral("disbanded-year"), QString::number(DisbandedYear));
  lines << FieldLine(QStringLiteral("disbanded-date"), Escaped(YearWithDate(DisbandedYear, DisbandedDate, dates)));
  lines << FieldLine(QStringLiteral("tracks-from-artist"), QString::number(TrackCount));
  // The biography is element text in a CDATA section, not an attribute, so it bypasses FieldLine
  // and Escaped.
  lines << QStringLiteral("<field name=\"biography\">%1</field>").arg(TQWJXMLHelper::CDATA(TQWJXMLHelper::WSToHTML(biography)));
  lines << AData.GetAkaFromArtistIDAsXML(ArtistID);
  lines << AData.GetMembersListByArtistIDAsXML(ArtistID);
  lines << AData.GetMemberOfListByArtistIDAsXML(ArtistID);
  lines << QStringLiteral("</fields>") << QStringLiteral("</artist>");
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace tavrin
