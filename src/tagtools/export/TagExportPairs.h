#pragma once

// The pairs of the tag export: source rows and destination rows side by side, each holding a path (empty for a
// destination not chosen yet) and a pairing number. Adding a source adds its empty destination row with the same
// number, unique among the pairs; removing a source removes the destination row of its number wherever that row
// was moved to. The files are copied by position: the n-th source onto the n-th destination.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tavrin {

struct TTagExportRow
{
  QString Path;
  int Pairing = 0;

  bool operator==(const TTagExportRow &) const = default;
};

class TTagExportPairs
{
public:
  const QList<TTagExportRow> &Sources() const { return FSources; }
  const QList<TTagExportRow> &Destinations() const { return FDestinations; }

  void AddSource(const QString &APath);
  void AddSources(const QStringList &APaths);
  // The source rows at ARows go, each with the destination row of its pairing number.
  void RemoveSources(QList<int> ARows);
  // Moves the row by ADelta within its own list; false when it would leave the list.
  bool MoveSource(int ARow, int ADelta);
  bool MoveDestination(int ARow, int ADelta);
  // The paths fill the destination rows one by one from AStart down; those left when the rows run out are
  // dropped. Answers how many rows were filled.
  int FillDestinations(int AStart, const QStringList &APaths);
  void SetDestination(int ARow, const QString &APath);
  void ClearDestinations(const QList<int> &ARows);
  // Every source with the destination at its position (source, destination; empty when there is none).
  QList<QPair<QString, QString>> Pairs() const;

private:
  static bool Move(QList<TTagExportRow> &AList, int ARow, int ADelta);

  QList<TTagExportRow> FSources;
  QList<TTagExportRow> FDestinations;
  int FNextPairing = 1;
};

} // namespace tavrin
