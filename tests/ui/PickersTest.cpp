// The album chooser, the album contents and the folder chooser: the name filter with the characters that
// mean something to SQL, on each engine; the answers through the callback; the album picture from memory;
// the user folders as the desktop names them.
#include "PickerFixtures.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/CollectionTestDatabase.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/UserFolders.h"
#include "ui/forms/AlbumPickerSources.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/SelectAlbumBaseForm.h"
#include "ui/forms/ViewAlbumContentsForm.h"
#include "ui/look/QWJGraphicHelper.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The text comes from the translation engine instance in force at the call, so a TNativeTexts must
// be alive in the fixture for the expected text and the window's own text to come from the same
// file.
QString PickerMiscText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
}

// The tests recognise such a picture by its size alone (40x30 from the table, 50x40 from the gated
// source), because JPEG does not keep pixels exactly.
QByteArray Jpeg(int w, int h)
{
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::darkCyan);
  QByteArray bytes;
  // The buffer writes through a pointer to bytes, so bytes is declared first and outlives it.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "JPG");
  return bytes;
}

// The window's read in its worker has ended and what it read is shown.
bool AlbumsLoaded(const TSelectAlbumBaseForm &AForm)
{
  // qWaitFor processes events while it polls, so a result posted to this thread can arrive. With
  // no read under way it returns true at once, so the call belongs after the step that starts the
  // read.
  return QTest::qWaitFor([&] { return !AForm.IsLoading(); }, 30000);
}
bool ContentsLoaded(const TViewAlbumContentsForm &AForm)
{
  // After 30 seconds without an end to the read this gives false, and the caller's ASSERT_TRUE
  // stops the test before it looks at a half-filled window.
  return QTest::qWaitFor([&] { return !AForm.IsLoading(); }, 30000);
}

// Albums whose names hold the characters SQL patterns and literals treat specially; one without tracks.
const char *const kAlbums[] = {"Rock 'n' Roll", "100% Pure", "50 Percent", "A_B",   "AxB",
                               "Back\\slash",   "Backslash", "!Bang",      "Plain", "No Tracks"};

// The tests share ten albums, numbered 1 to 10 in the order of kAlbums, and the expected texts
// follow from that number. "Plain" is the ninth, hence "Artist 9", the year 1999 and a length of
// 9000 seconds. Moving a name in the array changes these values.
class PickersTest : public TPickerCollectionTest
{
protected:
  void SetUp() override
  {
    TPickerCollectionTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it is asked about again here
    // before the connection is used.
    if (IsSkipped())
      return;
    // The volume names library 1 and each track names volume 1, so the parents go in before the
    // rows that refer to them.
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Lib')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Vol')"));
    int id = 0;
    for (const char *name : kAlbums) {
      ++id;
      // The names are bound as parameters, so the quotes and the backslash reach the table
      // unchanged on both engines. Album 1 gets the year -1 and an empty subtitle, which the
      // contents test expects to see as an empty text and "N/A".
      FCon->Execute(
          QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems, "
                         "TotalLength, ReleaseYear, AlbumSubtitle, TotalCDs) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
          {id, QString::fromUtf8(name), QStringLiteral("Artist %1").arg(id), 2, id * 1000,
           id == 1 ? QVariant(-1) : QVariant(1990 + id),
           id == 1 ? QVariant(QString()) : QVariant(QStringLiteral("Sub")), 1});
      FIds[QString::fromUtf8(name)] = id;
      // This album stays without rows in tblDetail although its TotalItems says 2. The chooser
      // must leave it out, so the expected lists show that the track rows decide and not the
      // stored count.
      if (QString::fromUtf8(name) == QLatin1String("No Tracks"))
        continue;
      // The track numbered -1 goes in after track 2, so finding it first in the contents shows
      // that the rows were ordered and not just taken as inserted.
      for (int t : {2, -1})
        FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, current_track, "
                                     "artist, title) VALUES (1, ?, ?, ?, ?, 'Someone', ?)"),
                      {id, QStringLiteral("/music/%1/").arg(id), QStringLiteral("t%1.mp3").arg(t), t,
                       QStringLiteral("Title %1").arg(t)});
    }
  }
  // Sorting by character code makes the comparison independent of each engine's own order.
  // Expected lists must be written in that order too: "A_B" before "AxB", and "Back\slash" before
  // "Backslash".
  QStringList Listed(const TSelectAlbumBaseForm &AForm) const
  {
    QStringList names;
    for (int r = 0; r < AForm.Model()->rowCount(); ++r)
      names << AForm.Model()->item(r, 1)->text();
    names.sort();
    return names;
  }
  // Rows move with each filter, so the row is looked up after the load has ended. An album that is
  // not listed gives -1, which is no valid row for item().
  int RowOf(const TSelectAlbumBaseForm &AForm, const QString &AName) const
  {
    for (int r = 0; r < AForm.Model()->rowCount(); ++r)
      if (AForm.Model()->item(r, 1)->text() == AName)
        return r;
    return -1;
  }

  // Album_ID by name. value() answers 0 for a name that is not there, and no album has that ID.
  QMap<QString, int> FIds;
};

