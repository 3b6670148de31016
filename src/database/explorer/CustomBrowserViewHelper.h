#pragma once

// What the music explorer knows of its node types, and the SQL and children it makes of a node. Class-level
// functions without state; what they need of the settings, the session and the open database comes in a
// TExplorerContext. Grouped by concern:
//   CustomBrowserViewHelperTypes.cpp  node types, content lists, columns, grouping expressions, texts, images
//   CustomBrowserViewHelperSQL.cpp    the condition of a node and the fixed conditions of the special nodes
//   CustomBrowserViewHelperDates.cpp  file dates, play history and added dates
//   CustomBrowserViewHelperExpand.cpp the children of a node, the favourites, folders and drives with a filter
// Conditions carry their values: captions, names and paths never enter the SQL text.

#include "foundation/IntegerList.h"
#include "core/helpers/SQLCondition.h"
#include "core/global/Z9DataTypes.h"
#include "database/DatabaseConnection.h"
#include "database/explorer/MusicLibraryTypes.h"

#include <QList>
#include <QString>

#include <functional>

namespace tavrin {

class TAdoConnection;
class TQueryFieldDataController;
class TTavrinTranslationEngine;

// The settings, session values and database a node's SQL and children depend on.
struct TExplorerContext
{
  TDatabaseType Engine = dtAccess;
  // Runs the statements that read while building (categories, genres, expansion).
  TAdoConnection *Connection = nullptr;
  // The queryable fields of the explorer (list type qltCustomBrowser).
  const TQueryFieldDataController *Fields = nullptr;
  const TTavrinTranslationEngine *Translation = nullptr;
  bool UseSortOrder = false;
  bool SortOrderDisplaySortValue = false;
  int32_t DateDiff = 0;
  QString VariousArtists;
  // The five custom field names.
  QStringList CustomFieldNames;
  // The levels of a root; unset, the settings' (LoadMLTypeListForRootNode).
  std::function<TIntegerList(TMusicLibraryType)> ContentListOf;
  // The folder of a folder node; unset, the caption of the node at level 1 (a volume root) with the
  // captions below it joined by "/".
  std::function<QString(const TMusicLibraryChain &)> FolderPathOf;

  // From the session, the settings and the global objects.
  static TExplorerContext FromSession(TAdoConnection *connection, const TQueryFieldDataController *fields);

  TIntegerList ContentList(TMusicLibraryType root) const;
  QString FolderPath(const TMusicLibraryChain &chain) const;
};

// The children ExpandMLNode made, and the type they have.
struct TExpandResult
{
  // False when the node turned out to have no level below it: the caller clears its expander.
  bool HasChildren = true;
  TMusicLibraryType ActiveFieldNodeType = mltNone;
  QList<TMusicLibraryNode> Children;
};

class TCustomBrowserViewHelper
{
public:
  // Node types.
  static bool IsMLRootNodeType(TMusicLibraryType ANodeType);
  static bool CanCustomizeRoot(TMusicLibraryType ANodeType);
  static TMusicLibraryType getMLRootNodeType(const TMusicLibraryChain &AChain);
  // The stored levels of the root; a stored type that may not stand in a content list is skipped.
  static void LoadMLTypeListForRootNode(TMusicLibraryType ANodeType, TIntegerList &AList);
  static void GetEditableNodesList(const TIntegerList &AList, TIntegerList &AResult);
  static bool IsEditableNodeType(int AType);
  static QString getDBFieldNameByNodeType(TMusicLibraryType ANodeType);
  static QString getDBFieldNameForSQLQByNodeType(const TExplorerContext &AContext, TMusicLibraryType ANodeType,
                                                 const QString &AFieldName);
  static QString GetFieldNameByNodeType(const TExplorerContext &AContext, TMusicLibraryType ANodeType);
  static int GetIconForFieldByMLType(TMusicLibraryType ANodeType, int AID);

