// Subtrack rows: tblDetail rows without a file whose parent_detail_id is the long file's own row.
#include "libraryupdate/ManagementDataModule.h"

#include "core/helpers/MultipleArtists.h"
#include "core/helpers/SubtrackManager.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/SQLHelperManager.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/DetailColumns.h"
#include "platform/ado/AdoConnection.h"

#include <QPair>

namespace tavrin {

namespace {

// The columns of a subtrack row. Texts are cut to their columns' widths: a server refuses them longer.
QList<QPair<QString, QVariant>> SubtrackFields(const TSubtrack &AItem, int AParentID)
{
  QList<QPair<QString, QVariant>> f;
  const auto text = [&f](const char *AColumn, const QString &AValue) {
    f.append({QString::fromLatin1(AColumn), CutToCharacters(AValue, DetailColumnWidth(AColumn))});
  };
  const auto number = [&f](const char *AColumn, const QVariant &AValue) {
    f.append({QString::fromLatin1(AColumn), AValue});
  };
  text("artist", AItem.Artist);
  text("title", AItem.Title);
  text("remix", AItem.Remix);
  text("subtitle", AItem.Subtitle);
  number("relyear", AItem.ReleaseYear);
  // The column holds whole numbers; a text that is none is stored as NULL.
  bool ok = false;
  const int bpm = AItem.BPM.toInt(&ok);
  number("bpm", ok && bpm >= 0 ? QVariant(bpm) : QVariant());
  number("songlength", AItem.SongLength);
  text("genre", AItem.Genre);
  text("mood", AItem.Mood);
  text("preference", AItem.Preference);
  text("situation", AItem.Situation);
  text("tempo", AItem.Tempo);
  text("lyricist", AItem.Lyricist);
  text("composer", AItem.Composer);
  text("band_orch", AItem.BandOrchestra);
  text("conductor", AItem.Conductor);
  number("current_cd", AItem.CurrentCD);
  number("total_cds", AItem.TotalCDS);
  number("rating", AItem.Rating == 0 ? QVariant() : QVariant(int(AItem.Rating)));
  if (AParentID != -1)
    number("parent_detail_id", AParentID);
  if (AItem.CurrentTrack != -1)
    number("current_track", AItem.CurrentTrack);
  if (AItem.TotalTracks != -1)
    number("total_tracks", AItem.TotalTracks);
  number("recyear", AItem.RecordingYear);
  number("obscure", AItem.Obscure);
  return f;
}

// Columns and values as "column = ?" assignments or an INSERT's lists, in the order of the fields.
struct TBoundColumns
{
  QStringList Columns;
  QVariantList Values;

