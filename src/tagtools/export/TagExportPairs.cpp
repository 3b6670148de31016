/*
 * Keeps a list of source paths and a list of destination paths that can be reordered
 * independently. Adding creates a row in both under a shared pairing number, and removing uses
 * that number to find the destination, wherever it has moved. The resulting pairs go by row
 * position.
 */
#include "tagtools/export/TagExportPairs.h"

#include <algorithm>

namespace tavrin {

void TTagExportPairs::AddSource(const QString &APath)
{
  // A counter, not the row count: after a removal the count would hand out a number a pair still has.
  const int pairing = FNextPairing++;
  FSources.append({APath, pairing});
  FDestinations.append({QString(), pairing});
}

void TTagExportPairs::AddSources(const QStringList &APaths)
{
  for (const QString &path : APaths)
    AddSource(path);
}

// Duplicates are dropped and rows are taken from the end, so a removal does not shift those still
// to come: {3, 1, 3} removes row 3, then row 1.
void TTagExportPairs::RemoveSources(QList<int> ARows)
{
  std::sort(ARows.begin(), ARows.end());
  ARows.erase(std::unique(ARows.begin(), ARows.end()), ARows.end());
  for (auto it = ARows.crbegin(); it != ARows.crend(); ++it) {
    if (*it < 0 || *it >= FSources.size())
      continue;
    const int pairing = FSources.takeAt(*it).Pairing;
    FDestinations.removeIf([pairing](const TTagExportRow &ARow) { return ARow.Pairing == pairing; });
  }
}

// Returns false and changes nothing when either position is outside the list.
bool TTagExportPairs::Move(QList<TTagExportRow> &AList, int ARow, int ADelta)
{
  const int to = ARow + ADelta;
  if (ARow < 0 || ARow >= AList.size() || to < 0 || to >= AList.size())
    return false;
  AList.move(ARow, to);
  return true;
}

bool TTagExportPairs::MoveSource(int ARow, int ADelta) { return Move(FSources, ARow, ADelta); }

bool TTagExportPairs::MoveDestination(int ARow, int ADelta) { return Move(FDestinations, ARow, ADelta); }

// Never adds rows: with 4 rows, a start of 2 and three paths, it fills rows 2 and 3 and returns 2.
int TTagExportPairs::FillDestinations(int AStart, const QStringList &APaths)
{
  int row = std::max(AStart, 0);
  int filled = 0;
  for (const QString &path : APaths) {
    if (row >= FDestinations.size())
      break;
    FDestinations[row++].Path = path;
    ++filled;
  }
  return filled;
}

void TTagExportPairs::SetDestination(int ARow, const QString &APath)
{
  if (ARow >= 0 && ARow < FDestinations.size())
    FDestinations[ARow].Path = APath;
}

void TTagExportPairs::ClearDestinations(const QList<int> &ARows)
{
  for (int row : ARows)
    SetDestination(row, QString());
}

QList<QPair<QString, QString>> TTagExportPairs::Pairs() const
{
  QList<QPair<QString, QString>> pairs;
  for (int i = 0; i < FSources.size(); ++i)
    pairs.append({FSources[i].Path, i < FDestinations.size() ? FDestinations[i].Path : QString()});
  return pairs;
}

} // namespace tavrin