  // The tracks of a node: a condition, or with AForceCustomSQL a complete statement.
  static TSQLCondition GetFileListSQL(const TExplorerContext &AContext, const TMusicLibraryChain &AChain,
                                      const TSQLCondition &ACustArg, bool &AForceCustomSQL, bool AUseRecursion,
                                      TSQLCondition &ASubtrackSQL, TQueryContentLimiter &ALimiter,
                                      const std::function<TSQLCondition()> &AGetSelectionArg = {});
  // The tracks whose value of the type is the node's: its ID, or its caption for the names and texts; empty when
  // the type compares nothing. AListEntry: the node is an entry of the three-column filter, whose caption is the
  // grouping value itself and whose rating or popularity 0 stands for the tracks without one (NULL too).
  // AVariousArtistsShift as VariousArtistsShift gives it for the node's chain.
  static TSQLCondition ValueCondition(const TExplorerContext &AContext, TMusicLibraryType AType,
                                      const TMusicLibraryNode &ANode, bool AListEntry, int AVariousArtistsShift = 0);
  static TSQLCondition GetArgumentsForNodeByMLType(const TExplorerContext &AContext, const TIntegerList &AFields,
                                                   const TMusicLibraryChain &AChain, const TSQLCondition &ACustArg);

  // 1 below the various-artists node of a root whose levels start with the album-artist letters (that node
  // skips the letter level), else 0.
  static int VariousArtistsShift(const TExplorerContext &AContext, const TIntegerList &ALevels,
                                 const TMusicLibraryChain &AChain);

  static TSQLCondition GetUntaggedCondition(TMusicLibraryType AUntaggedType, const TSQLCondition &ACustArg);
  static TSQLCondition GetFavouriteTracks(const TSQLCondition &ACustArg);
  static TSQLCondition GetFavouriteAlbums(const TSQLCondition &ACustArg);
  static TSQLCondition GetFavouriteArtists(const TSQLCondition &ACustArg);
  static TSQLCondition GetPathQuery(TDatabaseType AEngine, const QString &AText, const TSQLCondition &AFilter);
  static TSQLCondition GetPathRecursedQuery(TDatabaseType AEngine, const QString &AText,
                                            const TSQLCondition &AFilter);
  static TSQLCondition GetDeadFilesForDrive(TDatabaseType AEngine, const QString &ADrive,
                                            const TSQLCondition &ACustArg);
  static TSQLCondition GetItemsInCategory(int AID, const TSQLCondition &ACustArg);
  static TSQLCondition GetItemsInCategoryRecurse(TAdoConnection &AConnection, int AID, const TSQLCondition &ACustArg);
  static TSQLCondition GetArtistQuery(const TMusicLibraryNode &AData);
  static TSQLCondition GetArtistAlbumQuery(int AArtistID, const TMusicLibraryNode &AData);
  static TSQLCondition GetUncategorizedGenres(const TExplorerContext &AContext, const TSQLCondition &ACustArg);
  static TSQLCondition GetDuplicates(TDatabaseType AEngine, const TMusicLibraryNode &AData,
                                     const TSQLCondition &ACustArg);

  // Year (0), month (1) or day (2) of a date column on the engine (text dates on the file database).
  static QString DatePart(TDatabaseType AEngine, int APart, const QString &AColumn);
  // The sub-folders of AFolder among the folders given (in their order), each name once, byte for byte.
  static QList<TMusicLibraryNode> SubFolderNodes(const QString &AFolder, const QStringList &AFolders,
                                                 bool ACheckSupport);
  // File dates: the packed date and time of tblDetail.file_timestamp, an unsigned 32-bit number.
  static quint32 DosDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond);
  static TSQLCondition GetFileDateQuery(const TMusicLibraryNode &AData);
  static TSQLCondition GetFileDateMonthQuery(const TMusicLibraryNode &AData, const TMusicLibraryNode &AData2);
  static TSQLCondition GetFileDateDayQuery(const TMusicLibraryNode &AData, const TMusicLibraryNode &AData2,
                                           const TMusicLibraryNode &AData3);
  // Play history and added dates; the DELETE forms are complete statements.
  static TSQLCondition GetTimelineYearQuery(TDatabaseType AEngine, int AYear);
  static TSQLCondition GetTimelineMonthQuery(TDatabaseType AEngine, int AYear, int AMonth);
  static TSQLCondition GetTimelineDayQuery(TDatabaseType AEngine, int AYear, int AMonth, int ADay);
  static TSQLCondition GetTimelineYearQueryDelete(TDatabaseType AEngine, int AYear);
  static TSQLCondition GetTimelineMonthQueryDelete(TDatabaseType AEngine, int AYear, int AMonth);
  static TSQLCondition GetTimelineDayQueryDelete(TDatabaseType AEngine, int AYear, int AMonth, int ADay);
  static TSQLCondition GetAddedDateYearQuery(TDatabaseType AEngine, int AYear);
  static TSQLCondition GetAddedDateMonthQuery(TDatabaseType AEngine, int AYear, int AMonth);
  static TSQLCondition GetAddedDateDayQuery(TDatabaseType AEngine, int AYear, int AMonth, int ADay);

