// The Add Audio CD wizard on a virtual X display of 1280x800 over a disc image made here, with a plug-in that
// answers for it: Next on the first page asks the plug-in, its answer comes as the rows with the disc's lengths
// and the album in the pane, a title typed into the first row is kept, and Next (now the finishing button) hands
// the rows with the disc's CD id to the library. The window is this test program itself, run again with the
// child test's filter; it tells what happens in a report file. Set TAVRIN_ADD_AUDIO_CD_SCREENSHOT to a file to
// keep the picture (docs/screenshots/add-audio-cd.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/DiscImages.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "discs/media/AddAudioCDWizardDialog.h"
#include "ui/controls/QWJBitBtn.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "viewkit/grid/DataEnterFrame.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace tavrin {
namespace {

const char *const kAddAudioCDReport = "TAVRIN_ADD_AUDIO_CD_REPORT";

// One audio-CD plug-in that answers with the album of the disc image.
class TDisplayedLookup : public IAudioCDInfoLookup
{
public:
  explicit TDisplayedLookup(QString ACue) : FCue(std::move(ACue)) {}
  QList<int> AudioCDInfoPlugins() override { return {0}; }
  QString PluginName(int) override { return QStringLiteral("Disc Lookup"); }
  QString DownloadAudioCDInfo(int, const QString &) override
  {
    QString tracks;
    int number = 0;
    for (const char *title : {"Dawn", "Harbour", "Long Road", "Evening"})
      tracks += QStringLiteral("<track><current-track>%1</current-track><title>%2</title><artist>Ann Lee</artist>"
                               "<genre>Folk</genre></track>")
                    .arg(++number)
                    .arg(QLatin1String(title));
    return QStringLiteral("<album><framework-version>2</framework-version><result>found</result><title>First Light"
                          "</title><album-artist>Ann Lee</album-artist><release-year>1999</release-year><publisher>"
                          "North Label</publisher><cd-drive>%1</cd-drive><tracks>%2</tracks></album>")
        .arg(FCue, tracks);
  }

private:
  QString FCue;
};

TEST(AddAudioCDOnDisplayChild, ShowsTheWizard)
{
  test::TChildReport out(kAddAudioCDReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by AddAudioCDOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  const test::TDiscImage image =
      test::MakeDiscImage({{900, 440}, {1200, 660}, {450, 330}, {1500, 880}}, QStringLiteral("addcd"));
  Glo()->Reg()->SetPREFS_AddCDSize(QStringLiteral("40|40|1180|660|"));
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    say(QStringLiteral("told\t") + ARequest.Text);
    return TMessageAnswer{};
  });
  TAddAudioCDServices services;
  services.Lookup = std::make_shared<TDisplayedLookup>(image.Cue);
  services.Drives = [cue = image.Cue] { return QStringList{cue}; };
  services.AlbumWithCDID = [](const QString &) { return false; };
  services.Volume = [](int) { return 3; };
  services.LibraryOfVolume = [](int) { return 1; };
  services.VolumeText = [](int) { return QStringLiteral("Discs / Audio CDs"); };
  services.AddTracks = [&](const TDataEnterModel &AModel, int AVolume, const QString &ACDID,
                           const TAddedAudioCDPicture &) {
    say(QStringLiteral("added\t%1\t%2\t%3\t%4\t%5")
            .arg(AModel.rowCount())
            .arg(AVolume)
            .arg(AModel.GetContent(u"cn_title", 0), AModel.GetContent(u"cn_album", 3))
            .arg(!ACDID.isEmpty()));
  };
  bool closed = false;
  QPointer<TAddAudioCDWizardDialog> wizard = TAddAudioCDWizardDialog::CreateWizard(nullptr, services);
  QObject::connect(wizard, &QDialog::finished, qApp, [&] { closed = true; });
  TDataEnterModel &model = wizard->ResultPage()->Grid()->Model();
  QObject::connect(&model, &QAbstractItemModel::dataChanged, qApp,
                   [&] { say(QStringLiteral("title\t") + model.GetContent(u"cn_title", 0)); });
  // Where the focus goes: into the grid (with its cell editor) or elsewhere.
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [&](QWidget *, QWidget *ANow) {
    if (!ANow || !wizard)
      return;
    const bool inGrid = wizard->ResultPage()->Grid()->isAncestorOf(ANow);
    say(QStringLiteral("focus\t") + (inGrid ? QStringLiteral("grid") : QString::fromLatin1(ANow->metaObject()->className())));
  });
  // Each page tells where its Next button and, on the result page, the first title is.
  int shown = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, qApp, [&] {
    if (!wizard || wizard->FrameIndex() == shown)
      return;
    shown = wizard->FrameIndex();
    if (shown == 2) {
      QTableView *grid = wizard->ResultPage()->Grid()->Grid();
      const QRect cell = grid->visualRect(model.index(0, model.ColumnIndexByKey(u"cn_title")));
      const QPoint at = grid->viewport()->mapToGlobal(cell.center());
      say(QStringLiteral("button\ttitle\t%1\t%2").arg(at.x()).arg(at.y()));
      say(QStringLiteral("lengths\t%1\t%2").arg(model.GetContentInt(u"cn_length", 0)).arg(model.GetContentInt(u"cn_length", 3)));
    }
    say(test::ButtonLine(QStringLiteral("next"), wizard->NextButton()));
    say(QStringLiteral("page\t%1").arg(shown));
  });
  wizard->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
  QTest::qWait(300);
  const QRect frame = wizard->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  watch.start(100);
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 120000));
  SetMessageInterceptor({});
}

class AddAudioCDOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override
  {
    if (!test::HaveProgram(QStringLiteral("sox")))
      GTEST_SKIP() << "sox missing";
    SetUpDisplay(QStringLiteral("1280x800x24"), QStringLiteral("addaudiocd"));
  }
  // The last place told of a button.
  QPoint Button(const QString &AName) const
  {
    QPoint at;
    for (const QString &line : Lines())
      if (line.startsWith(QStringLiteral("button\t") + AName + u'\t')) {
        const QStringList f = line.split(QLatin1Char('\t'));
        at = QPoint(f.value(2).toInt(), f.value(3).toInt());
      }
    return at;
  }
  bool WaitFor(const QString &ALine, int AMs = 20000) const
  {
    return WaitForLine([&](const QString &l) { return l == ALine; }, 0, AMs);
  }
};

TEST_F(AddAudioCDOnDisplay, ThePlugInsAnswerCorrectedByHandIsAdded)
{
  qputenv(kAddAudioCDReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AddAudioCDOnDisplayChild.ShowsTheWizard")});
  qunsetenv(kAddAudioCDReport);
  ASSERT_TRUE(WaitFor(QStringLiteral("page\t0"), 90000));
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("next"))));
  ASSERT_TRUE(WaitFor(QStringLiteral("page\t2")));
  EXPECT_TRUE(WaitFor(QStringLiteral("lengths\t12\t20"), 1000)) << "the disc's lengths, not the answer's";
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("title"))));
  ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Daybreak")}));
  // Tab ends the edit and the focus stays with the grid, not with the wizard's buttons.
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("Tab")}));
  ASSERT_TRUE(WaitFor(QStringLiteral("title\tDaybreak")));
  QTest::qWait(300);
  QString focus;
  for (const QString &line : Lines())
    if (line.startsWith(QLatin1String("focus\t")))
      focus = line;
  EXPECT_EQ(focus.toStdString(), "focus\tgrid");
  ShootReportedWindow(QSize(1280, 800), QStringLiteral("add-audio-cd.png"), "TAVRIN_ADD_AUDIO_CD_SCREENSHOT");
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("next"))));
  EXPECT_TRUE(WaitFor(QStringLiteral("added\t4\t3\tDaybreak\tFirst Light\t1")));
  EXPECT_TRUE(WaitFor(QStringLiteral("told\tTavrin has added the Audio CD to the database.")));
}

} // namespace
} // namespace tavrin
