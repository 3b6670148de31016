/*
 * Checks how template and language files are recognised from their XML, how the template dialog
 * lists, names and deletes them, and how the active language file is picked from the settings.
 * Most tests write tiny files into temporary folders and read them back through the parser, the
 * dialog or the language manager. Because the parser's locations are static, TemplateRoot sets
 * them for the length of a test and must exist before a dialog or listing is made. One test works
 * on the real sources instead: it collects the numbered texts they request and looks each up in
 * the native language file.
 */
#include "core/translation/LanguageManager.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace tavrin;

namespace {

// The attributes go into the root element as given, so callers must escape them for XML
// themselves, as in "Rock &amp; Pop".
void WriteTemplate(const QString &path, const QString &rootAttributes)
{
  test::WriteAll(path, ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<template " + rootAttributes +
                        "><content/></template>")
                           .toUtf8());
}

// Points the static template locations at new temporary folders while it lives and clears them in
// its destructor, so the next test doesn't inherit them. Files go in after construction, when the
// folders exist.
struct TemplateRoot
{
  // Members are initialised in the order they are declared, so Root has to stand above Rename and
  // Columns, which are built from it.
  QString Root = test::MakeTempDir("templates");
  QString Program = test::MakeTempDir("program");
  QString Rename = Root + "/File Rename Wizard";
  QString Columns = Root + "/Columns";
  TemplateRoot()
  {
    TTemplateParser::SetLocations(Root, Program);
    QDir().mkpath(Rename);
    QDir().mkpath(Columns);
    QDir().mkpath(Program + "/Languages");
  }
  ~TemplateRoot() { TTemplateParser::SetLocations(QString(), QString()); }
};

} // namespace

TEST(TemplateParser, ReadsIdDescriptionAndVersion)
{
  const QString dir = test::MakeTempDir();
  struct Case
  {
    const char *Attributes;
    bool Verifies;
    QString Description, Version;
  } cases[] = {
      {"id=\"#Tavrin2_rename_template\" description=\"Rock &amp; Pop\" version=\"2\" name=\"n\"", true,
       "Rock & Pop", "2"},
      {"id=\"#Tavrin2_rename_template\" name=\"By name\"", true, "By name", "old"},
      {"id=\"#Tavrin2_rename_template\"", true, "old", "old"},
      {"id=\"#TAVRIN2_RENAME_TEMPLATE\" description=\"x\"", false, "old", "old"},  // ids compare exactly
      {"description=\"x\"", false, "old", "old"},
  };
  for (const Case &c : cases) {
    WriteTemplate(dir + "/t.xml", c.Attributes);
    // Set anew for each case; otherwise a value read in one case could pass for an untouched one
    // in the next.
    QString version = "old", description = "old";
    EXPECT_EQ(TTemplateParser::VerifyTemplate(dir + "/t.xml", "#Tavrin2_rename_template", version, description),
              c.Verifies)
        << c.Attributes;
    EXPECT_EQ(description, c.Description);
    EXPECT_EQ(version, c.Version);
  }
  // The tag is never closed. Broken and missing files both have to give a plain false, and an
  // unreadable file has an empty type.
  test::WriteAll(dir + "/bad.xml", "<template id='#x'");
  QString v, d;
  EXPECT_FALSE(TTemplateParser::VerifyTemplate(dir + "/bad.xml", "#x", v, d));
  EXPECT_FALSE(TTemplateParser::VerifyTemplate(dir + "/missing.xml", "#x", v, d));
  EXPECT_EQ(TTemplateParser::GetTemplateType(dir + "/bad.xml"), "");

  // Read as decoded text: a declaration naming another encoding does not garble a UTF-8 file with a BOM.
  test::WriteAll(dir + "/bom.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t id=\"#z9_columns_ad\" "
                                   "description=\"Caf\xC3\xA9\"/>");
  // The bytes C3 A9 are é in UTF-8; decoded by the declared ISO-8859-1 they would come out as two
  // characters, "Ã©".
  EXPECT_EQ(TTemplateParser::GetDescription(dir + "/bom.xml"), QString::fromUtf8("Café"));
  // The root element here is called t, so the kind is found from the id and not from the element's
  // name.
  EXPECT_EQ(TSaveWizardTemplateDialogForm::GetTemplateType(dir + "/bom.xml"), ttAlbumDetailColumns);
}

