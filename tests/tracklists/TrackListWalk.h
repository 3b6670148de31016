#pragma once

// What the track lists' on-display tests share: the child writes its state file whole (a new file renamed over
// the old, so the test never reads half of it) with points of the screen in it; the test starts Xvfb, reads the
// state, waits on it and clicks with xdotool.

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/TrackNodeModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace tavrin::test {

inline QJsonArray WalkPoint(QWidget *AWidget, QPoint ALocal)
{
  const QPoint p = AWidget->mapToGlobal(ALocal);
  return QJsonArray{p.x(), p.y()};
}

// The titles of the list's rows, top to bottom, as the state file carries them.
inline QJsonArray WalkTitles(const TTrackNodeModel &AModel)
{
  QJsonArray titles;
  const int titleColumn = AModel.IndexOfColumnId(QStringLiteral("cn_title"));
  for (int row = 0; row < AModel.rowCount(); ++row)
    titles.append(AModel.index(row, titleColumn).data().toString());
  return titles;
}

// What a walk's child sets before it makes its database list: the translated texts, the track cache, the details
// view sorted by one column ascending, no grouping.
inline void UseWalkListSettings(const QString &ASortColumn)
{
  TestTranslation();
  DbSession().SetUseCache(true);
  DbSession().SetTracklistViewMode(tvmDetails);
  TRegTavrin &reg = *Glo()->Reg();
  reg.SetSortField1(ASortColumn);
  reg.SetAscendingSort1(true);
  reg.SetSortField2(QString());
  reg.SetSortField3(QString());
  reg.SetGroupField1(QString());
}

inline void WriteWalkState(const QString &AFile, const QJsonObject &AState)
{
  QFile out(AFile + QStringLiteral(".new"));
  if (out.open(QIODevice::WriteOnly))
    out.write(QJsonDocument(AState).toJson());
  out.close();
  // Replaced in one step: a reader between a removal and a rename found no state at all.
  std::rename(QFile::encodeName(AFile + QStringLiteral(".new")).constData(), QFile::encodeName(AFile).constData());
}

class TrackListWalk : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Display = StartXvfb(X, QStringLiteral("1280x800x24")); }
  static void TearDownTestSuite() { StopXvfb(X); }

  std::optional<QString> Xdo(const QStringList &AArgs) { return DisplayTool(Display, QStringLiteral("xdotool"), AArgs); }
  QJsonObject State() const
  {
    QFile f(FDir + QStringLiteral("/state.json"));
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return QJsonDocument::fromJson(f.readAll()).object();
  }
  // Waits until the child's state meets the condition.
  bool WaitState(const std::function<bool(const QJsonObject &)> &ACondition)
  {
    return QTest::qWaitFor([&] { return ACondition(State()); }, 30000);
  }
  bool Click(const QJsonValue &APoint, int AButton = 1)
  {
    const QJsonArray p = APoint.toArray();
    return p.size() == 2 && Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p[0].toInt()),
                                 QString::number(p[1].toInt()), QStringLiteral("click"), QString::number(AButton)})
                                .has_value();
  }

  // This test executable again, as the child that shows the window on the display: AVariable gives it the
  // walk's folder (FDir), AChildTest is the child's test (a gtest filter).
  bool StartWalkChild(QProcess &AChild, const char *AVariable, const QString &AChildTest)
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    UseDisplayEnvironment(env, Display);
    env.insert(QString::fromLatin1(AVariable), FDir);
    AChild.setProcessEnvironment(env);
    AChild.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    AChild.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + AChildTest});
    return AChild.waitForStarted();
  }
  // Tells the child to close its window and waits for it; true when it ended well.
  bool QuitWalkChild(QProcess &AChild)
  {
    QFile(FDir + QStringLiteral("/quit")).open(QIODevice::WriteOnly);
    return AChild.waitForFinished(60000) && AChild.exitCode() == 0;
  }

  static inline QProcess *X = nullptr;
  static inline QString Display;
  QString FDir;
};

} // namespace tavrin::test
