// Tag editor templates: the built-in default (its tabs and fields, "&" twice escaped in names) converted to
// "3.4" once and not written again; every version of the chain brought up to "3.4" with the fields each step
// gives, 2.5 and 4.0 left byte for byte, keys the template holds not added twice; what the editor shows of a
// template (document order, the first tab for an unknown tab, types without a control left out, "TCOMM" always
// the comment list); files that are no template refused; the written file checked by xmllint and Python's lxml.
#include "tageditor/DTETemplate.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QStringList DTEKeys(const TDTETemplate &ATemplate)
{
  QStringList keys;
  for (const TDTEField &f : ATemplate.Fields)
    keys << f.ControlName;
  return keys;
}

// A template of that version: tab 1 with TITL and TART, tab 2, unused TFEA, TENCD and TOLY.
QByteArray OldDTETemplate(const char *AVersion)
{
  const QByteArray version = AVersion ? QByteArray(" version=\"") + AVersion + "\"" : QByteArray();
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DTETemplate description=\"Old\" id=\"#z9dtetemplate\"" +
         version +
         "><tabs><tab name=\"Main\" id=\"1\"/><tab name=\"More\" id=\"2\"/></tabs><fields>"
         "<field DisplayName=\"Title\" ControlName=\"TITL\" Type=\"0\" Order=\"0\" InUse=\"1\" Tab=\"1\"/>"
         "<field DisplayName=\"Artist\" ControlName=\"TART\" Type=\"0\" Order=\"1\" InUse=\"1\" Tab=\"1\"/>"
         "<field DisplayName=\"Genre\" ControlName=\"TGEN\" Type=\"10\" Order=\"0\" InUse=\"1\" Tab=\"2\"/>"
         "<field DisplayName=\"Rating\" ControlName=\"TRAT\" Type=\"0\" Order=\"1\" InUse=\"1\" Tab=\"2\"/>"
         "<field DisplayName=\"Featured\" ControlName=\"TFEA\" Type=\"0\" Order=\"0\" InUse=\"0\" Tab=\"-1\"/>"
         "<field DisplayName=\"Encoder\" ControlName=\"TENCD\" Type=\"0\" Order=\"1\" InUse=\"0\" Tab=\"-1\"/>"
         "<field DisplayName=\"Lyricist\" ControlName=\"TOLY\" Type=\"0\" Order=\"2\" InUse=\"0\" Tab=\"-1\"/>"
         "</fields></DTETemplate>\r\n";
}

} // namespace