TEST(TemplateDialog, ListsOnlyItsKind)
{
  TemplateRoot r;
  WriteTemplate(r.Rename + "/a.xml", "id=\"#Tavrin2_rename_template\" description=\"Rock &amp; Pop\"");
  WriteTemplate(r.Rename + "/b.xml", "id=\"#Tavrin2_rename_template\" name=\"Named\"");
  WriteTemplate(r.Rename + "/c.xml", "id=\"#Tavrin2_rename_template\"");
  WriteTemplate(r.Rename + "/d.xml", "id=\"#tavrin2_Rename_Template\" description=\"wrong case\"");
  WriteTemplate(r.Columns + "/afe.xml", "id=\"#z9_columns_afe\" description=\"AFE\"");
  WriteTemplate(r.Columns + "/dbe.xml", "id=\"#z9_columns_dbe\" description=\"DBE\"");
  WriteTemplate(r.Columns + "/ipod.xml", "id=\"#z9_columns_ipod\" description=\"IPOD\"");

  // The files list starts with an entry to show that GetTemplateNames appends and doesn't clear. A
  // caller passing a filled list must allow for the offset: here descriptions[0] belongs to
  // files[1].
  QStringList descriptions, files{"kept"};
  TSaveWizardTemplateDialogForm::GetTemplateNames(ttFRW, descriptions, files);
  // The ampersand is doubled, as a single one in a caption would mark a shortcut key. A template
  // with neither description nor name is listed by its file name, and d.xml is left out because
  // its id differs in case.
  EXPECT_EQ(descriptions, (QStringList{"Rock && Pop", "Named", "c.xml"}));
  EXPECT_EQ(files, (QStringList{"kept", r.Rename + "/a.xml", r.Rename + "/b.xml", r.Rename + "/c.xml"}));

  // These three kinds share the Columns folder, so only the id in each file keeps their lists
  // apart.
  struct
  {
    TTemplateType Kind;
    const char *Only;
  } columnKinds[] = {{ttAFEColumns, "AFE"}, {ttDBEColumns, "DBE"}, {ttIpodColumns, "IPOD"}};
  for (const auto &k : columnKinds) {
    QStringList d, f;
    TSaveWizardTemplateDialogForm::GetTemplateNames(k.Kind, d, f);
    EXPECT_EQ(d, QStringList{k.Only});
  }
  QStringList none, noneFiles;
  TSaveWizardTemplateDialogForm::GetTemplateNames(ttAlbumDetailColumns, none, noneFiles);
  TSaveWizardTemplateDialogForm::GetTemplateNames(ttRTW, none, noneFiles);
  EXPECT_TRUE(none.isEmpty());

  EXPECT_EQ(TSaveWizardTemplateDialogForm::GetTemplateType(r.Rename + "/a.xml"), ttFRW);
  EXPECT_EQ(TSaveWizardTemplateDialogForm::GetTemplateType(r.Rename + "/d.xml"), ttUndefined);
  // A folder passed in is returned as it is; without one the kind's own folder below the root is
  // used. That folder was never created here, so the path is returned without needing to exist.
  EXPECT_EQ(TTemplateParser::KindFolder(ttDatabaseQueryBuilder, "/elsewhere"), "/elsewhere");
  EXPECT_EQ(TTemplateParser::KindFolder(ttDatabaseQueryBuilder), r.Root + "/Smart Playlists");
}

