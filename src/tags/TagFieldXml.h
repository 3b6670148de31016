#pragma once

#include <QByteArray>
#include <QString>

namespace tavrin {

// Subtrack XML as it may stand inside an export: parsed (no entities, no network) and written out again
// without its declaration, non-ASCII as character references; text that does not parse is escaped instead.
QString SubtracksXMLContent(const QString &AContent);

// The export lines of the two field kinds that every native tag writes alike: subtracks (XML of their own,
// embedded as it stands, without its declaration) and lyrics (escaped, line breaks kept).
QString SubtracksFieldXML(const QByteArray &AKey, const QString &AContent);
QString LyricsFieldXML(const QByteArray &AKey, const QString &AContent);

} // namespace tavrin
