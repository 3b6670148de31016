/*
 * Checks that the translation engine puts the texts of a language file onto live Qt widgets. The
 * fixture writes a native and a German file and opens a journal for each test; the test then loads
 * them, builds a TestWindow and calls Translate or TranslateByName. Entries find their widgets by
 * object name, so the names set in TestWindow must match those in the XML. Several entries
 * deliberately do not fit their widget, and the results are read from the widgets and from the
 * journal file.
 */
#include "foundation/Journal.h"
#include "core/translation/TavrinTranslationEngine.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>

namespace tavrin {
namespace {

const char kNative[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<project id="#Tavrin2_translation_file">
  <metadata><name>English</name><language>English</language></metadata>
  <forms>
    <form name="TestWindow" caption="" hint="Window hint">
      <objects>
        <object name="GoButton"><attributes><Caption>Go now</Caption></attributes></object>
        <object name="GoAction" action="true"><attributes><Caption>Go (action)</Caption></attributes></object>
        <object name="WideLabel"><attributes><CaptionW>Wide caption</CaptionW><alignment>AlignNowhere</alignment></attributes></object>
        <object name="PlainLabel"><attributes><caption>lower-case name</caption><Hint>A hint</Hint></attributes></object>
        <object name="Tabs"><attributes><items><i>First</i><i>Second</i></items></attributes></object>
        <object name="Memo"><attributes><items><i>line 1</i><i>line 2</i></items></attributes></object>
        <object name="Tracks"><attributes><columns><c>Artist</c><c>Title</c><c>Album</c></columns></attributes></object>
        <object name="ExtCombo"><attributes><columns><c>A</c><c>B</c><c>C</c></columns></attributes></object>
      </objects>
    </form>
    <form name="SharedFrame" caption="Frame caption">
      <objects><object name="PlainLabel"><attributes><Caption>From the frame entry</Caption></attributes></object></objects>
    </form>
  </forms>
  <categories/>
</project>)";

// The form has an entry for GoButton alone and there is no SharedFrame, so the second test can
// show both a form that hides the native one and a form that falls back to it.
const char kGerman[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<project id="#Tavrin2_translation_file">
  <metadata><name>Deutsch</name><language>Deutsch</language></metadata>
  <forms>
    <form name="TestWindow" caption="Testfenster">
      <objects><object name="GoButton"><attributes><Caption>Los</Caption></attributes></object></objects>
    </form>
  </forms>
  <categories/>
</project>)";

// A window with one component of each kind the language files address.
struct TestWindow : QWidget
{
  TestWindow()
  {
    // Translate has only this name to find the form by: without Q_OBJECT the class would report
    // itself as QWidget.
    setObjectName(QStringLiteral("TestWindow"));
    setWindowTitle(QStringLiteral("design time"));
    auto named = [](QObject *o, const char *name) { o->setObjectName(QString::fromLatin1(name)); };
    action = new QAction(QStringLiteral("action"), this);
    named(action, "GoAction");
    button = new QToolButton(this);
    named(button, "GoButton");
    button->setDefaultAction(action); // the button shows the action's text unless its own entry sets one
    wide = new QLabel(QStringLiteral("x"), this);
    named(wide, "WideLabel");
    plain = new QLabel(QStringLiteral("x"), this);
    named(plain, "PlainLabel");
    // Three tabs meet two items in the file, so the surplus tab has to be removed.
    tabs = new QTabBar(this);
    named(tabs, "Tabs");
    tabs->addTab(QStringLiteral("one"));
    tabs->addTab(QStringLiteral("two"));
    tabs->addTab(QStringLiteral("three"));
    memo = new QPlainTextEdit(QStringLiteral("old"), this);
    named(memo, "Memo");
    // Five columns meet three captions; the headers c3 and c4 must survive.
    model.setColumnCount(5);
    for (int i = 0; i < 5; ++i)
      model.setHeaderData(i, Qt::Horizontal, QStringLiteral("c%1").arg(i));
    tracks = new QTreeView(this);
    named(tracks, "Tracks");
    tracks->setModel(&model);
    combo = new QComboBox(this);
    named(combo, "ExtCombo");
    // Four entries meet three captions, which makes the one at index 3 fail.
    combo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  }
  // The widgets and the action are children of the window, which deletes them; the pointers only
  // give the tests access.
  QAction *action;
  QToolButton *button;
  QLabel *wide, *plain;
  QTabBar *tabs;
  QPlainTextEdit *memo;
  // Held by value, so it is destroyed before the base class deletes the tree view; Qt views let go
  // of a model that is destroyed first.
  QStandardItemModel model;
  QTreeView *tracks;
  QComboBox *combo;
};

class WindowTranslationTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const QString dir = test::MakeTempDir(QStringLiteral("lang"));
    FNative = dir + QStringLiteral("/native.xml");
    FGerman = dir + QStringLiteral("/german.xml");
    test::WriteAll(FNative, kNative);
    test::WriteAll(FGerman, kGerman);
    // Must come before CreateJournal, so that a data path taken from this variable lies in the
    // test's own directory.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir + QStringLiteral("/data")));
    CreateJournal(false);
  }
  void TearDown() override { FreeJournal(); }
  // The member hides the free function of the same name, hence the qualified call. It reads the
  // file from disk, so it shows what had been written by the time of the call.
  QString Journal() const { return QString::fromUtf8(test::ReadAll(tavrin::Journal()->FileName())); }
  QString FNative, FGerman;
};

