#include "platform/crash/CrashHandler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>

using namespace tavrin;

namespace {

// The frames of a call made from inside Qt's signal dispatch: the first is this executable, and Qt's own frames
// carry their binary's name and the demangled C++ name that the tag-save dump splits into class and procedure.
TEST(CrashHandler, CurrentFramesNameTheBinaryAndTheDemangledFunction)
{
  QList<TCrashHandler::TFrame> frames;
  QObject sender;
  QObject::connect(&sender, &QObject::objectNameChanged, [&] { frames = TCrashHandler::CurrentFrames(); });
  sender.setObjectName(QStringLiteral("x"));

  ASSERT_FALSE(frames.isEmpty());
  EXPECT_EQ(frames.first().Module, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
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
