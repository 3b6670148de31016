// The multiple-artists dialog: one artist can not be removed, an incomplete row blocks OK and is painted in the
// warning colour, editing in place by keys (Enter, Shift+Enter, Ctrl+Enter, a typed letter), extracting the
// artists of the main artist's text, the result handed back trimmed, and the content cache fed on closing.
#include "viewkit/grid/EditMultipleArtistsForm.h"

#include "core/helpers/ExtractArtistsListHandler.h"
#include "core/helpers/MultipleArtists.h"
#include "common/TestSupport.h"
#include "core/settings/TavrinSession.h"
#include "database/cache/ContentCache.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/TavrinStyleManager.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

QComboBox *ArtistEditorOf(TEditMultipleArtistsForm &AForm)
{
  for (QComboBox *combo : AForm.List()->findChildren<QComboBox *>())
    if (combo->isVisible())
      return combo;
  return nullptr;
}

} // namespace

TEST(MultipleArtists, OneArtistStaysAndAnIncompleteRowBlocksOK)
{
  QWidget owner;
  TMultipleArtists artists;
  artists.AddItem(QString(), QStringLiteral("Miles Davis"), QString());
  QString saved = QStringLiteral("unset");
  QPointer<TEditMultipleArtistsForm> form = TEditMultipleArtistsForm::EditMultipleArtists(
      &owner, artists, [&](TMultipleArtists &AResult) { saved = AResult.ContentStringForSave(); });
  QAbstractItemModelTester tester(form->Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  EXPECT_GE(form->minimumWidth(), 572);
  EXPECT_LE(form->width(), 1024);
  ASSERT_EQ(form->Model()->rowCount(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->List()->currentIndex() == form->Model()->index(0, 1); }));
  EXPECT_FALSE(form->Model()->flags(form->Model()->index(0, 0)) & Qt::ItemIsEditable);
  form->RemoveAction()->trigger();
  EXPECT_EQ(form->Model()->rowCount(), 1);
  EXPECT_TRUE(form->OKButton()->isEnabled());

  // A second row without its joining word: OK off, the row in the warning colour.
  form->AddAction()->trigger();
  EXPECT_FALSE(form->OKButton()->isEnabled());
  EXPECT_EQ(form->Model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(),
            ToQColor(TTavrinStyleManager::GetInstance()->WarningColor()));
  EXPECT_EQ(form->List()->currentIndex(), form->Model()->index(1, 0));
  // Typing a letter edits the focused cell starting with it; Enter stores it.
  QTest::keyClick(form->List(), Qt::Key_F, Qt::NoModifier);
  QComboBox *editor = ArtistEditorOf(*form);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->currentText(), QStringLiteral("f"));
  EXPECT_EQ(TTavrinSession::GetInstance()->EditControl(), editor);
  QTest::keyClicks(editor->lineEdit(), QStringLiteral("eat.  "));
  QTest::keyClick(editor->lineEdit(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(form->Model()->Rows()[1].Command, QStringLiteral("feat.  "));
  EXPECT_EQ(TTavrinSession::GetInstance()->EditControl(), nullptr);
  EXPECT_FALSE(form->OKButton()->isEnabled());
  // Ctrl+Enter stayed on the row: the artist next.
  EXPECT_EQ(form->List()->currentIndex().row(), 1);
  form->List()->setCurrentIndex(form->Model()->index(1, 1));
  QTest::keyClick(form->List(), Qt::Key_Return);
  editor = ArtistEditorOf(*form);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor->lineEdit(), QStringLiteral(" John Coltrane "));
  // Shift+Enter ends the edit and moves to the previous row.
  QTest::keyClick(editor->lineEdit(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_TRUE(form->OKButton()->isEnabled());
  EXPECT_EQ(form->List()->currentIndex().row(), 0);
  EXPECT_EQ(form->List()->selectionModel()->selectedRows().size(), 1);
  // Escape in an editor cancels only the edit.
  QTest::keyClick(form->List(), Qt::Key_Return);
  editor = ArtistEditorOf(*form);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor->lineEdit(), QStringLiteral("zzz"));
  QTest::keyClick(editor->lineEdit(), Qt::Key_Escape);
  EXPECT_EQ(form->Model()->Rows()[0].Artist, QStringLiteral("Miles Davis"));
  ASSERT_FALSE(form.isNull());

  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  EXPECT_EQ(saved, QStringLiteral("|Miles Davis|feat.|John Coltrane|"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));
}

TEST(MultipleArtists, ExtractMoveCopyPasteAndTheContentCache)
{
  QWidget owner;
  TTavrinSession::GetInstance()->SetLoadPreviousData(true);
  TContentCacheManager::GetInstance().Clear();
  // The joining words the program starts with.
  TExtractArtistsListHandler::GetInstance().LoadFromFile(test::MakeTempDir() + QStringLiteral("/ExtractArtists.xml"));
  TMultipleArtists single;
  single.AddItem(QString(), QStringLiteral("Miles Davis"), QString());
  {
    TEditMultipleArtistsForm form(&owner);
    form.Populate(single);
    form.ExtractAction()->trigger();
    // A single artist: nothing changes.
    ASSERT_EQ(form.Model()->rowCount(), 1);
    form.Model()->setData(form.Model()->index(0, 1), QStringLiteral("Miles Davis feat. John Coltrane"), Qt::EditRole);
    form.ExtractAction()->trigger();
    ASSERT_EQ(form.Model()->rowCount(), 2);
    EXPECT_EQ(form.Model()->Rows()[1].Command, QStringLiteral("feat."));
    EXPECT_EQ(form.Model()->Rows()[1].Artist, QStringLiteral("John Coltrane"));

    form.List()->setCurrentIndex(form.Model()->index(1, 1));
    EXPECT_TRUE(form.MoveUpAction()->isEnabled());
    EXPECT_FALSE(form.MoveDownAction()->isEnabled());
    form.Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("John Coltrane"));
    form.AddAction()->trigger();
    form.List()->selectRow(2);
    form.List()->setCurrentIndex(form.Model()->index(2, 1));
    form.Paste();
    EXPECT_EQ(form.Model()->Rows()[2].Artist, QStringLiteral("John Coltrane"));
    form.List()->setCurrentIndex(form.Model()->index(2, 0));
    QApplication::clipboard()->setText(QStringLiteral("  with "));
    form.Paste();
    EXPECT_EQ(form.Model()->Rows()[2].Command, QStringLiteral("with"));
    form.MoveUp();
    EXPECT_EQ(form.Model()->Rows()[1].Command, QStringLiteral("with"));
    TMultipleArtists result;
    form.PopulateResult(result);
    EXPECT_EQ(result.ContentString(), QStringLiteral("Miles Davis with John Coltrane feat. John Coltrane"));
  }
  // Closed (OK or Cancel alike): the complete rows go into the content cache.
  const std::optional<TContentCacheItem> commands = TContentCacheManager::GetInstance().FindCacheItem(QStringLiteral("cn_artist_functions"));
  ASSERT_TRUE(commands.has_value());
  EXPECT_TRUE(commands->Contents().contains(QStringLiteral("feat.")));
  EXPECT_TRUE(commands->Contents().contains(QStringLiteral("with")));
  TTavrinSession::GetInstance()->SetLoadPreviousData(false);
  TContentCacheManager::GetInstance().Clear();
}
