#include "foundation/QWJXMLHelper.h"
#include "foundation/xmlParserMS.h"
#include "platform/xml/Xml.h"

#include <cstdlib>

// Outside XML reaches the tree parser and the DOM; the escaping must be undone exactly by the unescaping, and
// whatever it gives must parse as element text and as an attribute.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace tavrin;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const QString text = QString::fromUtf8(bytes);

  TxmlParserMS parser;
  parser.Parse(text);
  xml::XmlDocument doc;
  doc.LoadBytes(bytes);
  (void)doc.SelectNodes(QStringLiteral("//*[@id]"));

  // What the escaping keeps: every character XML can hold, except the controls below the space.
  QString kept;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      kept += text[i];
      kept += text[++i];
      continue;
    }
    const char16_t c = text[i].unicode();
    if (c >= 32 && !text[i].isSurrogate() && c != 0xFFFE && c != 0xFFFF)
      kept += text[i];
  }
  const QString escaped = TQWJXMLHelper::PrepareXMLString(text);
  if (TQWJXMLHelper::UnPrepareXMLString(escaped) != kept)
    std::abort();
  auto root = parser.Parse(QStringLiteral("<a v=\"%1\">%1</a>").arg(escaped));
  if (!root || root->Value() != kept || root->GetAttribute(QStringLiteral("v")) != kept)
    std::abort();
  if (TQWJXMLHelper::DecodeUTF8(TQWJXMLHelper::EncodeUTF8(kept)) != kept)
    std::abort();
  return 0;
}
