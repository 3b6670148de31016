// The search view: its choices to search types, the events it casts and in which order, the empty word, the
// similar-artist search without such an artist, a find-more request from its senders, ShowView's three cases and
// the track list's modes, the stored-search menu and the running of a stored search (the active query replaced
// whole, a vanished file running nothing), and words typed on both engines finding exactly the tracks the fixture
// says.
#include "common/TestTranslation.h"
#include "common/TestSupport.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/ActiveViewQueries.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/xml/TemplateParser.h"
#include "database/DatabaseEnvironment.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/VTManager.h"
#include "query/QueryTestFields.h"
#include "query/QueryTestLibrary.h"
#include "viewkit/query/QueryBuilderDialogForm.h"
#include "viewkit/query/QueryBuilderDialogFormTesting.h"
#include "viewkit/query/QueryBuilderFrame.h"
#include "query/ui/QueryCommands.h"
#include "viewkit/query/QueryEditorRows.h"
#include "viewkit/query/QueryPanel.h"
#include "viewkit/query/QWJFilterControl.h"
#include "viewkit/query/QueryFolderForm.h"
#include "query/ui/SimpleSearchBrowserViewFrame.h"
#include "services/query/QueryController.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationCommands.h"
#include "shell/commands/NavigationRequests.h"
#include "shell/views/NavigationBar.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Keeps the events it hears in the order they were cast, so that a test can compare the whole
// sequence and then look into single casts.
class TSearchCastRecorder : public ITavrinEventListener
{
public:
  struct TCast
  {
    TTavrinEvent Event;
    QVariant Value;
    QVariantMap Object;
  };
  QList<TCast> Casts;
  // Listeners are unregistered by this id, which all recorders share. Two of them can serve at
  // once only on different managers, as in the advanced search test, where one listens to the
  // browser manager and one to the application manager.
  QString ListenerUniqueID() const override { return QStringLiteral("search-view-cast-recorder"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override
  {
    // The properties are copied because the object may be gone once the cast returns. Only dynamic
    // properties are taken, and a cast without an object leaves the map empty.
    QVariantMap object;
    if (AObject)
      for (const QByteArray &name : AObject->dynamicPropertyNames())
        object.insert(QString::fromLatin1(name), AObject->property(name.constData()));
    Casts << TCast{AEventType, AValue, object};
  }
  QList<TTavrinEvent> Events() const
  {
    QList<TTavrinEvent> events;
    for (const TCast &c : Casts)
      events << c.Event;
    return events;
  }
};

TSQLCondition ConditionOf(const QVariant &AValue)
{
  // A variant of another type yields an empty condition rather than an error, so a test that
  // relies on the content should also check the type or that the result is not empty.
  return AValue.value<TSQLCondition>();
}

// Gives each test a new view, a recorder on the browser event manager and a catcher for message
// boxes. The view itself is not registered as a listener. Tests either hand it events by calling
// OnTavrinEvent, or register it and must then unregister it before it is destroyed.
class SimpleSearchViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestTranslation();
    FView = TTavrinAbstractBrowserSubViewFrame::CreateView<TSimpleSearchBrowserViewFrame>(false);
    BrowserEventManager().RegisterListener(&FRecorder);
    // Message texts are collected and answered with a default answer, so a test can count them
    // afterwards. The lambda holds this, so TearDown has to remove it before the fixture goes.
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FMessages << ARequest.Text;
      return TMessageAnswer{};
    });
  }
  void TearDown() override
  {
    SetMessageInterceptor({});
    BrowserEventManager().UnregisterListener(FRecorder.ListenerUniqueID());
    // The flag lives in the session, not in the view, so a test that leaves it set would make
    // ShowView do nothing in the tests that follow.
    DbSession().SetFindMoreQueued(false);
  }
  // Types the word and clicks. The events are cast during the click, so the recorder is complete
  // when this returns.
  void Search(const QString &AWord)
  {
    FView->SearchWordEdit()->setText(AWord);
    FView->SearchButton()->click();
  }
  std::unique_ptr<TSimpleSearchBrowserViewFrame> FView;
  TSearchCastRecorder FRecorder;
  QStringList FMessages;
};

