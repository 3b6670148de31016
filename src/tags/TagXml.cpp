#include "tags/TagXml.h"

namespace tavrin {

// Same rules as the XML helper's PrepareXMLString with its default options; kept here until the tag library
// can link that helper.
QString TagXmlEscape(const QString &AText)
{
  QString result;
  result.reserve(AText.size() + 16);
  for (const QChar ch : AText) {
    const char16_t u = ch.unicode();
    switch (u) {
    case u'&': result += QLatin1String("&amp;"); break;
    case u'<': result += QLatin1String("&lt;"); break;
    case u'>': result += QLatin1String("&gt;"); break;
    case u'\'': result += QLatin1String("&apos;"); break;
    case u'"': result += QLatin1String("&quot;"); break;
    case u'@': result += QLatin1String("&#64;"); break;
    default:
      if (u < 32)
        break;
      if (u > 127)
        result += QStringLiteral("&#%1;").arg(int(u));
      else
        result += ch;
    }
  }
  return result;
}

} // namespace tavrin