TEST(DTETemplates, TheBuiltInDefaultIsConvertedOnceAndReadsAsDesigned)
{
  const QString file = MakeTempDir(QStringLiteral("dte")) + QStringLiteral("/default.xml");
  WriteAll(file, TDTETemplate::DefaultTemplate());
  const TDTETemplate before = TDTETemplate::LoadDTETemplate(file);
  EXPECT_EQ(before.Version, QStringLiteral("3.3"));
  EXPECT_EQ(before.Description, QStringLiteral("Tag Editor (Advanced) default template"));
  ASSERT_EQ(before.Tabs.size(), 6U);
  EXPECT_EQ(before.Tabs[2].Name, QStringLiteral("Classification & Comments"));
  EXPECT_EQ(before.Fields.size(), 61U);
  EXPECT_TRUE(TDTETemplate::DefaultTemplate().contains("name=\"Pictures &amp;amp; Lyrics\""));

  TDTETemplateManager::ConvertTemplate(file);
  const QByteArray converted = ReadAll(file);
  EXPECT_TRUE(converted.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
  const TDTETemplate after = TDTETemplate::LoadDTETemplate(file);
  EXPECT_EQ(after.Version, QStringLiteral("3.4"));
  EXPECT_EQ(DTEKeys(after).mid(0, 61), DTEKeys(before));
  EXPECT_EQ(DTEKeys(after).mid(61),
            (QStringList{"TCUST1", "TCUST2", "TCUST3", "TCUST4", "TCUST5"}));
  for (size_t i = 61; i < after.Fields.size(); ++i) {
    EXPECT_EQ(after.Fields[i].InUseValue(), 0);
    EXPECT_EQ(after.Fields[i].TabValue(), -1);
  }
  EXPECT_TRUE(converted.contains("name=\"Classification &amp;amp; Comments\""));
  // A second conversion changes nothing and writes nothing.
  const QDateTime written = QFileInfo(file).lastModified();
  QFile::setPermissions(file, QFile::ReadOwner);  // a write would fail where permissions hold
  TDTETemplateManager::ConvertTemplate(file);
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(ReadAll(file), converted);
  EXPECT_EQ(QFileInfo(file).lastModified(), written);

  // What the editor shows: 57 fields on six tabs, labels from the field name table.
  const std::vector<TDTEShownTab> tabs = ShownTabs(after);
  ASSERT_EQ(tabs.size(), 6U);
  size_t shown = 0;
  for (const TDTEShownTab &t : tabs)
    shown += t.Fields.size();
  EXPECT_EQ(shown, 57U);
  EXPECT_EQ(tabs[0].Fields[0].ControlName, QStringLiteral("TMART"));
  EXPECT_EQ(tabs[0].Fields[0].Control, dctArtistCombo);
  EXPECT_EQ(tabs[0].Fields[0].Label, QStringLiteral("Artist"));
  EXPECT_EQ(tabs[2].Fields.back().ControlName, QStringLiteral("TCOMM"));
  EXPECT_EQ(tabs[2].Fields.back().Control, dctComment);  // stored with Type 0
}

TEST(DTETemplates, EveryVersionOfTheChainReachesTheCurrentOne)
{
  const QStringList tail = {"TOBS", "TAASO", "TMULTXXX", "TCUST1", "TCUST2", "TCUST3", "TCUST4", "TCUST5"};
  struct Case
  {
    const char *Version;  // null: no version attribute
    QStringList Keys;     // empty: left byte for byte
  };
  const Case cases[] = {
      // TOLY is held already: not added a second time; TENCD goes.
      {nullptr, QStringList{"TITL", "TMART", "TGEN", "TRAT", "TOLY", "TLAN", "TFDT", "TRTY", "WOAR", "WOAF", "WCOM",
                            "WORS", "WPUB", "TQUAL", "TIPL", "TMCL", "TPARTOF", "TIT1", "TGENCOM", "TALBART", "TCAT",
                            "TISRC"} +
                    tail},
      {"1.5", QStringList{"TITL", "TMART", "TGEN", "TRAT", "TENCD", "TOLY", "TALBART", "TCAT", "TISRC"} + tail},
      {"2.0", QStringList{"TITL", "TMART", "TGEN", "TRAT", "TENCD", "TOLY"} + tail},
      {"3.3", QStringList{"TITL", "TART", "TGEN", "TRAT", "TFEA", "TENCD", "TOLY", "TCUST1", "TCUST2", "TCUST3",
                          "TCUST4", "TCUST5"}},
      {"3.4", {}},
      {"2.5", {}},
      {"4.0", {}},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Version ? c.Version : "none");
    const QString file = MakeTempDir(QStringLiteral("dtev")) + QStringLiteral("/t%1.xml").arg(n++);
    const QByteArray bytes = OldDTETemplate(c.Version);
    WriteAll(file, bytes);
    TDTETemplateManager::ConvertTemplate(file);
    if (c.Keys.isEmpty()) {
      EXPECT_EQ(ReadAll(file), bytes);
      continue;
    }
    const TDTETemplate t = TDTETemplate::LoadDTETemplate(file);
    EXPECT_EQ(t.Version, QStringLiteral("3.4"));
    EXPECT_EQ(DTEKeys(t), c.Keys);
    EXPECT_EQ(TDTETemplateManager::GetVersion(file), QStringLiteral("3.4"));
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
    if (c.Version && QByteArray(c.Version) <= "1.6") {
      // Rating, release type and quality became picture combos on the way.
      EXPECT_EQ(t.FindField(QStringLiteral("TRAT"))->TypeValue(), 16);
    }
    if (const TDTEField *artist = t.FindField(QStringLiteral("TMART")); artist && c.Version != QByteArray("3.3")) {
      // In use on tab 1, right after that tab's fields.
      EXPECT_EQ(artist->InUseValue(), 1);
      EXPECT_EQ(artist->TabValue(), 1);
      EXPECT_EQ(artist->OrderValue(), 1);
      EXPECT_EQ(artist->TypeValue(), 18);
    }
  }
}

