#pragma once

// "Query Editor": the query builder frame as a modal dialog, with one class-level entry per use (advanced
// searches, smart playlists, view filters). Each creates the dialog, runs it and frees it.

#include "core/global/Z9DataTypes.h"
#include "core/helpers/SQLCondition.h"
#include "ui/forms/UIBaseForm.h"

class QPushButton;

namespace tavrin {

class TQueryBuilderFrame;

class TQueryBuilderDialogForm : public TUIBaseForm
{
  Q_OBJECT

public:
  explicit TQueryBuilderDialogForm(QWidget *AOwner = nullptr);
  ~TQueryBuilderDialogForm() override;

  // Each answers "saved": the dialog ended with OK, or the query was saved through "Save As...".
  static bool NewQuery();
  static bool EditQuery(const QString &AFilename);
  static bool EditSmartPlaylist(const QString &AFilename);
  static bool CreateNewSmartPlaylist(const QString &ARootFolder);
  // The active query (loaded first when asked) edited; when saved and not empty it is written back into the active
  // query file and returned.
  static bool CreateQuery(TSQLCondition &AQuery, TSQLCondition &ASubQuery, bool ALoadActiveQuery,
                          TQueryContentLimiter &ALimiter, QString &ADescription);
  // The same without the dialog.
  static bool GetQuery(TSQLCondition &AQuery, TSQLCondition &ASubQuery, bool ALoadActiveQuery,
                       TQueryContentLimiter &ALimiter, QString &ADescription);
  // A filter's query kept in ALoadFilename.
  static bool CreateQueryForFilter(TSQLCondition &AQuery, QString &ADescription, bool ALoadQuery,
                                   const QString &ALoadFilename);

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

private:
  TQueryBuilderFrame *FFrame = nullptr;
  QPushButton *FOKButton = nullptr;
  QPushButton *FCancelButton = nullptr;
  bool FEditMode = false;
  QString FFolder;
  QString FActiveQuery;
  bool FSmartPlaylistMode = false;
};

} // namespace tavrin
