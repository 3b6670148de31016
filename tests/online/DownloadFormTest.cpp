// The artist information download offscreen, over fake plug-ins of both answer generations: the cache text of a
// shown artist (xmllint, round trip, what does not load), the results of two plug-ins listed and fetched once,
// the picture of the plug-in's own call shown and a system file it names refused, a failed fetch, edits kept while
// the focus moves, OK handing the shown artist back, the pages asked by Back, Next and Search, an empty search,
// Cancel while a slow plug-in runs, and lyrics: a result carrying its text shown without a further call, one
// fetched once, edits kept, OK handing the shown lyrics back; track information of files and of an audio CD filling
// the grid from the focused result (its rows, the header's count, a failing and an error answer), each result
// fetched once, the grid's rows handed back on OK.

#include "online/plugins/DownloadForm.h"

#include "online/plugins/ArtistResultFrame.h"
#include "services/online/plugins/ArtistInformation.h"
#include "services/online/plugins/PluginController.h"

#include "core/xml/PluginXMLParser.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"
#include "viewkit/grid/DataEnterFrame.h"

#include "common/AudioFixtures.h"
#include "common/FakePlugins.h"
#include "common/TestSupport.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "foundation/UserFolders.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"
#include "services/musicinfo/data/MIBDataOperations.h"
#include "shell/commands/ToolWindows.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTableView>
#include <QTreeView>

#include <functional>

#include <signal.h>

namespace tavrin::test {
namespace {

using namespace Qt::StringLiterals;

TEST(ArtistInfoCacheText, PassesXmllintAndComesBackAsItWent)
{
  TCachedArtistItem item;
  item.ArtistPicture = u"/tmp/a & b.png"_s;
  item.ArtistName = u"Simon & Garfunkel <duo>"_s;
  item.BornName = u"\"Paul\""_s;
  item.SortOrder = u"Simon & Garfunkel"_s;
  item.Country = u"United States"_s;
  item.Webpage = u"https://sg.example/?a=1&b=2"_s;
  item.Formed = 1957;
  item.Disbanded = 2010;
  item.IsGroup = true;
  item.Bio = u"<p>Two <b>voices</b>; a section end ]]> inside</p>"_s;
  item.Aka = u"Tom & Jerry\r\nTom"_s;
  item.GroupMembers = u"Paul Simon\r\nArt Garfunkel"_s;
  item.MemberOf = QString();
  item.Similar = u"The Everly Brothers"_s;
  const QString text = StoreArtistInfoCache(item);
  EXPECT_TRUE(text.startsWith(u"<artist-info>\r\n<general-info>\r\n"_s));

  QProcess lint;
  lint.start(u"xmllint"_s, {u"--noout"_s, u"-"_s});
  ASSERT_TRUE(lint.waitForStarted());
  lint.write(text.toUtf8());
  lint.closeWriteChannel();
  ASSERT_TRUE(lint.waitForFinished());
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

  const TCachedArtistItem back = LoadArtistInfoCache(text);
  EXPECT_EQ(back.ArtistPicture, item.ArtistPicture);
  EXPECT_EQ(back.ArtistName, item.ArtistName);
  EXPECT_EQ(back.BornName, item.BornName);
  EXPECT_EQ(back.SortOrder, item.SortOrder);
  EXPECT_EQ(back.Country, item.Country);
  EXPECT_EQ(back.Webpage, item.Webpage);
  EXPECT_EQ(back.Formed, 1957);
  EXPECT_EQ(back.Disbanded, 2010);
  EXPECT_TRUE(back.IsGroup);
  EXPECT_EQ(back.Bio, item.Bio);
  EXPECT_EQ(back.Aka, item.Aka);
  EXPECT_EQ(back.GroupMembers, item.GroupMembers);
  EXPECT_EQ(back.MemberOf, QString());
  EXPECT_EQ(back.Similar, item.Similar);

  struct TCase
  {
    const char *Name;
    QString Text;
    bool IsGroup;
    int Formed;
  };
  const TCase cases[] = {
      {"not XML", u"<artist-info><general-info>"_s, false, 0},
      {"is-group other than 1", u"<artist-info><general-info><field name=\"is-group\">2</field>"
                                u"<field name=\"formed\">soon</field></general-info></artist-info>"_s,
       false, 0},
      {"is-group 1", u"<artist-info><general-info><field name=\"is-group\"> 1 </field><field name=\"formed\">1970"
                     u"</field><field name=\"other\">x</field></general-info><other/></artist-info>"_s,
       true, 1970},
  };
  for (const TCase &c : cases) {
    const TCachedArtistItem read = LoadArtistInfoCache(c.Text);
    EXPECT_EQ(read.IsGroup, c.IsGroup) << c.Name;
    EXPECT_EQ(read.Formed, c.Formed) << c.Name;
  }
  const TArtistInformationResult result = ArtistInformationResultOf(back);
  EXPECT_FALSE(result.IsEmpty);
  EXPECT_FALSE(result.ArtistInfo.IsArtist);
  EXPECT_EQ(result.Biography, item.Bio);
  EXPECT_EQ(result.ArtistInfo.GroupMembers, item.GroupMembers);
}

class DownloadFormTest : public ::testing::Test
{
protected:
  QString Folder = MakePluginFolder();
  QString Temp = MakeTempDir(u"calls"_s);

