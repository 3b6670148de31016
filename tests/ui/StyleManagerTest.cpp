/*
 * Checks which colours, fonts and header settings the style managers give to forms, and which
 * pictures and indexes the resource module holds. The fixture starts its tests on fresh settings;
 * a test stores values through the registry and then has the manager read them. The font check
 * needs two processes: the parent starts the same executable again with a fixed font DPI, the
 * child writes one line of results to a temporary file, and the parent compares that line. The
 * picture test builds its own modules and replaces the list of volumes, so its results don't
 * depend on the machine's drives.
 */
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"
#include "ui/look/QWJStyleManager.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/TavrinStyleManager.h"

#include "FreshSettings.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTreeView>

using namespace tavrin;

namespace {

class StyleTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    test::UseFreshSettings();
  }
  // The type held by the QVariant decides how the value is stored: a QString goes in as text,
  // anything else passes through toInt. A test can therefore put text where the program expects a
  // number. The key is created when missing.
  static void Write(const char *key, const char *name, const QVariant &v)
  {
    TRegistry reg(HKEY_CURRENT_USER);
    // A failed ASSERT returns from this helper but not from the calling test, which runs on
    // without the value.
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QString::fromLatin1(key)), true));
    if (v.typeId() == QMetaType::QString)
      reg.WriteString(QString::fromLatin1(name), v.toString());
    else
      reg.WriteInteger(QString::fromLatin1(name), v.toInt());
  }
};

} // namespace

TEST_F(StyleTest, UserColoursAndBadValues)
{
  Write("Preferences\\Colors", "cOddRows", 0x112233);
  Write("Preferences\\Colors", "cEvenRows", QStringLiteral("not a number"));
  Write("Preferences\\Colors", "cTextColor", 0x445566);
  Write("Wizards\\Dynamic", "ChangedColor", 0x010203);
  TTavrinStyleManager *sm = TTavrinStyleManager::GetInstance();
  sm->UpdateSettings();
  EXPECT_EQ(sm->OddRowColor(), 0x112233u);
  EXPECT_EQ(sm->EvenRowColor(), 0xFFFFFFu) << "a value that is not a number keeps the default";
  EXPECT_EQ(sm->TextColor(), 0x445566u) << "the values after a bad one are still read";
  EXPECT_EQ(sm->TEChangedColor(), 0x010203u);
  EXPECT_EQ(sm->TELockedColor(), 0xFEFEEEu) << "only the values present change";
  // The setter changes the colour held in memory but not the stored one, so reading the settings
  // again has to bring 0x112233 back.
  sm->SetOddRowColor(0);
  sm->UpdateSettings();
  EXPECT_EQ(sm->OddRowColor(), 0x112233u) << "the same colours again";
  // The manager is shared by the whole process; dropping it keeps these colours from reaching
  // later tests.
  TTavrinStyleManager::FreeInstance();
}

TEST_F(StyleTest, LabelsByTagAndTreeHeaders)
{
  QWidget form;
  auto *plain = new QLabel(&form);
  auto *tagged = new QLabel(&form);
  tagged->setProperty("Tag", 1);
  // Size 17 is unlike the window font's, so a tagged label that was restyled by mistake would
  // show.
  QFont designed(QStringLiteral("Courier"), 17);
  tagged->setFont(designed);
  auto *tree = new QTreeView(&form);
  TQWJStyleManager *sm = TQWJStyleManager::GetInstance();
  sm->ApplyStyleToControls(&form, hhLeaveAsIs);
  EXPECT_EQ(plain->font().pointSize(), sm->WindowFontSize());
  EXPECT_EQ(tagged->font().pointSize(), 17);
  EXPECT_FALSE(tree->isHeaderHidden());
  // Hiding comes before showing, so the last call has to undo a hidden header and can't pass on
  // the tree's initial state.
  sm->ApplyStyleToControls(&form, hhNeverHeader);
  EXPECT_TRUE(tree->isHeaderHidden());
  sm->ApplyStyleToControls(&form, hhAlwaysHeaders);
  EXPECT_FALSE(tree->isHeaderHidden());
}

// The child of FontsAt120Dpi: runs with QT_FONT_DPI=120 and writes what the style manager chose.
TEST(StyleDpiChild, WriteFonts)
{
  const QString out = qEnvironmentVariable("TAVRIN_TEST_DPI_CHILD");
  if (out.isEmpty())
    GTEST_SKIP() << "run as a child process by StyleTest.FontsAt120Dpi";
  // An instance made earlier in the process could hold fonts chosen before, so the child begins
  // with a new one.
  TQWJStyleManager::FreeInstance();
  TQWJStyleManager *sm = TQWJStyleManager::GetInstance();
  QLabel title, header;
  sm->ApplyTitleUI(&title, &header);
  // The parent compares this line as a whole, so the order of the six fields is fixed: PPI, window
  // font name, size and height, title size, browser size. The arg call with two arguments takes
  // strings only, hence the QString::number.
  test::WriteAll(out, QStringLiteral("%1 %2 %3 %4 %5 %6")
                          .arg(TQWJStyleManager::ScreenPPI())
                          .arg(sm->WindowFontName(), QString::number(sm->WindowFontSize()))
                          .arg(sm->WindowFontHeight())
                          .arg(title.font().pointSize())
                          .arg(TTavrinStyleManager::GetInstance()->BrowsersFontSize())
                          .toUtf8());
}

