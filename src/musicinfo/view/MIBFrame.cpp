/*
 * Builds a sidebar panel for searches, overviews and charts, and turns its use into notifications
 * through BrowserEventManager; it renders no page itself. A search sends mibShowYear or mibSearch,
 * an overview button sends the event of its table row, and the chart button sends mibRenderChart.
 * CreateAndRegister makes the controls that searches and charts read, so it has to run before
 * them. The order of radio buttons and combo box items is tied to the tables at the top, which are
 * read by position. Named actions and the question of the active page go on to the owner found for
 * the MIBBrowserFileList view.
 */
#include "musicinfo/view/MIBFrame.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "services/musicinfo/history/MIBHistory.h"
#include "shell/commands/NavigationRequests.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "shell/views/ViewNames.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

// The chart chooser's page kinds: its eight items by artists, albums and tracks.
constexpr TMIBPageType kChartPages[8][3] = {
    {mtpRolling3MonthChartByArtist, mtpRolling3MonthChartByAlbum, mtpRolling3MonthChartByTrack},
    {mtpRolling6MonthChartByArtist, mtpRolling6MonthChartByAlbum, mtpRolling6MonthChartByTrack},
    {mtpRollingYearChartByArtist, mtpRollingYearChartByAlbum, mtpRollingYearChartByTrack},
    {mtpOverallChartByArtist, mtpOverallChartByAlbum, mtpOverallChartByTrack},
    {mptDailyChartByArtist, mptDailyChartByAlbum, mptDailyChartByTrack},
    {mptWeekChartByArtist, mptWeekChartByAlbum, mptWeekChartByTrack},
    {mptMonthChartByArtist, mptMonthChartByAlbum, mptMonthChartByTrack},
    {mptYearChartByArtist, mptYearChartByAlbum, mptYearChartByTrack},
};

// Search types by radio button, in the order of kKindButtons. The first seven are single bits,
// from Artist as 1 through Release Year as 16 to Title as 64; All is 255, which contains each of
// them.
constexpr int kSearchKinds[] = {1, 2, 4, 8, 16, 32, 64, 255};

// A row's position is the button's index in FKinds, its index in kSearchKinds and the number
// KindButtonOf returns. Moving or inserting a row means changing those two as well.
const struct
{
  const char *Name, *Caption;
} kKindButtons[] = {{"ArtistRadioButton", "Artist"},   {"AlbumRadioButton", "Album"},
                    {"GenreRadioButton", "Genre"},     {"LabelRadioButton", "Publisher"},
                    {"YearRadioButton", "Release Year"}, {"CountryRadioButton", "Country"},
                    {"TrackRadioButton", "Title"},     {"AllRadioButton", "All"}};

// The radio button of a find-more request's type; -1 keeps the choice.
int KindButtonOf(TFindMoreFromSameTypes AType)
{
  // The results are positions in kKindButtons. No case gives 6, the Title button, and a type not
  // listed gives -1, which makes SearchByHelper leave the checked button alone.
  switch (AType) {
  case fmfsArtist: return 0;
  case fmfsAlbum: return 1;
  case fmfsGenre: return 2;
  case fmfsPublisher: return 3;
  case fmfsRelYear: return 4;
  case fmfsCountry: return 5;
  case fmfsAll: return 7;
  default: return -1;
  }
}

