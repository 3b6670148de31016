#pragma once

// The addresses of the music-information pages. Pages are served from the page scheme (the private temporary
// folder and the active skin folder only); a link that calls the program names one of the five page members
// and its argument in the command scheme, which the view hands to its allow-list, never to a script.
//
//   MIBCommandUrl("ShowArtist", "Squid_Ink")   // "tavrin-cmd:ShowArtist?Squid_Ink", percent-encoded
//   ParseMIBStoredLink("JavaScript: window.external.ShowArtist('Abba');", link)   // true, ShowArtist / Abba

#include <QString>
#include <QUrl>

namespace tavrin {

inline constexpr char kMIBPageScheme[] = "tavrin-page";
inline constexpr char kMIBCommandScheme[] = "tavrin-cmd";

struct TMIBCommandLink
{
  QString Member;    // ShowArtist, ShowAlbumLink, ShowGenre, ShowYear or ShowLabel
  QString Argument;  // unescaped
};

// The five members a stored link may call.
bool IsMIBLinkMember(const QString &AMember);
// Reads the stored link form "JavaScript: window.external.<member>('<argument>');" strictly: the scheme in any
// case, one of the five members, one argument in apostrophes or quotation marks with backslash escapes, an
// optional semicolon and nothing else.
bool ParseMIBStoredLink(const QString &AHref, TMIBCommandLink &ALink);
// The stored form of a link, as the editors write it: the argument in apostrophes, its backslashes and
// apostrophes escaped with a backslash and "%" written "%25", so that any name stays one string argument.
//   MIBStoredLink({"ShowArtist", "Rock 'n' Roll"})   // "JavaScript: window.external.ShowArtist('Rock \'n\' Roll');"
QString MIBStoredLink(const TMIBCommandLink &ALink);
// The command scheme's address of a link, and back (false for anything else).
QUrl MIBCommandUrl(const TMIBCommandLink &ALink);
bool ParseMIBCommandUrl(const QUrl &AUrl, TMIBCommandLink &ALink);

} // namespace tavrin
