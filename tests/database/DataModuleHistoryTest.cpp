// Play history and play counts on both engines: plays bound as date-times are found again whatever the locale.
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9DataTypes.h"
#include "database/DataModuleFixture.h"
#include "database/DatabaseEnvironment.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

#include <clocale>
#include <cmath>
#include <optional>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The day number of a date-time with the time as fraction, as callers hand plays over.
double DayNumber(const QDateTime &AWhen)
{
  // The whole part counts days from 30 December 1899 and the fraction is the share of the day gone
  // by: 3 May 2010 at 14:22:07 is 40301 + 51727 / 86400, about 40301.5987. Use it for dates from
  // day 0 on. Below zero it would add the fraction towards zero, while HistoryDateTime reads -1.25
  // as 06:00 on the day before day 0.
  return double(QDate(1899, 12, 30).daysTo(AWhen.date())) + AWhen.time().msecsSinceStartOfDay() / 86400000.0;
}

// The program's locale for Qt and the C library, put back when the scope ends.
class TLocaleScope
{
public:
  // Both old locales are captured in the initialiser list, before the body changes anything. The
  // call with a null name only queries, and its result points to storage that a later setlocale
  // may overwrite, so FC keeps a copy of the text.
  explicit TLocaleScope(const char *AName) : FQt(QLocale()), FC(std::setlocale(LC_ALL, nullptr))
  {
    QLocale::setDefault(QLocale(QLatin1String(AName)));
    // Qt takes the bare name, the C library one with its encoding: "de_DE" becomes "de_DE.UTF-8",
    // while "C" goes through as it is.
    const QByteArray c = QByteArray(AName) == "C" ? QByteArray("C") : QByteArray(AName) + ".UTF-8";
    // For a locale that is not installed setlocale returns null and leaves the old one in force,
    // so a test must check Applied before it trusts the scope.
    Applied = std::setlocale(LC_ALL, c.constData()) != nullptr;
  }
  ~TLocaleScope()
  {
    QLocale::setDefault(FQt);
    std::setlocale(LC_ALL, FC.constData());
  }
  bool Applied = false;

private:
  QLocale FQt;
  QByteArray FC;
};

class DataModuleHistory : public DataModuleOnVolumeTest
{
protected:
  void TearDown() override
  {
    // The offset lives in the session, not in the fixture, so one set by a test would shift the
    // dates of later tests. This also runs after a failed assertion.
    DbSession().SetDateDiff(0);
    DataModuleOnVolumeTest::TearDown();
  }
  QVariant Stored(const QString &ASQL, const QVariantList &AValues) { return Con().Scalar(ASQL, AValues); }
  QList<QDateTime> Plays(int AID)
  {
    QList<QDateTime> plays;
    // Sorted by date and not by insertion, so last() is the latest play and value(0) the earliest.
    // The tests below rely on that.
    for (auto rs = Con().Query(QStringLiteral("SELECT PlayedDate FROM tblHistory WHERE detail_id = ? ORDER BY PlayedDate"),
                               {AID});
         !rs->Eof(); rs->MoveNext())
      plays << rs->Field(0).toDateTime();
    return plays;
  }
};

