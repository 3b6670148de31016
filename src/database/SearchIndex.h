#pragma once

// A trigram index of the columns the all-fields search reads, on the file database only (MariaDB's FULLTEXT
// finds whole words, not parts of them). It never decides a row: it narrows the candidates to rows holding the
// word's literal runs, and the search condition then tests each candidate, so the answer is the scan's. Beside
// it, each row's searched values folded once (tblDetailFolded), which a word too short for trigrams is matched
// against. Both made with the schema and, for an older file, when it is opened; kept by triggers.

#include "core/helpers/SQLCondition.h"

#include <QString>
#include <QStringList>

namespace tavrin {

class TAdoConnection;

namespace searchindex {

// The bare tblDetail columns of the all-fields search, in order.
const QStringList &Columns();

// Makes the index and its triggers when the file database lacks them (filling it from tblDetail); tblDetail
// must have its current columns.
void Ensure(TAdoConnection &connection);
// Whether the connection's database has the index.
bool Exists(TAdoConnection &connection);

// Rows added in bulk inside one write transaction (or savepoint) of the connection: made, it takes away the
// index's and the folded values' per-row insert triggers (whose work at the end of every INSERT costs more than the row itself); Finish
// writes the index rows and folded rows of every row added since, a statement each, and puts the triggers back. Both happen inside
// the caller's transaction, so an undo or a crash before its commit leaves the trigger and the index as they
// were. Nothing else may update the searched columns of the new rows before Finish. Does nothing on MariaDB or
// a database without the index.
class TInsertBatch
{
public:
  explicit TInsertBatch(TAdoConnection &connection);
  TInsertBatch(const TInsertBatch &) = delete;
  TInsertBatch &operator=(const TInsertBatch &) = delete;
  void Finish();

private:
  TAdoConnection &FConnection;
  qint64 FLastBefore = 0;
  bool FActive = false;
  bool FFoldedActive = false;
  bool FStampActive = false;
};

// "tblDetail.Detail_ID IN (...)" for a search word with "*", "?", "%" and "_" as wildcards, or an empty
// condition when the word has no literal run of three characters or more the index can be trusted with
// (runs outside ASCII fold differently in the index).
TSQLCondition Candidates(const QString &word);

// The condition of the tracks of which any searched column matches the LIKE pattern (escape "!") as the folding
// LIKE matches it: the same rows as the LIKE over every column, read from each row's folded values
// (tblDetailFolded, made with the index and kept by triggers) instead of folding every value at every search.
// The process holds those values in memory between searches while their stamp (tblDetailFoldedStamp, set
// anew at every change of them by any writer) stays the same. File database only.
TSQLCondition FoldedMatch(const QString &likePattern);

} // namespace searchindex
} // namespace tavrin
