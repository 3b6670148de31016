// The options dialog, offscreen: every control of the table set and read back through OK and a restart, Cancel
// writing nothing, the dialog's own rules, and the small dialogs it opens.
#include "shell/options/ExternalApplicationsPage.h"
#include "shell/options/SettingsForm.h"
#include "shell/options/SmallSettingsDialogs.h"
#include "shell/options/DesktopAlertPreview.h"
#include "tags/vorbis/VorbisTagContentHandler.h"

#include "ShellFixture.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/cache/ContentCache.h"
#include "platform/ado/AdoRecordset.h"
#include "platform_ado/AdoTestEngines.h"
#include "core/files/ExternalApplicationManager.h"
#include "core/helpers/ExtractArtists.h"
#include "core/helpers/ExtractArtistsListHandler.h"
#include "core/settings/DumpRegistry.h"
#include "browser/options/BrowserOptionsPages.h"
#include "player/options/PlayerOptionsPages.h"
#include "playlists/options/PlaylistsOptionsPages.h"
#include "tageditor/options/TagEditorOptionsPages.h"
#include "tracklists/options/TrackListsOptionsPages.h"
#include "shell/commands/PartyModePasswordForm.h"
#include "ui/controls/ColorPickerButton.h"
#include "ui/controls/QWJHTMLColorEditEx.h"
#include "ui/controls/WindowsXPStaticListView.h"
#include "ui/controls/QWJSpinEditXP.h"
#include "ui/forms/BrowseForFolderForm.h"

#include <QAbstractItemModelTester>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Readable values in failure messages.
QT_BEGIN_NAMESPACE
void PrintTo(const QVariant &AValue, std::ostream *AOut)
{
  *AOut << AValue.typeName() << "(" << (AValue.typeId() == QMetaType::QStringList ? AValue.toStringList().join(QLatin1Char('|'))
                                                                                   : AValue.toString())
                                          .toStdString()
        << ")";
}
// PrintTo has to stand in the namespace of QVariant, because GoogleTest finds it through the type
// of its argument. Anywhere else, failure messages would not use it.
QT_END_NAMESPACE

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Notes the number of every event in the order of arrival and drops its value and sender. Tests
// clear the list just before the step they watch, then count one kind of event in it.
struct OptionsEventCounter : ITavrinEventListener
{
  QList<int> Events;
  // TearDown unregisters the listener by this text.
  QString ListenerUniqueID() const override { return QStringLiteral("options-counter"); }
  void OnTavrinEvent(TTavrinEvent e, const QVariant &, QObject *) override { Events << int(e); }
};

// Opens the real dialog and closes it through Ok() or Cancel(), which check the reported result
// and wait until the dialog is freed. A test that expects OK to be refused calls accept() itself,
// because Ok() would fail on a dialog that stays open.
class OptionsDialog : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    // The subsystems' pages, as the program registers them at start.
    RegisterPlayerOptionsPages();
    RegisterPlaylistsOptionsPages();
    RegisterBrowserOptionsPages();
    RegisterTrackListsOptionsPages();
    RegisterTagEditorOptionsPages();
    // The manager holds a pointer to a member of the fixture, so TearDown must unregister it
    // before the fixture is destroyed.
    ApplicationEventManager().RegisterListener(&FEvents);
    // The manager is one object for the whole process. It gets a file in this test's data folder
    // and an empty list, so programs added by one test do not show up in the next.
    TExternalApplicationManager::GetInstance().SetFileName(QDir(Glo()->GetDataFolder()).filePath(QStringLiteral("extapps.xml")));
    TExternalApplicationManager::GetInstance().AppList().clear();
  }
  void TearDown() override
  {
    ApplicationEventManager().UnregisterListener(FEvents.ListenerUniqueID());
    ShellTest::TearDown();
  }
  // Opens the dialog as the program does and waits until it shows.
  TSettingsForm *Open(int APage = 0)
  {
    // Neither Accepted nor Rejected has the value -1, so a result left over from an earlier dialog
    // cannot pass for this one's.
    FResult = -1;
    TSettingsForm *f = TSettingsForm::ShowSettings(APage, [this](int r) { FResult = r; });
    // Either sign is enough: exposure reported by the platform, or the widget counting itself
    // visible.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f) || f->isVisible());
    return f;
  }
  void Ok(TSettingsForm *AForm)
  {
    // The result has to be there as soon as accept() returns, while the form is deleted later
    // through the event loop. AForm must not be used after this call; the QPointer is what tells
    // when it is gone.
    QPointer<TSettingsForm> f = AForm;
    f->accept();
    EXPECT_EQ(FResult, int(QDialog::Accepted));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull(); })); // freed after closing
  }
  void Cancel(TSettingsForm *AForm)
  {
    // Also the way to get rid of a dialog whose OK was refused before.
    QPointer<TSettingsForm> f = AForm;
    f->reject();
    EXPECT_EQ(FResult, int(QDialog::Rejected));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }));
  }
  static QString Obj(const TSettingsControlRow &r) { return QString::fromLatin1(r.Object); }

  // What the control of a row shows, in the record's form.
  static QVariant Shown(TSettingsForm *f, const TSettingsControlRow &r)
  {
    // Pages build their controls when they are first shown, so a control may be missing. The text
    // returned then makes the comparison fail with a readable message. The casts below trust the
    // kind of the row to match the class of its widget.
    QWidget *w = f->findChild<QWidget *>(Obj(r));
    if (!w)
      return QStringLiteral("<no control>");
    switch (r.Kind) {
    case TControlKind::Flag:
      return static_cast<QCheckBox *>(w)->isChecked();
    case TControlKind::Number:
      // A number is edited either with a slider or with a spin edit.
      if (auto *s = qobject_cast<QSlider *>(w))
        return s->value();
      return static_cast<TQWJSpinEditXP *>(w)->Value();
    case TControlKind::Choice:
      // The value of a choice is the position of its checked button in Choices, not anything the
      // button holds. With none checked it is -1.
      for (size_t i = 0; i < r.Choices.size(); ++i)
        if (f->findChild<QRadioButton *>(QString::fromLatin1(r.Choices[i].Object))->isChecked())
          return int(i);
      return -1;
    case TControlKind::List:
      return static_cast<QComboBox *>(w)->currentIndex();
    case TControlKind::Colour:
      return static_cast<TQWJHTMLColorEditEx *>(w)->RGBColor();
    case TControlKind::Lines:
      // Lines are kept either in a text box or in a list. An empty text box would give one empty
      // line and an empty list no line at all; the round trip below always uses two lines, so both
      // give the same.
      if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText().split(QLatin1Char('\n'));
      {
        QStringList l;
        auto *list = static_cast<QListWidget *>(w);
        for (int i = 0; i < list->count(); ++i)
          l << list->item(i)->text();
        return l;
      }
    default:
      return static_cast<QLineEdit *>(w)->text();
    }
  }

  // Must outlive its registration, which lasts from SetUp to TearDown.
  OptionsEventCounter FEvents;
  // What the last dialog reported on closing, or -1 while it has not.
  int FResult = -1;
};

// The controls whose value the dialog keeps itself (not a plain setting of the table).
bool DialogOwned(const TSettingsControlRow &r) { return !r.RawKey && !TSettingsControlTable::SettingOf(r); }

} // namespace

