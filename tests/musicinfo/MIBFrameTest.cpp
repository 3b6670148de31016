// The music browser's panel of the left sidebar, offscreen: what each search, overview and chart command casts,
// the short-search question, find-more requests from the navigation bar, and the calendar's week numbers.

#include "musicinfo/view/MIBFrame.h"

#include "core/events/TavrinBaseEventManager.h"
#include "services/musicinfo/history/MIBHistory.h"
#include "services/musicinfo/pages/ChartPeriod.h"
#include "shell/commands/NavigationRequests.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// The panel's casts as "event value" (a search as its expression and kind, a chart as its page kind and day).
class TPanelCasts : public ITavrinEventListener
{
public:
  // The recorder listens from here until its destructor, so a test makes it just before the step
  // it checks and reads Casts before it goes out of scope.
  TPanelCasts() { BrowserEventManager().RegisterListener(this); }
  ~TPanelCasts() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("MIBPanelCasts"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override
  {
    // The value as text stands unless AObject is one of the two request types below. A null
    // AObject fails both casts and keeps it, which is how "mibShowYear 1999" and
    // "mibShowStatistics -1" come out.
    QString value = AValue.toString();
    if (auto *search = dynamic_cast<TMIBSearchRequest *>(AObject))
      value = QStringLiteral("%1 %2").arg(search->Expression, QString::number(search->SearchType));
    if (auto *chart = dynamic_cast<TMIBRenderChartRequest *>(AObject))
      value = QStringLiteral("%1 %2").arg(MIBPageTypeName(chart->PageType), QString::number(chart->Date));
    Casts << QStringLiteral("%1 %2").arg(QLatin1String(TavrinEventName(AEventType)), value);
  }
  QStringList Casts;
};

// Gives each test a fresh panel and answers its message boxes. Asked collects the texts of the
// questions and Answer is what the next one gets, so a test sets Answer before it starts a search.
class MIBFrame : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FFrame = TTavrinAbstractBrowserSubViewFrame::CreateView<TMIBFrame>(false);
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      Asked << ARequest.Text;
      return TMessageAnswer{Answer, false};
    });
  }
  // The interceptor captures this fixture, so it has to go before the fixture is destroyed;
  // otherwise a later message would write into a dead Asked.
  void TearDown() override { SetMessageInterceptor({}); }
  template <class T>
  T *Child(const char *AName)
  {
    // A wrong object name is reported by that name. The check is EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    T *child = FFrame->findChild<T *>(QLatin1String(AName));
    EXPECT_NE(child, nullptr) << AName;
    return child;
  }
  QStringList Search(const char *AKind, const QString &AText, bool AExact = false)
  {
    // The recorder exists before the controls are set, so an event cast by a mere change of kind
    // or text would show up as an extra entry in the result.
    TPanelCasts casts;
    Child<QRadioButton>(AKind)->setChecked(true);
    Child<QCheckBox>("ExactCheckBox")->setChecked(AExact);
    Child<QLineEdit>("TextEdit")->setText(AText);
    FFrame->SearchActionExecute();
    return casts.Casts;
  }

  std::unique_ptr<TMIBFrame> FFrame;
  QStringList Asked;
  int Answer = mrYes;
};

