// The word replacer and capitalizer pages of the options dialog over an owner of the rules that the test
// provides: the rules shown, edited through the word dialog and the keys, and handed back once on OK only.
#include "shell/options/AutoCorrectionSettings.h"
#include "shell/options/SettingsForm.h"
#include "shell/options/SmallSettingsDialogs.h"

#include "OptionsTestSupport.h"
#include "ShellFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class FakeAutoCorrectionSettings : public IAutoCorrectionSettings
{
public:
  TAutoCorrectionRules Stored;
  QList<TAutoCorrectionRules> *Saved;
  explicit FakeAutoCorrectionSettings(QList<TAutoCorrectionRules> *ASaved) : Saved(ASaved) {}
  TAutoCorrectionRules Rules() const override { return Stored; }
  void SetRules(const TAutoCorrectionRules &ARules) override
  {
    Stored = ARules;
    *Saved << ARules;
  }
};

class OptionsAutoCorrection : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    auto fake = std::make_unique<FakeAutoCorrectionSettings>(&FSaved);
    fake->Stored.Replacements = {{QStringLiteral("feat"), QStringLiteral("feat."), true}};
    fake->Stored.Delimiters = QStringLiteral(".-");
    fake->Stored.CustomCapitalization = QStringLiteral("-(");
    fake->Stored.WordCapitalization = {QStringLiteral("AC/DC")};
    FStored = fake->Stored;
    SetAutoCorrectionSettings(std::move(fake));
  }
  void TearDown() override
  {
    SetAutoCorrectionSettings(nullptr);
    ShellTest::TearDown();
  }
  static TSettingsForm *Opened(int APage) { return ShownOptions(TSettingsForm::ShowSettings(APage)); }
  static void Close(TSettingsForm *AForm, bool AOk) { CloseOptions(AForm, AOk); }
  static QStringList Rows(TSettingsForm *f)
  {
    QStringList rows;
    QAbstractItemModel *m = f->findChild<QTreeView *>(QStringLiteral("WordListView"))->model();
    for (int r = 0; r < m->rowCount(); ++r)
      rows << m->index(r, 0).data().toString() + QLatin1Char('|') + m->index(r, 1).data().toString() + QLatin1Char('|') +
                  m->index(r, 2).data().toString();
    return rows;
  }
  // The word dialog the page opened, filled and confirmed.
  static void AnswerWordDialog(const QString &AOriginal, const QString &AReplacement, bool AWholeWord)
  {
    TWordPropsToolBaseForm *d = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *c = dynamic_cast<TWordPropsToolBaseForm *>(w); c && c->isVisible())
        d = c;
    ASSERT_TRUE(d);
    d->OriginalEdit()->setText(AOriginal);
    d->ReplaceEdit()->setText(AReplacement);
    d->TreatAsWordCheckBox()->setChecked(AWholeWord);
    QPointer<TWordPropsToolBaseForm> gone = d;
    d->OkButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull() || !gone->isVisible(); }));
  }

  QList<TAutoCorrectionRules> FSaved;
  TAutoCorrectionRules FStored;
};

} // namespace

