/*
 * Turns an exchange file into review entries and later writes the accepted ones to tblDetail and
 * tblHistory. LoadImportFile parses an item into a TCompareItem, lets TPlayDataMatcher look for a
 * row, and DecideEntry proposes whether to update it. SelectTrackForEntry can overrule that choice
 * by hand before ApplyImport runs. ApplyImport picks what it writes by Update and DetailID, and
 * returns the tag updates that WritePlayDataTags takes after the commit.
 */
#include "services/dbadmin/playdata/PlayDataImport.h"

#include "base/Exception.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/PlayHistory.h"
#include "platform/ado/AdoConnection.h"
#include "platform/xml/Xml.h"
#include "services/dbadmin/playdata/PlayDataExport.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"

#include <QFileInfo>

#include <cmath>

namespace tavrin {

TAVRIN_EXCEPTION(EPlayDataError, Exception);

// Walks the text once, keeping in last the digit that a following equal digit would merge with.
// "Ashcraft" gives A261: s adds 2, h leaves last alone so c (2 again) is dropped, r adds 6, the
// vowel resets last and f adds 1.
QString Soundex(const QString &AText, int ALength)
{
  // The code of each letter a..z; '0' codes nothing and separates, 'h' (H and W) codes nothing and does not.
  static const char kCodes[] = "01230120022455012623010202";
  QString code;
  QChar last = QLatin1Char('0');
  for (const QChar c : AText) {
    const char16_t lower = c.toLower().unicode();
    if (lower < u'a' || lower > u'z') {
      if (!code.isEmpty())
        last = QLatin1Char('0');
      continue;
    }
    QChar digit = QLatin1Char(kCodes[lower - u'a']);
    if (lower == u'h' || lower == u'w')
      digit = QLatin1Char('h');
    // The first letter's own digit is remembered although it is not written: in "Pfister" the f
    // shares code 1 with P and is dropped, giving P236. A first H or W has no digit, so last
    // starts at '0'.
    if (code.isEmpty()) {
      code += QChar(lower).toUpper();
      last = digit == QLatin1Char('h') ? QLatin1Char('0') : digit;
      continue;
    }
    if (digit == QLatin1Char('h'))
      continue;
    if (digit != QLatin1Char('0') && digit != last) {
      code += digit;
      if (code.size() == ALength)
        break;
    }
    // Vowels reach this line with digit '0', which lets the same digit be written again: "Tymczak"
    // drops z after c but writes k after the a, giving T522.
    last = digit;
  }
  if (code.isEmpty())
    return code;
  while (code.size() < ALength)
    code += QLatin1Char('0');
  return code.left(ALength);
}

QString PlayDataSongInfo(const QString &AArtist, const QString &ATitle, const QString &AAlbum)
{
  // Both texts go through one arg call, so a "%2" inside an artist's name is not taken for a
  // placeholder. The " - " stays even when artist or title is empty.
  QString info = QStringLiteral("%1 - %2").arg(AArtist, ATitle);
  if (!AAlbum.isEmpty())
    info += QStringLiteral(" from ") + AAlbum;
  return info;
}

namespace {

// Candidates reads these columns by position, so a column added or moved here needs its Value
// index changed there.
const char *const kCandidateColumns =
    "SELECT rating, filename, artist, title, album, songlength, filesize, vbr_cbr, bitrate, frequency, playcounter, "
    "lastplayed, detail_id, parent_detail_id, current_track , path FROM tblDetail WHERE ";

bool SameNameText(const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) == 0; }
bool SameNameSound(const QString &A, const QString &B) { return Soundex(A.toLower()) == Soundex(B.toLower()); }
bool SizeWithin(const TCompareItem &A, const TCompareItem &B, qint64 ATolerance)
{
  // Widened before subtracting, as the sizes are unsigned: 1000 - 3000 would otherwise wrap to
  // 4294965296 instead of giving a distance of 2000.
  return std::llabs(qint64(A.Filesize) - qint64(B.Filesize)) <= ATolerance;
}

// The file name without its folder.
QStringView FilePart(const QString &AFile) { return QStringView(AFile).mid(AFile.lastIndexOf(QLatin1Char('/')) + 1); }

QString PathWithSlash(QString APath)
{
  // An empty path stays empty, so a bare file name does not turn into one at the root.
  if (!APath.isEmpty() && !APath.endsWith(QLatin1Char('/')))
    APath += QLatin1Char('/');
  return APath;
}

} // namespace