TEST_F(SimpleSearchViewTest, ChoicesGiveTheirSearchTypesAndBands)
{
  EXPECT_EQ(FView->SearchType(), sstAll) << "All Fields is chosen at first";
  EXPECT_EQ(FView->LengthBand(), sslaUndefined);
  // The buttons are found by object name, which ties these names to the form, and each click must
  // give the search type beside it.
  const struct
  {
    const char *Button;
    TSQLSearchType Type;
  } fields[] = {{"AllFieldsRadioButton", sstAll},       {"AlbumRadioButton", sstAlbum},
                {"ArtistFieldRadioButton", sstArtist},  {"TitleFieldRadioButton", sstTitle},
                {"GenreFieldRadioButton", sstGenre},    {"FolderRadioButton", sstPath},
                {"RecYearRadioButton", sstRecYear},     {"RelYearRadioButton", sstRelYear},
                {"PublisherRadioButton", sstPublisher}, {"SimiliarArtistRadioButton", sstSimilar}};
  for (const auto &f : fields) {
    SCOPED_TRACE(f.Button);
    FView->findChild<QRadioButton *>(QLatin1String(f.Button))->click();
    EXPECT_EQ(FView->SearchType(), f.Type);
  }
  // The ignore button comes last on purpose: the view starts undefined, so only a return from the
  // long band shows that this button really resets it.
  const struct
  {
    const char *Button;
    TSQLSearchLengthArg Band;
  } bands[] = {{"LengthShortRadioButton", sslaShort},
               {"LengthMediumRadioButton", sslaMedium},
               {"LengthLongRadioButton", sslaLong},
               {"LengthIgnoreRadioButton", sslaUndefined}};
  for (const auto &b : bands) {
    SCOPED_TRACE(b.Button);
    FView->findChild<QRadioButton *>(QLatin1String(b.Button))->click();
    EXPECT_EQ(FView->LengthBand(), b.Band);
  }
  EXPECT_EQ(FView->ViewName(), QStringLiteral("Search"));
}

