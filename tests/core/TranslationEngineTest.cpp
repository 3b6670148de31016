/*
 * Checks how texts reach the program in the user's language: loading the native and the translated
 * XML file, looking strings up in them, building value lists from their sections, mapping column
 * captions to field names and filling "%d"/"%s" templates. Most engine tests write the two XML
 * texts below to a temporary directory through Files, load them with LoadTranslation and then
 * query the engine. A single string missing from the translation is taken from the native file,
 * whereas a form found in the translation is used whole. One test loads the language file from the
 * source tree instead.
 */
#include "foundation/Errors.h"
#include "XmlTestSupport.h"
#include "common/TestSupport.h"
#include "core/helpers/Lists.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/translation/TranslationClass.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// A native file with every kind of entry, and a partial translation of it.
const char kNative[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<project id="#Tavrin2_translation_file">
  <metadata><name>English</name><author>a</author><language>English</language><modified>m</modified></metadata>
  <forms>
    <form name="MainForm" caption="Main" hint="h">
      <objects>
        <object name="Button1" action="true"><attributes><Caption>Go</Caption><Hint>Go on</Hint>
          <items><i>one</i><i>two</i></items><columns><c>Col</c></columns></attributes></object>
        <object name="Label1"/>
      </objects>
    </form>
  </forms>
  <categories>
    <category name="Misc Strings"><string index="1">One</string><string index="2">Two</string>
      <string index="3">Three</string><string index="2">Duplicate</string><string index="x">Bad index</string>
      <string index="4">  spaced
line  </string></category>
    <category name="Months"><string index="1">January</string><string index="2">February</string></category>
    <category name="Ratings"><string index="0">Rating</string><string index="1">Stars</string></category>
    <category name="ListRatings"><string index="0">Not rated</string><string index="1">Bad</string></category>
    <category name="Obscure"><string index="1">Not set</string><string index="2">Mainstream</string></category>
    <category name="Release Types"><string index="2">Maxi</string><string index="15">EP</string></category>
    <category name="Custom View"><string index="31">Poor</string><string index="35">Excellent</string></category>
    <category name="PictureFormats"><string index="0">Other</string><string index="1">Icon</string></category>
    <category name="AFEDBEColumns"><string index="84">Custom field</string><string index="85">Custom field</string>
      <string index="1">Path</string></category>
    <category name="FRW Strings"><string index="1">Native rename</string></category>
  </categories>
</project>)";

// Element names differ in case from the native file and the root has no id, yet the file must
// load. Index 3 is present but empty, which is not the same as missing: MiscString(3) returns the
// empty text, while the absent index 2 falls back to "Two".
const char kGerman[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<PROJECT>
  <METADATA><Name>Deutsch</Name><LANGUAGE>Deutsch</LANGUAGE><Modified>2010-03-01</Modified></METADATA>
  <Forms><form name="MainForm" caption="Haupt"><objects><object name="Button1"><attributes>
    <Caption>Los</Caption></attributes></object></objects></form></Forms>
  <Categories>
    <category name="Misc Strings"><string index="1">Eins</string><string index="3"></string></category>
    <category name="Ratings"><string index="0">Bewertung</string></category>
    <category name="Obscure"><string index="1">Nicht gesetzt</string></category>
    <category name="FRW Strings"><string index="1">Umbenennen</string></category>
    <category name="Extra"><string index="7">Nur hier</string></category>
  </Categories>
</PROJECT>)";

struct Files
{
  // Members are initialised in the order of declaration, so Dir must stay ahead of the two paths
  // built from it.
  QString Dir = test::MakeTempDir();
  QString Native = Dir + "/native.xml";
  QString German = Dir + "/de.xml";
  Files()
  {
    test::WriteAll(Native, kNative);
    // The German file starts with a UTF-8 byte order mark, which the loader has to accept; the
    // native file has none.
    test::WriteAll(German, QByteArray("\xEF\xBB\xBF") + kGerman);
  }
};

} // namespace