std::vector<TCompareItem> TPlayDataMatcher::Candidates(const QString &AWhere, const QVariantList &AValues)
{
  std::vector<TCompareItem> rows;
  FConnection.ReadRows(QLatin1String(kCandidateColumns) + AWhere, AValues, [&](const TAdoRow &ARow) {
    TCompareItem c;
    c.Rating = int(ARow.Value(0).toLongLong());
    c.Filename = ARow.Value(1).toString();
    c.Artist = ARow.Value(2).toString();
    c.Title = ARow.Value(3).toString();
    c.Album = ARow.Value(4).toString();
    c.SongLength = quint32(ARow.Value(5).toLongLong());
    c.Filesize = quint32(ARow.Value(6).toLongLong());
    c.VBR = int(ARow.Value(7).toLongLong());
    c.Bitrate = int(ARow.Value(8).toLongLong());
    c.Frequency = int(ARow.Value(9).toLongLong());
    c.PlayCounter = int(ARow.Value(10).toLongLong());
    const QVariant last = ARow.Value(11);
    c.LastPlayed = last.isNull() ? 0 : playhistory::DayNumber(last.toDateTime());
    c.DetailID = int(ARow.Value(12).toLongLong());
    // Column 13 is the parent's id. Its presence marks a subtrack, and SubtrackFilename carries it
    // as text until MatchSubtrack swaps in the parent's file name.
    c.IsSubtrack = !ARow.Value(13).isNull();
    c.SubtrackTrack = int(ARow.Value(14).toLongLong());
    // The full name; a subtrack's is its parent's, filled in when it is chosen.
    c.SubtrackFilename = ARow.Value(13).toString();
    c.Filename = c.IsSubtrack ? c.Filename : PathWithSlash(ARow.Value(15).toString()) + c.Filename;
    rows.push_back(std::move(c));
    return true;
  });
  return rows;
}

// Narrows by exact audio properties in SQL, then decides in memory. A lone candidate is judged by
// size alone, names ignored; several are compared by file name, then by artist and title. Without
// an equal file name the loop runs to the end, and a later fitting row replaces an earlier one.
bool TPlayDataMatcher::MatchTrack(const TCompareItem &AItem, TCompareItem &AResult)
{
  AResult.DetailID = -1;
  const std::vector<TCompareItem> rows = Candidates(
      QStringLiteral("(songlength = ?) AND (vbr_cbr = ?) AND (bitrate = ?) AND (frequency = ?) AND "
                     "(parent_detail_id is null)"),
      {qint64(AItem.SongLength), AItem.VBR, AItem.Bitrate, AItem.Frequency});
  const TCompareItem *match = nullptr;
  if (rows.size() == 1) {
    if (SizeWithin(rows[0], AItem, 2048))
      match = &rows[0];
  } else {
    const QStringView name = FilePart(AItem.Filename);
    for (const TCompareItem &c : rows) {
      // An equal file name, case ignored, settles the search at this row. If its size is off by
      // more than 2048 bytes, a match found in an earlier row stands.
      if (FilePart(c.Filename).compare(name, Qt::CaseInsensitive) == 0) {
        if (SizeWithin(c, AItem, 2048))
          match = &c;
        break;
      }
      const bool sameArtist = SameNameText(c.Artist, AItem.Artist);
      if (!sameArtist && !SameNameSound(c.Artist, AItem.Artist))
        continue;
      if (SameNameText(c.Title, AItem.Title)) {
        if (SizeWithin(c, AItem, sameArtist ? 2048 : 8192))
          match = &c;
      } else if (SameNameSound(c.Title, AItem.Title)) {
        match = &c;
      }
    }
  }
  if (!match)
    return false;
  AResult = *match;
  return true;
}