// One window takes all the filters in turn, so each case also shows that the rows of the case
// before it are gone.
TEST_P(PickersTest, TheFilterMatchesTheUsersCharactersAsTheyStand)
{
  TSelectAlbumBaseForm form(nullptr);
  // Read as a wildcard, "%" would list all nine albums instead of one, and "A_B" would bring "AxB"
  // as well. "\%" must find nothing, since no name holds those two characters together; taken as
  // an escaped percent sign it would find "100% Pure".
  const struct
  {
    QString Filter;
    QStringList Expected;
  } cases[] = {
      {QString(),
       {"!Bang", "100% Pure", "50 Percent", "A_B", "AxB", "Back\\slash", "Backslash", "Plain", "Rock 'n' Roll"}},
      {QStringLiteral("'"), {"Rock 'n' Roll"}},
      {QStringLiteral("' OR '1'='1"), {}},
      {QStringLiteral("%"), {"100% Pure"}},
      {QStringLiteral("0%"), {"100% Pure"}},
      {QStringLiteral("_"), {"A_B"}},
      {QStringLiteral("A_B"), {"A_B"}},
      {QStringLiteral("\\"), {"Back\\slash"}},
      {QStringLiteral("k\\s"), {"Back\\slash"}},
      {QStringLiteral("\\%"), {}},
      {QStringLiteral("!"), {"!Bang"}},
      {QStringLiteral("rOCK"), {"Rock 'n' Roll"}},
      {QStringLiteral("No Tracks"), {}},
  };
  for (const auto &c : cases) {
    form.FilterEdit()->setText(c.Filter);
    QTest::keyClick(form.FilterEdit(), Qt::Key_Return); // Enter applies, as "Apply" does
    ASSERT_TRUE(AlbumsLoaded(form));
    EXPECT_EQ(Listed(form), c.Expected) << c.Filter.toStdString();
  }
  // The rows: artist, album, tracks and length.
  form.FilterEdit()->setText(QStringLiteral("Plain"));
  // The loop applied its filters with Enter; this one goes through the button and the next calls
  // ApplyFilter directly, so the three ways in are each used.
  form.findChild<QPushButton *>(QStringLiteral("ApplyAction"))->click();
  ASSERT_TRUE(AlbumsLoaded(form));
  ASSERT_EQ(form.Model()->rowCount(), 1);
  EXPECT_EQ(form.Model()->item(0, 0)->text(), QStringLiteral("Artist 9"));
  EXPECT_EQ(form.Model()->item(0, 2)->text(), QStringLiteral("2"));
  EXPECT_EQ(form.Model()->item(0, 3)->text(), QStringLiteral("02:30:00")); // 9000 s
  form.FilterEdit()->setText(QStringLiteral("Rock"));
  form.ApplyFilter();
  ASSERT_TRUE(AlbumsLoaded(form));
  // 1000 seconds are 16 minutes and 40 seconds; a length under an hour is shown without an hours
  // part.
  EXPECT_EQ(form.Model()->item(0, 3)->text(), QStringLiteral("16:40"));
}