TEST_F(MIBFrame, SearchesByKind)
{
  // The year kind casts mibShowYear for 1999, while 0, -5 and abc become text searches of kind 16.
  // The percent signs around the text come from the unticked exact box: Abba gives %Abba%, and
  // with the box ticked plain Abba.
  const struct
  {
    const char *Kind;
    const char *Text;
    bool Exact;
    const char *Cast;
  } cases[] = {
      {"YearRadioButton", "1999", false, "mibShowYear 1999"},
      {"YearRadioButton", "0", false, "mibSearch %0% 16"},
      {"YearRadioButton", "abc", false, "mibSearch %abc% 16"},
      {"YearRadioButton", "-5", false, "mibSearch %-5% 16"},
      {"ArtistRadioButton", "Abba", false, "mibSearch %Abba% 1"},
      {"ArtistRadioButton", "Abba", true, "mibSearch Abba 1"},
      {"AlbumRadioButton", "Zed", false, "mibSearch %Zed% 2"},
      {"GenreRadioButton", "Rock", false, "mibSearch %Rock% 4"},
      {"LabelRadioButton", "Polar", false, "mibSearch %Polar% 8"},
      {"CountryRadioButton", "Swe", false, "mibSearch %Swe% 32"},
      {"TrackRadioButton", "Waterloo", false, "mibSearch %Waterloo% 64"},
      {"AllRadioButton", "a%b", false, "mibSearch %a%b% 255"},
  };
  // Whole lists are compared, so a second cast fails the case just as a wrong one does.
  for (const auto &c : cases)
    EXPECT_EQ(Search(c.Kind, QLatin1String(c.Text), c.Exact), QStringList({QLatin1String(c.Cast)})) << c.Text;
}

TEST_F(MIBFrame, ShortTextsAsk)
{
  // With No as the answer the search must end without a cast, hence the empty list.
  Answer = mrNo;
  EXPECT_EQ(Search("ArtistRadioButton", QStringLiteral("ab")), QStringList());
  ASSERT_EQ(Asked.size(), 1);
  EXPECT_TRUE(Asked.first().startsWith(QLatin1String("Searching for short expressions"))) << qPrintable(Asked.first());
  Answer = mrYes;
  EXPECT_EQ(Search("ArtistRadioButton", QStringLiteral("ab")), QStringList({"mibSearch %ab% 1"}));
  EXPECT_EQ(Search("ArtistRadioButton", QStringLiteral("abc")), QStringList({"mibSearch %abc% 1"}));
  EXPECT_EQ(Asked.size(), 2);  // three characters do not ask
  // Suppressed: no question, the search runs.
  DSAIdentsSetState(DSADefaultStorage(), QStringLiteral("MIB Short Search"), false);
  // No is set on purpose: had the question still been asked, it would have stopped the search and
  // the cast would be missing.
  Answer = mrNo;
  EXPECT_EQ(Search("ArtistRadioButton", QStringLiteral("ab")), QStringList({"mibSearch %ab% 1"}));
  EXPECT_EQ(Asked.size(), 2);
  // Turned on again, so that later questions from the same storage are not silenced by this test.
  DSAIdentsSetState(DSADefaultStorage(), QStringLiteral("MIB Short Search"), true);
}

TEST_F(MIBFrame, FindMoreRequestsSearchInPlace)
{
  // The order of the rows matters. fmfsTitle selects no kind of its own and searches with the one
  // chosen before it, here 255 from fmfsAll; moved behind fmfsCountry it would cast 32.
  const struct
  {
    TFindMoreFromSameTypes Type;
    const char *Cast;
  } cases[] = {{fmfsArtist, "mibSearch %Abba% 1"},   {fmfsAlbum, "mibSearch %Abba% 2"},
               {fmfsGenre, "mibSearch %Abba% 4"},    {fmfsPublisher, "mibSearch %Abba% 8"},
               {fmfsCountry, "mibSearch %Abba% 32"}, {fmfsAll, "mibSearch %Abba% 255"},
               {fmfsTitle, "mibSearch %Abba% 255"},  // keeps the choice before it
               {fmfsRelYear, "mibShowYear 1999"}};
  for (const auto &c : cases) {
    // Ticked anew for each request, so that finding it unticked afterwards shows that the request
    // cleared it. The percent signs in the expected casts depend on this too.
    Child<QCheckBox>("ExactCheckBox")->setChecked(true);
    TPanelCasts casts;
    const TFindMoreFromSameHelper request(c.Type, c.Type == fmfsRelYear ? QStringLiteral("1999") : QStringLiteral("Abba"),
                                          false);
    static_cast<INavigationActionOwner &>(*FFrame).SearchByHelper(request);
    EXPECT_EQ(casts.Casts, QStringList({QLatin1String(c.Cast)})) << int(c.Type);
    EXPECT_FALSE(Child<QCheckBox>("ExactCheckBox")->isChecked());
  }
  EXPECT_EQ(FFrame->BrowseAndSearchOwner(), static_cast<INavigationActionOwner *>(FFrame.get()));
}

