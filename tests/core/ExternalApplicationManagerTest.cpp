#include "core/files/ExternalApplicationManager.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

using namespace tavrin;

TEST(ExternalApplications, SaveIsWellFormedAndLoadsBack)
{
  const QString dir = test::MakeTempDir();
  TExternalApplicationManager m;
  m.SetFileName(dir + "/extapps.xml");
  const QString odd = QString::fromUtf8("Tom & Jerry's \"<Editor>\" \xF0\x9F\x8E\xB5 caf\xC3\xA9 ]]> @x");
  m.AddItem(odd, "/usr/bin/ed itor", false, "--in \"%files%\" -x");
  m.AddItem("Second", "/bin/true", true, "");
  m.AddItem("Third", "/bin/false", true, "%filename%");
  m.SaveToFile();
  EXPECT_TRUE(test::ReadAll(m.FileName()).startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                                     "<Applications>\r\n<Application name=\""));
  EXPECT_EQ(test::XmllintErrors(m.FileName()), QString());

  TExternalApplicationManager back;
  back.SetFileName(m.FileName());
  back.LoadFromFile();
  ASSERT_EQ(back.AppList().size(), 3u);
  EXPECT_EQ(back.AppList()[0]->AppName, odd);
  EXPECT_EQ(back.AppList()[0]->AppPath, "/usr/bin/ed itor");
  EXPECT_EQ(back.AppList()[0]->AppParams, "--in \"%files%\" -x");
  ASSERT_TRUE(back.GetDefaultApp());
  EXPECT_EQ(back.GetDefaultApp()->AppName, "Second");  // the first of two defaults

  // Only "true" makes a default; a missing or unreadable file empties the list.
  test::WriteAll(m.FileName(), "<Applications><Application name='a' is-default='True'/><x path='p'/></Applications>");
  back.LoadFromFile();
  ASSERT_EQ(back.AppList().size(), 2u);
  EXPECT_EQ(back.GetDefaultApp(), nullptr);
  EXPECT_EQ(back.AppList()[1]->AppPath, "p");
  EXPECT_EQ(back.AppList()[1]->AppName, "");
  test::WriteAll(m.FileName(), "<Applications><Application");
  back.LoadFromFile();
  EXPECT_TRUE(back.AppList().empty());
  back.AddItem("x", "y", false, "");
  back.SetFileName(dir + "/gone.xml");
  back.LoadFromFile();
  EXPECT_TRUE(back.AppList().empty());
}

// A file name is handed over as one argument whatever it holds; nothing goes through a shell.
TEST(ExternalApplications, PlaceholdersFillWholeArguments)
{
  const QString nasty = "/music/a b; rm -rf ~ $(reboot) \"q\" 'x'.mp3";
  const QMap<QString, QStringList> values{{"%files%", {nasty, "/music/two.flac"}},
                                          {"%wafiles%", {nasty}},
                                          {"%filename%", {"a b; rm.mp3"}},
                                          {"%directory%", {"/music"}}};
  struct Case
  {
    QString Params;
    QStringList Expected;
  } cases[] = {
      {"%files%", {nasty, "/music/two.flac"}},
      {"-o \"%FILES%\" --x", {"-o", nasty, "/music/two.flac", "--x"}},
      {"%wafiles%", {nasty}},
      {"--dir=%directory% --name %filename%", {"--dir=/music", "--name", "a b; rm.mp3"}},
      {"\"%directory%/%filename%\"", {"/music/a b; rm.mp3"}},
      {"", {}},
  };
  for (const Case &c : cases) {
    TExternalApplicationItem item{"n", "/bin/echo", c.Params, false};
    EXPECT_EQ(item.BuildArguments(values), c.Expected) << c.Params.toStdString();
  }
  // A value that looks like a placeholder is not filled again.
  TExternalApplicationItem item{"n", "/bin/echo", "%filename%", false};
  EXPECT_EQ(item.BuildArguments({{"%filename%", {"%directory%"}}, {"%directory%", {"/x"}}}),
            QStringList{"%directory%"});

  // And the program really receives it as one argument.
  TExternalApplicationItem echo{"n", "/usr/bin/printf", "%s| %wafiles%", false};
  QByteArray out;
  ASSERT_EQ(test::RunProgram(echo.AppPath, echo.BuildArguments(values), &out), 0);
  EXPECT_EQ(QString::fromUtf8(out), nasty + "|");
}
