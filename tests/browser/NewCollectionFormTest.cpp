// The "New Collection" dialog over the main data module, on both engines: the existing names listed, OK only for a
// name no collection has (case ignored), the collection made with the chosen picture and the views told with its
// id; Cancel makes nothing. "Collection Properties": its counts, and a change of name or picture stored and told,
// nothing stored or told without one.

#include "database/DataModuleFixture.h"
#include "browser/BrowserTestSupport.h"
#include "browser/explorer/NewCollectionForm.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>
#include <QTest>

namespace tavrin::test {
namespace {

// Runs the collection and volume dialogs against a database and compares three things: what the
// callback reports, what the tables hold and what a cast recorder heard. Each test inserts its own
// rows, opens a dialog through a static function of the form, sets its widgets directly and ends
// it with OK or, to cancel, with reject. The callback's variable starts at a value the dialog
// should not report, so a callback that never ran fails the check. Registry and session state
// outlive a dialog, so a test that changes a setting has to put it back.
class NewCollectionDialog : public DataModuleTest
{
};

TEST_P(NewCollectionDialog, MakesACollectionOfANewNameOnly)
{
  if (IsSkipped() || HasFatalFailure())
    return;
  TestTranslation();
  Con().Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES ('Main', 0, 0)"));
  TBrowserCastRecorder told(dvgNewLibrary);
  const auto count = [this] { return Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLibraries")).toInt(); };
  // Counted after the insert, so the last check sees just the rows the dialogs add, whatever else
  // the table holds.
  const int before = count();

  // Neither an id nor the -1 of a cancelled dialog, so a callback that was never called is
  // noticed.
  int made = -2;
  TNewCollectionForm *form = TNewCollectionForm::CreateNewLibrary(*FDm, nullptr, [&made](int AID) { made = AID; });
  // Watches for the form's deletion; once it is null, the raw pointer may not be used until it is
  // assigned again.
  QPointer<TNewCollectionForm> guard(form);
  QStringList listed;
  for (int i = 0; i < form->NameBox()->count(); ++i)
    listed << form->NameBox()->itemText(i);
  EXPECT_TRUE(listed.contains(QStringLiteral("Main")));
  for (const char *name : {"", "   ", "main", "MAIN"}) {
    form->NameBox()->setEditText(QString::fromLatin1(name));
    EXPECT_FALSE(form->OKButton()->isEnabled()) << name;
  }
  form->NameBox()->setEditText(QStringLiteral("Live"));
  EXPECT_TRUE(form->OKButton()->isEnabled());
  // Leaves the first picture where the box has others, clamped to the last entry: with two entries
  // it picks index 1. What is stored is the entry's data, not its place in the box.
  form->IconBox()->setCurrentIndex(std::min(3, form->IconBox()->count() - 1));
  const int icon = form->IconBox()->currentData().toInt();
  form->OKButton()->click();
  // Stops here when nothing was made, as the row query below needs a valid id.
  ASSERT_GE(made, 0);
  const auto row = Con().Query(QStringLiteral("SELECT LibraryName, LibraryType, IconIndex FROM tblLibraries WHERE Library_ID = ?"),
                               {made});
  ASSERT_FALSE(row->Eof());
  EXPECT_EQ(row->Field(0).toString(), QStringLiteral("Live"));
  EXPECT_EQ(row->Field(1).toInt(), 0);
  EXPECT_EQ(row->Field(2).toInt(), icon);
  EXPECT_EQ(told.Selected.size(), 1) << "the views are told once";
  EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); })) << "the dialog deletes itself";

  form = TNewCollectionForm::CreateNewLibrary(*FDm, nullptr, [&made](int AID) { made = AID; });
  form->NameBox()->setEditText(QStringLiteral("Other"));
  form->reject();
  // Until reject, made still holds the id of "Live", so -1 shows that Cancel reports too.
  EXPECT_EQ(made, -1);
  // One row more than before: "Live" is there and "Other" is not.
  EXPECT_EQ(count(), before + 1);
}