// Accepts plain digits only. The digit test is needed because toInt alone would also take a sign
// or surrounding spaces: "1994" passes, while "+1994", " 1994" and an empty text do not.
bool IsPositiveWholeNumber(const QString &AText)
{
  if (AText.isEmpty() || !std::all_of(AText.begin(), AText.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return false;
  bool ok = false;
  // toInt has to run before ok is read, and the order of && ensures it. A number too large for an
  // int, such as 99999999999, gives 0 with ok false, and "0" fails the comparison.
  return AText.toInt(&ok) > 0 && ok;
}

// The whole days since 30 December 1899 of a date.
int DayNumber(const QDate &ADate)
{
  // 1 January 1900 gives 2 and 1 January 2000 gives 36526; earlier dates than the base give
  // negative numbers.
  return int(QDate(1899, 12, 30).daysTo(ADate));
}

// Enter in the search box runs the search.
class TEnterFilter : public QObject
{
public:
  // The parent deletes the filter. The function captures the frame, so the frame is also passed as
  // the parent and the filter does not outlive it.
  TEnterFilter(QObject *AParent, std::function<void()> ARun) : QObject(AParent), FRun(std::move(ARun)) {}
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override
  {
    // The filter acts on the release of the key; the press still reaches the edit. Key_Return is
    // the main key and Key_Enter the one on the keypad. Returning true keeps the handled release
    // from the edit.
    if (AEvent->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent *>(AEvent)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        FRun();
        return true;
      }
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<void()> FRun;
};

} // namespace

TMIBFrame::TMIBFrame() = default;
TMIBFrame::~TMIBFrame() = default;

// Rows follow the first combo box and columns the second: row 5, column 1 is mptWeekChartByAlbum.
// The range test also covers the -1 that a combo box reports when nothing is selected, which gives
// mptUndefined.
TMIBPageType TMIBFrame::ChartPageType(int ARow, int AKind)
{
  if (ARow < 0 || ARow >= 8 || AKind < 0 || AKind >= 3)
    return mptUndefined;
  return kChartPages[ARow][AKind];
}

// Button 4 gives 16, for example. A position outside the table gives 0, a value that no button
// has.
int TMIBFrame::SearchKind(int AButton)
{
  return AButton >= 0 && AButton < 8 ? kSearchKinds[AButton] : 0;
}

// The controls are made first, the chart controls are then set to their first state, and only
// after that does the base class register the view.
void TMIBFrame::CreateAndRegister(bool ARegister)
{
  setObjectName(QStringLiteral("MIBFrame"));
  // The panel scrolls when the sidebar is shorter than its controls.
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("MIBPanelScrollArea"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The panel takes the width of the scroll area. With the horizontal bar switched off, controls
  // wider than the sidebar are cut off, not scrolled.
  scroll->setWidgetResizable(true);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto *panel = new QWidget(scroll);
  panel->setObjectName(QStringLiteral("MIBPanel"));
  scroll->setWidget(panel);
  auto *layout = new QVBoxLayout(panel);
  layout->setContentsMargins(6, 6, 6, 6);

  auto *searchFor = new QLabel(QStringLiteral("&Search for:"), panel);
  searchFor->setObjectName(QStringLiteral("SearchForLabel"));
  layout->addWidget(searchFor);
  FTextEdit = new QLineEdit(panel);
  FTextEdit->setObjectName(QStringLiteral("TextEdit"));
  // The buddy makes the label's mnemonic, the S of "&Search for:", move the focus to the edit.
  searchFor->setBuddy(FTextEdit);
  layout->addWidget(FTextEdit);
  FTextEdit->installEventFilter(new TEnterFilter(this, [this] { SearchActionExecute(); }));

  auto *fields = new QGroupBox(QStringLiteral("Search in the following fields:"), panel);
  fields->setObjectName(QStringLiteral("FieldsGroupBox"));
  auto *fieldsLayout = new QVBoxLayout(fields);
  for (const auto &b : kKindButtons) {
    auto *button = new QRadioButton(QLatin1String(b.Caption), fields);
    button->setObjectName(QLatin1String(b.Name));
    fieldsLayout->addWidget(button);
    // Appending in table order makes a button's index in FKinds equal to its row, on which
    // SearchKind relies.
    FKinds << button;
  }
  // Radio buttons with the same parent exclude one another, so with one checked from the start a
  // search finds a chosen field.
  FKinds.first()->setChecked(true);
  FExactCheckBox = new QCheckBox(QStringLiteral("E&xact matches"), fields);
  FExactCheckBox->setObjectName(QStringLiteral("ExactCheckBox"));
  fieldsLayout->addWidget(FExactCheckBox);
  layout->addWidget(fields);

  FSearchAction = new QAction(QStringLiteral("Search"), this);
  FSearchAction->setObjectName(QStringLiteral("SearchAction"));
  connect(FSearchAction, &QAction::triggered, this, [this] { SearchActionExecute(); });
  auto *searchButton = new QToolButton(panel);
  searchButton->setObjectName(QStringLiteral("SearchButton"));
  searchButton->setDefaultAction(FSearchAction);
  layout->addWidget(searchButton);

  auto *overviews = new QGroupBox(QStringLiteral("Select by the criteria below"), panel);
  overviews->setObjectName(QStringLiteral("OverviewGroupBox"));
  auto *overviewLayout = new QVBoxLayout(overviews);
  const struct
  {
    const char *Name, *Caption;
    TTavrinEvent Event;
  } kOverviews[] = {{"ViewStatisticsAction", "View Statistics", mibShowStatistics},
                    {"GenresOverviewAction", "Genres Overview", mibShowGenreOverview},
                    {"CountriesOverviewAction", "Countries Overview", mibShowAllCountries},
                    {"PublishersOverviewAction", "Publishers Overview", mibShowAllPublishers}};
  for (const auto &o : kOverviews) {
    auto *action = new QAction(QLatin1String(o.Caption), this);
    action->setObjectName(QLatin1String(o.Name));
    // The event is copied because the lambda runs long after this function has returned, when the
    // local table and the loop's reference into it are gone.
    const TTavrinEvent event = o.Event;
    connect(action, &QAction::triggered, this, [event] { BrowserEventManager().CastNotification(event, -1); });
    auto *button = new QToolButton(overviews);
    // The button's object name comes from the action's: ViewStatisticsAction gives
    // ViewStatisticsButton.
    button->setObjectName(QString::fromLatin1(o.Name).replace(QLatin1String("Action"), QLatin1String("Button")));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    overviewLayout->addWidget(button);
  }
  layout->addWidget(overviews);

  auto *charts = new QGroupBox(QStringLiteral("Charts"), panel);
  charts->setObjectName(QStringLiteral("ChartsGroupBox"));
  auto *chartLayout = new QVBoxLayout(charts);
  FComboBox1 = new QComboBox(charts);
  FComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // The items stand in the row order of kChartPages. ComboBox1Change also counts on items 4 to 7
  // being the ones that need a date.
  FComboBox1->addItems({QStringLiteral("Rolling 3 months charts"), QStringLiteral("Rolling 6 months charts"),
                        QStringLiteral("Rolling yearly charts"), QStringLiteral("Overall charts"),
                        QStringLiteral("Daily charts"), QStringLiteral("Weekly charts"), QStringLiteral("Monthly charts"),
                        QStringLiteral("Yearly charts")});
  chartLayout->addWidget(FComboBox1);
  FDateTimePicker1 = new QDateEdit(QDate::currentDate(), charts);
  FDateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  FDateTimePicker1->setCalendarPopup(true);
  // Parented to the date edit, since setCalendarWidget does not take ownership. The calendar popup
  // has to be switched on before the calendar is set, as it is above.
  auto *calendar = new QCalendarWidget(FDateTimePicker1);
  calendar->setObjectName(QStringLiteral("DateTimePicker1Calendar"));
  calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
  calendar->setMinimumSize(240, 160);
  FDateTimePicker1->setCalendarWidget(calendar);
  chartLayout->addWidget(FDateTimePicker1);
  FForLabel = new QLabel(QStringLiteral("for"), charts);
  FForLabel->setObjectName(QStringLiteral("ForLabel"));
  chartLayout->addWidget(FForLabel);
  FComboBox2 = new QComboBox(charts);
  FComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  // The items stand in the column order of kChartPages: artists, albums, tracks.
  FComboBox2->addItems({QStringLiteral("Artists"), QStringLiteral("Albums"), QStringLiteral("Tracks")});
  chartLayout->addWidget(FComboBox2);
  FChartShowButton = new QPushButton(QStringLiteral("Show"), charts);
  FChartShowButton->setObjectName(QStringLiteral("ChartShowButton"));
  connect(FChartShowButton, &QPushButton::clicked, this, [this] { ChartShowButtonClick(); });
  chartLayout->addWidget(FChartShowButton);
  layout->addWidget(charts);
  layout->addStretch(1);
  // Connected only now because filling the empty combo box moves its index from -1 to 0; an
  // earlier connection would have called ComboBox1Change before the date edit existed. The first
  // state is therefore set by the direct call below.
  connect(FComboBox1, &QComboBox::currentIndexChanged, this, [this](int AIndex) { ComboBox1Change(AIndex); });

  FChartMode = cmRolling;
  ComboBox1Change(0);
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  ApplyPanelColour();
}

QString TMIBFrame::GetViewName() const
{
  return TTavrinTranslationEngine::GetInstance().MiscString(157);
}

void TMIBFrame::UpdateSettings()
{
  TTavrinAbstractBrowserSubViewFrame::UpdateSettings();
  ApplyPanelColour();
}

void TMIBFrame::ApplyPanelColour()
{
  // The light grey of the panel in a light theme; a dark theme keeps its own window colour.
  QPalette p = palette();
  const QColor window = p.color(QPalette::Window);
  // Lightness runs from 0 to 255. A white window has 255 and is replaced by the grey, while a
  // window of 45, 45, 45 has 45 and stays as it is.
  p.setColor(QPalette::Window, window.lightness() < 128 ? window : QColor(236, 236, 236));
  setPalette(p);
  setAutoFillBackground(true);
  // The panel is looked up by its object name, so that name has to match the one set in
  // CreateAndRegister. Before the panel exists nothing is found and only the frame is coloured.
  if (auto *panel = findChild<QWidget *>(QStringLiteral("MIBPanel"))) {
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
  }
}

void TMIBFrame::SearchActionExecute()
{
  const QString text = FTextEdit->text();
  // Asks first for texts of up to two characters, an empty one included; a refusal ends the search
  // with nothing sent.
  if (text.size() <= 2 &&
      !DSAConfirm(QStringLiteral("Searching for short expressions when using large \rdatabase can take a while to "
                                 "complete.\r\rWould you like to continue?"),
                  QStringLiteral("MIB Short Search")))
    return;
  int button = -1;
  for (int i = 0; i < FKinds.size() && button < 0; ++i)
    if (FKinds[i]->isChecked())
      button = i;
  if (button < 0)
    return;
  const int kind = SearchKind(button);
  // 16 is the Release Year button. With it, "1994" opens the year directly and the exact-match box
  // plays no part; "199x" is not a number and goes on to the ordinary search.
  if (kind == 16 && IsPositiveWholeNumber(text)) {
    BrowserEventManager().CastNotification(mibShowYear, text);
    return;
  }
  TMIBSearchRequest request;
  // Without exact matching the text may stand anywhere in a field: "blue" is sent as "%blue%".
  request.Expression = FExactCheckBox->isChecked() ? text : QLatin1Char('%') + text + QLatin1Char('%');
  request.SearchType = kind;
  // The request is a local variable, so a receiver has to read or copy it before CastNotification
  // returns. The same holds for the chart request below.
  BrowserEventManager().CastNotification(mibSearch, -1, &request);
}

// Index 5 gives kModes[1], cmWeekly, and shows the date edit. Indexes 0 to 3, and -1 for no
// selection, give the rolling mode and hide it.
void TMIBFrame::ComboBox1Change(int AIndex)
{
  static constexpr TChartMode kModes[] = {cmDaily, cmWeekly, cmMonthly, cmYearly};
  const bool dated = AIndex >= 4 && AIndex < 8;
  FChartMode = dated ? kModes[AIndex - 4] : cmRolling;
  FDateTimePicker1->setVisible(dated);
}

void TMIBFrame::ChartShowButtonClick()
{
  TMIBRenderChartRequest request;
  // The date is sent for rolling and overall charts too, although its edit is hidden then; it
  // holds the day last set, at first the day the panel was made.
  request.Date = DayNumber(FDateTimePicker1->date());
  request.PageType = ChartPageType(FComboBox1->currentIndex(), FComboBox2->currentIndex());
  BrowserEventManager().CastNotification(mibRenderChart, -1, &request);
}

// Fills in the panel and runs the same search as the button, so a short expression still brings up
// the question. Exact matching is cleared first, which lets the expression match inside longer
// texts.
void TMIBFrame::SearchByHelper(const TFindMoreFromSameHelper &AHelper)
{
  if (const int button = KindButtonOf(AHelper.FindType()); button >= 0)
    FKinds[button]->setChecked(true);
  FExactCheckBox->setChecked(false);
  FTextEdit->setText(AHelper.Expression());
  SearchActionExecute();
}

bool TMIBFrame::ExecuteNamedAction(const QString &AActionName)
{
  INavigationActionOwner *pages = ViewContext(BrowserViewNames::MIBBrowserFileList).BrowseAndSearchOwner();
  // The comparison with this prevents endless recursion if the lookup gives back this frame.
  // Without another owner the action counts as not executed.
  return pages && pages != this && pages->ExecuteNamedAction(AActionName);
}

TMIBViewType TMIBFrame::ActivePage() const
{
  INavigationActionOwner *pages = ViewContext(BrowserViewNames::MIBBrowserFileList).BrowseAndSearchOwner();
  // Guarded like ExecuteNamedAction; with no other owner to ask, the answer is mvtUndefined.
  return pages && pages != this ? pages->ActivePage() : mvtUndefined;
}

void RegisterMIBFrame()
{
  // Only the factory is stored here, not a frame, so this has to run before the view is asked for
  // under that name.
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::MIB), std::make_unique<TBrowserSubViewFactoryOf<TMIBFrame>>());
}

} // namespace tavrin