// SQL narrows subtracks by length alone, and a single row of that length is accepted without
// comparing names. Among several, artist and title must both agree, literally or by sound, and the
// last such row is taken.
bool TPlayDataMatcher::MatchSubtrack(const TCompareItem &AItem, TCompareItem &AResult)
{
  AResult.DetailID = -1;
  const std::vector<TCompareItem> rows =
      Candidates(QStringLiteral("(songlength = ?) AND (parent_detail_id IS NOT NULL)"), {qint64(AItem.SongLength)});
  const TCompareItem *match = nullptr;
  if (rows.size() == 1) {
    match = &rows[0];
  } else {
    for (const TCompareItem &c : rows)
      if ((SameNameText(c.Artist, AItem.Artist) || SameNameSound(c.Artist, AItem.Artist)) &&
          (SameNameText(c.Title, AItem.Title) || SameNameSound(c.Title, AItem.Title)))
        match = &c;
  }
  if (!match)
    return false;
  AResult = *match;
  AResult.IsSubtrack = true;
  AResult.SubtrackFilename = GetFileNameOfDetail(FConnection, match->SubtrackFilename.toInt());
  return true;
}

namespace {

// Text that is no number, or one outside the range of int, counts as 0, so a damaged field does
// not end the import: " 42 " gives 42, "4x" gives 0.
int PlayDataInteger(const QString &AText)
{
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  return ok ? value : 0;
}

// The entry's matched values and its decision, from the row chosen for it.
void DecideEntry(TPlayDataEntry &AEntry, const TCompareItem &AMatch)
{
  AEntry.DetailID = AMatch.DetailID;
  AEntry.Unmatched = false;
  AEntry.MatchedFilename = AMatch.IsSubtrack ? AMatch.SubtrackFilename : AMatch.Filename;
  AEntry.MatchedSongInfo = PlayDataSongInfo(AMatch.Artist, AMatch.Title, AMatch.Album);
  // Clamped before narrowing, because a rating of 300 would become 44 in a quint8.
  AEntry.MatchedRating = quint8(std::clamp(AMatch.Rating, 0, 255));
  AEntry.MatchedPlayCounter = AMatch.PlayCounter;
  AEntry.MatchedLastPlayed = AMatch.LastPlayed;
  AEntry.MatchedFilesize = AMatch.Filesize;
  AEntry.MatchedLength = AMatch.SongLength;
  AEntry.MatchedSubtrackTrack = AMatch.SubtrackTrack;
  // Proposes an update when neither value would drop and at least one rises. Against a row with
  // rating 150 and 5 plays, an import of 200 and 5 is proposed, one of 200 and 3 is not. The
  // imported fields must be filled before this point; last-played times play no part.
  AEntry.Identical = AEntry.ImportedRating == AEntry.MatchedRating &&
                     AEntry.ImportedPlayCounter == AEntry.MatchedPlayCounter;
  AEntry.Update = !AEntry.Identical && AEntry.ImportedRating >= AEntry.MatchedRating &&
                  AEntry.ImportedPlayCounter >= AEntry.MatchedPlayCounter;
}

} // namespace

