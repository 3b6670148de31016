// The step-by-step dialog on a five-step branching wizard whose middle two steps share one page, offscreen.
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "platform/registry/Registry.h"
#include "ui/controls/QWJBitBtn.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/forms/AbstractWizardDialog.h"
#include "ui/forms/MessageBoxes.h"

#include "FreshSettings.h"
#include "common/TestSupport.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <utility>
#include <vector>

using namespace tavrin;

namespace {

// The two answers are public, so a test can reroute a wizard that is already on screen. The height
// goes to the content and decides whether there is anything to scroll.
class TestPage : public TAbstractWizardPageFrame
{
public:
  TestPage(QWidget *owner, const QString &name, int previous, int next, int height = 10)
      : TAbstractWizardPageFrame(owner, name), Previous(previous), NextStep(next)
  {
    Content()->setMinimumHeight(height);
  }
  int GetPreviousStep() override { return Previous; }
  int GetNextStep() override { return NextStep; }
  int Previous, NextStep;
};

// Refuses until a test sets Valid, and counts how often it was asked. The count tells a move that
// consults the page, such as Next, from GoNext and GoBack, which do not.
class ValidatingPage : public TestPage, public IWizardPageValidation
{
public:
  using TestPage::TestPage;
  bool ValidatePage(QString &message) override
  {
    ++Asked;
    // Filled in on success as well; the dialog is expected to show it only when the answer is
    // false.
    message = QStringLiteral("Enter a name first");
    return Valid;
  }
  bool Valid = false;
  int Asked = 0;
};

// One page for two steps: it answers by the step its dialog is on.
class SharedPage : public TestPage
{
public:
  using TestPage::TestPage;
  // Step 3 leads back to step 2, which is this same page again. Step 2 leads to Previous, 1 unless
  // a test changes it.
  int GetPreviousStep() override { return Step() == 2 ? Previous : 2; }
  int GetNextStep() override { return Step() + 1; }
  // Asked of the dialog each time, since one object stands for both registrations and keeps no
  // step of its own.
  int Step() const { return GetWizardMainForm()->FrameIndex(); }
};

class WheelPage : public TestPage, public IWizardPageWheel
{
public:
  using TestPage::TestPage;
  // Records the delta and scrolls nothing, so a test sees both the number passed on and the bar
  // left alone.
  void DoMouseWhellScroll(int delta) override { Deltas.push_back(delta); }
  std::vector<int> Deltas;
};

// Step 0 branches to 1 or straight to 2; steps 2 and 3 show the same page; step 4 has no header texts and ends.
class TestWizard : public TAbstractWizardDialog
{
public:
  explicit TestWizard(const QString &name = QStringLiteral("TestWizardDialog"), bool lastStepIsProgress = false)
      : TAbstractWizardDialog(nullptr, name, QStringLiteral("Test wizard"), lastStepIsProgress)
  {
    Start = new TestPage(this, QStringLiteral("StartPage"), kNoStep, 1);
    Options = new ValidatingPage(this, QStringLiteral("OptionsPage"), 0, 2);
    Shared = new SharedPage(this, QStringLiteral("SharedPage"), 1, 3);
    Last = new WheelPage(this, QStringLiteral("LastPage"), 3, kWizardEnd);
    // The order of these calls numbers the steps: Start is 0, Options 1, Shared 2 and 3, Last 4.
    // The pages above name each other by these numbers, so moving or inserting a call means
    // changing their answers too.
    RegisterFrame(Start, QStringLiteral("Start"), QStringLiteral("Choose a way"));
    RegisterFrame(Options, QStringLiteral("Options"), QString());
    RegisterFrame(Shared, QStringLiteral("Shared A"), QStringLiteral("first"));
    RegisterFrame(Shared, QStringLiteral("Shared B"), QStringLiteral("second"));
    RegisterFrame(Last, QString(), QString());
    OnNext = [this](TAbstractWizardDialog *) { ++Nexts; };
    OnBack = [this](TAbstractWizardDialog *) { ++Backs; };
  }
  void FinishWizard() override
  {
    ++Finishes;
    // What matters is the state while the work runs, so it is stored here instead of being read
    // after Next returns.
    ButtonsAtFinish = {PreviousButton()->isEnabled(), NextButton()->isEnabled()};
    if (DoWork) {
      // Without DoWork neither call is made, and the dialog stays open at the end index.
      SetProcessed(true);
      CloseWizard();
    }
  }
  TestPage *Start, *Shared;
  ValidatingPage *Options;
  WheelPage *Last;
  int Nexts = 0, Backs = 0, Finishes = 0;
  bool DoWork = false;
  std::pair<bool, bool> ButtonsAtFinish;
};

// Counts how often a widget is hidden.
class HideCounter : public QObject
{
public:
  bool eventFilter(QObject *, QEvent *e) override
  {
    if (e->type() == QEvent::Hide)
      ++Hides;
    // The event goes on to the watched widget, so counting does not change how the page behaves.
    return false;
  }
  int Hides = 0;
};

class WizardTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A dialog writes its size to the settings when it is destroyed, so each test begins by asking
    // for fresh ones.
    test::UseFreshSettings();
    FTexts.LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
    TTavrinTranslationEngine::SetInstance(&FTexts);
  }
  void TearDown() override
  {
    // An interceptor may refer to locals of a test body, as the one filling shown does, and those
    // are gone by now.
    SetMessageInterceptor({});
    // Unhooked while FTexts still exists; it is destroyed with the fixture, after this method.
    TTavrinTranslationEngine::SetInstance(nullptr);
  }

  // Tests read heights right after a step change, so the layout is forced and waiting events are
  // run first. The widget must have a layout.
  static void Settle(QWidget &w)
  {
    w.layout()->activate();
    QApplication::processEvents();
  }

  TTavrinTranslationEngine FTexts;
};

} // namespace

