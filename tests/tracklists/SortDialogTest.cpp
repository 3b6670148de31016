// "Sorting & Grouping" filled from the settings and stored back, for the database list, the file browser and
// other views; the album browser keeps the sort levels; Cancel stores nothing.

#include "../ui/FreshSettings.h"
#include "TrackListTestDoubles.h"

#include "core/global/ActiveViewQueries.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "common/TestTranslation.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "tracklists/dialogs/FileListSortForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using SortDialogViews = TrackListTestViews;

// Fixture for the window's tests. SetUp puts the same known values into the settings, Run opens
// the real window, lets a test work its controls and ends it with a button, and Reg reads back
// what was stored. The settings hold two separate sets, the SortField and GroupField values for
// the database list and the SortAFE values for the file browser, so a test can tell which set the
// window filled itself from and which it wrote.
class SortDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    test::UseFreshSettings();
    test::TestTranslation();
    TTavrinSession::GetInstance()->SetMusicExplorerView(mevDatabase);
    SetActiveViewQueries(std::make_unique<SortDialogViews>(bsvCustomBrowser));
    TRegTavrin &reg = Reg();
    reg.SetSortField1(QStringLiteral("cn_artist"));
    reg.SetAscendingSort1(true);
    reg.SetSortField2(QStringLiteral("cn_LastPlayed")); // ids compare ignoring case
    reg.SetAscendingSort2(false);
    // No column has this id. It shows as the empty entry, so OK replaces it with an empty string
    // while Cancel leaves it, which lets the tests tell a store from no store.
    reg.SetSortField3(QStringLiteral("cn_nosuchcolumn"));
    reg.SetGroupField1(QStringLiteral("cn_GENRE"));
    reg.SetAscendingGroup1(false);
    reg.SetSortAFEField1(QStringLiteral("cn_title"));
    reg.SetAscendingSortAFE1(false);
    reg.SetSortAFEField2(QStringLiteral("cn_bitrate"));
    reg.SetSortAFEField3(QString());
  }
  void TearDown() override
  {
    // The view queries and the explorer view are process-wide. A test that switches to mevIPod or
    // mevFileBrowser would otherwise hand that view on to the next test in this program.
    SetActiveViewQueries(nullptr);
    TTavrinSession::GetInstance()->SetMusicExplorerView(mevDatabase);
  }
  static TRegTavrin &Reg() { return *Glo()->Reg(); }

  // Opens the window as the command does; AAct works it, AButton ends it. Answers what the caller was told.
  int Run(const std::function<void(TFileListSortForm &)> &AAct, const char *AButton)
  {
    // Stays -1 if the callback never runs, so comparing the result with 1 (OK) or 0 (Cancel) also
    // proves that the caller was told.
    int told = -1;
    QPointer<TFileListSortForm> form = TFileListSortForm::ChangeFileListSort(nullptr, [&](bool ok) { told = ok; });
    EXPECT_TRUE(form->isVisible());
    AAct(*form);
    form->findChild<QPushButton *>(QString::fromLatin1(AButton))->click();
    // Nothing here deletes the window; it has to free itself after the click. The QPointer turns
    // null once that happens, and qWaitFor keeps events running so that a deferred delete can take
    // place. The wait also matters because the callback holds a reference to the local result.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); })) << "the window is not freed";
    return told;
  }
  // currentText() is empty both for no selection and for the empty entry at index 0. The marker
  // keeps the two apart, so an expected empty string means that the empty entry is really
  // selected.
  static QString Text(const QComboBox *ACombo) { return ACombo->currentIndex() < 0 ? QStringLiteral("<none>") : ACombo->currentText(); }
};