void LoadImportFile(TAdoConnection &AConnection, const QString &AFile, std::vector<TPlayDataEntry> &AEntries,
                    const TPlayDataProgress &AProgress)
{
  AEntries.clear();
  xml::XmlDocument doc;
  if (!doc.LoadOutsideFile(AFile) || doc.IsEmpty())
    return;
  const xml::XmlNode root = doc.DocumentElement();
  if (root.IsNull() || root.Attribute(QStringLiteral("id")) != QLatin1String(kPlayDataId))
    return;
  TPlayDataMatcher matcher(AConnection);
  const QList<xml::XmlNode> items = root.ChildElements();
  const int total = int(items.size());
  for (int i = 0; i < total; ++i) {
    if (AProgress && i % 32 == 0)
      AProgress(i, total);
    TCompareItem item;
    // The plays are gathered as raw text without a check; ApplyImport splits them again and passes
    // over what is no number.
    QString history;
    int subtrackId = -1;
    for (const xml::XmlNode &field : items[i].ChildElements()) {
      const QString name = field.Name();
      const QString text = field.Text();
      if (name == QLatin1String("rating"))
        item.Rating = PlayDataInteger(text);
      else if (name == QLatin1String("songlength"))
        item.SongLength = quint32(PlayDataInteger(text));
      else if (name == QLatin1String("filesize"))
        item.Filesize = quint32(PlayDataInteger(text));
      else if (name == QLatin1String("vbr"))
        item.VBR = PlayDataInteger(text);
      else if (name == QLatin1String("bitrate"))
        item.Bitrate = PlayDataInteger(text);
      else if (name == QLatin1String("frequency"))
        item.Frequency = PlayDataInteger(text);
      else if (name == QLatin1String("playcounter"))
        item.PlayCounter = PlayDataInteger(text);
      else if (name == QLatin1String("subtrack-id"))
        subtrackId = PlayDataInteger(text);
      else if (name == QLatin1String("lastplayed")) {
        bool ok = false;
        item.LastPlayed = ReadPlayDataNumber(text, &ok);
        if (!ok)
          throw EPlayDataError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
      } else if (name == QLatin1String("filename")) {
        item.Filename = text;
        item.IsSubtrack = text == QLatin1String(kSubtrackFileName);
      } else if (name == QLatin1String("artist"))
        item.Artist = text;
      else if (name == QLatin1String("title"))
        item.Title = text;
      else if (name == QLatin1String("album"))
        item.Album = text;
      else if (name == QLatin1String("subtrack-filename"))
        item.SubtrackFilename = text;
      else if (name == QLatin1String("history"))
        for (const xml::XmlNode &play : field.ChildElements())
          history += play.Text() + QLatin1Char('|');
    }
    TPlayDataEntry entry;
    entry.ImportedFilename = item.Filename;
    entry.ImportedSongInfo = PlayDataSongInfo(item.Artist, item.Title, item.Album);
    entry.ImportedRating = quint8(std::clamp(item.Rating, 0, 255));
    entry.ImportedPlayCounter = item.PlayCounter;
    entry.ImportedLastPlayed = item.LastPlayed;
    entry.History = history;
    entry.ImportedFilesize = item.Filesize;
    entry.ImportedTitle = item.Title;
    entry.ImportedLength = item.SongLength;
    entry.IsSubtrack = item.IsSubtrack;
    entry.ImportedSubtrackFilename = item.SubtrackFilename;
    entry.ImportedSubtrackID = subtrackId;
    // Without a match the entry keeps DetailID -1, Unmatched true and Update false, so ApplyImport
    // passes over it unless a row is picked by hand.
    TCompareItem match;
    if (item.IsSubtrack ? matcher.MatchSubtrack(item, match) : matcher.MatchTrack(item, match))
      DecideEntry(entry, match);
    AEntries.push_back(std::move(entry));
  }
}

int CountUnmatched(const std::vector<TPlayDataEntry> &AEntries)
{
  return int(std::count_if(AEntries.begin(), AEntries.end(), [](const TPlayDataEntry &e) { return e.Unmatched; }));
}

// Leaves the entry untouched when nothing was picked or the row is gone. Update is set even where
// the imported values are lower or equal, since picking a row overrides the rule in DecideEntry.
void SelectTrackForEntry(TAdoConnection &AConnection, TPlayDataEntry &AEntry, int ADetailID)
{
  if (ADetailID == -1)
    return;
  auto rs = AConnection.Query(QStringLiteral("SELECT rating, path, filename, playcounter, artist, title, album, "
                                             "filesize, songlength, parent_detail_id, current_track FROM tblDetail "
                                             "WHERE detail_id = ?"),
                              {ADetailID});
  if (rs->Eof())
    return;
  AEntry.DetailID = ADetailID;
  AEntry.MatchedRating = quint8(std::clamp(int(rs->Field(0).toLongLong()), 0, 255));
  AEntry.MatchedPlayCounter = int(rs->Field(3).toLongLong());
  AEntry.MatchedFilesize = quint32(rs->Field(7).toLongLong());
  AEntry.MatchedLength = quint32(rs->Field(8).toLongLong());
  AEntry.MatchedSongInfo = PlayDataSongInfo(rs->Field(4).toString(), rs->Field(5).toString(), rs->Field(6).toString());
  if (AEntry.IsSubtrack && !rs->Field(9).isNull()) {
    AEntry.MatchedFilename = GetFileNameOfDetail(AConnection, rs->Field(9).toInt());
    AEntry.MatchedSubtrackTrack = rs->Field(10).toInt();
  } else {
    AEntry.MatchedFilename = PathWithSlash(rs->Field(1).toString()) + rs->Field(2).toString();
  }
  AEntry.Unmatched = false;
  AEntry.Update = true;
}

