/*
 * Checks the helpers that turn names and SQL into the form a database engine needs, and those that
 * compare names or read track numbers and file extensions. The SQL helpers are static and take the
 * engine from the shared session, so the fixture saves the database type and puts it back after
 * each test. The capitaliser and the session cleaner are callbacks kept by the class, so a test
 * that registers one also removes it.
 */
#include "core/global/Z9GlobalNames.h"

#include "core/settings/TavrinSession.h"
#include "core/helpers/XPSorter.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

class Z9GlobalNames : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FSavedType = Session()->DatabaseType();
    FNames.SetPlaceholders(u"[Unknown Album]"_qs, u"[Unknown Artist]"_qs, u"[Unknown Genre]"_qs,
                           u"[Unknown Mood]"_qs, u"[Unknown Situation]"_qs);
  }
  void TearDown() override { Session()->SetDatabaseType(FSavedType); }
  static TTavrinSession *Session() { return TTavrinSession::GetInstance(); }
  TZ9GlobalNames FNames;
  uint8_t FSavedType = 0;
};

TEST_F(Z9GlobalNames, PlaceholdersMapExactly)
{
  // An empty name and its placeholder map to each other. The way back compares case too, so an
  // album really called "[unknown album]" keeps its name.
  EXPECT_EQ(FNames.AlbumToDB(QString()), u"[Unknown Album]"_qs);
  EXPECT_EQ(FNames.DBToAlbum(u"[Unknown Album]"_qs), QString());
  EXPECT_EQ(FNames.DBToAlbum(u"[unknown album]"_qs), u"[unknown album]"_qs);
  EXPECT_EQ(FNames.ArtistToDB(u"X"_qs), u"X"_qs);
  EXPECT_EQ(FNames.DBToGenre(u"[Unknown Genre]"_qs), QString());
  EXPECT_EQ(FNames.MoodToDB(QString()), u"[Unknown Mood]"_qs);
  EXPECT_EQ(FNames.DBToSituation(u"[Unknown Situation]"_qs), QString());

  EXPECT_EQ(TZ9GlobalNames::DoCapitalize(true, u"abc"_qs, false), u"abc"_qs); // no capitaliser registered
  TZ9GlobalNames::SetCapitalizer([](const QString &s, bool fn2t) { return s.toUpper() + (fn2t ? u"!"_qs : QString()); });
  EXPECT_EQ(TZ9GlobalNames::DoCapitalize(true, u"abc"_qs, true), u"ABC!"_qs);
  EXPECT_EQ(TZ9GlobalNames::DoCapitalize(false, u"abc"_qs, true), u"abc"_qs);
  EXPECT_EQ(TZ9GlobalNames::DoCapitalize(true, QString(), true), QString());
  TZ9GlobalNames::SetCapitalizer(nullptr);
}

