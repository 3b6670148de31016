/*
 * Writes settings to the registry, dumps them as XML and restores them, comparing what comes back
 * with what was written. The first test walks the settings catalogue for a full round trip; the
 * second feeds a hand-made document to the restore and checks what it refuses. Both work on the
 * current user's product key and clear it first, because values left by an earlier test would
 * change the counts and the comparisons.
 */
#include "core/settings/DumpRegistry.h"
#include "core/settings/RegTavrin.h"
#include "foundation/SmallRoutines.h"
#include "platform/registry/Registry.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Trailing backslashes are removed so that callers can append "\\Preferences" with exactly one
// separator.
QString Product()
{
  QString k = TRegTavrin::ProductKey();
  while (k.endsWith('\\'))
    k.chop(1);
  return k;
}

// Clears the user's product key, as a fresh machine would have it.
void ClearProductKey()
{
  TRegistry reg(HKEY_CURRENT_USER);
  reg.DeleteKey(Product());
}

} // namespace

// Every text and number setting of the catalogue goes out and comes back; credentials never go out.
TEST(DumpRegistry, RoundTripsEverySettingWithoutCredentials)
{
  ClearProductKey();
  const QString existing = test::MakeTempDir("dump");
  // Markup characters, both quotes, a CDATA end, a character outside the 16-bit range and an
  // accented letter: each has to survive the escaping in the dump and the way back.
  const QString odd = QString::fromUtf8("a & b < c > \"q\" 'x' @ \xF0\x9F\x8E\xB5 ]]> caf\xC3\xA9");
  QMap<QString, QVariant> written;  // "key|value" -> what was written
  {
    TRegistry reg(HKEY_CURRENT_USER);
    int n = 0;
    for (const TSettingRow &row : TRegTavrin::Catalogue()) {
      if (!row.KeyPath().startsWith(TRegTavrin::ProductKey(), Qt::CaseInsensitive))
        continue;
      ASSERT_TRUE(reg.OpenKey(row.KeyPath(), true));
      // Lower case makes rows that differ only in case share one entry, so the map's size counts
      // distinct values rather than catalogue rows.
      const QString id = row.KeyPath().toLower() + "|" + row.ValueName().toLower();
      // Asked before the type, since a credential may be stored as plain text. It is written but
      // not noted in the map, so it does not count among the values expected back.
      if (TDumpRegistry::IsCredential(row.KeyPath(), row.ValueName())) {
        reg.WriteString(row.ValueName(), "secret-" + QString::number(++n));
        reg.CloseKey();
        continue;
      }
      // The running number makes the values differ, so a value restored under the wrong name would
      // show up. Types without a case here are not written and therefore not expected.
      switch (row.Type) {
      case TSettingType::Text: {
        // Path values come back only when they name something on this computer.
        const QString v = TXMLRestoreRegistry::IsPathValue(row.ValueName()) ? existing : odd + QString::number(++n);
        reg.WriteString(row.ValueName(), v);
        written[id] = v;
        break;
      }
      case TSettingType::Flag:
      case TSettingType::Integer:
      case TSettingType::Byte:
      case TSettingType::Cardinal:
      case TSettingType::Colour:
        reg.WriteInteger(row.ValueName(), ++n);
        written[id] = n;
        break;
      case TSettingType::Password: reg.WriteString(row.ValueName(), "secret-" + QString::number(++n)); break;
      default: break;
      }
      reg.CloseKey();
    }
    ASSERT_TRUE(reg.OpenKey(Product() + "\\Preferences", true));
    for (const char *c : {"DatabaseUserName", "DatabasePassword", "LastFMUsername", "LastFMPassword", "Proxy USR",
                          "Proxy PWD", "TwitterUsername", "TwitterPassword", "PMP"})
      reg.WriteString(c, "secret-credential");
    // Binary data and empty text are expected to be missing from the dump, so neither is entered
    // in the map.
    reg.WriteBinaryData("EQPresets", QByteArray("\x01\x02", 2));
    reg.WriteString("EmptyText", "");
  }

  const QString dump = TDumpRegistry::DumpRegistry(false);
  // The secrets written above share this prefix, so one search covers them all; the loop below
  // checks that the names of the fixed ones are gone too.
  EXPECT_FALSE(dump.contains("secret-"));
  for (const char *c : {"DatabaseUserName", "DatabasePassword", "LastFMUsername", "LastFMPassword", "Proxy USR",
                        "Proxy PWD", "TwitterUsername", "TwitterPassword", "\"pmp\"", "\"PMP\""})
    EXPECT_FALSE(dump.contains(c, Qt::CaseSensitive)) << c;
  EXPECT_FALSE(dump.contains("EQPresets"));
  EXPECT_FALSE(dump.contains("EmptyText"));
  // Only CR, LF and printable ASCII may occur, so other characters must have been written as
  // references. This is also why toLatin1 below loses nothing.
  for (const QChar c : dump)
    ASSERT_TRUE(c.unicode() == '\r' || c.unicode() == '\n' || (c.unicode() >= 32 && c.unicode() < 127));
  EXPECT_EQ(Base64ToStr(TDumpRegistry::DumpRegistry(true)), dump);

  const QString file = test::MakeTempDir() + "/registry.xml";
  test::WriteAll(file, dump.toLatin1());
  EXPECT_EQ(test::XmllintErrors(file), QString());

  // Without this the values would still be there from the writing step, and the comparison would
  // pass even if the restore did nothing.
  ClearProductKey();
  EXPECT_EQ(TXMLRestoreRegistry::RestoreRegistryFromXMLFile(file), written.size());
  TRegistry reg(HKEY_CURRENT_USER);
  for (const TSettingRow &row : TRegTavrin::Catalogue()) {
    const QString id = row.KeyPath().toLower() + "|" + row.ValueName().toLower();
    if (!written.contains(id))
      continue;
    ASSERT_TRUE(reg.OpenKeyReadOnly(row.KeyPath())) << id.toStdString();
    // Numbers were noted as int and texts as QString, so the noted type selects the matching read.
    if (written[id].typeId() == QMetaType::Int)
      EXPECT_EQ(reg.ReadInteger(row.ValueName()), written[id].toInt()) << id.toStdString();
    else
      EXPECT_EQ(reg.ReadString(row.ValueName()), written[id].toString()) << id.toStdString();
    reg.CloseKey();
  }
}