TEST_F(SimpleSearchViewTest, TheEventsCastInOrder)
{
  // Replaces the database lookup: "Known" has artist id 7, and any other name gives -1, meaning no
  // such artist. The case with "Nobody" expects neither an event nor a message.
  FView->SetArtistLookup([](const QString &AName) { return AName == QLatin1String("Known") ? 7 : -1; });
  // Each case gives the exact list of events, order included. The subtracks event is added as a
  // third one for an artist search, but not for a folder search, even with the box ticked.
  const struct
  {
    const char *Name;
    TSQLSearchType Type;
    bool Subtracks;
    QString Word;
    QList<TTavrinEvent> Events;
    bool Message;
  } cases[] = {
      {"artist", sstArtist, false, QStringLiteral("abc"), {itfUpdateCustomArgument, qbfQuerySelected}, false},
      {"artist with subtracks", sstArtist, true, QStringLiteral("abc"),
       {itfUpdateCustomArgument, qbfQuerySelected, qbfQuerySelectedSubtracks}, false},
      {"folder has no subtrack search", sstPath, true, QStringLiteral("abc"),
       {itfUpdateCustomArgument, qbfQuerySelected}, false},
      {"empty word", sstAll, true, QString(), {}, true},
      {"similar artist unknown", sstSimilar, false, QStringLiteral("Nobody"), {}, false},
      {"similar artist known", sstSimilar, false, QStringLiteral("Known"), {itfUpdateCustomArgument, qbfQuerySelected},
       false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // One view serves all cases, so the records are emptied and the field and the subtracks box
    // set anew each time. Otherwise a case would inherit them from the one before.
    FRecorder.Casts.clear();
    FMessages.clear();
    FView->FieldRadioButton(c.Type)->click();
    FView->SubtracksCheckBox()->setChecked(c.Subtracks);
    Search(c.Word);
    EXPECT_EQ(FRecorder.Events(), c.Events);
    EXPECT_EQ(FMessages.size(), c.Message ? 1 : 0);
    if (c.Message) {
      EXPECT_EQ(FMessages.value(0), TestTranslation().MiscString(289));
    }
    // Each event of a search carries its condition as the value, itfUpdateCustomArgument included.
    // The type is checked first, because the conversion alone would turn a wrong type into an
    // empty condition.
    for (const auto &cast : FRecorder.Casts) {
      EXPECT_EQ(cast.Value.metaType(), QMetaType::fromType<TSQLCondition>());
      EXPECT_FALSE(ConditionOf(cast.Value).IsEmpty());
    }
    EXPECT_FALSE(DbSession().ForceDistinct()) << "set only while the events go out";
  }
  // Enter released in the word presses Search.
  FRecorder.Casts.clear();
  FView->FieldRadioButton(sstTitle)->click();
  FView->SubtracksCheckBox()->setChecked(false);
  FView->SearchWordEdit()->setText(QStringLiteral("x"));
  QTest::keyClick(FView->SearchWordEdit(), Qt::Key_Return);
  EXPECT_EQ(FRecorder.Events(), (QList<TTavrinEvent>{itfUpdateCustomArgument, qbfQuerySelected}));
}

TEST_F(SimpleSearchViewTest, ShowViewAndTheActiveSearch)
{
  // Empty word, no active search: the track list is cleared.
  FView->ShowView();
  EXPECT_EQ(FRecorder.Events(), QList<TTavrinEvent>{dvgClearFileList});
  // A queued find-more request: nothing; its own event runs the search.
  FRecorder.Casts.clear();
  DbSession().SetFindMoreQueued(true);
  // With a word in the line, ShowView would otherwise have something to search, so the silence
  // that follows comes from the flag and not from an empty word.
  FView->SearchWordEdit()->setText(QStringLiteral("abc"));
  FView->ShowView();
  EXPECT_TRUE(FRecorder.Casts.isEmpty());
  // The condition in the request is a dummy. The view is expected to take the field and the word,
  // so fmfsAlbum with "Red" selects the album button and starts an ordinary typed search.
  TFindMoreRequest request(fmfsAlbum, QStringLiteral("Red"), TSQLCondition(QStringLiteral("unused"), {0}));
  FView->OnTavrinEvent(dvgFindMoreFromSame, QVariant::fromValue(request.Query), &request);
  EXPECT_TRUE(FView->FieldRadioButton(sstAlbum)->isChecked());
  EXPECT_EQ(FView->SearchWordEdit()->text(), QStringLiteral("Red"));
  EXPECT_EQ(FRecorder.Events(), (QList<TTavrinEvent>{itfUpdateCustomArgument, qbfQuerySelected}));
  DbSession().SetFindMoreQueued(false);

  // An advanced search cast elsewhere shows in the active-search panel; showing the view runs it again.
  TExecQueryObject query;
  query.SQL = TSQLCondition(QStringLiteral("tblDetail.bpm > ?"), {100});
  query.Description = QStringLiteral("BPM is greater than 100");
  // The query travels as properties of this object, and the test owns it, so it has to live until
  // OnTavrinEvent has returned.
  const auto object = QueryCommands::ExecQueryEventObject(query);
  FView->OnTavrinEvent(qbfExecuteSearch, -1, object.get());
  EXPECT_FALSE(FView->BottomPanel()->isHidden());
  EXPECT_EQ(FView->ActiveQueryInfoMemo()->toPlainText(), query.Description);
  EXPECT_EQ(FView->StoredAdvancedSearch(), query.SQL);
  FRecorder.Casts.clear();
  FView->ShowView();
  // Only qbfQuerySelected is expected here, without the itfUpdateCustomArgument that a typed
  // search casts first. That tells a repeated advanced search from a typed one.
  ASSERT_EQ(FRecorder.Events(), QList<TTavrinEvent>{qbfQuerySelected});
  EXPECT_EQ(ConditionOf(FRecorder.Casts[0].Value), query.SQL);
  // A simple search leaves the advanced one.
  Search(QStringLiteral("abc"));
  EXPECT_TRUE(FView->BottomPanel()->isHidden());
  EXPECT_TRUE(FView->StoredAdvancedSearch().IsEmpty());
}

// A find-more request goes from its senders to the registered view through the browser event manager as the
// commands cast it (the query as the value, the request as the object): the navigation bar's search box typed
// into and Return, and two "Search for" commands. The view takes the field and the word and searches them.
TEST_F(SimpleSearchViewTest, AFindMoreRequestReachesTheViewThroughItsEvent)
{
  BrowserEventManager().RegisterListener(FView.get());
  // The guard also runs when an ASSERT leaves the test early. TearDown unregisters only the
  // recorder, so without the guard the manager would keep a pointer to a destroyed view.
  const auto unregister = qScopeGuard([this] { BrowserEventManager().UnregisterListener(FView->ListenerUniqueID()); });
  // Declared before the bar that is created with it, so that it is destroyed after the bar.
  TActionDataModule actions(nullptr);
  std::unique_ptr<TNavBarBaseFrame> bar(TNavBarBaseFrame::Create(actions, false, nullptr));
  const struct
  {
    const char *Name;
    std::function<void()> Send;
    TSQLSearchType Field;
    QString Word;
  } cases[] = {
      {"navigation bar, artist",
       [&] {
         bar->CheckSearchField(fmfsArtist);
         bar->SearchEdit()->setText(QStringLiteral("tram"));
         QTest::keyClick(bar->SearchEdit(), Qt::Key_Return);
       },
       sstArtist, QStringLiteral("tram")},
      {"Search for Album", [] { TNavigationCommands::SearchForAlbum(QStringLiteral("Northern Static")); }, sstAlbum,
       QStringLiteral("Northern Static")},
      {"Search for Release Year", [] { TNavigationCommands::SearchForReleaseYear(1976); }, sstRelYear,
       QStringLiteral("1976")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Going back to All Fields and an empty word keeps a case from passing on what the last one
    // left. The casts are cleared after that, so only what Send causes is recorded.
    FView->FieldRadioButton(sstAll)->click();
    FView->SearchWordEdit()->clear();
    FRecorder.Casts.clear();
    c.Send();
    EXPECT_TRUE(FView->FieldRadioButton(c.Field)->isChecked());
    EXPECT_EQ(FView->SearchWordEdit()->text(), c.Word);
    // The recorder hears the request as well as the search it leads to, so the test looks for the
    // first qbfQuerySelected instead of comparing the whole list.
    const auto search = std::find_if(FRecorder.Casts.cbegin(), FRecorder.Casts.cend(),
                                     [](const TSearchCastRecorder::TCast &ACast) { return ACast.Event == qbfQuerySelected; });
    ASSERT_NE(search, FRecorder.Casts.cend()) << "the view searched nothing";
    // The word is bound, or written into the statement where it is a number.
    const TSQLCondition searched = ConditionOf(search->Value);
    // The statement and its values are joined into one text and searched for the word. "tram" may
    // thus be bound with wildcards around it, and 1976 may stand in the SQL or among the values.
    QStringList parts{searched.SQL};
    for (const QVariant &v : searched.Values)
      parts << v.toString();
    EXPECT_TRUE(parts.join(u'|').contains(c.Word)) << parts.join(u'|').toStdString();
    EXPECT_FALSE(DbSession().FindMoreQueued());
  }
}

// From the search line Tab visits each group of choices once, at its chosen button, and reaches "Advanced Search",
// whichever buttons were chosen and however often the walk was made.
// The view's grey and the active-search header's gradient are palette colours (a style sheet would hide them from
// the palette and from a dark one).
TEST_F(SimpleSearchViewTest, ColoursComeThroughPalettes)
{
  FView->UpdateSettings();
  EXPECT_EQ(FView->palette().color(QPalette::Window), QColor(0xEC, 0xEC, 0xEC));
  const auto *header = FView->BottomPanel()->findChild<QLabel *>(QStringLiteral("TopQWJGradientPanel"));
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->styleSheet().isEmpty());
  EXPECT_TRUE(header->autoFillBackground());
  // A brush of a plain colour has no gradient and returns null here, so the check before the stops
  // also fails if the header is painted in one flat colour.
  const QGradient *gradient = header->palette().brush(QPalette::Window).gradient();
  ASSERT_NE(gradient, nullptr);
  EXPECT_EQ(gradient->stops(), (QGradientStops{{0, QColor(0xFC, 0xFC, 0xFC)}, {1, QColor(0xE3, 0xDD, 0xDA)}}));
}

TEST_F(SimpleSearchViewTest, TabGoesFromTheSearchLineThroughTheChosenButtonsToAdvancedSearch)
{
  FView->resize(300, 700);
  FView->show();
  QApplication::setActiveWindow(FView.get());
  // Tab moves the keyboard focus only in an active window, so the walk cannot start before this
  // has succeeded.
  ASSERT_TRUE(QTest::qWaitForWindowActive(FView.get()));
  // The third case repeats the first after other buttons were chosen, which shows that the walk
  // depends on the current choice and not on earlier ones.
  const struct
  {
    const char *Name;
    TSQLSearchType Field;
    TSQLSearchLengthArg Band;
  } cases[] = {
      {"first buttons", sstAll, sslaUndefined},
      {"album and long", sstAlbum, sslaLong},
      {"first buttons again", sstAll, sslaUndefined},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    FView->FieldRadioButton(c.Field)->setChecked(true);
    FView->LengthRadioButton(c.Band)->setChecked(true);
    FView->SearchWordEdit()->setFocus();
    // Six stops are expected after the search line. Each radio group adds a single one, the
    // checked button: for album and long, these are the album button and the long button, and
    // their neighbours are skipped.
    const QStringList expected{QStringLiteral("SearchButton"), QStringLiteral("ExactCheckBox"),
                               QStringLiteral("SubtracksCheckBox"), FView->FieldRadioButton(c.Field)->objectName(),
                               FView->LengthRadioButton(c.Band)->objectName(), QStringLiteral("AdvancedSearchButton")};
    QStringList walked;
    for (qsizetype i = 0; i < expected.size(); ++i) {
      // The key goes to whichever widget has the focus at that moment, so each step starts where
      // the last one ended and a wrong stop shows in the list of names.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, expected);
  }
}

// Stands in for the application's windows: a browser frame is reported as active, and the
// constructor argument decides whether it has a track list.
class TSearchViewTestViews : public TActiveViewQueries
{
public:
  explicit TSearchViewTestViews(bool AListView) : FListView(AListView) {}
  bool HasActiveView() const override { return true; }
  bool BrowserFrameActive() const override { return true; }
  bool HasActiveListView() const override { return FListView; }

private:
  bool FListView;
};

TEST_F(SimpleSearchViewTest, ShowViewTakesTheTrackListOutOfPlaylistModes)
{
  struct TCase
  {
    const char *Name;
    int Views; // 0 none registered, 1 the browser frame without a track list, 2 with one
    bool Left;
  };
  const TCase cases[] = {
      {"no browser frame", 0, false},
      {"frame without a track list", 1, false},
      {"frame with its track list", 2, true},
  };
  TVTManager &manager = TVTManager::GetInstance();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The registered object is global and replaces that of the last case. A null pointer means
    // that nothing is registered, which is the first case.
    SetActiveViewQueries(c.Views == 0 ? nullptr : std::make_unique<TSearchViewTestViews>(c.Views == 2));
    // Both modes are switched on again for each case, since ShowView is expected to turn them off
    // in one of them. They belong to the manager singleton, so they are reset after the loop for
    // the tests that follow.
    manager.SetInPlaylistMode(true);
    manager.SetInSMPMode(true);
    FView->ShowView();
    EXPECT_EQ(manager.InPlaylistMode(), !c.Left);
    EXPECT_EQ(manager.InSMPMode(), !c.Left);
  }
  SetActiveViewQueries(nullptr);
  manager.SetInPlaylistMode(false);
  manager.SetInSMPMode(false);
}

TEST_F(SimpleSearchViewTest, StoredSearchesMenuAndRunningOne)
{
  const QString folder = TTemplateParser::KindFolder(ttAdvancedQueries);
  // This has to stop the test before the removal below: QDir takes an empty path as the current
  // directory, which would then be deleted with all its content.
  ASSERT_FALSE(folder.isEmpty());
  QDir(folder).removeRecursively();
  FView->FillStoredSearchMenu();
  // Without stored searches the menu holds one disabled entry that says so.
  ASSERT_EQ(FView->FilterTBXPopupMenu()->actions().size(), 1);
  EXPECT_FALSE(FView->FilterTBXPopupMenu()->actions()[0]->isEnabled());
  EXPECT_EQ(FView->FilterTBXPopupMenu()->actions()[0]->text(), TestTranslation().MiscString(290));

  ASSERT_TRUE(QDir().mkpath(folder));
  const QString stored = QDir(folder).filePath(QStringLiteral("jazz.xml"));
  TQueryController writer;
  writer.AddField(MakeText("tblDetail.genre", qtaIs, QStringLiteral("Jazz")));
  // Stores a limit of 10 songs in random order with the field, so that the checks further down can
  // show the limiter coming back from the file.
  writer.SaveQuery(stored, QStringLiteral("Jazz tracks"), TQueryContentLimiter{ltSongs, 10, ltsbRandom, true}, false,
                   TQueryContext());
  const QString active = Glo()->ActiveQuery();
  // With the old active query gone, the file compared at the end can only have been written by
  // running the stored search.
  QFile::remove(active);
  FView->FillStoredSearchMenu();
  // Still one entry after a second filling: the menu is rebuilt, and the disabled entry has made
  // way for the stored search. The entry shows the description from the file and keeps the path as
  // its tooltip.
  ASSERT_EQ(FView->FilterTBXPopupMenu()->actions().size(), 1);
  QAction *item = FView->FilterTBXPopupMenu()->actions()[0];
  EXPECT_EQ(item->text(), QStringLiteral("Jazz tracks"));
  EXPECT_EQ(item->toolTip(), stored);
  item->trigger();
  ASSERT_EQ(FRecorder.Events(), QList<TTavrinEvent>{qbfExecuteSearch});
  const QVariantMap object = FRecorder.Casts[0].Object;
  // The expected condition is built from the same field directly, without the file, so equality
  // shows that saving and loading lost nothing.
  EXPECT_EQ(object.value(QStringLiteral("SQL")).value<TSQLCondition>(),
            TQueryController::GetQueryFromClass(MakeText("tblDetail.genre", qtaIs, QStringLiteral("Jazz")),
                                                TQueryContext::FromSession(nullptr)));
  EXPECT_FALSE(object.value(QStringLiteral("Description")).toString().isEmpty());
  const auto limiter = object.value(QStringLiteral("Limiter")).value<TQueryContentLimiter>();
  EXPECT_EQ(limiter.Value, 10);
  EXPECT_TRUE(limiter.UseLimiter);
  QFile copy(active), original(stored);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), original.readAll()) << "the active query is the stored one";
  copy.close();

  // Deleted between the menu and the click: said so, nothing cast, the active query kept.
  FView->FillStoredSearchMenu();
  // The menu is filled while the file still exists, and the entry is clicked after its removal, so
  // the click itself has to notice that the file is missing.
  QAction *gone = FView->FilterTBXPopupMenu()->actions()[0];
  ASSERT_TRUE(QFile::remove(stored));
  FRecorder.Casts.clear();
  gone->trigger();
  EXPECT_TRUE(FRecorder.Casts.isEmpty());
  // The messages are not cleared in this test, so a count of one also shows that the successful
  // run before gave none.
  EXPECT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(QFile::exists(active));
  // A stored file the reader refuses (unbalanced brackets) runs nothing either.
  QFile bad(stored);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("<?xml version=\"1.0\"?><template id=\"#Tavrin2_advsearch\" description=\"Bad\"><help/>"
            "<combine value=\"1\"/><subtracks value=\"0\"/><fields><field type=\"10\"/></fields></template>");
  bad.close();
  // Called directly rather than through the menu, so that the return value can be checked: false
  // means that nothing was run.
  EXPECT_FALSE(QueryCommands::RunStoredSearch(stored));
  EXPECT_TRUE(FRecorder.Casts.isEmpty());
}

