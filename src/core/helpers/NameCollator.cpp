/*
 * Builds a case-insensitive collator and sorts name lists in place with it.
 */
#include "core/helpers/NameCollator.h"

#include <QLocale>

#include <algorithm>

namespace tavrin {

QCollator NameCollator()
{
  // The default locale is read at each call, so a later change reaches only new collators.
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

void SortNames(QStringList &ANames)
{
  const QCollator collator = NameCollator();
  std::stable_sort(ANames.begin(), ANames.end(),
                   [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

} // namespace tavrin
