// The "New Collection" dialog over the main data module, on both engines: the existing names listed, OK only for a
// name no collection has (case ignored), the collection made with the chosen picture and the views told with its
// id; Cancel makes nothing.

#include "database/DataModuleFixture.h"
#include "browser/BrowserTestSupport.h"
#include "browser/explorer/NewCollectionForm.h"
#include "common/TestTranslation.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace tavrin::test {
namespace {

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
  const int before = count();

  int made = -2;
  TNewCollectionForm *form = TNewCollectionForm::CreateNewLibrary(*FDm, nullptr, [&made](int AID) { made = AID; });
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
  form->IconBox()->setCurrentIndex(std::min(3, form->IconBox()->count() - 1));
  const int icon = form->IconBox()->currentData().toInt();
  form->OKButton()->click();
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
  EXPECT_EQ(made, -1);
  EXPECT_EQ(count(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, NewCollectionDialog, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
