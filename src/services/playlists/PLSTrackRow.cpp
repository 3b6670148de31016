#include "services/playlists/PLSTrackRow.h"

#include "database/TavrinDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <climits>

namespace tavrin {

QString TPLSTrackRow::Filename() const
{
  return TTavrinDataModule::JoinFilename(Path, FileName);
}

namespace {

enum TRowColumn {
  rcDetailID, rcPath, rcFileName, rcLength, rcFileSize, rcArtist, rcTitle, rcSubtitle, rcRemix, rcAlbum,
  rcAlbumSubtitle, rcGenre, rcMood, rcSituation, rcRating, rcBPM, rcRelYear, rcRecYear, rcObscure, rcLastPlayed,
  rcAddedDate, rcPlayCounter, rcCurrentTrack, rcTotalTracks, rcBitrate, rcCount
};

constexpr QLatin1StringView kRowColumnNames[rcCount] = {
    QLatin1StringView("detail_id"), QLatin1StringView("path"), QLatin1StringView("filename"),
    QLatin1StringView("songlength"), QLatin1StringView("filesize"), QLatin1StringView("artist"),
    QLatin1StringView("title"), QLatin1StringView("subtitle"), QLatin1StringView("remix"), QLatin1StringView("album"),
    QLatin1StringView("albumsubtitle"), QLatin1StringView("genre"), QLatin1StringView("mood"),
    QLatin1StringView("situation"), QLatin1StringView("rating"), QLatin1StringView("bpm"),
    QLatin1StringView("relyear"), QLatin1StringView("recyear"), QLatin1StringView("obscure"),
    QLatin1StringView("lastplayed"), QLatin1StringView("addeddate"), QLatin1StringView("playcounter"),
    QLatin1StringView("current_track"), QLatin1StringView("total_tracks"), QLatin1StringView("bitrate")};

// The bytes of Filename() made from the engine's bytes: a trailing "/" of the folder dropped (the root kept), one
// "/" between, nothing before a name without folder.
void JoinNativeFilename(QByteArrayView AFolder, QByteArrayView AName, QByteArray &AOut)
{
  AOut.clear();
  if (!AFolder.isEmpty()) {
    qsizetype end = AFolder.size();
    while (end > 1 && AFolder[end - 1] == '/')
      --end;
    AOut.append(AFolder.first(end));
    if (end != 1 || AFolder[0] != '/')
      AOut.append('/');
  }
  AOut.append(AName);
}

} // namespace

std::vector<TPLSTrackRow> TPLSTrackRow::Read(TAdoConnection &ACon, const TSQLCondition &ASQL)
{
  return Read(ACon, ASQL, {});
}

std::vector<TPLSTrackRow> TPLSTrackRow::Read(TAdoConnection &ACon, const TSQLCondition &ASQL,
                                             const std::function<bool(const QByteArray &)> &AKeep)
{
  QByteArray filename;
  std::vector<TPLSTrackRow> rows;
  std::array<int, rcCount> at;
  std::vector<TAdoCell> cells;
  bool mapped = false;
  ACon.ReadRows(ASQL.SQL, ASQL.Values, [&](const TAdoRow &ARow) {
    if (!mapped) {
      cells.resize(size_t(ARow.ColumnCount()));
      at.fill(-1);
      for (int c = 0; c < ARow.ColumnCount(); ++c) {
        const QString column = ARow.ColumnName(c);
        const QStringView name = QStringView(column).mid(column.lastIndexOf(QLatin1Char('.')) + 1);
        // The length first: most names differ in it, and the comparison without case is what a read of a few
        // rows spends most on here.
        for (int k = 0; k < rcCount; ++k)
          if (at[size_t(k)] == -1 && name.size() == kRowColumnNames[k].size() &&
              name.compare(kRowColumnNames[k], Qt::CaseInsensitive) == 0)
            at[size_t(k)] = c;
      }
      mapped = true;
    }
    // Every value in one call, straight from the engine's row without a QVariant on the way; what is neither a
    // text nor an integer where one is wanted is converted by the row, as QVariant converts it.
    ARow.Cells(cells.data(), int(cells.size()));
    auto text = [&](TRowColumn AColumn) {
      if (at[AColumn] < 0)
        return QString();
      const TAdoCell &cell = cells[size_t(at[AColumn])];
      switch (cell.Kind) {
      case TAdoValueKind::Null:
        return QString();
      case TAdoValueKind::Text:
      case TAdoValueKind::Bytes:
        return QString::fromUtf8(cell.Bytes);
      default:
        return ARow.Text(at[AColumn]);
      }
    };
    auto number = [&](TRowColumn AColumn) {
      if (at[AColumn] < 0)
        return qint64(0);
      const TAdoCell &cell = cells[size_t(at[AColumn])];
      return cell.Kind == TAdoValueKind::Integer ? cell.Int : cell.Kind == TAdoValueKind::Null ? 0 : ARow.Int64(at[AColumn]);
    };
    auto date = [&](TRowColumn AColumn) { return at[AColumn] < 0 ? QDateTime() : ARow.DateTime(at[AColumn]); };
    if (AKeep) {
      const auto engineText = [&](TRowColumn AColumn) {
        const TAdoValueKind kind = at[AColumn] < 0 ? TAdoValueKind::Null : cells[size_t(at[AColumn])].Kind;
        return kind == TAdoValueKind::Null || kind == TAdoValueKind::Text || kind == TAdoValueKind::Bytes;
      };
      const auto bytes = [&](TRowColumn AColumn) {
        return at[AColumn] < 0 ? QByteArrayView() : cells[size_t(at[AColumn])].Bytes;
      };
      // A row of values holds the bytes of one cell at a time; a number stored in the column is spelt as the
      // row's conversion spells it.
      if (!ARow.HoldsValues() && engineText(rcPath) && engineText(rcFileName))
        JoinNativeFilename(bytes(rcPath), bytes(rcFileName), filename);
      else
        filename = QFile::encodeName(TTavrinDataModule::JoinFilename(text(rcPath), text(rcFileName)));
      if (!AKeep(filename))
        return true;
    }
    TPLSTrackRow r;
    r.DetailID = at[rcDetailID] < 0 ? -1 : int(number(rcDetailID));
    r.Path = text(rcPath);
    r.FileName = text(rcFileName);
    r.Length = uint32_t(number(rcLength));
    r.FileSize = number(rcFileSize);
    r.Artist = text(rcArtist);
    r.Title = text(rcTitle);
    r.Subtitle = text(rcSubtitle);
    r.Remix = text(rcRemix);
    r.Album = text(rcAlbum);
    r.AlbumSubtitle = text(rcAlbumSubtitle);
    r.Genre = text(rcGenre);
    r.Mood = text(rcMood);
    r.Situation = text(rcSituation);
    r.Rating = uint8_t(std::clamp<qint64>(number(rcRating), 0, 255));
    if (at[rcBPM] >= 0 && cells[size_t(at[rcBPM])].Kind == TAdoValueKind::Integer) {
      // A number as it is, as its text would read back (one out of the range of an int reads as none).
      const qint64 bpm = cells[size_t(at[rcBPM])].Int;
      r.BPM = bpm >= INT_MIN && bpm <= INT_MAX ? int(bpm) : -1;
    } else {
      bool ok = false;
      const int bpm = text(rcBPM).trimmed().toInt(&ok);
      r.BPM = ok ? bpm : -1;
    }
    r.RelYear = int(number(rcRelYear));
    r.RecYear = int(number(rcRecYear));
    r.Obscure = int(number(rcObscure));
    r.LastPlayed = date(rcLastPlayed);
    r.AddedDate = date(rcAddedDate);
    r.PlayCounter = number(rcPlayCounter);
    r.CurrentTrack = text(rcCurrentTrack);
    r.TotalTracks = text(rcTotalTracks);
    r.Bitrate = text(rcBitrate);
    rows.push_back(std::move(r));
    return true;
  });
  return rows;
}

} // namespace tavrin