  std::unique_ptr<TPluginController> MakeController()
  {
    auto c = std::make_unique<TPluginController>(QStringList{Folder}, Temp, plugins::THostLimits{},
                                                 [](int) { return QString(); });
    c->EnsurePlugins();
    return c;
  }
  // Waits for the search after the AEnded ones before it.
  static bool Settled(TDownloadForm &AForm, int AEnded = 0)
  {
    return QTest::qWaitFor([&] { return AForm.SearchesEnded() > AEnded; }, 20000);
  }
  QStringList Calls(const char *APlugin) const
  {
    const QString file = QDir(Folder).filePath(QLatin1String(APlugin) + u".calls"_s);
    return QFileInfo::exists(file) ? QString::fromUtf8(ReadAll(file)).split(u'\n', Qt::SkipEmptyParts) : QStringList();
  }
  static QStringList Column(const QStandardItemModel &AModel, int ARole)
  {
    QStringList values;
    for (int r = 0; r < AModel.rowCount(); ++r)
      values << AModel.index(r, 0).data(ARole).toString();
    return values;
  }
};

TEST_F(DownloadFormTest, TwoPluginsResultsFetchedOnceAndEditsKept)
{
  WriteFakeArtistPlugins(Folder);
  const auto c = MakeController();
  TDownloadForm form(nullptr, *c, dmArtistInformation, u"Abba"_s);
  form.show();
  ASSERT_TRUE(Settled(form));
  EXPECT_EQ(Column(*form.Results(), Qt::DisplayRole), (QStringList{u"Abba"_s, u"Abba Tribute"_s, u"Abba (archive)"_s}));
  EXPECT_EQ(Column(*form.Results(), TDownloadForm::rlPluginName),
            (QStringList{u"Artist Finder"_s, u"Artist Finder"_s, u"Artist Archive"_s}));
  EXPECT_FALSE(form.NoResultsPanel()->isVisible());
  EXPECT_TRUE(form.NextButton()->isEnabled());
  EXPECT_FALSE(form.BackButton()->isEnabled());

  // The first result is fetched and shown (the newer answer).
  TArtistResultFrame &frame = *form.ArtistResultFrame();
  auto *born = frame.findChild<QLineEdit *>(u"BornEdit"_s);
  auto *country = frame.findChild<QComboBox *>(u"CountryComboBox"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame.Artist() == u"ABBA"_s; }, 10000));
  EXPECT_EQ(country->currentText(), u"Sweden"_s);
  EXPECT_EQ(frame.findChild<QSpinBox *>(u"FormedYearQWJSpinEditXP"_s)->value(), 1972);
  EXPECT_EQ(frame.findChild<QSpinBox *>(u"DisbandedYearQWJSpinEditXP"_s)->value(), 1982);
  EXPECT_TRUE(frame.findChild<QRadioButton *>(u"IsGroupRadioButton"_s)->isChecked());
  EXPECT_EQ(frame.findChild<QComboBox *>(u"ArtistURLComboBox"_s)->currentText(), u"https://abba.example/"_s);
  EXPECT_EQ(frame.findChild<QPlainTextEdit *>(u"GroupMembersMemo"_s)->toPlainText(),
            QString::fromUtf8("Agnetha F\u00e4ltskog\nBenny Andersson"));
  EXPECT_EQ(frame.findChild<QPlainTextEdit *>(u"AkaMemo"_s)->toPlainText(), QString::fromUtf8("Bj\u00f6rn & Benny"));
  EXPECT_EQ(frame.findChild<QPlainTextEdit *>(u"SimilarMemo"_s)->toPlainText(), u"Roxette"_s);
  EXPECT_TRUE(frame.findChild<QTextEdit *>(u"EmbeddedWB"_s)->toPlainText().contains(u"Four Swedes from Stockholm"_s));
  // Its picture is our copy of the file of the plug-in's own call, red as ImageMagick made it.
  const QString picture = frame.PictureFile();
  ASSERT_FALSE(picture.isEmpty());
  EXPECT_TRUE(picture.startsWith(TempFolder())) << picture.toStdString();
  EXPECT_EQ(QImage(picture).pixelColor(10, 10).red(), 0xc0);

