#pragma once

#include "core/helpers/KVXTrack.h"

#include <QString>

#include <functional>

namespace tavrin {

class TXPSorter;

// The name and SQL-text helpers of the global object: placeholders stored for empty names, comparison of
// names for sorting, a fuzzy equality of album and artist names, the SQL adjustments per engine (from the
// session's DatabaseType: 1 the file database, 2 SQL Server, 3 MySQL) and track-number texts. The global
// object derives from this class, so callers reach them as Glo()->AlbumToDB(...). Safe from worker threads
// once the placeholders are set.
class TZ9GlobalNames
{
public:
  // Set once by InitializeDB from the translated miscellaneous texts 140 to 144.
  void SetPlaceholders(const QString &AEmptyAlbum, const QString &AEmptyArtist, const QString &AEmptyGenre,
                       const QString &AEmptyMood, const QString &AEmptySituation);
  // The logical-order sorter, when the system offers one (owned by the global object).
  void SetSorter(const TXPSorter *ASorter) { FSorter = ASorter; }

  // Services of higher subsystems, registered at their start-up.
  // The auto-correction manager's conversion (text, filename-to-tag mode) with its capitaliser on.
  static void SetCapitalizer(std::function<QString(const QString &, bool)> ACapitalizer);
  // The data module's clean-up of this program's own idle MySQL sessions (database name, time-out).
  static void SetMySQLSessionCleaner(std::function<void(const QString &, int)> ACleaner);

  QString AlbumToDB(const QString &AValue) const { return ToDB(AValue, FEmptyAlbum); }
  QString DBToAlbum(const QString &AValue) const { return FromDB(AValue, FEmptyAlbum); }
  QString ArtistToDB(const QString &AValue) const { return ToDB(AValue, FEmptyArtist); }
  QString DBToArtist(const QString &AValue) const { return FromDB(AValue, FEmptyArtist); }
  QString GenreToDB(const QString &AValue) const { return ToDB(AValue, FEmptyGenre); }
  QString DBToGenre(const QString &AValue) const { return FromDB(AValue, FEmptyGenre); }
  QString MoodToDB(const QString &AValue) const { return ToDB(AValue, FEmptyMood); }
  QString DBToMood(const QString &AValue) const { return FromDB(AValue, FEmptyMood); }
  QString SituationToDB(const QString &AValue) const { return ToDB(AValue, FEmptySituation); }
  QString DBToSituation(const QString &AValue) const { return FromDB(AValue, FEmptySituation); }

  static QString DoCapitalize(bool AInUse, const QString &AText, bool AForceFN2T);

  int CompStr(const QString &AStr1, const QString &AStr2) const;
  // The comparison CompStr makes under the session's settings now, for a caller that compares many texts (a sort)
  // without asking the session each time.
  using TTextComparison = int (*)(const QString &, const QString &);
  TTextComparison CompStrNow() const;
  int CompStrAlbumBrowser(const QString &AStr1, const QString &AStr2) const { return CompStr(AStr1, AStr2); }
  int CompStrTrackList(const QString &AStr1, const QString &AStr2) const { return CompStr(AStr1, AStr2); }
  int CompStrXP(const QString &AStr1, const QString &AStr2) const;

  static bool AlmostSameString(const QString &AString1, const QString &AString2, bool CDCheck);

  // SQL text. Values never reach SQL through these: they go in as bound parameters; these only adjust
  // patterns and statements that the program writes itself.
  static QString DBPrefix();
  static QString FixBracketsForAccess(const QString &AValue);
  static QString FixBackslashForMySQL(const QString &AValue, bool IsLikeQuery);
  static QString FixSelectTopForMySQL(const QString &AValue);
  // The statement that switches SQL Server's snapshot reads on for a database (name quoted as an identifier).
  static QString MSSQLSnapshotsStatement(const QString &ADatabaseName);
  // Ends this program's own idle connections on MySQL; never those of other clients.
  static void KillSleepingMySQLProcesses(const QString &ADatabaseName);

  static int ExtractCurrentTrack(const QString &ATrackString);
  static QString GetTrackString(int ACurrent, int ATotal);
  static bool ValidExtension(const QString &AFilename);
  static QString ReplaceIllegalChars(const QString &s, const QString &AReplacement);
  static TReleaseType GetReleaseTypeByImageIndex(int AIndex);

private:
  static QString ToDB(const QString &value, const QString &placeholder)
  {
    return value.isEmpty() ? placeholder : value;
  }
  static QString FromDB(const QString &value, const QString &placeholder)
  {
    return value == placeholder ? QString() : value;
  }

  QString FEmptyAlbum, FEmptyArtist, FEmptyGenre, FEmptyMood, FEmptySituation;
  const TXPSorter *FSorter = nullptr;
};

} // namespace tavrin
