#pragma once

// The rewrite of the library's stored paths after the user moved a music folder outside the program: every track
// and album picture in the source folder or below it is moved to the same place below the destination, and the
// destination becomes a root of the volume the tracks now belong to. Only a leading folder is replaced, with its
// exact case (paths are case-sensitive here), and all rows change in one transaction or none does.

#include "database/DatabaseConnection.h"

#include <QString>

#include <optional>

namespace tavrin {

class TAdoConnection;

struct TPathRemapCounts
{
  int Tracks = 0;
  int Pictures = 0;
};

class TPathRemapper
{
public:
  TPathRemapper(TAdoConnection &AConnection, TDatabaseType AEngine) : FConnection(AConnection), FEngine(AEngine) {}

  // The volume the tracks go to: that of a registered root holding the destination; for a destination no root
  // holds, the source's volume; -1 when neither has one.
  int TargetVolume(const QString &ASource, const QString &ADestination);
  QString VolumeName(int AVolume);
  // Moves the rows to AVolume (by default TargetVolume; with no target volume they keep theirs); raises the
  // database's error with nothing changed.
  TPathRemapCounts Remap(const QString &ASource, const QString &ADestination, std::optional<int> AVolume = {});

private:
  TAdoConnection &FConnection;
  TDatabaseType FEngine;
};

} // namespace tavrin
