// "Convert To Format" in the program on a virtual X display, as a user reaches it: a folder of three FLAC tracks
// added, the tracks found by the search and selected, Tools > Convert to > MP3 from the menu bar, "Custom Folder"
// clicked and a folder typed, OK. The progress window shows, the outputs are MP3 files (ffprobe)
// and the library holds them beside their sources. The picture docs/screenshots/convert-to-format.png comes from
// here (TAVRIN_SCREENSHOT_TO names a file in the pictures' folder).
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrin::test {
namespace {

class ConverterOnDisplayTest : public TKeyedDisplayTest
{
protected:
  static QString CodecOf(const QString &AFile)
  {
    QByteArray out;
    RunProgram(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                           QStringLiteral("-of"), QStringLiteral("json"), AFile},
               &out);
    return QJsonDocument::fromJson(out)
        .object()
        .value(QStringLiteral("streams"))
        .toArray()
        .at(0)
        .toObject()
        .value(QStringLiteral("codec_name"))
        .toString();
  }
};

TEST_F(ConverterOnDisplayTest, ThreeSelectedTracksBecomeMP3FilesInTheLibrary)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  for (const char *tool : {"ffmpeg", "ffprobe", "lame"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << "no " << tool;
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  QStringList names;
  for (int n = 1; n <= 3; ++n) {
    names << QStringLiteral("%1 Walk").arg(n, 2, 10, QLatin1Char('0'));
    // Long enough for the progress window to be seen.
    QByteArray err;
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:duration=40").arg(220 * n),
                          QStringLiteral("-metadata"), QStringLiteral("title=Walk %1").arg(n), QStringLiteral("-metadata"),
                          QStringLiteral("artist=Generator"), music + QLatin1Char('/') + names.back() + QStringLiteral(".flac")},
                         nullptr, &err, 60000),
              0)
        << err.constData();
  }
  const QString window = StartAndFindWalks(*run, music);
  if (window.isEmpty() || HasFailure())
    return;
  // The first row clicked, Shift+End to the last; then Tools (Alt+T), down to "Convert to", its first entry: MP3.
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("340"),
                   QStringLiteral("167"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Keys({QStringLiteral("shift+End")}));
  ASSERT_TRUE(Keys({QStringLiteral("alt+t")}));
  QTest::qWait(400);
  const QString menuPicture = qEnvironmentVariable("TAVRIN_CONVERTER_MENU_PICTURE");
  if (!menuPicture.isEmpty())
    SettledScreenPicture(Display(), menuPicture);
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right")}));
  QTest::qWait(300);
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  const QString dialog = FocusedWindow(*run, QStringLiteral("^Convert To Format$"));
  ASSERT_FALSE(dialog.isEmpty()) << WindowNames(*run).toStdString() << "\n"
                                 << run->JournalText().right(3000).toStdString();
  // "Custom Folder" clicked, then its folder line, where the folder is typed.
  const QString out = run->Home() + QStringLiteral("/converted music");
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QStringLiteral("80"),
                   QStringLiteral("612"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QStringLiteral("300"),
                   QStringLiteral("612"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Type(out));
  Picture(dialog, QStringLiteral("convert-to-format.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  const QString progress = FocusedWindow(*run, QStringLiteral("^Converting 3 file\\(s\\) to MP3$"));
  ASSERT_FALSE(progress.isEmpty()) << WindowNames(*run).toStdString() << "\n"
                                   << run->JournalText().right(3000).toStdString();
  Picture(progress, QStringLiteral("convert-to-format-progress.png"));

  // The outputs, then the library's rows for them beside their sources' (the add job's closing message closed).
  QStringList outputs;
  for (const QString &name : names)
    outputs << out + QLatin1Char('/') + name + QStringLiteral(".mp3");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString &file : outputs)
          if (!QFileInfo::exists(file))
            return false;
        return true;
      },
      120000))
      << WindowNames(*run).toStdString();
  QStringList rows;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QString focus = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
        if (!focus.isEmpty() && focus != window && focus != progress && VisibleWindows(Display(), *run).contains(focus))
          Keys({QStringLiteral("Return")});
        rows = LibraryRows(*run, QStringLiteral("path, filename"));
        return rows.size() == 6;
      },
      90000))
      << rows.join(QLatin1Char('\n')).toStdString() << "\n" << WindowNames(*run).toStdString();
  for (const QString &name : names) {
    EXPECT_TRUE(rows.contains(music + QStringLiteral("|") + name + QStringLiteral(".flac"))) << qPrintable(rows.join('\n'));
    EXPECT_TRUE(rows.contains(out + QStringLiteral("|") + name + QStringLiteral(".mp3"))) << qPrintable(rows.join('\n'));
  }
  for (const QString &file : outputs)
    EXPECT_EQ(CodecOf(file), QStringLiteral("mp3")) << qPrintable(file);
}

} // namespace
} // namespace tavrin::test