TEST(TemplateDialog, SaveModeNamesTheFileAndWarns)
{
  TemplateRoot r;
  WriteTemplate(r.Rename + "/a.b.xml", "id=\"#Tavrin2_rename_template\" description=\"a.b\"");
  // The dialog fills its list while it is constructed, so the template has to be on disk before
  // this line.
  TSaveWizardTemplateDialogForm dlg(nullptr, QString(), ttFRW);
  EXPECT_EQ(dlg.objectName(), "SaveWizardTemplateDialogForm");
  ASSERT_EQ(dlg.ListView()->topLevelItemCount(), 1);

  dlg.DescriptionEdit()->setText("");
  EXPECT_FALSE(dlg.OKButton()->isEnabled());
  dlg.DescriptionEdit()->setText("a.b");
  EXPECT_TRUE(dlg.OKButton()->isEnabled());
  // The dialog is never shown, which makes isVisible false for all its parts; isHidden tells
  // whether the label itself was hidden.
  EXPECT_FALSE(dlg.WarningLabel()->isHidden());
  // The text after the dot isn't taken for an extension: "a.b" keeps its dot and gets .xml added.
  // As that file exists, the warning shows.
  EXPECT_EQ(dlg.ResultFileName(), r.Rename + "/a.b.xml");
  dlg.DescriptionEdit()->setText("Rock/Pop: \"best\" <of> a|b?*\\");
  EXPECT_TRUE(dlg.WarningLabel()->isHidden());
  EXPECT_EQ(dlg.ResultFileName(), r.Rename + "/Rock_Pop_ _best_ _of_ a_b___.xml");

  // Selecting copies the caption and enables deleting; deleting asks first.
  EXPECT_FALSE(dlg.DeleteAction()->isEnabled());
  dlg.ListView()->topLevelItem(0)->setSelected(true);
  EXPECT_EQ(dlg.DescriptionEdit()->text(), "a.b");
  EXPECT_TRUE(dlg.DeleteAction()->isEnabled());
  QString asked;
  // Answers no and keeps the question, which shows that the user was asked and that a refusal
  // leaves the file in place.
  dlg.SetConfirmDelete([&](const QString &q) {
    asked = q;
    return false;
  });
  dlg.DeleteAction()->trigger();
  EXPECT_TRUE(QFile::exists(r.Rename + "/a.b.xml"));
  EXPECT_FALSE(asked.isEmpty());
  dlg.SetConfirmDelete([](const QString &) { return true; });
  // The item is still selected after the refusal, so the same action can run again. This time both
  // the file and its list entry go.
  dlg.DeleteAction()->trigger();
  EXPECT_FALSE(QFile::exists(r.Rename + "/a.b.xml"));
  EXPECT_EQ(dlg.ListView()->topLevelItemCount(), 0);
}

TEST(TemplateDialog, LoadModeAndLanguageFiles)
{
  TemplateRoot r;
  const QString lang = r.Program + "/Languages";
  test::WriteAll(lang + "/de.xml", "<project><metadata><name>n</name><author>a</author><language>Deutsch</language>"
                                   "</metadata></project>");
  // Has a language name like de.xml, yet the list must leave it out because of the _trindex ending
  // of its file name.
  test::WriteAll(lang + "/fr_trindex.xml", "<project><metadata><name/><author/><language>Index</language>"
                                           "</metadata></project>");
  // Without metadata there is no language to show, so the list falls back to the file name.
  test::WriteAll(lang + "/x.xml", "<project/>");
  TSaveWizardTemplateDialogForm dlg(nullptr, QString(), ttTranslation);
  dlg.SetLoadMode(true);
  ASSERT_EQ(dlg.ListView()->topLevelItemCount(), 2);
  EXPECT_EQ(dlg.ListView()->topLevelItem(0)->text(0), "Deutsch");
  EXPECT_EQ(dlg.ListView()->topLevelItem(1)->text(0), "x.xml");
  // In load mode OK depends on a chosen entry, as the description field is hidden.
  EXPECT_FALSE(dlg.OKButton()->isEnabled());
  EXPECT_TRUE(dlg.DescriptionEdit()->isHidden());
  dlg.ListView()->setCurrentItem(dlg.ListView()->topLevelItem(0));
  EXPECT_TRUE(dlg.OKButton()->isEnabled());
  EXPECT_EQ(dlg.ResultFileName(), lang + "/de.xml");

  EXPECT_EQ(TLanguageManager::GetActiveLanguage(lang + "/de.xml"), "Deutsch");
  // The list shows the file name for this file, but the language itself is empty, just as for a
  // file that doesn't exist.
  EXPECT_EQ(TLanguageManager::GetActiveLanguage(lang + "/x.xml"), "");
  EXPECT_EQ(TLanguageManager::GetActiveLanguage(lang + "/none.xml"), "");
}

TEST(LanguageManager, ReportLineAndStringsFile)
{
  const QString dir = test::MakeTempDir();
  test::WriteAll(dir + "/de.xml", "<project><metadata><language>German</language><modified>2010-03-01</modified>"
                                  "<strings filename='de_strings.xml'/></metadata></project>");
  test::WriteAll(dir + "/native.xml", "<project><metadata><language>English</language></metadata></project>");
  TTavrinTranslationEngine e;
  e.LoadTranslation(dir + "/native.xml", dir + "/de.xml");
  // The report names the translation when one is loaded and otherwise the native language. A
  // missing modified date leaves its place empty but keeps the brackets.
  EXPECT_EQ(TLanguageManager::GetActiveLanguageBugString(e), "German (modified: 2010-03-01)");
  TTavrinTranslationEngine native;
  native.LoadTranslation(dir + "/native.xml", "");
  EXPECT_EQ(TLanguageManager::GetActiveLanguageBugString(native), "English (modified: )");
  QString strings = "unchanged";
  TLanguageManager::LoadLanguageFile(dir + "/native.xml", strings);
  // The output is written only when the file names a strings file, so callers can set a default
  // beforehand.
  EXPECT_EQ(strings, "unchanged");
  TLanguageManager::LoadLanguageFile(dir + "/de.xml", strings);
  // The name comes back as written in the XML, without the folder of the language file.
  EXPECT_EQ(strings, "de_strings.xml");
}