  // Children of a root or grouping node, from one SELECT DISTINCT.
  static TExpandResult ExpandMLNode(const TExplorerContext &AContext, const TMusicLibraryChain &AChain,
                                    const TSQLCondition &ACustArg, bool ACheckBoxMode);
  // The statement ExpandMLNode runs for the node (empty SQL when the node has no level below it).
  static TSQLCondition ExpandStatement(const TExplorerContext &AContext, const TMusicLibraryChain &AChain,
                                       const TSQLCondition &ACustArg, TMusicLibraryType *AChildType = nullptr);
  // "SELECT DISTINCT e FROM ... WHERE (e IS NOT NULL) AND filter ORDER BY e" over the grouping expression e of
  // the type, the numbers 0 and -1 left out where they stand for none; the explorer cache fills its lists with it.
  static TSQLCondition DistinctValuesStatement(const TExplorerContext &AContext, TMusicLibraryType AType,
                                               const TSQLCondition &AFilter);
  // The distinct folders of the tracks meeting the filter (without one: of every track with a folder), in order.
  static TSQLCondition DistinctPathsStatement(const TExplorerContext &AContext, const TSQLCondition &AFilter);
  static TMusicLibraryNode AddMLNode(const QString &ADisplayName, int AImageIndex, int ASelectedIndex,
                                     TMusicLibraryType ANodeType, int AID, bool AHasChildren,
                                     const QString &ASortValue, bool ACheckBoxMode);
  static QList<TMusicLibraryNode> BuildMLFavouritesNode(const TExplorerContext &AContext);
  static QList<TMusicLibraryNode> BuildMLFavouriteTracksRootNode(const TExplorerContext &AContext,
                                                                 const TSQLCondition &ACustArg, bool ACheckSupport);
  static QList<TMusicLibraryNode> BuildMLFavouriteAlbumsNode(const TExplorerContext &AContext,
                                                             const TSQLCondition &ACustArg, bool ACheckSupport);
  static QList<TMusicLibraryNode> BuildMLFavouriteArtistsNode(const TExplorerContext &AContext,
                                                              const TSQLCondition &ACustArg, bool ACheckSupport);
  // The sub-folders of the folder node that hold tracks meeting the filter, in path order.
  static QList<TMusicLibraryNode> BuildMLPathList(const TExplorerContext &AContext, const TMusicLibraryChain &AChain,
                                                  const TSQLCondition &ACustArg, bool ACheckSupport);
  // The volume roots that hold tracks meeting the filter; AVolumeOf gives the volume root of a folder.
  static QList<TMusicLibraryNode> BuildMLDriveList(const TExplorerContext &AContext, TMusicLibraryType AType,
                                                   const TSQLCondition &ACustArg, bool ACheckSupport,
                                                   const std::function<QString(const QString &)> &AVolumeOf);
  // A whole number of a row read as text, AOtherwise when it is none; MySQL gives the decade expressions as
  // decimals ("198.0000").
  static int WholeNumber(const QVariant &AValue, int AOtherwise);
  // "Name (/media/disc)" gives "/media/disc"; a text without brackets stays as it is.
  static QString ExtractDriveName(const QString &ADrive);
};

} // namespace tavrin
