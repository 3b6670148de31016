// The volume dialogs over the main data module, on both engines. "Volume Properties": which roots may go (a track
// of the volume in the root or below it keeps it; a track in a folder that only starts with the root's name does
// not), moving a root with exactly its tracks, a folder of another volume refused, Cancel putting every root back
// as it was, a changed name told. "Select Volume": the one collection's first volume chosen at once, a collection
// alone not enough, the toolbar gone without new buttons, a removed volume selecting what stood before it.
// "Select Collection": every collection but the volume's own.

#include "database/DataModuleFixture.h"
#include "browser/BrowserTestSupport.h"
#include "browser/explorer/VolumeDialogs.h"
#include "common/TestTranslation.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace tavrin::test {
namespace {

class VolumeDialogs : public DataModuleTest
{
protected:
  // Collections "Home" (volumes "Disc" and "Second") and "Away" (volume "Far"); Disc has the roots /m/Music/ and
  // /m/Pop/, Far the root /n/.
  void MakeVolumes()
  {
    for (const char *table : {"tblVolumePaths", "tblDetail", "tblVolumes", "tblLibraries"})
      Con().Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    Con().Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES ('Home', 0, 0), "
                                 "('Away', 0, 0)"));
    FHome = FDm->GetLibraryID(QStringLiteral("Home"));
    FAway = FDm->GetLibraryID(QStringLiteral("Away"));
    Con().Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName, IconIndex, CreateDate) VALUES "
                                 "(?, 'Disc', 1, 20240131), (?, 'Second', 2, 0), (?, 'Far', 3, 0)"),
                  {FHome, FHome, FAway});
    FDisc = FDm->GetVolumeID(FHome, QStringLiteral("Disc"));
    FSecond = FDm->GetVolumeID(FHome, QStringLiteral("Second"));
    FFar = FDm->GetVolumeID(FAway, QStringLiteral("Far"));
    Con().Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path, AutoSync) VALUES (?, '/m/Music/', 1), "
                                 "(?, '/m/Pop/', 0), (?, '/n/', 0)"),
                  {FDisc, FDisc, FFar});
    const struct
    {
      int Volume;
      const char *Path;
      const char *File;
    } tracks[] = {{FDisc, "/m/Music", "a.mp3"}, {FDisc, "/m/Music/A", "b.mp3"}, {FDisc, "/m/Music2", "c.mp3"},
                  {FDisc, "/m/Pop2", "d.mp3"},  {FSecond, "/m/Pop", "e.mp3"}};
    for (const auto &t : tracks)
      Con().Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename) VALUES (?, ?, ?)"),
                    {t.Volume, QString::fromLatin1(t.Path), QString::fromLatin1(t.File)});
  }
  int VolumeOf(const char *AFile)
  {
    return Con().Scalar(QStringLiteral("SELECT volume_id FROM tblDetail WHERE filename = ?"), {QString::fromLatin1(AFile)}).toInt();
  }
  QStringList Roots()
  {
    QStringList roots;
    for (auto rs = Con().Query(QStringLiteral("SELECT volume_id, path, AutoSync FROM tblVolumePaths ORDER BY path"));
         !rs->Eof(); rs->MoveNext())
      roots << QStringLiteral("%1 %2 %3").arg(rs->Field(0).toInt()).arg(rs->Field(1).toString()).arg(rs->Field(2).toInt());
    return roots;
  }
  int FHome = -1, FAway = -1, FDisc = -1, FSecond = -1, FFar = -1;
};

