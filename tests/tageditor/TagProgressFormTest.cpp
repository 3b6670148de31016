// The tag-saving windows: offscreen, SetParams and Hide; on a virtual X display, the windows as a user meets
// them (Tab between the buttons, Return on Hide), and their picture, kept when TAVRIN_TAG_SAVING_SCREENSHOT
// names a file (docs/screenshots/tag-saving.png).
#include "tageditor/TagProgressForm.h"

#include "common/TestSupport.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

TEST(TagProgressForm, SetParamsCountsOrLeavesOnlyTheTexts)
{
  QWidget owner;
  QPointer<TTagProgressForm> form = new TTagProgressForm(&owner);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Please wait - Applying tags to your files"));
  EXPECT_TRUE(form->CurrentStatusDynamicLabel()->text().isEmpty());
  form->show();
  form->SetParams(3, 10);
  EXPECT_EQ(form->ProgressBar()->maximum(), 10);
  EXPECT_EQ(form->ProgressBar()->value(), 3);
  EXPECT_EQ(form->CurrentStatusDynamicLabel()->text(),
            FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(8), {QStringLiteral("3"), QStringLiteral("10")}));
  form->SetParams(0, -1);
  EXPECT_FALSE(form->ProgressBar()->isVisible());
  EXPECT_FALSE(form->CloseButton()->isVisible());
  EXPECT_FALSE(form->CancelButton()->isVisible());
  EXPECT_TRUE(form->HeaderLabel()->isVisible());
  EXPECT_TRUE(form->LongLabel()->isVisible());

  form->SetParams(1, 2);
  TTavrinSession::GetInstance()->SetApplyTagsDialogActive(true);
  QTest::mouseClick(form->CloseButton(), Qt::LeftButton);
  EXPECT_FALSE(TTavrinSession::GetInstance()->ApplyTagsDialogActive());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); })); // closing frees it
}

TEST(TagProgressForm, TheWaitingWindowHasNoButtons)
{
  QWidget owner;
  auto *form = new TUpdateWaitForm(&owner);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Waiting for update"));
  EXPECT_EQ(form->HeaderLabel()->text(), QStringLiteral("Waiting for updates to complete"));
  EXPECT_TRUE(form->findChildren<QPushButton *>().isEmpty());
  EXPECT_EQ(form->windowModality(), Qt::WindowModal);
  EXPECT_LE(form->sizeHint().width(), 1024);
}

TEST(TagProgressForm, OnADisplayTabMovesBetweenTheButtonsAndReturnOnHideClosesIt)
{
  if (!HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "ImageMagick's import is missing";
  QProcess *x = nullptr;
  const QString display = StartXvfb(x, QStringLiteral("1280x800x24"));
  if (display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  struct TTagSavingXvfb
  {
    QProcess *&X;
    ~TTagSavingXvfb() { StopXvfb(X); }
  } stopXvfb{x};
  const QString report = MakeTempDir(QStringLiteral("tagsaving")) + QStringLiteral("/report.txt");
  QProcess gallery;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  UseDisplayEnvironment(env, display);
  gallery.setProcessEnvironment(env);
  gallery.setProcessChannelMode(QProcess::ForwardedChannels);
  gallery.start(QStringLiteral(TAVRIN_TAG_SAVING_GALLERY), {QStringLiteral("--report"), report});
  ASSERT_TRUE(gallery.waitForStarted(20000));
  const auto lines = [&] {
    QFile f(report);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       : QStringList();
  };
  const auto waitFor = [&](const QString &ALine) {
    return QTest::qWaitFor([&] { return lines().contains(ALine); }, 20000);
  };
  const auto xdo = [&](const QStringList &AArgs) { return DisplayTool(display, QStringLiteral("xdotool"), AArgs).has_value(); };
  EXPECT_TRUE(waitFor(QStringLiteral("ready")));
  const QString window = DisplayTool(display, QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("^Please wait - Applying tags to your files$")})
                             .value_or(QString())
                             .split(QLatin1Char('\n'))
                             .first()
                             .trimmed();
  EXPECT_FALSE(window.isEmpty());
  ASSERT_TRUE(xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));

  const QString shot = MakeTempDir(QStringLiteral("tagsavingshot")) + QStringLiteral("/tag-saving.png");
  EXPECT_TRUE(DisplayTool(display, QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                           QStringLiteral("1024x768+0+0"), QStringLiteral("+repage"), shot})
                  .has_value());
  EXPECT_EQ(QImage(shot).size(), QSize(1024, 768));
  if (const QByteArray keep = qgetenv("TAVRIN_TAG_SAVING_SCREENSHOT"); !keep.isEmpty()) {
    QFile::remove(QString::fromLocal8Bit(keep));
    EXPECT_TRUE(QFile::copy(shot, QString::fromLocal8Bit(keep)));
  }

  EXPECT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("Tab")}));
  EXPECT_TRUE(waitFor(QStringLiteral("focus CancelButton")));
  EXPECT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("shift+Tab")}));
  EXPECT_TRUE(waitFor(QStringLiteral("focus CloseButton")));
  EXPECT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("Return")}));
  EXPECT_TRUE(waitFor(QStringLiteral("hidden 0")));
  gallery.kill();
  gallery.waitForFinished(10000);
}
