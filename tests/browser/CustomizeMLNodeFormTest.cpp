// The "Customize The Selected Node" dialog over the artist root: the default levels on the left in their order,
// every other editable type on the right by name (never path, file name or category); the buttons' states at
// the ends of the list; OK only with a level; OK after moving album above artist stores "59;7;4" for root 70,
// Cancel stores nothing.

#include "browser/explorer/CustomizeMLNodeForm.h"

#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

namespace tavrin::test {
namespace {

TExplorerContext CustomizeContext()
{
  TExplorerContext c;
  c.Translation = &TestTranslation();
  c.CustomFieldNames = {"C1", "C2", "C3", "C4", "C5"};
  return c;
}

// The root's stored list forgotten: its default applies.
void ForgetStoredLevels(int ARoot)
{
  TRegistry &reg = Glo()->Reg()->Registry();
  std::lock_guard lock(Glo()->Reg()->Lock());
  if (reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("MusicLibrary")), true))
    reg.DeleteValue(QStringLiteral("mlroot_%1").arg(ARoot));
}

QString StoredValue(int ARoot)
{
  TRegistry &reg = Glo()->Reg()->Registry();
  std::lock_guard lock(Glo()->Reg()->Lock());
  return reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("MusicLibrary")), true)
             ? reg.ReadString(QStringLiteral("mlroot_%1").arg(ARoot))
             : QString();
}

QString StoredLevels(int ARoot)
{
  TIntegerList list;
  Glo()->Reg()->GetMusicLibraryNodeContents(ARoot, list);
  QStringList out;
  for (int i = 0; i < list.Count(); ++i)
    out << QString::number(list[i]);
  return out.join(QLatin1Char(';'));
}

TEST(CustomizeMLNodeForm, ListsButtonsAndWhatOKStores)
{
  TestTranslation();
  ForgetStoredLevels(int(mltArtistRoot));
  const QString before = StoredLevels(int(mltArtistRoot));
  ASSERT_EQ(before, QStringLiteral("59;4;7")) << "the artist root's default";

  TCustomizeMLNodeForm form(nullptr, mltArtistRoot, CustomizeContext());
  form.Populate();
  EXPECT_EQ(form.Chosen(), (QList<int>{int(mltArtistFirstLetter), int(mltArtist), int(mltAlbum)}));
  const QList<int> available = form.Available();
  for (int never : {int(mltPath), int(mltFilename), int(mltCategory), int(mltArtist)})
    EXPECT_FALSE(available.contains(never)) << never;
  ASSERT_GT(available.size(), 5);
  QStringList names;
  for (int i = 0; i < form.AvailableList()->count(); ++i)
    names << form.AvailableList()->item(i)->text();
  for (qsizetype i = 1; i < names.size(); ++i)
    EXPECT_LE(Glo()->CompStr(names[i - 1], names[i]), 0) << names[i - 1].toStdString() << " / " << names[i].toStdString();

  // The ends of the chosen list.
  form.ChosenList()->setCurrentRow(0);
  EXPECT_FALSE(form.Button(QStringLiteral("MoveUpAction"))->isEnabled());
  EXPECT_TRUE(form.Button(QStringLiteral("MoveDownAction"))->isEnabled());
  form.ChosenList()->setCurrentRow(2);
  EXPECT_TRUE(form.Button(QStringLiteral("MoveUpAction"))->isEnabled());
  EXPECT_FALSE(form.Button(QStringLiteral("MoveDownAction"))->isEnabled());

  // No level, no OK; one level back, OK again.
  form.Button(QStringLiteral("RemoveAllAction"))->click();
  EXPECT_TRUE(form.Chosen().isEmpty());
  EXPECT_FALSE(form.OKButton()->isEnabled());
  EXPECT_FALSE(form.Button(QStringLiteral("RemoveAction"))->isEnabled());
  form.AvailableList()->setCurrentRow(0);
  form.Button(QStringLiteral("AddAction"))->click();
  EXPECT_EQ(form.Chosen().size(), 1);
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_EQ(StoredLevels(int(mltArtistRoot)), before) << "nothing is stored before OK";

  // Album above artist, then OK.
  form.Populate();
  form.ChosenList()->setCurrentRow(2);
  form.Button(QStringLiteral("MoveUpAction"))->click();
  EXPECT_EQ(form.Chosen(), (QList<int>{int(mltArtistFirstLetter), int(mltAlbum), int(mltArtist)}));
  form.Store();
  EXPECT_EQ(StoredLevels(int(mltArtistRoot)), QStringLiteral("59;7;4"));
  EXPECT_EQ(StoredValue(int(mltArtistRoot)), QStringLiteral("59;7;4"));
  ForgetStoredLevels(int(mltArtistRoot));
}

TEST(CustomizeMLNodeForm, CancelStoresNothingAndOKStoresTheList)
{
  TestTranslation();
  ForgetStoredLevels(int(mltAlbumRoot));
  const QString before = StoredLevels(int(mltAlbumRoot));
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    bool done = !ok, result = !ok;
    TCustomizeMLNodeForm *form = TCustomizeMLNodeForm::CustomizeNode(nullptr, mltAlbumRoot, CustomizeContext(),
                                                                     [&](bool AOk) {
                                                                       done = true;
                                                                       result = AOk;
                                                                     });
    form->Button(QStringLiteral("AddAllAction"))->click();
    ok ? form->accept() : form->reject();
    EXPECT_TRUE(done);
    EXPECT_EQ(result, ok);
    EXPECT_EQ(StoredLevels(int(mltAlbumRoot)) == before, !ok);
  }
  ForgetStoredLevels(int(mltAlbumRoot));
}

} // namespace
} // namespace tavrin::test
