#pragma once

// The three-column filter the browser frame docks in its "Content Filter" panel above the track lists. Three
// lists side by side each show the distinct values of one track field (genre, artist and album unless the user
// chose others in a list's header menu) among the tracks of the host's selection; a value chosen in a list narrows
// the lists to its right and sends the matching tracks to the track lists, as the music explorer does. The lists
// fill in the explorer's worker, each on its own: a fill overtaken by a newer one of the same list is dropped.

#include "browser/explorer/CustomBrowserViewFrame.h"
#include "browser/filters/ThreeColumnFilterSQL.h"
#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"

#include <QAbstractListModel>

#include <functional>

#include <array>
#include <memory>

class QMenu;
class QSplitter;
class QTimer;
class QTreeView;

namespace tavrin {

class TExplorerWorker;
class TMusicLibraryItem;
class TQueryFieldDataController;

// The entries of one list.
class TITunesListModel : public QAbstractListModel
{
  Q_OBJECT

public:
  enum { RatingRole = Qt::UserRole + 1 };
  explicit TITunesListModel(QObject *AParent = nullptr) : QAbstractListModel(AParent) {}

  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
  // An entry but "All" may be dragged: it carries the files of its tracks (text/uri-list).
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &AIndexes) const override;
  void SetFileSource(std::function<QStringList(int ARow)> ASource) { FFileSource = std::move(ASource); }

  void SetEntries(QList<TITunesNode> AEntries);
  const QList<TITunesNode> &Entries() const { return FEntries; }
  const TITunesNode *Entry(int ARow) const;
  int IndexOf(const TITunesNode &AEntry) const;
  void SetCaption(const QString &ACaption);

private:
  QList<TITunesNode> FEntries;
  QString FCaption;
  std::function<QStringList(int)> FFileSource;
};

class TITunesFilterFrame : public TTavrinAbstractBrowserSubViewFrame, public IThreeColumnFilterView
{
  Q_OBJECT

public:
  // Made through CreateView<TITunesFilterFrame>(ARegister); tests give their own surroundings.
  explicit TITunesFilterFrame(TCustomBrowserEnvironment AEnvironment = TCustomBrowserEnvironment::Program());
  ~TITunesFilterFrame() override;

  QString GetViewName() const override;
  void UpdateSettings() override { RebuildFieldMenus(); }

  // IThreeColumnFilterView
  void ClearFilter() override;
  // A TSQLCondition (or the program's own text); the text "CLEAR" empties the lists and the argument. Ignored
  // while the filter sends its own tracks.
  void SetCustomArg(const QVariant &AValue) override;
  void RebuildFieldMenus() override;
  void ExecuteDefaultAction() override { DefaultAction(); }

  // Docks the frame into the control: filling it, shown, at its top.
  void EmbedInto(QWidget *AControl);
  // Refills the first list (empties the others) when the program is loaded and the filter shown; false when not.
  bool DefaultAction();
  // Refills the lists, choosing again the entries chosen before where they are still listed.
  void RefreshKeepingSelection();
  // A list's field: stored in its setting, then the list refilled as if the entry to its left were chosen.
  void ChangeField(int AList, TMusicLibraryType AType);

  const TSQLCondition &CustomArg() const { return FCustArg; }
  const TThreeColumnTypes &FieldTypes() const { return FTypes; }
  QTreeView *List(int AList) const { return FLists[size_t(AList)]; }
  TITunesListModel *ListModel(int AList) const { return FModels[size_t(AList)]; }
  QMenu *FieldMenu(int AList) const { return FMenus[size_t(AList)]; }
  const TMusicLibraryItem &MusicLibraryItem() const { return *FMusicLibraryItem; }
  // Fills posted and not yet come back.
  int PendingFills() const { return FPendingFills; }

protected:
  void CreateAndRegister(bool ARegister) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  TExplorerContext Context() const;
  TThreeColumnSelection Selection() const;
  std::optional<TITunesNode> SelectedEntry(int AList) const;
  void EmptyList(int AList);
  void RequestFill(int AList);
  void FillArrived(int AList, int AGeneration, const QList<TITunesNode> &AEntries);
  void SelectionChanged(int AList);
  void ApplySelection(int AList);
  // The files of the tracks of the list's entry in that row, with the choices of the lists to its left.
  QStringList EntryFiles(int AList, int ARow) const;
  bool SelectEntry(int AList, const TITunesNode &AEntry);
  void ContinueRestore(int AList);
  void UpdateCaptions();
  void ShowFieldMenu(int AList, const QPoint &AGlobalPos);
  void SearchEnded();

  TCustomBrowserEnvironment FEnv;
  std::unique_ptr<TQueryFieldDataController> FDBFields;
  std::unique_ptr<TMusicLibraryItem> FMusicLibraryItem;
  std::unique_ptr<TExplorerWorker> FWorker;
  TThreeColumnTypes FTypes = TThreeColumnFilterSQL::DefaultTypes();
  std::array<QTreeView *, 3> FLists{};
  std::array<TITunesListModel *, 3> FModels{};
  std::array<QMenu *, 3> FMenus{};
  std::array<int, 3> FGeneration{};
  QSplitter *FSplitter = nullptr;
  QWidget *FEmbedControl = nullptr;
  QTimer *FSearchTimer = nullptr;
  int FSearchList = -1;
  int FPendingFills = 0;
  TSQLCondition FCustArg;
  // The entries chosen before a refill, list by list, chosen again as their lists come back.
  TThreeColumnSelection FRestore;
  bool FRestoring = false;
  bool FSelectingEntry = false;
  bool FDoNotChangeArg = false;
  bool FKeyDown = false;
  bool FNoRefreshes = false;
  bool FSettingEntries = false;
};

// Registers the frame's factory under its view name, "ITunesFilter" (from the composition root).
void RegisterITunesFilterView();

} // namespace tavrin
