/*
 * Puts album items into display order and arranges them as a flat list or as groups. A template's
 * three sort field names are resolved once to enum values, and the full sort, the pairwise
 * comparison and the first-page search all read an album through the same two accessors. Grouping
 * takes two steps: the caller runs the text from GroupingQuery, then hands the rows and the item
 * list to BuildGroupedAlbumTree. Trees hold positions in the item list, not items, so the list has
 * to be in its final order before a tree is built, and a later reorder makes that tree stale.
 */
#include "browser/albums/AlbumTreeBuilder.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseFromHelper.h"
#include "database/browse/SQLFunctions.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <optional>
#include <thread>
#include <unordered_map>

namespace tavrin {

namespace {

// None marks a slot whose field the list does not sort by; comparisons skip it, so it never
// decides an order.
enum class TSortValueKind { Text, Number, None };

// One album's value for one sort field. Kind tells which of Text and Number holds the value; the
// other keeps its empty or zero default.
struct TSortValue
{
  TSortValueKind Kind = TSortValueKind::None;
  QString Text;
  qint64 Number = 0;
};

// Only case is ignored: "tblalbums.albumname" matches "tblAlbums.AlbumName", but the rest of the
// name has to be the same from end to end.
bool Is(const QString &AField, const char *AName)
{
  return AField.compare(QLatin1String(AName), Qt::CaseInsensitive) == 0;
}

// The fields an album list sorts by, found once per sort rather than once per comparison.
enum class TSortField
{
  None, AlbumName, AlbumArtist, AlbumSortOrder, ArtistSortOrder, Subtitle, LendOutTo, PartOfSeries, Label,
  AddedDate, Rating, ReleaseType, ReleaseYear, CDs, Items, Length, Size
};

// A linear search is enough because a sort asks three times, not once per album. A new sortable
// field needs an enum value, an entry in this table and a case in SortText or SortNumber; without
// the case it is found here, yet all albums compare equal on it.
TSortField SortFieldOf(const QString &AField)
{
  static const std::pair<const char *, TSortField> fields[] = {
      {"tblAlbums.AlbumName", TSortField::AlbumName},        {"tblAlbums.AlbumArtist", TSortField::AlbumArtist},
      {"tblAlbums.AlbumSortOrder", TSortField::AlbumSortOrder}, {"tblAlbums.ArtistSortOrder", TSortField::ArtistSortOrder},
      {"tblAlbums.AlbumSubtitle", TSortField::Subtitle},     {"tblAlbums.LendOutTo", TSortField::LendOutTo},
      {"tblAlbums.PartOfSeries", TSortField::PartOfSeries},  {"tblAlbums.AlbumLabel", TSortField::Label},
      {"tblAlbums.AddedDate", TSortField::AddedDate},        {"tblAlbums.AvgRating", TSortField::Rating},
      {"tblAlbums.ReleaseType", TSortField::ReleaseType},    {"tblAlbums.ReleaseYear", TSortField::ReleaseYear},
      {"tblAlbums.TotalCDs", TSortField::CDs},               {"tblAlbums.TotalItems", TSortField::Items},
      {"tblAlbums.TotalLength", TSortField::Length},         {"tblAlbums.TotalSize", TSortField::Size}};
  for (const auto &[name, field] : fields)
    if (Is(AField, name))
      return field;
  // No field, or one the list does not sort by: every album alike.
  return TSortField::None;
}

// The album's text of a text field; nullptr for the other fields.
const QString *SortText(const TDBAlbumItem &AItem, TSortField AField, bool AUseSortOrder)
{
  // The result points into the item, which spares a string copy per comparison but is valid only
  // while the item lives and is unchanged.
  switch (AField) {
    // With the option on, a sort by name reads the sort-order text: an album "The Wall" whose sort
    // order is "Wall, The" goes under W. The explicit sort-order fields below ignore the option.
    case TSortField::AlbumName: return AUseSortOrder ? &AItem.AlbumSortOrder : &AItem.Album;
    case TSortField::AlbumArtist: return AUseSortOrder ? &AItem.ArtistSortOrder : &AItem.Artist;
    case TSortField::AlbumSortOrder: return &AItem.AlbumSortOrder;
    case TSortField::ArtistSortOrder: return &AItem.ArtistSortOrder;
    case TSortField::Subtitle: return &AItem.Subtitle;
    case TSortField::LendOutTo: return &AItem.LendOutTo;
    case TSortField::PartOfSeries: return &AItem.PartOfSeries;
    case TSortField::Label: return &AItem.Publisher;
    default: return nullptr;
  }
}

// The album's number of a number field; nothing for the other fields.
std::optional<qint64> SortNumber(const TDBAlbumItem &AItem, TSortField AField)
{
  switch (AField) {
    case TSortField::AddedDate:
      // Counts days from 30 December 1899, day zero of OLE Automation dates, so 1 January 1900
      // gives 2. The time of day is dropped: albums added on the same day tie and the next sort
      // field decides. An invalid date counts as day 0.
      return AItem.AddedDate.isValid() ? QDate(1899, 12, 30).daysTo(AItem.AddedDate.date()) : 0;
    case TSortField::Rating: return AItem.AverageRating;
    case TSortField::ReleaseType: return AItem.ReleaseType;
    case TSortField::ReleaseYear: return AItem.ReleaseYear;
    case TSortField::CDs: return AItem.TotalCDs;
    case TSortField::Items: return AItem.TotalItems;
    case TSortField::Length: return AItem.TotalLength;
    case TSortField::Size: return AItem.TotalSize;
    default: return std::nullopt;
  }
}

// Asks the text accessor first and the number accessor second; a field answered by neither gives
// None. The text is copied, so the value does not depend on the item afterwards.
TSortValue SortValue(const TDBAlbumItem &AItem, TSortField AField, bool AUseSortOrder)
{
  if (const QString *text = SortText(AItem, AField, AUseSortOrder))
    return TSortValue{TSortValueKind::Text, *text, 0};
  if (const std::optional<qint64> number = SortNumber(AItem, AField))
    return TSortValue{TSortValueKind::Number, QString(), *number};
  return TSortValue{TSortValueKind::None, QString(), 0};
}

// The template's three sort fields and their directions, and the text comparison of the session's order.
struct TSortFields
{
  // Slot 0 is the main criterion; slots 1 and 2 matter only when the slots before them tie.
  TSortField Field[3];
  bool Ascending[3];
  // Taken once per object, so all comparisons made through it use the same function.
  TZ9GlobalNames::TTextComparison CompareTexts = Glo()->CompStrNow();
  explicit TSortFields(const TAlbumBrowserTemplateRecord &ARecord)
      : Field{SortFieldOf(ARecord.SortField1), SortFieldOf(ARecord.SortField2), SortFieldOf(ARecord.SortField3)},
        Ascending{ARecord.Ascending1, ARecord.Ascending2, ARecord.Ascending3}
  {
  }
  // Returns at the first field that differs, with the sign flipped for a descending one. With
  // ReleaseYear descending in slot 0, 1999 against 2005 gives -1, flipped to 1, so the 2005 album
  // comes first.
  int Compare(const TDBAlbumItem &A, const TDBAlbumItem &B, bool AUseSortOrder) const
  {
    for (int f = 0; f < 3; ++f) {
      int result = 0;
      if (const QString *a = SortText(A, Field[f], AUseSortOrder)) {
        // Whether an accessor has an answer depends on the field alone, not on the album, so B has
        // a text whenever A has one. The same holds for the numbers below.
        const QString &b = *SortText(B, Field[f], AUseSortOrder);
        if (*a != b)
          result = CompareTexts(*a, b);
      } else if (const std::optional<qint64> x = SortNumber(A, Field[f])) {
        const qint64 y = *SortNumber(B, Field[f]);
        result = *x < y ? -1 : *x > y ? 1 : 0;
      }
      if (result != 0)
        return Ascending[f] ? result : -result;
    }
    // All three fields tie. Breaking the tie is left to the caller, which FirstInOrder does by
    // list position.
    return 0;
  }
};

// The grouping expression of the template and its plain display expression (empty when the same).
std::pair<QString, QString> GroupingExpressions(const TAlbumBrowserTemplateRecord &ARecord,
                                                const TAlbumTreeOptions &AOptions)
{
  const QString key = TAlbumBrowserTemplateSQL::GroupingKey(ARecord.GroupingField);
  // The empty pair means no grouping, and GroupingQuery turns it into an empty query.
  if (key.isEmpty())
    return {};
  QString g = key;
  // A library grouping is replaced by library and volume together: library "Music" with volume
  // "Disk1" groups as "Music/Disk1".
  if (key.startsWith(QLatin1String("tblLibraries.LibraryName")))
    g = sqlfunctions::JoinTexts(AOptions.Engine, {QStringLiteral("tblLibraries.LibraryName"), QStringLiteral("'/'"),
                                                  QStringLiteral("tblVolumes.VolumeName")});
  QString d;
  // Needed only when the grouping goes by a sort order while the plain name should be shown: the
  // group is formed by "Wall, The" and captioned "The Wall".
  if (AOptions.UseSortOrder && !AOptions.SortOrderDisplaySortValue) {
    if (Is(key, "tblAlbums.ArtistSortOrder"))
      d = QStringLiteral("tblAlbums.AlbumArtist");
    else if (Is(key, "tblAlbums.AlbumSortOrder"))
      d = QStringLiteral("tblAlbums.AlbumName");
  }
  return {g, d};
}

} // namespace

// Looks up the three field names again on each call, so it suits single comparisons. A loop over
// many albums should keep one TSortFields, as FirstInOrder does.
int CompareAlbumItems(const TDBAlbumItem &A, const TDBAlbumItem &B, const TAlbumBrowserTemplateRecord &ARecord,
                      bool AUseSortOrder)
{
  return TSortFields(ARecord).Compare(A, B, AUseSortOrder);
}

namespace {

// These two overloads let FirstInOrder serve lists of owned pointers and lists of plain items with
// one body.
const TDBAlbumItem &ItemOf(const std::unique_ptr<TDBAlbumItem> &AItem) { return *AItem; }
const TDBAlbumItem &ItemOf(const TDBAlbumItem &AItem) { return AItem; }

// Keeps at most ACount indexes while passing over the list once, so the cost grows with the page
// size rather than with a full sort. A shorter list gives fewer indexes, and an ACount of 0 gives
// none.
template <class TItems>
std::vector<size_t> FirstInOrder(const TItems &AItems, const TAlbumBrowserTemplateRecord &ARecord, bool AUseSortOrder,
                                 size_t ACount)
{
  const TSortFields fields(ARecord);
  // The stable sort's order: equal albums by their place in the list.
  const auto before = [&](size_t a, size_t b) {
    const int result = fields.Compare(ItemOf(AItems[a]), ItemOf(AItems[b]), AUseSortOrder);
    // The standard heap functions do not keep equal elements in order. Deciding ties by index
    // makes the result the one a stable sort would give.
    return result != 0 ? result < 0 : a < b;
  };
  // A heap of the first ones found so far, the last of them on top: most albums are compared with it alone.
  std::vector<size_t> first;
  // The smaller of the two sizes keeps a very large ACount from reserving memory the list can
  // never fill.
  first.reserve(std::min(ACount, AItems.size()));
  for (size_t i = 0; i < AItems.size() && ACount > 0; ++i) {
    if (first.size() < ACount) {
      first.push_back(i);
      std::push_heap(first.begin(), first.end(), before);
    } else if (before(i, first.front())) {
      // Album i comes before the last one kept, so that one leaves: pop_heap moves it to the back,
      // i overwrites it and push_heap restores the heap. With ACount 2 and ascending years 2003,
      // 2001, 2002, the third album evicts the first and indexes 1 and 2 remain.
      std::pop_heap(first.begin(), first.end(), before);
      first.back() = i;
      std::push_heap(first.begin(), first.end(), before);
    }
  }
  // Turns the heap into display order, first album first. It needs the same comparison the heap
  // was built with.
  std::sort_heap(first.begin(), first.end(), before);
  return first;
}

} // namespace

std::vector<size_t> FirstAlbumsInOrder(const std::vector<std::unique_ptr<TDBAlbumItem>> &AItems,
                                       const TAlbumBrowserTemplateRecord &ARecord, bool AUseSortOrder, size_t ACount)
{
  return FirstInOrder(AItems, ARecord, AUseSortOrder, ACount);
}

std::vector<size_t> FirstAlbumsInOrder(const std::vector<TDBAlbumItem> &AItems, const TAlbumBrowserTemplateRecord &ARecord,
                                       bool AUseSortOrder, size_t ACount)
{
  return FirstInOrder(AItems, ARecord, AUseSortOrder, ACount);
}

QStringList SortColumns(const TAlbumBrowserTemplateRecord &ARecord)
{
  QStringList columns;
  for (const QString &field : {ARecord.SortField1, ARecord.SortField2, ARecord.SortField3}) {
    switch (SortFieldOf(field)) {
    case TSortField::None: break;
    // The use of sort orders is not known here, and an empty sort order falls back to the name
    // when an item is filled, so both columns are asked for.
    case TSortField::AlbumName:
    case TSortField::AlbumSortOrder:
      columns << QStringLiteral("tblAlbums.AlbumName") << QStringLiteral("tblAlbums.AlbumSortOrder");
      break;
    case TSortField::AlbumArtist:
    case TSortField::ArtistSortOrder:
      columns << QStringLiteral("tblAlbums.AlbumArtist") << QStringLiteral("tblAlbums.ArtistSortOrder");
      break;
    default: columns << field.trimmed();
    }
  }
  // A template may sort by a name and by its sort order in two slots, which adds the same pair
  // twice.
  columns.removeDuplicates();
  return columns;
}

// Makes one key record per album, sorts indexes by those records and then moves the pointers into
// that order. The items keep their addresses but not their positions, so indexes and trees taken
// earlier no longer fit.
void SortAlbumList(std::vector<std::unique_ptr<TDBAlbumItem>> &AItems, const TAlbumBrowserTemplateRecord &ARecord,
                   bool AUseSortOrder)
{
  // Each album's sort values and, under the locale's order, their collation keys are made once: a locale
  // comparison per pair of a 10,000-album sort cost more than reading the list.
  const TSortFields fields(ARecord);
  const bool collate = !TTavrinSession::GetInstance()->UseXPSorting();  // else the natural order, no locale
  struct TKeyed
  {
    TSortValue Values[3];
    // Filled only for texts under the locale's order. It is optional because QCollatorSortKey
    // cannot be default-constructed, while the vector below needs elements that can.
    std::optional<QCollatorSortKey> Keys[3];
  };
  std::vector<TKeyed> keyed(AItems.size());
  const auto makeKeys = [&](size_t AFrom, size_t ATo) {
    // Each call has its own collator, so the two threads do not share one.
    const QCollator collator;
    for (size_t i = AFrom; i < ATo; ++i)
      for (int f = 0; f < 3; ++f) {
        // The vector already has its full size and the threads write separate ranges of it, so no
        // lock is needed.
        keyed[i].Values[f] = SortValue(*AItems[i], fields.Field[f], AUseSortOrder);
        if (collate && keyed[i].Values[f].Kind == TSortValueKind::Text)
          keyed[i].Keys[f] = collator.sortKey(keyed[i].Values[f].Text);
      }
  };
  // The keys are most of a long list's sort: a second thread makes those of its second half.
  constexpr size_t kOneThread = 2000;
  if (AItems.size() < kOneThread) {
    makeKeys(0, AItems.size());
  } else {
    // For 5001 albums half is 2500: the second thread takes 2500 to 5000 and this one 0 to 2499.
    const size_t half = AItems.size() / 2;
    std::thread second(makeKeys, half, AItems.size());
    makeKeys(0, half);
    // The sort below reads the keys of both halves, so it has to wait for the other thread.
    second.join();
  }
  const auto compare = [&](const TKeyed &a, const TKeyed &b) {
    for (int f = 0; f < 3; ++f) {
      const TSortValue &x = a.Values[f], &y = b.Values[f];
      int result = 0;
      // A slot has the same kind for all albums, so testing one side is enough.
      if (x.Kind == TSortValueKind::None)
        continue;
      if (x.Kind == TSortValueKind::Number)
        result = x.Number < y.Number ? -1 : x.Number > y.Number ? 1 : 0;
      else {
        result = collate ? a.Keys[f]->compare(*b.Keys[f]) : 0;
        // Not collated, or different texts the locale holds equal: as the plain comparison does.
        if (result == 0 && x.Text != y.Text)
          result = fields.CompareTexts(x.Text, y.Text);
      }
      // Equal values fall through to the next field. Neither album then counts as smaller, in
      // either direction, which std::stable_sort requires of its comparison.
      if (result != 0)
        return fields.Ascending[f] ? result < 0 : result > 0;
    }
    return false;
  };
  std::vector<size_t> order(AItems.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  // Moves small indexes instead of whole key records. Stability leaves albums that tie on all
  // fields in their previous order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compare(keyed[a], keyed[b]); });
  std::vector<std::unique_ptr<TDBAlbumItem>> sorted;
  sorted.reserve(AItems.size());
  // The order holds each index once, so each pointer is moved once; AItems holds null pointers
  // until it is replaced below.
  for (const size_t i : order)
    sorted.push_back(std::move(AItems[i]));
  AItems = std::move(sorted);
}

QString GroupingQuery(const TAlbumBrowserTemplateRecord &ARecord, const TAlbumTreeOptions &AOptions)
{
  const auto [g, d] = GroupingExpressions(ARecord, AOptions);
  if (g.isEmpty())
    return QString();
  // Value, album id, then the display column if there is one: the order of the fields in
  // TAlbumGroupRow.
  const QString columns = g + QStringLiteral(", tblAlbums.Album_ID") + (d.isEmpty() ? QString() : QStringLiteral(", ") + d);
  const QString from = TDatabaseFromHelper::GetFromArgument(
      QStringLiteral("SELECT ") + columns + QStringLiteral(" tblDetail.Album_ID tblVolumes.Volume_ID"), true, false,
      AOptions.Engine);
  // The order by the grouping value matters when SortInMemory is off, because the groups then stay
  // in the order their first rows arrive.
  return QStringLiteral("SELECT DISTINCT %1 %2 ORDER BY %3%4")
      .arg(columns, from, g, ARecord.AscendingGrouping ? QString() : QStringLiteral(" DESC"));
}

// Row n is simply item n, so three albums give 0, 1, 2 and the list's present order is the one
// shown.
TAlbumTree BuildFlatAlbumList(const std::vector<std::unique_ptr<TDBAlbumItem>> &AItems)
{
  TAlbumTree tree;
  tree.Flat.reserve(AItems.size());
  for (size_t i = 0; i < AItems.size(); ++i)
    tree.Flat.push_back(int(i));
  return tree;
}

TAlbumTree BuildGroupedAlbumTree(const std::vector<TAlbumGroupRow> &ARows,
                                 const std::vector<std::unique_ptr<TDBAlbumItem>> &AItems,
                                 const TAlbumBrowserTemplateRecord &ARecord, const TAlbumTreeOptions &AOptions)
{
  TAlbumTree tree;
  tree.Grouped = true;
  const QString key = TAlbumBrowserTemplateSQL::GroupingKey(ARecord.GroupingField);
  const bool byDate = Is(key, "tblAlbums.AddedDate");
  const bool byReleaseType = Is(key, "tblAlbums.Releasetype");
  const bool plainDisplay = !GroupingExpressions(ARecord, AOptions).second.isEmpty();
  // Maps an album id to its list position; for a repeated id emplace keeps the first position.
  std::unordered_map<int, int> indexOf;
  for (size_t i = 0; i < AItems.size(); ++i)
    indexOf.emplace(AItems[i]->AlbumID, int(i));
  QHash<QString, int> groupOf;  // case-folded value -> group
  QHash<QString, bool> placed;  // album once per group
  for (const TAlbumGroupRow &row : ARows) {
    const auto index = indexOf.find(row.AlbumID);
    if (index == indexOf.end())
      continue;  // filtered out: not shown, and its group only when another album fills it
    QString value;
    QDate date;
    int releaseType = -1;
    if (byDate) {
      date = row.Value.toDateTime().date();
      // The value is the day in the default locale's short format, so albums added at 9:00 and
      // 21:00 on one day share a group.
      value = QLocale().toString(date, QLocale::ShortFormat);
    } else if (byReleaseType) {
      releaseType = row.Value.toInt();
      value = AlbumReleaseTypeName(releaseType);
    } else {
      value = row.Value.isNull() ? QString() : row.Value.toString();
    }
    // Folding the case puts "Rock" and "ROCK" into one group, which keeps the spelling of the row
    // that came first.
    const QString folded = value.toCaseFolded();
    auto group = groupOf.find(folded);
    if (group == groupOf.end()) {
      TAlbumGroup g;
      g.GroupValue = value;
      g.GroupDate = date;
      g.GroupReleaseType = releaseType;
      if (plainDisplay)
        g.GroupDisplay = row.Display.toString();
      tree.Groups.push_back(std::move(g));
      // The map stores a position rather than a pointer, since push_back may move the groups in
      // memory.
      group = groupOf.insert(folded, int(tree.Groups.size()) - 1);
    }
    // The null character keeps value and id apart. Without it, value "A1" with album 2 and value
    // "A" with album 12 would both give "a12", and the second would be dropped.
    const QString albumKey = folded + QChar(0) + QString::number(row.AlbumID);
    if (placed.contains(albumKey))
      continue;
    placed.insert(albumKey, true);
    // An album may stand in several groups, for example when its tracks have different genres, but
    // only once in each.
    tree.Groups[size_t(*group)].Items.push_back(index->second);
  }
  // Rows arrive in the query's order; sorting the positions brings back the album list's order
  // within each group.
  for (TAlbumGroup &group : tree.Groups)
    std::sort(group.Items.begin(), group.Items.end());
  if (AOptions.SortInMemory) {
    const bool ascending = ARecord.AscendingGrouping;
    std::stable_sort(tree.Groups.begin(), tree.Groups.end(), [&](const TAlbumGroup &a, const TAlbumGroup &b) {
      // Dates are compared as dates because their texts would mislead: 10/1/2024 sorts before
      // 2/1/2024 as text.
      const int c = byDate ? (a.GroupDate < b.GroupDate ? -1 : a.GroupDate > b.GroupDate ? 1 : 0)
                           : Glo()->CompStrAlbumBrowser(a.GroupValue, b.GroupValue);
      return ascending ? c < 0 : c > 0;
    });
  }
  return tree;
}

} // namespace tavrin
