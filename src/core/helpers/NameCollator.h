#pragma once

// How the program orders names (artists, albums, genres, first letters) wherever it sorts them itself: by the
// program's locale, ignoring case, the same whatever the database engine would have done.

#include <QCollator>
#include <QStringList>

namespace tavrin {

QCollator NameCollator();
// Sorts the list by NameCollator; names that compare equal keep their order.
void SortNames(QStringList &ANames);

} // namespace tavrin