// A numbered text the program asks for but the language file lacks reaches the user as "<not found>" (and the
// placeholders for an empty artist or album and the various-artists name reach the library so).
TEST(LanguageFile, HoldsEveryNumberedTextTheProgramAsksFor)
{
  TTavrinTranslationEngine native;
  native.LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
  std::map<QString, std::function<QString(int)>> lookups;
// Makes one table entry per translation section, keyed by the function's name, so a section added
// to the list is covered without a change here. The lambdas hold a reference to native, which must
// outlive the table.
#define TAVRIN_LOOKUP_ROW(Function, Section) \
  lookups.emplace(QStringLiteral(#Function), [&native](int AIndex) { return native.Function(AIndex); });
  TAVRIN_TRANSLATION_SECTIONS(TAVRIN_LOOKUP_ROW)
#undef TAVRIN_LOOKUP_ROW
  const QRegularExpression call(QStringLiteral("\\b(\\w+)\\((\\d+)\\)"));
  // Keyed by function and number. emplace keeps the first entry, so a text requested in several
  // places is checked once and reported with the first file found.
  std::map<std::pair<QString, int>, QString> asked;
  QDirIterator it(tavrin::test::SourcePath("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Matches a name followed by a plain number in brackets. Calls whose number is a variable or
    // an expression are not seen, so their texts go unchecked.
    for (auto m = call.globalMatch(text); m.hasNext();) {
      const QRegularExpressionMatch found = m.next();
      // Many other calls have the same shape, such as resize(16); only names in the table count as
      // requests for a text.
      if (lookups.count(found.captured(1)))
        asked.emplace(std::pair{found.captured(1), found.captured(2).toInt()}, QFileInfo(file).fileName());
    }
  }
  // With no sources read the loop below would have nothing to check and the test would pass, so a
  // minimum is required.
  ASSERT_GT(asked.size(), 100u) << "the sources were not found";
  for (const auto &[key, file] : asked)
  {
    const QString text = lookups[key.first](key.second);
    EXPECT_TRUE(!text.isEmpty() && text != QStringLiteral("<not found>"))
        << qPrintable(key.first) << " " << key.second << " asked for in " << qPrintable(file);
  }
}

TEST(LanguageManager, ActiveLanguageFileFromTheSettings)
{
  // No program file is created, as only the folder part of the path is used to find Languages.
  const QString program = test::MakeTempDir("prog") + "/tavrin";
  const QString native = QFileInfo(program).absolutePath() + "/Languages/native.xml";
  EXPECT_EQ(TLanguageManager::NativeLanguageFile(program), native);
  const QString key = TRegTavrin::KeyPath(QStringLiteral("Preferences"));
  TRegistry reg(HKEY_CURRENT_USER);
  // Removes what earlier runs or tests stored, so the first lookup really meets a missing key.
  reg.DeleteKey(key);
  EXPECT_EQ(TLanguageManager::GetLanguageFile(program), native);  // no key: nothing recorded
  ASSERT_TRUE(reg.OpenKey(key, true));
  // Also confirms that the lookup above stored nothing while the key was missing.
  EXPECT_FALSE(reg.ValueExists("Active Language File"));
  EXPECT_EQ(TLanguageManager::GetLanguageFile(program), native);  // key without value: recorded
  EXPECT_EQ(reg.ReadString("Active Language File"), native);

  const QString german = test::MakeTempDir() + "/de.xml";
  // The recorded path is used only while its file exists, so the file has to be written first.
  test::WriteAll(german, "<project/>");
  reg.WriteString("Active Language File", german);
  EXPECT_EQ(TLanguageManager::GetLanguageFile(program), german);
  QFile::remove(german);
  // With the recorded file gone the native one is used for this lookup, but the user's stored
  // choice is not overwritten.
  EXPECT_EQ(TLanguageManager::GetLanguageFile(program), native);
  EXPECT_EQ(reg.ReadString("Active Language File"), german);  // left as it was
}
