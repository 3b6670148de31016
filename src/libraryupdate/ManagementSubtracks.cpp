// Subtrack rows: tblDetail rows without a file whose parent_detail_id is the long file's own row.
#include "libraryupdate/ManagementDataModule.h"

#include "core/SubtrackManager.h"
#include "database/DatabaseCommandHelper.h"
#include "libraryupdate/DetailColumns.h"
#include "platform/ado/AdoConnection.h"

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
    QStringList columns, marks;
    QVariantList values;
    for (const auto &[column, value] : SubtrackFields(item, AParentID)) {
      columns.append(column);
      marks.append(QStringLiteral("?"));
      values.append(value);
    }
    lease->Execute(QStringLiteral("INSERT INTO tblDetail (%1) VALUES (%2)")
                       .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   values);
  }
}

void TManagementDataModule::DeleteSubtrackRows(int AParentID, TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  lease->Execute(QStringLiteral("DELETE FROM tblDetail WHERE parent_detail_id = ?"), {AParentID});
}

} // namespace tavrin