TEST_F(SortDialogTest, DatabaseListShowsAndStoresSortAndGrouping)
{
  const int told = Run(
      [](TFileListSortForm &f) {
        EXPECT_EQ(f.ListKind(), ttctDBE);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Sorting & Grouping"));
        EXPECT_EQ(f.SortComboBox(0)->itemText(0), QString());   // the empty entry comes first
        EXPECT_GT(f.SortComboBox(0)->count(), 50);
        EXPECT_EQ(Text(f.SortComboBox(0)), QStringLiteral("Artist"));
        EXPECT_TRUE(f.AscRadioButton(0)->isChecked());
        EXPECT_EQ(Text(f.SortComboBox(1)), QStringLiteral("Last Played"));
        EXPECT_TRUE(f.DescRadioButton(1)->isChecked());
        EXPECT_EQ(Text(f.SortComboBox(2)), QString()); // an unknown id has no name: the empty entry
        EXPECT_EQ(Text(f.GroupingComboBox()), QStringLiteral("Genre"));
        EXPECT_TRUE(f.DescGroupingRadioButton()->isChecked());
        EXPECT_FALSE(f.GroupingGroupBox()->isHidden());
        EXPECT_TRUE(f.SortComboBox(0)->isEnabled());
        // The user: level 1 by title descending, level 2 left out, grouping by album ascending.
        f.SortComboBox(0)->setCurrentIndex(f.SortComboBox(0)->findText(QStringLiteral("Title")));
        f.DescRadioButton(0)->setChecked(true);
        EXPECT_FALSE(f.AscRadioButton(0)->isChecked());
        EXPECT_TRUE(f.DescRadioButton(1)->isChecked()); // the pairs do not share one group
        // Index 0 is the empty entry, so level 2 is stored as an empty string instead of keeping
        // cn_LastPlayed.
        f.SortComboBox(1)->setCurrentIndex(0);
        f.GroupingComboBox()->setCurrentIndex(f.GroupingComboBox()->findText(QStringLiteral("Album")));
        f.AscGroupingRadioButton()->setChecked(true);
      },
      "OKButton");
  EXPECT_EQ(told, 1);
  EXPECT_EQ(Reg().SortField1(), QStringLiteral("cn_title"));
  EXPECT_FALSE(Reg().AscendingSort1());
  EXPECT_EQ(Reg().SortField2(), QString());
  // The user never touched level 3, but it showed the empty entry for the unknown id, and OK
  // stores what is shown.
  EXPECT_EQ(Reg().SortField3(), QString());
  EXPECT_EQ(Reg().GroupField1(), QStringLiteral("cn_album"));
  EXPECT_TRUE(Reg().AscendingGroup1());
}

TEST_F(SortDialogTest, CancelStoresNothing)
{
  const int told = Run(
      [](TFileListSortForm &f) {
        f.SortComboBox(0)->setCurrentIndex(0);
        f.GroupingComboBox()->setCurrentIndex(0);
        // The stored grouping direction is descending, so this is a real change that would be seen
        // below if Cancel wrote it.
        f.AscGroupingRadioButton()->setChecked(true);
      },
      "CancelButton");
  EXPECT_EQ(told, 0);
  EXPECT_EQ(Reg().SortField1(), QStringLiteral("cn_artist"));
  EXPECT_EQ(Reg().SortField3(), QStringLiteral("cn_nosuchcolumn"));
  EXPECT_EQ(Reg().GroupField1(), QStringLiteral("cn_GENRE"));
  EXPECT_FALSE(Reg().AscendingGroup1());
}

TEST_F(SortDialogTest, AlbumBrowserChangesOnlyTheGrouping)
{
  // Replaces the queries from SetUp and has to happen before Run opens the window. The explorer
  // view stays mevDatabase, so the database set of settings is still the one in use.
  SetActiveViewQueries(std::make_unique<SortDialogViews>(bsvAlbumBrowser));
  const int told = Run(
      [](TFileListSortForm &f) {
        for (int i = 0; i < 3; ++i) {
          SCOPED_TRACE(i);
          EXPECT_FALSE(f.SortComboBox(i)->isEnabled());
          EXPECT_FALSE(f.AscRadioButton(i)->isEnabled());
          EXPECT_FALSE(f.DescRadioButton(i)->isEnabled());
          EXPECT_FALSE(f.SortPanel(i)->isEnabled());
        }
        EXPECT_EQ(Text(f.SortComboBox(0)), QStringLiteral("Artist"));
        EXPECT_TRUE(f.GroupingComboBox()->isEnabled());
        f.GroupingComboBox()->setCurrentIndex(f.GroupingComboBox()->findText(QStringLiteral("Rating")));
      },
      "OKButton");
  EXPECT_EQ(told, 1);
  // The sort levels are written unchanged (the unknown third one as the empty entry it showed).
  EXPECT_EQ(Reg().SortField1(), QStringLiteral("cn_artist"));
  // The id went in as cn_LastPlayed and comes back in the list's own spelling, which shows that a
  // disabled level is still written, from its selected entry.
  EXPECT_EQ(Reg().SortField2(), QStringLiteral("cn_lastplayed"));
  EXPECT_FALSE(Reg().AscendingSort2());
  EXPECT_EQ(Reg().GroupField1(), QStringLiteral("cn_rating"));
}