TEST_F(StyleTest, FontsAt120Dpi)
{
  const QString out = test::MakeTempDir() + QStringLiteral("/fonts.txt");
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TAVRIN_TEST_DPI_CHILD"), out);
  // Qt reads this variable when the application starts, so it can't be changed for the running
  // test process.
  env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("120"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=StyleDpiChild.*")});
  ASSERT_TRUE(child.waitForFinished(60000));
  // A skipped test also exits with 0, so it is the file's content that proves the child did its
  // work.
  ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  EXPECT_EQ(QString::fromUtf8(test::ReadAll(out)), QStringLiteral("120 Tahoma 7 -11 11 9"));
}

TEST(ResourceImages, CountsIndexesAndExports)
{
  TResourceDataModule m;
  EXPECT_EQ(m.SmallPngImageList.Count(), 435);
  // The cell button's glyph is our own picture, compiled in, not the icon theme's.
  const QImage own = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("415"));
  // Stops here if the picture failed to load, as a comparison of two empty images would prove
  // nothing.
  ASSERT_EQ(own.size(), QSize(16, 16));
  // QImage treats images of different formats as unequal, so both sides are converted first.
  EXPECT_EQ(m.SmallPngImageList.At(415).convertToFormat(QImage::Format_ARGB32),
            own.convertToFormat(QImage::Format_ARGB32));
  EXPECT_EQ(TQWJGraphicHelper::LoadPNGResource(QStringLiteral("IDI_EMPTYALBUM")).size(), QSize(96, 96));
  EXPECT_EQ(m.RatingPngImageList.Count(), 11);
  EXPECT_EQ(m.RatingPngImageList.Size(), QSize(80, 16));
  EXPECT_EQ(m.PngImageList.Size(), QSize(24, 24));
  EXPECT_EQ(m.MyComputerIndex(), 328);
  EXPECT_EQ(m.NetworkIndex(), 146);

  m.SetVolumesForTests({{QStringLiteral("/"), TResourceDataModule::dkFixed}});
  // New volumes take effect on the drive indexes through this call, so it follows each
  // SetVolumesForTests.
  m.HandleSystemImages();
  EXPECT_EQ(m.RemoteIndex(), 147) << "no network drive";
  EXPECT_EQ(m.CDRomIndex(), -1);
  EXPECT_EQ(m.FixedDriveIndex(), 143);
  const int before = m.SmallPngImageList.Count();
  m.SetVolumesForTests({{QStringLiteral("/"), TResourceDataModule::dkFixed},
                        {QStringLiteral("/tmp"), TResourceDataModule::dkRemote},
                        {QStringLiteral("/"), TResourceDataModule::dkOptical}});
  m.HandleSystemImages();
  // The built-in pictures take 0 to 434, so the first appended one gets 435 or higher.
  EXPECT_GE(m.RemoteIndex(), 435) << "a network drive's icon is appended";
  EXPECT_GE(m.SmallPngImageList.Count(), before);
  EXPECT_EQ(m.CDRomIndex(), 332);

  while (m.MTPPngImageList.Count() < 7)
    m.MTPPngImageList.Add(QImage(16, 16, QImage::Format_ARGB32));
  m.ClearMTPImages();
  EXPECT_EQ(m.MTPPngImageList.Count(), 3);
  // Clearing cuts a longer list back to three pictures but doesn't fill up a shorter one: seven
  // become three, while the two of a new module stay two.
  TResourceDataModule fresh;
  ASSERT_EQ(fresh.MTPPngImageList.Count(), 2);
  fresh.ClearMTPImages();
  EXPECT_EQ(fresh.MTPPngImageList.Count(), 2);

  // None of these nested folders exists yet, so the export has to create the whole path.
  const QString dest = test::MakeTempDir() + QStringLiteral("/not/yet/there");
  m.ExportRatingList(dest);
  // The zero-padded names sort in index order: eleven pictures run from 0000 to 0010.
  const QStringList files = QDir(dest).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  ASSERT_EQ(files.size(), 11);
  EXPECT_EQ(files.first(), QStringLiteral("0000.png"));
  EXPECT_EQ(files.last(), QStringLiteral("0010.png"));
  if (QFile::exists(QStringLiteral("/usr/bin/identify"))) {
    QByteArray out;
    ASSERT_EQ(test::RunProgram(QStringLiteral("/usr/bin/identify"),
                               {QStringLiteral("-format"), QStringLiteral("%m %w %h\n"), dest + QStringLiteral("/0005.png")},
                               &out),
              0);
    EXPECT_EQ(out, QByteArray("PNG 80 16\n"));
  }
}