TEST_F(OptionsDialog, EveryRowNamesASettingOfTheStoreOnceAndEveryPageHasAnEntry)
{
  QSet<QString> objects;
  // The rows whose value the dialog works out itself. A misspelt setting name in the table would
  // also make a row look like one of these, and this list is what tells the two apart.
  const QSet<QString> owned = {QStringLiteral("UseXPSortingCheckBox"), QStringLiteral("BASSDeviceComboBox"),
                               QStringLiteral("PartyModeCheckBox"), QStringLiteral("PartyModePasswordEdit"),
                               QStringLiteral("ID323RadioButton")};
  for (const TSettingsControlRow &r : TSettingsControlTable::Rows()) {
    SCOPED_TRACE(r.Object);
    // Controls are looked up by object name, so two rows with one name would share a value.
    EXPECT_FALSE(objects.contains(Obj(r)));
    objects.insert(Obj(r));
    if (DialogOwned(r)) {
      EXPECT_TRUE(owned.contains(Obj(r))) << "unknown setting " << r.Setting;
    }
    if (r.Kind == TControlKind::Number) {
      EXPECT_LT(r.Min, r.Max);
    }
  }
  TSettingsForm *f = Open();
  QSet<int> listed;
  // EntryPages() runs parallel to the rows of the page list, with a negative number where a
  // heading stands.
  for (int p : f->EntryPages())
    if (p >= 0)
      listed.insert(p);
  EXPECT_EQ(listed.size(), 37); // 0 to 37 without 18
  EXPECT_FALSE(listed.contains(18));
  // The tester checks the model as soon as it is made. In this mode it writes warnings and does
  // not fail the test.
  QAbstractItemModelTester tester(f->PageList()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  Cancel(f);
}

// The page list as the user sees it: each heading and, below it, its pages' captions and ids in their order,
// whichever part of the program registered the page.
TEST_F(OptionsDialog, PageListShowsTheHeadingsAndPagesInTheirOrder)
{
  // This caption carries the name of the computer, so it is put together at run time.
  const QString host = QStringLiteral("File Browser (") + QHostInfo::localHostName() + QLatin1Char(')');
  // A heading has -1, a page its number. The numbers identify pages and say nothing about their
  // place: 21 comes third. "General" stands here four times, so a caption alone would not tell
  // which entry is meant.
  const std::vector<std::pair<QString, int>> expected = {
      {"General", -1},
      {"General", 0},
      {"Sort Order", 21},
      {"Look and Colors", 8},
      {"Player", -1},
      {"Player", 20},
      {"Internal Player", 27},
      {"Play Queue", 35},
      {"Add-ons", 30},
      {"Party Mode", 28},
      {"Playlists", 22},
      {"Last.fm", 34},
      {"Views", -1},
      {"General", 9},
      {"Album View", 10},
      {"Music Explorer", 11},
      {host, 23},
      {"Artist View", 24},
      {"Music Browser", 19},
      {"Tools", -1},
      {"Tag Editor", 12},
      {"Filename To Tag", 7},
      {"File Rename Wizard", 13},
      {"Adding Files", 14},
      {"Automatic Updating", 15},
      {"Plug-ins", -1},
      {"Installed Plug-ins", 33},
      {"Download Plug-ins", 16},
      {"Tags", -1},
      {"Tags", 1},
      {"Custom Fields", 29},
      {"Word Replacer", 5},
      {"Capitalizer", 6},
      {"Multiple Artists", 31},
      {"Pictures", -1},
      {"General", 25},
      {"Album Pictures", 4},
      {"Artist Pictures", 26},
      {"Advanced", -1},
      {"Advanced", 32},
      {"Database", 17},
      {"Paths", 2},
      {"Proxy", 3},
      {"Web Service", 36},
      {"Vorbis", 37},
  };
  TSettingsForm *f = Open();
  const QAbstractItemModel *model = f->PageList()->model();
  std::vector<std::pair<QString, int>> shown;
  // The -2 is neither a heading nor a page, so a row without an entry of its own shows up as a
  // difference.
  for (int i = 0; i < model->rowCount(); ++i)
    shown.emplace_back(model->index(i, 0).data().toString(), f->EntryPages().value(i, -2));
  EXPECT_EQ(shown, expected);
  Cancel(f);
}

// Every control set to values other than the stored ones, OK, a restart, the dialog again: the control shows
// the value and the store holds its stored form. Passes go through both range ends and a middle, each choice,
// both flag states, typed colours and texts.
TEST_F(OptionsDialog, EachControlKeepsItsValueThroughOkAndARestart)
{
  const QString folderA = FDir + QStringLiteral("/folder-a/"), folderB = FDir + QStringLiteral("/folder-b/");
  QDir().mkpath(folderA);
  QDir().mkpath(folderB);
  // Eight passes take every number through its minimum (0, 3, 6), its maximum (1, 4, 7) and its
  // middle (2, 5). A choice is picked by the remainder of pass and count, so with up to eight
  // choices each is used at least once.
  for (int pass = 0; pass < 8; ++pass) {
    SCOPED_TRACE(pass);
    TSettingsForm *f = Open();
    // Read before anything is set, so that a flag is turned against its stored value even where a
    // rule between controls has changed it meanwhile.
    const TControlValues before = f->Values();
    for (const TSettingsControlRow &r : TSettingsControlTable::Rows()) {
      if (DialogOwned(r))
        continue;
      const QString name = Obj(r);
      QVariant v;
      switch (r.Kind) {
      case TControlKind::Flag:
        v = !before.value(name).toBool();
        break;
      case TControlKind::Number:
        v = pass % 3 == 0 ? r.Min : pass % 3 == 1 ? r.Max : (r.Min + r.Max) / 2;
        break;
      case TControlKind::Choice:
      case TControlKind::List:
        // Of the players only the internal one can be chosen here.
        v = name == QLatin1String("UseInternalPlayerRadioButton") ? 0 : int(pass % r.Choices.size());
        break;
      case TControlKind::Colour:
        // Pass 0 gives 0x152433 and pass 7 gives 0x860583. The three bytes differ, so exchanging
        // red and blue on the way would be noticed.
        v = quint32(0x102030u * quint32(pass + 1) + 0x050403u) & 0xFFFFFFu;
        break;
      case TControlKind::Folder:
        v = pass % 2 ? folderA : folderB;
        break;
      case TControlKind::Program: // a program that exists (the store forgets one that does not)
        v = pass % 2 ? QStringLiteral("/bin/sh") : QCoreApplication::applicationFilePath();
        break;
      case TControlKind::Lines:
        v = QStringList{QStringLiteral("first %1").arg(pass), QStringLiteral("(back)")};
        break;
      default:
        // Quotes, an ampersand and angle brackets are the characters that suffer when text is
        // stored or shown without proper escaping.
        v = QStringLiteral("text \"%1\" & <more>").arg(pass);
        break;
      }
      f->SetValue(name, v);
    }
    // Taken back from the dialog and not from the values set above, because its rules may change
    // them: a crossfade start below the crossfade length, for example, is raised to the length.
    const TControlValues chosen = f->Values();
    Ok(f);
    Restart();
    // Fetched after Restart(), so the values come from the store as the new start reads it. No
    // reference taken before a restart is used after it.
    TRegTavrin &reg = *Glo()->Reg();
    for (const TSettingsControlRow &r : TSettingsControlTable::Rows()) {
      if (DialogOwned(r))
        continue;
      SCOPED_TRACE(r.Object);
      // Checks the store without the dialog. ReadStored and ToStored must agree, or the second
      // dialog could show the right value while the setting is kept in a wrong form.
      EXPECT_EQ(TSettingsControlTable::ReadStored(reg, r), TSettingsControlTable::ToStored(r, chosen.value(Obj(r))));
    }
    f = Open();
    // Showing a page builds its controls, and Shown() needs them.
    for (int page : f->EntryPages())
      if (page >= 0)
        f->GotoPage(page);
    // Page 18 has rows but no entry in the list, so it is asked for directly.
    f->Page(18);
    for (const TSettingsControlRow &r : TSettingsControlTable::Rows()) {
      if (DialogOwned(r))
        continue;
      SCOPED_TRACE(r.Object);
      // Two checks, as Value() is what the dialog has on record and Shown() what the widget
      // displays. They could differ if a page were built without taking over the record.
      EXPECT_EQ(f->Value(Obj(r)), chosen.value(Obj(r)));
      EXPECT_EQ(Shown(f, r), chosen.value(Obj(r)));
    }
    Cancel(f);
  }
  // The stored forms: colours as $BBGGRR, lists with their separators.
  TRegTavrin &reg = *Glo()->Reg();
  // Pass 7 was the last. Each of the three settings has its own way of joining lines: a semicolon
  // after every item, a line break after every item, and a line break between items only.
  EXPECT_EQ(reg.DBPicsExcludeList(), QStringLiteral("first 7;(back);"));
  EXPECT_EQ(reg.DBE_FBExtraPaths(), QStringLiteral("first 7\r\n(back)\r\n"));
  EXPECT_EQ(reg.AlbumBrowserSortPaintExclusions(), QStringLiteral("first 7\r\n(back)"));
  EXPECT_EQ(reg.AFCTextColor(), (0x102030u * 8 + 0x050403u) & 0xFFFFFFu);
}

TEST_F(OptionsDialog, CancelWritesNothingAndAnUntouchedOkKeepsTheStoredForms)
{
  TRegTavrin &reg = *Glo()->Reg();
  // Several of these values cannot be shown as they are, such as an interval of 14 or a crossfade
  // start of 3 with a length of 6. They separate a Cancel, which must leave them alone, from an
  // OK, which stores what the dialog made of them.
  reg.SetPREFS_UseXPSorting(0);
  reg.SetUpdates_UpdateInterval(14);
  reg.SetPREFS_BASSCrossfadeInterval(6);
  reg.SetPREFS_BASSCrossfadeStart(3);
  reg.SetPREFS_PlayerType(4);
  reg.SetPictures_ArtistMode(5);
  reg.SetPREFS_TrueID323(true);
  reg.SetPREFS_SaveTagsInCompatibleMode(false);
  TPartyModePassword::StorePassword(reg, QStringLiteral("secret"));
  const QString hash = TPartyModePassword::StoredHash(reg);
  // Opening writes the defaults of values read for the first time; the dump after that is the reference.
  Cancel(Open());
  // The whole store is compared as text, so a write to any setting, also one no control belongs
  // to, would be seen.
  const QString before = TDumpRegistry::DumpRegistry(false);
  TSettingsForm *f = Open();
  // Every page is built here, because building controls and filling them must not write either.
  for (int page : f->EntryPages())
    if (page >= 0)
      f->GotoPage(page);
  f->SetValue(QStringLiteral("UseHotkeysCheckBox"), false);
  f->SetValue(QStringLiteral("ProxyURLEdit"), QStringLiteral("proxy.example"));
  Cancel(f);
  EXPECT_EQ(TDumpRegistry::DumpRegistry(false), before);

  FEvents.Events.clear();
  f = Open();
  // Values are there before their page is built: the dialog keeps them on record apart from the
  // widgets, which is why the checks below need no visit to a page.
  EXPECT_FALSE(f->findChild<QCheckBox *>(QStringLiteral("UseXPSortingCheckBox")));   // page not built yet
  EXPECT_EQ(f->Value(QStringLiteral("XFadeStartQWJSpinEditXP")).toInt(), 6);        // raised to the length
  EXPECT_EQ(f->Value(QStringLiteral("UpdateIntervalComboBox")).toInt(), 0);        // 14 shows "Weekly"
  EXPECT_EQ(f->Value(QStringLiteral("UseInternalPlayerRadioButton")).toInt(), 0);  // Winamp: the internal player
  EXPECT_EQ(f->Value(QStringLiteral("DontPlaceArtistPicturesOnDiscRadioButton")).toInt(), 0);
  EXPECT_EQ(f->Value(QStringLiteral("ID323RadioButton")).toInt(), 0);
  f->GotoPage(21);
  auto *xp = f->findChild<QCheckBox *>(QStringLiteral("UseXPSortingCheckBox"));
  ASSERT_TRUE(xp);
  EXPECT_FALSE(xp->isEnabled());
  EXPECT_FALSE(xp->isChecked());
  Ok(f);
  EXPECT_EQ(reg.PREFS_UseXPSorting(), 0);
  // Here OK stores what was shown: 14 was shown as the first entry and becomes 7, the start of 3
  // becomes 6, the player 4 becomes 1 and the artist mode 5 becomes 1.
  EXPECT_EQ(reg.Updates_UpdateInterval(), 7);
  EXPECT_EQ(reg.PREFS_BASSCrossfadeStart(), 6);
  EXPECT_EQ(reg.PREFS_PlayerType(), 1);
  EXPECT_EQ(reg.Pictures_ArtistMode(), 1);
  // The ID3 choice was never touched, so the two flags set above must come back as they were.
  EXPECT_TRUE(reg.PREFS_TrueID323());
  EXPECT_FALSE(reg.PREFS_SaveTagsInCompatibleMode());
  EXPECT_FALSE(reg.PREFS_DockAPInRSB());
  EXPECT_EQ(TPartyModePassword::StoredHash(reg), hash); // untouched password: the stored hash stays
  EXPECT_EQ(FEvents.Events.count(int(heReinitPlayer)), 1); // the player type changed from 4 to 1
}

TEST_F(OptionsDialog, PagesWithoutAnEntryOpenTheGeneralPageAndLinksJump)
{
  // A page without an entry, a number no page has, and a negative one. All three open page 0.
  for (int page : {18, 99, -1}) {
    TSettingsForm *f = TSettingsForm::ShowSettings(page, [this](int r) { FResult = r; });
    EXPECT_EQ(f->ActivePage(), 0) << page;
    Cancel(f);
  }
  TSettingsForm *f = Open(12);
  EXPECT_EQ(f->ActivePage(), 12);
  auto *link = f->findChild<QWidget *>(QStringLiteral("LinkTo21"));
  ASSERT_TRUE(link);
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(f->ActivePage(), 21);
  // A heading shows no page.
  f->PageList()->setCurrentIndex(f->PageList()->model()->index(0, 0));
  EXPECT_EQ(f->ActivePage(), -1);
  Cancel(f);
}

TEST_F(OptionsDialog, PlayerIsReinitialisedOnceWhenTheDeviceOfTheInternalPlayerChanges)
{
  TSettingsForm *f = Open(27);
  ASSERT_GE(f->Devices().size(), 2u);
  // Position and number are different things: entry 0 has the number -1 and entry 1 the number 0.
  // Choosing entry 1 below therefore stores 0.
  EXPECT_EQ(f->Devices()[0].Number, -1);
  EXPECT_EQ(f->Devices()[1].Number, 0);
  FEvents.Events.clear();
  f->SetValue(QStringLiteral("BASSDeviceComboBox"), 1);
  Ok(f);
  EXPECT_EQ(Glo()->Reg()->PREFS_BASSSoundDevice(), 0);
  EXPECT_EQ(FEvents.Events.count(int(heReinitPlayer)), 1);
  FEvents.Events.clear();
  f = Open();
  // Some other setting changes now, so OK has something to write but no reason to start the player
  // again.
  f->SetValue(QStringLiteral("UseHotkeysCheckBox"), false);
  Ok(f);
  EXPECT_EQ(FEvents.Events.count(int(heReinitPlayer)), 0);
}

TEST_F(OptionsDialog, RulesBetweenControls)
{
  TRegTavrin &reg = *Glo()->Reg();
  TSettingsForm *f = Open(21);
  // Unchecking "Use Sort Order" unchecks and disables "Show sort order values".
  f->SetValue(QStringLiteral("UseSortOrderCheckBox"), true);
  f->SetValue(QStringLiteral("SOShowSortOrderValueCheckBox"), true);
  auto *show = f->findChild<QCheckBox *>(QStringLiteral("SOShowSortOrderValueCheckBox"));
  EXPECT_TRUE(show->isEnabled());
  // A real click, so the rule is seen to run from the widget; SetValue above went through the
  // record.
  f->findChild<QCheckBox *>(QStringLiteral("UseSortOrderCheckBox"))->click();
  EXPECT_FALSE(show->isChecked());
  EXPECT_FALSE(show->isEnabled());
  // "Save iTunes specific tags" on the tags page unchecks "Optimize sort order field(s)" here.
  f->SetValue(QStringLiteral("SaveITunesTagsCheckBox"), false);
  f->SetValue(QStringLiteral("WriteDifferingSortOrderCheckBox"), true);
  f->SetValue(QStringLiteral("SaveITunesTagsCheckBox"), true);
  // The tags page has not been built at this point, so the rule between the two pages must work on
  // the record and not on a pair of widgets.
  EXPECT_FALSE(f->Value(QStringLiteral("WriteDifferingSortOrderCheckBox")).toBool());
  EXPECT_FALSE(f->findChild<QCheckBox *>(QStringLiteral("WriteDifferingSortOrderCheckBox"))->isEnabled());
  // APEv2 disables the whole ID3v2 group.
  f->GotoPage(1);
  f->findChild<QRadioButton *>(QStringLiteral("TagsUseAPE2RadioButton"))->click();
  EXPECT_FALSE(f->findChild<QRadioButton *>(QStringLiteral("ID323RadioButton"))->isEnabled());
  EXPECT_FALSE(f->findChild<QWidget *>(QStringLiteral("TagPaddingSpin"))->isEnabled());
  // Clearing the Last.fm password unchecks and disables scrobbling.
  f->SetValue(QStringLiteral("LastFMUserNameEdit"), QStringLiteral("me"));
  // The password goes in before the box is checked, since scrobbling without one is switched off.
  f->SetValue(QStringLiteral("LastFMPasswordEdit"), QStringLiteral("pw"));
  f->SetValue(QStringLiteral("UseLastFMCheckBox"), true);
  f->GotoPage(34);
  // Clears the widget itself, so the rule is started by the edit's own change.
  f->findChild<QLineEdit *>(QStringLiteral("LastFMPasswordEdit"))->clear();
  EXPECT_FALSE(f->findChild<QCheckBox *>(QStringLiteral("UseLastFMCheckBox"))->isEnabled());
  EXPECT_FALSE(f->Value(QStringLiteral("UseLastFMCheckBox")).toBool());
  // Crossfade start below the length is raised to it.
  f->SetValue(QStringLiteral("XFadeIntervalQWJSpinEditXP"), 9);
  f->SetValue(QStringLiteral("XFadeStartQWJSpinEditXP"), 2);
  // A start of 2 was asked for with a length of 9. The raised value is also the one stored, as the
  // check after OK shows.
  EXPECT_EQ(f->Value(QStringLiteral("XFadeStartQWJSpinEditXP")).toInt(), 9);
  // "Execute Default External Application" hides "Add all tracks on double-click."; the playing list does not.
  f->GotoPage(9);
  // isVisibleTo() asks whether the box would show if the dialog did, so the answer does not depend
  // on the dialog being on a screen.
  auto *all = f->findChild<QCheckBox *>(QStringLiteral("TransferAllItemsCheckBox"));
  EXPECT_TRUE(all->isVisibleTo(f));
  f->findChild<QComboBox *>(QStringLiteral("DoubleClickActionPlayingComboBox"))->setCurrentIndex(3);
  EXPECT_TRUE(all->isVisibleTo(f));
  f->findChild<QComboBox *>(QStringLiteral("DoubleClickActionComboBox"))->setCurrentIndex(3);
  EXPECT_FALSE(all->isVisibleTo(f));
  // Row colouring switches the colour pairs.
  f->GotoPage(8);
  f->SetValue(QStringLiteral("UseRowColoringCheckBox"), true);
  EXPECT_FALSE(f->findChild<QWidget *>(QStringLiteral("ColourEdit703Button"))->isEnabled());
  EXPECT_TRUE(f->findChild<QWidget *>(QStringLiteral("ColourEdit717Button"))->isEnabled());
  // The party password typed and deleted again stores the hash of the empty text.
  TPartyModePassword::StorePassword(reg, QStringLiteral("secret"));
  f->GotoPage(28);
  auto *pw = f->findChild<QLineEdit *>(QStringLiteral("PartyModePasswordEdit"));
  // A password is stored at this point, yet the field is empty: the page does not show that there
  // is one.
  EXPECT_TRUE(pw->text().isEmpty());
  EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
  // One letter typed and removed leaves the field as empty as before, but touched. That difference
  // decides whether OK stores a new hash or keeps the old one.
  QTest::keyClicks(pw, QStringLiteral("x"));
  pw->clear();
  Ok(f);
  EXPECT_FALSE(reg.SortOrderShowSortOrderValue());
  EXPECT_TRUE(reg.PREFS_UseAPE2AndID3v1());
  EXPECT_FALSE(reg.PREFS_UseLastFM());
  EXPECT_EQ(reg.PREFS_BASSCrossfadeStart(), 9);
  const QString hash = TPartyModePassword::StoredHash(reg);
  EXPECT_TRUE(TPartyModePassword::IsHash(hash));
  // An emptied password is not stored as nothing but as the hash of the empty text, so Verify
  // accepts an empty entry and refuses the earlier password.
  EXPECT_TRUE(TPartyModePassword::Verify(QString(), hash));
  EXPECT_FALSE(TPartyModePassword::Verify(QStringLiteral("secret"), hash));
  // Passwords live protected: no clear text in the settings dump.
  EXPECT_FALSE(TDumpRegistry::DumpRegistry(false).contains(QLatin1String("secret")));
}

// A playlist export code goes in where the caret last stood in the format line, the caret after it.
TEST_F(OptionsDialog, PlaylistExportCodesGoInAtTheLastCaret)
{
  TSettingsForm *f = Open(22);
  auto *edit = f->findChild<QLineEdit *>(QStringLiteral("PLEFEdit"));
  auto *codes = f->findChild<QToolButton *>(QStringLiteral("CodesButton"));
  ASSERT_TRUE(edit && codes && codes->menu());
  // Finds the menu entry by its caption and triggers it. False means that no entry has this
  // caption, which the ASSERT in the loop then reports.
  const auto choose = [&](const QString &ACaption) {
    for (QAction *a : codes->menu()->actions())
      if (a->text() == ACaption)
        return a->trigger(), true;
    return false;
  };
  // The caret may stand inside a code, which is then split. In the third case "%a" stays in front,
  // "%alb" goes in and "rt - " follows; the caret moves from 2 to 2 + 4 = 6.
  const struct
  {
    const char *Text;
    int Caret;
    const char *Code;
    const char *Result;
    int CaretAfter;
  } cases[] = {
      {"%art", 0, "Title", "%tit%art", 4},
      {"%art", 4, "Title", "%art%tit", 8},
      {"%art - ", 2, "Album", "%a%albrt - ", 6},
      {"", 0, "Total Tracks", "%ttr", 4},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Result);
    // setText() puts the caret at the end, so the caret has to be placed after it.
    edit->setText(QString::fromLatin1(c.Text));
    edit->setCursorPosition(c.Caret);
    ASSERT_TRUE(choose(QString::fromLatin1(c.Code)));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.Result));
    EXPECT_EQ(edit->cursorPosition(), c.CaretAfter);
  }
  Ok(f);
  // The text left by the last case.
  EXPECT_EQ(Glo()->Reg()->PLSE_ExtendedFormat(), QStringLiteral("%ttr"));
}

