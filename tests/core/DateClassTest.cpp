/*
 * Checks how dates move between the stored form, an eight-digit yyyyMMdd number or text, and the
 * edit forms that follow a short date format. A TDateClass is built from such a format and derives
 * its masks, field order and separator from it; the conversions then use these. The last test
 * covers parsing of ISO 8601 text into separate fields, which does not depend on that format.
 */
#include "core/helpers/DateClass.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(DateClass, MasksFollowTheShortDateFormat)
{
  // One-letter day and month fields and two-digit years are widened, so "d/M/yy" gives DD/MM/YYYY.
  // DateString is 1 January 2001 as bare digits in the order of the format: 01012001, or 20010101
  // when the year leads.
  const struct
  {
    const char16_t *Format, *Mask, *Order, *DateMask, *OrgDateMask, *NumericalMask, *DateString;
  } cases[] = {
      {u"dd.MM.yyyy", u"DD.MM.YYYY", u"D.M.Y", u"!99.99;1;0", u"DD.MM", u"!99.99.9999;1;0", u"01012001"},
      {u"M/d/yyyy", u"MM/DD/YYYY", u"M/D/Y", u"!99/99;1;0", u"MM/DD", u"!99/99/9999;1;0", u"01012001"},
      {u"yyyy-MM-dd", u"YYYY-MM-DD", u"Y-M-D", u"!99-99;1;0", u"MM-DD", u"!9999-99-99;1;0", u"20010101"},
      {u"d/M/yy", u"DD/MM/YYYY", u"D/M/Y", u"!99/99;1;0", u"DD/MM", u"!99/99/9999;1;0", u"01012001"},
  };
  for (const auto &c : cases) {
    const TDateClass d(QString::fromUtf16(c.Format));
    SCOPED_TRACE(QString::fromUtf16(c.Format).toStdString());
    EXPECT_EQ(d.Mask(), QString::fromUtf16(c.Mask));
    EXPECT_EQ(d.Order(), QString::fromUtf16(c.Order));
    EXPECT_EQ(d.DateMask(), QString::fromUtf16(c.DateMask));
    EXPECT_EQ(d.OrgDateMask(), QString::fromUtf16(c.OrgDateMask));
    EXPECT_EQ(d.NumericalMask(), QString::fromUtf16(c.NumericalMask));
    EXPECT_EQ(d.DateString(), QString::fromUtf16(c.DateString));
  }
  EXPECT_EQ(TDateClass(u"M/d/yyyy"_qs).DateOrder(), u"MD"_qs);
  EXPECT_EQ(TDateClass::ShortDateMask().size(), 5);
}

