#include "core/translation/LanguageManager.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"
#include "platform/xml/Xml.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace tavrin {

QString TLanguageManager::NativeLanguageFile(const QString &programFile)
{
  return QDir(QFileInfo(programFile).absolutePath()).filePath(QStringLiteral("Languages/native.xml"));
}

QString TLanguageManager::GetLanguageFile(const QString &programFile)
{
  const QString native = NativeLanguageFile(programFile);
  const QString name = QStringLiteral("Active Language File");
  QString path;
  try {
    std::lock_guard<std::recursive_mutex> guard(TRegistryHives::Instance().Lock());
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), false)) {
      if (reg.ValueExists(name)) {
        path = reg.ReadString(name);
      } else {
        path = native;
        reg.WriteString(name, path);
      }
    }
  } catch (const Exception &) {
    path.clear();  // a value of the wrong kind counts as none
  }
  return !path.isEmpty() && QFileInfo(path).isFile() ? path : native;
}

QString TLanguageManager::GetActiveLanguage(const QString &languageFile)
{
  xml::XmlDocument doc;
  if (!doc.LoadOutsideFile(languageFile))
    return QString();
  // The third element of the header: `language` inside `metadata`.
  const QList<xml::XmlNode> header = doc.DocumentElement().FirstChildElement().ChildElements();
  return header.size() >= 3 ? header[2].Text() : QString();
}

QString TLanguageManager::GetActiveLanguageBugString(const TTavrinTranslationEngine &engine)
{
  xml::XmlDocument doc;
  if (!doc.LoadOutsideFile(engine.ActiveFilename()))
    return QString();
  return doc.SelectSingleNode(QStringLiteral("//project/metadata/language")).Text() + QStringLiteral(" (modified: ") +
         doc.SelectSingleNode(QStringLiteral("//project/metadata/modified")).Text() + QStringLiteral(")");
}

void TLanguageManager::LoadLanguageFile(const QString &languageFile, QString &stringsFile)
{
  xml::XmlDocument doc;
  if (!doc.LoadOutsideFile(languageFile))
    return;
  for (const xml::XmlNode &c : doc.DocumentElement().FirstChildElement().ChildElements())
    if (c.Name() == QLatin1String("strings")) {
      stringsFile = c.Attribute(QStringLiteral("filename"));
      return;
    }
}

} // namespace tavrin
