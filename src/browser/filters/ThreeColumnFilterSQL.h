#pragma once

// What the three-column filter asks of the database: the values of one list's field among the tracks the lists to
// its left and the host's condition leave, the entries made of them, and the track condition of a chosen entry.
// Functions without state over a TExplorerContext (the explorer's node texts, columns and grouping expressions);
// values are bound, never written into the SQL text.

#include "core/helpers/SQLCondition.h"
#include "database/explorer/CustomBrowserViewHelper.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace tavrin {

class TAdoConnection;

// One entry of a list.
struct TITunesNode
{
  QString Name;
  // The value the queries use (an id, a number, a rating 1..10, a day number); -1 when the text is the value.
  int ID = -1;
  // The field of the list the entry belongs to; mltNone for the "All" entry of the first list.
  TMusicLibraryType NodeType = mltNone;
  bool IsAll = false;
  int ImageIndex = -1;

  bool operator==(const TITunesNode &other) const
  {
    return Name == other.Name && ID == other.ID && NodeType == other.NodeType && IsAll == other.IsAll;
  }
};

// The field type of each list, left to right.
using TThreeColumnTypes = std::array<TMusicLibraryType, 3>;
// The entry chosen in each list, left to right; none (or an "All" entry) adds no condition.
using TThreeColumnSelection = std::array<std::optional<TITunesNode>, 3>;

class TThreeColumnFilterSQL
{
public:
  // The settings' defaults: genre, artist, album.
  static TThreeColumnTypes DefaultTypes() { return {mltGenre, mltArtist, mltAlbum}; }
  // Types whose unset value is listed (as the 0 entry): rating, release type, quality, album rating, popularity.
  static bool IsNullableType(TMusicLibraryType AType);
  // The conditions of the entries chosen in lists AList to 0 (rightmost first) under the host's condition:
  // " (A) AND (K)", " (A)", " K", or a single blank when there is neither.
  static TSQLCondition ColumnConditions(const TExplorerContext &AContext, const TThreeColumnTypes &ATypes,
                                        const TThreeColumnSelection &ASelection, int AList,
                                        const TSQLCondition &ACustArg);
  // The SELECT DISTINCT of list AList's values under the lists to its left (list 0: under the host's condition).
  static TSQLCondition ColumnSQL(const TExplorerContext &AContext, const TThreeColumnTypes &ATypes,
                                 const TThreeColumnSelection &ASelection, int AList, const TSQLCondition &ACustArg);
  // The entries of list AList from its statement, in its order, each value once; without the "All" entry. The
  // first list leaves out rows without a value and empty texts of the types that are not nullable.
  static QList<TITunesNode> ColumnEntries(const TExplorerContext &AContext, TAdoConnection &AConnection,
                                          TMusicLibraryType AType, int AList, const TSQLCondition &AStatement);
  // The entry of a row's value (columns as ColumnSQL selects them); its Name is empty for a value not shown.
  static TITunesNode ValueNode(const TExplorerContext &AContext, TMusicLibraryType AType, const QVariantList &ARow);
  // The "All (%d items)" entry before ACount entries of a list of the type (mltNone for the first list).
  static TITunesNode AllEntry(const QString &ATemplate, int ACount, TMusicLibraryType AType);
  // False for the types that only narrow the next list (letters, decades, genre styles and categories, folders,
  // the roots and the explorer's own branches): their entries send no track condition.
  static bool SendsTrackQuery(TMusicLibraryType AType);
  // The track condition of the entry chosen in list AList (the selection holds it there); empty when it sends
  // none.
  static TSQLCondition SelectionSQL(const TExplorerContext &AContext, const TThreeColumnTypes &ATypes,
                                    const TThreeColumnSelection &ASelection, int AList, const TSQLCondition &ACustArg);
  // The fields a list may show, sorted by caption: the caption and the type.
  static QList<std::pair<QString, TMusicLibraryType>> FieldMenuEntries(const TExplorerContext &AContext);
};

} // namespace tavrin
