/*
 * Fills the data-entry grid from subtrack records, CUE times or text lines, and computes times,
 * averages, a CUE sheet and look-up values from its rows. The loaders replace all rows through
 * SetRows before they fill cells by "cn_" key; artist lists, IDs and PUIDs sit in extra slots of
 * the row's Data. No start time is stored: a row's start is the sum of the lengths above it, so a
 * changed "cn_length" shifts the later starts in the sheet.
 */
#include "viewkit/grid/DataEnterSubtracks.h"

#include "core/helpers/MultipleArtists.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/fileio/FileReplacer.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace tavrin::dataenter {

namespace {

// Surrounding spaces are ignored, and text that is not a whole number gives 0: " 128 " is 128,
// while "128.5" is 0.
int SubtrackNumber(const QString &AText)
{
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  return ok ? value : 0;
}

QString SubtrackCueText(const QString &AText)
{
  if (AText.isEmpty())
    return QStringLiteral("n/a");
  // A double quote would end the field early; line breaks would end the line.
  QString text = AText;
  text.replace(u'"', u'\'');
  text.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
  return text;
}

QString SubtrackCueFileType(const QString &AFile)
{
  if (TQWJClassHelperBase::IsMPEGFile(AFile))
    return QStringLiteral("MP3");
  const QString suffix = QFileInfo(AFile).suffix().toLower();
  if (suffix == u"aif" || suffix == u"aiff")
    return QStringLiteral("AIFF");
  return QStringLiteral("WAVE");  // every other audio file, as CUE readers expect
}

QString SubtrackRowFile(const TDataEnterModel &AModel, int ARow)
{
  QString path = AModel.GetContent(u"cn_path", ARow);
  // An empty folder gets no slash, so the bare file name stays relative; "/music" and "mix.mp3"
  // give "/music/mix.mp3".
  if (!path.isEmpty() && !path.endsWith(u'/'))
    path += u'/';
  return path + AModel.GetContent(u"cn_filename", ARow);
}

std::vector<int> SubtrackRows(const TDataEnterModel &AModel, const std::vector<int> &ARows)
{
  // No rows given means the whole grid, so a caller with an empty selection works on every row.
  if (!ARows.empty())
    return ARows;
  std::vector<int> all;
  for (int r = 0; r < AModel.rowCount(); ++r)
    all.push_back(r);
  return all;
}

} // namespace

void LoadNodesFromSubtracks(TDataEnterModel &AModel, const std::vector<TSubtrack> &ASubtracks,
                            const std::vector<int> &AIDs)
{
  AModel.SetRows(std::vector<TEditNode>(ASubtracks.size()));
  for (int i = 0; i < int(ASubtracks.size()); ++i) {
    const TSubtrack &s = ASubtracks[size_t(i)];
    const auto text = [&](QStringView AKey, const QString &AValue) { AModel.SetTextCell(AKey, AValue, false, false, i); };
    const auto number = [&](QStringView AKey, int AValue) { AModel.SetIntCell(AKey, AValue, false, i); };
    text(u"cn_artist", s.Artist);
    text(u"cn_remix", s.Remix);
    text(u"cn_title", s.Title);
    text(u"cn_subtitle", s.Subtitle);
    number(u"cn_currentcd", s.CurrentCD);
    number(u"cn_totalcds", s.TotalCDS);
    number(u"cn_relyear", s.ReleaseYear);
    number(u"cn_bpm", SubtrackNumber(s.BPM));
    text(u"cn_genre", s.Genre);
    text(u"cn_mood", s.Mood);
    text(u"cn_preference", s.Preference);
    text(u"cn_tempo", s.Tempo);
    text(u"cn_situation", s.Situation);
    text(u"cn_lyricist", s.Lyricist);
    text(u"cn_composer", s.Composer);
    text(u"cn_studio", s.Studio);
    text(u"cn_bandorch", s.BandOrchestra);
    text(u"cn_conductor", s.Conductor);
    number(u"cn_length", s.SongLength);
    number(u"cn_rating", s.Rating);
    number(u"cn_recyear", s.RecordingYear);
    number(u"cn_obscure", s.Obscure);
    TEditNode &row = AModel.Row(i);
    // AIDs may be shorter than the subtracks; rows past its end get 0.
    row.Data[kSlotDetailID] = i < int(AIDs.size()) ? AIDs[size_t(i)] : 0;
    TMultipleArtists artists;
    // With several artists, the plain name written above is replaced by the joined text. The raw
    // list stays in its own slot, and GetSubtracks hands it back only while the flag is set.
    artists.PopulateFromTagData(s.Artist, s.Artist, s.MultipleArtists);
    row.Data[kSlotHasMultipleArtists] = artists.HasMultipleArtists();
    if (artists.HasMultipleArtists())
      AModel.SetTextCell(u"cn_artist", artists.ContentString(), false, false, i);
    row.Data[kSlotMultipleArtists] = s.MultipleArtists;
  }
}

