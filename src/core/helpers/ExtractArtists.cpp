/*
 * Splits an artist text into artists and the commands that join them, by the rules of the
 * TExtractArtistsListHandler singleton. The constructor runs Split at once: the text becomes
 * tokens, tokens become artists and commands, and artists holding commas or slashes are divided
 * further. Both result lists are filled in step, so the command at an index stands before the
 * artist at that index; the two string methods rely on this. The rules are read only during
 * construction, so they must be loaded earlier, and a later change of them leaves existing objects
 * as they are.
 */
#include "core/helpers/ExtractArtists.h"

#include "core/helpers/ExtractArtistsListHandler.h"

namespace tavrin {

namespace {

// Parts between separators, trimmed; an empty part between two separators stays, a trailing one adds none.
QStringList Parts(const QString &text, QChar separator)
{
  QStringList parts = text.split(separator);
  if (parts.size() > 1 && parts.last().trimmed().isEmpty())
    parts.removeLast();
  for (QString &part : parts)
    part = part.trimmed();
  return parts;
}

} // namespace

TExtractArtistsClass::TExtractArtistsClass(const QString &AString) : FWorkString(AString)
{
  Split();
}

void TExtractArtistsClass::Split()
{
  const TExtractArtistsListHandler &rules = TExtractArtistsListHandler::GetInstance();
  // A text that is an excluded name as a whole leaves both lists empty, so FullString gives an
  // empty text here.
  if (rules.IsExcluded(FWorkString))
    return;

  // Tokens: one word each, except an excluded name at the front of what is left, which stays whole.
  QStringList tokens;
  QString rest = FWorkString.trimmed();
  while (rest.contains(QLatin1Char(' '))) {
    for (int e = 0; e < rules.ExcludeCount(); ++e) {
      const QString exclude = rules.GetExcludeCommand(e);
      if (rest.toLower().startsWith(exclude.toLower())) {
        tokens.append(exclude.trimmed());
        rest.remove(rest.indexOf(exclude, 0, Qt::CaseInsensitive), exclude.size());
        rest = rest.trimmed();
        break;
      }
    }
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    if (blank < 0) {
      // The excluded name was followed by nothing or by a single word. The empty token only adds a
      // blank that trimming takes off, and the loop ends because no blank is left in the rest.
      tokens.append(QString());
      continue;
    }
    tokens.append(rest.left(blank + 1).trimmed());
    rest = rest.mid(blank + 1).trimmed();
  }
  tokens.append(rest.trimmed());

  // Words between commands make one artist.
  QStringList artists, commands;
  QString artist;
  for (const QString &token : std::as_const(tokens)) {
    if (rules.IsCommand(token)) {
      // Added even when no word came before the command, so that artists and commands keep
      // matching positions.
      artists.append(artist.trimmed());
      commands.append(rules.GetProperCommandString(token).trimmed());
      artist.clear();
    } else {
      artist += QLatin1Char(' ') + token;
    }
  }
  if (!artist.isEmpty())
    artists.append(artist.trimmed());
  // Shifts the commands by one: "A ft. B" has the artists A and B and the one command "feat.",
  // which must stand at B's index 1.
  commands.prepend(QString());

  // Commas and slashes inside an artist (not an excluded name) separate artists too.
  QStringList newArtists, newCommands;
  for (qsizetype i = 0; i < artists.size(); ++i) {
    const QString &name = artists[i];
    const QString command = i < commands.size() ? commands[i] : QString();
    // Tested before the separators, otherwise "Earth, Wind & Fire" would be cut at its comma.
    if (rules.IsExcluded(name)) {
      newCommands.append(command);
      newArtists.append(name);
    } else if (name.contains(QLatin1Char(','))) {
      const QStringList parts = Parts(name, QLatin1Char(','));
      for (qsizetype j = 0; j < parts.size(); ++j) {
        // The command of the whole name goes to its first part, the others get a comma: "A, B
        // feat. C" gives A, B, C with "", ",", "feat.".
        if (newCommands.isEmpty())
          newCommands.append(QString());
        else if (j > 0 || i >= commands.size())
          newCommands.append(QStringLiteral(","));
        else
          newCommands.append(command);
        newArtists.append(parts[j]);
      }
    } else if (name.contains(QLatin1Char('/'))) {
      for (const QString &part : Parts(name, QLatin1Char('/'))) {
        newCommands.append(newCommands.isEmpty() ? QString() : QStringLiteral("/"));
        newArtists.append(part);
      }
    } else {
      newCommands.append(command);
      newArtists.append(name);
    }
  }
  FArtistList = newArtists;
  FCommandList = newCommands;
}

QString TExtractArtistsClass::FullString() const
{
  QString result;
  for (qsizetype i = 0; i < FArtistList.size(); ++i)
    result += QLatin1Char(' ') + FCommandList.value(i).trimmed() + QLatin1Char(' ') + FArtistList[i].trimmed();
  return result.trimmed();
}

QString TExtractArtistsClass::FullStringForSave() const
{
  QString result;
  for (qsizetype i = 0; i < FArtistList.size(); ++i)
    result += FCommandList.value(i) + QLatin1Char('|') + FArtistList[i] + QLatin1Char('|');
  return result;
}

} // namespace tavrin