TEST(TranslationEngine, ActiveLanguageFirstNativeBehind)
{
  Files f;
  TTavrinTranslationEngine e;
  EXPECT_EQ(e.MiscString(1), "");  // harmless before loading
  e.LoadTranslation(f.Native, f.German);
  ASSERT_TRUE(e.Loaded());

  struct Case
  {
    QString Got, Expected;
  } cases[] = {
      {e.MiscString(1), "Eins"},             // translated
      {e.MiscString(2), "Two"},              // missing from the translation: native (first of duplicates)
      {e.MiscString(3), ""},                 // translated as empty stays empty
      {e.MiscString(9), "<not found>"},      // in neither file
      {e.MiscString(-1), "Bad index"},       // index that is not a number
      {e.MiscString(4), "  spaced\nline  "}, // text kept as written
      {e.MonthString(2), "February"},        // section missing from the translation
      {e.RatingString(0), "Bewertung"},
      {e.DayString(1), ""},                  // section in neither file
      {e.GetSectionString("Extra", 7), "Nur hier"},
      {e.GetSectionString("Extra", 8), ""},  // no native section behind it
      {e.FRWString(1), "Native rename"},
      {e.TranslatedFRWString(1), "Umbenennen"},
      {e.GetNativeString("Misc Strings", 1), "One"},
      {e.GetStringByControlname("MainForm", "Button1", "Caption"), "Los"},
      {e.GetStringByControlname("MainForm", "Button1", "Hint"), ""},  // the translated form wins whole
      {e.GetStringByControlname("MainForm", "Nope", "Caption"), ""},
      {e.LangName(), "Deutsch"},
      {e.ActiveFilename(), f.German},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.Got, c.Expected);

  // StringCount counts the translated section, here 2 entries including the empty one, while
  // StringCountNative counts all 6 native ones, the duplicate and the bad index among them. A
  // section found in neither file gives -1, not 0.
  EXPECT_EQ(e.StringCount("Misc Strings"), 2);
  EXPECT_EQ(e.StringCountNative("Misc Strings"), 6);
  EXPECT_EQ(e.StringCount("Nowhere"), -1);
  // These two calls work with positions counted from 0, not with the index attribute: "February"
  // has index 2 but position 1. The German file has no Months, so the native section answers. A
  // position past the end gives an empty text, an unknown name -1.
  EXPECT_EQ(e.GetStringByIndex("Months", 1), "February");
  EXPECT_EQ(e.GetStringByIndex("Months", 2), "");
  EXPECT_EQ(e.GetIndexByName("Months", "FEBRUARY"), 1);
  EXPECT_EQ(e.GetIndexByName("Months", "March"), -1);

  // The native manager keeps its own forms after a translation is loaded. Items and columns go to
  // lists of their own, so only Caption and Hint count as properties, and Label1 counts as a
  // component although it has no attributes.
  const TRTComponent *b = e.NativeManager().FormCollection.FindForm("MainForm")->FindComponent("Button1");
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->HasAction);
  EXPECT_EQ(b->Strings, (QStringList{"one", "two"}));
  EXPECT_EQ(b->Columns, QStringList{"Col"});
  EXPECT_EQ(b->PropertyCount(), 2);
  EXPECT_EQ(e.NativeManager().FormCollection.FindForm("MainForm")->ComponentCount(), 2);
  EXPECT_EQ(e.LanguageManager().Modified, "2010-03-01");
}

TEST(TranslationEngine, NativeAloneAndFailures)
{
  Files f;
  TTavrinTranslationEngine e;
  e.LoadTranslation(f.Native, "");
  EXPECT_EQ(e.MiscString(1), "One");
  EXPECT_EQ(e.ActiveFilename(), f.Native);
  EXPECT_EQ(e.LangName(), "English");

  TTavrinTranslationEngine missing;
  // A plain try block instead of EXPECT_THROW, because the message must name the missing path;
  // FAIL() catches the case where nothing is thrown.
  try {
    missing.LoadTranslation(f.Dir + "/nope.xml", f.German);
    FAIL();
  } catch (const EFileError &x) {
    EXPECT_EQ(x.Message(), "File not found: " + f.Dir + "/nope.xml");
  }
  test::WriteAll(f.Dir + "/broken.xml", "<project><categories>");
  TTavrinTranslationEngine broken;
  EXPECT_THROW(broken.LoadTranslation(f.Native, f.Dir + "/broken.xml"), ETranslationError);

  TTavrinTranslationEngine noLanguage;
  // A missing language file is no error, unlike a missing native file or a malformed language
  // file: the engine goes on with the native texts.
  noLanguage.LoadTranslation(f.Native, f.Dir + "/gone.xml");
  EXPECT_EQ(noLanguage.ActiveFilename(), f.Native);
}

