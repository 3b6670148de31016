#pragma once

// Smart playlists: stored queries ("#Tavrin2_dbq" query files) in the smart-playlist folder tree, turned into
// track SELECTs whose values stay bound.

#include "core/global/Z9DataTypes.h"
#include "core/helpers/SQLCondition.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavrin {

class TAdoConnection;

class TSmartPlaylistEntry
{
public:
  QString Filename;
  QString Description;
  QString HelpText;
  TQueryContentLimiter Limiter;

  void PopulateLimiter();
  // The complete SELECT of the entry (empty for an empty query); ASubtrackSQL, when given, the SELECT of the
  // subtracks when the query searches them.
  TSQLCondition GetSmartPlaylistSQL(TSQLCondition *ASubtrackSQL, TQueryContentLimiter &ALimiter,
                                    TAdoConnection *AConnection = nullptr) const;
};

class TSmartPlaylistManager
{
public:
  static TSmartPlaylistManager &GetInstance();

  void GetSmartPlaylistsInFolder(const QString &AFolder, QStringList &AList) const;
  void GetAdvancedQueriesInFolder(const QString &AFolder, QStringList &AList) const;
  // True when the smart playlist now lives in "<new name>.xml" beside the old file. A name that is not one plain
  // path component, or whose file exists, is refused and nothing changes.
  bool RenameSmartPlaylistByFilename(const QString &AFilename, const QString &ANewName) const;
  // The query's WHERE condition for tracks; ASubtrackSQL (when given) the condition over subtracks when the
  // query searches them, else empty; ALimiter the file's limiter.
  TSQLCondition GetSQLForFile(const QString &AFilename, TSQLCondition *ASubtrackSQL, TQueryContentLimiter &ALimiter,
                              TAdoConnection *AConnection = nullptr) const;
  std::unique_ptr<TSmartPlaylistEntry> GetEntryByFilename(const QString &AFilename) const;
  QString GetQueryTextForFile(const QString &AFilename) const;

  // "SELECT " and the 80 columns of every track SELECT, with one trailing blank.
  static QString FullTrackColumnList(bool ADistinct = false);

private:
  void ListByID(const QString &AFolder, const QString &AID, QStringList &AList) const;

  // The query files found of a kind, with the time (nanoseconds since the epoch) and size they had then.
  struct TListedFile
  {
    qint64 Modified = 0;
    qint64 Size = 0;
    QString ID;
  };
  mutable QMutex FListedLock;
  mutable QHash<QString, TListedFile> FListed;
};

} // namespace tavrin
