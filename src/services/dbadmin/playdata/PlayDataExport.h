#pragma once

// The play-data exchange file: the ratings, play counters, last-played times and plays of a collection database's
// tracks and subtracks, written so that another collection database can take them over (PlayDataImport.h).
//
//   <items id="kvx-syncdata">
//   <item>  <rating>..</rating> <filename>..</filename> <artist/> <title/> <album/> <songlength/> <filesize/>
//           <vbr/> <bitrate/> <frequency/> <playcounter/> <lastplayed/> <subtrack-id/> <subtrack-filename/>
//           <history><item>day number</item>...</history>  </item>
//   </items>
//
// Texts are plain ASCII (everything above code 127 as a character reference); dates are day numbers since
// 1899-12-30 with the time as fraction, written with "." whatever the locale. A subtrack's file name is "\"
// exactly; its subtrack-filename is its parent file's full name.

#include "database/DatabaseConnection.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tavrin {

class TAdoConnection;

// The "Export type:" list, by position.
enum TPlayDataExportType {
  petToday, petYesterdayAndToday, petLastWeek, petSpecificWeek, petLastMonth, petLastThreeMonths,
  petLastSixMonths, petSpecificMonth, petLastYear, petAllFiles
};
QStringList PlayDataExportTypeTexts();

// The root's id a reader accepts a file by.
inline constexpr const char *kPlayDataId = "kvx-syncdata";
// The full file name a subtrack is written with.
inline constexpr const char *kSubtrackFileName = "\\";

// The WHERE clause (with "WHERE ") of an export type on the engine; empty for "All files". AToday is the current
// date, APicked the date the specific week or month is picked by, ADateDiff the session's date difference
// (program day number minus database day number).
QString BuildLastPlayedFilter(TDatabaseType AEngine, int AType, const QDate &AToday, const QDate &APicked, int ADateDiff);

// A row's full file name: its path with a trailing "/" and its file name; empty when there is no row.
QString GetFileNameOfDetail(TAdoConnection &AConnection, int ADetailID);
// The history block of one row: "  <history>", a "    <item>day</item>" line per play, "  </history>", each
// line ending with CR LF.
QString GetHistoryXML(TAdoConnection &AConnection, int ADetailID);

// A day number (time as fraction) as the file writes it: up to 15 significant digits, "." as separator.
QString PlayDataNumber(double AValue);
// A number as the file holds it, written with "." or ",".
double ReadPlayDataNumber(const QString &AText, bool *AOk = nullptr);

// Writes the rows the export type selects into AFile (replaced as a whole). A database error ends the rows: the
// file still gets the items gathered so far and the closing line, then the error reaches the caller; a file
// that cannot be written raises too.
void ExportPlayData(TAdoConnection &AConnection, const QString &AFile, int AType, const QDate &AToday,
                    const QDate &APicked, int ADateDiff);

} // namespace tavrin