// OK with the party-mode password left alone keeps the stored password.
TEST_F(OptionsDialog, AnUntouchedPartyPasswordIsKept)
{
  TRegTavrin &reg = *Glo()->Reg();
  TPartyModePassword::StorePassword(reg, QStringLiteral("secret"));
  const QString before = TPartyModePassword::StoredHash(reg);
  Ok(Open(28));
  // The stored text itself must be the same, not merely a hash that fits the same password.
  EXPECT_EQ(TPartyModePassword::StoredHash(reg), before);
  EXPECT_TRUE(TPartyModePassword::Verify(QStringLiteral("secret"), TPartyModePassword::StoredHash(reg)));
}

TEST_F(OptionsDialog, BadStoredValuesOpenClampedWithJournalLines)
{
  TRegTavrin &reg = *Glo()->Reg();
  // The journal has to be there before the dialog opens, as reading the values is what writes the
  // lines looked for below.
  CreateJournal(true);
  reg.SetPREFS_BASSBuffer(99999);
  reg.SetPREFS_PadSize(-4);
  reg.SetPREFS_DoubleClickAction(17);
  reg.SetPREFS_PlayerUpdatePlaycounterInterval(1);
  TSettingsForm *f = Open();
  // 99999 comes down to 5000, -4 becomes 512 and 1 becomes 5. A list has no nearest entry to
  // offer, so 17 leaves it with nothing chosen.
  EXPECT_EQ(f->Value(QStringLiteral("PlaybackBufferQWJSpinEditXP")).toInt(), 5000);
  EXPECT_EQ(f->Value(QStringLiteral("TagPaddingSpin")).toInt(), 512);
  EXPECT_EQ(f->Value(QStringLiteral("DoubleClickActionComboBox")).toInt(), -1);
  EXPECT_EQ(f->Value(QStringLiteral("PlayCounterQWJSpinEditXP")).toInt(), 5);
  Ok(f);
  EXPECT_EQ(reg.PREFS_PadSize(), 512);
  EXPECT_EQ(reg.PREFS_DoubleClickAction(), 17); // nothing chosen: left as it is
  // The file name is taken while the journal still exists. Freeing it before reading ends the
  // writing, so the text read is complete.
  QFile log(Journal()->FileName());
  FreeJournal();
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains(QLatin1String("PREFS_PadSize holds -4")));
  EXPECT_TRUE(text.contains(QLatin1String("PREFS_DoubleClickAction holds 17")));
}