std::vector<TSubtrack> GetSubtracks(const TDataEnterModel &AModel)
{
  std::vector<TSubtrack> result;
  for (int r = 0; r < AModel.rowCount(); ++r) {
    TSubtrack s;
    const auto text = [&](QStringView AKey) { return AModel.GetContent(AKey, r); };
    const auto number = [&](QStringView AKey) { return AModel.GetContentInt(AKey, r); };
    s.Artist = text(u"cn_artist");
    s.Remix = text(u"cn_remix");
    s.Title = text(u"cn_title");
    s.Subtitle = text(u"cn_subtitle");
    s.CurrentCD = number(u"cn_currentcd");
    s.TotalCDS = number(u"cn_totalcds");
    s.ReleaseYear = number(u"cn_relyear");
    s.RecordingYear = number(u"cn_recyear");
    s.BPM = QString::number(number(u"cn_bpm"));
    s.Genre = text(u"cn_genre");
    s.Mood = text(u"cn_mood");
    s.Preference = text(u"cn_preference");
    s.Situation = text(u"cn_situation");
    s.Tempo = text(u"cn_tempo");
    s.Lyricist = text(u"cn_lyricist");
    s.Composer = text(u"cn_composer");
    s.Studio = text(u"cn_studio");
    s.BandOrchestra = text(u"cn_bandorch");
    s.Conductor = text(u"cn_conductor");
    s.SongLength = std::max(0, number(u"cn_length"));
    // Clamped before the cast, since a cell value of -1 would wrap to 255 as uint8_t and read as
    // the top rating.
    s.Rating = uint8_t(std::clamp(number(u"cn_rating"), 0, 255));
    const TEditNode &row = AModel.Rows()[size_t(r)];
    s.MultipleArtists = row.Data[kSlotHasMultipleArtists].toBool() ? row.Data[kSlotMultipleArtists].toString() : QString();
    s.DetailID = row.Data[kSlotDetailID].toInt();
    s.Obscure = std::max(0, number(u"cn_obscure"));
    result.push_back(s);
  }
  return result;
}

