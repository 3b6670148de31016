/*
 * Turns the stored artist text of a track into a list and the list back into text, for display or
 * for storage. Filling replaces the earlier list, and both output methods read it in order without
 * changing it. Order matters: the display text shows the first entry without its joining word.
 */
#include "core/helpers/MultipleArtists.h"

#include <QRegularExpression>
#include <QStringList>

namespace tavrin {

namespace {

// Lines as a string list cuts them: CR LF, CR or LF end a line; a break at the very end adds no empty line.
QStringList Lines(const QString &text)
{
  // CR LF stands first so that it counts as one break; "a\r\nb" gives two lines, not three.
  static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(kBreak);
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

} // namespace

void TMultipleArtists::AddItem(const QString &ACommand, const QString &AArtist, const QString &AArtistSortOrder)
{
  FList.push_back(std::make_unique<TMultipleArtistItem>(ACommand, AArtist,
                                                        AArtistSortOrder.isEmpty() ? AArtist : AArtistSortOrder));
}

void TMultipleArtists::PopulateFromTagData(const QString &AArtist, const QString &AArtistSortOrder,
                                           const QString &AData)
{
  Clear();
  if (AData.isEmpty()) {
    AddItem(QString(), AArtist, AArtistSortOrder);
    return;
  }
  QString text = AData;
  text.replace(QLatin1Char('|'), QLatin1Char('\n'));
  const QStringList lines = Lines(text);
  const qsizetype n = lines.size();
  // "B" and "B|" both give one line, which is taken as a guest of AArtist.
  if (n == 1) {
    AddItem(QString(), AArtist, AArtistSortOrder);
    AddItem(QStringLiteral("feat."), lines[0], QString());
  } else if (n == 2) {
    // The saved form of a single artist, "|A|", gives the lines "" and "A"; name and sort order
    // then come from the arguments.
    AddItem(QString(), AArtist, AArtistSortOrder);
  } else if (AData.count(QLatin1Char('|')) == 1) {
    // One bar alone gives at most two lines, so this case needs real line breaks in the text as
    // well.
    AddItem(QString(), AArtist, QString());
    AddItem(lines[0], lines[1], QString());
  } else {
    // "|A|feat.|B|" gives "", "A", "feat.", "B" and so two pairs; an odd line at the end becomes a
    // "feat." artist.
    for (qsizetype i = 0; i < n; i += 2) {
      if (i + 1 < n)
        AddItem(lines[i], lines[i + 1], QString());
      else
        AddItem(QStringLiteral("feat."), lines[i], QString());
    }
  }
}

QString TMultipleArtists::ContentString() const
{
  if (FList.empty())
    return QString();
  QString result = FList.front()->Artist();
  for (size_t i = 1; i < FList.size(); ++i) {
    const TMultipleArtistItem &item = *FList[i];
    if (item.Command() == QStringLiteral(","))
      result += QStringLiteral(", ") + item.Artist();
    else
      result += QLatin1Char(' ') + item.Command() + QLatin1Char(' ') + item.Artist();
  }
  return result;
}

QString TMultipleArtists::ContentStringForSave() const
{
  QString result;
  // The bar after the last artist does no harm on reading, as Lines drops the empty piece behind
  // it.
  for (const auto &item : FList)
    result += item->Command() + QLatin1Char('|') + item->Artist() + QLatin1Char('|');
  return result;
}

} // namespace tavrin