TEST(DTETemplates, WhatTheEditorShowsAndWhatIsRefused)
{
  TDTETemplate t;
  t.Description = QStringLiteral("R&B @ home ünï");
  t.Version = QStringLiteral("3.4");
  t.Tabs = {{QStringLiteral("Pictures & Lyrics"), QStringLiteral("7")}, {QStringLiteral("Two"), QStringLiteral("3")}};
  const auto field = [](const char *AKey, int AType, int AOrder, int AInUse, int ATab) {
    return TDTEField{QStringLiteral("Same label"), QString::fromLatin1(AKey), QString::number(AType),
                     QString::number(AOrder), QString::number(AInUse), QString::number(ATab)};
  };
  t.Fields = {field("TITL", 1, 5, 1, 3),   field("TALB", 0, 0, 1, 3),  field("TCOMM", 0, 0, 1, 7),
              field("TRCK", 4, 0, 1, 7),   field("TFEA", 17, 0, 1, 7), field("TBPM", 20, 0, 1, 7),
              field("TGEN", 10, 0, 2, 7),  field("TSUB", 0, 0, 1, 99)};
  const QString file = MakeTempDir(QStringLiteral("dtes")) + QStringLiteral("/mine");
  t.SaveToFile(file);
  const QString written = file + QStringLiteral(".xml");
  ASSERT_TRUE(QFileInfo::exists(written));
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), written}), 0);
  EXPECT_TRUE(ReadAll(written).contains("description=\"R&amp;amp;B &amp;#64; home &amp;#252;n&amp;#239;\""));
  QByteArray out;
  if (RunProgram(SystemPython(), {QStringLiteral("-c"), QStringLiteral("import lxml")}) == 0) {
    ASSERT_EQ(RunProgram(SystemPython(),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys\nfrom lxml import etree\nr = etree.parse(sys.argv[1]).getroot()\n"
                                         "print(r.get('description')); print(len(r.find('fields')))"),
                          written},
                         &out),
              0);
    EXPECT_EQ(out, QByteArray("R&amp;B &#64; home &#252;n&#239;\n8\n"));
  }
  const TDTETemplate back = TDTETemplate::LoadDTETemplate(written);
  EXPECT_EQ(back.Description, t.Description);
  EXPECT_EQ(back.Tabs[0].Name, QStringLiteral("Pictures & Lyrics"));

  const std::vector<TDTEShownTab> tabs = ShownTabs(back);
  ASSERT_EQ(tabs.size(), 2U);
  // Document order, not Order; the unknown tab 99 goes to the first tab; no control for 4, 17 and 20; InUse 2
  // is not shown; TCOMM the comment list; labels from the table whatever DisplayName says.
  ASSERT_EQ(tabs[1].Fields.size(), 2U);
  EXPECT_EQ(tabs[1].Fields[0].ControlName, QStringLiteral("TITL"));
  EXPECT_EQ(tabs[1].Fields[0].Control, dctCombo);
  EXPECT_EQ(tabs[1].Fields[0].Label, QStringLiteral("Title"));
  EXPECT_EQ(tabs[1].Fields[1].Label, QStringLiteral("Album"));
  ASSERT_EQ(tabs[0].Fields.size(), 2U);
  EXPECT_EQ(tabs[0].Fields[0].Control, dctComment);
  EXPECT_EQ(tabs[0].Fields[1].ControlName, QStringLiteral("TSUB"));

  // Files that are no template are refused with a message, and so are numbers that are none.
  const QString dir = MakeTempDir(QStringLiteral("dteb"));
  int n = 0;
  for (const QByteArray &bad : {QByteArray("not xml"), QByteArray("<ColumnsTemplate/>"), QByteArray()}) {
    const QString f = dir + QStringLiteral("/b%1.xml").arg(n++);
    if (!bad.isEmpty())
      WriteAll(f, bad);
    EXPECT_THROW(TDTETemplateManager::ConvertTemplate(f), EDTETemplateError);
    if (!bad.isEmpty()) {
      EXPECT_EQ(ReadAll(f), bad);
    }
  }
  TDTEField broken = field("TALB", 0, 0, 1, 1);
  broken.Tab = QStringLiteral("x");
  EXPECT_THROW(broken.TabValue(), EDTETemplateError);
}

TEST(DTETemplates, TheActiveTemplateIsWrittenFromTheDefaultWhenItIsGone)
{
  TRegTavrin &reg = *Glo()->Reg();
  const QString gone = MakeTempDir(QStringLiteral("dtea")) + QStringLiteral("/deleted.xml");
  reg.SetDTE_LastTemplate(gone);
  const QString file = ActiveDTETemplate();
  EXPECT_NE(file, gone);
  EXPECT_TRUE(file.endsWith(QStringLiteral("Tag Editor/default.xml"))) << file.toStdString();
  EXPECT_EQ(ReadAll(file), TDTETemplate::DefaultTemplate());
  EXPECT_EQ(reg.DTE_LastTemplate(), file);
}
