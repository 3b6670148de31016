/*
 * Turns the registry tree below the product key into nested XML elements and writes such a text
 * back. DumpKey walks the tree through one shared TRegistry and asks IsCredential about a value
 * before reading it. On the way back Restorer walks the elements and puts a value through a row of
 * checks, the settings catalogue among them, before it touches the registry. Both directions hold
 * the lock of TRegistryHives from the first key to the last, and both leave credentials alone.
 */
#include "core/settings/DumpRegistry.h"

#include "foundation/QWJXMLHelper.h"
#include "core/settings/RegTavrin.h"
#include "foundation/SmallRoutines.h"
#include "platform/registry/Registry.h"
#include "platform/xml/Xml.h"

#include <QFileInfo>
#include <QStringList>

#include <mutex>

namespace tavrin {

namespace {

// Compared without case and under whatever key they stand; IsCredential adds the password rows of
// the catalogue to them.
const char *const kCredentialValues[] = {"DatabaseUserName", "DatabasePassword", "LastFMUsername",
                                         "LastFMPassword",   "Proxy USR",        "Proxy PWD",
                                         "TwitterUsername",  "TwitterPassword",  "pmp"};

// Values that name a file or folder: a dump from another computer must not bend them to paths that do not
// exist here.
const char *const kPathValues[] = {
    "FileBrowser", "MusicLibrary", "ArtistBrowser", "AlbumBrowser", "PlaylistBrowser", "SimpleSearch",
    "AlbumDetails", "Coverflow", "IPodBrowser", "Column File", "ALW Last Path", "MSSQL Backup Path",
    "Last Add Pic Path", "LastMovePath", "Active Album Browser Template", "Recent Restore Path",
    "Recent Backup Path", "Active Language File", "Copy Covers To Folder", "User Folder", "CDRip_OutputFolder",
    "Transcoder Temp Path", "Auto Enqueue Filename", "Active Custom File Template", "Active Subtrack Template",
    "Last Split Path", "Active CDRip Template", "VisDir", "VisPlugin", "Active Custom Template",
    "Active CustomCD Template", "TagExportSourceFolder", "TagExportDestFolder", "Active TrackDownload Template",
    "DeviceSync Template", "Temporary", "Recent Database", "Template Root", "Downloaded Pictures Paths",
    "ArtistBrowser PicPath", "Last Template", "Template Path", "RecentTemplate"};

// These numbers are written to the type attribute and read back from it, so a changed number would
// make existing dumps restore wrongly.
enum DumpType { dtText = 1, dtExpandText = 2, dtNumber = 3 };

// "\Software\Corvalenti Software\Tavrin 7" without the trailing backslash.
QString ProductKeyPath()
{
  QString k = TRegTavrin::ProductKey();
  while (k.endsWith(QLatin1Char('\\')))
    k.chop(1);
  return k;
}

// Brings different spellings of one key to the same text for comparing: "Software\X\" and
// "\SOFTWARE\X" both become "\software\x".
QString NormalKey(const QString &path)
{
  QString k = path;
  if (!k.startsWith(QLatin1Char('\\')))
    k.prepend(QLatin1Char('\\'));
  while (k.endsWith(QLatin1Char('\\')))
    k.chop(1);
  return k.toLower();  // the registry compares key names without case
}

// Each element carries the full path of its key, not just the last part, so the restore can judge
// a key without knowing its parents.
void DumpKey(TRegistry &reg, const QString &path, QStringList &lines)
{
  lines << QStringLiteral("<key name=\"%1\">").arg(TQWJXMLHelper::PrepareXMLString(path));
  if (!reg.OpenKeyReadOnly(path)) {
    lines << QStringLiteral("</key>");
    return;
  }
  for (const QString &name : reg.GetValueNames()) {
    if (TDumpRegistry::IsCredential(path, name))
      continue;
    int type;
    QString text;
    switch (reg.GetDataType(name)) {
    case rdString: type = dtText; text = reg.ReadString(name); break;
    case rdExpandString: type = dtExpandText; text = reg.ReadString(name); break;
    case rdInteger: type = dtNumber; text = QString::number(reg.ReadInteger(name)); break;
    default: continue;  // binary data and other kinds are left out
    }
    // An empty text is not dumped, so a restore leaves whatever value the user has under that
    // name.
    if (text.isEmpty())
      continue;
    lines << QStringLiteral("<regvalue name=\"%1\" type=\"%2\" value=\"%3\"/>")
                 .arg(TQWJXMLHelper::PrepareXMLString(name))
                 .arg(type)
                 .arg(TQWJXMLHelper::PrepareXMLString(text));
  }
  // The names are fetched before going down, because the recursive calls open other keys on the
  // same reg.
  const QStringList subKeys = reg.GetKeyNames();
  for (const QString &sub : subKeys)
    DumpKey(reg, path + QLatin1Char('\\') + sub, lines);
  lines << QStringLiteral("</key>");
}

// The catalogue row a dumped value may be written to, nullptr when the catalogue does not know it with that
// kind. Passwords are never restored.
const TSettingRow *KnownValue(const QString &keyPath, const QString &name, int type)
{
  const QString key = NormalKey(keyPath);
  for (const TSettingRow &row : TRegTavrin::Catalogue()) {
    if (row.ValueName().compare(name, Qt::CaseInsensitive) != 0 || NormalKey(row.KeyPath()) != key)
      continue;
    // The first row with this key and name decides: a Text row takes types 1 and 2, a numeric row
    // only 3, and a row of another kind refuses the value.
    switch (row.Type) {
    case TSettingType::Text: return type == dtText || type == dtExpandText ? &row : nullptr;
    case TSettingType::Flag:
    case TSettingType::Integer:
    case TSettingType::Byte:
    case TSettingType::Cardinal:
    case TSettingType::Colour: return type == dtNumber ? &row : nullptr;
    default: return nullptr;
    }
  }
  return nullptr;
}

// OpenKey holds the path Reg has open, so that neighbouring values of one key are written without
// opening it again.
struct Restorer
{
  TRegistry Reg{HKEY_CURRENT_USER};
  QString OpenKey;
  int Written = 0;

