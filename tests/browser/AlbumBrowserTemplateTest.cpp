// The album browser's template files: a saved record reads back the same (xmllint finds the file well formed
// and plain ASCII), missing, foreign, damaged and unparsable files give the defaults, the sort-order conversion,
// and the folder's list of templates.

#include "browser/albums/AlbumBrowserTemplate.h"
#include "core/settings/TavrinSession.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Leaves Ascending2 and Field3 to Field7 unassigned, so they hold whatever a new record starts
// with. The round trip compares them too, beside one direction set to false and two set to true.
TAlbumBrowserTemplateRecord SampleRecord()
{
  TAlbumBrowserTemplateRecord r;
  r.GroupingField = QStringLiteral("tblDetail.genre");
  r.AscendingGrouping = false;
  r.SortField1 = QStringLiteral("tblAlbums.AlbumName");
  r.Ascending1 = true;
  r.SortField2 = QStringLiteral("tblAlbums.AlbumArtist");
  r.SortField3 = QStringLiteral("tblAlbums.ReleaseYear");
  r.Ascending3 = true;
  r.Field1 = avfArtist;
  r.Field2 = avfAlbum;
  r.Field8 = avfAddedDate;
  r.ActiveField = QStringLiteral("tblAlbums.AlbumLabel");
  return r;
}

TEST(AlbumBrowserTemplate, SavedRecordReadsBack)
{
  const QString file = MakeTempDir(QStringLiteral("abt")) + QStringLiteral("/mine.xml");
  // Holds characters that XML must escape in an attribute (&, quotes, <) and a ü. In UTF-8 that ü
  // would be two bytes above 127, so the ASCII check below passes only if the writer encodes it
  // another way.
  const QString description = QStringLiteral("Genre & \"year\" <Zürich> @home");
  ASSERT_TRUE(TAlbumBrowserTemplate::SaveTemplate(file, description, SampleRecord()));
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
  const QByteArray bytes = ReadAll(file);
  // The cast matters where char is signed: a byte 0xC3 would read as -61 and pass as less than
  // 128.
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 128; }));
  EXPECT_TRUE(bytes.contains("\r\n<visual-fields value=\"3\"/>\r\n"));
  TAlbumBrowserTemplate t;
  // With true the stored sort fields come back unconverted, whatever the session's sort-order
  // setting; the last test shows the difference.
  t.LoadTemplate(file, true);
  EXPECT_EQ(t.GetData(), SampleRecord());
  EXPECT_EQ(t.Description(), description);
  EXPECT_EQ(t.ActiveFilename(), file);
}

TEST(AlbumBrowserTemplate, BadFilesGiveTheDefaults)
{
  const QString folder = MakeTempDir(QStringLiteral("abt"));
  struct TCase
  {
    const char *Name;
    QByteArray Content;  // empty: no file
  };
  // One defect per step of reading: no file, another template's id, too few sort fields, a sort
  // field without its direction, broken XML. "short" carries a usable grouping, yet the whole
  // record must equal the defaults, so nothing read before the defect may remain.
  const TCase cases[] = {
      {"missing", {}},
      {"foreign", "<?xml version=\"1.0\"?><template id=\"#tavrin_artistbrowser\"><grouping value=\"x\"/></template>"},
      {"short", "<template id=\"#tavrin_albumbrowser\"><grouping value=\"tblDetail.genre\"/><sort-fields>"
                "<sort-field value=\"a\" ascending=\"1\"/></sort-fields></template>"},
      {"no-direction", "<template id=\"#tavrin_albumbrowser\"><grouping value=\"\"/><sort-fields><sort-field value=\"a\"/>"
                       "<sort-field value=\"b\" ascending=\"1\"/><sort-field value=\"c\" ascending=\"1\"/></sort-fields>"
                       "<visual-fields/><active-field value=\"a\"/></template>"},
      {"unparsable", "<template id=\"#tavrin_albumbrowser\"><grouping"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = folder + QLatin1Char('/') + QLatin1String(c.Name) + QStringLiteral(".xml");
    if (!c.Content.isEmpty())
      WriteAll(file, c.Content);
    TAlbumBrowserTemplate t;
    t.LoadTemplate(file, false);
    EXPECT_EQ(t.GetData(), TAlbumBrowserTemplateRecord::Defaults());
    EXPECT_EQ(t.GetData().Field1, avfAlbum);  // items keep their texts
  }
}

TEST(AlbumBrowserTemplate, SortOrderConversionAndList)
{
  const QString folder = MakeTempDir(QStringLiteral("abt"));
  TAlbumBrowserTemplateRecord r = SampleRecord();
  // Upper case on purpose: the conversion must match field names whatever their case, while the
  // unconverted load returns this exact spelling.
  r.GroupingField = QStringLiteral("TBLALBUMS.ALBUMARTIST");
  ASSERT_TRUE(TAlbumBrowserTemplate::SaveTemplate(folder + QStringLiteral("/a.xml"), QStringLiteral("A & B"), r));
  // Without a description the list falls back to the file name, hence "b.xml" below.
  ASSERT_TRUE(TAlbumBrowserTemplate::SaveTemplate(folder + QStringLiteral("/b.xml"), QString(), r));
  WriteAll(folder + QStringLiteral("/other.xml"), "<template id=\"#tavrin_coverflow\" description=\"x\"/>");
  WriteAll(folder + QStringLiteral("/notes.txt"), "x");

  TTavrinSession::GetInstance()->SetUseSortOrder(true);
  TAlbumBrowserTemplate browser, dialog;
  browser.LoadTemplate(folder + QStringLiteral("/a.xml"), false);
  dialog.LoadTemplate(folder + QStringLiteral("/a.xml"), true);
  // Switched off before the checks, which still see converted fields: the conversion happens while
  // loading, not in GetData.
  TTavrinSession::GetInstance()->SetUseSortOrder(false);
  EXPECT_EQ(browser.GetData().SortField1, QStringLiteral("tblAlbums.AlbumSortorder"));
  EXPECT_EQ(browser.GetData().SortField2, QStringLiteral("tblAlbums.ArtistSortOrder"));
  EXPECT_EQ(browser.GetData().GroupingField, QStringLiteral("tblAlbums.ArtistSortOrder"));
  EXPECT_EQ(dialog.GetData(), r);

  TAlbumBrowserTemplateManager &manager = TAlbumBrowserTemplateManager::GetInstance();
  manager.ReadTemplates(folder);
  // Four files lie in the folder; the one with a foreign id and the text file must not count.
  ASSERT_EQ(manager.TemplateCount(), 2);
  QStringList descriptions;
  for (int i = 0; i < manager.TemplateCount(); ++i)
    descriptions << manager.GetTemplate(i).Description;
  // Sorted so that the test doesn't depend on the order in which the folder is read.
  descriptions.sort();
  EXPECT_EQ(descriptions, (QStringList{QStringLiteral("A & B"), QStringLiteral("b.xml")}));
}

} // namespace
} // namespace tavrin::test