// A folder without write access holds only for an ordinary user: as root the test runs again as one.
TEST_F(OptionsDialog, AUserFolderThatCannotBeWrittenIsRefusedOnItsPage)
{
  QString whyNot;
  // The steps inside may run under another user, so they make no checks of their own. They return
  // one line of findings, which is compared at the end.
  const std::optional<QString> report = RunAsOrdinaryUser([this](const QString &AFolder) {
    Restart();
    const QString locked = AFolder + QStringLiteral("/locked");
    QDir().mkpath(locked);
    // The folder can be read and entered but not written, so no "data" folder can be made in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TRegTavrin &reg = *Glo()->Reg();
    const QString before = reg.PREFS_UserFolderPath();
    Messages.clear();
    TSettingsForm *f = Open();
    f->SetValue(QStringLiteral("UserFolderEdit"), locked + QStringLiteral("/data/"));
    f->SetValue(QStringLiteral("UseHotkeysCheckBox"), false);
    // Not Ok(), because the dialog is expected to stay open.
    f->accept();
    QStringList r;
    r << QStringLiteral("visible=%1 page=%2 messages=%3").arg(f->isVisible()).arg(f->ActivePage()).arg(Messages.size());
    r << QStringLiteral("named=%1").arg(!Messages.isEmpty() && Messages[0].contains(QLatin1String("User Data Folder")));
    // The hotkeys were switched off in the same dialog. They must still be on in the store: a
    // refused OK writes none of the changes, not only the bad folder.
    r << QStringLiteral("hotkeys=%1 folder=%2").arg(reg.PREFS_UseHotkeys()).arg(reg.PREFS_UserFolderPath() == before);
    Cancel(f);
    // Write access is given back so that the folder can be cleared away after the test.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return r.join(QLatin1Char(';'));
  }, &whyNot);
  // No report means that the steps could not be run as an ordinary user here. The test is then
  // skipped with the reason, not failed.
  if (!report)
    GTEST_SKIP() << whyNot.toStdString();
  EXPECT_EQ(report->toStdString(), "visible=1 page=2 messages=1;named=1;hotkeys=1 folder=1");
}

TEST_F(OptionsDialog, HoverActionsReadFourNumbersAndWriteFour)
{
  TRegTavrin &reg = *Glo()->Reg();
  // Stored numbers count from 1 and list positions from 0. "3,2" selects positions 2 and 1; the
  // two missing numbers leave their lists empty and are written as 0. In "x,4,,7" the parts that
  // are no number, "x" and the empty one, count as 1 and so select position 0.
  const struct
  {
    const char *Stored;
    int Lists[4];
    const char *Saved;
  } cases[] = {
      {"3,2", {2, 1, -1, -1}, "3,2,0,0"},
      {"x,4,,7", {0, 3, 0, 6}, "1,4,1,7"},
      {"1,4,6,7", {0, 3, 5, 6}, "1,4,6,7"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Stored);
    reg.SetAlbumDetailsHoverCommands(QString::fromLatin1(c.Stored));
    bool done = false, ok = false;
    // The call returns at once and the callback runs on closing. It writes to locals of this loop,
    // so the form must be closed before the round ends.
    TConfHoverActionsForm *d = TConfHoverActionsForm::ConfigureActions(hatAlbumDetails, nullptr, [&](bool AOk) {
      done = true;
      ok = AOk;
    });
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(d->ActionList(k)->currentIndex(), c.Lists[k]) << k;
    d->accept();
    EXPECT_TRUE(done && ok);
    EXPECT_EQ(reg.AlbumDetailsHoverCommands(), QString::fromLatin1(c.Saved));
  }
}

TEST_F(OptionsDialog, DesktopAlertOpacityRoundsToTheEvenNeighbour)
{
  // Exact halves go to the even neighbour: 10 percent of 255 is 25.5 and gives 26, while 30
  // percent is 76.5 and gives 76. Rounding halves up would give 77 there.
  const std::pair<int, int> table[] = {{10, 26}, {30, 76}, {50, 128}, {70, 178}, {90, 230}, {100, 255}};
  for (const auto &[percent, opacity] : table)
    EXPECT_EQ(TDesktopAlertForm::PercentToOpacity(percent), opacity) << percent;
  TRegTavrin &reg = *Glo()->Reg();
  // 178 of 255 is 69.8 percent, so the bar stands at 70; 70 percent is 178.5 and gives 178 again.
  // Opening and confirming therefore does not move the stored value.
  reg.SetPREFS_DesktopAlertTransparency(178);
  reg.SetPREFS_DesktopAlertDuration(9);
  TDesktopAlertForm *d = TDesktopAlertForm::ConfigureDesktopAlerts(nullptr);
  EXPECT_EQ(d->TransparencyTrackBar()->value(), 70);
  EXPECT_TRUE(d->TransparencyLabel()->text().startsWith(QLatin1String("70% ")));
  EXPECT_TRUE(d->DurationLabel()->text().startsWith(QLatin1String("9 ")));
  d->accept();
  EXPECT_EQ(reg.PREFS_DesktopAlertTransparency(), 178);
  EXPECT_EQ(reg.PREFS_DesktopAlertDuration(), 9);
}

TEST_F(OptionsDialog, DesktopAlertPreviewShowsTheBarsValues)
{
  // Takes the place of the real preview and notes the opacity and the seconds of each call. Calls
  // with an empty text are left out. The list belongs to the test, which removes the preview again
  // before the list goes.
  struct TRecordedPreview : TDesktopAlertPreview
  {
    QList<std::pair<int, int>> *Shown;
    explicit TRecordedPreview(QList<std::pair<int, int>> *AShown) : Shown(AShown) {}
    void Show(int AOpacity, int ASeconds, const QString &, const QString &AText) override
    {
      if (!AText.isEmpty())
        *Shown << std::pair{AOpacity, ASeconds};
    }
  };
  // Nothing to show it with: no preview.
  SetDesktopAlertPreview(nullptr);
  TDesktopAlertForm *d = TDesktopAlertForm::ConfigureDesktopAlerts(nullptr);
  // The button is there but disabled as long as no preview is set when the form opens.
  EXPECT_FALSE(d->findChild<QPushButton *>(QStringLiteral("PreviewButton"))->isEnabled());
  d->reject();
  QList<std::pair<int, int>> shown;
  SetDesktopAlertPreview(std::make_unique<TRecordedPreview>(&shown));
  d = TDesktopAlertForm::ConfigureDesktopAlerts(nullptr);
  // These values are never saved. The preview must take them from the bars: 50 percent arrives as
  // 128, together with 3 seconds.
  d->TransparencyTrackBar()->setValue(50);
  d->DurationTrackBar()->setValue(3);
  QPushButton *preview = d->findChild<QPushButton *>(QStringLiteral("PreviewButton"));
  ASSERT_TRUE(preview->isEnabled());
  preview->click();
  EXPECT_EQ(shown, (QList<std::pair<int, int>>{{128, 3}}));
  d->reject();
  SetDesktopAlertPreview(nullptr);
}

