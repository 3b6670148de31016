// The stream address dialog against a Python HTTP server on 127.0.0.1: PLS and ASX answers resolved (the ASX
// reference keeps its spelling), an empty playlist and a too large answer leave the address, a silent server
// leaves the dialog usable and gives up after the connect limit, and OK waits for an address.

#include "playlists/StreamAddressDialog.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace tavrin {
namespace {

class StreamAddressDialogTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TRegTavrin::EnsureDataFiles();
    if (!Glo())
      CreateGlo();
    Server = new QProcess;
    Server->start(QStringLiteral("python3"), {tavrin::test::SourcePath("/tests/playlists/stream_server.py")});
    if (Server->waitForReadyRead(10000))
      Port = QString::fromLatin1(Server->readLine()).trimmed().toInt();
  }
  static void TearDownTestSuite()
  {
    Server->kill();
    Server->waitForFinished();
    delete Server;
  }
  void SetUp() override
  {
    ASSERT_GT(Port, 0) << "the test server did not start";
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      Errors << ARequest.Text;
      return TMessageAnswer{};
    });
  }
  void TearDown() override { SetMessageInterceptor(nullptr); }
  static QString Url(const char *APath) { return QStringLiteral("http://127.0.0.1:%1%2").arg(Port).arg(QLatin1String(APath)); }

  static QProcess *Server;
  static int Port;
  QStringList Errors;
};
QProcess *StreamAddressDialogTest::Server = nullptr;
int StreamAddressDialogTest::Port = 0;

TEST_F(StreamAddressDialogTest, AddressesResolvedFromPlaylistsAndRedirectors)
{
  struct Case
  {
    QString Entered, Title, Address, ResultTitle;
    bool Error;
  };
  const Case cases[] = {
      {Url("/radio.pls"), "Mine", "http://127.0.0.1:9/Live/Stream", "Radio One", false},
      {Url("/empty.pls"), "Mine", Url("/empty.pls"), "Mine", false},
      {Url("/redir.asx"), "", "MMS://Media.Example.org/Live/Stream", "", false},
      {Url("/big.asx"), "", Url("/big.asx"), "", true},
      {Url("/missing.pls"), "", Url("/missing.pls"), "", true},
      {"ftp://127.0.0.1/list.pls", "", "ftp://127.0.0.1/list.pls", "", false},
      {"http://127.0.0.1:9/plain/stream", "T", "http://127.0.0.1:9/plain/stream", "T", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Entered.toStdString());
    Errors.clear();
    TAddURLForm form;
    form.URLEdit()->setText(c.Entered);
    form.TitleEdit()->setText(c.Title);
    QSignalSpy done(&form, &QDialog::accepted);
    form.CheckResult();
    ASSERT_TRUE(done.count() == 1 || done.wait(10000));
    EXPECT_EQ(form.URLEdit()->text(), c.Address);
    EXPECT_EQ(form.TitleEdit()->text(), c.ResultTitle);
    EXPECT_EQ(!Errors.isEmpty(), c.Error) << Errors.join('\n').toStdString();
  }
  // The redirector's reference found in any case, given as written; http before mms; none is none.
  EXPECT_EQ(TStreamAddressResolver::ASXReference(QStringLiteral("<asx>\n <Ref Href=\"mms://A/B\"/>\n <REF HREF=\"HTTP://C/D\"/>")),
            "HTTP://C/D");
  EXPECT_EQ(TStreamAddressResolver::ASXReference(QStringLiteral("<ref src=\"http://x/\"/>")), QString());
}

// "Load Playlist" with a playlist of several channels asks which one in the channel chooser, found by its name
// and its controls' names: the chosen channel's address and title; cancelled, nothing changes.
TEST_F(StreamAddressDialogTest, TheChannelChooserTakesTheChosenChannel)
{
  const QString file = test::MakeTempDir(QStringLiteral("wrc")) + QStringLiteral("/two.pls");
  test::WriteAll(file, "[playlist]\nFile1=http://one.example/a\nTitle1=One\nFile2=http://two.example/b\nTitle2=Two\n"
                       "NumberOfEntries=2\nVersion=2\n");
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    TAddURLForm form;
    form.URLEdit()->setText(QStringLiteral("http://kept.example/"));
    QString address;
    QTimer::singleShot(0, [&] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *chooser = qobject_cast<QDialog *>(w);
        if (!chooser || chooser->objectName() != QLatin1String("SelectWRCForm") || !chooser->isVisible())
          continue;
        auto *channels = chooser->findChild<QComboBox *>(QStringLiteral("ChannelsComboBox"));
        ASSERT_NE(channels, nullptr);
        EXPECT_EQ(channels->count(), 2);
        channels->setCurrentIndex(1);
        address = chooser->findChild<QLabel *>(QStringLiteral("AddressLabel"))->text();
        chooser->findChild<QPushButton *>(ok ? QStringLiteral("OKButton") : QStringLiteral("CancelButton"))->click();
      }
    });
    form.LoadPlaylist(file);
    EXPECT_EQ(address, QStringLiteral("Address: http://two.example/b"));
    EXPECT_EQ(form.URLEdit()->text(), ok ? QStringLiteral("http://two.example/b") : QStringLiteral("http://kept.example/"));
    EXPECT_EQ(form.TitleEdit()->text(), ok ? QStringLiteral("Two") : QString());
  }
}

TEST_F(StreamAddressDialogTest, OkWaitsForAnAddressAndASilentServerLeavesTheDialogUsable)
{
  TAddURLForm form;
  EXPECT_FALSE(form.OKButton()->isEnabled());
  form.TitleEdit()->setText(QStringLiteral("A title alone"));
  EXPECT_FALSE(form.OKButton()->isEnabled());
  form.URLEdit()->setText(QStringLiteral("   "));
  EXPECT_FALSE(form.OKButton()->isEnabled());
  form.URLEdit()->setText(Url("/silent.pls"));
  EXPECT_TRUE(form.OKButton()->isEnabled());

  // While the silent server is asked, the dialog goes on: Cancel works at once.
  form.show();
  form.CheckResult();
  EXPECT_FALSE(form.OKButton()->isEnabled());
  EXPECT_TRUE(form.CancelButton()->isEnabled());
  QSignalSpy rejected(&form, &QDialog::rejected);
  QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(rejected.count(), 1);
  EXPECT_FALSE(form.Resolver().Busy());

  // Left waiting, the fetch gives up at the connect limit and the typed address stays.
  TStreamAddressResolver resolver;
  QSignalSpy resolved(&resolver, &TStreamAddressResolver::Resolved);
  resolver.Resolve(Url("/silent.pls"), QStringLiteral("t"));
  ASSERT_TRUE(resolved.wait(TStreamAddressResolver::kConnectMs + 5000));
  EXPECT_EQ(resolved.at(0).at(0).toString(), Url("/silent.pls"));
  EXPECT_EQ(resolved.at(0).at(2).toString(), "Error loading URL");
}

} // namespace
} // namespace tavrin
