#include "musicinfo/editors/MIBHtmlDocument.h"

#include "services/musicinfo/pipeline/MIBHtmlSanitizer.h"
#include "services/musicinfo/pipeline/MIBPageLinks.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <vector>

namespace tavrin {

namespace {

// What a fragment's text is wrapped in, outermost first: the link, then b, i, u.
struct TMIBTag
{
  QString Open;
  QString Close;
  bool operator==(const TMIBTag &) const = default;
};

QString EscapedText(const QString &AText)
{
  QString out;
  out.reserve(AText.size());
  for (const QChar c : AText) {
    switch (c.unicode()) {
    case '&':
      out += QLatin1String("&amp;");
      break;
    case '<':
      out += QLatin1String("&lt;");
      break;
    case '>':
      out += QLatin1String("&gt;");
      break;
    case '"':
      out += QLatin1String("&quot;");
      break;
    case 0x00A0:
      out += QLatin1String("&nbsp;");
      break;
    case 0x0097:
      out += QLatin1Char('-');
      break;
    case 0x2028:  // a line break inside the paragraph
      out += QLatin1String("<br>");
      break;
    default:
      out += c;
    }
  }
  return out;
}

// The stored address of a link in the document: the program's command links in their stored form, web
// addresses as they are; empty for anything else.
QString StoredHref(const QString &AHref)
{
  TMIBCommandLink link;
  if (ParseMIBCommandUrl(QUrl(AHref), link) || ParseMIBStoredLink(AHref, link))
    return MIBStoredLink(link);
  const QUrl url(AHref);
  if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
    return AHref;
  return QString();
}

std::vector<TMIBTag> TagsOf(const QTextCharFormat &AFormat)
{
  std::vector<TMIBTag> tags;
  const QString href = AFormat.isAnchor() ? StoredHref(AFormat.anchorHref()) : QString();
  if (!href.isEmpty())
    tags.push_back({QStringLiteral("<a href=\"%1\">").arg(EscapedText(href)), QStringLiteral("</a>")});
  if (AFormat.fontWeight() > QFont::Normal)
    tags.push_back({QStringLiteral("<b>"), QStringLiteral("</b>")});
  if (AFormat.fontItalic())
    tags.push_back({QStringLiteral("<i>"), QStringLiteral("</i>")});
  // A link is shown underlined; that is no underline of the text's own.
  if (AFormat.fontUnderline() && !AFormat.isAnchor())
    tags.push_back({QStringLiteral("<u>"), QStringLiteral("</u>")});
  return tags;
}

QString BlockHtml(const QTextBlock &ABlock)
{
  QString out;
  std::vector<TMIBTag> open;
  const auto closeTo = [&](size_t AKeep) {
    while (open.size() > AKeep) {
      out += open.back().Close;
      open.pop_back();
    }
  };
  for (QTextBlock::iterator it = ABlock.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (!fragment.isValid())
      continue;
    const std::vector<TMIBTag> wanted = TagsOf(fragment.charFormat());
    size_t same = 0;
    while (same < open.size() && same < wanted.size() && open[same] == wanted[same])
      ++same;
    closeTo(same);
    for (size_t i = same; i < wanted.size(); ++i) {
      out += wanted[i].Open;
      open.push_back(wanted[i]);
    }
    QString text = fragment.text();
    text.remove(QChar::ObjectReplacementCharacter);  // pictures are not kept
    out += EscapedText(text);
  }
  closeTo(0);
  return out;
}

} // namespace

void LoadMIBStoredHtml(QTextDocument &ADocument, const QString &AStored)
{
  // Older texts hold a lone "&nbsp" for "nothing".
  if (AStored.trimmed() == QLatin1String("&nbsp"))
    ADocument.setHtml(QString());
  else
    ADocument.setHtml(TMIBHtmlSanitizer::Sanitize(AStored));
}

QString MIBStoredHtml(const QTextDocument &ADocument)
{
  if (ADocument.toPlainText().trimmed().isEmpty())
    return QString();
  // Empty paragraphs at the end (a text file's last line break) add nothing.
  std::vector<QTextBlock> blocks;
  for (QTextBlock block = ADocument.firstBlock(); block.isValid(); block = block.next())
    blocks.push_back(block);
  while (blocks.size() > 1 && blocks.back().text().trimmed().isEmpty())
    blocks.pop_back();
  if (blocks.size() == 1)
    return BlockHtml(blocks.front());
  QString out;
  for (const QTextBlock &block : blocks)
    out += QStringLiteral("<p>") + BlockHtml(block) + QStringLiteral("</p>");
  return out;
}

} // namespace tavrin
