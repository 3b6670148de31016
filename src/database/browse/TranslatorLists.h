#pragma once

// Lookups in the aligned lists of the translators: names and ids ignore case, and an empty text is never found
// (empty ids and missing names are gaps, not entries).

#include <QString>
#include <QStringList>

namespace tavrin::translatorlists {

inline int IndexOf(const QStringList &list, const QString &text)
{
  if (text.isEmpty())
    return -1;
  for (int i = 0; i < list.size(); ++i)
    if (list[i].compare(text, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// The item at the index; empty beyond the list, so that lists of different lengths stay aligned.
inline QString At(const QStringList &list, int index)
{
  return index >= 0 && index < list.size() ? list[index] : QString();
}

} // namespace tavrin::translatorlists