TEST(DateClass, StoredFormsToEditFormsAndBack)
{
  const TDateClass de(u"dd.MM.yyyy"_qs);
  const TDateClass us(u"M/d/yyyy"_qs);
  const TDateClass iso(u"yyyy-MM-dd"_qs);
  EXPECT_EQ(de.ConvertIntToStr(20091231), u"31.12.2009"_qs);
  EXPECT_EQ(us.ConvertString(u"20091231"_qs), u"12/31/2009"_qs);
  // The year is padded to four digits, which keeps the stored text at eight characters: year 987
  // becomes "0987".
  EXPECT_EQ(TDateClass::ConvertDateToStr(QDate(987, 3, 4)), u"09870304"_qs);
  EXPECT_EQ(TDateClass::ConvertDateToInt(QDate(2009, 12, 31)), 20091231);

  EXPECT_EQ(de.ConvertStrToDate(u"31.12.2009"_qs), QDate(2009, 12, 31));
  EXPECT_EQ(us.ConvertStrToDate(u"12/31/2009"_qs), QDate(2009, 12, 31));
  // Text without digits falls back to 1 January 2001, but digits that name no real day, as 30
  // February, throw.
  EXPECT_EQ(de.ConvertStrToDate(u"xx.xx.xxxx"_qs), QDate(2001, 1, 1));
  EXPECT_THROW(de.ConvertStrToDate(u"30.02.2009"_qs), EConvertError);
  EXPECT_EQ(de.ConvertStringToInt(u"31.12.2009"_qs), 20091231);
  // Blank day and month count as 01 when the year is there. With the year blank too, the result is
  // the fixed 20030101.
  EXPECT_EQ(de.ConvertStringToInt(u"  .  .2009"_qs), 20090101);
  EXPECT_EQ(de.ConvertStringToInt(u"  .  .    "_qs), 20030101);

  // Month and day texts.
  EXPECT_EQ(TDateClass::ConvertEditDateToString(u"00.00"_qs), QString());
  EXPECT_EQ(TDateClass::ConvertEditDateToString(u"12.31"_qs), u"1231"_qs);
  EXPECT_EQ(de.ConvertMMDDStringToEditString(u"1231"_qs), u"12.31"_qs);
  EXPECT_EQ(de.ConvertVariantDateToStr(QVariant()), QString());
  // A month and day without a year keep the separator in front, where the year would have stood.
  EXPECT_EQ(de.ConvertVariantDateToStr(QVariant(u"1231"_qs)), u".12.31"_qs);
  EXPECT_EQ(de.ConvertVariantDateToStr(QVariant(QString())), QString());
  EXPECT_EQ(TDateClass::ConvertVariantYearToStr(QVariant()), QString());
  EXPECT_EQ(TDateClass::ConvertVariantYearToStr(QVariant(1999)), u"1999"_qs);

  // Absent month or day leave their place out, whatever the separator and order.
  const struct
  {
    // A stored month or day of 00 means absent: 20091200 is December 2009 and shows as "12.2009"
    // in German order. A bare 2009 is taken as a year, not as an eight-digit date.
    const TDateClass *Class;
    int Stored;
    const char16_t *Text;
  } partial[] = {
      {&iso, 20090000, u"2009"},    {&iso, 20091200, u"2009-12"}, {&iso, 20091231, u"2009-12-31"},
      {&de, 20090000, u"2009"},     {&de, 20091200, u"12.2009"},  {&us, 20091200, u"12/2009"},
      {&us, 20091231, u"12/31/2009"}, {&de, 2009, u"2009"},
  };
  for (const auto &p : partial)
    EXPECT_EQ(p.Class->ConvertVariantToStr(QVariant(p.Stored)), QString::fromUtf16(p.Text)) << p.Stored;
  EXPECT_EQ(iso.ConvertVariantToStr(QVariant()), QString());

  EXPECT_EQ(TDateClass::GetCurrentDate8(), QDate::currentDate().toString(u"yyyyMMdd"_qs));
  EXPECT_EQ(iso.GetCurrentDate(), QDate::currentDate().toString(u"yyyy-MM-dd"_qs));
  EXPECT_EQ(de.GetCurrentDateShort(), QDate::currentDate().toString(u"dd.MM"_qs));
}

TEST(DateClass, IsoPartsAbsentStayAbsent)
{
  const struct
  {
    // An empty string means that the field is absent. Fields out of range are pulled to the
    // nearest valid value: month 13 becomes 12, day 00 becomes 01, and 30 February becomes 28 in
    // 2009 but 29 in 2008. Without a year, February may have 29 days. Letters read as zero, so the
    // year is "0000" while month and day rise to "01".
    const char16_t *Text, *Y, *M, *D, *H, *N, *S;
  } cases[] = {
      {u"2009", u"2009", u"", u"", u"", u"", u""},
      {u"12-31", u"", u"12", u"31", u"", u"", u""},
      {u"02-31", u"", u"02", u"29", u"", u"", u""},
      {u"2009-07", u"2009", u"07", u"", u"", u"", u""},
      {u"2009-02-30", u"2009", u"02", u"28", u"", u"", u""},
      {u"2008-02-30", u"2008", u"02", u"29", u"", u"", u""},
      {u"2009-04-31", u"2009", u"04", u"30", u"", u"", u""},
      {u"2009-13-00", u"2009", u"12", u"01", u"", u"", u""},
      {u"xxxx-ab-cd", u"0000", u"01", u"01", u"", u"", u""},
      {u"2009-12-31T23", u"2009", u"12", u"31", u"23", u"", u""},
      {u"2009-12-31T23:59", u"2009", u"12", u"31", u"23", u"59", u""},
      {u"2009-12-31T23:59:58", u"2009", u"12", u"31", u"23", u"59", u"58"},
      {u"200", u"", u"", u"", u"", u"", u""},
      {u"2009-12-31T23:59:58Z", u"", u"", u"", u"", u"", u""},
  };
  // One object parses all rows, so a parse must also clear what the previous one set: "200"
  // follows a full date and time and has to leave all six fields empty.
  TDateClass d(u"dd.MM.yyyy"_qs);
  for (const auto &c : cases) {
    d.ParseStringToISO8601Date(QString::fromUtf16(c.Text));
    const QStringList got = {d.PYear, d.PMonth, d.PDay, d.PHour, d.PMinute, d.PSecond};
    const QStringList want = {QString::fromUtf16(c.Y), QString::fromUtf16(c.M), QString::fromUtf16(c.D),
                              QString::fromUtf16(c.H), QString::fromUtf16(c.N), QString::fromUtf16(c.S)};
    EXPECT_EQ(got, want) << QString::fromUtf16(c.Text).toStdString();
  }
}

} // namespace
} // namespace tavrin