TEST_P(NewCollectionDialog, PropertiesStoreAChangedNameOrPictureOnly)
{
  if (IsSkipped() || HasFatalFailure())
    return;
  TestTranslation();
  Con().Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES ('Props', 0, 1)"));
  const int id = FDm->GetLibraryID(QStringLiteral("Props"));
  Con().Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'V1'), (?, 'V2')"), {id, id});
  // Both tracks go into the volume with the lower id. The other stays empty, so volumes counted by
  // way of the tracks would come to 1 and not 2.
  const int volume = int(Con().Scalar(QStringLiteral("SELECT MIN(volume_id) FROM tblVolumes WHERE library_id = ?"), {id}).toInt());
  Con().Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename) VALUES (?, '/m', 'a.mp3'), (?, '/m', 'b.mp3')"),
                {volume, volume});
  // The cases run in order on one collection, each starting from what the one before stored: no
  // change, then the picture alone (1 to 2), then the name alone. Reordering them changes what
  // counts as a change.
  const struct
  {
    const char *Name;
    int Icon;
    bool Changed;
    const char *StoredName;
    int StoredIcon;
  } cases[] = {
      {"Props", 1, false, "Props", 1},
      {"Props", 2, true, "Props", 2},
      {"Renamed", 2, true, "Renamed", 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TBrowserCastRecorder told(dvgChangeLibraryName);
    // Starts as the opposite of the expected answer, so a missing callback fails the check.
    bool changed = !c.Changed;
    auto *form = TLibraryPropertiesForm::LibraryProperties(*FDm, id, nullptr, [&changed](bool AChanged) { changed = AChanged; });
    EXPECT_TRUE(form->CountsLabel()->text().contains(QStringLiteral("Volumes: 2")));
    EXPECT_TRUE(form->CountsLabel()->text().contains(QStringLiteral("Tracks: 2")));
    form->NameEdit()->setText(QString::fromLatin1(c.Name));
    // findData gives -1 for a picture the box lacks; max turns that into the first entry.
    form->IconBox()->setCurrentIndex(std::max(0, form->IconBox()->findData(c.Icon)));
    form->OKButton()->click();
    EXPECT_EQ(changed, c.Changed);
    EXPECT_EQ(told.Selected.size(), c.Changed ? 1 : 0);
    EXPECT_EQ(FDm->GetLibraryName(id), QString::fromLatin1(c.StoredName));
    EXPECT_EQ(FDm->GetLibraryIcon(id), c.StoredIcon);
  }
}

// "New Volume": a name no volume of the collection has (case ignored, at most 48 characters), the picture chosen
// last to start with (the hard disc before any), kept after Cancel too.
TEST_P(NewCollectionDialog, MakesAVolumeOfANewNameInTheCollection)
{
  if (IsSkipped() || HasFatalFailure())
    return;
  TestTranslation();
  Con().Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES ('Vols', 0, 0)"));
  const int library = FDm->GetLibraryID(QStringLiteral("Vols"));
  Con().Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Disc')"), {library});
  TBrowserCastRecorder told(dvgNewVolume);
  const int stored = Glo()->Reg()->DBE_LastIcon();
  // Puts the stored picture back even when an ASSERT leaves the test early.
  const auto restore = qScopeGuard([stored] { Glo()->Reg()->SetDBE_LastIcon(stored); });
  // With 0 stored the box opens on picture 1, with 4 on picture 4. The first round cancels, the
  // second makes the volume.
  for (const int last : {0, 4}) {
    SCOPED_TRACE(last);
    Glo()->Reg()->SetDBE_LastIcon(last);
    int made = -2;
    TNewCollectionForm *form = TNewCollectionForm::CreateNewVolume(*FDm, library, nullptr, [&made](int AID) { made = AID; });
    EXPECT_EQ(form->IconBox()->currentData().toInt(), last > 0 ? last : 1);
    form->NameBox()->setEditText(QStringLiteral("DISC"));
    EXPECT_FALSE(form->OKButton()->isEnabled());
    // Sixty characters go in and 48 stay, so the limit holds for text set by code as well.
    form->NameBox()->setEditText(QString(60, QLatin1Char('x')));
    EXPECT_EQ(form->NameBox()->currentText().size(), 48);
    if (last == 0) {
      form->IconBox()->setCurrentIndex(form->IconBox()->findData(2));
      form->reject();
      EXPECT_EQ(made, -1);
      EXPECT_EQ(Glo()->Reg()->DBE_LastIcon(), 2) << "kept after Cancel";
      continue;
    }
    form->NameBox()->setEditText(QStringLiteral("Second"));
    ASSERT_TRUE(form->OKButton()->isEnabled());
    form->OKButton()->click();
    ASSERT_GE(made, 0);
    EXPECT_EQ(FDm->GetVolumeID(library, QStringLiteral("Second")), made);
    EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT library_id FROM tblVolumes WHERE volume_id = ?"), {made}).toInt(), library);
  }
  // One cast over both rounds: the cancelled one told nobody.
  EXPECT_EQ(told.Selected.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, NewCollectionDialog, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
