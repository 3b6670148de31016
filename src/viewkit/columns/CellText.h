#pragma once

// The text of a track-list cell: one column of the catalogue over one track, for the database lists (over the
// track cache) and the file-browser and device lists (over their row records) alike. Everything a cell needs
// beyond its track is gathered once into a TCellTextOptions (settings, translated names, date formats), so a
// cell costs a switch and the one text it returns.
//
//   const TCellTextOptions options = TCellTextOptions::FromSession();
//   const TColumnInfo &column = ColumnByKey(u"cn_track");     // once per column
//   TCellText::GetCellText(column, track, {}, options)         -> "03/12" with leading zeros

#include "viewkit/columns/ColumnCatalogue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavrin {

class TKVXTrack;
struct TInfoStruct;

struct TCellTextOptions
{
  bool UseSortOrder = false;
  bool DisplaySortValue = false;  // show the sort-order texts (with UseSortOrder)
  bool ShowLeadingZeros = false;
  bool SyncRunning = false;  // a device synchronisation runs
  // The file-date pattern: the letters Y, M and D in the system's order joined by its separator ("D.M.Y").
  QString DatePattern = QStringLiteral("D.M.Y");
  // Dates and times as the locale writes them (Qt's letters), the time without its zone.
  QString ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  QString LongTimeFormat = QStringLiteral("HH:mm:ss");
  QChar DecimalPoint = QLatin1Char('.');
  // Translated names by code: release types 0..14, qualities 0..5, popularity levels 0..10.
  QStringList ReleaseTypeNames;
  QStringList QualityNames;
  QStringList ObscureNames;

  // From the session, the settings, the language files and the system locale, as they are now.
  static TCellTextOptions FromSession();
  // The file-date pattern of a locale's short date format ("dd.MM.yyyy" gives "D.M.Y").
  static QString DatePatternOf(const QString &AShortDateFormat);
};

// What a row is beside its track.
struct TCellRowFlags
{
  bool PartOfMix = false;       // a subtrack row, or a mix part in the database list
  bool InternetStream = false;  // IsInternetStream of the track
  bool DBEView = true;          // the database list (the mixed-CD column reads the mix flag elsewhere)
};

class TCellText
{
public:
  // The text of a column for a track; empty for columns without text (stars, icons) and unknown keys. AChannels
  // is the row's channel value where the list knows it (the file browser), -1 elsewhere.
  static QString GetCellText(const TColumnInfo &AColumn, const TKVXTrack &ATrack, const TCellRowFlags &AFlags,
                             const TCellTextOptions &AOptions, int AChannels = -1);
  static QString GetCellText(QStringView AColName, const TKVXTrack &ATrack, const TCellRowFlags &AFlags,
                             const TCellTextOptions &AOptions, int AChannels = -1)
  {
    return GetCellText(ColumnByKey(AColName), ATrack, AFlags, AOptions, AChannels);
  }
  // A row of the file-browser and device lists: its channels, and its added date as the text it carries.
  static QString GetCellText(const TColumnInfo &AColumn, const TInfoStruct &ARow, const TCellRowFlags &AFlags,
                             const TCellTextOptions &AOptions);

  // A track is an internet stream when its folder is a web address.
  static bool IsInternetStream(const TKVXTrack &ATrack);
  static bool IsInternetStream(QByteArrayView APathUtf8);

  // "%.2d:%.2d:%.2d" (hours) or "%.2d:%.2d" (whole minutes, not limited to 59); negative counts as 0.
  static QString FormatTime(int64_t ASeconds, bool AIncludeHour);
  // "1.00 Mb": megabytes with two decimals and the given decimal point.
  static QString FixSize(int64_t ABytes, QChar ADecimalPoint = QLatin1Char('.'));
  // A packed file date-time in the date pattern ("D.M.Y", "Y-M-D") and " hh:mm:ss"; empty for -1.
  static QString GetFileAgeString(int32_t AFileAge, const QString &ADatePattern);
  // "3/12", "03/12" with leading zeros; empty when both are below 1 or the number is 65535.
  static QString FormatNumberOfTotal(int ANumber, int ATotal, bool ALeadingZeros);
  static QString FormatWithLeadingZero(int ANumber, bool ALeadingZeros);
  // Short date and long time; the time left out at midnight.
  static QString DateTimeText(const QDateTime &AValue, const TCellTextOptions &AOptions);
  // The text a column sorts by (its sort kind is Text): the sort-order text of the four name columns when the
  // sort-order option is on (the name itself where a track has none).
  static QString SortText(const TColumnInfo &AColumn, const TKVXTrack &ATrack, bool AUseSortOrder);
  // The raw value of a row in its list's sort column: the plain field, the number in decimal, or the track text.
  static QString RawSortValue(const TColumnInfo &AColumn, const TKVXTrack &ATrack, bool ALeadingZeros);
  // The number a column sorts by (its sort kind is Number).
  static double SortNumber(TNumberField AField, const TKVXTrack &ATrack, int AChannels = -1);
  // The channel name of a value for a file format; empty outside the format's table.
  static QString ChannelName(int AFileFormat, int AChannels);
  // The tag-kind sort key: the tag bits plus 100 times the format's rank; 0 for items without tags.
  static int TagSortKey(const TKVXTrack &ATrack);
};

} // namespace tavrin