TEST_F(OptionsDialog, CharacterReplacementsAndRemainingFilesOfTheRenamePage)
{
  TRegTavrin &reg = *Glo()->Reg();
  const QString file = TCharacterReplacements::FileName();
  // One setting holds three modes: empty leaves the remaining files, "*" moves all of them, and
  // anything else is a list of file types to move. Each must open on its own button and be stored
  // unchanged by OK.
  for (const char *remaining : {"", "*", "jpg,gif"}) {
    SCOPED_TRACE(remaining);
    reg.SetRENW_RemainingFilesToMove(QString::fromLatin1(remaining));
    TSettingsForm *f = Open(13);
    const char *button = !remaining[0] ? "FRWLeaveRemainingFiles" : remaining[0] == '*' ? "FRWMoveAllRemainingFiles"
                                                                                       : "FRWMoveCustomRemainingFiles";
    EXPECT_TRUE(f->findChild<QRadioButton *>(QString::fromLatin1(button))->isChecked());
    if (remaining[0] == 'j') {
      EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("FRWFileTypesEdit"))->text(), QStringLiteral("jpg,gif"));
    }
    Ok(f);
    EXPECT_EQ(reg.RENW_RemainingFilesToMove(), QString::fromLatin1(remaining));
  }
  // "<" cannot be removed, "ab" can; the file is valid XML and reads back.
  TSettingsForm *f = Open(13);
  // The first original is one that cannot be removed. The second replacement contains "&lt;" as
  // plain text, which would come back as "<" if reading undid one escape too many.
  f->SetCharacterReplacements({{QStringLiteral("<"), QStringLiteral("_")}, {QStringLiteral("ab"), QStringLiteral("&lt; @ \"")}});
  auto *view = f->findChild<QTreeView *>(QStringLiteral("ReplacementCharactersListView"));
  auto *remove = f->findChild<QPushButton *>(QStringLiteral("CharacterRemoveButton"));
  view->setCurrentIndex(view->model()->index(0, 0));
  EXPECT_FALSE(remove->isEnabled());
  view->setCurrentIndex(view->model()->index(1, 0));
  EXPECT_TRUE(remove->isEnabled());
  Ok(f);
  const QByteArray bytes = ReadAll(file);
  // The file starts with a UTF-8 byte order mark and uses CR LF line ends, so it is read as bytes.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
  // "<" is escaped twice: first to "&lt;" as the value, then its ampersand again for the
  // attribute. Load() has to undo both steps.
  EXPECT_TRUE(bytes.contains("original=\"&amp;lt;\" replacement=\"_\""));
  // A second opinion from another XML parser, taken only where the program is installed.
  if (HaveProgram(QStringLiteral("xmllint"))) {
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
  }
  EXPECT_EQ(TCharacterReplacements::Load(file),
            (QList<TCharacterReplacement>{{QStringLiteral("<"), QStringLiteral("_")},
                                          {QStringLiteral("ab"), QStringLiteral("&lt; @ \"")}}));
  // An empty list: the frame lines only. A damaged file: the defaults.
  TCharacterReplacements::Save(file, {});
  EXPECT_EQ(ReadAll(file), QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                      "<template id=\"#tavrin_character_replacements\" version=\"1.0\">\r\n"
                                      "<characters>\r\n</characters>\r\n</template>\r\n"));
  // An empty list is a valid choice and must not be mistaken for a missing or damaged file, which
  // would bring the defaults back.
  EXPECT_TRUE(TCharacterReplacements::Load(file).isEmpty());
  // The first text breaks off inside a tag. The second is well-formed but carries another id, so
  // it is refused for what it is and not for how it is written.
  for (const QByteArray &bad : {QByteArray("<template id=\"#tavrin_character_replacements\" version=\"1.0\"><char"),
                                QByteArray("<template id=\"other\" version=\"1.0\"/>")}) {
    WriteAll(file, bad);
    EXPECT_EQ(TCharacterReplacements::Load(file), TCharacterReplacements::Defaults());
  }
  EXPECT_EQ(TCharacterReplacements::Defaults().size(), 9);
}

// The sound devices and the character replacements are read when first wanted, not for opening: an OK on a dialog
// whose pages were not shown saves what one whose pages were shown untouched saves.
TEST_F(OptionsDialog, DevicesAndReplacementsReadWhenFirstWantedSaveAsShownOnes)
{
  TRegTavrin &reg = *Glo()->Reg();
  const QString file = TCharacterReplacements::FileName();
  // With the file gone, what is read after OK must have been written by that OK. The same is done
  // before the second dialog.
  QFile::remove(file);
  Ok(Open());
  const QByteArray unvisited = ReadAll(file);
  ASSERT_FALSE(unvisited.isEmpty());
  QFile::remove(file);
  Ok(Open(13));
  EXPECT_EQ(ReadAll(file), unvisited);

  TSettingsForm *f = Open(27);
  ASSERT_GE(f->Devices().size(), 2u);
  // Both numbers are copied now because OK frees the dialog they come from.
  const int second = f->Devices()[1].Number, first = f->Devices()[0].Number;
  Ok(f);
  // This dialog opens on page 0 and never shows the player page. It must still keep the stored
  // device instead of falling back to the first entry.
  reg.SetPREFS_BASSSoundDevice(second);
  Ok(Open()); // the player page not shown
  EXPECT_EQ(reg.PREFS_BASSSoundDevice(), second);
  f = Open(27);
  EXPECT_EQ(f->findChild<QComboBox *>(QStringLiteral("BASSDeviceComboBox"))->currentIndex(), 1);
  Cancel(f);
  // A device chosen before the player page is shown is the one saved.
  f = Open();
  // Set while the list of devices has not been shown. Building the page afterwards must take this
  // choice over and not the stored one.
  f->SetValue(QStringLiteral("BASSDeviceComboBox"), 0);
  f->GotoPage(27);
  EXPECT_EQ(f->findChild<QComboBox *>(QStringLiteral("BASSDeviceComboBox"))->currentIndex(), 0);
  Ok(f);
  EXPECT_EQ(reg.PREFS_BASSSoundDevice(), first);
}

// The first page shown fits the dialog's first size: no scroll bar to paint or to use.
TEST_F(OptionsDialog, TheGeneralPageFitsWithoutScrolling)
{
  TSettingsForm *f = Open(0);
  auto *area = qobject_cast<QScrollArea *>(f->Page(0));
  ASSERT_NE(area, nullptr);
  // The layout may not have run when the dialog first shows. Before that the page has no height,
  // and the scroll bar would say nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return area->widget()->height() > 0; }));
  EXPECT_EQ(area->verticalScrollBar()->maximum(), 0)
      << "the page needs " << area->widget()->minimumSizeHint().height() << " pixels of "
      << area->viewport()->height();
  Cancel(f);
}

// The update check is not there: its page says so, and its choices are greyed, whatever they hold, and kept.
TEST_F(OptionsDialog, TheUpdateChecksThatAreNotThereOfferNoChoice)
{
  // Switched on, so that a greyed box stored as unchecked by OK would be noticed at the end.
  Glo()->Reg()->SetUpdates_AutoCheckForUpdates(true);
  TSettingsForm *f = Open(0);
  QStringList notes;
  // Gathers the text of every label on the page, so the note may stand in any of them.
  for (const QLabel *l : f->Page(0)->findChildren<QLabel *>())
    notes << l->text();
  EXPECT_FALSE(notes.filter(QStringLiteral("The update check is not available")).isEmpty());
  for (const char *name : {"CheckForUpdateCheckBox", "UpdateIntervalComboBox", "Button6"}) {
    SCOPED_TRACE(name);
    auto *w = f->findChild<QWidget *>(QString::fromLatin1(name));
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isEnabled());
  }
  Ok(f);
  EXPECT_TRUE(Glo()->Reg()->Updates_AutoCheckForUpdates());
}

TEST_F(OptionsDialog, WordDialogsNeedBothTextsAndTheWholeWordOriginalIsLowerCase)
{
  bool ok = false;
  QString original;
  // The callback writes into the locals above, so the dialog must be finished before the test
  // ends.
  TWordPropsToolBaseForm *w = TWordPropsToolBaseForm::ModifyWord(
      QString(), QString(), false, false, true, [&](bool AOk, const QString &AOriginal, const QString &, bool AWhole) {
        ok = AOk && AWhole;
        original = AOriginal;
      });
  EXPECT_FALSE(w->OkButton()->isEnabled());
  w->OriginalEdit()->setFocus();
  QTest::keyClicks(w->OriginalEdit(), QStringLiteral("DJ"));
  EXPECT_FALSE(w->OkButton()->isEnabled());
  // Leaving the first edit is what turns "DJ" into "dj" for a whole word, so the focus has to go
  // even where the platform does not move it.
  w->ReplaceEdit()->setFocus(); // leaving the original edit
  if (!w->ReplaceEdit()->hasFocus()) { // offscreen without an active window: the focus change by hand
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w->OriginalEdit(), &out);
  }
  QTest::keyClicks(w->ReplaceEdit(), QStringLiteral("Deejay"));
  EXPECT_TRUE(w->OkButton()->isEnabled());
  // Two clicks bring the box back to its first state. OK must stay enabled through them, and the
  // callback must still report a whole word.
  w->TreatAsWordCheckBox()->click();
  w->TreatAsWordCheckBox()->click();
  EXPECT_TRUE(w->OkButton()->isEnabled());
  w->OkButton()->click();
  EXPECT_TRUE(ok);
  EXPECT_EQ(original, QStringLiteral("dj"));

  // The form without a whole-word box: the pointer is null, not a hidden widget. An empty callback
  // is allowed here.
  TReplaceTextForm *r = TReplaceTextForm::ModifyWord(QStringLiteral("a"), QString(), false, {});
  EXPECT_FALSE(r->TreatAsWordCheckBox());
  EXPECT_FALSE(r->OkButton()->isEnabled());
  // The replacement edit takes 64 characters, and setText() cuts longer text in the same way as
  // typing.
  r->ReplaceEdit()->setText(QString(100, QLatin1Char('x')));
  EXPECT_EQ(r->ReplaceEdit()->text().size(), 64);
  EXPECT_TRUE(r->OkButton()->isEnabled());
  r->reject();
}