TEST_P(VolumeDialogs, PropertiesListTheRootsAndWhichMayGo)
{
  if (IsSkipped() || HasFatalFailure())
    return;
  TestTranslation();
  MakeVolumes();
  TVolumePropertiesForm form(*FDm, FHome, FDisc);
  EXPECT_EQ(form.NameEdit()->text(), QStringLiteral("Disc"));
  EXPECT_EQ(form.IconBox()->currentData().toInt(), 1);
  EXPECT_TRUE(form.TracksLabel()->text().endsWith(QStringLiteral(": 4"))) << form.TracksLabel()->text().toStdString();
  EXPECT_TRUE(form.CreatedLabel()->text().contains(QStringLiteral("2024"))) << form.CreatedLabel()->text().toStdString();
  QStringList roots = form.RootPaths();
  roots.sort();
  ASSERT_EQ(roots, (QStringList{QStringLiteral("/m/Music/"), QStringLiteral("/m/Pop/")}));
  for (int row = 0; row < form.Roots()->count(); ++row) {
    const QString root = form.Roots()->item(row)->text();
    SCOPED_TRACE(root.toStdString());
    // /m/Music holds tracks of the volume; /m/Pop only one of another volume, and /m/Pop2 is another folder.
    EXPECT_EQ(form.IsRemovable(row), root == QStringLiteral("/m/Pop/"));
    form.Roots()->setCurrentRow(row);
    EXPECT_EQ(form.RemoveAction()->isEnabled(), form.IsRemovable(row));
  }
  form.Roots()->setCurrentRow(int(form.RootPaths().indexOf(QStringLiteral("/m/Music/"))));
  EXPECT_FALSE(form.RemoveSelectedRoot());
  form.Roots()->setCurrentRow(int(form.RootPaths().indexOf(QStringLiteral("/m/Pop/"))));
  EXPECT_TRUE(form.RemoveSelectedRoot());
  EXPECT_EQ(form.RootPaths(), QStringList{QStringLiteral("/m/Music/")});
  EXPECT_EQ(form.Roots()->currentRow(), 0) << "the first root is selected afterwards";
  EXPECT_TRUE(form.Changed());
}

TEST_P(VolumeDialogs, MovingARootTakesExactlyItsTracks)
{
  if (IsSkipped() || HasFatalFailure())
    return;
  TestTranslation();
  MakeVolumes();
  TVolumePropertiesForm form(*FDm, FHome, FDisc);
  form.Roots()->setCurrentRow(int(form.RootPaths().indexOf(QStringLiteral("/m/Music/"))));
  QString error;
  EXPECT_FALSE(form.MoveSelectedRootToVolume(FDisc, error));
  EXPECT_FALSE(error.isEmpty()) << "a root cannot move to its own volume";
  EXPECT_FALSE(form.Changed());
  error.clear();
  ASSERT_TRUE(form.MoveSelectedRootToVolume(FFar, error)) << error.toStdString();
  EXPECT_EQ(VolumeOf("a.mp3"), FFar);
  EXPECT_EQ(VolumeOf("b.mp3"), FFar);
  EXPECT_EQ(VolumeOf("c.mp3"), FDisc) << "/m/Music2 is not below /m/Music";
  EXPECT_EQ(VolumeOf("d.mp3"), FDisc);
  EXPECT_EQ(form.RootPaths(), QStringList{QStringLiteral("/m/Pop/")});
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT volume_id FROM tblVolumePaths WHERE path = '/m/Music/'")).toInt(), FFar);
  EXPECT_TRUE(form.Changed());
}

// Add Path: a folder inside another volume's root is refused, a new one joins; Cancel puts every root of every
// volume back as it was (with its AutoSync), OK keeps them and stores a changed name.
TEST_P(VolumeDialogs, CancelPutsTheRootsBackAndOKStoresTheName)
{
  if (IsSkipped() || HasFatalFailure())
    return;
  TestTranslation();
  MakeVolumes();
  const QStringList before = Roots();
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    TBrowserCastRecorder told(dvgChangeVolumeName);
    bool changed = false;
    auto *form = TVolumePropertiesForm::VolumeProperties(*FDm, FHome, FDisc, nullptr, [&changed](bool AChanged) { changed = AChanged; });
    QPointer<TVolumePropertiesForm> guard(form);
    QString error;
    EXPECT_FALSE(form->AddPath(QStringLiteral("/n/inner"), error));
    EXPECT_TRUE(error.contains(QStringLiteral("data integrity"))) << error.toStdString();
    error.clear();
    ASSERT_TRUE(form->AddPath(QStringLiteral("/new/place"), error)) << error.toStdString();
    EXPECT_TRUE(form->RootPaths().contains(QStringLiteral("/new/place/")));
    form->Roots()->setCurrentRow(int(form->RootPaths().indexOf(QStringLiteral("/m/Pop/"))));
    ASSERT_TRUE(form->RemoveSelectedRoot());
    form->NameEdit()->setText(QStringLiteral("Renamed"));
    if (ok) {
      form->OKButton()->click();
      EXPECT_EQ(FDm->GetVolumeName(FDisc), QStringLiteral("Renamed"));
      EXPECT_EQ(told.Selected.size(), 1);
      const QStringList after = Roots();
      EXPECT_EQ(after.filter(QStringLiteral("%1 /new/place/ ").arg(FDisc)).size(), 1) << after.join(QLatin1Char('|')).toStdString();
      EXPECT_TRUE(after.filter(QStringLiteral(" /m/Pop/ ")).isEmpty());
    } else {
      form->reject();
      EXPECT_EQ(Roots(), before);
      EXPECT_EQ(FDm->GetVolumeName(FDisc), QStringLiteral("Disc"));
      EXPECT_TRUE(told.Selected.isEmpty());
    }
    EXPECT_TRUE(changed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
  }
}