  void Value(const QString &keyPath, const xml::XmlNode &v)
  {
    const QString name = v.Attribute(QStringLiteral("name"));
    const QString value = v.Attribute(QStringLiteral("value"));
    bool ok = false;
    const int type = v.Attribute(QStringLiteral("type")).trimmed().toInt(&ok);
    if (!ok || !KnownValue(keyPath, name, type) || TDumpRegistry::IsCredential(keyPath, name))
      return;
    if ((type == dtText || type == dtExpandText) && TXMLRestoreRegistry::IsPathValue(name) && !QFileInfo::exists(value))
      return;
    if (OpenKey != keyPath) {
      Reg.CloseKey();
      // Cleared before the attempt: if the key does not open, the next value must not take it for
      // open.
      OpenKey.clear();
      if (!Reg.OpenKey(keyPath, true))
        return;
      OpenKey = keyPath;
    }
    if (type == dtNumber) {
      // Text that is not a number, such as "12x", is written as -1 and still counts as written.
      const int n = value.trimmed().toInt(&ok);
      Reg.WriteInteger(name, ok ? n : -1);
    } else {
      Reg.WriteString(name, value);
    }
    ++Written;
  }

  void Key(const xml::XmlNode &key)
  {
    const QString path = key.Attribute(QStringLiteral("name"));
    const QString normal = NormalKey(path);
    const QString product = NormalKey(ProductKeyPath());
    // The backslash keeps a sibling out: with a product key ending in "\tavrin 7", a key ending in
    // "\tavrin 70" begins with the same letters but is not below it.
    const bool mine = normal == product || normal.startsWith(product + QLatin1Char('\\'));
    for (const xml::XmlNode &child : key.ChildElements()) {
      // Nested keys are visited even below a foreign key, since each one is judged by its own full
      // path.
      if (child.Name() == QLatin1String("key"))
        Key(child);
      else if (child.Name() == QLatin1String("regvalue") && mine)
        Value(path, child);
    }
  }
};

} // namespace

bool TDumpRegistry::IsCredential(const QString &keyPath, const QString &valueName)
{
  for (const char *c : kCredentialValues)
    if (valueName.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
      return true;
  // Whatever the catalogue stores as a password is a credential too.
  const QString key = NormalKey(keyPath);
  for (const TSettingRow &row : TRegTavrin::Catalogue())
    if (row.Type == TSettingType::Password && row.ValueName().compare(valueName, Qt::CaseInsensitive) == 0 &&
        NormalKey(row.KeyPath()) == key)
      return true;
  return false;
}

bool TXMLRestoreRegistry::IsPathValue(const QString &valueName)
{
  for (const char *p : kPathValues)
    if (valueName == QLatin1String(p))
      return true;
  return false;
}

QString TDumpRegistry::DumpRegistry(bool base64)
{
  QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"), QStringLiteral("<settings>")};
  {
    std::lock_guard<std::recursive_mutex> guard(TRegistryHives::Instance().Lock());
    TRegistry reg(HKEY_CURRENT_USER);
    DumpKey(reg, ProductKeyPath(), lines);
  }
  lines << QStringLiteral("</settings>");
  const QString dump = lines.join(QLatin1String("\r\n"));
  return base64 ? StrToBase64(dump) : dump;
}

int TXMLRestoreRegistry::RestoreRegistryFromXMLFile(const QString &fileName)
{
  xml::XmlDocument doc;
  if (!doc.LoadOutsideFile(fileName))
    return 0;
  // Taken only after the file has been parsed, so loading it does not keep other users of the lock
  // waiting.
  std::lock_guard<std::recursive_mutex> guard(TRegistryHives::Instance().Lock());
  Restorer r;
  for (const xml::XmlNode &key : doc.DocumentElement().ChildElements())
    r.Key(key);
  r.Reg.CloseKey();
  return r.Written;
}

} // namespace tavrin
