// The music-information page history as a table of steps, and the texts that name a page: status and favourite
// texts by kind, the week chart's Monday and Sunday, the icon table.

#include "services/musicinfo/history/MIBHistory.h"

#include "common/TestTranslation.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// The history as "A B [C] D": the current entry in brackets.
QString Picture(const TMIBHistory &AHistory)
{
  QStringList out;
  for (int i = 0; i < AHistory.Count(); ++i) {
    const QString a = AHistory.Item(i).Argument1();
    out << (i == AHistory.Position() ? QLatin1Char('[') + a + QLatin1Char(']') : a);
  }
  return out.join(QLatin1Char(' '));
}

TEST(MIBHistory, Steps)
{
  // Each step: an action ("+X" visit page X, "<" back, ">" forward, "~" the view's re-request of the current
  // page after back or forward, "0" clear), then the history, Back and Forward.
  const struct
  {
    const char *Action;
    const char *After;
    bool Back, Next;
  } steps[] = {
      {"<", "", false, false},  // an empty history: nothing to go to
      {">", "", false, false},
      {"+A", "[A]", false, false},
      {"+B", "A [B]", true, false},
      {"+C", "A B [C]", true, false},
      {">", "A B [C]", true, false},  // Forward at the last entry changes nothing
      {"<", "A [B] C", true, true},
      {"~", "A [B] C", true, true},   // the page of Back is shown without a new entry
      {"<", "[A] B C", false, true},
      {"~", "[A] B C", false, true},
      {"<", "[A] B C", false, true},  // Back at the first entry changes nothing
      {"+D", "A [D]", true, false},  // a new page drops what lay ahead
      {"+D", "A D [D]", true, false},  // the same page twice is two entries
      {"<", "A [D] D", true, true},
      {"~", "A [D] D", true, true},
      {"+E", "A D [E]", true, false},  // the next ordinary request is recorded again
      {"0", "", false, false},
      {"+S", "[S]", false, false},
  };
  TMIBHistory history;
  for (const auto &s : steps) {
    const QString action = QString::fromLatin1(s.Action);
    if (action.startsWith(QLatin1Char('+')))
      history.AddToHistory(mptArtist, action.mid(1), -1);
    else if (action == QLatin1String("<") || action == QLatin1String(">")) {
      action == QLatin1String("<") ? history.GoBack() : history.GoNext();
    } else if (action == QLatin1String("~")) {
      history.SetNavigatingWithBackOrNext(true);
      history.AddToHistory(history.CurrentItem()->MIBPageType(), history.CurrentItem()->Argument1(), -1);
      EXPECT_FALSE(history.NavigatingWithBackOrNext());
    } else
      history.ClearHistory();
    EXPECT_EQ(Picture(history), QLatin1String(s.After)) << s.Action;
    EXPECT_EQ(history.CanGoBack(), s.Back) << s.Action;
    EXPECT_EQ(history.CanGoNext(), s.Next) << s.Action;
    EXPECT_EQ(history.CurrentItem() == nullptr, history.Position() == -1) << s.Action;
  }
}

TEST(MIBHistory, PageTexts)
{
  TestTranslation();
  const TMIBPageNames names{[](const QString &a) { return a == QLatin1String("id_12") ? QStringLiteral("Abba") : a; },
                            [](int id) { return id == 17 ? QStringLiteral("Arrival") : QString(); },
                            [](int id) { return id == 5 ? QStringLiteral("Dancing Queen") : QString(); }};
  const struct
  {
    TMIBPageType Type;
    const char *Arg1;
    int Arg2;
    const char *Status;
    const char *Favourite;
  } cases[] = {
      {mptArtist, "id_12", -1, "Artist: Abba", "Abba"},
      {mptArtist, "Squid_Ink", -1, "Artist: Squid_Ink", "Squid_Ink"},
      {mptAlbum, "17", -1, "Album: Arrival", "Arrival"},
      {mptAlbum, "x", -1, "Album: ", ""},
      {mptGenre, "Pop %s %d", -1, "Genre: Pop %s %d", "Pop %s %d"},  // a value is never read as a template
      {mptCountry, "Sweden", -1, "Country: Sweden", "Sweden"},
      {mptGenreCategory, "Dance", -1, "Genre Category: Dance", "Dance"},
      {mptSearch, "abba", 1, "Search Results", "Search Results"},
      {mptTrack, "", 5, "Track", "Dancing Queen"},
      {mtpRollingYearChartByAlbum, "", 45000, "Rolling Year Chart", "Rolling Year Chart"},
      {mptYearChartByTrack, "", 45000, "Track Chart: 2023", "Track Chart: 2023"},
      {mptMostPlayedTracks, "", -1, "Most Played Tracks", "Most Played Tracks"},
      {mptPublisherRoot, "", -1, "Publishers", "Publishers"},
      {mptUndefined, "", -1, "", ""},
      {mptBrowseSearch, "", -1, "", ""},
  };
  for (const auto &c : cases) {
    const TMIBHistoryItem item(c.Type, QString::fromUtf8(c.Arg1), c.Arg2);
    EXPECT_EQ(item.StatusString(names), QString::fromUtf8(c.Status)) << item.ToString().toStdString();
    EXPECT_EQ(item.FavouritesString(names), QString::fromUtf8(c.Favourite)) << item.ToString().toStdString();
  }
  // A week chart of a Wednesday names the Monday before and the Sunday after it.
  const int wednesday = int(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 13)));
  const QLocale locale;
  EXPECT_EQ(TMIBHistoryItem(mptWeekChartByArtist, QString(), wednesday).StatusString(names),
            QStringLiteral("Artist Chart, Week 11 (%1 - %2)")
                .arg(locale.toString(QDate(2024, 3, 11), QLocale::ShortFormat),
                     locale.toString(QDate(2024, 3, 17), QLocale::ShortFormat)));
  EXPECT_EQ(TMIBHistoryItem(mptDailyChartByAlbum, QString(), wednesday).StatusString(names),
            QStringLiteral("Album Chart: ") + locale.toString(QDate(2024, 3, 13), QLocale::ShortFormat));

  TMIBHistoryItem cleared(mptGenre, QStringLiteral("Pop"), 3);
  cleared.Clear();
  EXPECT_EQ(cleared.ToString(), QStringLiteral("Type: 0, Arg1: , Arg2: -1"));
}

TEST(MIBHistory, ImageIndices)
{
  const struct
  {
    TMIBPageType Type;
    int Index;
  } cases[] = {{mptUndefined, -1}, {mptArtist, 183},        {mptArtistRoot, 183}, {mptAlbum, 184},
               {mptGenre, 381},    {mptYear, 149},          {mptPublisherRoot, 223}, {mptCountry, 347},
               {mptBrowseSearch, 26}, {mptGenreOverview, 29}, {mptTrack, 185},     {mtpRolling3MonthChartByArtist, 346},
               {mptPlayedTracksForPeriod, 346}, {mptStart, -1}, {mptStatistics, -1}};
  for (const auto &c : cases)
    EXPECT_EQ(TMIBHistoryItem::GetImageIndexByPageType(c.Type), c.Index) << int(c.Type);
}

} // namespace
} // namespace tavrin::test