  explicit TBoundColumns(const QList<QPair<QString, QVariant>> &AFields)
  {
    for (const auto &[column, value] : AFields) {
      Columns.append(column);
      Values.append(value);
    }
  }
  QString InsertSQL() const
  {
    return QStringLiteral("INSERT INTO tblDetail (%1) VALUES (%2)")
        .arg(Columns.join(QStringLiteral(", ")), QStringList(Columns.size(), QStringLiteral("?")).join(u','));
  }
  QString Assignments() const { return Columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?"); }
};

// Sets one column (a name of the program's own) of subtrack AIndex + 1 below every track row of the file.
void SetSubtrackColumn(const QString &AFilename, int AIndex, QLatin1String AColumn, const QVariant &AValue,
                       TAdoConnection *AConnection)
{
  QString path, name;
  TTavrinDataModule::SplitFilename(AFilename, path, name);
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  QList<int> parents;
  for (auto rows = lease->Query(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ? AND filename = ?"),
                                {path, name});
       !rows->Eof(); rows->MoveNext())
    parents.append(rows->Field(0).toInt());
  for (int parent : parents)
    lease->Execute(QStringLiteral("UPDATE tblDetail SET %1 = ? WHERE parent_detail_id = ? AND current_track = ?")
                       .arg(AColumn),
                   {AValue, parent, AIndex + 1});
}

} // namespace

void TManagementDataModule::AddSubtracksFromXML(int AParentID, const QString &AXML, TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  const TSubtrackManager manager = TSubtrackManager::CreateWithXML(AXML);
  for (int i = 0; i < manager.SubtrackCount(); ++i) {
    TSubtrack item = manager.GetSubtrack(i);
    // The subtrack's own numbers, when it has them, stand over its place in the list.
    if (item.CurrentTrack == -1)
      item.CurrentTrack = i + 1;
    if (item.TotalTracks == -1)
      item.TotalTracks = manager.SubtrackCount();
    const TBoundColumns row(SubtrackFields(item, AParentID));
    lease->Execute(row.InsertSQL(), row.Values);
  }
}

void TManagementDataModule::DeleteSubtrackRows(int AParentID, TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  lease->Execute(QStringLiteral("DELETE FROM tblDetail WHERE parent_detail_id = ?"), {AParentID});
}

void TManagementDataModule::AddSubtrackItem(const TSubtrack &AItem, int AParentID,
                                            const TMultipleArtists &AMultipleArtists, TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  TAdoConnection &con = *lease;
  auto fields = SubtrackFields(AItem, AParentID);
  fields.append({QStringLiteral("TotalArtists"), AMultipleArtists.Count()});
  const TBoundColumns row(fields);
  // A subtrack without its artists would be half written: the row and its artist links go in together.
  TAdoWriteScope scope(con);
  con.Execute(row.InsertSQL(), row.Values);
  HandleMultipleArtists(int(con.LastInsertId()), AMultipleArtists, true, &con);
  scope.Commit();
}

void TManagementDataModule::UpdateSubtrackItem(const TSubtrack &AItem, const TMultipleArtists &AMultipleArtists,
                                               TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  TAdoConnection &con = *lease;
  // No parent given: the row keeps the one it has.
  auto fields = SubtrackFields(AItem, -1);
  fields.append({QStringLiteral("TotalArtists"), AMultipleArtists.Count()});
  TBoundColumns row(fields);
  row.Values.append(AItem.DetailID);
  TAdoWriteScope scope(con);
  con.Execute(QStringLiteral("UPDATE tblDetail SET %1 WHERE detail_id = ?").arg(row.Assignments()), row.Values);
  HandleMultipleArtists(AItem.DetailID, AMultipleArtists, true, &con);
  scope.Commit();
}

void TManagementDataModule::SetHasSubtracks(int ADetailID, bool AHasSubtracks, TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  lease->Execute(QStringLiteral("UPDATE tblDetail SET mixmaster = ? WHERE detail_id = ?"),
                 {AHasSubtracks ? 1 : 0, ADetailID});
}

void TManagementDataModule::RateSubtrack(const QString &AFilename, int AIndex, quint8 ARating,
                                         TAdoConnection *AConnection)
{
  SetSubtrackColumn(AFilename, AIndex, QLatin1String("rating"), ARating ? QVariant(int(ARating)) : QVariant(),
                    AConnection);
}

void TManagementDataModule::SetSubtrackGenre(const QString &AFilename, int AIndex, const QString &AGenre,
                                             TAdoConnection *AConnection)
{
  SetSubtrackColumn(AFilename, AIndex, QLatin1String("genre"),
                    AGenre.isEmpty() ? QVariant() : QVariant(CutToCharacters(AGenre, DetailColumnWidth("genre"))),
                    AConnection);
}

void TManagementDataModule::SetSubtrackObscure(const QString &AFilename, int AIndex, quint8 AObscure,
                                               TAdoConnection *AConnection)
{
  SetSubtrackColumn(AFilename, AIndex, QLatin1String("obscure"), AObscure ? QVariant(int(AObscure)) : QVariant(),
                    AConnection);
}

void TManagementDataModule::DeleteUnmatchedSubtrackRecords(TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  lease->Execute(TSQLHelperManager::GetDBQDeleteUnmatchedSubtrackRecords(schema::EngineOf(*lease)));
}

} // namespace tavrin
