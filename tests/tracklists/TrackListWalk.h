#pragma once

// What the track lists' on-display tests share: the child writes its state file whole (a new file renamed over
// the old, so the test never reads half of it) with points of the screen in it; the test starts Xvfb, reads the
// state, waits on it and clicks with xdotool.

#include "common/TestSupport.h"
#include "database/cache/TrackNodeModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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

  static inline QProcess *X = nullptr;
  static inline QString Display;
  QString FDir;
};

} // namespace tavrin::test