  // A correction, then the failing second result and the older answer of the other plug-in.
  born->setText(u"Four Swedes"_s);
  form.ResultTree()->setCurrentIndex(form.Results()->index(1, 0));
  EXPECT_TRUE(form.Results()->index(1, 0).data(TDownloadForm::rlFailed).toBool());
  EXPECT_EQ(frame.Artist(), QString());
  form.ResultTree()->setCurrentIndex(form.Results()->index(2, 0));
  EXPECT_EQ(country->currentText(), u"Sverige"_s);
  EXPECT_EQ(frame.findChild<QPlainTextEdit *>(u"MemberOfMemo"_s)->toPlainText(), u"The Hep Stars"_s);
  EXPECT_TRUE(frame.PictureFile().isEmpty()) << "a system file the answer names is never taken";
  EXPECT_TRUE(frame.findChild<QTextEdit *>(u"EmbeddedWB"_s)->toPlainText().contains(u"From the archive."_s));
  form.ResultTree()->setCurrentIndex(form.Results()->index(0, 0));
  EXPECT_EQ(born->text(), u"Four Swedes"_s);
  EXPECT_EQ(country->currentText(), u"Sweden"_s);
  // Each result's content was asked for once.
  EXPECT_EQ(Calls("a-artist-finder"), (QStringList{u"12\tAbba\t0"_s, u"13\taf-1\tg"_s, u"13\taf-2\t"_s}));
  EXPECT_EQ(Calls("b-artist-archive"), (QStringList{u"12\tAbba\t0"_s, u"13\taa-1\t"_s}));

  form.accept();
  const TArtistInformationResult result = ArtistInformationResultOf(LoadArtistInfoCache(form.AcceptedArtist()));
  EXPECT_EQ(result.ArtistInfo.BornName, u"Four Swedes"_s);
  EXPECT_EQ(result.ArtistInfo.Country, u"Sweden"_s);
  EXPECT_FALSE(result.ArtistInfo.IsArtist);
  EXPECT_EQ(result.ArtistPicture, picture);
  EXPECT_TRUE(result.Biography.contains(u"Swedes"_s));
  EXPECT_EQ(result.ArtistInfo.GroupMembers, QString::fromUtf8("Agnetha F\u00e4ltskog\r\nBenny Andersson"));
}

TEST_F(DownloadFormTest, BackNextAndSearchAskTheirPages)
{
  WriteFakeArtistPlugins(Folder);
  const auto c = MakeController();
  TDownloadForm form(nullptr, *c, dmArtistInformation, u"Abba"_s);
  form.show();
  ASSERT_TRUE(Settled(form));
  const auto press = [&](QPushButton *AButton) {
    const int ended = form.SearchesEnded();
    AButton->click();
    return Settled(form, ended);
  };
  ASSERT_TRUE(press(form.NextButton()));
  EXPECT_TRUE(form.BackButton()->isEnabled());
  EXPECT_EQ(form.Results()->index(0, 0).data().toString(), u"Abba page 1"_s);
  ASSERT_TRUE(press(form.NextButton()));
  ASSERT_TRUE(press(form.BackButton()));
  EXPECT_EQ(form.ActivePage(), 1);
  form.ArtistEdit()->setText(u"Blondie"_s);
  ASSERT_TRUE(press(form.SearchButton()));
  EXPECT_EQ(form.ActivePage(), 0);
  EXPECT_FALSE(form.BackButton()->isEnabled());
  // An empty name searches nothing.
  form.ArtistEdit()->setText(u"  "_s);
  form.SearchButton()->click();
  QTest::qWait(300);
  QStringList searched;
  for (const QString &call : Calls("a-artist-finder"))
    if (call.startsWith(u"12\t"_s))
      searched << call.mid(3);
  EXPECT_EQ(searched, (QStringList{u"Abba\t0"_s, u"Abba\t1"_s, u"Abba\t2"_s, u"Abba\t1"_s, u"Blondie\t0"_s}));
}

TEST_F(DownloadFormTest, NothingFoundSaysSo)
{
  WriteFakePlugin(Folder, u"silent"_s, u"Silent"_s, u"artist-info"_s, u"out('<searchresults><results/></searchresults>')"_s);
  const auto c = MakeController();
  TDownloadForm form(nullptr, *c, dmArtistInformation, u"Nobody"_s);
  form.show();
  ASSERT_TRUE(Settled(form));
  EXPECT_TRUE(form.NoResultsPanel()->isVisible());
  EXPECT_FALSE(form.NextButton()->isEnabled());
  form.accept();
  EXPECT_TRUE(form.AcceptedArtist().isEmpty());
}

TEST_F(DownloadFormTest, CancelWhileASlowPluginRunsClosesAtOnce)
{
  const QString pidFile = QDir(Temp).filePath(u"pid"_s);
  WriteFakePlugin(Folder, u"slow"_s, u"Slow"_s, u"artist-info"_s,
                  u"open('%1', 'w').write(str(os.getpid()))\ntime.sleep(30)\nout('')"_s.arg(pidFile));
  const auto c = MakeController();
  auto form = std::make_unique<TDownloadForm>(nullptr, *c, dmArtistInformation, u"Abba"_s);
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(pidFile).size() > 0; }, 20000));
  const int pid = QString::fromUtf8(ReadAll(pidFile)).toInt();
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(form->Searching());
  QElapsedTimer clock;
  clock.start();
  form->reject();
  EXPECT_LT(clock.elapsed(), 2500);
  EXPECT_FALSE(form->Searching());
  EXPECT_TRUE(form->AcceptedArtist().isEmpty());
  form.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(pid_t(pid), 0) != 0; }, 3000)) << "the plug-in still runs";
}