// Three windows in turn answer through the same lambda. It captures answer by reference, and
// answer is reset before each new window so that an old result cannot satisfy a later check.
TEST_P(PickersTest, GetAlbumIDAnswersThroughItsCallback)
{
  // The optional tells "not called yet" apart from an answer of false, which a plain pair could
  // not.
  std::optional<std::pair<bool, int>> answer;
  auto done = [&](bool AOk, int AId) { answer = {AOk, AId}; };

  // Cancel: false and -1.
  TIntegerList highlight{FIds.value(QStringLiteral("Plain"))};
  auto *form = TSelectAlbumBaseForm::GetAlbumID(nullptr, &highlight, false, false, QString(), done);
  // The QPointer turns null when the window is deleted, so the test can ask about the window after
  // it is gone without touching freed memory.
  QPointer<TSelectAlbumBaseForm> alive(form);
  EXPECT_TRUE(form->isVisible());
  ASSERT_TRUE(AlbumsLoaded(*form));
  // A highlighted album is only tinted, not selected, so there is nothing yet for OK to answer
  // with.
  EXPECT_FALSE(form->OKButton()->isEnabled());
  EXPECT_FALSE(form->TipLabel()->isHidden());
  const int plain = RowOf(*form, QStringLiteral("Plain"));
  EXPECT_TRUE(form->Model()->item(plain, 0)->data(TSelectAlbumBaseForm::HighlightRole).toBool());
  EXPECT_EQ(form->Model()->item(plain, 1)->background().color(), form->palette().color(QPalette::ToolTipBase));
  // Row 0 must not be highlighted unless "Plain" itself stands there; the second condition keeps
  // the check valid for either order of rows.
  EXPECT_FALSE(form->Model()->item(0, 0)->data(TSelectAlbumBaseForm::HighlightRole).toBool() && plain != 0);
  form->CancelButton()->click();
  // No events are processed between the click and this check, so the callback has to run within
  // the click itself. The deletion may come later, which is why it is waited for below.
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::make_pair(false, -1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); })) << "the window frees itself";

  // Select mode, an initial filter, OK.
  answer.reset();
  form = TSelectAlbumBaseForm::GetAlbumID(nullptr, nullptr, true, false, QStringLiteral("slash"), done);
  ASSERT_TRUE(AlbumsLoaded(*form));
  EXPECT_EQ(form->windowTitle(), PickerMiscText(99));
  EXPECT_EQ(form->HeaderInfoLabel()->text(), PickerMiscText(100));
  EXPECT_FALSE(PickerMiscText(99).isEmpty());
  EXPECT_TRUE(form->TipLabel()->isHidden());
  EXPECT_TRUE(form->TipImage()->isHidden());
  // "slash" is found in both "Back\slash" and "Backslash", so the initial filter was applied to
  // the first read.
  ASSERT_EQ(form->Model()->rowCount(), 2);
  form->VST()->setCurrentIndex(form->Model()->index(RowOf(*form, QStringLiteral("Backslash")), 0));
  EXPECT_TRUE(form->OKButton()->isEnabled());
  EXPECT_TRUE(form->DetailsButton()->isEnabled());
  form->OKButton()->click();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::make_pair(true, FIds.value(QStringLiteral("Backslash"))));

  // Non-cancel: Escape and Cancel do nothing; only OK leaves.
  answer.reset();
  form = TSelectAlbumBaseForm::GetAlbumID(nullptr, nullptr, false, true, QString(), done);
  ASSERT_TRUE(AlbumsLoaded(*form));
  EXPECT_FALSE(form->CancelButton()->isEnabled());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
  // The key, reject() and close() are three separate ways out of a dialog, and each must leave the
  // window visible and the callback uncalled.
  QTest::keyClick(form, Qt::Key_Escape);
  form->reject();
  form->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(answer.has_value());
  // Whichever album the engine sorts first is taken, so only the flag of the answer is checked and
  // not the ID.
  form->VST()->setCurrentIndex(form->Model()->index(0, 0));
  form->OKButton()->click();
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->first);
}