TEST_F(OptionsAutoCorrection, WordsAreEditedAndTheRulesHandedBackOnceOnOk)
{
  TSettingsForm *f = Opened(5);
  EXPECT_EQ(Rows(f), QStringList{QStringLiteral("feat|feat.|Yes")});
  EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("WordReplacerDelimiterEdit"))->text(), QStringLiteral(".-"));
  auto *edit = f->findChild<QPushButton *>(QStringLiteral("WordEditButton"));
  auto *remove = f->findChild<QPushButton *>(QStringLiteral("WordRemoveButton"));
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(remove->isEnabled());

  f->findChild<QPushButton *>(QStringLiteral("WordAddButton"))->click();
  AnswerWordDialog(QStringLiteral("ft"), QStringLiteral("feat."), false);
  EXPECT_EQ(Rows(f), (QStringList{QStringLiteral("feat|feat.|Yes"), QStringLiteral("ft|feat.|No")}));
  auto *view = f->findChild<QTreeView *>(QStringLiteral("WordListView"));
  EXPECT_EQ(view->currentIndex().row(), 1);
  EXPECT_TRUE(edit->isEnabled());
  // Enter edits the selected row.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Return);
  AnswerWordDialog(QStringLiteral("ft"), QStringLiteral("featuring"), true);
  EXPECT_EQ(Rows(f).value(1), QStringLiteral("ft|featuring|Yes"));
  // Clear answered with No keeps the list; Delete removes the selected row.
  Answers << TMessageAnswer{int(mrNo), false};
  f->findChild<QPushButton *>(QStringLiteral("WordClearButton"))->click();
  EXPECT_EQ(Rows(f).size(), 2);
  view->setCurrentIndex(view->model()->index(0, 0));
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_EQ(Rows(f), QStringList{QStringLiteral("ft|featuring|Yes")});
  f->findChild<QLineEdit *>(QStringLiteral("WordReplacerDelimiterEdit"))->setText(QStringLiteral(".-/"));

  // The capitalizer: mode 0 checks no button; the custom characters can be edited with the custom mode only.
  f->GotoPage(6);
  auto *customEdit = f->findChild<QLineEdit *>(QStringLiteral("CustomCapitalizationEdit"));
  for (const char *b : {"SentenceCapitalizeRadioButton", "WordCapitalizeRadioButton", "UpperRadioButton", "LowerRadioButton",
                        "CustomCapitalizationRadioButton", "NoCapitalizationRadioButton"})
    EXPECT_FALSE(f->findChild<QRadioButton *>(QString::fromLatin1(b))->isChecked()) << b;
  EXPECT_FALSE(customEdit->isEnabled());
  EXPECT_EQ(customEdit->text(), QStringLiteral("-("));
  f->findChild<QRadioButton *>(QStringLiteral("CustomCapitalizationRadioButton"))->click();
  EXPECT_TRUE(customEdit->isEnabled());
  customEdit->setText(QStringLiteral("-(["));
  f->findChild<QPlainTextEdit *>(QStringLiteral("WordCapitalizationMemo"))->setPlainText(QStringLiteral("AC/DC\nUB40\n"));
  Close(f, false);
  EXPECT_TRUE(FSaved.isEmpty()) << "Cancel hands nothing back";

  f = Opened(0);
  Close(f, true);
  ASSERT_EQ(FSaved.size(), 1);
  EXPECT_EQ(FSaved[0], FStored) << "an untouched dialog hands back what it read, mode 0 included";

  f = Opened(6);
  f->findChild<QRadioButton *>(QStringLiteral("UpperRadioButton"))->click();
  EXPECT_FALSE(f->findChild<QLineEdit *>(QStringLiteral("CustomCapitalizationEdit"))->isEnabled());
  f->GotoPage(5);
  f->findChild<QTreeView *>(QStringLiteral("WordListView"))->setCurrentIndex(
      f->findChild<QTreeView *>(QStringLiteral("WordListView"))->model()->index(0, 0));
  f->findChild<QPushButton *>(QStringLiteral("WordRemoveButton"))->click();
  Close(f, true);
  ASSERT_EQ(FSaved.size(), 2);
  EXPECT_EQ(FSaved[1].CapitalizationMode, 3);
  EXPECT_TRUE(FSaved[1].Replacements.isEmpty());
  EXPECT_EQ(FSaved[1].Delimiters, QStringLiteral(".-")); // an empty list keeps its delimiters
}

TEST_F(OptionsAutoCorrection, WithoutAnOwnerThePagesKeepTheirSettings)
{
  SetAutoCorrectionSettings(nullptr);
  TSettingsForm *f = Opened(5);
  EXPECT_FALSE(f->findChild<QTreeView *>(QStringLiteral("WordListView")));
  f->GotoPage(6);
  EXPECT_FALSE(f->findChild<QRadioButton *>(QStringLiteral("UpperRadioButton")));
  Close(f, true);
  EXPECT_TRUE(FSaved.isEmpty());
}
