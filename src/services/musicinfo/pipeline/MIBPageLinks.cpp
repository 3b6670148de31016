/*
 * Translates a link between its stored script form, a member with its argument, and the address of
 * the command scheme. Both readers accept only the members that IsMIBLinkMember lists, and they
 * fill the caller's link only after the whole text has passed. The two writers don't check the
 * member, so an unlisted one yields an address that the readers refuse.
 */
#include "services/musicinfo/pipeline/MIBPageLinks.h"

#include <QUrlQuery>

namespace tavrin {

bool IsMIBLinkMember(const QString &AMember)
{
  static const char *const kMembers[] = {"ShowArtist", "ShowAlbumLink", "ShowGenre", "ShowYear", "ShowLabel"};
  for (const char *m : kMembers)
    if (AMember == QLatin1String(m))
      return true;
  return false;
}

bool ParseMIBStoredLink(const QString &AHref, TMIBCommandLink &ALink)
{
  // A javascript: address is percent-decoded before it runs ("%25" is how a stored argument holds "%").
  const QString text = QString::fromUtf8(QByteArray::fromPercentEncoding(AHref.trimmed().toUtf8()));
  static const QLatin1String kScheme("javascript:");
  if (!text.startsWith(kScheme, Qt::CaseInsensitive))
    return false;
  qsizetype i = kScheme.size();
  while (i < text.size() && text[i].isSpace())
    ++i;
  static const QLatin1String kObject("window.external.");
  // Unlike the scheme, the object and member names are compared with case, as script names are.
  if (text.mid(i, kObject.size()) != kObject)
    return false;
  i += kObject.size();
  const qsizetype open = text.indexOf(QLatin1Char('('), i);
  if (open < 0)
    return false;
  const QString member = text.mid(i, open - i);
  if (!IsMIBLinkMember(member))
    return false;
  i = open + 1;
  if (i >= text.size() || (text[i] != QLatin1Char('\'') && text[i] != QLatin1Char('"')))
    return false;
  const QChar quote = text[i++];
  QString argument;
  for (;; ++i) {
    if (i >= text.size())
      return false;
    const QChar c = text[i];
    if (c == quote)
      break;
    if (c == QLatin1Char('\\')) {
      // The character after a backslash is taken as it stands: \' gives an apostrophe and \n gives
      // the letter n, not a line break. A backslash at the very end refuses the link.
      if (++i >= text.size())
        return false;
      argument += text[i];
    } else {
      argument += c;
    }
  }
  ++i;
  if (i >= text.size() || text[i] != QLatin1Char(')'))
    return false;
  ++i;
  if (i < text.size() && text[i] == QLatin1Char(';'))
    ++i;
  if (i != text.size())
    return false;
  ALink.Member = member;
  ALink.Argument = argument;
  return true;
}

QString MIBStoredLink(const TMIBCommandLink &ALink)
{
  QString argument = ALink.Argument;
  // Backslashes must be doubled first; done later, this would also double those put before the
  // apostrophes.
  argument.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
      .replace(QLatin1Char('\''), QLatin1String("\\'"))
      .replace(QLatin1Char('%'), QLatin1String("%25"));
  return QStringLiteral("JavaScript: window.external.%1('%2');").arg(ALink.Member, argument);
}

QUrl MIBCommandUrl(const TMIBCommandLink &ALink)
{
  QUrl url;
  url.setScheme(QLatin1String(kMIBCommandScheme));
  url.setPath(ALink.Member);
  QUrlQuery query;
  // Encoding the argument beforehand keeps "&", "=" and "#" from splitting the query: "R&B"
  // travels as a=R%26B.
  query.addQueryItem(QStringLiteral("a"), QString::fromLatin1(QUrl::toPercentEncoding(ALink.Argument)));
  url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return url;
}

bool ParseMIBCommandUrl(const QUrl &AUrl, TMIBCommandLink &ALink)
{
  if (!AUrl.isValid() || AUrl.scheme() != QLatin1String(kMIBCommandScheme) || !IsMIBLinkMember(AUrl.path()))
    return false;
  const QUrlQuery query(AUrl);
  if (!query.hasQueryItem(QStringLiteral("a")))
    return false;
  ALink.Member = AUrl.path();
  ALink.Argument = query.queryItemValue(QStringLiteral("a"), QUrl::FullyDecoded);
  return true;
}

} // namespace tavrin