TEST_F(DownloadFormTest, LyricsOfTwoResultsOneCarriedOneFetched)
{
  WriteFakePlugin(Folder, u"lyrics"_s, u"Lyrics Finder"_s, u"lyrics"_s, uR"(
with open(os.path.realpath(__file__) + '.calls', 'a') as f:
    f.write('%d\t%s\n' % (member, '\t'.join(str(a) for a in args[1:])))
if member == 10:
    out('<searchresults><results>'
        '<result><title>%s</title><id>l-1</id><details>%s</details><data>Carried line one&#13;&#10;line two</data></result>'
        '<result><title>%s (live)</title><id>l-2</id><details></details><data></data></result>'
        '</results></searchresults>' % (args[1], args[2], args[1]))
elif member == 11:
    out('<lyrics><framework-version>2</framework-version><status/><text>\n  Fetched for %s</text></lyrics>' % args[1])
)"_s);
  const auto c = MakeController();
  TDownloadForm form(nullptr, *c, dmLyrics, u"ABBA"_s, u"Waterloo"_s);
  form.show();
  ASSERT_TRUE(Settled(form));
  EXPECT_TRUE(form.TitleEdit()->isVisible());
  ASSERT_EQ(form.Results()->rowCount(), 2);
  ASSERT_NE(form.LyricsMemo(), nullptr);
  EXPECT_EQ(form.LyricsMemo()->toPlainText(), u"Carried line one\nline two"_s);
  form.LyricsMemo()->setPlainText(u"Corrected"_s);
  form.ResultTree()->setCurrentIndex(form.Results()->index(1, 0));
  EXPECT_EQ(form.LyricsMemo()->toPlainText(), u"Fetched for l-2"_s);
  form.ResultTree()->setCurrentIndex(form.Results()->index(0, 0));
  EXPECT_EQ(form.LyricsMemo()->toPlainText(), u"Corrected"_s);
  form.ResultTree()->setCurrentIndex(form.Results()->index(1, 0));
  EXPECT_EQ(Calls("lyrics"), (QStringList{u"10\tWaterloo\tABBA\t0"_s, u"11\tl-2\t"_s}));
  form.accept();
  EXPECT_EQ(form.AcceptedArtist(), u"Fetched for l-2"_s);
}

// An empty library on SQLite for the window to write into.
struct TSqliteLibrary
{
  TSqliteLibrary() { schema::CreateSchema(Con, dtAccess, schema::kCurrentMinor); }
  TTestDatabase Db{TTestEngine::Sqlite};
  TAdoConnection Con{Db.Params()};
  TMIBDataOperations Data{Con};
};

// Taken through the window that writes into the program's library, the shown artist lands in the searched
// artist's record by the plug-ins' overwrite setting: the stored country replaced, the group state and the members
// taken.
TEST_F(DownloadFormTest, AnArtistTakenWithTheLibraryIsWrittenIntoItsRecord)
{
  TAVRIN_SKIP_WITHOUT_ENGINE(TTestEngine::Sqlite);
  TSqliteLibrary library;
  TMIBDataOperations &data = library.Data;
  const int abba = data.GetArtistID(u"Abba"_s, true);
  TArtistInfoType stored;
  stored.Country = u"Norway"_s;
  stored.IsArtist = true;
  data.UpdateArtistInfo(abba, stored);
  WriteFakeArtistPlugins(Folder);
  const auto c = MakeController();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *form = dynamic_cast<TDownloadForm *>(QApplication::activeModalWidget());
    if (form && form->SearchesEnded() > 0 && form->ArtistResultFrame()->Artist() == u"ABBA"_s)
      form->accept();
  });
  poll.start(20);
  // As the program's commands open it: the tool window over the program's library.
  RegisterDownloadWindows([&c] { return c.get(); });
  TDatabaseCommandHelper::SetMainConnection(&library.Con);
  const auto restore = qScopeGuard([] {
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    RegisterDownloadWindows({});
  });
  // The frame offers the library's countries.
  data.UpdateArtistInfo(data.GetArtistID(u"Roxette"_s, true), TArtistInfoType{u"Sweden"_s});
  QStringList countries;
  QTimer listCountries;
  QObject::connect(&listCountries, &QTimer::timeout, [&] {
    auto *form = dynamic_cast<TDownloadForm *>(QApplication::activeModalWidget());
    auto *box = form ? form->ArtistResultFrame()->findChild<QComboBox *>(u"CountryComboBox"_s) : nullptr;
    if (!box || !countries.isEmpty())
      return;
    for (int i = 0; i < box->count(); ++i)
      countries << box->itemText(i);
  });
  listCountries.start(10);
  TToolWindowRequest request;
  request.Argument = u"Abba"_s;
  ASSERT_TRUE(OpenToolWindow(u"ArtistInfoDownload"_s, request, u"Artist information"_s));
  EXPECT_EQ(countries, (QStringList{u"Norway"_s, u"Sweden"_s}));
  const TArtistInfoType info = data.GetArtistInfo(abba);
  EXPECT_EQ(info.Country, u"Sweden"_s);
  EXPECT_FALSE(info.IsArtist);
  EXPECT_EQ(info.FormedYear, 1972);
  EXPECT_EQ(data.GetGroupMembersForArtist(abba), (QStringList{u"Agnetha F\u00e4ltskog"_s, u"Benny Andersson"_s}));
}

