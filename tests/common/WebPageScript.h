#pragma once

// Runs a script in a web view's page and waits for its answer (for tests of the program's web views).

#include <gtest/gtest.h>

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace tavrin::test {

inline QVariant RunPageScript(QWebEngineView &AView, const QString &AScript)
{
  QVariant result;
  bool done = false;
  AView.page()->runJavaScript(AScript, [&](const QVariant &v) {
    result = v;
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000)) << qPrintable(AScript);
  return result;
}

} // namespace tavrin::test
