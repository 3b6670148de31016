/*
 * Reads the relations whose two artist IDs both match an artist into an ordered set, so two
 * databases compare equal whatever IDs or row order they use.
 */
#pragma once

// The artist relations of a test database as (artist, related artist, type) by name.
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <QString>

#include <set>
#include <tuple>

namespace tavrin::test {

using TRelationRows = std::set<std::tuple<QString, QString, int>>;

inline TRelationRows ArtistRelationRows(TAdoConnection &ACon)
{
  TRelationRows rows;
  ACon.ReadRows(QStringLiteral("SELECT a.ArtistName, b.ArtistName, r.RelationType FROM tblArtistRelations r "
                               "INNER JOIN tblArtists a ON a.Artist_ID = r.Artist_ID INNER JOIN tblArtists b ON "
                               "b.Artist_ID = r.RelatedArtist_ID"),
                {}, [&rows](const TAdoRow &ARow) {
                  // Duplicates with equal names and type collapse here, so the set can be smaller
                  // than the table.
                  rows.insert({ARow.Value(0).toString(), ARow.Value(1).toString(), ARow.Int(2)});
                  return true;
                });
  return rows;
}

} // namespace tavrin::test