// Enter in the filter box filters; with an album chosen it must not answer the window with that album.
TEST_P(PickersTest, EnterInTheFilterBoxFiltersAndDoesNotAnswer)
{
  std::optional<std::pair<bool, int>> answer;
  auto *form = TSelectAlbumBaseForm::GetAlbumID(nullptr, nullptr, false, false, QString(),
                                                [&](bool AOk, int AId) { answer = {AOk, AId}; });
  ASSERT_TRUE(AlbumsLoaded(*form));
  // An album is selected first so that OK is enabled. Only then could an Enter that travels on
  // from the filter box to the dialog press OK and answer.
  form->VST()->setCurrentIndex(form->Model()->index(RowOf(*form, QStringLiteral("Plain")), 0));
  ASSERT_TRUE(form->OKButton()->isEnabled());
  form->FilterEdit()->setFocus();
  form->FilterEdit()->setText(QStringLiteral("slash"));
  QTest::keyClick(form->FilterEdit(), Qt::Key_Return);
  ASSERT_TRUE(AlbumsLoaded(*form));
  EXPECT_FALSE(answer.has_value());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Listed(*form), (QStringList{QStringLiteral("Back\\slash"), QStringLiteral("Backslash")}));
  // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return, so both are tried.
  QTest::keyClick(form->FilterEdit(), Qt::Key_Enter);
  ASSERT_TRUE(AlbumsLoaded(*form));
  EXPECT_FALSE(answer.has_value());
  // The cancel shows that the callback was connected all along, so the earlier checks for no
  // answer mean something.
  form->CancelButton()->click();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::make_pair(false, -1));
}

// Only as many characters as the shorter text has are compared: "ro" against "R" compares one and
// matches, "ro" against "Ra" compares two and fails. An empty name is the exception and matches no
// typed text, while an empty search matches. "é" against "Éte" needs case folding beyond ASCII.
TEST(AlbumIncrementalSearch, ComparesTheShorterLengthIgnoringCase)
{
  const struct
  {
    const char *Search, *Name;
    bool Match;
  } cases[] = {
      {"ro", "Rock", true}, {"RO", "rock 'n' roll", true}, {"ro", "R", true}, {"ro", "Ra", false}, {"ro", "", false},
      {"", "Rock", true},   {"rod", "Rock", false},        {"é", "Éte", true}};
  for (const auto &c : cases)
    EXPECT_EQ(TSelectAlbumBaseForm::IncrementalMatch(QString::fromUtf8(c.Search), QString::fromUtf8(c.Name)), c.Match)
        << c.Search << " / " << c.Name;
}

TEST_P(PickersTest, TypingInTheListFindsAnAlbum)
{
  TSelectAlbumBaseForm form(nullptr);
  form.show();
  ASSERT_TRUE(AlbumsLoaded(form));
  form.VST()->setFocus();
  // One search while the keys come within the timeout.
  QTest::keyClicks(form.VST(), QStringLiteral("bACK\\"));
  EXPECT_EQ(form.SelectedAlbumID(), FIds.value(QStringLiteral("Back\\slash")));
  EXPECT_TRUE(form.SearchAlbum(QStringLiteral("backs")));
  EXPECT_EQ(form.SelectedAlbumID(), FIds.value(QStringLiteral("Backslash")));
  // A search without a match returns false and leaves the selection where it was.
  EXPECT_FALSE(form.SearchAlbum(QStringLiteral("zz")));
  EXPECT_EQ(form.SelectedAlbumID(), FIds.value(QStringLiteral("Backslash")));
}