QList<TPlayDataTagUpdate> ApplyImport(TAdoConnection &AConnection, const std::vector<TPlayDataEntry> &AEntries,
                                      bool ARecalculate, bool AUpdateTags, int ADateDiff)
{
  QList<TPlayDataTagUpdate> tags;
  TAdoTransaction transaction(AConnection);
  for (const TPlayDataEntry &entry : AEntries) {
    if (!entry.Update || entry.DetailID == -1)
      continue;
    for (const QString &value : entry.History.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
      bool ok = false;
      const double played = ReadPlayDataNumber(value, &ok);
      if (!ok || played == 0)
        continue;
      // The file's day numbers are shifted to this database: 45000.5 with a difference of 2
      // becomes 44998.5. The lookup and the insert use the same shifted value, so importing a file
      // again does not add its plays twice.
      const double date = played - ADateDiff;
      if (!playhistory::Exists(AConnection, entry.DetailID, date))
        playhistory::Add(AConnection, entry.DetailID, date);
    }
    // Counted after the loop above, so the plays just added are included: 3 stored plus 4
    // imported, 2 of them already there, give 5.
    const int counter = ARecalculate ? AConnection
                                           .Scalar(QStringLiteral("SELECT count(Detail_ID) FROM tblHistory WHERE "
                                                                  "Detail_ID = ?"),
                                                   {entry.DetailID})
                                           .toInt()
                                     : entry.ImportedPlayCounter;
    // The last-played time is converted as the plays are (the history layer adds the session's difference back
    // when it binds a play): both then name the same moment on this database.
    const QVariant lastPlayed =
        entry.ImportedLastPlayed == 0
            ? QVariant()
            : QVariant(playhistory::DateTimeOf(entry.ImportedLastPlayed - ADateDiff, DbSession().DateDiff()));
    const qint64 written = AConnection.Execute(
        QStringLiteral("UPDATE tblDetail SET rating = ?, playcounter = ?, lastplayed = ? WHERE detail_id = ?"),
        {entry.ImportedRating == 0 ? QVariant() : QVariant(int(entry.ImportedRating)), counter, lastPlayed,
         entry.DetailID});
    // A subtrack's matched file is its parent's, whose tags must not take the subtrack's rating.
    if (written > 0 && AUpdateTags && !entry.IsSubtrack && QFileInfo::exists(entry.MatchedFilename))
      tags.append({entry.MatchedFilename, entry.DetailID, entry.ImportedRating, counter});
  }
  transaction.Commit();
  return tags;
}

// The new rating and counter are set on a loaded copy and saved to cache files; the audio file
// itself is not written here. A file that fails to load is skipped.
void WritePlayDataTags(const QList<TPlayDataTagUpdate> &ATags)
{
  if (ATags.isEmpty())
    return;
  TToolFileList list;
  for (const TPlayDataTagUpdate &tag : ATags) {
    TQWJAudioFile file;
    if (!file.LoadFromFile(tag.Filename))
      continue;
    TContainedTags contained;
    file.GetTags(contained);
    file.SetRating(tag.Rating);
    file.UpdatePCNT(tag.PlayCounter);
    // The list must hold the file before its cache names can be asked for by index, and the last
    // index is the one just added.
    list.AddFile(tag.Filename, tag.DetailID, true);
    const int i = list.Count() - 1;
    file.SaveID3v2CacheAsFile(list.GetID3v2CacheFilename(i));
    // An ID3v1 or Lyrics3v2 cache is made only for a file that already has such a tag, while the
    // ID3v2 cache is made regardless.
    if (contained.ID3v1)
      file.SaveID3v1CacheAsFile(list.GetID3v1CacheFilename(i));
    if (contained.Lyrics3v2)
      file.SaveLyrics3v2CacheAsFile(list.GetLyrics3CacheFilename(i));
  }
  TTagWriterQueue::Instance().Start(list);
}

} // namespace tavrin