// The result of a batch entry in the window's tree by its text; invalid when there is none.
QModelIndex BatchResult(const QStandardItemModel &AModel, int AEntry, const QString &ACaption)
{
  const QModelIndex entry = AModel.index(AEntry, 0);
  for (int r = 0; r < AModel.rowCount(entry); ++r)
    if (AModel.index(r, 0, entry).data().toString() == ACaption)
      return AModel.index(r, 0, entry);
  return {};
}

// Accepts the modal batch window once all its entries were searched, after ABefore (the user's clicks) ran.
void AcceptBatchWhenSearched(QTimer &APoll, const std::function<void(TDownloadForm &)> &ABefore)
{
  QObject::connect(&APoll, &QTimer::timeout, [&APoll, ABefore] {
    auto *form = dynamic_cast<TDownloadForm *>(QApplication::activeModalWidget());
    if (!form || form->SearchesEnded() == 0)
      return;
    APoll.stop();
    ABefore(*form);
    form->accept();
  });
  APoll.start(20);
}

// A lyrics batch of three files, the second of which finds nothing: OK fills the first with its first result's
// carried lyrics and the third with the result the user chose by its button (fetched then), and leaves the
// second as it was.
TEST_F(DownloadFormTest, ALyricsBatchFillsTheItemsWithTheirChosenResults)
{
  WriteFakePlugin(Folder, u"lyrics"_s, u"Lyrics Finder"_s, u"lyrics"_s, uR"(
with open(os.path.realpath(__file__) + '.calls', 'a') as f:
    f.write('%d\t%s\n' % (member, '\t'.join(str(a) for a in args[1:])))
if member == 10 and args[1] == 'Silence':
    out('<searchresults><results/></searchresults>')
elif member == 10:
    out('<searchresults><results>'
        '<result><title>%s</title><id>c-%s</id><details></details><data>Carried %s</data></result>'
        '<result><title>%s (live)</title><id>f-%s</id><details></details><data></data></result>'
        '</results></searchresults>' % ((args[1],) * 5))
elif member == 11:
    out('<lyrics><framework-version>2</framework-version><status/><text>Fetched for %s</text></lyrics>' % args[1])
)"_s);
  const auto c = MakeController();
  QList<TLyricsItem> items{
      {u"ABBA"_s, u"Waterloo"_s, {}}, {u"ABBA"_s, u"Silence"_s, u"kept"_s}, {u"ABBA"_s, u"SOS"_s, {}}};
  QStringList entries;
  bool chosen = false, fieldsHidden = false;
  QTimer poll;
  AcceptBatchWhenSearched(poll, [&](TDownloadForm &AForm) {
    for (int r = 0; r < AForm.Results()->rowCount(); ++r)
      entries << AForm.Results()->index(r, 0).data().toString() + u':' +
                     QString::number(AForm.Results()->rowCount(AForm.Results()->index(r, 0)));
    fieldsHidden =
        !AForm.ArtistEdit()->isVisible() && !AForm.TitleEdit()->isVisible() && !AForm.SearchButton()->isVisible();
    const QModelIndex live = BatchResult(*AForm.Results(), 2, u"SOS (live)"_s);
    QTest::mouseClick(AForm.ResultTree()->viewport(), Qt::LeftButton, {}, AForm.ChooseButtonRect(live).center());
    chosen = live.data(TDownloadForm::rlChosen).toBool() &&
             !BatchResult(*AForm.Results(), 2, u"SOS"_s).data(TDownloadForm::rlChosen).toBool();
  });
  ASSERT_TRUE(TDownloadForm::DownloadMultipleLyrics(nullptr, *c, items));
  EXPECT_EQ(entries, (QStringList{u"Waterloo:2"_s, u"Silence:0"_s, u"SOS:2"_s}));
  EXPECT_TRUE(fieldsHidden);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(items[0].Result, u"Carried Waterloo"_s);
  EXPECT_EQ(items[1].Result, u"kept"_s);
  EXPECT_EQ(items[2].Result, u"Fetched for f-SOS"_s);
  EXPECT_EQ(Calls("lyrics"), (QStringList{u"10\tWaterloo\tABBA\t0"_s, u"10\tSilence\tABBA\t0"_s, u"10\tSOS\tABBA\t0"_s,
                                          u"11\tf-SOS\t"_s}));
}