// Split Root: the folders below the root that hold tracks of this volume; the new roots by the level in focus;
// OK replaces the root only when it gives more than one.
TEST_P(VolumeDialogs, SplittingARootReplacesItByTheFoldersOfALevel)
{
  if (IsSkipped() || HasFatalFailure())
    return;
  TestTranslation();
  MakeVolumes();
  for (const char *path : {"/m/Music/A/x", "/m/Music/A/y", "/m/Music/B"})
    Con().Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename) VALUES (?, ?, 'f.mp3')"),
                  {FDisc, QString::fromLatin1(path)});
  Con().Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename) VALUES (?, '/m/Music/C', 'g.mp3')"), {FSecond});
  const auto rootID = [this](const char *APath) {
    return Con().Scalar(QStringLiteral("SELECT VolumePath_ID FROM tblVolumePaths WHERE path = ?"), {QString::fromLatin1(APath)});
  };
  TSplitRootsForm form(*FDm, QStringLiteral("/m/Music/"), FDisc, rootID("/m/Music/"));
  QTreeWidgetItem *root = form.Tree()->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->childCount(), 2) << "C holds only another volume's tracks";
  QTreeWidgetItem *a = root->child(0);
  EXPECT_EQ(a->text(0), QStringLiteral("A"));
  EXPECT_EQ(root->child(1)->text(0), QStringLiteral("B"));
  ASSERT_EQ(a->childCount(), 2);
  const struct
  {
    QTreeWidgetItem *Focus;
    QStringList Roots;
  } levels[] = {
      {root, {"/m/Music/"}},
      {a, {"/m/Music/A/", "/m/Music/B/"}},
      {a->child(1), {"/m/Music/A/x/", "/m/Music/A/y/", "/m/Music/B/"}},
  };
  for (const auto &l : levels) {
    SCOPED_TRACE(TSplitRootsForm::FolderOf(*l.Focus).toStdString());
    form.Tree()->setCurrentItem(l.Focus);
    EXPECT_EQ(form.NewRootPaths(), l.Roots);
  }
  ASSERT_TRUE(form.Save());
  EXPECT_EQ(Roots(), (QStringList{QStringLiteral("%1 /m/Music/A/x/ 0").arg(FDisc), QStringLiteral("%1 /m/Music/A/y/ 0").arg(FDisc),
                                  QStringLiteral("%1 /m/Music/B/ 0").arg(FDisc), QStringLiteral("%1 /m/Pop/ 0").arg(FDisc),
                                  QStringLiteral("%1 /n/ 0").arg(FFar)}));

  // /m/Pop holds no track of the volume below it: one new root, nothing changes.
  const QStringList before = Roots();
  TSplitRootsForm alone(*FDm, QStringLiteral("/m/Pop/"), FDisc, rootID("/m/Pop/"));
  EXPECT_EQ(alone.Tree()->topLevelItem(0)->childCount(), 0);
  EXPECT_EQ(alone.NewRootPaths(), QStringList{QStringLiteral("/m/Pop/")});
  EXPECT_FALSE(alone.Save());
  EXPECT_EQ(Roots(), before);
}

