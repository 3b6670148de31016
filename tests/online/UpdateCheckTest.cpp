#include "services/online/update/UpdateCheck.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "online/OnlineStandIn.h"

#include <QUrlQuery>

namespace tavrin {
namespace {

// Keeps all calls in one list with a prefix for their kind, so a comparison checks their order as
// well as their texts.
struct TUpdateCheckRecorder : IUpdateCheckUser
{
  QStringList Shown;
  // Stays true in the cases below, so the question about a newer version is followed by "open: ".
  bool Yes = true;
  void ShowError(const QString &AText) override { Shown << "error: " + AText; }
  void ShowInformation(const QString &AText) override { Shown << "info: " + AText; }
  bool AskYesNo(const QString &AText) override
  {
    Shown << "ask: " + AText;
    return Yes;
  }
  void OpenUrl(const QString &AUrl) override { Shown << "open: " + AUrl; }
};

TEST(UpdateCheckTest, TheRequestNamesTheVersionAndTheBuild)
{
  // The last part of the version is padded to four digits: 23 becomes 0023.
  EXPECT_EQ(TWebVersionCheck::GetUpdateLink(QStringLiteral("http://u/application_check_updates.php?%s"), {7, 0, 1, 23}, 0),
            QStringLiteral("http://u/application_check_updates.php?kvx_version=7.0.1.0023&custom_build_id=0"
                           "&product_version_state_id=1&product_id=1"));
  // A part longer than four digits is kept whole, and an empty link still yields the query from
  // "?" on.
  EXPECT_TRUE(TWebVersionCheck::GetUpdateLink(QString(), {7, 10, 0, 12345}, 3)
                  .endsWith(QStringLiteral("?kvx_version=7.10.0.12345&custom_build_id=3&product_version_state_id=1"
                                           "&product_id=1")));
}

TEST(UpdateCheckTest, TheAnswerOfTheDialogAndOfTheServer)
{
  test::TOnlineStandIn server("/tests/online/online_standin.py");
  ASSERT_GT(server.Port(), 0);
  TRegTavrin &reg = *Glo()->Reg();
  // Three days ago, so a next check that nobody rewrites reads as -3 in the table.
  const double past = TRegTavrin::DateTimeToDays(QDateTime::currentDateTime().addDays(-3));
  struct Case
  {
    const char *Name;
    TUpdateCheckAnswer Answer;
    QString Reply;
    int Status;
    QStringList Shown;
    bool Asked;       // the server got a request
    bool Auto;
    int Interval;
    int NextInDays;   // -3: left as it was
  };
  const QString web = QStringLiteral("http://web.invalid");
  // Cancel brings 30 days but the saved interval stays 7, and the next check still moves 7 days
  // ahead. Disable leaves the next check untouched. The 500 row carries a valid text to show that
  // the status decides.
  const QList<Case> cases = {
      {"no updates, lower case", {true, ucPerform, 7}, "  no updates found.\r\n", 200, {"info: no updates found."}, true,
       true, 7, 7},
      {"a newer version, shown literally", {true, ucPerform, 30}, "<b>Tavrin 7.1</b> & more", 200,
       {"ask: <b>Tavrin 7.1</b> & more\r\rWould you like to download this version?", "open: " + web + "/download.php"},
       true, true, 30, 30},
      {"an empty answer", {true, ucPerform, 7}, "", 200, {"error: Unable to communicate with server"}, true, true, 7, 7},
      {"a server error", {true, ucPerform, 7}, "No updates found.", 500, {"error: Unable to communicate with server"},
       true, true, 7, 7},
      {"skip for a month", {true, ucSkip, 30}, "No updates found.", 200, {}, false, true, 30, 30},
      {"disable", {true, ucDisable, 7}, "No updates found.", 200, {}, false, false, 7, -3},
      {"cancel", {false, ucPerform, 30}, "No updates found.", 200, {}, false, true, 7, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // CheckUpdates writes to these settings, so each case starts from the same values; otherwise
    // the disable row would leave automatic checks off for the cancel row.
    reg.SetUpdates_AutoCheckForUpdates(true);
    reg.SetUpdates_UpdateInterval(7);
    reg.SetUpdates_NextUpdateCheck(past);
    // Without this the count below would include requests from earlier cases.
    server.ClearRecords();
    server.SetConfig({{"update", c.Reply}, {"status", c.Status}});
    TUpdateCheckRecorder user;
    CheckUpdates(reg, c.Answer, server.Url(QString()), web, {}, user);
    EXPECT_EQ(user.Shown, c.Shown);
    EXPECT_EQ(server.CountOf(QStringLiteral("update")), c.Asked ? 1 : 0);
    EXPECT_EQ(reg.Updates_AutoCheckForUpdates(), c.Auto);
    EXPECT_EQ(reg.Updates_UpdateInterval(), c.Interval);
    const double days = reg.Updates_NextUpdateCheck() - TRegTavrin::DateTimeToDays(QDateTime::currentDateTime());
    // Both times are in days, so 0.01 allows about 14 minutes for the time that passes during the
    // run.
    EXPECT_NEAR(days, c.NextInDays, 0.01);
    // Only these cases leave a record; last() needs a list that is not empty.
    if (c.Asked) {
      const QUrlQuery query(server.Records().last().value("query").toString());
      EXPECT_TRUE(query.queryItemValue("kvx_version").startsWith(QStringLiteral("7.")));
      EXPECT_EQ(query.queryItemValue("custom_build_id"), QStringLiteral("0"));
    }
  }
}

} // namespace
} // namespace tavrin