// An artist batch over two artists: each entry's chosen result is written into its artist's record on OK, the one
// the user chose for Abba (the archive's) rather than the first.
TEST_F(DownloadFormTest, AnArtistBatchWritesEachChosenResultIntoItsArtist)
{
  TAVRIN_SKIP_WITHOUT_ENGINE(TTestEngine::Sqlite);
  TSqliteLibrary library;
  TMIBDataOperations &data = library.Data;
  WriteFakeArtistPlugins(Folder);
  const auto c = MakeController();
  QTimer poll;
  AcceptBatchWhenSearched(poll, [](TDownloadForm &AForm) {
    const QModelIndex archive = BatchResult(*AForm.Results(), 0, u"Abba (archive)"_s);
    QTest::mouseClick(AForm.ResultTree()->viewport(), Qt::LeftButton, {}, AForm.ChooseButtonRect(archive).center());
  });
  ASSERT_TRUE(TDownloadForm::DownloadArtistInfo(nullptr, *c, QStringList{u"Abba"_s, u"Roxette"_s}, &data));
  const TArtistInfoType abba = data.GetArtistInfo(data.GetArtistID(u"Abba"_s, false));
  EXPECT_EQ(abba.Country, u"Sverige"_s);
  EXPECT_EQ(abba.FormedYear, 1970);
  EXPECT_EQ(data.GetMembersOfForArtist(data.GetArtistID(u"Abba"_s, false)), QStringList{u"The Hep Stars"_s});
  const int roxette = data.GetArtistID(u"Roxette"_s, false);
  ASSERT_NE(roxette, -1);
  EXPECT_EQ(data.GetArtistInfo(roxette).Country, u"Sweden"_s);
  EXPECT_EQ(data.GetGroupMembersForArtist(roxette), (QStringList{u"Agnetha F\u00e4ltskog"_s, u"Benny Andersson"_s}));
  EXPECT_EQ(Calls("b-artist-archive"), (QStringList{u"12\tAbba\t0"_s, u"12\tRoxette\t0"_s, u"13\taa-1\t"_s}));
}

// A track plug-in (files) and an audio-CD plug-in: each logs its calls; a result's tracks come in the answer
// generation of its plug-in, "t-err" answers the error text in capitals, "t-fail" exits with 1.
constexpr const char16_t *kTrackPluginBody = uR"(
with open(os.path.realpath(__file__) + '.calls', 'a') as f:
    f.write('%d\t%s\n' % (member, '\t'.join(str(a) for a in args[1:])))
def results(*ids):
    out('<searchresults><results>' + ''.join(
        '<result><title>%s</title><id>%s</id><details>d %s</details><data>x-%s</data></result>' % (i, i, i, i)
        for i in ids) + '</results></searchresults>')
if member == 8:
    results('t-ok', 't-err', 't-fail')
elif member == 9 and args[1] == 't-ok':
    out('<album><framework-version>2</framework-version><result>found</result><title>Arrival</title>'
        '<artist>ABBA</artist><tracks>' + ''.join(
        '<track><current-track>%d</current-track><title>%s</title></track>' % (n + 1, t)
        for n, t in enumerate(['When I Kissed the Teacher', 'Dancing Queen', 'My Love, My Life'])) +
        '</tracks></album>')
elif member == 9 and args[1] == 't-err':
    out('<ERROR>ERROR</ERROR>')
elif member == 14:
    results('cd-1')
elif member == 15:
    out('<xmldata><artist name="Roxette"><albums><album name="Joyride"><albuminfo/><tracks>'
        '<track number="1"><f name="title" content="Joyride"/></track>'
        '<track number="2"><f name="title" content="Hotblooded"/></track>'
        '</tracks></album></albums></artist></xmldata>')
else:
    sys.exit(1)
)";

QStringList GridTitles(TDataEnterFrame &AGrid)
{
  QStringList titles;
  for (int r = 0; r < AGrid.Model().rowCount(); ++r)
    titles << AGrid.Model().GetContent(u"cn_title"_s, r);
  return titles;
}

