#pragma once

// Lists of ids that callers hand over as text ("12,13,15") go into IN lists in pieces of about a given length.
// Only whole numbers pass: anything else in the text is dropped, so no piece can carry other SQL.

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::sqlids {

// Cuts at the first comma at or after character `position` (1-based) of what is left, as often as needed;
// each piece is a comma list of the whole numbers in it. Empty pieces are left out.
QStringList Pieces(const QString &ids, int position);
// The same for a list of numbers.
QStringList Pieces(const QList<int> &ids, int position);

} // namespace tavrin::sqlids