TEST_P(PickersTest, AlbumContentsShowTheStoredPictureFromMemory)
{
  const int rock = FIds.value(QStringLiteral("Rock 'n' Roll"));
  const int plain = FIds.value(QStringLiteral("Plain"));
  const int bang = FIds.value(QStringLiteral("!Bang"));
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = ?"), {Jpeg(40, 30), plain});
  QByteArray damaged = Jpeg(40, 30);
  // Twenty bytes are far too few for the whole picture, so the column is filled but its contents
  // cannot be decoded.
  damaged.truncate(20);
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = ?"), {damaged, bang});
  // The temporary folder is shared with the other test processes running beside this one (their reports write
  // .dat and .png files there): the pictures that were stored are JPEGs, and no JPEG may appear.
  const QStringList jpegs{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.JPG")};
  // The listing is taken before any window opens and compared as a whole afterwards, so JPEGs left
  // there earlier do not disturb the test.
  const QStringList before =
      QDir(TempFolder()).entryList(jpegs, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  const QImage empty = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("IDI_EMPTYALBUM"));
  // Two null images compare equal, so without this check a missing resource could let the
  // comparisons with empty pass.
  ASSERT_FALSE(empty.isNull());

  {
    TViewAlbumContentsForm form(nullptr, plain);
    form.Populate();
    ASSERT_TRUE(ContentsLoaded(form));
    EXPECT_EQ(form.Picture().size(), QSize(40, 30));
    EXPECT_EQ(form.ValueOf(QStringLiteral("Album")), QStringLiteral("Plain"));
    EXPECT_EQ(form.ValueOf(QStringLiteral("Year")), QStringLiteral("1999"));
    EXPECT_EQ(form.ValueOf(QStringLiteral("Subtitle")), QStringLiteral("Sub"));
    EXPECT_EQ(form.ValueOf(QStringLiteral("Time")), QStringLiteral("02:30:00"));
  }
  {
    // A second window at the same time has its own picture.
    TViewAlbumContentsForm first(nullptr, plain), second(nullptr, rock);
    // Both reads are started before either is waited for, so a picture kept in a place common to
    // both windows would show up as the wrong one here.
    first.Populate();
    second.Populate();
    ASSERT_TRUE(ContentsLoaded(first));
    ASSERT_TRUE(ContentsLoaded(second));
    EXPECT_EQ(first.Picture().size(), QSize(40, 30));
    EXPECT_EQ(second.Picture(), empty) << "no stored picture";
  }
  {
    TViewAlbumContentsForm form(nullptr, bang);
    form.Populate();
    ASSERT_TRUE(ContentsLoaded(form));
    EXPECT_EQ(form.Picture(), empty) << "a picture that does not decode";
  }
  // Nothing was written for the pictures.
  EXPECT_EQ(QDir(TempFolder()).entryList(jpegs, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
  EXPECT_FALSE(QFile::exists(TempFolder() + QStringLiteral("/~act.jpg")));

  // A picture file given by the caller; no year, no subtitle; tracks in order with "-1" shown empty.
  const QString file = MakeTempDir() + QStringLiteral("/cover.png");
  // Only the size matters: 7x9 differs from the stored pictures, so it can only have come from
  // this file.
  QImage(7, 9, QImage::Format_RGB32).save(file);
  TViewAlbumContentsForm *shown = TViewAlbumContentsForm::ShowAlbumContents(nullptr, rock, file);
  ASSERT_TRUE(ContentsLoaded(*shown));
  EXPECT_EQ(shown->Picture().size(), QSize(7, 9));
  EXPECT_EQ(shown->ValueOf(QStringLiteral("Year")), QString());
  EXPECT_EQ(shown->ValueOf(QStringLiteral("Subtitle")), QStringLiteral("N/A"));
  EXPECT_EQ(shown->ValueOf(QStringLiteral("Tracks")), QStringLiteral("2"));
  ASSERT_EQ(shown->VST()->topLevelItemCount(), 2);
  EXPECT_EQ(shown->VST()->topLevelItem(0)->text(0), QStringLiteral("/music/%1/t-1.mp3").arg(rock));
  EXPECT_EQ(shown->VST()->topLevelItem(0)->text(1), QString());
  EXPECT_EQ(shown->VST()->topLevelItem(1)->text(1), QStringLiteral("2"));
  EXPECT_EQ(shown->VST()->topLevelItem(1)->text(3), QStringLiteral("Title 2"));
  shown->close();

  // Over a connection the caller gives.
  TAdoConnection other(FDb->Params());
  TViewAlbumContentsForm *ex = TViewAlbumContentsForm::ShowAlbumContentsEx(nullptr, plain, &other);
  ASSERT_TRUE(ContentsLoaded(*ex));
  EXPECT_EQ(ex->ValueOf(QStringLiteral("Artist")), QStringLiteral("Artist 9"));
  ex->close();
}

// Holds each answer until the test lets it go, as a slow database would, and notes what it was asked.
class TGatedAlbumSource : public TAlbumChoiceSource, public TAlbumContentsSource
{
public:
  // The filter is put into the album's name, so the test can tell from a row which request
  // produced it.
  QList<TAlbumChoice> Albums(const QString &AFilter) override
  {
    Enter(AFilter);
    return {TAlbumChoice{7, QStringLiteral("Gated ") + AFilter, QStringLiteral("Someone"), 3, 200}};
  }
  TAlbumContents Contents(int AAlbumID) override
  {
    Enter(QString::number(AAlbumID));
    TAlbumContents contents;
    contents.Found = true;
    contents.Album = QStringLiteral("Gated");
    contents.Picture = Jpeg(50, 40);
    contents.Rows << TAlbumTrackRow{QStringLiteral("/m/a.mp3"), QStringLiteral("1"), QStringLiteral("A"),
                                    QStringLiteral("T")};
    return contents;
  }
  // The flag is set under the lock so that a reader about to wait cannot miss it. The gate stays
  // open afterwards, and later requests pass without waiting.
  void Open()
  {
    {
      std::lock_guard lock(FLock);
      FOpen = true;
    }
    FOpened.notify_all();
  }
  // Returns a copy made under the lock, because the main thread asks while the reading thread may
  // be adding to the list.
  QStringList Asked() const
  {
    std::lock_guard lock(FLock);
    return FAsked;
  }

private:
  // The request is noted before the wait, so a non-empty Asked() means the read has begun.
  // wait_for releases the lock while it sleeps, which lets Asked() and Open() through. After 20
  // seconds the read goes on even if the gate was never opened.
  void Enter(const QString &AWhat)
  {
    std::unique_lock lock(FLock);
    FAsked << AWhat;
    // Long enough that a window reading in its own thread would still be building when the test looks.
    FOpened.wait_for(lock, std::chrono::seconds(20), [this] { return FOpen; });
  }

  mutable std::mutex FLock;
  std::condition_variable FOpened;
  bool FOpen = false;
  QStringList FAsked;
};

// The event loop of the main thread runs: a timer posted now fires.
bool MainThreadAnswers()
{
  bool ticked = false;
  QTimer::singleShot(0, [&ticked] { ticked = true; });
  return QTest::qWaitFor([&ticked] { return ticked; }, 5000);
}

TEST(AlbumWindowsRead, TheWindowAnswersWhileItsReadRunsAndShowsTheResultAfter)
{
  TNativeTexts texts;
  // The source is shared, so the test can open the gate and read the requests while the window
  // holds it as well.
  auto source = std::make_shared<TGatedAlbumSource>();
  {
    TSelectAlbumBaseForm chooser(nullptr, std::shared_ptr<TAlbumChoiceSource>(source));
    chooser.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !source->Asked().isEmpty(); }, 10000));
    EXPECT_TRUE(chooser.IsLoading());
    EXPECT_EQ(chooser.Model()->rowCount(), 0);
    EXPECT_TRUE(MainThreadAnswers());
    // A filter applied meanwhile is read once the first read ends, and its rows are the ones shown.
    QTest::keyClicks(chooser.FilterEdit(), QStringLiteral("x"));
    QTest::keyClick(chooser.FilterEdit(), Qt::Key_Return);
    // Still only the first, unfiltered request: the second read waits its turn and does not run
    // beside the first.
    EXPECT_EQ(source->Asked(), QStringList{QString()});
    // The spy is set up before the gate opens, so a signal for the first read's rows would be
    // counted too.
    QSignalSpy shown(&chooser, &TSelectAlbumBaseForm::AlbumsShown);
    source->Open();
    ASSERT_TRUE(shown.wait(10000));
    EXPECT_EQ(shown.count(), 1) << "the first read's rows are not shown";
    EXPECT_EQ(source->Asked(), (QStringList{QString(), QStringLiteral("x")}));
    ASSERT_EQ(chooser.Model()->rowCount(), 1);
    EXPECT_EQ(chooser.Model()->item(0, 1)->text(), QStringLiteral("Gated x"));
    EXPECT_EQ(chooser.Model()->item(0, 0)->data(TSelectAlbumBaseForm::AlbumIdRole).toInt(), 7);
    // The 200 seconds of the gated album are 3 minutes and 20 seconds.
    EXPECT_EQ(chooser.Model()->item(0, 3)->text(), QStringLiteral("03:20"));
    EXPECT_FALSE(chooser.IsLoading());
  }

  auto gated = std::make_shared<TGatedAlbumSource>();
  TViewAlbumContentsForm contents(nullptr, 7);
  contents.show();
  contents.Populate(std::shared_ptr<TAlbumContentsSource>(gated));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !gated->Asked().isEmpty(); }, 10000));
  EXPECT_TRUE(contents.IsLoading());
  // While the read is held the picture is null, not the picture for albums without a cover.
  EXPECT_TRUE(contents.Picture().isNull());
  EXPECT_EQ(contents.ValueOf(QStringLiteral("Album")), QString());
  EXPECT_TRUE(MainThreadAnswers());
  gated->Open();
  ASSERT_TRUE(ContentsLoaded(contents));
  EXPECT_EQ(contents.ValueOf(QStringLiteral("Album")), QStringLiteral("Gated"));
  EXPECT_EQ(contents.Picture().size(), QSize(50, 40));
  EXPECT_EQ(contents.VST()->topLevelItemCount(), 1);
  EXPECT_EQ(gated->Asked(), QStringList{QStringLiteral("7")});

  // A window freed before its read's result arrives drops that result.
  auto late = std::make_shared<TGatedAlbumSource>();
  auto *gone = new TViewAlbumContentsForm(nullptr, 8);
  gone->Populate(std::shared_ptr<TAlbumContentsSource>(late));
  late->Open();
  // No events are processed between Populate and this delete, so a result already posted is still
  // undelivered when the window goes. The processEvents call that follows would then bring it to a
  // window that no longer exists.
  delete gone;
  QCoreApplication::processEvents();
  EXPECT_EQ(late->Asked(), QStringList{QStringLiteral("8")});
}