// Every text the query windows show comes from the language file: with a language file that marks each text of
// their entries, every caption, label, list of the limiter and accessible name shows the mark.
// In a view narrower than its longest heading every label still shows its whole text, wrapped where it must.
TEST_F(SimpleSearchViewTest, EveryLabelShowsItsWholeTextInANarrowView)
{
  FView->resize(240, 700);
  FView->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FView.get()));
  // Lets the layout settle at the narrow width, as the label sizes are read right after it.
  QApplication::processEvents();
  for (const QLabel *l : FView->findChildren<QLabel *>()) {
    if (!l->isVisible() || l->text().isEmpty())
      continue;
    SCOPED_TRACE(l->objectName().toStdString());
    const QRect room = l->contentsRect();
    // Measures the text at the label's real width with a height too large to matter, wrapping only
    // if the label does. A wrapped text that needs three lines where two fit fails on height, and
    // a single word wider than the label fails on width.
    const QRect needed =
        l->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), l->wordWrap() ? Qt::TextWordWrap : 0, l->text());
    EXPECT_LE(needed.width(), room.width()) << l->text().toStdString();
    EXPECT_LE(needed.height(), room.height()) << l->text().toStdString();
  }
}

TEST(QueryWindowTextsTest, EveryTextComesFromTheLanguageFile)
{
  QFile native(tavrin::test::SourcePath("/resources/Languages/native.xml"));
  ASSERT_TRUE(native.open(QIODevice::ReadOnly));
  QString marked = QString::fromUtf8(native.readAll());
  const QStringList forms = {u"QueryBuilderDialogForm"_qs, u"QueryBuilderFrame"_qs,          u"QueryFolderForm"_qs,
                             u"QueryPanel"_qs,             u"QWJFilterControl"_qs, u"SimpleSearchBrowserViewFrame"_qs};
  // Only the entries of these forms are marked, so a text taken from another part of the language
  // file shows up without the mark.
  for (const QString &form : forms) {
    const qsizetype from = marked.indexOf(QStringLiteral("<form name=\"%1\"").arg(form));
    ASSERT_GE(from, 0) << form.toStdString();
    const qsizetype to = marked.indexOf(QStringLiteral("</form>"), from);
    QString entry = marked.mid(from, to - from);
    // A caption="Search" becomes caption="#Search", and the second pattern does the same for
    // element texts. Empty texts do not match and stay empty, which the check below accepts.
    entry.replace(QRegularExpression(QStringLiteral("caption=\"([^\"]+)\"")), QStringLiteral("caption=\"#\\1\""));
    entry.replace(QRegularExpression(QStringLiteral(">([^<]+)</(Caption|accessibleName|item|plainText)>")),
                  QStringLiteral(">#\\1</\\2>"));
    // The entry has grown by its marks, but the old length is what gets replaced. Each form is
    // searched for from the start of the text, so the shift does not matter to the next one.
    marked.replace(from, to - from, entry);
  }
  QTemporaryDir dir;
  const QString language = dir.filePath(QStringLiteral("marked.xml"));
  QFile out(language);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(marked.toUtf8());
  // Closing writes out the buffered text, which the engine needs when it loads the file just
  // below.
  out.close();
  TTavrinTranslationEngine engine;
  engine.LoadTranslation(native.fileName(), language);
  TTavrinTranslationEngine::SetInstance(&engine);
  // Declared after the engine, so it runs first and the global pointer goes back to the shared
  // translation before this engine is destroyed. The windows below are destroyed earlier still.
  const auto restore = qScopeGuard([] { TTavrinTranslationEngine::SetInstance(&TestTranslation()); });

  // Collects the texts without a mark, each with its widget and kind. Comparing this list with an
  // empty one makes a failure name every offending text at once.
  const auto unmarked = [](QWidget &AWindow) {
    QStringList found;
    const auto check = [&](const QWidget *AWidget, const QString &AWhat, const QString &AText) {
      if (!AText.isEmpty() && !AText.startsWith(u'#'))
        found << AWidget->objectName() + u' ' + AWhat + u' ' + AText;
    };
    // findChildren gives only descendants, so the window itself is added to have its title and
    // accessible name checked too.
    QList<QWidget *> all = AWindow.findChildren<QWidget *>();
    all.prepend(&AWindow);
    for (const QWidget *w : std::as_const(all)) {
      // The range word ("to") and the lists of operators and values are numbered texts of their own.
      if (w->objectName().endsWith(QLatin1String("RangeLabel")))
        continue;
      if (w->isWindow())
        check(w, u"title"_qs, w->windowTitle());
      check(w, u"accessible name"_qs, w->accessibleName());
      if (auto *label = qobject_cast<const QLabel *>(w))
        check(w, u"text"_qs, label->text());
      if (auto *button = qobject_cast<const QAbstractButton *>(w))
        check(w, u"text"_qs, button->text());
      if (auto *group = qobject_cast<const QGroupBox *>(w))
        check(w, u"title"_qs, group->title());
      if (auto *memo = qobject_cast<const QPlainTextEdit *>(w))
        check(w, u"text"_qs, memo->toPlainText());
    }
    // Windows without these boxes are passed over. The items are read from the box itself, as they
    // are not child widgets that the loop above would meet.
    for (const char *list : {"LimitOperatorComboBox", "LimiterSelectedByComboBox", "SizeUnitComboBox"})
      if (auto *box = AWindow.findChild<QComboBox *>(QLatin1String(list)))
        for (int i = 0; i < box->count(); ++i)
          check(box, u"item"_qs, box->itemText(i));
    return found;
  };

  TQueryBuilderDialogForm dialog;
  dialog.QueryBuilderFrame()->SetSmartPlaylistMode(true);
  TQueryPanel *row = dialog.QueryBuilderFrame()->Rows().Row(0);
  for (int kind = qdtText; kind <= qdtCategory; ++kind)
    row->OperatorList(TQueryDataType(kind));
  EXPECT_EQ(unmarked(dialog), QStringList());
  // Caption and label are arguments of the caller here, so the test passes them already marked.
  // What remains to be checked are the form's own texts.
  TQueryFolderForm folder(nullptr, u"#caption"_qs, u"#label"_qs, QString(), QString(), QString());
  EXPECT_EQ(unmarked(folder), QStringList());
  TQWJFilterControl filter;
  filter.Populate(false);
  EXPECT_EQ(unmarked(filter), QStringList());
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TSimpleSearchBrowserViewFrame>(false);
  EXPECT_EQ(unmarked(*view), QStringList());

  // The stored search that cannot be run says so in the file's words.
  QStringList said;
  // The lambda refers to the local list, so it is removed straight after the call, before an
  // assertion can end the test.
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    said << ARequest.Text;
    return TMessageAnswer{};
  });
  QueryCommands::RunStoredSearchOrSayWhyNot(dir.filePath(QStringLiteral("gone.xml")));
  SetMessageInterceptor({});
  ASSERT_EQ(said.size(), 1);
  // The message is put together from two texts, and both must be marked: one at the start and one
  // after the colon.
  EXPECT_TRUE(said[0].startsWith(u'#') && said[0].contains(u": #"_qs)) << said[0].toStdString();
}

