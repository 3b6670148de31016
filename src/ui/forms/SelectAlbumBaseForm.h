#pragma once

// The album chooser: the albums that have tracks, filtered by a part of their name, with the albums that hold
// the tracks being moved shown on a tinted background; "&Details..." shows an album's contents. Opened without
// a loop of its own: the answer comes through the callback when the window closes. The albums are read in a
// worker; the list fills when they arrive.

#include "foundation/IntegerList.h"
#include "ui/forms/AlbumPickerSources.h"
#include "ui/forms/UIBaseForm.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace tavrin {

class TAdoConnection;
class TFunctionThread;

class TSelectAlbumBaseForm : public TUIBaseForm
{
  Q_OBJECT

public:
  enum TAlbumRole
  {
    AlbumIdRole = Qt::UserRole + 1,
    HighlightRole
  };
  using TDone = std::function<void(bool AOk, int AAlbumID)>;

  // AConnection: the database the albums come from (nullptr: the session's); the worker opens a connection of
  // its own to it.
  explicit TSelectAlbumBaseForm(QWidget *owner, TAdoConnection *AConnection = nullptr);
  // The albums come from ASource.
  TSelectAlbumBaseForm(QWidget *owner, std::shared_ptr<TAlbumChoiceSource> ASource);
  ~TSelectAlbumBaseForm() override;
  // Creates the window and puts AFilter into the filter box.
  static TSelectAlbumBaseForm *CreateWithFilter(QWidget *owner, const QString &AFilter);

  // Opens the chooser; ADone gets true and the chosen album's id after OK, else false and -1. With
  // ANonCancel the window can only be left with OK. The window frees itself when closed.
  static TSelectAlbumBaseForm *GetAlbumID(QWidget *owner, const TIntegerList *AHighlight, bool ASelectMode,
                                          bool ANonCancel, const QString &AFilter, TDone ADone);

  // Reads the albums with the filter box's text in the worker; the list fills when they arrive (AlbumsShown).
  // A filter applied while a read runs is read once that one ends.
  void ApplyFilter();
  // A read is running, or its rows are on the way.
  bool IsLoading() const { return FLoading; }
  void SetSelectMode(bool v) { FSelectMode = v; }
  void SetNonCancel(bool v);
  void SetHighlight(const TIntegerList &AIds);
  int SelectedAlbumID() const;
  // Selects the first album whose name starts with ASearch as incremental search compares them.
  bool SearchAlbum(const QString &ASearch);
  // Incremental search: the start of the album name ignoring case in the user's locale, over the shorter of
  // the two; an empty name never matches.
  static bool IncrementalMatch(const QString &ASearch, const QString &AAlbumName);

  QTreeView *VST() const { return FVST; }
  QStandardItemModel *Model() const { return FModel; }
  QLineEdit *FilterEdit() const { return FFilterEdit; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  QPushButton *DetailsButton() const { return FDetailsButton; }
  QLabel *TipLabel() const { return FTipLabel; }
  QLabel *TipImage() const { return FTipImage; }

public Q_SLOTS:
  void reject() override;

Q_SIGNALS:
  // The albums of the last filter applied are in the list.
  void AlbumsShown();

protected:
  void showEvent(QShowEvent *) override;
  void closeEvent(QCloseEvent *) override;
  bool eventFilter(QObject *, QEvent *) override;

private:
  void StartRead(const QString &AFilter);
  void ShowAlbums(const QList<TAlbumChoice> &AAlbums, const QString &AError);
  void SelectionChanged();
  void ShowDetails();
  void FlagHighlighted();

  std::shared_ptr<TAlbumChoiceSource> FSource;
  std::unique_ptr<TFunctionThread> FReader;
  bool FLoading = false;
  std::optional<QString> FNextFilter; // applied while a read ran
  QTreeView *FVST;
  QStandardItemModel *FModel;
  QLineEdit *FFilterEdit;
  QPushButton *FApplyButton, *FDetailsButton, *FOKButton, *FCancelButton;
  QLabel *FTipImage, *FTipLabel;
  bool FSelectMode = false;
  bool FNonCancel = false;
  TIntegerList FHighlight;
  QString FSearch;
  QElapsedTimer FSearchTimer;
};

} // namespace tavrin
