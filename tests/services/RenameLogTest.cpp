// The rename log: one entry per file not renamed with its cause, every path and message escaped, nothing when
// all went well.
#include "services/rename/RenameLog.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(RenameLogTest, EntriesAreEscapedAndGiveTheirCause)
{
  test::TestTranslation();
  std::vector<TRenameJobItem> items(4);
  items[0] = {QStringLiteral("/m/ok.mp3"), QStringLiteral("/n/ok.mp3")};
  items[0].Modified = true;
  // Markup in the old path and an ampersand in the new one check that both paths are escaped.
  items[1] = {QStringLiteral("/m/<script>alert(1)</script>.mp3"), QStringLiteral("/n/a&b.mp3")};
  items[1].Result = TFileMoveResult::TargetExists;
  items[2] = {QStringLiteral("/m/gone.mp3"), QStringLiteral("/n/gone.mp3")};
  items[2].Result = TFileMoveResult::SourceMissing;
  items[3] = {QStringLiteral("/m/x.mp3"), QStringLiteral("/ro/x.mp3")};
  // This item keeps its default Result and has only an error text, so the page must show the
  // general "could not be moved" line together with the escaped message.
  items[3].Error = QStringLiteral("Cannot create the folder \"/ro\": <Permission denied>");
  const QString page = TRenameLog::Html(items, false);
  // One table for each item that is not Modified: four items less the renamed one.
  EXPECT_EQ(page.count(QLatin1String("<table")), 3);
  EXPECT_FALSE(page.contains(QLatin1String("<script>")));
  EXPECT_TRUE(page.contains(QLatin1String("&lt;script&gt;alert(1)&lt;/script&gt;")));
  EXPECT_TRUE(page.contains(QLatin1String("/n/a&amp;b.mp3")));
  EXPECT_TRUE(page.contains(QLatin1String("The destination file already exists")));
  EXPECT_TRUE(page.contains(QLatin1String("The source file does not exist")));
  EXPECT_TRUE(page.contains(QLatin1String("&lt;Permission denied&gt;")));
  EXPECT_TRUE(page.contains(QLatin1String("The file could not be moved")));
  EXPECT_FALSE(page.contains(QLatin1String("ok.mp3")));
  // The second argument switches the wording from moving to copying, which shows in the general
  // line of the last item.
  const QString file = TRenameLog::Write(items, true);
  ASSERT_FALSE(file.isEmpty());
  EXPECT_TRUE(QString::fromUtf8(test::ReadAll(file)).contains(QLatin1String("The file could not be copied")));
  QByteArray out;
  // xmllint parses the written file as HTML and exits with 0 only if it can do so without an
  // error, so unbalanced tags in the log would show here.
  EXPECT_EQ(test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), file}, &out), 0)
      << out.toStdString();
  // All renamed: no log.
  EXPECT_TRUE(TRenameLog::Html({items[0]}, false).isEmpty());
  // An empty file name is how Write tells its caller that there is nothing to show.
  EXPECT_TRUE(TRenameLog::Write({items[0]}, false).isEmpty());
}

} // namespace
} // namespace tavrin