TEST_F(Z9GlobalNames, AlmostSameNames)
{
  const struct
  {
    // The result can hang on a number: "Album 1" and "Album 2" count as the same with CD on or
    // off, while "Disc 5" and "Disc 100" do not with CD on.
    const char16_t *A, *B;
    bool CD, Same;
  } cases[] = {
      {u"Album 1", u"Album 2", true, true},
      {u"Album (1)", u"Album (2)", true, true},
      {u"Album 1", u"Album 2", false, true},
      {u"Song", u"Song Live", false, false},
      {u"Song", u"Song 2", true, false},
      {u"", u"2", true, true},
      {u"", u"2", false, true},
      {u"ABBA Gold", u"abba gold", false, true},
      {u"ABBA Gold", u"abba gold", true, true},
      {u"Disc 5", u"Disc 100", true, false},
      {u"Greatest Hits", u"Greatest Misses", false, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TZ9GlobalNames::AlmostSameString(QString::fromUtf16(c.A), QString::fromUtf16(c.B), c.CD), c.Same)
        << QString::fromUtf16(c.A).toStdString() << " / " << QString::fromUtf16(c.B).toStdString() << " " << c.CD;
}

TEST_F(Z9GlobalNames, SqlTextPerEngine)
{
  // The closing semicolon has to go before LIMIT is appended, or the clause would stand behind the
  // end of the statement.
  const QString top = u"select top 10 a, b from t;"_qs;
  const struct
  {
    // In a LIKE pattern "[[]" stands for a plain bracket, which type 2 needs. MySQL, type 3, reads
    // a backslash as an escape in the literal and again in the pattern, so one becomes two in
    // plain text and four for LIKE. The C++ source doubles each of these once more.
    uint8_t Type;
    const char16_t *Prefix, *Brackets, *Backslash, *BackslashLike, *Top;
  } engines[] = {
      {1, u"", u"a[b]^", u"a\\b", u"a\\b", u"SELECT  a, b from t LIMIT 10"},
      {2, u"N", u"a[[]b]^", u"a\\b", u"a\\b", u"select top 10 a, b from t;"},
      {3, u"", u"a[b]^", u"a\\\\b", u"a\\\\\\\\b", u"SELECT  a, b from t LIMIT 10"},
  };
  for (const auto &e : engines) {
    Session()->SetDatabaseType(e.Type);
    SCOPED_TRACE(int(e.Type));
    EXPECT_EQ(TZ9GlobalNames::DBPrefix(), QString::fromUtf16(e.Prefix));
    EXPECT_EQ(TZ9GlobalNames::FixBracketsForAccess(u"a[b]^"_qs), QString::fromUtf16(e.Brackets));
    EXPECT_EQ(TZ9GlobalNames::FixBackslashForMySQL(u"a\\b"_qs, false), QString::fromUtf16(e.Backslash));
    EXPECT_EQ(TZ9GlobalNames::FixBackslashForMySQL(u"a\\b"_qs, true), QString::fromUtf16(e.BackslashLike));
    EXPECT_EQ(TZ9GlobalNames::FixSelectTopForMySQL(top), QString::fromUtf16(e.Top));
  }
  Session()->SetDatabaseType(3);
  EXPECT_EQ(TZ9GlobalNames::FixSelectTopForMySQL(u"SELECT DISTINCT TOP 5 x FROM t"_qs),
            u"SELECT DISTINCT  x FROM t LIMIT 5"_qs);
  EXPECT_EQ(TZ9GlobalNames::FixSelectTopForMySQL(u"SELECT x FROM t"_qs), u"SELECT x FROM t"_qs);
  // A closing bracket within a bracketed name is written twice, otherwise the name would end after
  // "my".
  EXPECT_EQ(TZ9GlobalNames::MSSQLSnapshotsStatement(u"my]db"_qs),
            u"ALTER DATABASE [my]]db] SET READ_COMMITTED_SNAPSHOT on"_qs);

  // The session clean-up is the data module's, asked only on MySQL, for this program's own sessions.
  QString cleaned;
  // The callback holds a reference to the local text, so it must be removed before the test
  // returns. The 100 in the expected text is the timeout passed to it.
  TZ9GlobalNames::SetMySQLSessionCleaner([&](const QString &db, int timeout) { cleaned = db + QString::number(timeout); });
  TZ9GlobalNames::KillSleepingMySQLProcesses(u"lib"_qs);
  EXPECT_EQ(cleaned, u"lib100"_qs);
  cleaned.clear();
  Session()->SetDatabaseType(1);
  TZ9GlobalNames::KillSleepingMySQLProcesses(u"lib"_qs);
  EXPECT_TRUE(cleaned.isEmpty());
  TZ9GlobalNames::SetMySQLSessionCleaner(nullptr);
}

TEST_F(Z9GlobalNames, ComparisonAndTrackTexts)
{
  TXPSorter sorter;
  FNames.SetSorter(&sorter);
  Session()->SetUseXPSorting(true);
  // XP sorting compares digits as a number, so 2 comes before 10. Plain comparison goes character
  // by character, and "2" comes after "1".
  EXPECT_LT(FNames.CompStr(u"Track 2"_qs, u"Track 10"_qs), 0);
  Session()->SetUseXPSorting(false);
  EXPECT_GT(FNames.CompStr(u"Track 2"_qs, u"Track 10"_qs), 0);
  EXPECT_LT(FNames.CompStrXP(u"Track 2"_qs, u"Track 10"_qs), 0); // whatever the session says
  EXPECT_EQ(FNames.CompStrTrackList(u"a"_qs, u"a"_qs), 0);

  // With a total, both numbers are padded to two digits, even when the current one is 0 or above
  // the total. Without a total the current number stands alone and unpadded, and two zeros give an
  // empty text.
  EXPECT_EQ(TZ9GlobalNames::GetTrackString(3, 12), u"03/12"_qs);
  EXPECT_EQ(TZ9GlobalNames::GetTrackString(0, 12), u"00/12"_qs);
  EXPECT_EQ(TZ9GlobalNames::GetTrackString(10, 5), u"10/05"_qs);
  EXPECT_EQ(TZ9GlobalNames::GetTrackString(3, 0), u"3"_qs);
  EXPECT_EQ(TZ9GlobalNames::GetTrackString(0, 0), QString());
  EXPECT_EQ(TZ9GlobalNames::ExtractCurrentTrack(u" 7/12 "_qs), 7);
  EXPECT_EQ(TZ9GlobalNames::ExtractCurrentTrack(u"seven"_qs), 0);
  EXPECT_EQ(TZ9GlobalNames::ExtractCurrentTrack(u"9"_qs), 9);
  EXPECT_EQ(TZ9GlobalNames::ExtractCurrentTrack(QString()), 0);
  EXPECT_TRUE(TZ9GlobalNames::ValidExtension(u"/m/a.Mp3"_qs));
  EXPECT_TRUE(TZ9GlobalNames::ValidExtension(u"/m/a.mp2"_qs));
  EXPECT_FALSE(TZ9GlobalNames::ValidExtension(u"/m/a.flac"_qs));
  EXPECT_FALSE(TZ9GlobalNames::ValidExtension(QString()));
  // Just the last suffix of the file name counts: neither an inner ".mp3" nor one in a folder's
  // name is enough.
  EXPECT_FALSE(TZ9GlobalNames::ValidExtension(u"/m/a.mp3.bak"_qs));
  EXPECT_FALSE(TZ9GlobalNames::ValidExtension(u"/m/Music.mp3/track"_qs));
  EXPECT_EQ(TZ9GlobalNames::GetReleaseTypeByImageIndex(14), rtEP);
  EXPECT_EQ(TZ9GlobalNames::GetReleaseTypeByImageIndex(1), rtMaxi);
  EXPECT_EQ(TZ9GlobalNames::GetReleaseTypeByImageIndex(15), rtUndefined);
  EXPECT_EQ(TZ9GlobalNames::GetReleaseTypeByImageIndex(0), rtUndefined);
}

} // namespace
} // namespace tavrin