TEST_F(WizardTest, BranchesByWhatPagesAnswerAndButtonsFollow)
{
  TestWizard w;
  EXPECT_EQ(w.ActivePageName(), QLatin1String(kNoActivePageName)) << "nothing shown before the start";
  EXPECT_EQ(w.TopTitleLabel()->text(), QStringLiteral("Test wizard"));
  w.show();
  EXPECT_EQ(w.ActivePageName(), QStringLiteral("StartPage"));
  EXPECT_TRUE(w.IsActiveStep(QStringLiteral("StartPage")));
  EXPECT_FALSE(w.PreviousButton()->isEnabled()) << "-1 disables Back";
  EXPECT_TRUE(w.NextButton()->isEnabled());
  EXPECT_EQ(w.NextButton()->text(), QStringLiteral("&Next >"));
  EXPECT_EQ(w.TopTitleLabel()->text(), QStringLiteral("Start"));
  EXPECT_EQ(w.TopInfoLabel()->text(), QStringLiteral("Choose a way"));

  // The start page branches past the options; Space on the focused button presses it.
  w.Start->NextStep = 2;
  // Both ends of the shortcut change: step 0 now leads to 2, and step 2 leads back to 0 instead of
  // 1.
  w.Shared->Previous = 0;
  w.NextButton()->setFocus();
  QTest::keyClick(w.NextButton(), Qt::Key_Space);
  EXPECT_EQ(w.FrameIndex(), 2);
  EXPECT_EQ(w.Direction(), wdNext);
  EXPECT_EQ(w.Nexts, 1);
  EXPECT_EQ(w.ActivePageName(), QStringLiteral("SharedPage"));
  EXPECT_FALSE(w.Start->isVisible()) << "the old page left the content area";
  EXPECT_EQ(w.Start->parentWidget(), &w) << "and is still the dialog's";
  EXPECT_EQ(w.Options->Asked, 0) << "the options page was never shown, so never asked";

  QTest::keyClick(w.PreviousButton(), Qt::Key_Return);
  EXPECT_EQ(w.FrameIndex(), 0);
  EXPECT_EQ(w.Direction(), wdBack);
  EXPECT_EQ(w.Backs, 1);
  EXPECT_TRUE(w.Start->isVisible());

  // A page answering -1 for Next: the button is disabled and neither a click nor a call moves.
  w.Start->NextStep = kNoStep;
  // The page's answer changed without a change of step, so the dialog is told to ask again before
  // its buttons are checked.
  w.PropagateCaptionUpdate();
  EXPECT_FALSE(w.CurrentNextState());
  QTest::mouseClick(w.NextButton(), Qt::LeftButton);
  w.Next();
  EXPECT_EQ(w.FrameIndex(), 0);
  EXPECT_EQ(w.Nexts, 1);

  // Every button takes keyboard focus and speaks its name.
  for (QAbstractButton *b : {w.BackButtonRef(), w.NextButtonRef(), w.CancelButtonRef()}) {
    EXPECT_EQ(b->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << b->objectName().toStdString();
    EXPECT_FALSE(IAccessibleControl::NameOf(b).isEmpty());
  }
}

TEST_F(WizardTest, ValidationRefusalKeepsTheStepAndShowsTheMessage)
{
  std::vector<TMessageRequest> shown;
  // Answers in place of a real box, which would wait for a user who is not there.
  SetMessageInterceptor([&](const TMessageRequest &r) {
    shown.push_back(r);
    return TMessageAnswer{};
  });
  TestWizard w;
  w.show();
  // The start page has no validation, so this moves from 0 to 1 and raises Nexts to 1. The call
  // after it is the first to ask the options page.
  w.Next();
  ASSERT_EQ(w.FrameIndex(), 1);
  w.Next();
  EXPECT_EQ(w.FrameIndex(), 1) << "refused";
  EXPECT_EQ(w.Nexts, 1) << "a refusal calls no event";
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, QStringLiteral("Enter a name first"));
  EXPECT_EQ(shown[0].Type, mtError);
  EXPECT_EQ(shown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

  // GoNext and GoBack move by exactly one, asking no page and calling no event.
  w.GoNext();
  EXPECT_EQ(w.FrameIndex(), 2);
  w.GoBack();
  EXPECT_EQ(w.FrameIndex(), 1);
  // Still 1 from the refused Next: GoNext left the options page although Valid was false.
  EXPECT_EQ(w.Options->Asked, 1);
  EXPECT_EQ(w.Nexts, 1);
  EXPECT_EQ(w.Backs, 0);
  EXPECT_EQ(w.ActivePageName(), QStringLiteral("OptionsPage"));

  w.Options->Valid = true;
  w.Next();
  EXPECT_EQ(w.FrameIndex(), 2);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(WizardTest, SamePageOnTwoStepsStaysEmbedded)
{
  for (bool embedEqual : {true, false}) {
    SCOPED_TRACE(embedEqual ? "EmbedEqualPages" : "not EmbedEqualPages");
    TestWizard w;
    w.SetEmbedEqualPages(embedEqual);
    w.show();
    w.GotoStep(2);
    EXPECT_EQ(w.TopTitleLabel()->text(), QStringLiteral("Shared A"));
    // Created and installed only after the jump to step 2, so hiding during the first embedding is
    // not counted.
    HideCounter hides;
    w.Shared->installEventFilter(&hides);
    w.Next();
    EXPECT_EQ(w.FrameIndex(), 3);
    EXPECT_EQ(hides.Hides, 0) << "the page was not taken out on the move";
    EXPECT_TRUE(w.Shared->isVisible());
    EXPECT_EQ(w.Shared->parentWidget(), w.EmbedPanel());
    EXPECT_EQ(w.ActivePageName(), QStringLiteral("SharedPage"));
    // OldStep gives a page name, not a number, so after going from 2 to 3 it equals the active
    // page's name.
    EXPECT_EQ(w.OldStep(), QStringLiteral("SharedPage"));
    // Embedding again shows the second step's texts; without it the header keeps the first step's.
    EXPECT_EQ(w.TopTitleLabel()->text(), embedEqual ? QStringLiteral("Shared B") : QStringLiteral("Shared A"));
    EXPECT_EQ(w.TopInfoLabel()->text(), embedEqual ? QStringLiteral("second") : QStringLiteral("first"));
    // Back from the shared page to itself, then on to another page, which does take it out.
    w.Back();
    EXPECT_EQ(w.FrameIndex(), 2);
    EXPECT_EQ(hides.Hides, 0);
    EXPECT_EQ(w.TopTitleLabel()->text(), QStringLiteral("Shared A"));
    // At step 2 the shared page answers 1, which is a different page; hence the one hide.
    w.Back();
    EXPECT_EQ(w.FrameIndex(), 1);
    EXPECT_EQ(hides.Hides, 1);
    EXPECT_TRUE(w.Options->isVisible());
    // The counter is declared after the dialog and so destroyed before it; it is detached first.
    w.Shared->removeEventFilter(&hides);
  }
}

TEST_F(WizardTest, EmptyTitlesGiveThePageTheHeadersRoom)
{
  TestWizard w;
  w.show();
  w.GotoStep(3);
  Settle(w);
  EXPECT_TRUE(w.TopHeaderQWJGradientPanel()->isVisible());
  // Measured on step 3, which has header texts. The dialog keeps its size on the way to step 4, so
  // any difference comes from the header.
  const int withHeader = w.EmbedPanel()->height();
  w.Next();
  Settle(w);
  EXPECT_EQ(w.FrameIndex(), 4);
  EXPECT_FALSE(w.TopHeaderQWJGradientPanel()->isVisible());
  // A hidden widget keeps its last size, so the header's height can still be read. A panel of 200
  // under a header of 60 would have to grow to 260.
  EXPECT_EQ(w.EmbedPanel()->height(), withHeader + w.TopHeaderQWJGradientPanel()->height());
  EXPECT_EQ(w.Last->height(), w.EmbedPanel()->height()) << "client-aligned";
}

TEST_F(WizardTest, EndIndexFinishesWithoutEmbeddingAndNextAgainCloses)
{
  struct Row
  {
    const char *name;
    bool work;
    bool closedByFinish;
  } rows[] = {{"finish does the work and closes", true, true}, {"finish leaves the dialog open", false, false}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    TestWizard w;
    w.DoWork = r.work;
    w.show();
    w.GotoStep(4);
    EXPECT_EQ(w.NextButton()->text(), QStringLiteral("&Finish"));
    w.Next();
    // The last page answers kWizardEnd, so the index goes there and FinishWizard runs once.
    EXPECT_EQ(w.FrameIndex(), kWizardEnd);
    EXPECT_EQ(w.Finishes, 1);
    EXPECT_EQ(w.HasProcessed(), r.work);
    EXPECT_EQ(w.isVisible(), !r.closedByFinish);
    EXPECT_EQ(w.ActivePageName(), QStringLiteral("LastPage")) << "nothing new embedded at the end";
    if (!r.closedByFinish) {
      w.Next();
      EXPECT_FALSE(w.isVisible()) << "Next at the end index closes";
      EXPECT_EQ(w.Finishes, 1);
    }
  }
  // With the last step as a progress page, the page stays while the work runs and nothing leads away.
  {
    // DoWork stays off here, so the dialog is still open after Next and its page can be looked at.
    TestWizard progress(QStringLiteral("ProgressWizard"), true);
    progress.show();
    progress.GotoStep(4);
    progress.Next();
    EXPECT_EQ(progress.ButtonsAtFinish, std::make_pair(false, false));
    EXPECT_TRUE(progress.Last->isVisible());
  }
  // FinishState forces the caption, and false recomputes it from the page.
  TestWizard w;
  w.show();
  // Step 0 leads to step 1, so its own caption is the Next one; the forced caption overrides that
  // until false is passed.
  w.FinishState(true);
  EXPECT_EQ(w.NextButton()->text(), QStringLiteral("&Finish"));
  w.FinishState(false);
  EXPECT_EQ(w.NextButton()->text(), QStringLiteral("&Next >"));
  // Back from the end's page restores the next caption.
  w.GotoStep(4);
  w.Back();
  EXPECT_EQ(w.NextButton()->text(), QStringLiteral("&Next >"));
}

TEST_F(WizardTest, WheelScrollsThePageByTwentyFourNeverAboveTheTop)
{
  TestWizard w;
  w.resize(500, 300);
  auto *tall = new TestPage(&w, QStringLiteral("TallPage"), kNoStep, 1, 2000);
  // Swapped in before the dialog is shown, so the tall page takes the start page's place at step
  // 0.
  w.UpdateAllTaskReferences(QStringLiteral("StartPage"), tall);
  w.show();
  Settle(w);
  ASSERT_EQ(w.ActiveFrame(), tall);
  QScrollBar *bar = tall->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 100);
  // 120 is one notch of an ordinary wheel, positive for up. sendEvent returns after delivery, so
  // the bar can be read at once.
  const auto wheel = [](QWidget *target, int delta) {
    const QPointF at(5, 5);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
  };
  wheel(tall->viewport(), 120);
  EXPECT_EQ(bar->value(), 0) << "up at the top stays at 0";
  wheel(tall->viewport(), -120);
  EXPECT_EQ(bar->value(), 24);
  wheel(&w, -120);
  EXPECT_EQ(bar->value(), 48) << "over the dialog outside the page";
  wheel(tall->viewport(), 120);
  EXPECT_EQ(bar->value(), 24);

  // A page that scrolls itself gets the delta and its bar does not move.
  w.GotoStep(4);
  wheel(w.Last->viewport(), -240);
  // The raw delta of two notches arrives, not the 48 pixels the dialog would have scrolled.
  EXPECT_EQ(w.Last->Deltas, std::vector<int>{-240});
  EXPECT_EQ(w.Last->verticalScrollBar()->value(), 0);
}

TEST_F(WizardTest, EscapeCancelsUntilDefaultButtonsAreDisabled)
{
  {
    // Kept in a block of its own, so this dialog is gone before the second one is built.
    TestWizard w;
    w.show();
    EXPECT_TRUE(w.NextButton()->isDefault());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
  }
  TestWizard w;
  w.show();
  w.DisableDefaultButtons();
  EXPECT_FALSE(w.NextButton()->isDefault());
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible());
  QTest::keyClick(w.CancelButton(), Qt::Key_Space);
  EXPECT_FALSE(w.isVisible()) << "the Cancel button itself still cancels";
}