TEST_F(WindowTranslationTest, EveryKindOfEntryIsAppliedAndABadValueCostsOnlyItself)
{
  TTavrinTranslationEngine engine;
  engine.LoadTranslation(FNative, QString());
  TestWindow w;
  engine.Translate(&w);
  EXPECT_EQ(w.windowTitle(), QString()) << "an entry without caption empties it";
  EXPECT_EQ(w.toolTip(), QStringLiteral("Window hint"));
  EXPECT_EQ(w.action->text(), QStringLiteral("Go (action)"));
  EXPECT_EQ(w.button->text(), QStringLiteral("Go now")) << "actions first, then the button's own entry";
  EXPECT_EQ(w.wide->text(), QStringLiteral("Wide caption")) << "CaptionW sets the caption";
  EXPECT_EQ(w.plain->text(), QStringLiteral("lower-case name"));
  EXPECT_EQ(w.plain->toolTip(), QStringLiteral("A hint"));
  // Stops the test here if the count is wrong, since the next check reads the tab at position 1.
  ASSERT_EQ(w.tabs->count(), 2);
  EXPECT_EQ(w.tabs->tabText(1), QStringLiteral("Second"));
  EXPECT_EQ(w.memo->toPlainText(), QStringLiteral("line 1\nline 2"));
  const QStringList headers = [&] {
    QStringList h;
    for (int i = 0; i < 5; ++i)
      h << w.model.headerData(i, Qt::Horizontal).toString();
    return h;
  }();
  EXPECT_EQ(headers, (QStringList{"Artist", "Title", "Album", "c3", "c4"}));
  // The captions before the failing index are still applied, and the fourth entry keeps its old
  // text.
  EXPECT_EQ(w.combo->itemText(2), QStringLiteral("C"));
  EXPECT_EQ(w.combo->itemText(3), QStringLiteral("4"));
  // Read after Translate, because the errors are logged there instead of being thrown to the
  // caller.
  const QString journal = Journal();
  EXPECT_TRUE(journal.contains(QStringLiteral("Exception: ItemsEx translation: ExtCombo. Index: 3"))) << qPrintable(journal);
  EXPECT_TRUE(journal.contains(QStringLiteral("AlignNowhere"))) << "the bad alignment is logged";
}

TEST_F(WindowTranslationTest, ALanguageFileWinsAndAFrameTakesTheEntryOfItsName)
{
  TTavrinTranslationEngine engine;
  engine.LoadTranslation(FNative, FGerman);
  TestWindow w;
  engine.Translate(&w);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Testfenster"));
  EXPECT_EQ(w.button->text(), QStringLiteral("Los"));
  EXPECT_EQ(w.plain->text(), QStringLiteral("x")) << "the translated form wins whole";

  TestWindow frame;
  // The given name selects the entry in place of the window's own object name. The German file has
  // no SharedFrame, so the native one is used, and its "Frame caption" is not applied to the
  // title.
  engine.TranslateByName(&frame, QStringLiteral("SharedFrame"));
  EXPECT_EQ(frame.plain->text(), QStringLiteral("From the frame entry"));
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("design time")) << "its own caption stays";
}

} // namespace
} // namespace tavrin