TEST_F(OptionsDialog, VorbisFieldNamesAreMadeStoredInUpperCaseAndRefusedWhenTheyCannotBeCommentNames)
{
  const QString file = TVorbisTagContentHandler::FileName();
  QFile::remove(file);
  TSettingsForm *f = Open(37);
  ASSERT_TRUE(QFileInfo::exists(file)); // made at once from the built-in lists
  ASSERT_FALSE(f->VorbisContents().Fields.isEmpty());
  auto *memo = f->findChild<QPlainTextEdit *>(QStringLiteral("VorbisFieldNamesMemo"));
  auto *fields = f->findChild<QComboBox *>(QStringLiteral("VorbisTagFieldComboBox"));
  // The memo shows the names of the field chosen in the combo box, one on each line, so the field
  // has to be chosen before the text is set.
  fields->setCurrentIndex(0);
  memo->setPlainText(QStringLiteral("title\nmy_title"));
  Ok(f);
  TVorbisTagContentHandler h;
  ASSERT_TRUE(h.LoadFromFile(file));
  EXPECT_EQ(h.Fields.value(0).FieldNames, (QStringList{QStringLiteral("TITLE"), QStringLiteral("MY_TITLE")}));
  // The contents after a good save, to be compared after every refused one.
  const QByteArray before = ReadAll(file);

  // A Vorbis comment separates name and value by "=", and a name may use ASCII characters up to
  // "}" only. That rules out "~", which is the very next one, and any accented letter.
  for (const QString &bad : {QStringLiteral("TI=TLE"), QStringLiteral("TITLE~"), QStringLiteral("TÄTLE")}) {
    SCOPED_TRACE(bad.toStdString());
    Messages.clear();
    f = Open(37);
    // Written straight into the dialog's contents, so it is OK that must find the bad name and not
    // the memo.
    f->VorbisContents().Fields[0].FieldNames = {bad};
    f->SetValue(QStringLiteral("UseHotkeysCheckBox"), false);
    // Away from the Vorbis page, so that a refusal is seen to lead back to it.
    f->GotoPage(0);
    f->accept();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->ActivePage(), 37);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(bad));
    // Every change in the dialog waits for a valid name, including the unrelated flag.
    EXPECT_TRUE(Glo()->Reg()->PREFS_UseHotkeys());
    EXPECT_EQ(ReadAll(file), before);
    Cancel(f);
  }
  // A damaged file: an empty list, and the dialog still opens.
  WriteAll(file, "<xmldata><entries><entry name=");
  f = Open(37);
  EXPECT_TRUE(f->VorbisContents().Fields.isEmpty());
  EXPECT_EQ(f->findChild<QComboBox *>(QStringLiteral("VorbisTagFieldComboBox"))->count(), 0);
  Cancel(f);
}

// The program list and the Vorbis field names are read when first wanted. A dialog that never showed their pages
// saves them exactly as one that showed them untouched, still refuses a bad Vorbis name from the file and still
// leaves a damaged file alone.
TEST_F(OptionsDialog, ListsReadWhenFirstWantedSaveAsShownOnes)
{
  TExternalApplicationManager &apps = TExternalApplicationManager::GetInstance();
  // The quotes and the ampersand must come out the same from both saves.
  apps.AddItem(QStringLiteral("Scan \"all\" & more"), QStringLiteral("/usr/bin/true"), true, QStringLiteral("%files%"));
  apps.AddItem(QStringLiteral("Edit"), QStringLiteral("/usr/bin/false"), false, QString());
  const QString vorbis = TVorbisTagContentHandler::FileName();
  QFile::remove(vorbis);
  QFile::remove(apps.FileName());
  TSettingsForm *f = Open();
  // The file is made only after the dialog has painted, so OK waits for it here. The page itself
  // is not shown.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(vorbis); })); // made once the dialog has painted
  Ok(f);
  const QByteArray unvisitedApps = ReadAll(apps.FileName()), unvisitedVorbis = ReadAll(vorbis);
  ASSERT_FALSE(unvisitedApps.isEmpty());
  ASSERT_FALSE(unvisitedVorbis.isEmpty());
  // Only the program list is removed. The Vorbis file stays and is written again from what page 37
  // read.
  QFile::remove(apps.FileName());
  f = Open(2);
  f->GotoPage(37);
  // The model is read through the page, which proves that the list was loaded before OK and not by
  // it.
  ASSERT_EQ(f->ApplicationsPage()->Model()->rowCount(), 2);
  Ok(f);
  EXPECT_EQ(ReadAll(apps.FileName()), unvisitedApps);
  EXPECT_EQ(ReadAll(vorbis), unvisitedVorbis);

  {
    TVorbisTagContentHandler h;
    ASSERT_TRUE(h.LoadFromFile(vorbis));
    ASSERT_FALSE(h.Fields.isEmpty());
    // Saved through the handler itself, which does not check names; the dialog does that on OK.
    h.Fields[0].FieldNames = {QStringLiteral("TI=TLE")};
    h.SaveToFile(vorbis);
  }
  const QByteArray bad = ReadAll(vorbis);
  Messages.clear();
  f = Open();
  // No page but the first was shown. OK must read the names for its check all the same, and then
  // go to their page.
  f->accept();
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->ActivePage(), 37);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QLatin1String("TI=TLE")));
  Cancel(f);
  EXPECT_EQ(ReadAll(vorbis), bad);

  WriteAll(vorbis, "<xmldata><entries><entry name=");
  CreateJournal(true);
  Ok(Open());
  // Had the damaged file been read as an empty list and saved, its contents would be lost. It
  // stays byte for byte, and the journal says why.
  EXPECT_EQ(ReadAll(vorbis), QByteArray("<xmldata><entries><entry name="));
  QFile log(Journal()->FileName());
  FreeJournal();
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QLatin1String("The Vorbis field names file cannot be read")));
  // The list belongs to the one manager of the process.
  apps.AppList().clear();
}

// The dialog by keyboard alone: the page list has the focus, arrows choose pages, Tab enters the page shown.
TEST_F(OptionsDialog, KeyboardReachesPagesAndTheirControls)
{
  TSettingsForm *f = Open();
  f->activateWindow();
  // Without an active window focusWidget() is null, and the key events below would have no target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  EXPECT_EQ(QApplication::focusWidget(), f->PageList());
  // The focus starts on page 0, so two steps down lead over "Sort Order" to "Look and Colors",
  // which is page 8.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(f->ActivePage(), 8);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("DisplayItalicCheckBox"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  // Space turned the box off, so it was on before; the store is checked for the same value at the
  // end.
  EXPECT_FALSE(f->Value(QStringLiteral("DisplayItalicCheckBox")).toBool());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), f->PageList());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // over the Player heading
  EXPECT_EQ(f->ActivePage(), 20);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("UseInternalPlayerRadioButton"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // The focus is in the line edit inside the spin control, so it is the parent that carries the
  // name.
  EXPECT_EQ(QApplication::focusWidget()->parentWidget()->objectName(), QStringLiteral("PlayCounterQWJSpinEditXP"));
  // Selects the old number, so that the typed one replaces it instead of being added to it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("120"));
  // The typed number counts at once, without leaving the field. Enter below relies on this, as it
  // confirms the dialog from within the field.
  EXPECT_EQ(f->Value(QStringLiteral("PlayCounterQWJSpinEditXP")).toInt(), 120);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(FResult, int(QDialog::Accepted));
  EXPECT_FALSE(Glo()->Reg()->PREFS_Italicize());
  EXPECT_EQ(Glo()->Reg()->PREFS_PlayerUpdatePlaycounterInterval(), 120);
}

namespace {

// The dialog fixture with a database engine as its parameter, so each test written for it runs
// once for every engine listed below.
class OptionsAutoSync : public OptionsDialog, public ::testing::WithParamInterface<TTestEngine>
{
};

} // namespace

// The folders of automatic updating come from the library and go back to it with parameters, on each engine.
TEST_P(OptionsAutoSync, FoldersAreReadAndWrittenBack)
{
  TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
  TTestDatabase db(GetParam());
  TAdoConnection con(db.Params());
  // The two engines need different dialects of the schema: SQLite is created with the Access one,
  // MariaDB with the MySQL one.
  schema::CreateSchema(con, GetParam() == TTestEngine::Sqlite ? dtAccess : dtMySQL, schema::kCurrentMinor);
  // A path belongs to a volume and a volume to a library, so these two rows come first.
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Library')"));
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'V')"));
  // Two paths differ in the case of one letter only, and the third holds quotes, a semicolon and a
  // comment sign. They would break a statement that contained the path as text, or one that
  // compared it without regard to case.
  const QStringList paths = {QStringLiteral("/music/"), QStringLiteral("/Music/"), QStringLiteral("/it's \"odd\"; --/")};
  for (int i = 0; i < paths.size(); ++i)
    con.Execute(QStringLiteral("INSERT INTO tblVolumePaths (Volume_ID, Path, AutoSync) VALUES (1, ?, ?)"),
                {paths[i], i == 1 ? QVariant() : QVariant(1)});
  // Page 15 reads its folders from this connection, so it has to be set before the dialog opens.
  TDatabaseCommandHelper::SetMainConnection(&con);
  TSettingsForm *f = Open(15);
  ASSERT_EQ(f->AutoSyncFolders().size(), 3);
  EXPECT_EQ(f->AutoSyncFolders()[2].Path, paths[2]);
  EXPECT_TRUE(f->AutoSyncFolders()[0].Checked);
  EXPECT_FALSE(f->AutoSyncFolders()[1].Checked); // NULL
  f->SetAutoSyncChecked(0, false);
  f->SetAutoSyncChecked(1, true);
  Ok(f);
  // An error while saving would have been shown as a message.
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
  // The connection is a local of this test, so the shared pointer to it is dropped before it goes.
  TDatabaseCommandHelper::SetMainConnection(nullptr);
  // The ids follow the order of insertion, which makes the three rows comparable with the list of
  // paths.
  const auto rows = con.Query(QStringLiteral("SELECT Path, AutoSync FROM tblVolumePaths ORDER BY VolumePath_ID"));
  QStringList got;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
    got << rows->Field(0).toString() + QLatin1Char('=') + (rows->Field(1).isNull() ? QStringLiteral("NULL") : rows->Field(1).toString());
  // An unchecked folder is stored as NULL and not as 0. The third one was not touched and keeps
  // its 1.
  EXPECT_EQ(got, (QStringList{QStringLiteral("/music/=NULL"), QStringLiteral("/Music/=1"), paths[2] + QStringLiteral("=1")}));
}

