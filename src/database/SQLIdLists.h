#pragma once

// Lists of ids go into IN lists in pieces of a bounded size, never as one statement of any length. Only the
// program's own integers reach the text: a comma-separated list is parsed first and anything else dropped.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tavrin::sqlids {

inline constexpr int kBatchSize = 6000;

// The ids joined by commas, at most ABatch in each piece.
QStringList Batches(const std::vector<int32_t> &AIds, int ABatch = kBatchSize);
// The same from a comma-separated text of ids.
QStringList Batches(const QString &AIds, int ABatch = kBatchSize);

} // namespace tavrin::sqlids