// "03:10:45" gives 3 * 60 + 10 = 190 and "75:30" gives 4530. The third group is matched but not
// added. -1 keeps a bad text apart from a real start at 0.
int CueTimeToSeconds(const QString &ATime)
{
  static const QRegularExpression time(QStringLiteral("^\\s*(\\d+):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
  const QRegularExpressionMatch m = time.match(ATime);
  if (!m.hasMatch())
    return -1;
  return m.captured(1).toInt() * 60 + m.captured(2).toInt();
}

// A length is known only once the next start is read, so step i fills row i - 1 and the last row
// is filled after the loop. Starts "00:00:00" and "03:10:45" with a duration of 600 give lengths
// 190 and 410. Missing artists or titles leave their cells untouched.
void CreateSubtracksFromCUEListData(TDataEnterModel &AModel, const QStringList &AStarts, const QStringList &AArtists,
                                    const QStringList &ATitles, int AFileDuration)
{
  AModel.SetRows(std::vector<TEditNode>(size_t(AStarts.size())));
  if (AStarts.isEmpty())
    return;
  for (int i = 0; i < AStarts.size(); ++i) {
    if (i < AArtists.size())
      AModel.SetTextCell(u"cn_artist", AArtists[i], false, false, i);
    if (i < ATitles.size())
      AModel.SetTextCell(u"cn_title", ATitles[i], false, false, i);
    if (i > 0)
      AModel.SetIntCell(u"cn_length", CueTimeToSeconds(AStarts[i]) - CueTimeToSeconds(AStarts[i - 1]), false, i - 1);
  }
  AModel.SetIntCell(u"cn_length", AFileDuration - CueTimeToSeconds(AStarts.last()), false, int(AStarts.size()) - 1);
}

void CreateSubtracksFromLines(TDataEnterModel &AModel, const QStringList &ALines, const TLineParser &AParse)
{
  AModel.SetRows(std::vector<TEditNode>(size_t(ALines.size())));
  for (int i = 0; i < ALines.size(); ++i) {
    QStringList values;
    bool matched = false;
    try {
      // An empty AParse matches nothing, so every line becomes a title.
      matched = AParse && AParse(ALines[i], values);
    } catch (...) {
      matched = false;  // an engine failure is no match for this line
    }
    if (!matched) {
      AModel.SetTextCell(u"cn_title", ALines[i], false, false, i);
      continue;
    }
    // value() yields an empty string past the end of the list, so a short list gives empty texts
    // and 0 for the numbers. The stored artist list is dropped only when SetTextCell returns true.
    if (AModel.SetTextCell(u"cn_artist", values.value(0), false, false, i)) {
      AModel.Row(i).Data[kSlotHasMultipleArtists] = false;
      AModel.Row(i).Data[kSlotMultipleArtists] = QString();
    }
    AModel.SetTextCell(u"cn_title", values.value(2), false, false, i);
    AModel.SetTextCell(u"cn_subtitle", values.value(3), false, false, i);
    AModel.SetTextCell(u"cn_remix", values.value(4), false, false, i);
    AModel.SetIntCell(u"cn_currentcd", SubtrackNumber(values.value(10)), false, i);
    AModel.SetIntCell(u"cn_totalcds", SubtrackNumber(values.value(11)), false, i);
    AModel.SetIntCell(u"cn_relyear", SubtrackNumber(values.value(13)), false, i);
    AModel.SetIntCell(u"cn_bpm", SubtrackNumber(values.value(14)), false, i);
  }
}

// ARow itself is not counted, and a value at or past the row count sums the whole grid, which
// GetTotalLength relies on. Lengths 200 and 250 put row 2 at 450. Negative lengths count as 0, so
// a -1 does not pull later starts back.
uint32_t GetTimeOffsetToTrack(const TDataEnterModel &AModel, int ARow)
{
  uint32_t start = 0;
  for (int r = 0; r < ARow && r < AModel.rowCount(); ++r)
    start += uint32_t(std::max(0, AModel.GetContentInt(u"cn_length", r)));
  return start;
}

void SetTimeOnTrack(TDataEnterModel &AModel, int ARow, uint32_t ATime)
{
  // Capped because a larger value would turn negative as an int, and a negative length counts as 0
  // in the sums.
  AModel.SetIntCell(u"cn_length", int(std::min<uint32_t>(ATime, INT32_MAX)), false, ARow);
}

int GetTotalLength(const TDataEnterModel &AModel)
{
  return int(GetTimeOffsetToTrack(AModel, AModel.rowCount()));
}

// Acts only when the last length is 0 or less, so a positive one is kept. That row adds 0 to the
// sum, which leaves just the others: lengths 200 and 250 in a file of 600 give 150. With a sum of
// 0 the row stays as it is.
void AdjustLengthForLastTrack(TDataEnterModel &AModel, int ATotalFileLength)
{
  const int column = AModel.ColumnIndexByKey(u"cn_length");
  const int last = AModel.rowCount() - 1;
  if (column < 0 || last < 0 || AModel.GetContentInt(u"cn_length", last) > 0)
    return;
  const int sum = GetTotalLength(AModel);
  if (sum > 0)
    AModel.Row(last).Data[size_t(column)] = ATotalFileLength - sum;
}

// Rows without a positive BPM are left out of both sum and count, and the division drops the
// remainder: 120, 125 and 0 give 245 / 2 = 122.
int GetAverageBPM(const TDataEnterModel &AModel)
{
  int64_t sum = 0;
  int count = 0;
  for (int r = 0; r < AModel.rowCount(); ++r)
    if (const int bpm = AModel.GetContentInt(u"cn_bpm", r); bpm > 0) {
      sum += bpm;
      ++count;
    }
  return count > 0 ? int(sum / count) : 0;
}

int GetAverageRating(const TDataEnterModel &AModel)
{
  double sum = 0;
  int count = 0;
  for (int r = 0; r < AModel.rowCount(); ++r)
    if (const int rating = AModel.GetContentInt(u"cn_rating", r); rating > 0) {
      sum += rating;
      ++count;
    }
  if (count == 0)
    return 0;
  // One star is 51 points. Ratings 255 and 128 average 191.5, just above 3.75 stars, so the result
  // is 4 stars or 204. An average of 3.5 stars gives 178, as the cast drops the half point.
  const double stars = sum / count / 51.0;
  const double whole = std::floor(stars);
  const double fraction = stars - whole;
  double result = fraction >= 0.75 ? whole + 1 : fraction >= 0.25 ? whole + 0.5 : whole;
  result = std::min(result, 5.0);
  return int(result * 51);
}

QByteArray CUESheetText(const TDataEnterModel &AModel, const QString &ASourceFile)
{
  // Both values go into one arg call, so a "%2" inside the file name is not taken for a marker.
  // The name is written without its folder.
  QString text = QStringLiteral("FILE \"%1\" %2\r\n")
                   .arg(SubtrackCueText(QFileInfo(ASourceFile).fileName()), SubtrackCueFileType(ASourceFile));
  for (int r = 0; r < AModel.rowCount(); ++r) {
    const uint32_t start = GetTimeOffsetToTrack(AModel, r);
    text += QString::asprintf("  TRACK %.2d AUDIO\r\n", r + 1);
    text += QStringLiteral("    TITLE \"%1\"\r\n").arg(SubtrackCueText(AModel.GetContent(u"cn_title", r)));
    text += QStringLiteral("    PERFORMER \"%1\"\r\n").arg(SubtrackCueText(AModel.GetContent(u"cn_artist", r)));
    // Minutes are not folded into hours: a start of 450 is 07:30:00 and 6000 is 100:00:00. Frames
    // are 00 because lengths are whole seconds.
    text += QString::asprintf("    INDEX 01 %.2u:%.2u:00\r\n", start / 60, start % 60);
  }
  return text.toUtf8();
}

void ExportAsCUEFile(const TDataEnterModel &AModel, const QString &AFilename, const QString &ASourceFile)
{
  TFileReplacer file(AFilename);
  file.Write(CUESheetText(AModel, ASourceFile));
  file.Commit();
}

// ---- Look-up requests and checks ----

QString GetContentEntireColumn(const TDataEnterModel &AModel, QStringView AKey)
{
  for (int r = 0; r < AModel.rowCount(); ++r)
    if (const QString text = AModel.GetContent(AKey, r).trimmed(); !text.isEmpty())
      return text;
  return {};
}

int GetContentEntireColumnInt(const TDataEnterModel &AModel, QStringView AKey)
{
  int value = -1;
  for (int r = 0; r < AModel.rowCount(); ++r) {
    value = AModel.GetContentInt(AKey, r);
    if (AKey == u"cn_relyear" ? value > 0 : value != -1)
      return value;
  }
  return value;
}

TStaticAlbumData GetAlbumData(const TDataEnterModel &AModel)
{
  // Each field is searched on its own, so the values can come from different rows when cells are
  // empty.
  TStaticAlbumData data;
  data.Clear();
  data.Album = GetContentEntireColumn(AModel, u"cn_album");
  data.AlbumSubtitle = GetContentEntireColumn(AModel, u"cn_albumsubtitle");
  data.AlbumArtist = GetContentEntireColumn(AModel, u"cn_albumartist");
  data.Genre = GetContentEntireColumn(AModel, u"cn_genre");
  data.Publisher = GetContentEntireColumn(AModel, u"cn_publisher");
  data.ReleaseType = GetContentEntireColumnInt(AModel, u"cn_releasetype");
  data.CatalogNumber = GetContentEntireColumn(AModel, u"cn_CatalogID");
  data.RelYear = GetContentEntireColumnInt(AModel, u"cn_relyear");
  data.AlbumArtistSO = GetContentEntireColumn(AModel, u"cn_albumartistsortorder");
  data.AlbumSO = GetContentEntireColumn(AModel, u"cn_albumsortorder");
  return data;
}

bool IsOneAlbumCheckByName(const TDataEnterModel &AModel)
{
  // Row 0 is the reference, so a grid of no or one row counts as one album.
  for (int r = 1; r < AModel.rowCount(); ++r)
    if (AModel.GetContent(u"cn_album", r) != AModel.GetContent(u"cn_album", 0))
      return false;
  return true;
}

bool IsVAAlbum(const TDataEnterModel &AModel)
{
  QString first;
  for (int r = 0; r < AModel.rowCount(); ++r) {
    const QString artist = AModel.GetContent(u"cn_artist", r);
    // Rows without an artist are passed over until one supplies the name to compare with; a grid
    // with no artist at all gives false.
    if (first.isEmpty()) {
      first = artist;
      continue;
    }
    if (artist != first)
      return true;
  }
  return false;
}

TInvalidTrackNumbers ValidateTrackNumbers(const TDataEnterModel &AModel, const std::vector<int> &ARows)
{
  const std::vector<int> rows = SubtrackRows(AModel, ARows);
  for (size_t i = 1; i < rows.size(); ++i) {
    // A previous number of -1 skips the sequence test. Numbers 1, 2, 4 fail at the third row,
    // since 4 is not 2 + 1. The sequence is tested before the disc, so itnMultipleCDs needs a pair
    // that got past the first test.
    const int previous = AModel.GetContentInt(u"cn_currenttrack", rows[i - 1]);
    if (previous != -1 && AModel.GetContentInt(u"cn_currenttrack", rows[i]) != previous + 1)
      return itnTrackNumbers;
    if (AModel.GetContentInt(u"cn_currentcd", rows[i]) != AModel.GetContentInt(u"cn_currentcd", rows[i - 1]))
      return itnMultipleCDs;
  }
  return itnOK;
}

QString GetPUIDListPipeSeparated(const TDataEnterModel &AModel, const std::vector<int> &ARows)
{
  QStringList puids;
  for (const int r : SubtrackRows(AModel, ARows)) {
    const QString puid = AModel.Rows()[size_t(r)].Data[kSlotPUID].toString();
    // The space holds the row's place: "a", nothing and "b" give "a| |b", so entries can be
    // matched to rows by position.
    puids << (puid.isEmpty() ? QStringLiteral(" ") : puid);
  }
  return puids.join(u'|');
}

void UpdatePUIDS(TDataEnterModel &AModel, const std::vector<std::pair<QString, QString>> &AFilesAndPUIDs)
{
  // The mode is switched before any cell is stamped and put back after the loop, except that a
  // grid already in cbcDownload ends in cbcManual.
  const TChangedByCommand mode = AModel.ChangedByMode();
  AModel.SetChangedByMode(cbcDownload);
  for (int r = 0; r < AModel.rowCount(); ++r) {
    const QString file = SubtrackRowFile(AModel, r);
    for (const auto &[name, puid] : AFilesAndPUIDs)
      if (name == file) {
        AModel.Row(r).Data[kSlotPUID] = puid;
        AModel.StampCell(r, kSlotPUID);
      }
  }
  AModel.SetChangedByMode(mode == cbcDownload ? cbcManual : mode);
}

} // namespace tavrin::dataenter