TEST(TranslationEngine, CustomFieldNamesComeFromTheSession)
{
  Files f;
  TTavrinTranslationEngine e;
  e.LoadTranslation(f.Native, "");
  // The engine gets no session passed in and reads the custom field names from the singleton, so
  // the name must be set there. It replaces the file's "Custom field" at index 85, as CustField2
  // does at 84; index 1 still comes from the file.
  TTavrinSession::GetInstance()->SetCustField3("Mood of the day");
  EXPECT_EQ(e.AFEDBEString(85), "Mood of the day");
  EXPECT_EQ(e.AFEDBEString(84), TTavrinSession::GetInstance()->CustField2());
  EXPECT_EQ(e.AFEDBEString(1), "Path");
}

TEST(ValueLists, NamesFollowTheLanguage)
{
  Files f;
  TTavrinTranslationEngine e;
  e.LoadTranslation(f.Native, f.German);
  // The rating names come from ListRatings, not from Ratings, and each one ends with a line break,
  // the last included.
  EXPECT_EQ(TRatingFields::GetFields(e), "Not rated\r\nBad\r\n");
  // The translated section replaces the native one as a whole here: it holds one entry, so
  // "Mainstream" is not added, the count is 1 and position 1 is already out of range.
  EXPECT_EQ(TObscureTypeFields::GetFields(e), "Nicht gesetzt\r\n");
  EXPECT_EQ(TObscureTypeFields::MaxCount(e), 1);
  EXPECT_THROW(TObscureTypeFields::GetObscureName(e, 1), EListError);
  // The section holds just the indexes 2 and 15, so the count of 15 includes the gaps. Names are
  // asked for from 0 while the file counts from 1: type 1 reads index 2, type 14 reads index 15,
  // and type 0 finds no entry at index 1.
  EXPECT_EQ(TReleaseTypeFields::MaxCount(e), 15);
  EXPECT_EQ(TReleaseTypeFields::GetReleaseTypeName(e, 1), "Maxi");
  EXPECT_EQ(TReleaseTypeFields::GetReleaseTypeName(e, 14), "EP");
  EXPECT_EQ(TReleaseTypeFields::GetReleaseTypeName(e, 0), "");
  // Quality 5 reads index 35 of Custom View. For 0 and for a value without an entry the result is
  // a placeholder, which the last argument turns into an empty text for 0.
  EXPECT_EQ(TQualityTypeFields::GetQualityString(e, 5, false), "Excellent");
  EXPECT_EQ(TQualityTypeFields::GetQualityString(e, 0, false), "<No Quality>");
  EXPECT_EQ(TQualityTypeFields::GetQualityString(e, 0, true), "");
  EXPECT_EQ(TQualityTypeFields::GetQualityString(e, 9, false), "<No Quality>");
  TPictureTypeList pictures(e);
  EXPECT_EQ(pictures.GetIndex("ICON"), 1);
  // 255 is the answer for an unknown name, so it cannot be mistaken for position 0, "Other".
  EXPECT_EQ(pictures.GetIndex("Nothing"), 255);

  // The lists must also cope with an engine that has loaded nothing; the release types then still
  // report 1, not 0.
  TTavrinTranslationEngine empty;
  EXPECT_EQ(TObscureTypeFields::MaxCount(empty), 0);
  EXPECT_EQ(TObscureTypeFields::GetFields(empty), "");
  EXPECT_EQ(TReleaseTypeFields::MaxCount(empty), 1);
}

// The language file the program ships must load and carry every section the core's lists read.
TEST(TranslationEngine, ShippedNativeFile)
{
  const QString native = tavrin::test::SourcePath("/resources/Languages/native.xml");
  EXPECT_EQ(test::XmllintErrors(native), QString());
  TTavrinTranslationEngine e;
  e.LoadTranslation(native, "");
  EXPECT_EQ(e.LangName(), "English");
  for (const char *s : {"ListRatings", "PictureFormats", "Release Types", "Custom View", "Obscure", "XSL",
                        "NowPlayingXSL", "SummaryXSL", "MP3AXSL"})
    EXPECT_GT(e.StringCount(s), 0) << s;
  // MiscString gives this marker instead of failing when an index is missing, so a gap in the file
  // would otherwise show up only as text on screen.
  for (int i : {20, 40, 41, 42, 43, 44, 243, 539, 540})
    EXPECT_NE(e.MiscString(i), "<not found>") << i;
  // The status bar's collection totals: the library views, the album browser.
  for (int i : {31, 33})
    EXPECT_EQ(e.ViewString(i).count(QStringLiteral("%d")), 3) << i;
  EXPECT_EQ(TReleaseTypeFields::MaxCount(e), 15);
  EXPECT_EQ(TQualityTypeFields::GetQualityString(e, 3, false), "Good");
}

