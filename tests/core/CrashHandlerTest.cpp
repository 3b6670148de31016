#include "platform/crash/CrashHandler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>

using namespace tavrin;

namespace {

// The frames of a call made from inside Qt's signal dispatch: this executable's among them, and Qt's own frames
// carry their binary's name and the demangled C++ name that the tag-save dump splits into class and procedure.
TEST(CrashHandler, CurrentFramesNameTheBinaryAndTheDemangledFunction)
{
  QList<TCrashHandler::TFrame> frames;
  QObject sender;
  QObject::connect(&sender, &QObject::objectNameChanged, [&] { frames = TCrashHandler::CurrentFrames(); });
  sender.setObjectName(QStringLiteral("x"));

  ASSERT_FALSE(frames.isEmpty());
  // The handler may live in a shared library of the test build; the frames below it are this executable's.
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const TCrashHandler::TFrame &f) { return f.Module == self; }));
  bool qtFrame = false;
  for (const TCrashHandler::TFrame &frame : frames) {
    EXPECT_FALSE(frame.Module.isEmpty());
    EXPECT_FALSE(frame.Function.startsWith(QStringLiteral("_Z"))) << frame.Function.toStdString();
    if (frame.Module.startsWith(QStringLiteral("libQt6Core")) && frame.Function.startsWith(QStringLiteral("QObject::")))
      qtFrame = true;
  }
  EXPECT_TRUE(qtFrame);
}

} // namespace
