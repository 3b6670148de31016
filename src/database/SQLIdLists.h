#pragma once

// Lists of ids go into IN lists in pieces of a bounded size, never as one statement of any length. Only the
// program's own integers reach the text: a list handed over as text ("12,13,15") is parsed first and anything
// else in it dropped, so no piece can carry other SQL.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tavrin::sqlids {

inline constexpr int kBatchSize = 6000;

// The whole numbers of a comma-separated text, in order; anything else is dropped.
std::vector<qint64> ParseIds(QStringView AIds);

// The ids joined by commas, at most ABatch in each piece.
QStringList Batches(const std::vector<int32_t> &AIds, int ABatch = kBatchSize);
// The same from a comma-separated text of ids.
QStringList Batches(const QString &AIds, int ABatch = kBatchSize);

// Cuts at the first comma at or after character `position` (1-based) of what is left, as often as needed;
// each piece is a comma list of the whole numbers in it. Empty pieces are left out.
QStringList Pieces(const QString &ids, int position);
// The same for a list of numbers.
QStringList Pieces(const QList<int> &ids, int position);

} // namespace tavrin::sqlids