TEST(TranslationClass, CaptionsFieldsAndEnglishNames)
{
  // No engine is involved, so these are the captions the class starts with. "Lyrics" has an
  // English name but no database field, and TranslatedToDB answers it just like an unknown
  // caption; only TranslatedToOriginal tells the two apart.
  TTranslationClass t;
  EXPECT_EQ(t.TranslationList().size(), 58);
  EXPECT_EQ(t.TranslatedToDB("bAND/oRCHESTRA"), "band_orch");
  EXPECT_EQ(t.TranslatedToOriginal("Band/Orchestra"), "band/orchestra");
  EXPECT_EQ(t.TranslatedToDB("Lyrics"), "");
  EXPECT_EQ(t.TranslatedToOriginal("Lyrics"), "lyrics");
  EXPECT_EQ(t.TranslatedToDB("Nothing"), "");
  EXPECT_EQ(t.TranslatedToOriginal("Nothing"), "");
  EXPECT_EQ(t.OriginalToTranslated("number of pics."), "Pics");
  EXPECT_EQ(t.TranslatedToDB("Pics"), "pics");
  // Every caption goes to its English name and back.
  for (const QString &caption : t.TranslationList())
    EXPECT_EQ(t.OriginalToTranslated(t.TranslatedToOriginal(caption)), caption);
  // The old entry shows that GetDBFields replaces the list's contents instead of appending to
  // them.
  QStringList fields{"stale"};
  t.GetDBFields(fields);
  EXPECT_EQ(fields.size(), 45);
  EXPECT_EQ(fields.mid(0, 3), (QStringList{"Path", "Filename", "Artist"}));
  EXPECT_FALSE(fields.contains("Channels"));
  // ExclusionList hands out the list itself, so adding to it changes the next GetDBFieldsEx call.
  // Names are compared without case: "ARTIST" removes "Artist", which leaves 45 - 1 = 44 fields.
  t.ExclusionList() << "ARTIST";
  t.GetDBFieldsEx(fields);
  EXPECT_EQ(fields.size(), 44);
  EXPECT_FALSE(fields.contains("Artist"));
}

// One filler serves every translated "%d"/"%s" template; the rows include the texts its former callers filled
// (progress counts, query descriptions, status counts, confirmations).
TEST(FillTemplateTest, FillsSpecifiersInOrder)
{
  // Arguments are texts and go in as they are: width and precision are skipped, not applied, so
  // "%-5s|" with "a" gives "a|" without padding. A blank is not taken as a flag, which is why the
  // "% s" in "100% sure" uses up no argument.
  const struct
  {
    const char *tpl;
    QStringList args;
    const char *expected;
  } kCases[] = {
      {"%d of %d", {"3", "10"}, "3 of 10"},
      {"Adding files: %d of %d (%d files in all)", {"1", "2", "300"}, "Adding files: 1 of 2 (300 files in all)"},
      {"%d albums", {"12"}, "12 albums"},
      {"The closing bracket in row %d has no opening bracket.", {"4"}, "The closing bracket in row 4 has no opening bracket."},
      {"\"%s\" is not available in this version yet.", {"Burn"}, "\"Burn\" is not available in this version yet."},
      {"%s is between %s and %s", {"Year", "1990", "1999"}, "Year is between 1990 and 1999"},
      // Flags, width and precision are counted like the plain forms.
      {"%s at %.2d:00", {"Hour", "07"}, "Hour at 07:00"},
      {"%-5s|", {"a"}, "a|"},
      // "%%" is a percent sign and takes no argument.
      {"%d%% done", {"50"}, "50% done"},
      // An argument's own text is never read again.
      {"%s and %s", {"%d", "x"}, "%d and x"},
      // A specifier with no argument left, or of no known kind, stays as written; spare arguments are dropped.
      {"%d of %d", {"3"}, "3 of %d"},
      {"100% sure %q", {"x"}, "100% sure %q"},
      {"no specifier", {"x"}, "no specifier"},
      {"ends with %", {}, "ends with %"},
      {"", {"x"}, ""},
  };
  for (const auto &c : kCases)
    EXPECT_EQ(FillTemplate(QString::fromUtf8(c.tpl), c.args), QString::fromUtf8(c.expected)) << c.tpl;
}