TEST_F(SortDialogTest, FileBrowserSortsWithoutGrouping)
{
  TTavrinSession::GetInstance()->SetMusicExplorerView(mevFileBrowser);
  const int told = Run(
      [](TFileListSortForm &f) {
        EXPECT_EQ(f.ListKind(), ttctAFE);
        EXPECT_TRUE(f.GroupingGroupBox()->isHidden());
        const QString caption = TTavrinTranslationEngine::GetInstance().MiscString(581);
        // Without this check, a missing translation could let the comparisons below pass with
        // empty text on both sides.
        EXPECT_FALSE(caption.isEmpty());
        EXPECT_EQ(f.windowTitle(), caption);
        EXPECT_EQ(f.ToolNameLabel()->text(), caption);
        EXPECT_EQ(f.HeaderInfoLabel()->text(), TTavrinTranslationEngine::GetInstance().MiscString(580));
        EXPECT_EQ(Text(f.SortComboBox(0)), QStringLiteral("Title"));
        EXPECT_TRUE(f.DescRadioButton(0)->isChecked());
        EXPECT_EQ(Text(f.SortComboBox(1)), QStringLiteral("Bitrate"));
        EXPECT_EQ(Text(f.SortComboBox(2)), QString()); // the stored empty level: the empty entry
        f.SortComboBox(2)->setCurrentIndex(f.SortComboBox(2)->findText(QStringLiteral("Filename")));
      },
      "OKButton");
  EXPECT_EQ(told, 1);
  EXPECT_EQ(Reg().SortAFEField1(), QStringLiteral("cn_title"));
  EXPECT_FALSE(Reg().AscendingSortAFE1());
  EXPECT_EQ(Reg().SortAFEField3(), QStringLiteral("cn_filename"));
  // The mixed case is the evidence: storing the Genre entry would have left cn_genre.
  EXPECT_EQ(Reg().GroupField1(), QStringLiteral("cn_GENRE")); // not written
  EXPECT_EQ(Reg().SortField1(), QStringLiteral("cn_artist"));
}

TEST_F(SortDialogTest, OtherViewsStoreNothing)
{
  TTavrinSession::GetInstance()->SetMusicExplorerView(mevIPod);
  const int told = Run(
      [](TFileListSortForm &f) {
        EXPECT_EQ(f.ListKind(), ttctUndefined);
        // No level is selected at all, which differs from the empty entry at index 0 that an empty
        // or unknown id gives in the other views.
        for (int i = 0; i < 3; ++i)
          EXPECT_EQ(f.SortComboBox(i)->currentIndex(), -1);
        // The list may have no columns to offer in this view. Where it has some, picking one gives
        // OK a changed value that must still not reach either set of settings.
        if (f.SortComboBox(0)->count() > 1)
          f.SortComboBox(0)->setCurrentIndex(1);
      },
      "OKButton");
  EXPECT_EQ(told, 1);
  EXPECT_EQ(Reg().SortField1(), QStringLiteral("cn_artist"));
  EXPECT_EQ(Reg().SortAFEField1(), QStringLiteral("cn_title"));
}

TEST_F(SortDialogTest, KeyboardReachesEveryControl)
{
  QPointer<TFileListSortForm> form = TFileListSortForm::ChangeFileListSort(nullptr, {});
  QStringList chain;
  QWidget *w = form->SortComboBox(0);
  // The focus chain is a ring, so the count of 80 is what ends the walk. Every widget uses up a
  // step, but only those that accept Tab are noted; names met again on a second round do no harm,
  // as only their presence is checked.
  for (int i = 0; i < 80 && w; ++i, w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus)
      chain << w->objectName();
  for (const char *name : {"Sort1ComboBox", "Asc1RadioButton", "Sort3ComboBox", "GroupingComboBox", "OKButton"})
    EXPECT_TRUE(chain.contains(QString::fromLatin1(name))) << name << " not in " << chain.join(QLatin1Char(' ')).toStdString();
  // It fits a 1024 x 768 screen.
  EXPECT_LE(form->sizeHint().width(), 1024);
  EXPECT_LE(form->sizeHint().height(), 768);
  // Closes the window without a button, and with no callback to tell; it must free itself on this
  // path too.
  form->reject();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));
}

} // namespace
} // namespace tavrin
