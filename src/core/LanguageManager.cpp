/*
 * Reads single values out of language files, parsing the XML afresh at each call and keeping
 * nothing in between.
 */
#include "core/LanguageManager.h"

#include "core/TavrinTranslationEngine.h"
#include "platform/xml/Xml.h"

namespace tavrin {

QString TLanguageManager::GetActiveLanguage(const QString &languageFile)
{
  xml::XmlDocument doc;
  if (!doc.LoadFile(languageFile))
    return QString();
  // The third element of the header: `language` inside `metadata`.
  const QList<xml::XmlNode> header = doc.DocumentElement().FirstChildElement().ChildElements();
  // The element is taken by its position, not its name, so the order of the header's children
  // matters. Fewer than three give an empty text.
  return header.size() >= 3 ? header[2].Text() : QString();
}

QString TLanguageManager::GetActiveLanguageBugString(const TTavrinTranslationEngine &engine)
{
  xml::XmlDocument doc;
  if (!doc.LoadFile(engine.ActiveFilename()))
    return QString();
  // Both values are found by path here, so their place within metadata does not matter.
  return doc.SelectSingleNode(QStringLiteral("//project/metadata/language")).Text() + QStringLiteral(" (modified: ") +
         doc.SelectSingleNode(QStringLiteral("//project/metadata/modified")).Text() + QStringLiteral(")");
}

void TLanguageManager::LoadLanguageFile(const QString &languageFile, QString &stringsFile)
{
  xml::XmlDocument doc;
  if (!doc.LoadFile(languageFile))
    return;
  for (const xml::XmlNode &c : doc.DocumentElement().FirstChildElement().ChildElements())
    if (c.Name() == QLatin1String("strings")) {
      // The first match wins; later "strings" elements are not looked at.
      stringsFile = c.Attribute(QStringLiteral("filename"));
      return;
    }
}

} // namespace tavrin
