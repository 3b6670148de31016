// The quick filter casts the condition, the reset, the collapse and the close on the browser event manager.
#include "viewkit/filters/QuickFilterConditionRow.h"
#include "browser/filters/QuickFilterFrame.h"
#include "core/events/TavrinBaseEventManager.h"
#include "ui/controls/QWJCaptionPanel.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tavrin::test {
namespace {

class TQuickFilterEventRecorder : public ITavrinEventListener
{
public:
  struct TCast
  {
    TTavrinEvent Event;
    QVariant Value;
    QObject *Object;
  };
  QList<TCast> Casts;
  QString ListenerUniqueID() const override { return QStringLiteral("quick-filter-recorder"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override
  {
    Casts << TCast{AEventType, AValue, AObject};
  }
};

// A row with an edit box: its text is the fragment; Reset empties it and is counted.
class TRecordingConditionRow : public TQuickFilterConditionRow
{
public:
  explicit TRecordingConditionRow(QWidget *AParent) : TQuickFilterConditionRow(AParent)
  {
    Edit = new QLineEdit(this);
    (new QVBoxLayout(this))->addWidget(Edit);
  }
  QString GetQuery() const override { return Edit->text(); }
  void Reset() override
  {
    ++Resets;
    Edit->clear();
  }
  QLineEdit *Edit;
  int Resets = 0;
};

class TRecordingRowFactory : public TQuickFilterConditionRowFactory
{
public:
  TQuickFilterConditionRow *Create(QWidget *AParent) override { return new TRecordingConditionRow(AParent); }
};

class QuickFilterFrameTest : public ::testing::Test
{
protected:
  void SetUp() override { BrowserEventManager().RegisterListener(&Recorder); }
  void TearDown() override
  {
    BrowserEventManager().UnregisterListener(Recorder.ListenerUniqueID());
    SetQuickFilterConditionRowFactory(nullptr);
  }
  TQuickFilterEventRecorder Recorder;
};

TEST_F(QuickFilterFrameTest, TheStandInRowAppliesNoCondition)
{
  auto frame = TTavrinAbstractBrowserSubViewFrame::CreateView<TQuickFilterFrame>(false);
  EXPECT_EQ(frame->ConditionRow()->objectName(), QStringLiteral("QWJFilterControl"));
  EXPECT_EQ(frame->CaptionPanel()->Caption, QStringLiteral("Content Filter"));
  frame->ApplyButton()->click();
  ASSERT_EQ(Recorder.Casts.size(), 1);
  EXPECT_EQ(Recorder.Casts[0].Event, qfApplyFilter);
  EXPECT_EQ(Recorder.Casts[0].Value.typeId(), QMetaType::QString);
  EXPECT_EQ(Recorder.Casts[0].Value.toString(), QString());
  EXPECT_EQ(Recorder.Casts[0].Object, nullptr);
}

TEST_F(QuickFilterFrameTest, ApplyResetCollapseAndClose)
{
  SetQuickFilterConditionRowFactory(std::make_unique<TRecordingRowFactory>());
  QWidget host;
  host.resize(600, 120);
  auto frame = TTavrinAbstractBrowserSubViewFrame::CreateView<TQuickFilterFrame>(false);
  frame->EmbedInto(&host);
  host.show();
  EXPECT_EQ(frame->EmbedControl(), &host);
  EXPECT_EQ(frame->parentWidget(), &host);
  auto *row = static_cast<TRecordingConditionRow *>(frame->ConditionRow());

  // Enter in the row presses Apply (the caption panel, which takes Enter as its collapse key, never sees it);
  // the fragment is cast as it stands.
  row->Edit->setText(QStringLiteral("tblDetail.Genre = 'Jazz'"));
  row->Edit->setFocus();
  QTest::keyClick(row->Edit, Qt::Key_Return);
  EXPECT_FALSE(frame->Collapsed());
  frame->Anchorize();
  EXPECT_EQ(row->width(), frame->width() - 176);

  // Reset: the row goes back, and the reset is cast unless the frame is told not to refresh.
  frame->ResetButton()->click();
  frame->SetDoNotRefresh(true);
  row->Edit->setText(QStringLiteral("x"));
  frame->ResetButton()->click();
  EXPECT_EQ(row->Resets, 2);
  EXPECT_TRUE(row->Edit->text().isEmpty());
  frame->SetDoNotRefresh(false);

  frame->CaptionPanel()->CollapseBtnClick();
  EXPECT_TRUE(frame->Collapsed());
  frame->CaptionPanel()->CollapseBtnClick();
  frame->SetCollapsed(true);  // set from outside: nothing cast
  EXPECT_TRUE(frame->Collapsed());
  frame->CaptionPanel()->BtnClick();

  const struct {
    TTavrinEvent event;
    QVariant value;
  } expected[] = {{qfApplyFilter, QStringLiteral("tblDetail.Genre = 'Jazz'")},
                  {qfResetFilter, -1},
                  {qfToggleCollapseState, true},
                  {qfToggleCollapseState, false},
                  {qfQuickFilterClosed, -1}};
  ASSERT_EQ(Recorder.Casts.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(Recorder.Casts[i].Event, expected[i].event) << i;
    EXPECT_EQ(Recorder.Casts[i].Value, expected[i].value) << i;
    EXPECT_EQ(Recorder.Casts[i].Object, nullptr) << i;
  }

  // Freed while docked: the control keeps going without it.
  frame.reset();
  EXPECT_TRUE(host.findChildren<TQuickFilterFrame *>().isEmpty());
  host.layout()->activate();
}

} // namespace
} // namespace tavrin::test