INSTANTIATE_TEST_SUITE_P(Engines, OptionsAutoSync, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

TEST_F(OptionsDialog, GroupingsKeepOrderAndVisibilityInTwoListsOfEqualLength)
{
  TRegTavrin &reg = *Glo()->Reg();
  // Four entries against a visible list that ends early, and one entry that is no number. The page
  // has to make four full rows of them.
  reg.SetMusicLibraryRootOrderList(QStringLiteral("126;69;70;x"));
  reg.SetMusicLibraryRootVisibleList(QStringLiteral("1;0;"));
  TSettingsForm *f = Open(11);
  ASSERT_EQ(f->Groupings().size(), 4);
  EXPECT_EQ(f->Groupings()[1], qMakePair(69, false));
  EXPECT_EQ(f->Groupings()[2], qMakePair(70, true)); // beyond the visible list: shown
  EXPECT_EQ(f->Groupings()[3], qMakePair(0, true));  // no number: type 0
  auto *up = f->findChild<QPushButton *>(QStringLiteral("GroupingUpButton"));
  auto *down = f->findChild<QPushButton *>(QStringLiteral("GroupingDownButton"));
  EXPECT_FALSE(up->isEnabled()); // the first row is chosen
  EXPECT_TRUE(down->isEnabled());
  // The first row has nowhere to go, and the call says so by returning false.
  EXPECT_FALSE(f->MoveGrouping(0, -1));
  down->click();
  // The row moved down takes the selection with it, which is why Up is enabled afterwards.
  EXPECT_EQ(f->Groupings()[1], qMakePair(126, true));
  EXPECT_TRUE(up->isEnabled());
  Ok(f);
  // Both lists are written with four parts in the same order: 69 was hidden and now leads with 0,
  // and "x" has become 0 with a visible mark of 1.
  EXPECT_EQ(reg.MusicLibraryRootOrderList(), QStringLiteral("69;126;70;0"));
  EXPECT_EQ(reg.MusicLibraryRootVisibleList(), QStringLiteral("0;1;1;1"));
  reg.SetMusicLibraryRootOrderList(QString());
  f = Open(11);
  EXPECT_TRUE(f->Groupings().isEmpty());
  Ok(f);
  EXPECT_EQ(reg.MusicLibraryRootOrderList(), QString());
  // The visible list is emptied together with the order list, although it still held four marks.
  EXPECT_EQ(reg.MusicLibraryRootVisibleList(), QString());
}

// The dialog's files are each replaced whole: a saving process killed at any moment leaves the old or a new
// version of every one of them, never a cut one.
TEST_F(OptionsDialog, AKilledSaveLeavesEachFileOldOrNewAndWhole)
{
  const QString dir = MakeTempDir();
  const QString chars = dir + QStringLiteral("/CharacterReplacement.xml"), apps = dir + QStringLiteral("/extapps.xml"),
                vorbis = dir + QStringLiteral("/vorbis.xml");
  // Writes all three files with the same number in each, so that a file read later shows both
  // whether it is whole and which round of saving it comes from.
  auto save = [&](int n) {
    TCharacterReplacements::Save(chars, {{QStringLiteral("<"), QStringLiteral("_")}, {QStringLiteral("v"), QString::number(n)}});
    TExternalApplicationManager m;
    m.SetFileName(apps);
    m.AddItem(QStringLiteral("App %1").arg(n), QStringLiteral("/usr/bin/true"), false, QStringLiteral("%files%"));
    m.SaveToFile();
    TVorbisTagContentHandler h;
    h.Fields = {{QStringLiteral("Title"), {QStringLiteral("T%1").arg(n)}}};
    h.SaveToFile(vorbis);
  };
  // A complete first set. Even a child killed before it saved anything leaves files that must read
  // well.
  save(0);
  int newer = 0; // rounds in which the child had replaced the files at least once
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child saves without end and never gets back into the test framework. It leaves this loop
    // only by being killed.
    if (child == 0)
      for (int n = 1;; ++n)
        save(n);
    ::usleep(useconds_t(QRandomGenerator::global()->bounded(2000, 20000)));
    ::kill(child, SIGKILL);
    // Waiting for the child also makes sure that it has really stopped; until then it could still
    // replace a file that is being read.
    int status = 0;
    ::waitpid(child, &status, 0);
    const QList<TCharacterReplacement> c = TCharacterReplacements::Load(chars);
    ASSERT_EQ(c.size(), 2); // a cut file would read as the nine defaults
    bool number = false;
    // Counts a round when the number is above 0: "0" is the first set, "57" would come from the
    // child. The flag tells a real 0 from a text that is no number.
    newer += c[1].Replacement.toInt(&number) > 0;
    EXPECT_TRUE(number);
    TExternalApplicationManager m;
    m.SetFileName(apps);
    m.LoadFromFile();
    // Each save writes exactly one program, so any other count means a cut file or one read as
    // empty.
    ASSERT_EQ(m.AppList().size(), 1u);
    EXPECT_TRUE(m.AppList()[0]->AppName.startsWith(QLatin1String("App ")));
    TVorbisTagContentHandler h;
    ASSERT_TRUE(h.LoadFromFile(vorbis));
    ASSERT_EQ(h.Fields.size(), 1);
    EXPECT_TRUE(h.Fields[0].FieldNames.value(0).startsWith(QLatin1Char('T')));
  }
  // Without this the test would also pass if every child died before its first save and nothing
  // had been interrupted.
  EXPECT_GT(newer, 0) << "no child got as far as a save";
}

// Folders added to the file browser's paths through the folder chooser: names differing only in letter case
// are two folders, the same folder again is not added twice.
TEST_F(OptionsDialog, FolderListsKeepFoldersThatDifferInCaseOnly)
{
  const QString dir = MakeTempDir();
  for (const char *name : {"music", "Music"})
    ASSERT_TRUE(QDir().mkpath(dir + QLatin1Char('/') + QLatin1String(name)));
  TSettingsForm *f = Open(23);
  // Adds one folder through the chooser, as a user would, and waits until it has closed, so that
  // the next call does not find the old chooser.
  auto add = [&](const QString &AFolder) {
    f->findChild<QPushButton *>(QStringLiteral("FBPathsListBoxAdd"))->click();
    TBrowseForFolderForm *chooser = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *c = qobject_cast<TBrowseForFolderForm *>(w); c && c->isVisible())
        chooser = c;
    ASSERT_TRUE(chooser);
    chooser->BrowseTo(AFolder);
    QPointer<TBrowseForFolderForm> gone = chooser;
    chooser->OKButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull() || !gone->isVisible(); }));
  };
  add(dir + QStringLiteral("/music"));
  add(dir + QStringLiteral("/Music"));
  // The same folder as the first; it must leave the list at two.
  add(dir + QStringLiteral("/music"));
  // The chooser is given paths without a final slash, and the list keeps them with one.
  const QStringList both = {dir + QStringLiteral("/music/"), dir + QStringLiteral("/Music/")};
  EXPECT_EQ(f->Value(QStringLiteral("FBPathsListBox")).toStringList(), both);
  EXPECT_EQ(f->findChild<QListWidget *>(QStringLiteral("FBPathsListBox"))->count(), 2);
  Ok(f);
  EXPECT_EQ(Glo()->Reg()->DBE_FBExtraPaths(), both.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The tag editors' contents: the empty table applies nothing, a key the cache lacks is added without writing the
// file, a key it holds is replaced and written at once; the rebuild is asked for first, a No still shows the
// table again, and after a Yes OK and Cancel wait until the rebuild has ended.
TEST_F(OptionsDialog, TagEditorContentsAppliedAndRebuilt)
{
  TContentCacheManager &cache = TContentCacheManager::GetInstance();
  // The cache is shared by the whole process. It starts empty here but counts as populated.
  cache.Clear();
  cache.SetIsPopulated(true);
  const QString file = Glo()->GetContentManagerFile();
  // Removed so that its mere existence tells later whether Apply has written it.
  QFile::remove(file);
  TSettingsForm *f = Open(17);
  auto *tables = f->findChild<QComboBox *>(QStringLiteral("DBFieldEditComboBox"));
  auto *memo = f->findChild<QPlainTextEdit *>(QStringLiteral("DBContentMemo"));
  auto *apply = f->findChild<QPushButton *>(QStringLiteral("DBApplyButton"));
  auto *sync = f->findChild<QPushButton *>(QStringLiteral("DBContentSyncButton"));
  ASSERT_TRUE(tables && memo && apply && sync);
  ASSERT_EQ(tables->count(), 34);
  EXPECT_EQ(tables->itemText(0), QString());
  EXPECT_EQ(tables->itemText(20), QStringLiteral("Genre"));
  EXPECT_EQ(tables->itemText(23), QStringLiteral("Produced"));
  memo->setPlainText(QStringLiteral("x"));
  // The first entry of the combo box has no name, so there is no table to apply the text to. No
  // key may be made for it, not even an empty one.
  apply->click();
  for (const char *k : {"cn_album", "cn_genre", ""})
    EXPECT_FALSE(cache.FindCacheItem(QString::fromLatin1(k))) << k;

  tables->setCurrentIndex(20);
  EXPECT_EQ(memo->toPlainText(), QString());
  memo->setPlainText(QStringLiteral("Rock\nJazz"));
  apply->click();
  ASSERT_TRUE(cache.FindCacheItem(QStringLiteral("cn_genre")));
  // The lines typed as Rock, Jazz are kept in sorted order.
  EXPECT_EQ(cache.FindCacheItem(QStringLiteral("cn_genre"))->Contents(), (QStringList{QStringLiteral("Jazz"), QStringLiteral("Rock")}));
  EXPECT_FALSE(QFileInfo::exists(file));
  memo->setPlainText(QStringLiteral("Blues\nRock"));
  apply->click();
  // The key exists by now, so this second Apply replaces its contents and writes the file.
  EXPECT_TRUE(QFileInfo::exists(file));
  // Going to another table and back makes the memo load its text again, so what it then shows
  // comes from the cache.
  tables->setCurrentIndex(1);
  EXPECT_EQ(memo->toPlainText(), QString());
  tables->setCurrentIndex(20);
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Blues\nRock"));

  memo->setPlainText(QStringLiteral("typed"));
  Messages.clear();
  Answers << TMessageAnswer{int(mrNo), false};
  sync->click();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QLatin1String("synchronize")));
  EXPECT_FALSE(f->Synchronizing());
  // The answer No starts no rebuild, but the text typed and not applied is gone all the same.
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Blues\nRock"));

  Answers << TMessageAnswer{int(mrYes), false};
  sync->click();
  ASSERT_TRUE(f->Synchronizing()); // its end reaches the dialog through the event loop
  auto *ok = f->findChild<QPushButton *>(QStringLiteral("OKButton"));
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_FALSE(f->findChild<QPushButton *>(QStringLiteral("CancelButton"))->isEnabled());
  // Neither Cancel nor closing may end the dialog now, since the end of the rebuild is still to be
  // reported to it.
  f->reject();
  EXPECT_TRUE(f->isVisible());
  // The rebuild gets up to thirty seconds, as the usual five may be too short for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f->Synchronizing(); }, 30000));
  EXPECT_TRUE(ok->isEnabled());
  Cancel(f);
}

