/*
 * Walks the update dialog through its three choices by clicking its radio buttons and reading back
 * what Answer() returns. The interval saved in the settings decides what the combo box shows at
 * the start.
 */
#include "online/update/UpdateCheckForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(UpdateCheckFormTest, TheChoicesAndWhenToAskAgain)
{
  // Saved before the form is built, so that 30 days shows up as "One month".
  Glo()->Reg()->SetUpdates_UpdateInterval(30);
  TUpdateCheckForm form(nullptr);
  form.show();
  EXPECT_TRUE(form.PerformRadioButton()->isChecked());
  EXPECT_FALSE(form.AskComboBox()->isEnabled());
  EXPECT_EQ(form.AskComboBox()->currentText(), QStringLiteral("One month"));
  // Proceeding with the combo box still on "One month" from an earlier visit keeps 30 days.
  TUpdateCheckAnswer answer = form.Answer(true);
  EXPECT_EQ(answer.Choice, ucPerform);
  EXPECT_EQ(answer.IntervalDays, 30);

  form.SkipRadioButton()->click();
  EXPECT_TRUE(form.AskComboBox()->isEnabled());
  form.AskComboBox()->setCurrentIndex(0);
  answer = form.Answer(true);
  EXPECT_EQ(answer.Choice, ucSkip);
  EXPECT_EQ(answer.IntervalDays, 7);
  const QString shot = qEnvironmentVariable("TAVRIN_UPDATE_CHECK_SHOT");
  if (!shot.isEmpty())
    form.grab().save(shot);

  form.DisableRadioButton()->click();
  EXPECT_FALSE(form.AskComboBox()->isEnabled());
  EXPECT_EQ(form.Answer(false).Choice, ucDisable);
  EXPECT_FALSE(form.Answer(false).Accepted);
  // Glo() is shared by the whole process, so the interval is set to 7 instead of staying at 30 for
  // later tests.
  Glo()->Reg()->SetUpdates_UpdateInterval(7);
}

} // namespace
} // namespace tavrin
