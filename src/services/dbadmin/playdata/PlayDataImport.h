#pragma once

// Reading a play-data exchange file (PlayDataExport.h) into a review list: each item matched to the library row
// that holds the same recording by its audio properties, file name, and artist and title compared literally or
// by sound (never by id: the file may come from another database); then the entries the user keeps written into
// the database and handed on to the tags.

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace tavrin {

class TAdoConnection;

// An imported item or a candidate row while matching.
struct TCompareItem
{
  int DetailID = -1;  // -1: no match
  int Rating = 0;
  QString Filename;   // "\" for a subtrack
  QString Artist, Title, Album;
  quint32 SongLength = 0;
  quint32 Filesize = 0;
  int VBR = 0, Bitrate = 0, Frequency = 0;
  int PlayCounter = 0;
  double LastPlayed = 0;
  bool IsSubtrack = false;
  QString SubtrackFilename;  // the subtrack's parent file
  int SubtrackTrack = 0;     // the subtrack's track number inside its file
};

// One line of the review list.
struct TPlayDataEntry
{
  int DetailID = -1;
  QString ImportedFilename, MatchedFilename;
  QString ImportedSongInfo, MatchedSongInfo;
  quint8 MatchedRating = 0, ImportedRating = 0;
  int MatchedPlayCounter = 0, ImportedPlayCounter = 0;
  double MatchedLastPlayed = 0, ImportedLastPlayed = 0;
  bool Update = false;
  bool Unmatched = true;
  bool Identical = false;
  QString History;  // each play's day number followed by "|"
  quint32 ImportedFilesize = 0, MatchedFilesize = 0;
  QString ImportedTitle;
  quint32 ImportedLength = 0, MatchedLength = 0;
  bool IsSubtrack = false;
  QString ImportedSubtrackFilename;
  int ImportedSubtrackID = -1, MatchedSubtrackTrack = 0;
};

// American Soundex cut or padded with "0" to ALength characters: the first letter kept in upper case, then the
// digits of the letters after it; H and W code nothing and do not separate equal digits, vowels, Y and every
// other character code nothing and do. An empty text has the empty code.
QString Soundex(const QString &AText, int ALength = 4);

// "%s - %s" of artist and title, and " from " with the album when there is one.
QString PlayDataSongInfo(const QString &AArtist, const QString &ATitle, const QString &AAlbum);

// The matching queries, one bound candidate query per item, on the connection given.
class TPlayDataMatcher
{
public:
  explicit TPlayDataMatcher(TAdoConnection &AConnection) : FConnection(AConnection) {}
  // Fill AResult from the chosen row and answer true, or set its DetailID to -1 and answer false.
  bool MatchTrack(const TCompareItem &AItem, TCompareItem &AResult);
  bool MatchSubtrack(const TCompareItem &AItem, TCompareItem &AResult);

private:
  std::vector<TCompareItem> Candidates(const QString &AWhere, const QVariantList &AValues);
  TAdoConnection &FConnection;
};

// The progress while a file is read: position (before items 0, 32, 64, ...) and total.
using TPlayDataProgress = std::function<void(int APosition, int ATotal)>;

// Reads the file into AEntries (emptied first), each item matched. A file that does not parse or whose root's id
// is not the exchange file's gives no entries. A last-played value that is no number raises EPlayDataError;
// the entries read before it stay.
void LoadImportFile(TAdoConnection &AConnection, const QString &AFile, std::vector<TPlayDataEntry> &AEntries,
                    const TPlayDataProgress &AProgress = {});
int CountUnmatched(const std::vector<TPlayDataEntry> &AEntries);

// The entry matched by hand to the row ADetailID (the track or subtrack picker's choice): its matched values read
// from the row, the entry to be written.
void SelectTrackForEntry(TAdoConnection &AConnection, TPlayDataEntry &AEntry, int ADetailID);

// A tag to write once the rows are in: the file, its row, the rating and play counter written.
struct TPlayDataTagUpdate
{
  QString Filename;
  int DetailID = -1;
  int Rating = 0;
  int PlayCounter = 0;
};

// Writes every entry to be updated in one transaction: the plays not there yet (each less the date difference
// ADateDiff), the rating (NULL for 0), the play counter (the plays counted with ARecalculate, else the imported
// one) and the last-played time (less ADateDiff too). An error rolls everything back and reaches the caller.
// With AUpdateTags, the files of the written file tracks that exist, for the tag writer.
QList<TPlayDataTagUpdate> ApplyImport(TAdoConnection &AConnection, const std::vector<TPlayDataEntry> &AEntries,
                                      bool ARecalculate, bool AUpdateTags, int ADateDiff);

// Hands the ratings and play counters to the background tag writer, as tag caches of the files.
void WritePlayDataTags(const QList<TPlayDataTagUpdate> &ATags);

} // namespace tavrin