TEST_F(DownloadFormTest, TrackInformationFillsTheGridFromTheFocusedResult)
{
  WriteFakePlugin(Folder, u"tracks"_s, u"Track Finder"_s, u"track-info-files"_s, QString::fromUtf16(kTrackPluginBody));
  const auto c = MakeController();
  TToolFileList files;
  for (int i = 0; i < 2; ++i)
    files.AddFileEx(QString(), u"/music/abba/%1.mp3"_s.arg(i), QString(), 0, false, true, false);
  TDownloadForm form(nullptr, *c, dmTrackInformation, u"ABBA"_s, u"Arrival"_s, {u"extra"_s, &files, -1});
  form.show();
  ASSERT_TRUE(Settled(form));
  ASSERT_NE(form.TrackGrid(), nullptr);
  EXPECT_TRUE(form.TitleEdit()->isVisible());
  EXPECT_TRUE(form.SearchButton()->isVisible());
  ASSERT_EQ(Column(*form.Results(), TDownloadForm::rlResultID), (QStringList{u"t-ok"_s, u"t-err"_s, u"t-fail"_s}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.TrackGrid()->Model().rowCount() > 0; }, 5000));
  TDataEnterFrame &grid = *form.TrackGrid();
  EXPECT_EQ(GridTitles(grid), (QStringList{u"When I Kissed the Teacher"_s, u"Dancing Queen"_s, u"My Love, My Life"_s}));
  EXPECT_EQ(grid.Model().GetContentInt(u"cn_currenttrack"_s, 2), 3);
  EXPECT_EQ(form.HeaderInfoLabel()->text(), u"3 tracks downloaded, 2 selected tracks"_s);
  EXPECT_TRUE(form.XMLData().contains(u"Arrival"_s));

  // The error answer in capitals marks its row failed and empties the grid; a plug-in that fails too.
  for (int row : {1, 2}) {
    form.ResultTree()->setCurrentIndex(form.Results()->index(row, 0));
    EXPECT_TRUE(form.Results()->index(row, 0).data(TDownloadForm::rlFailed).toBool()) << row;
    EXPECT_EQ(grid.Model().rowCount(), 0) << row;
  }
  form.ResultTree()->setCurrentIndex(form.Results()->index(0, 0));
  EXPECT_EQ(grid.Model().rowCount(), 3);
  form.ResultTree()->setCurrentIndex(form.Results()->index(1, 0));
  form.ResultTree()->setCurrentIndex(form.Results()->index(0, 0));
  EXPECT_EQ(Calls("tracks"), (QStringList{u"8\tArrival\tABBA\textra\t0"_s, u"9\tt-ok\tx-t-ok"_s, u"9\tt-err\tx-t-err"_s,
                                          u"9\tt-fail\tx-t-fail"_s}));

  // Tab in a cell's editor ends the edit there and leaves the focus with the grid, not the window's next control.
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  grid.FocusCell(0, grid.Model().ColumnIndexByKey(u"cn_title"));
  ASSERT_TRUE(grid.EditFocusedCell(u"Edited"_s));
  QWidget *editor = QApplication::focusWidget();
  ASSERT_TRUE(editor && (editor == grid.EditControl() || grid.EditControl()->isAncestorOf(editor)));
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !grid.Editing(); }, 2000));
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(grid.Grid()));
  EXPECT_EQ(grid.Model().GetContent(u"cn_title"_s, 0), u"Edited"_s);

  // Shift+Ctrl+C and Shift+Ctrl+V, wherever the focus is, are the grid's copy to spreadsheet and paste (whose
  // questions are answered).
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{int(mrOk), false}; });
  const auto noInterceptor = qScopeGuard([] { SetMessageInterceptor({}); });
  QTimer closeAsked;
  QObject::connect(&closeAsked, &QTimer::timeout, [] {
    if (auto *asked = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
      asked->reject();
  });
  closeAsked.start(20);
  for (const auto &[key, action] : {std::pair{Qt::Key_V, "PasteFromClipboardAction"}, {Qt::Key_C, "CopyToExcelAction"}}) {
    QSignalSpy triggered(grid.Action(QLatin1String(action)), &QAction::triggered);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.SearchButton(), key, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 1) << action;
  }
  closeAsked.stop();

  // The focused row's file below the grid; a row past the files names none.
  ASSERT_NE(form.SourceFileEdit(), nullptr);
  EXPECT_TRUE(form.SourceFileEdit()->isReadOnly());
  const QString folder = MakeTempDir(u"picked"_s);
  files.AddFileEx(QString(), folder + u"/2.mp3"_s, QString(), 0, false, true, false);
  const struct
  {
    int Row;
    QString File, Header;
    bool Explore;
  } rows[] = {
      {1, u"/music/abba/1.mp3"_s, u"3 selected files, file 2"_s, false},
      {2, folder + u"/2.mp3"_s, u"3 selected files, file 3"_s, true},
      {0, u"/music/abba/0.mp3"_s, u"3 selected files, file 1"_s, false},
  };
  for (const auto &r : rows) {
    grid.FocusCell(r.Row, 1);
    EXPECT_EQ(form.SourceFileEdit()->text(), r.File) << r.Row;
    EXPECT_EQ(form.HeaderInfoLabel()->text(), r.Header) << r.Row;
    EXPECT_EQ(form.ExploreButton()->isEnabled(), r.Explore) << r.Row;
  }
  files.DeleteFile(2);
  grid.FocusCell(2, 1);
  EXPECT_EQ(form.HeaderInfoLabel()->text(), u"2 selected files"_s);
  EXPECT_EQ(form.SourceFileEdit()->text(), u"/music/abba/0.mp3"_s) << "a row without a file leaves the field";

  // Without files the header counts the tracks alone, and no file is shown.
  TDownloadForm alone(nullptr, *c, dmTrackInformation, u"ABBA"_s, u"Arrival"_s);
  alone.show();
  ASSERT_TRUE(Settled(alone));
  ASSERT_TRUE(QTest::qWaitFor([&] { return alone.TrackGrid()->Model().rowCount() == 3; }, 5000));
  EXPECT_EQ(alone.HeaderInfoLabel()->text(), u"3 tracks downloaded"_s);
  EXPECT_EQ(alone.SourceFileEdit(), nullptr);
}