TEST_F(WizardTest, BaseTextsFirstThenTheWizardsOwn)
{
  // Both forms name PreviousButton, but only the base form names CancelButton. "Own back" beside
  // "Base cancel" therefore shows that the wizard's form is applied over the base and leaves the
  // rest standing.
  const QString file = test::MakeTempDir() + QStringLiteral("/lang.xml");
  test::WriteAll(file, R"(<?xml version="1.0" encoding="UTF-8"?>
<project id="#Tavrin2_translation_file" description="Test" version="1.0">
  <forms>
    <form name="AbstractWizardDialog" caption="" hint="">
      <objects>
        <object name="PreviousButton"><attributes><Caption>Base back</Caption></attributes></object>
        <object name="CancelButton"><attributes><Caption>Base cancel</Caption></attributes></object>
      </objects>
    </form>
    <form name="TestWizardDialog" caption="Own caption" hint="">
      <objects>
        <object name="PreviousButton"><attributes><Caption>Own back</Caption></attributes></object>
      </objects>
    </form>
  </forms>
  <categories>
    <category name="Misc Strings">
      <string index="34">Done</string>
    </category>
  </categories>
</project>
)");
  TTavrinTranslationEngine texts;
  texts.LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), file);
  // Takes the place of the fixture's engine. texts is declared before the dialog, so it is still
  // there when the dialog is destroyed.
  TTavrinTranslationEngine::SetInstance(&texts);
  TestWizard w;
  EXPECT_EQ(w.CancelButton()->text(), QStringLiteral("Base cancel"));
  EXPECT_EQ(w.PreviousButton()->text(), QStringLiteral("Own back"));
  EXPECT_EQ(w.TopTitleLabel()->text(), QStringLiteral("Own caption")) << "the header shows the translated caption";
  w.show();
  w.GotoStep(4);
  EXPECT_EQ(w.NextButton()->text(), QStringLiteral("Done"));
  // The dialog is converted to the interface first, because the interface part of an object need
  // not begin at the object's own address.
  EXPECT_EQ(w.Last->GetWizardMainForm(), static_cast<IWizardMainForm *>(&w));
}

TEST_F(WizardTest, SizeRememberedUnderFormsEx)
{
  // Reads the value straight from the registry. A key that does not open gives an empty string,
  // which fails the comparison below.
  const auto stored = [] {
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(TRegTavrin::KeyPath(QStringLiteral("FormsEx"))))
      return QString();
    return reg.ReadString(QStringLiteral("SizeWizard"));
  };
  // Written before the dialog is built, since the size is expected right after construction,
  // without a show. The lines hold the width, the height and a third number, each ended by CR LF.
  TRegTavrin().WriteStringValue(TRegTavrin::KeyPath(QStringLiteral("FormsEx")), QStringLiteral("SizeWizard"),
                                QStringLiteral("640\r\n480\r\n0\r\n"));
  {
    TestWizard w(QStringLiteral("SizeWizard"));
    EXPECT_EQ(w.size(), QSize(640, 480));
    // The end of the block destroys the dialog, and the new size must be stored by then.
    w.resize(700, 520);
  }
  EXPECT_EQ(stored(), QStringLiteral("700\r\n520\r\n0\r\n"));
}
