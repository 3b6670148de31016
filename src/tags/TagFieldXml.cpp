#include "tags/TagFieldXml.h"

#include "foundation/QWJXMLHelper.h"
#include "platform/xml/Xml.h"

namespace tavrin {

namespace {

// Writes the elements, attributes and text of a document out again; what the parser did not report (the
// declaration, a document type with its entities, comments) is left out, and no entity is expanded.
class TRewriter : public xml::SaxHandler
{
public:
  QString Text;
  bool NonAsciiName = false;

  void StartElement(const QString &AName, const QList<xml::Attribute> &AAttributes) override
  {
    Name(AName);
    Text += QLatin1Char('<') + AName;
    for (const xml::Attribute &attribute : AAttributes) {
      Name(attribute.Name);
      Text += QLatin1Char(' ') + attribute.Name + QStringLiteral("=\"") + Escape(attribute.Value) + QLatin1Char('"');
    }
    Text += QLatin1Char('>');
  }
  void Characters(const QString &AText) override { Text += Escape(AText); }
  void EndElement(const QString &AName) override { Text += QStringLiteral("</") + AName + QLatin1Char('>'); }

private:
  void Name(const QString &AName)
  {
    for (const QChar c : AName)
      if (c.unicode() >= 0x80)
        NonAsciiName = true;
  }
  static QString Escape(const QString &AText)
  {
    QString result;
    for (const char32_t c : AText.toUcs4()) {
      switch (c) {
      case '<': result += QStringLiteral("&lt;"); break;
      case '>': result += QStringLiteral("&gt;"); break;
      case '&': result += QStringLiteral("&amp;"); break;
      case '"': result += QStringLiteral("&quot;"); break;
      case '\'': result += QStringLiteral("&apos;"); break;
      default:
        if (c < 0x80)
          result += QChar(char16_t(c));
        else
          result += QStringLiteral("&#%1;").arg(quint32(c));
      }
    }
    return result;
  }
};

} // namespace

QString SubtracksXMLContent(const QString &AContent)
{
  if (AContent.trimmed().isEmpty())
    return {};
  TRewriter rewriter;
  xml::ParseError error;
  // Character references cannot stand in names: a document with non-ASCII names goes in escaped.
  if (xml::SaxParse(AContent.toUtf8(), rewriter, &error, true) && !rewriter.NonAsciiName && !rewriter.Text.isEmpty())
    return rewriter.Text;
  return TQWJXMLHelper::PrepareXMLString(AContent);
}

QString SubtracksFieldXML(const QByteArray &AKey, const QString &AContent)
{
  return QStringLiteral("  <TagField name=\"%1\" description=\"\">%2</TagField>")
      .arg(QString::fromLatin1(AKey.toUpper()), SubtracksXMLContent(AContent));
}

QString LyricsFieldXML(const QByteArray &AKey, const QString &AContent)
{
  return QStringLiteral("  <TagField name=\"%1\" language=\"\" description=\"\" content=\"%2\"/>")
      .arg(QString::fromLatin1(AKey.toUpper()), TQWJXMLHelper::PrepareXMLStringWithBR(AContent));
}

} // namespace tavrin