TEST_P(DataModuleHistory, APlayAddedIsFoundAgainInEveryLocale)
{
  const int track = AddTrack(FVolume, u"/m"_qs, u"a.mp3"_qs);
  // The caller takes the session's day offset off; the play is stored as the day it means.
  DbSession().SetDateDiff(3);
  // Moves up with each locale, giving plays at 14:22:00 to 14:22:03. A row left by an earlier
  // locale can then not satisfy the lookup, and the second after the newest play is still free for
  // the negative check.
  int second = 0;
  for (const char *name : {"C", "de_DE", "fr_FR", "hu_HU"}) {
    SCOPED_TRACE(name);
    // Declared inside the loop, so the old locale is back before the next name is tried, and also
    // when the ASSERT below leaves the test.
    TLocaleScope locale(name);
    ASSERT_TRUE(locale.Applied) << "locale " << name << " is not installed (scripts/setup.sh makes it)";
    const QDateTime played(QDate(2010, 5, 3), QTime(14, 22, second, 900));
    const QDateTime stored(played.date(), QTime(14, 22, second));
    // Day 40301 is handed over as 40298 plus the time. AddToHistory and HistoryExistsForItem both
    // have to add the 3 days back for the checks to hold.
    const double date = DayNumber(played) - 3;
    FDm->AddToHistory(track, date);
    EXPECT_TRUE(FDm->HistoryExistsForItem(track, date));
    EXPECT_TRUE(FDm->HistoryExistsForItem(track, DayNumber(stored) - 3)) << "the same second";
    EXPECT_FALSE(FDm->HistoryExistsForItem(track, DayNumber(stored.addSecs(1)) - 3));
    EXPECT_EQ(Plays(track).last(), stored);
    // The expected text is made while the locale is still set, because the fragment's dates are
    // formatted too. It is escaped like any attribute value, since a locale's date text is not
    // under the test's control.
    const QString entry = QStringLiteral("<entry value=\"%1\"/>")
                              .arg(TQWJXMLHelper::PrepareXMLString(TTavrinDataModule::PlayedDateText(stored)));
    const QString fragment = FDm->GetPlayingHistoryForDetailID(track);
    EXPECT_TRUE(fragment.contains(entry)) << fragment.toStdString();
    const QString file = MakeTempDir(QStringLiteral("history")) + QStringLiteral("/history.xml");
    WriteAll(file, fragment.toUtf8());
    QByteArray err;
    // With --noout xmllint only parses, so exit code 0 means the fragment is well-formed XML in
    // this locale.
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, nullptr, &err), 0) << err.toStdString();
    ++second;
  }
  EXPECT_EQ(Plays(track).size(), 4);
}

