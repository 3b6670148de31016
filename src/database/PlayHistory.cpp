// Play history and play counts. Plays are bound as date-times cut to whole seconds: a date written as locale
// text (MariaDB) or as a bare number (SQLite, which keeps date-times as text) was misread or never matched again.

#include "database/PlayHistory.h"

#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9DataTypes.h"
#include "database/DatabaseEnvironment.h"
#include "platform/ado/AdoConnection.h"

#include <QLocale>

#include <cmath>

namespace tavrin::playhistory {

namespace {

QDateTime StoredDateTime(const QVariant &AValue)
{
  // NULL stands for day 0, as the stored form counts it.
  return AValue.isNull() ? QDateTime(QDate(1899, 12, 30), QTime(0, 0)) : AValue.toDateTime();
}

} // namespace

QDateTime DateTimeOf(double ADate, int ADateDiff)
{
  constexpr qint64 kMsPerDay = 86400000;
  const double days = ADate + ADateDiff;
  // Before day 0 the fraction still counts forward from midnight, as the stored form has it.
  const double whole = days >= 0 ? std::floor(days) : std::ceil(days);
  // Rounded to the millisecond, the stored form's own resolution, so that 07.000 held as 06.9999999 stays 07;
  // then the milliseconds are dropped.
  qint64 ms = std::llround(std::abs(days - whole) * double(kMsPerDay));
  QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
  if (ms >= kMsPerDay) {
    date = date.addDays(1);
    ms = 0;
  }
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms / 1000 * 1000)));
}

QString PlayedDateText(const QDateTime &AWhen)
{
  const QLocale locale;
  QString text = locale.toString(AWhen.date(), QLocale::ShortFormat);
  if (AWhen.time() != QTime(0, 0))
    text += QLatin1Char(' ') + locale.toString(AWhen.time(), QLocale::LongFormat);
  return text;
}

double DayNumber(const QDateTime &AWhen)
{
  return double(QDate(1899, 12, 30).daysTo(AWhen.date())) + AWhen.time().msecsSinceStartOfDay() / 86400000.0;
}

void Add(TAdoConnection &ACon, int ADetailID, double ADate)
{
  ACon.Execute(QStringLiteral("INSERT INTO tblHistory (detail_id, PlayedDate) VALUES (?, ?)"),
               {ADetailID, DateTimeOf(ADate, DbSession().DateDiff())});
}

bool Exists(TAdoConnection &ACon, int ADetailID, double ADate)
{
  return !ACon.Query(QStringLiteral("SELECT detail_id FROM tblHistory WHERE detail_id = ? AND PlayedDate = ?"),
                     {ADetailID, DateTimeOf(ADate, DbSession().DateDiff())})
              ->Eof();
}

int PlayCounter(TAdoConnection &ACon, int ADetailID)
{
  const auto rs = ACon.Query(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE detail_id = ?"), {ADetailID});
  return rs->Eof() ? 0 : rs->Field(0).toInt();
}

QString LastPlayedText(TAdoConnection &ACon, int ADetailID)
{
  const auto rs = ACon.Query(QStringLiteral("SELECT LastPlayed FROM tblDetail WHERE detail_id = ?"), {ADetailID});
  if (rs->Eof() || rs->Field(0).isNull())
    return QString();
  const QDateTime when = rs->Field(0).toDateTime();
  if (!when.isValid() || when <= QDateTime(QDate(1899, 12, 30), QTime(0, 0)))
    return QString();
  return PlayedDateText(when);
}

QString HistoryXml(TAdoConnection &ACon, int ADetailID)
{
  QStringList lines{QStringLiteral("<playing-history>")};
  try {
    for (auto rs = ACon.Query(QStringLiteral("SELECT PlayedDate FROM tblHistory WHERE detail_id = ? ORDER BY PlayedDate"),
                              {ADetailID});
         !rs->Eof(); rs->MoveNext())
      lines << QStringLiteral("<entry value=\"%1\"/>")
                   .arg(TQWJXMLHelper::PrepareXMLString(PlayedDateText(StoredDateTime(rs->Field(0)))));
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("GetPlayingHistoryForDetailID: ") + e.Message(), elError);
  }
  lines << QStringLiteral("</playing-history>");
  return lines.join(QLatin1Char('\n'));
}

void Clear(TAdoConnection &ACon, int ADetailID)
{
  ACon.Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 0, LastPlayed = NULL WHERE detail_id = ?"),
               {ADetailID});
  ACon.Execute(QStringLiteral("DELETE FROM tblHistory WHERE detail_id = ?"), {ADetailID});
}

void PlaySubtrack(TAdoConnection &ACon, int AParentID, int ASubtrack, TPlaycounterChanger &APC)
{
  const QDateTime now = QDateTime::currentDateTime();
  const QDateTime played(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
  const auto rs = ACon.Query(
      QStringLiteral("SELECT detail_id, LastPlayed, PlayCounter FROM tblDetail WHERE parent_detail_id = ? AND current_track = ?"),
      {AParentID, ASubtrack + 1});
  if (rs->Eof())
    return;
  const int id = rs->Field(0).toInt();
  APC.LastPlayed = StoredDateTime(rs->Field(1));
  const int count = rs->Field(2).toInt() + 1;
  // The counter and the history row change together.
  TAdoTransaction transaction(ACon);
  ACon.Execute(QStringLiteral("UPDATE tblDetail SET LastPlayed = ?, PlayCounter = ? WHERE detail_id = ?"),
               {played, count, id});
  APC.PlayCount = count;
  if (id > 0) {
    ACon.Execute(QStringLiteral("INSERT INTO tblHistory (detail_id, PlayedDate) VALUES (?, ?)"), {id, played});
    // The earliest play, not whichever row the engine happens to return first.
    const auto first =
        ACon.Query(QStringLiteral("SELECT PlayedDate FROM tblHistory WHERE detail_id = ? ORDER BY PlayedDate"), {id});
    APC.FirstPlayed = StoredDateTime(first->Eof() ? QVariant() : first->Field(0));
  }
  transaction.Commit();
}

} // namespace tavrin::playhistory
