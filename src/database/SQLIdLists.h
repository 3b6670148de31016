#pragma once

// Lists of ids go into IN lists in pieces of a bounded size, never as one statement of any length. Only the
// program's own integers reach the text: a list handed over as text ("12,13,15") is parsed first and anything
// else in it dropped, so no piece can carry other SQL.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace tavrin {
class TAdoConnection;
class TAdoRecordset;
class TAdoRow;
} // namespace tavrin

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

// The rows of a statement for a list of ids, read in pieces: AStatement holds "%1" for a comma list of at most
// ABatch ids and runs once per piece; AOpened sees each result before its rows (to sort it), AEachRow every row.
// Reading ends early once AStopped answers true, asked before each statement and each row. Answers the
// statements run.
int ReadRows(TAdoConnection &ACon, const QString &AStatement, const std::vector<int32_t> &AIds, int ABatch,
             const std::function<bool()> &AStopped, const std::function<void(TAdoRecordset &)> &AEachRow,
             const std::function<void(TAdoRecordset &)> &AOpened = {});
// The same read forward only: each row goes to AEachRow straight from the statement, and nothing is held.
// AOpened runs before each statement.
int StreamRows(TAdoConnection &ACon, const QString &AStatement, const std::vector<int32_t> &AIds, int ABatch,
               const std::function<bool()> &AStopped, const std::function<void(const TAdoRow &)> &AEachRow,
               const std::function<void()> &AOpened = {});

} // namespace tavrin::sqlids
