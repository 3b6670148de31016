// The artist browser's grouping template: saved records read back the same (xmllint finds the file well formed,
// every byte ASCII), hand-written files with a missing direction, of another kind, short or unparsable, and the
// kinds a loaded file stands for.

#include "browser/artists/ArtistBrowserTemplate.h"
#include "core/settings/RegTavrin.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

namespace tavrin::test {
namespace {

// The ASSERT only returns from this helper, so a failed open is reported but the calling test runs
// on without the file. The QFile destructor closes the file, so the content is on disc before the
// caller loads it.
void WriteArtistTemplate(const QString &AFile, const QByteArray &AContent)
{
  QFile file(AFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(AContent);
}

// Every case saves to the same path, so from the second case on the test also needs SaveTemplate
// to replace an existing file completely.
TEST(ArtistBrowserTemplate, SavedRecordsReadBack)
{
  const QString folder = MakeTempDir(QStringLiteral("arbt"));
  struct TCase
  {
    const char *Name;
    TArtistBrowserTemplateRecord Record;
    QString Description;
  };
  // The second description carries the XML special characters and a letter outside ASCII. The
  // third is a null string, which must come back empty; QString compares null and empty as equal.
  const TCase cases[] = {
      {"genre descending, mood ascending", {QStringLiteral("6"), false, QStringLiteral("6"), true},
       QStringLiteral("Default Template")},
      {"first letter ascending, no sub-grouping", {QStringLiteral("1"), true, QStringLiteral("0"), false},
       QStringLiteral("Genre & \"year\" <Z\u00fcrich> @home 'x'")},
      {"custom 5 descending", {QStringLiteral("0"), true, QStringLiteral("14"), false}, QString()},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = folder + QStringLiteral("/artistbrowser-grp.xml");
    ASSERT_TRUE(TArtistBrowserTemplate::SaveTemplate(file, c.Description, c.Record));
    QByteArray err;
    // The exit code 0 means well formed; the captured error output is shown only when the check
    // fails.
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, nullptr, &err), 0)
        << err.constData();
    const QByteArray bytes = ReadAll(file);
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // the comparison. A raw UTF-8 "ü" is the two bytes 0xC3 0xBC, so this holds only if the letter
    // is written in an escaped form.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char ch) { return uchar(ch) < 128; }));
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<template id=\"#tavrin_artistbrowser\""));
    EXPECT_TRUE(bytes.endsWith("\"/>\r\n</template>\r\n"));
    TArtistBrowserTemplate t;
    t.LoadTemplate(file);
    EXPECT_EQ(t.GetData(), c.Record);
    EXPECT_EQ(t.Description(), c.Description);
    EXPECT_EQ(t.ActiveFilename(), file);
  }
}

// Each case loads a known good record first and the file under test second, into the same object.
// That separates a load that resets to the defaults from one that leaves the object alone.
TEST(ArtistBrowserTemplate, HandWrittenFiles)
{
  const QString folder = MakeTempDir(QStringLiteral("arbt"));
  // No case but the unparsable one expects this record, so finding it elsewhere means the second
  // load changed nothing.
  const TArtistBrowserTemplateRecord before{QStringLiteral("2"), true, QStringLiteral("3"), true};
  const TArtistBrowserTemplateRecord defaults{};
  struct TCase
  {
    const char *Name;
    QByteArray Content;  // empty: no file
    TArtistBrowserTemplateRecord Expected;
  };
  const TCase cases[] = {
      {"missing", {}, defaults},
      // Without a direction the grouping ascends; elements count by place, not by name.
      {"no direction",
       "<?xml version=\"1.0\"?>\r\n<template id=\"#tavrin_artistbrowser\" description=\"d\" version=\"1\">\r\n"
       "<grouping value=\"7\"/>\r\n<other value=\"2\" ascending=\"0\"/>\r\n</template>\r\n",
       {QStringLiteral("7"), true, QStringLiteral("2"), false}},
      {"another kind",
       "<template id=\"#tavrin_albumbrowser\"><grouping value=\"1\" ascending=\"1\"/>"
       "<sub-grouping value=\"1\" ascending=\"1\"/></template>",
       defaults},
      {"no id", "<template><grouping value=\"1\"/><sub-grouping value=\"1\"/></template>", defaults},
      {"sub-grouping missing", "<template id=\"#tavrin_artistbrowser\"><grouping value=\"1\"/></template>", defaults},
      // A file that cannot be parsed leaves what was loaded before.
      {"unparsable", "<template id=\"#tavrin_artistbrowser\"><grouping value=\"1\"", before},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = folder + QStringLiteral("/t.xml");
    // The cases share one path, so what the preceding case wrote must go. The result is ignored
    // because the first round has nothing to remove.
    QFile::remove(file);
    if (!c.Content.isEmpty())
      WriteArtistTemplate(file, c.Content);
    TArtistBrowserTemplate t;
    ASSERT_TRUE(TArtistBrowserTemplate::SaveTemplate(folder + QStringLiteral("/before.xml"), QString(), before));
    t.LoadTemplate(folder + QStringLiteral("/before.xml"));
    t.LoadTemplate(file);
    EXPECT_EQ(t.GetData(), c.Expected);
  }
}

// Only the path of the user's own file is checked; all saving and loading happens on a copy of its
// name in a temporary folder.
TEST(ArtistBrowserTemplate, KindsOfTheUsersFile)
{
  ASSERT_TRUE(TArtistBrowserTemplate::GetFilename().startsWith(TRegTavrin::GetTavrinDataPath()));
  EXPECT_TRUE(TArtistBrowserTemplate::GetFilename().endsWith(QStringLiteral("/artistbrowser-grp.xml")));
  const QString file = MakeTempDir(QStringLiteral("arbt")) + QStringLiteral("/artistbrowser-grp.xml");
  struct TCase
  {
    const char *Grouping, *SubGrouping;
    TArtistGrouping Kind;
    // A plain number, 0 standing for no sub-grouping: "14" gives 14, while "15", "-1" and the
    // empty text give 0.
    int SubKind;
  };
  // Kinds outside their range, or no number at all, are no grouping.
  const TCase cases[] = {{"7", "14", agReleaseYear, 14}, {"8", "15", agNone, 0}, {"x", "-1", agNone, 0},
                         {"1", "", agFirstLetter, 0}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Grouping);
    ASSERT_TRUE(TArtistBrowserTemplate::SaveTemplate(
        file, QString(), {QLatin1String(c.Grouping), true, QLatin1String(c.SubGrouping), true}));
    TArtistBrowserTemplate t;
    t.LoadTemplate(file);
    EXPECT_EQ(t.BaseFieldType(), c.Kind);
    EXPECT_EQ(t.SubGroupingType(), c.SubKind);
    // The field expression is empty exactly when there is no grouping: "7" and "1" must give one,
    // "8" and "x" must not.
    EXPECT_EQ(t.GetBaseField(dtMySQL).isEmpty(), c.Kind == agNone);
  }
}

} // namespace
} // namespace tavrin::test