TEST_P(VolumeDialogs, SelectCollectionOffersTheOthersOnly)
{
  if (IsSkipped() || HasFatalFailure())
    return;
  TestTranslation();
  MakeVolumes();
  int chosen = -2;
  auto *form = TSelectLibForm::SelectLibrary(*FDm, FHome, nullptr, [&chosen](int AID) { chosen = AID; });
  ASSERT_EQ(form->List()->count(), 1);
  EXPECT_EQ(form->List()->item(0)->text(), QStringLiteral("Away"));
  EXPECT_TRUE(form->OKButton()->isEnabled());
  form->OKButton()->click();
  EXPECT_EQ(chosen, FAway);

  Con().Execute(QStringLiteral("DELETE FROM tblLibraries WHERE Library_ID = ?"), {FAway});
  TSelectLibForm alone(*FDm, FHome);
  EXPECT_EQ(alone.List()->count(), 0);
  EXPECT_FALSE(alone.OKButton()->isEnabled()) << "nothing to choose with a single collection";

  TVolumePropertiesForm props(*FDm, FHome, FDisc);
  Con().Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES ('Third', 0, 0)"));
  props.ChangeCollection(FDm->GetLibraryID(QStringLiteral("Third")));
  EXPECT_EQ(FDm->GetLibraryIDByVolumeID(FDisc), FDm->GetLibraryID(QStringLiteral("Third")));
  EXPECT_TRUE(props.Changed());
}

TEST_P(VolumeDialogs, SelectVolumeChoosesACollectionAndAVolume)
{
  if (IsSkipped() || HasFatalFailure())
    return;
  TestTranslation();
  MakeVolumes();
  Con().Execute(QStringLiteral("DELETE FROM tblVolumes WHERE Volume_ID = ?"), {FFar});
  Con().Execute(QStringLiteral("DELETE FROM tblLibraries WHERE Library_ID = ?"), {FAway});
  {
    // One collection: its first volume (by name) is chosen at once.
    TSelectVolumeDialogForm form(*FDm, {});
    EXPECT_EQ(form.SelectedLibraryID(), FHome);
    EXPECT_EQ(form.SelectedVolumeID(), FDisc);
    EXPECT_TRUE(form.OKButton()->isEnabled());
    EXPECT_FALSE(form.NewVolumeAction()->isEnabled());
    form.SelectLibraryVolumeInList(FHome, -1);
    EXPECT_EQ(form.SelectedVolumeID(), -1);
    EXPECT_FALSE(form.OKButton()->isEnabled()) << "a collection alone is not a choice";
    EXPECT_TRUE(form.NewVolumeAction()->isEnabled());
  }
  {
    TSelectVolumeDialogForm::TOptions options;
    options.LibrariesOnly = true;
    options.PreselectedLibrary = FHome;
    TSelectVolumeDialogForm form(*FDm, options);
    form.SelectLibraryVolumeInList(FHome, -1);
    EXPECT_TRUE(form.OKButton()->isEnabled());
  }
  {
    TSelectVolumeDialogForm::TOptions options;
    options.EnableNewButtons = false;
    TSelectVolumeDialogForm form(*FDm, options);
    EXPECT_TRUE(form.ToolBar()->isHidden());
    for (QAction *a : {form.NewLibraryAction(), form.NewVolumeAction(), form.RemoveAction()})
      EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  }
  {
    // The first volume removed: its collection is selected afterwards; the views are told.
    TBrowserCastRecorder told(dvgDeleteVolume);
    TSelectVolumeDialogForm form(*FDm, {});
    form.SelectLibraryVolumeInList(FHome, FDisc);
    form.RemoveSelected();
    EXPECT_FALSE(FDm->VolumeExists(FDisc));
    EXPECT_EQ(told.Selected.size(), 1);
    EXPECT_EQ(form.SelectedLibraryID(), FHome);
    EXPECT_EQ(form.SelectedVolumeID(), -1);
    ASSERT_EQ(form.Tree()->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(form.Tree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("Second"));
  }
  bool cancelled = false;
  int library = -2, volume = -2;
  auto *form = TSelectVolumeDialogForm::SelectVolume(*FDm, nullptr, {}, [&](bool ACancelled, int ALibrary, int AVolume) {
    cancelled = ACancelled;
    library = ALibrary;
    volume = AVolume;
  });
  ASSERT_TRUE(form->OKButton()->isEnabled());
  form->reject();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(library, -1);
  EXPECT_EQ(volume, -1);
}

INSTANTIATE_TEST_SUITE_P(Engines, VolumeDialogs, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin::test