// A file from outside can only put back known settings of the product; it cannot reach other keys, invent
// values, change a value's kind, overwrite credentials or point folders at paths that do not exist here.
TEST(DumpRegistry, CraftedRestoreStaysInsideTheProduct)
{
  ClearProductKey();
  const QString p = Product();
  // Takes the first text row and the first integer row below the product key. Path values are
  // passed over, because their restore also depends on what exists on the disk.
  const TSettingRow *text = nullptr;
  const TSettingRow *number = nullptr;
  for (const TSettingRow &row : TRegTavrin::Catalogue()) {
    if (!row.KeyPath().startsWith(TRegTavrin::ProductKey(), Qt::CaseInsensitive) || TXMLRestoreRegistry::IsPathValue(row.ValueName()))
      continue;
    if (!text && row.Type == TSettingType::Text)
      text = &row;
    if (!number && row.Type == TSettingType::Integer)
      number = &row;
  }
  ASSERT_TRUE(text && number);
  QString textKey = text->KeyPath(), numberKey = number->KeyPath();
  while (textKey.endsWith('\\'))
    textKey.chop(1);
  while (numberKey.endsWith('\\'))
    numberKey.chop(1);
  {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(p + "\\Preferences", true));
    // Both values exist beforehand: one is named in the document with a folder that does not
    // exist, the other is not named at all. Neither may change.
    reg.WriteString("Template Root", "/kept/root");
    reg.WriteString("Untouched", "stays");
  }
  // The names go into double-quoted attributes, so quotes have to be escaped along with the markup
  // characters.
  auto esc = [](const QString &s) { return s.toHtmlEscaped(); };
  const QString crafted =
      "<settings>"
      "<key name=\"\\Software\\Other Vendor\"><regvalue name=\"Evil\" type=\"1\" value=\"x\"/>"
      "  <key name=\"" + esc(textKey) + "\"><regvalue name=\"" + esc(text->ValueName()) + "\" type=\"1\" value=\"restored\"/></key>"
      "</key>"
      "<key name=\"" + esc(p) + "\\..\\..\\Escape\"><regvalue name=\"" + esc(text->ValueName()) + "\" type=\"1\" value=\"x\"/></key>"
      "<key name=\"" + esc(p) + "\\Preferences\">"
      "  <regvalue name=\"Invented\" type=\"1\" value=\"x\"/>"
      "  <regvalue name=\"DatabasePassword\" type=\"1\" value=\"stolen\"/>"
      "  <regvalue name=\"Template Root\" type=\"1\" value=\"/no/such/folder\"/>"
      "</key>"
      "<key name=\"" + esc(numberKey) + "\"><regvalue name=\"" + esc(number->ValueName()) + "\" type=\"1\" value=\"7\"/>"
      "  <regvalue name=\"" + esc(number->ValueName()) + "\" type=\"3\" value=\"12x\"/></key>"
      "<key name=\"" + esc(p) + "\\NewKey\"><regvalue name=\"" + esc(text->ValueName()) + "\" type=\"1\" value=\"x\"/></key>"
      "</settings>";
  const QString file = test::MakeTempDir() + "/crafted.xml";
  test::WriteAll(file, crafted.toUtf8());
  // The two are the text "restored" and the number entry of type 3. The text counts although its
  // key is nested in a foreign one, as it carries its own full path. The entry that offers the
  // number as type 1 is refused for its kind.
  EXPECT_EQ(TXMLRestoreRegistry::RestoreRegistryFromXMLFile(file), 2);

  TRegistry reg(HKEY_CURRENT_USER);
  EXPECT_FALSE(reg.KeyExists("\\Software\\Other Vendor"));
  EXPECT_FALSE(reg.KeyExists(p + "\\NewKey"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Escape"));
  ASSERT_TRUE(reg.OpenKeyReadOnly(textKey));
  EXPECT_EQ(reg.ReadString(text->ValueName()), "restored");
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly(numberKey));
  // The value keeps its integer kind; the text "7" did not replace it.
  EXPECT_EQ(reg.GetDataType(number->ValueName()), rdInteger);
  EXPECT_EQ(reg.ReadInteger(number->ValueName()), -1);  // "12x" is not a number
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly(p + "\\Preferences"));
  EXPECT_FALSE(reg.ValueExists("Invented"));
  EXPECT_FALSE(reg.ValueExists("DatabasePassword"));
  EXPECT_EQ(reg.ReadString("Template Root"), "/kept/root");
  EXPECT_EQ(reg.ReadString("Untouched"), "stays");

  // The document breaks off inside an open element; nothing is restored and the count is 0.
  test::WriteAll(file, "<settings><key name=\"x\">");
  EXPECT_EQ(TXMLRestoreRegistry::RestoreRegistryFromXMLFile(file), 0);
}