// The page chosen by keyboard stays in sight in the page list, however far down it is.
TEST_F(OptionsDialog, ThePageChosenByKeyboardIsShownInTheList)
{
  TSettingsForm *f = Open();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  TWindowsXPStaticListView *list = f->PageList();
  // Far enough to leave the part of the list seen at first. What counts is that the current row
  // then lies wholly within the viewport.
  for (int i = 0; i < 30; ++i)
    QTest::keyClick(list, Qt::Key_Down);
  ASSERT_NE(f->ActivePage(), 0);
  const QRect current = list->visualRect(list->currentIndex());
  EXPECT_TRUE(list->viewport()->rect().contains(current)) << current.y() << " of " << list->viewport()->height();
  Cancel(f);
}

// The multiple artists page edits the rules of the artist split: shown as read, edited through the word dialog,
// kept from the split and its file by Cancel, written on OK (as read when the page was never shown), and used by
// the next split.
TEST_F(OptionsDialog, ArtistSplitRulesAreEditedAndWrittenToTheirFileOnOk)
{
  TExtractArtistsListHandler &rules = TExtractArtistsListHandler::GetInstance();
  const QString file = TExtractArtistsListHandler::BaseFilename();
  QFile::remove(file);
  // Loading a file that is missing makes the default rules and writes them, so the bytes read next
  // are the reference for every later comparison.
  rules.LoadFromFile(file); // the defaults, as a first start makes them
  const QByteArray stored = ReadAll(file);
  // Reads the rules from the model as "text>replacement", one string for each row.
  auto rows = [](TSettingsForm *f) {
    QStringList l;
    QAbstractItemModel *m = f->findChild<QTreeView *>(QStringLiteral("ExtractListVST"))->model();
    for (int r = 0; r < m->rowCount(); ++r)
      l << m->index(r, 0).data().toString() + QLatin1Char('>') + m->index(r, 1).data().toString();
    return l;
  };
  // Fills and confirms the word dialog that the page opened, and checks that it has no whole-word
  // box.
  auto answer = [](const QString &AOriginal, const QString &AReplacement) {
    TReplaceTextForm *d = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *c = dynamic_cast<TReplaceTextForm *>(w); c && c->isVisible())
        d = c;
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->TreatAsWordCheckBox());
    d->OriginalEdit()->setText(AOriginal);
    d->ReplaceEdit()->setText(AReplacement);
    QPointer<TReplaceTextForm> gone = d;
    d->OkButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull() || !gone->isVisible(); }));
  };

  TSettingsForm *f = Open(31);
  EXPECT_EQ(f->ActivePage(), 31);
  ASSERT_EQ(rows(f).size(), 24);
  EXPECT_EQ(rows(f).first(), QStringLiteral("ft>feat."));
  auto *memo = f->findChild<QPlainTextEdit *>(QStringLiteral("MARTMemo"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Earth, Wind & Fire\nJam & Spoon\nAbove & Beyond"));
  auto *view = f->findChild<QTreeView *>(QStringLiteral("ExtractListVST"));
  auto *edit = f->findChild<QPushButton *>(QStringLiteral("ExtractEditButton"));
  auto *remove = f->findChild<QPushButton *>(QStringLiteral("ExtractRemoveButton"));
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(remove->isEnabled());
  f->findChild<QPushButton *>(QStringLiteral("ExtractAddButton"))->click();
  // These are the characters XML reserves, so the file written below must escape them.
  answer(QStringLiteral("x"), QStringLiteral("<&>"));
  EXPECT_EQ(rows(f).last(), QStringLiteral("x><&>"));
  // There were 24 rules, so the new one has the index 24, and it becomes the chosen row.
  EXPECT_EQ(view->currentIndex().row(), 24);
  EXPECT_TRUE(edit->isEnabled());
  // A double-click edits the row; Remove takes every chosen row.
  view->setCurrentIndex(view->model()->index(0, 0));
  Q_EMIT view->doubleClicked(view->model()->index(0, 0));
  answer(QStringLiteral("ft"), QStringLiteral("featuring"));
  EXPECT_EQ(rows(f).first(), QStringLiteral("ft>featuring"));
  // Takes the rows 1 and 2 in both columns. Of 25 rules 23 are left, and the old row 3 moves up to
  // row 1.
  view->selectionModel()->select(QItemSelection(view->model()->index(1, 0), view->model()->index(2, 1)),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  remove->click();
  EXPECT_EQ(rows(f).size(), 23);
  EXPECT_EQ(rows(f).value(1), QStringLiteral("feat.>feat.")) << "ft. and feat removed";
  memo->setPlainText(QStringLiteral("Jam & Spoon\n\n  Daft Punk  \n"));
  Cancel(f);
  // The dialog worked on a copy: neither the shared rules nor their file have seen any of these
  // edits.
  EXPECT_EQ(rules.Count(), 24);
  EXPECT_EQ(rules.GetItem(0).Replacement, QStringLiteral("feat."));
  EXPECT_EQ(ReadAll(file), stored);

  Ok(Open(0)); // the page never shown
  // Nothing changed, so the file must be the same byte for byte, although the page was never
  // built.
  EXPECT_EQ(ReadAll(file), stored);

  f = Open(31);
  f->findChild<QPushButton *>(QStringLiteral("ExtractAddButton"))->click();
  answer(QStringLiteral("x"), QStringLiteral("<&>"));
  f->findChild<QPlainTextEdit *>(QStringLiteral("MARTMemo"))->setPlainText(QStringLiteral("Jam & Spoon\n\n  Daft Punk  \n"));
  Ok(f);
  EXPECT_EQ(rules.Count(), 25);
  // Of three lines one is blank and drops out, and the blanks around the last name are cut off.
  ASSERT_EQ(rules.ExcludeCount(), 2) << "blank lines are no names";
  EXPECT_EQ(rules.GetExcludeCommand(1), QStringLiteral("Daft Punk"));
  // Made after OK without loading anything, so it can only see the new rule through the shared
  // list.
  const TExtractArtistsClass split(QStringLiteral("A x B"));
  EXPECT_TRUE(split.HasMultipleArtists()) << "the next split uses the new rule";
  EXPECT_EQ(split.FullString(), QStringLiteral("A <&> B"));
  if (HaveProgram(QStringLiteral("xmllint"))) {
    // Another program reads the file here, so a mistake shared by the code's own writing and
    // reading would not stay hidden. Item 25 is the added rule, with its special characters
    // unescaped.
    QByteArray out;
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"),
                         {QStringLiteral("--xpath"),
                          QStringLiteral("concat(count(//item), '|', //item[25]/replacement, '|', //exclude-item[2])"), file},
                         &out),
              0);
    EXPECT_EQ(out.trimmed(), QByteArray("25|<&>|Daft Punk"));
  }
  // The next start reads them from the file.
  rules.Clear();
  // The list was cleared just before, so what the page shows next can only come from the file.
  rules.LoadFromFile(file);
  f = Open(31);
  EXPECT_EQ(rows(f).value(24), QStringLiteral("x><&>"));
  EXPECT_EQ(f->findChild<QPlainTextEdit *>(QStringLiteral("MARTMemo"))->toPlainText(), QStringLiteral("Jam & Spoon\nDaft Punk"));

  // A file that cannot be written: OK says so and the dialog stays open.
  QFile::remove(file);
  // A folder in the place of the file makes writing fail for every user, while missing permissions
  // would not stop root.
  ASSERT_TRUE(QDir().mkpath(file));
  Messages.clear();
  f->accept();
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(Messages.size(), 1);
  Cancel(f);
  QDir(file).removeRecursively();
  // The folder is gone, so this makes the default rules and their file again and leaves none of
  // this test's rules in the shared list.
  rules.LoadFromFile(file);
}
