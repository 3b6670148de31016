#include "tags/TagFieldXml.h"

#include "core/QWJXMLHelper.h"

namespace tavrin {

QString SubtracksFieldXML(const QByteArray &AKey, const QString &AContent)
{
  QString content = AContent;
  const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  const qsizetype at = content.indexOf(declaration);
  if (at >= 0)
    content.remove(at, declaration.size());
  return QStringLiteral("  <TagField name=\"%1\" description=\"\">%2</TagField>")
      .arg(QString::fromLatin1(AKey.toUpper()), content);
}

QString LyricsFieldXML(const QByteArray &AKey, const QString &AContent)
{
  return QStringLiteral("  <TagField name=\"%1\" language=\"\" description=\"\" content=\"%2\"/>")
      .arg(QString::fromLatin1(AKey.toUpper()), TQWJXMLHelper::PrepareXMLStringWithBR(AContent));
}

} // namespace tavrin
