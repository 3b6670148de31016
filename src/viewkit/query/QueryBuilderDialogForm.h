#pragma once

// "Query Editor": the query builder frame as a modal dialog, with one class-level entry per use (advanced
// searches, smart playlists, view filters). Each creates the dialog and opens it modal without an event loop of
// its own: the entry returns at once, and its ADone is called once when the dialog closes; the dialog frees itself
// after that.

#include "core/global/Z9DataTypes.h"
#include "core/helpers/SQLCondition.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>
#include <memory>

class QPushButton;

namespace tavrin {

class IFilterQueryEditor;
class TQueryBuilderFrame;

class TQueryBuilderDialogForm : public TUIBaseForm
{
  Q_OBJECT

public:
  explicit TQueryBuilderDialogForm(QWidget *AOwner = nullptr);
  ~TQueryBuilderDialogForm() override;

  // ASaved: the dialog ended with OK, or the query was saved through "Save As...".
  using TSavedDone = std::function<void(bool ASaved)>;
  // AHasQuery: saved and not empty; the query is then in AQuery.
  using TQueryDone = std::function<void(bool AHasQuery, const TExecQueryObject &AQuery)>;

  static TQueryBuilderDialogForm *NewQuery(TSavedDone ADone);
  static TQueryBuilderDialogForm *EditQuery(const QString &AFilename, TSavedDone ADone);
  static TQueryBuilderDialogForm *EditSmartPlaylist(const QString &AFilename, TSavedDone ADone);
  static TQueryBuilderDialogForm *CreateNewSmartPlaylist(const QString &ARootFolder, TSavedDone ADone);
  // The active query (loaded first when asked) edited; when saved and not empty it is written back into the active
  // query file and handed to ADone.
  static TQueryBuilderDialogForm *CreateQuery(bool ALoadActiveQuery, TQueryDone ADone);
  // The active query without the dialog, at once; false when it is empty.
  static bool GetQuery(TSQLCondition &AQuery, TSQLCondition &ASubQuery, bool ALoadActiveQuery,
                       TQueryContentLimiter &ALimiter, QString &ADescription);
  // A filter's query kept in ALoadFilename (SQL and Description of the object handed to ADone).
  static TQueryBuilderDialogForm *CreateQueryForFilter(bool ALoadQuery, const QString &ALoadFilename,
                                                       TQueryDone ADone);

  bool LoadQuery(const QString &AFilename);
  void SaveQuery(const QString &AFilename);
  bool EditMode() const { return FEditMode; }
  void SetEditMode(bool AValue) { FEditMode = AValue; }
  bool SmartPlaylistMode() const { return FSmartPlaylistMode; }
  void SetSmartPlaylistMode(bool AValue);
  void SetRootFolder(const QString &AValue);
  // OK or a "Save As..." made.
  bool Saved() const;

  TQueryBuilderFrame *QueryBuilderFrame() const { return FFrame; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }

  void done(int AResult) override;

protected:
  // The keyboard starts in the first row's field list.
  void showEvent(QShowEvent *AEvent) override;

private:
  TQueryBuilderFrame *FFrame = nullptr;
  QPushButton *FOKButton = nullptr;
  QPushButton *FCancelButton = nullptr;
  bool FEditMode = false;
  QString FFolder;
  QString FActiveQuery;
  bool FSmartPlaylistMode = false;
};

// The library filters' advanced mode edits its queries in this dialog.
std::shared_ptr<IFilterQueryEditor> QueryBuilderFilterEditor();

} // namespace tavrin
