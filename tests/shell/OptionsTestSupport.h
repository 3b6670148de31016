#pragma once

// Opening and closing the options dialog in tests, as the program does.

#include "shell/options/SettingsForm.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

namespace tavrin::test {

// The dialog made by ShowSettings or ShowPluginOptions, once it shows.
inline TSettingsForm *ShownOptions(TSettingsForm *AForm)
{
  EXPECT_TRUE(QTest::qWaitForWindowExposed(AForm) || AForm->isVisible());
  return AForm;
}

// OK or Cancel, then the dialog freed.
inline void CloseOptions(TSettingsForm *AForm, bool AOk)
{
  QPointer<TSettingsForm> f = AForm;
  AOk ? f->accept() : f->reject();
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }));
}

} // namespace tavrin::test
