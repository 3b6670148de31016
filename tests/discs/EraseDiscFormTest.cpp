// The eraser's window on a stand-in drive: a disc that is not erasable is refused and a blank one asked about
// before any window opens; a fast erase of a CD-RW at 1760 KB/s runs its bar by 230 ms ticks and ejects the disc,
// or leaves it in the drive when asked to.
#include "discs/burn/EraseDiscForm.h"

#include "../ui/FreshSettings.h"
#include "common/FakeBurnerDrive.h"
#include "common/TestTranslation.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace tavrin;
using namespace tavrin::disc;
using namespace tavrin::test;

TEST(EraseDiscForm, ChecksTheDiscThenBlanksItAtTheEstimatedPace)
{
  UseFreshSettings();
  TestTranslation();
  QStringList messages;
  int answer = mrYes;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{answer, false};
  });
  struct TCase
  {
    const char *Name;
    bool Erasable;
    bool Blank;
    int Answer;
    bool Eject;
    std::optional<bool> Erased; // none: no window opens
    QStringList Messages;
    QStringList Calls;
  };
  const TCase cases[] = {
      {"not erasable", false, false, mrYes, true, false, {"The disc is not erasable."}, {}},
      {"blank, not again", true, true, mrNo, true, false, {"The disc is blank, would you like to erase it again?"}, {}},
      {"blank, again", true, true, mrYes, true, true,
       {"The disc is blank, would you like to erase it again?", "Disc was erased successfully."},
       {"TestUnitReady", "Blank fast", "Eject"}},
      {"left in the drive", true, false, mrYes, false, true, {"Disc was erased successfully."},
       {"TestUnitReady", "Blank fast"}},
  };
  for (const TCase &c : cases) {
    TFakeDrives drives;
    drives.WriteSpeedAfter = [](std::uint32_t) { return 1760u; };
    TDeviceStruct device;
    device.name = QStringLiteral("/dev/sr7");
    device.disctype = DISC_TYPE_CDRW;
    device.isErasable = c.Erasable;
    device.isBlank = c.Blank;
    messages.clear();
    answer = c.Answer;
    std::optional<bool> erased;
    TEraseDiscForm::EraseDisc(nullptr, device, {QStringLiteral("4.0x"), QStringLiteral("10.0x")}, drives.Source(),
                              [&](bool AErased) { erased = AErased; });
    TEraseDiscForm *form = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
      if (auto *f = dynamic_cast<TEraseDiscForm *>(window); f && f->isVisible())
        form = f;
    if (form) {
      EXPECT_TRUE(form->FastEraseButton->isChecked());
      form->EjectCheckBox->setChecked(c.Eject);
      form->EraseButton->click();
      ASSERT_TRUE(QTest::qWaitFor([&] { return erased.has_value(); }, 10000)) << c.Name;
      EXPECT_EQ(form->Timer1.interval(), 230) << "23 seconds in a hundred steps";
      EXPECT_FALSE(device.isFullErase);
      EXPECT_EQ(device.selected_speed_index, 0);
    }
    EXPECT_EQ(erased, c.Erased) << c.Name;
    EXPECT_EQ(messages, c.Messages) << c.Name;
    EXPECT_EQ(drives.Calls, c.Calls) << c.Name;
  }
  SetMessageInterceptor({});
}