TEST_P(DataModuleHistory, PlayDatesAreCutToWholeSecondsWithTheOffsetAddedBack)
{
  const int track = AddTrack(FVolume, u"/m"_qs, u"a.mp3"_qs);
  const QDateTime exact(QDate(2010, 5, 3), QTime(14, 22, 7));
  // The near-miss cases use nextafter: at this size neighbouring doubles lie under a microsecond
  // apart, so plain truncation would turn 14:22:07 into 14:22:06. Yet 23:59:59.999 must not spill
  // into the next day. Both hold if the value is first rounded to the millisecond and then cut to
  // the second.
  const struct
  {
    const char *Name;
    double Date;
    int DateDiff;
    QDateTime Stored;
  } cases[] = {
      {"milliseconds dropped", DayNumber(QDateTime(exact.date(), QTime(14, 22, 7, 900))), 0, exact},
      {"a whole second held just below itself", std::nextafter(DayNumber(exact), 0.0), 0, exact},
      {"the last millisecond of a day stays in it", DayNumber(QDateTime(exact.date(), QTime(23, 59, 59, 999))), 0,
       QDateTime(exact.date(), QTime(23, 59, 59))},
      {"what rounds to midnight is the next day", std::nextafter(double(QDate(1899, 12, 30).daysTo(exact.date()) + 1), 0.0),
       0, QDateTime(exact.date().addDays(1), QTime(0, 0))},
      {"day offset added back", DayNumber(exact) - 2, 2, exact},
      {"negative day offset", DayNumber(exact) + 5, -5, exact},
      {"before day 0: the fraction counts forward", -1.25, 0, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // The expected list has exactly one play, so rows of the previous case have to go first.
    Con().Execute(QStringLiteral("DELETE FROM tblHistory"));
    DbSession().SetDateDiff(c.DateDiff);
    // The static conversion gets the offset as an argument, AddToHistory takes it from the
    // session. Both are given the same number, so the computed and the stored date must agree.
    EXPECT_EQ(TTavrinDataModule::HistoryDateTime(c.Date, c.DateDiff), c.Stored);
    FDm->AddToHistory(track, c.Date);
    EXPECT_EQ(Plays(track), QList<QDateTime>{c.Stored});
    EXPECT_TRUE(FDm->HistoryExistsForItem(track, c.Date));
  }
}

TEST_P(DataModuleHistory, CountersLastPlayedAndTheHistoryFragment)
{
  const int never = AddTrack(FVolume, u"/m"_qs, u"never.mp3"_qs);
  const int played = AddTrack(FVolume, u"/m"_qs, u"played.mp3"_qs);
  const int midnight = AddTrack(FVolume, u"/m"_qs, u"midnight.mp3"_qs);
  const QDateTime last(QDate(2011, 2, 3), QTime(4, 5, 6));
  Con().Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 0, LastPlayed = NULL WHERE detail_id = ?"), {never});
  // The counter is set by hand and still expected to be 7 after the two AddToHistory calls below:
  // adding to the history does not count a play.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 7, LastPlayed = ? WHERE detail_id = ?"), {last, played});
  Con().Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 1, LastPlayed = ? WHERE detail_id = ?"),
                {QDateTime(QDate(2011, 2, 4), QTime(0, 0)), midnight});
  // Out of date order, so that the fragment's order is the query's.
  FDm->AddToHistory(played, DayNumber(last));
  // 400 days older but inserted second. The fragment must list it first.
  FDm->AddToHistory(played, DayNumber(last.addDays(-400)));
  const struct
  {
    const char *Name;
    int ID;
    int Count;
    QString LastPlayed;
  } cases[] = {
      {"never played", never, 0, QString()},
      {"unknown track", 999999, 0, QString()},
      {"played", played, 7, TTavrinDataModule::PlayedDateText(last)},
      {"played at midnight: no time", midnight, 1, QLocale().toString(QDate(2011, 2, 4), QLocale::ShortFormat)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FDm->GetPlaycounterForFileByID(c.ID), c.Count);
    EXPECT_EQ(FDm->GetLastPlayedForFileByID(c.ID), c.LastPlayed);
  }
  // A track without plays still gets the enclosing element, with nothing but a line break in it.
  EXPECT_EQ(FDm->GetPlayingHistoryForDetailID(999999), u"<playing-history>\n</playing-history>"_qs);
  const auto entry = [](const QDateTime &AWhen) {
    return QStringLiteral("<entry value=\"%1\"/>").arg(TQWJXMLHelper::PrepareXMLString(TTavrinDataModule::PlayedDateText(AWhen)));
  };
  EXPECT_EQ(FDm->GetPlayingHistoryForDetailID(played),
            QStringList({u"<playing-history>"_qs, entry(last.addDays(-400)), entry(last), u"</playing-history>"_qs})
                .join(QLatin1Char('\n')));

  // A reset clears the counter and the date with or without a history.
  for (const int id : {never, played}) {
    FDm->ClearPlayingHistory(id);
    EXPECT_EQ(FDm->GetPlaycounterForFileByID(id), 0);
    // Read from the table, because GetLastPlayedForFileByID answers an empty string for a NULL
    // date and for an unknown track alike.
    EXPECT_TRUE(Stored(QStringLiteral("SELECT LastPlayed FROM tblDetail WHERE detail_id = ?"), {id}).isNull());
    EXPECT_TRUE(Plays(id).isEmpty());
  }
  EXPECT_EQ(FDm->GetPlaycounterForFileByID(midnight), 1) << "other tracks keep theirs";
}

