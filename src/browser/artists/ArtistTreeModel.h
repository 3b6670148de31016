#pragma once

// The artist browser's tree: artists of the artist view data module, flat or under group nodes of the grouping
// template, each artist loading its albums, or its sub-groups with their albums, when it is first expanded.
// Main thread; every statement binds its values, the filter's included.
//
//   TArtistTreeModel model(dataModule);
//   model.Build(filter, templateRecord, TArtistViewDataModule::SessionOptions());
//   treeView.setModel(&model);            // expanding an artist fetches its children

#include "browser/artists/ArtistViewDataModule.h"
#include "database/browse/BrowseTemplateSQL.h"

#include <QAbstractItemModel>
#include <QSet>

#include <functional>

#include <memory>
#include <vector>

namespace tavrin {

enum TArtistNodeKind : quint8 { ankGroup = 1, ankArtist = 2, ankSubGroup = 3, ankAlbum = 4 };

struct TArtistNodeData
{
  int ItemIndex = 0;  // artist nodes: the place in the data module's list
  QString Caption;
  bool Loaded = false;
  TArtistNodeKind Kind = ankArtist;
  int Key = 0;    // sub-groups: the integer value; albums: the album id
  int Count = 0;  // sub-groups: their albums; albums from a sub-group: their tracks
};

// One row of the grouped list's statement: the group value and an artist in it.
struct TArtistGroupRow
{
  QString Value;
  int ArtistID = 0;
};

// The artists and the grouped list's rows of one build, read on any thread (ReadArtistTree).
struct TArtistListRead
{
  std::vector<std::unique_ptr<TArtistDBItem>> Items;
  std::vector<TArtistGroupRow> Groups;
  bool Grouped = false;
};

class TArtistTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  enum TRole { KindRole = Qt::UserRole + 1, CountRole, KeyRole };

  explicit TArtistTreeModel(TArtistViewDataModule &AData, QObject *AParent = nullptr);
  ~TArtistTreeModel() override;

  // Reads the artists for the filter into the data module and lays them out as the template groups them.
  // Identifiers of track columns in the filter are turned into those of the artist and album tables.
  void Build(const TSQLCondition &AFilter, const TArtistBrowserTemplateRecord &ATemplate,
             const TArtistListOptions &AOptions);
  // What Build reads, through ACon (any thread: it touches no member). A refused statement is journalled and
  // reads as no artists.
  static TArtistListRead ReadArtistTree(TAdoConnection &ACon, const TSQLCondition &AFilter,
                                        const TArtistBrowserTemplateRecord &ATemplate, const TArtistListOptions &AOptions);
  // The grouped list's rows by first letter, made from the artist list (in its order).
  static std::vector<TArtistGroupRow> FirstLetterRows(const std::vector<std::unique_ptr<TArtistDBItem>> &AItems,
                                                      bool AAscending, bool AUseSortOrder);
  // Puts what was read into the data module and lays it out, as Build would have.
  void ShowArtistTree(TArtistListRead ARead, const TSQLCondition &AFilter, const TArtistBrowserTemplateRecord &ATemplate,
                      const TArtistListOptions &AOptions);
  void Clear();
  // The node of the artist (the first, when grouped values list it twice); invalid when it is not listed.
  QModelIndex IndexOfArtist(int AArtistID) const;
  // Empties the artist's children, to be read again at its next expansion.
  void ReloadArtist(const QModelIndex &AArtist);
  const TArtistBrowserTemplateRecord &Template() const { return FTemplate; }

  // ---- check boxes (group and artist nodes; a group's box is partly checked while some of its artists are)
  void SetChecksShown(bool AValue);
  bool ChecksShown() const { return FChecksShown; }
  // Each listed artist checked exactly when AWant(artist, checked now) says so.
  void CheckArtists(const std::function<bool(const TArtistDBItem &, bool)> &AWant);
  bool AnyChecked() const { return !FChecked.isEmpty(); }
  // The checked artists' ids in tree order, each once.
  QList<int> CheckedArtists() const;
  const TSQLCondition &Filter() const { return FFilter; }
  const TArtistNodeData *Node(const QModelIndex &AIndex) const;
  // The artist list item of an artist node, or of the artist above a sub-group or album node.
  const TArtistDBItem *Artist(const QModelIndex &AIndex) const;

  // The filter as artist statements read it.
  static TSQLCondition ArtistFilter(const TSQLCondition &AFilter);
  // The statement of the grouped list: group value, artist id (and the first-letter sort column).
  static TSQLCondition GroupedListSQL(const TSQLCondition &AFilter, const TArtistBrowserTemplateRecord &ATemplate,
                                      const TArtistListOptions &AOptions, TDatabaseType AEngine);

  QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = {}) const override;
  QModelIndex parent(const QModelIndex &AChild) const override;
  int rowCount(const QModelIndex &AParent = {}) const override;
  int columnCount(const QModelIndex &AParent = {}) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  bool hasChildren(const QModelIndex &AParent = {}) const override;
  bool canFetchMore(const QModelIndex &AParent) const override;
  void fetchMore(const QModelIndex &AParent) override;

private:
  struct TNode;
  TNode *NodeOf(const QModelIndex &AIndex) const;
  void BuildGrouped(const std::vector<TArtistGroupRow> &ARows);
  void LoadArtist(TNode &AArtist, const TArtistDBItem &AItem);
  void LoadSubGroup(TNode &ASubGroup, const TArtistDBItem &AItem);
  // "FROM ..." of an expansion statement, with the filter part's tables.
  QString ExpansionFrom(const QString &AStatement, const TSQLCondition &AFilterPart, TDatabaseType AEngine) const;

  TArtistViewDataModule &FData;
  TArtistBrowserTemplateRecord FTemplate;
  TArtistListOptions FOptions;
  TSQLCondition FFilter;  // the filter as artist statements read it
  std::vector<std::unique_ptr<TNode>> FRoots;
  bool FChecksShown = false;
  QSet<int> FChecked;  // list positions of the checked artists
};

} // namespace tavrin
