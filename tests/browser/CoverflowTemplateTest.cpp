// The cover-flow template files: a saved record reads back the same (xmllint finds the file well formed and plain
// ASCII), missing, foreign, short and unparsable files give the defaults, elements are read by position, and the
// sort-order conversion ignores letter case unless skipped.

#include "browser/coverflow/CoverflowTemplate.h"
#include "core/settings/TavrinSession.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Template files are written through SaveTemplate or by hand, loaded with LoadTemplate and
// compared as whole records. This sample covers the conversion cases: an album name in upper case,
// an artist in normal case, and a release year that has no sort-order counterpart and must stay as
// it is. Conversion happens only when the session flag is on and LoadTemplate's second argument is
// false.
TCoverflowTemplateRecord CoverflowSample()
{
  TCoverflowTemplateRecord r;
  r.SortField1 = QStringLiteral("TBLALBUMS.ALBUMNAME");
  r.Ascending1 = true;
  r.SortField2 = QStringLiteral("tblAlbums.AlbumArtist");
  r.SortField3 = QStringLiteral("tblAlbums.ReleaseYear");
  r.Ascending3 = true;
  r.DisplayMode = 1;
  return r;
}

TEST(CoverflowTemplate, SavedRecordReadsBackAndConverts)
{
  const QString file = MakeTempDir(QStringLiteral("cft")) + QStringLiteral("/mine.xml");
  // The ampersand and angle brackets need escaping in XML, and the umlaut must be written as a
  // character reference for the file to stay ASCII.
  const QString description = QStringLiteral("Rock & Roll <Zürich> @home");
  ASSERT_TRUE(TCoverflowTemplate::SaveTemplate(file, description, CoverflowSample()));
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
  const QByteArray bytes = ReadAll(file);
  // The cast matters: where char is signed, a byte above 127 is negative and would pass the
  // comparison.
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 128; }));
  EXPECT_TRUE(bytes.contains("description=\"Rock &amp; Roll"));
  // Ascending2 is not set in the sample, so its direction is written as 0. Line ends are CR LF.
  EXPECT_TRUE(bytes.contains("\r\n<sort-field value=\"tblAlbums.AlbumArtist\" ascending=\"0\"/>\r\n"));
  EXPECT_TRUE(bytes.endsWith("<display-mode value=\"1\"/>\r\n</template>\r\n"));

  TCoverflowTemplate plain;
  // Conversion is allowed here, but the session flag is still off, so the upper-case name comes
  // back unchanged.
  plain.LoadTemplate(file, false);
  EXPECT_EQ(plain.GetData(), CoverflowSample());
  EXPECT_EQ(plain.Description(), description);
  EXPECT_EQ(plain.ActiveFilename(), file);

  // Only the two loads need the flag. The records are read after it is off again, which shows that
  // the conversion takes place while loading.
  TTavrinSession::GetInstance()->SetUseSortOrder(true);
  TCoverflowTemplate view, dialog;
  view.LoadTemplate(file, false);
  dialog.LoadTemplate(file, true);
  TTavrinSession::GetInstance()->SetUseSortOrder(false);
  EXPECT_EQ(view.GetData().SortField1, QStringLiteral("tblAlbums.AlbumSortorder"));
  EXPECT_EQ(view.GetData().SortField2, QStringLiteral("tblAlbums.ArtistSortOrder"));
  EXPECT_EQ(view.GetData().SortField3, QStringLiteral("tblAlbums.ReleaseYear"));
  EXPECT_EQ(dialog.GetData(), CoverflowSample());
}

TEST(CoverflowTemplate, FilesReadByPositionOrGiveTheDefaults)
{
  const QString folder = MakeTempDir(QStringLiteral("cft"));
  TCoverflowTemplateRecord renamed;  // element names do not matter, positions do; a missing direction is descending
  renamed.SortField1 = QStringLiteral("a");
  renamed.SortField2 = QStringLiteral("b");
  renamed.Ascending2 = true;
  renamed.SortField3 = QStringLiteral("c");
  // Copied before DisplayMode is set to 1 below, so the two expected records differ only in the
  // mode.
  TCoverflowTemplateRecord noMode = renamed;
  noMode.DisplayMode = 0;
  renamed.DisplayMode = 1;
  struct TCase
  {
    // Also used as the file name and in the failure trace, so it has to be unique among the cases.
    const char *Name;
    QByteArray Content;  // empty: no file
    TCoverflowTemplateRecord Expected;
  };
  const TCoverflowTemplateRecord defaults = TCoverflowTemplateRecord::Defaults();
  // The foreign case differs by its template id, and the short one loses even its valid first
  // field and mode, because defaults replace the whole record. In "renamed", ascending="7" reads
  // as true and "0" as false. A missing mode element alone keeps the sort fields and gives mode 0.
  const TCase cases[] = {
      {"missing", {}, defaults},
      {"foreign", "<template id=\"#tavrin_albumbrowser\"><sort-fields><sort-field value=\"a\"/><sort-field value=\"b\"/>"
                  "<sort-field value=\"c\"/></sort-fields></template>", defaults},
      {"short", "<template id=\"#tavrin_coverflow\"><sort-fields><sort-field value=\"a\" ascending=\"1\"/>"
                "</sort-fields><display-mode value=\"1\"/></template>", defaults},
      {"unparsable", "<template id=\"#tavrin_coverflow\"><sort-fields", defaults},
      {"not-xml", "just text", defaults},
      {"renamed", "<template id=\"#tavrin_coverflow\"><x><y value=\"a\"/><y value=\"b\" ascending=\"7\"/>"
                  "<y value=\"c\" ascending=\"0\"/></x><z value=\"1\"/></template>", renamed},
      {"no-mode", "<template id=\"#tavrin_coverflow\"><x><y value=\"a\"/><y value=\"b\" ascending=\"1\"/>"
                  "<y value=\"c\"/></x></template>", noMode},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = folder + QLatin1Char('/') + QLatin1String(c.Name) + QStringLiteral(".xml");
    // Nothing is written for "missing", so LoadTemplate gets a path where no file exists.
    if (!c.Content.isEmpty())
      WriteAll(file, c.Content);
    TCoverflowTemplate t;
    t.LoadTemplate(file, false);
    EXPECT_EQ(t.GetData(), c.Expected);
  }
}

} // namespace
} // namespace tavrin::test
