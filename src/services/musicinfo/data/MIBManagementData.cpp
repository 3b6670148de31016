// The lists of Manage Artists, Manage Countries and Manage Publishers: rows the music information keeps that
// the library may no longer use.

#include "services/musicinfo/data/MIBDataOperations.h"

#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <algorithm>
#include <set>

namespace tavrin {

namespace {

// Lists artists, countries and publishers for management and carries out renames and deletes on
// them. ManagedEntries runs the queries of one type through ReadEntries, where the set of seen ids
// keeps an id from being listed twice, and sorts the result. DeleteUnusedEntries takes that list
// and passes the entries not marked as in use to DeleteManagedEntry, which picks the delete method
// for the type. The type dmtUndefined lists and changes nothing.
void ReadEntries(TAdoConnection &ACon, const QString &ASql, bool AInUse, std::set<int> &ASeen,
                 std::vector<TMIBManagedEntry> &AEntries)
{
  ACon.ReadRows(ASql, {}, [&](const TAdoRow &ARow) {
    if (ASeen.insert(ARow.Int(0)).second)
      AEntries.push_back({ARow.Int(0), ARow.Value(1).toString(), AInUse});
    return true;
  });
}

} // namespace

std::vector<TMIBManagedEntry> TMIBDataOperations::ManagedEntries(TDataManagementTypes AType)
{
  std::vector<TMIBManagedEntry> entries;
  std::set<int> seen;
  switch (AType) {
  case TDataManagementTypes::dmtArtist:
    ReadEntries(FConnection,
                QStringLiteral("SELECT Artist_ID, ArtistName FROM tblArtists WHERE NOT EXISTS (SELECT 1 FROM "
                               "tblArtist_x_Detail WHERE tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID)"),
                false, seen, entries);
    break;
  case TDataManagementTypes::dmtCountry: {
    const QString unused = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM tblArtists WHERE tblArtists.Country_ID = tblCountries.Country_ID) AND NOT EXISTS "
        "(SELECT 1 FROM tblLabels WHERE tblLabels.Country_ID = tblCountries.Country_ID)");
    ReadEntries(FConnection, QStringLiteral("SELECT Country_ID, CountryName FROM tblCountries WHERE ") + unused, false,
                seen, entries);
    // The negated condition is the exact complement of the one above, so the two reads together
    // give each country once: one used only by a label fails the test above and comes here as in
    // use.
    ReadEntries(FConnection, QStringLiteral("SELECT Country_ID, CountryName FROM tblCountries WHERE NOT (") + unused +
                                 QLatin1Char(')'),
                true, seen, entries);
    break;
  }
  case TDataManagementTypes::dmtPublisher:
    ReadEntries(FConnection,
                QStringLiteral("SELECT Label_ID, LabelName FROM tblLabels WHERE NOT EXISTS (SELECT 1 FROM tblDetail "
                               "WHERE tblDetail.publisher = tblLabels.LabelName)"),
                false, seen, entries);
    ReadEntries(FConnection,
                QStringLiteral("SELECT Label_ID, LabelName FROM tblLabels WHERE NOT EXISTS (SELECT 1 FROM tblAlbums "
                               "WHERE tblAlbums.AlbumLabel = tblLabels.LabelName)"),
                false, seen, entries);
    break;
  case TDataManagementTypes::dmtUndefined:
    break;
  }
  // Entries from different reads are sorted as one list, so used and unused countries mix by name.
  // The stable sort keeps entries of equal name in the order they were read.
  std::stable_sort(entries.begin(), entries.end(), [](const TMIBManagedEntry &A, const TMIBManagedEntry &B) {
    return QString::localeAwareCompare(A.Name, B.Name) < 0;
  });
  return entries;
}

// Returns the id the caller must go on with. Renaming artist 12 to a name that artist 40 has goes
// to RenameArtistInRelations and returns 40; when the name is free, or is found on artist 12
// itself, that row is renamed and 12 returned.
int TMIBDataOperations::RenameManagedEntry(TDataManagementTypes AType, int AID, const QString &ANewName)
{
  switch (AType) {
  case TDataManagementTypes::dmtArtist: {
    const int other = GetArtistID(ANewName, false);
    if (other == -1 || other == AID) {
      UpdateArtistNameByID(AID, ANewName);
      return AID;
    }
    RenameArtistInRelations(AID, other);
    return other;
  }
  case TDataManagementTypes::dmtCountry:
    UpdateCountryNameByID(AID, ANewName);
    break;
  case TDataManagementTypes::dmtPublisher:
    UpdatePublisherNameByID(AID, ANewName);
    break;
  case TDataManagementTypes::dmtUndefined:
    break;
  }
  return AID;
}

bool TMIBDataOperations::ArtistHasRelations(int AArtistID)
{
  return FConnection
      .Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtistRelations WHERE Artist_ID = ? OR RelatedArtist_ID = ?"),
              {AArtistID, AArtistID})
      .toInt() > 0;
}

void TMIBDataOperations::DeleteManagedEntry(TDataManagementTypes AType, int AID)
{
  switch (AType) {
  case TDataManagementTypes::dmtArtist:
    DeleteArtistByID(AID);
    break;
  case TDataManagementTypes::dmtCountry:
    DeleteCountryByID(AID);
    break;
  case TDataManagementTypes::dmtPublisher:
    DeletePublisherByID(AID);
    break;
  case TDataManagementTypes::dmtUndefined:
    break;
  }
}

int TMIBDataOperations::DeleteUnusedEntries(TDataManagementTypes AType)
{
  // The list is complete before the first delete, so each entry is judged by its use at the start.
  const std::vector<TMIBManagedEntry> entries = ManagedEntries(AType);
  TAdoWriteScope scope(FConnection);
  int deleted = 0;
  for (const TMIBManagedEntry &entry : entries)
    if (!entry.InUse) {
      DeleteManagedEntry(AType, entry.ID);
      ++deleted;
    }
  scope.Commit();
  return deleted;
}

} // namespace tavrin