TEST_F(MIBFrame, ChartChooser)
{
  QComboBox *charts = Child<QComboBox>("ComboBox1");
  QComboBox *kinds = Child<QComboBox>("ComboBox2");
  QDateEdit *date = Child<QDateEdit>("DateTimePicker1");
  ASSERT_EQ(charts->count(), 8);
  ASSERT_EQ(kinds->count(), 3);
  EXPECT_EQ(FFrame->ChartMode(), TMIBFrame::cmRolling);
  date->setDate(QDate(2024, 3, 1));  // day 45352 since 30 December 1899
  using M = TMIBFrame;
  // The expected mode of each row of the first box: rows 0 to 3 are rolling, rows 4 to 7 daily,
  // weekly, monthly and yearly.
  const TMIBFrame::TChartMode modes[] = {M::cmRolling, M::cmRolling, M::cmRolling, M::cmRolling,
                                         M::cmDaily,   M::cmWeekly,  M::cmMonthly, M::cmYearly};
  QSet<int> kindsSeen;
  for (int row = 0; row < 8; ++row)
    for (int kind = 0; kind < 3; ++kind) {
      charts->setCurrentIndex(row);
      kinds->setCurrentIndex(kind);
      EXPECT_EQ(FFrame->ChartMode(), modes[row]) << row;
      // isVisibleTo() tells whether the date would show if the panel did. isVisible() would be
      // false for every row as long as the panel itself is not shown.
      EXPECT_EQ(date->isVisibleTo(FFrame.get()), row >= 4) << row;
      // Made after both boxes are set, so the list holds what the button's click casts and nothing
      // from the selection.
      TPanelCasts casts;
      Child<QPushButton>("ChartShowButton")->click();
      const TMIBPageType type = TMIBFrame::ChartPageType(row, kind);
      kindsSeen.insert(type);
      // The day is part of the cast for the rolling rows too, although the date box is hidden
      // there.
      EXPECT_EQ(casts.Casts, QStringList({QStringLiteral("mibRenderChart %1 45352").arg(MIBPageTypeName(type))}));
    }
  // 24 kinds, each a chart of its row's period and its column's kind.
  EXPECT_EQ(kindsSeen.size(), 24);
  // The loop takes its expected type from ChartPageType itself, so two swapped entries would pass
  // it and still count 24. These four fixed pairs tie rows and columns to known page types.
  EXPECT_EQ(TMIBFrame::ChartPageType(0, 0), mtpRolling3MonthChartByArtist);
  EXPECT_EQ(TMIBFrame::ChartPageType(3, 2), mtpOverallChartByTrack);
  EXPECT_EQ(TMIBFrame::ChartPageType(5, 1), mptWeekChartByAlbum);
  EXPECT_EQ(TMIBFrame::ChartPageType(7, 2), mptYearChartByTrack);
  EXPECT_EQ(MIBDateOfDay(45352), QDate(2024, 3, 1));
  // The calendar shows week numbers.
  ASSERT_TRUE(date->calendarPopup());
  EXPECT_EQ(date->calendarWidget()->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
}

TEST_F(MIBFrame, OverviewsCastTheirEvents)
{
  const struct
  {
    const char *Action, *Cast;
  } cases[] = {{"ViewStatisticsAction", "mibShowStatistics -1"},
               {"GenresOverviewAction", "mibShowGenreOverview -1"},
               {"CountriesOverviewAction", "mibShowAllCountries -1"},
               {"PublishersOverviewAction", "mibShowAllPublishers -1"}};
  for (const auto &c : cases) {
    TPanelCasts casts;
    // A disabled QAction ignores trigger(), so each case also shows that the action is enabled.
    Child<QAction>(c.Action)->trigger();
    EXPECT_EQ(casts.Casts, QStringList({QLatin1String(c.Cast)})) << c.Action;
  }
}

} // namespace
} // namespace tavrin::test