// Runs its tests once per engine, with the application's database type set to match, so that the
// conditions the view builds suit the database that executes them.
class SimpleSearchViewEngines : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    TestTranslation();
    // This is the library without the browsing rows, so only tracks 1 to 5 can appear in a result.
    FLib = &TQueryTestLibrary::Of(GetParam());
    FPreviousType = DatabaseSettings().DatabaseType();
    DatabaseSettings().SetDatabaseType(GetParam() == TTestEngine::Sqlite ? dtAccess : dtMySQL);
  }
  void TearDown() override
  {
    // TearDown also runs after a skipped SetUp. FLib is still null then, and the setting was never
    // changed, so there is nothing to put back.
    if (FLib)
      DatabaseSettings().SetDatabaseType(FPreviousType.value_or(dtAccess));
  }
  TQueryTestLibrary *FLib = nullptr;
  std::optional<int> FPreviousType;
};

// The fixture: 1 O'Brien "It's 100% pure" album Back\Slash, 2 пётр "a_b" album [bracket], 3 東京 "Emoji 🎵 song"
// album !bang!, 4 ÄRZTE, 5 Arzte "Ünïcödé".
TEST_P(SimpleSearchViewEngines, TypedWordsListExactlyTheirTracks)
{
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TSimpleSearchBrowserViewFrame>(false);
  TSearchCastRecorder recorder;
  BrowserEventManager().RegisterListener(&recorder);
  // The sets follow from the fixture rows. If the quote in "x' OR '1'='1" ended the literal, all
  // five tracks would come back instead of none. "A*E" finds 5 but not 4, since Ä is not A, while
  // "?RZTE" finds both because the question mark stands for any first letter.
  const struct
  {
    const char *Name;
    TSQLSearchType Type;
    bool Exact;
    QString Word;
    std::set<int> Tracks;
  } cases[] = {
      {"apostrophe", sstArtist, false, QStringLiteral("'bri"), {1}},
      {"quote closing the literal", sstTitle, false, QStringLiteral("x' OR '1'='1"), {}},
      {"backslash", sstAlbum, false, QStringLiteral("k\\s"), {1}},
      {"percent", sstTitle, false, QStringLiteral("100%"), {1}},
      {"underscore is any character", sstTitle, true, QStringLiteral("a_b"), {2}},
      {"bracket", sstAlbum, false, QStringLiteral("[br"), {2}},
      {"star; accents count", sstArtist, true, QStringLiteral("A*E"), {5}},
      {"question mark", sstArtist, true, QStringLiteral("?RZTE"), {4, 5}},
      {"non-Latin, other case", sstArtist, false, QStringLiteral("ПЁТ"), {2}},
      {"CJK", sstAll, false, QStringLiteral("東京"), {3}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    recorder.Casts.clear();
    view->FieldRadioButton(c.Type)->click();
    view->ExactCheckBox()->setChecked(c.Exact);
    view->SearchWordEdit()->setText(c.Word);
    view->SearchButton()->click();
    // An ASSERT, because the next line reads the second cast. That one is qbfQuerySelected, the
    // condition meant for the track list.
    ASSERT_EQ(recorder.Events(), (QList<TTavrinEvent>{itfUpdateCustomArgument, qbfQuerySelected}));
    const TSQLCondition where = ConditionOf(recorder.Casts[1].Value);
    EXPECT_FALSE(where.SQL.contains(c.Word)) << "the word is bound, never in the text";
    // The condition is run on the real engine, so escaping, wildcards and case rules are tested as
    // the database applies them, not just as text.
    EXPECT_EQ(FLib->Tracks(where), c.Tracks);
  }
  BrowserEventManager().UnregisterListener(recorder.ListenerUniqueID());
}

INSTANTIATE_TEST_SUITE_P(Engines, SimpleSearchViewEngines, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace

namespace {

// "Advanced Search" opens the query editor (on the active query once an advanced search is shown); OK casts
// heChangeToSimpleSearch on the application manager, then the search with its bound values; Cancel casts nothing.
TEST_F(SimpleSearchViewTest, AdvancedSearchOpensTheEditorAndCastsWhatItMade)
{
  QList<bool> loadedActive;
  // The hook takes the place of running the dialog, so no window waits for input. It fills the
  // first row and returns the dialog's result: accepted for the first two openings and rejected
  // for the third.
  SetQueryBuilderDialogExecHook([&](TQueryBuilderDialogForm &ADialog) {
    TQueryEditorRows &rows = ADialog.QueryBuilderFrame()->Rows();
    // Exactly one row is the sign that the saved query was loaded. A new editor has another number
    // of rows, so the first opening notes false and the later ones true.
    loadedActive << (rows.Count() == 1);
    rows.Row(0)->SetPropertiesFromFieldType(*MakeText("tblDetail.title", qtaContains, QStringLiteral("it's")));
    return int(loadedActive.size() == 3 ? QDialog::Rejected : QDialog::Accepted);
  });
  TSearchCastRecorder application;
  ApplicationEventManager().RegisterListener(&application);
  // The view has to hear its own qbfExecuteSearch cast, since that is what makes it show the
  // active search and open the saved query at the next click.
  BrowserEventManager().RegisterListener(FView.get());
  FView->AdvancedSearchButton()->click();
  ASSERT_EQ(FRecorder.Events(), QList<TTavrinEvent>{qbfExecuteSearch});
  EXPECT_EQ(application.Events(), QList<TTavrinEvent>{heChangeToSimpleSearch});
  const TSQLCondition sql = FRecorder.Casts[0].Object.value(QStringLiteral("SQL")).value<TSQLCondition>();
  // The word is bound with a wildcard on both sides for "contains", and its apostrophe is left as
  // typed.
  EXPECT_EQ(sql.Values, QVariantList{QStringLiteral("%it's%")}) << sql.SQL.toStdString();
  // The view shows it; the button now edits the active query, which the editor loads (one row, as saved).
  EXPECT_FALSE(FView->BottomPanel()->isHidden());
  FRecorder.Casts.clear();
  FView->AdvancedSearchButton()->click();
  EXPECT_EQ(FRecorder.Events(), QList<TTavrinEvent>{qbfExecuteSearch});
  FRecorder.Casts.clear();
  FView->AdvancedSearchButton()->click();
  EXPECT_TRUE(FRecorder.Casts.isEmpty()) << "cancelled";
  EXPECT_EQ(loadedActive, (QList<bool>{false, true, true}));
  BrowserEventManager().UnregisterListener(FView->ListenerUniqueID());
  ApplicationEventManager().UnregisterListener(application.ListenerUniqueID());
  // The hook refers to locals of this test and is global, so it has to be removed before they go.
  SetQueryBuilderDialogExecHook(nullptr);
}

} // namespace