TEST_P(DataModuleHistory, SubtrackPlayCounts)
{
  const int parent = AddTrack(FVolume, u"/m"_qs, u"long.mp3"_qs);
  const int first = AddTrack(FVolume, u"/m"_qs, u"long.mp3#1"_qs);
  const int second = AddTrack(FVolume, u"/m"_qs, u"long.mp3#2"_qs);
  const QDateTime before(QDate(2009, 9, 9), QTime(9, 9, 9));
  // Subtracks are rows of their own that point to the parent. Callers count them from 0 and
  // current_track from 1, so this row is subtrack 0.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET parent_detail_id = ?, current_track = 1, PlayCounter = 4, "
                               "LastPlayed = ? WHERE detail_id = ?"),
                {parent, before, first});
  Con().Execute(QStringLiteral("UPDATE tblDetail SET parent_detail_id = ?, current_track = 2 WHERE detail_id = ?"),
                {parent, second});
  // The later play is the engine's first row: the earliest must still be found.
  FDm->AddToHistory(first, DayNumber(before));
  FDm->AddToHistory(first, DayNumber(before.addYears(-3)));

  {
    SCOPED_TRACE("subtrack 0 is the row numbered 1");
    TPlaycounterChanger pc;
    // Stored plays have whole seconds: one made at 12:00:00.7 is kept as 12:00:00, which is before
    // the moment the test began. The second taken off allows for that.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    FDm->UpdateSubtrackPlaycount(parent, 0, pc);
    EXPECT_EQ(pc.PlayCount, 5);
    // The record reports the play before this one, while the table already holds the new date, as
    // the check on now shows.
    EXPECT_EQ(pc.LastPlayed, before);
    EXPECT_EQ(pc.FirstPlayed, before.addYears(-3));
    EXPECT_EQ(FDm->GetPlaycounterForFileByID(first), 5);
    const QDateTime now = Stored(QStringLiteral("SELECT LastPlayed FROM tblDetail WHERE detail_id = ?"), {first}).toDateTime();
    EXPECT_GE(now, start);
    EXPECT_EQ(Plays(first).size(), 3);
    EXPECT_EQ(Plays(first).last(), now);
    EXPECT_EQ(FDm->GetPlaycounterForFileByID(second), 0);
  }
  {
    SCOPED_TRACE("a subtrack never played before");
    TPlaycounterChanger pc;
    FDm->UpdateSubtrackPlaycount(parent, 1, pc);
    EXPECT_EQ(pc.PlayCount, 1);
    // A NULL date comes back as day 0, not as an invalid date. FirstPlayed is then the play this
    // very call added.
    EXPECT_EQ(pc.LastPlayed, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(pc.FirstPlayed, Plays(second).value(0));
  }
  const struct
  {
    const char *Name;
    int Subtrack;
    bool InTransaction;
  } nothing[] = {{"no such subtrack", 5, false}, {"main connection inside a transaction", 0, true}};
  for (const auto &c : nothing) {
    SCOPED_TRACE(c.Name);
    const int plays = Plays(first).size();
    TPlaycounterChanger pc;
    // A mark that no update could leave here, so finding it afterwards proves the record was not
    // written at all.
    pc.PlayCount = -1;
    {
      // Optional, so that a transaction is opened for the second case only. It ends with the
      // block, before the checks read the tables.
      std::optional<TAdoTransaction> transaction;
      if (c.InTransaction)
        transaction.emplace(Con());
      FDm->UpdateSubtrackPlaycount(parent, c.Subtrack, pc);
    }
    EXPECT_EQ(pc.PlayCount, -1);
    EXPECT_EQ(FDm->GetPlaycounterForFileByID(first), 5);
    EXPECT_EQ(Plays(first).size(), plays);
  }
}

TEST_P(DataModuleHistory, AFailedInsertIsLogged)
{
  const int track = AddTrack(FVolume, u"/m"_qs, u"a.mp3"_qs);
  RefuseInsertsInto(QStringLiteral("tblHistory"));
  CreateJournal(false);
  // The name has to be asked for now, since the journal is gone after FreeJournal, and the file is
  // read only after that.
  const QString file = Journal()->FileName();
  // The refused insert must not reach the caller: an exception here would fail the test. The
  // journal line has to name the method and carry the cause.
  FDm->AddToHistory(track, DayNumber(QDateTime(QDate(2010, 5, 3), QTime(1, 2, 3))));
  FreeJournal(0);
  EXPECT_TRUE(Plays(track).isEmpty());
  QFile log(file);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains(QLatin1String("[Error  ] AddToHistory: "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLatin1String("refused"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, DataModuleHistory, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