// The tag editor's files: OK writes the rows into each file's ID3v2 cache, over the cache already there (an edit
// not yet written) or else the file's own tags, leaving the locked fields; mutagen reads the caches back.
TEST_F(DownloadFormTest, TrackInformationOfFilesGoesIntoTheirTagCachesLeavingLockedFields)
{
  WriteFakePlugin(Folder, u"tracks"_s, u"Track Finder"_s, u"track-info-files"_s, QString::fromUtf16(kTrackPluginBody));
  const auto c = MakeController();
  RegisterDownloadWindows([&c] { return c.get(); });
  const auto unregister = qScopeGuard([] { RegisterDownloadWindows({}); });
  const QString music = MakeTempDir(u"music"_s);
  TToolFileList files(MakeTempDir(u"caches"_s) + u'/');
  for (int i = 0; i < 2; ++i) {
    const QString file = music + u"/%1.mp3"_s.arg(i);
    const QString made = MakeToneMp3(file, 440 + 100 * i, u"Old Artist"_s, u"Kept Album"_s);
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    files.AddFile(file, -1, false);
  }
  // The first file has an edit in its cache that is not written yet.
  {
    TQWJAudioFile edit;
    edit.LoadFromFile(files.GetFilename(0));
    edit.RemapTagContentsToID3v2();
    edit.SetGenre(u"Edited Genre"_s);
    edit.SaveID3v2CacheAsFile(files.GetID3v2CacheFilename(0));
  }
  QTimer poll;
  QString gridAlbum;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *form = dynamic_cast<TDownloadForm *>(QApplication::activeModalWidget());
    if (!form || !form->TrackGrid() || form->TrackGrid()->Model().rowCount() == 0)
      return;
    gridAlbum = form->TrackGrid()->Model().GetContent(u"cn_album"_s, 0);
    form->accept();
  });
  poll.start(20);
  TPluginXMLParser answer;
  TTrackGetterLockedFields locked;
  locked.Album = true;
  TToolWindowRequest request;
  request.Mode = u"Files"_s;
  request.Argument = QVariantMap{{u"Answer"_s, QVariant::fromValue(&answer)}, {u"Artist"_s, u"ABBA"_s},
                                 {u"Album"_s, u"Arrival"_s}, {u"Caches"_s, QVariant::fromValue(&files)},
                                 {u"Locked"_s, QVariant::fromValue(locked)}};
  ASSERT_TRUE(OpenToolWindow(u"DownloadForm"_s, request, u"Track Information (Files)"_s));
  ASSERT_EQ(answer.AlbumCount(), 1);

  const char *script = R"(
import sys
from mutagen.id3 import ID3
for f in sys.argv[1:]:
    t = ID3(f)
    print('|'.join(str(t[k]) if k in t else '-' for k in ('TIT2', 'TPE1', 'TALB', 'TCON', 'TRCK')))
)";
  QByteArray out, err;
  ASSERT_EQ(RunProgram(SystemPython(), {u"-c"_s, QLatin1String(script), files.GetID3v2CacheFilename(0),
                                        files.GetID3v2CacheFilename(1)},
                       &out, &err),
            0)
      << err.toStdString();
  // The answer names no track artist: the cells left empty keep the files' own; the album the grid held is not
  // written over the locked one.
  EXPECT_EQ(gridAlbum, u"Arrival"_s);
  EXPECT_EQ(QString::fromUtf8(out).toStdString(), "When I Kissed the Teacher|Old Artist|Kept Album|Edited Genre|1/3\n"
                                                  "Dancing Queen|Old Artist|Kept Album|-|2/3\n");
  EXPECT_TRUE(files.GetModified(0));
  EXPECT_TRUE(files.GetModified(1));
  // The files themselves are written only when the tag editor saves.
  TQWJAudioFile file;
  file.LoadFromFile(files.GetFilename(1));
  EXPECT_EQ(file.Title(), QString());
}

TEST_F(DownloadFormTest, AudioCDResultsRowsComeBackOnOK)
{
  WriteFakePlugin(Folder, u"discs"_s, u"Disc Finder"_s, u"track-info-audio-cd"_s, QString::fromUtf16(kTrackPluginBody));
  const auto c = MakeController();
  bool shownAsACDWindow = false;
  // The modal window is accepted once its grid has the disc's rows.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *form = dynamic_cast<TDownloadForm *>(QApplication::activeModalWidget());
    if (!form || !form->TrackGrid() || form->TrackGrid()->Model().rowCount() == 0)
      return;
    shownAsACDWindow = !form->ArtistEdit()->isVisible() && !form->TitleEdit()->isVisible() &&
                       !form->SearchButton()->isVisible() &&
                       form->HeaderInfoLabel()->text() == u"2 tracks downloaded"_s;
    form->accept();
  });
  poll.start(20);
  TPluginXMLParser answer;
  ASSERT_TRUE(TDownloadForm::DownloadAudioCDInfo(nullptr, *c, u"/dev/sr0"_s, answer));
  EXPECT_TRUE(shownAsACDWindow);
  ASSERT_EQ(answer.AlbumCount(), 1);
  ASSERT_EQ(answer.GetAlbum(0)->TrackCount(), 2);
  EXPECT_EQ(answer.GetAlbum(0)->GetTrackItem(1)->Title, u"Hotblooded"_s);
  EXPECT_EQ(Calls("discs"), (QStringList{u"14\t/dev/sr0\t0"_s, u"15\tcd-1\tx-cd-1"_s}));
}

} // namespace
} // namespace tavrin::test