// Runs each TEST_P of PickersTest once per engine. The tests written with plain TEST need no
// collection and run once.
INSTANTIATE_TEST_SUITE_P(Engines, PickersTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

// The folder chooser under user folders of the test's own.
class FolderPickerTest : public ::testing::Test
{
protected:
  // The test writes its own user-dirs.dirs and points XDG_CONFIG_HOME at it, so the results do not
  // depend on the folders of whoever runs it. The space in "My Tunes" checks that a path is not
  // cut at a blank.
  void SetUp() override
  {
    FOldConfig = qgetenv("XDG_CONFIG_HOME");
    FConfig = MakeTempDir(QStringLiteral("xdg"));
    FHome = MakeTempDir(QStringLiteral("home"));
    QDir(FHome).mkpath(QStringLiteral("My Tunes"));
    QDir(FHome).mkpath(QStringLiteral("Docs"));
    QFile dirs(FConfig + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QStringLiteral("XDG_MUSIC_DIR=\"%1/My Tunes\"\nXDG_DOCUMENTS_DIR=\"%1/Docs\"\n").arg(FHome).toUtf8());
    dirs.close();
    // Set in this process, the variable also reaches xdg-user-dir, since a QProcess inherits the
    // environment by default.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FConfig));
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", FOldConfig); }

  // What the desktop's own tool says.
  QString XdgUserDir(const QString &AKind)
  {
    QProcess p;
    p.start(QStringLiteral("xdg-user-dir"), {AKind});
    if (!p.waitForFinished(10000))
      return QStringLiteral("<xdg-user-dir did not answer>");
    // The tool ends its answer with a line break, which would spoil the comparison of paths.
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  }

  TNativeTexts FTexts;
  QByteArray FOldConfig;
  QString FConfig, FHome;
};

TEST_F(FolderPickerTest, TheMusicFolderIsTheDesktopsWithATrailingSlash)
{
  const QString music = XdgUserDir(QStringLiteral("MUSIC"));
  // Confirms first that the tool reads the test's own configuration; otherwise the comparisons
  // below would be made against some other folder.
  ASSERT_EQ(music, FHome + QStringLiteral("/My Tunes"));
  std::optional<std::pair<bool, QString>> answer;
  auto done = [&](bool AOk, const QString &AFolder) { answer = {AOk, AFolder}; };

  auto *form = TBrowseForFolderForm::SelectFolder(nullptr, QString(), true, done);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Browse For Folder"));
  ASSERT_EQ(form->Places()->count(), 4);
  // Choosing the music place the way a user does.
  QListWidget *places = form->Places();
  const QRect musicRow = places->visualItemRect(places->item(1));
  // visualItemRect is in the coordinates of the viewport, so the click is sent there and not to
  // the list widget.
  QTest::mouseClick(places->viewport(), Qt::LeftButton, {}, musicRow.center());
  // The result carries the trailing slash, while the label in the next check shows the same folder
  // without it.
  EXPECT_EQ(form->Result(), music + QLatin1Char('/'));
  EXPECT_EQ(form->HeaderInfoLabel()->text(), PickerMiscText(495) + QLatin1Char(' ') + music);
  form->OKButton()->click();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::make_pair(true, music + QLatin1Char('/')));

  EXPECT_EQ(TBrowseForFolderForm::VirtualFolderPath(QStringLiteral("{7B0DB17D-9CD2-4A93-9733-46CC89022E7C}")),
            XdgUserDir(QStringLiteral("DOCUMENTS")));
  EXPECT_EQ(TBrowseForFolderForm::VirtualFolderPath(QStringLiteral("{00000000-0000-0000-0000-000000000000}")),
            QString());
}

TEST_F(FolderPickerTest, AFolderOfTheTreeNothingOrCancel)
{
  std::optional<std::pair<bool, QString>> answer;
  auto done = [&](bool AOk, const QString &AFolder) { answer = {AOk, AFolder}; };
  const QString start = FHome + QStringLiteral("/My Tunes");

  auto *form = TBrowseForFolderForm::SelectFolder(nullptr, start, true, done);
  EXPECT_EQ(form->Result(), start + QLatin1Char('/'));
  // New folders under the selected one, named apart.
  const QString made = form->NewFolder();
  EXPECT_EQ(made, start + QStringLiteral("/New Folder"));
  EXPECT_TRUE(QFileInfo(made).isDir());
  // NewFolder creates under the selected folder, so the selection is put back to start; the second
  // folder then meets the taken name "New Folder" and gets " (2)".
  form->BrowseTo(start);
  EXPECT_EQ(form->NewFolder(), start + QStringLiteral("/New Folder (2)"));
  form->BrowseTo(start);
  form->OKButton()->click();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::make_pair(true, start + QLatin1Char('/')));

  answer.reset();
  form = TBrowseForFolderForm::SelectFolder(nullptr, QStringLiteral("/"), true, done);
  // The root already ends in a slash and must not get a second one.
  EXPECT_EQ(form->Result(), QStringLiteral("/"));
  form->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::make_pair(false, QString()));

  // OK with nothing chosen: false and "".
  answer.reset();
  form = TBrowseForFolderForm::SelectFolder(nullptr, QString(), true, done);
  EXPECT_EQ(form->Result(), QString());
  // OK can be pressed with nothing chosen, and the caller gets the same answer as from Cancel.
  form->OKButton()->click();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::make_pair(false, QString()));
}

} // namespace
