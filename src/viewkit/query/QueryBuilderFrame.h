#pragma once

// The editor of one stored query: the condition rows in a scroll area, "Search In Subtracks", the limiter of smart
// playlists, "Load..." and "Save As..." and an error line. The query editor dialog hosts it.

#include "core/global/Z9DataTypes.h"
#include "core/helpers/SQLCondition.h"
#include "core/xml/TemplateParser.h"
#include "services/query/QueryController.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace tavrin {

class TQueryEditorRows;

class TQueryBuilderFrame : public QWidget
{
  Q_OBJECT

public:
  static constexpr int kScrollHeight = 264;

  explicit TQueryBuilderFrame(QWidget *AParent = nullptr);
  ~TQueryBuilderFrame() override;

  // Shows a stored query; a file the reader refuses leaves the editor as it was (false).
  bool LoadQuery(const QString &AFilename);
  // Writes the query with the controller's description; raises EFileError when it cannot.
  void SaveQuery(const QString &AFilename);

  TSQLCondition SQL() const;
  // The condition over subtrack rows while "Search In Subtracks" is ticked, else empty.
  TSQLCondition SubtrackSQL() const;
  QString Description() const;
  TQueryContentLimiter Limiter() const;
  QString RootFolder() const { return FRootFolder; }
  void SetRootFolder(const QString &AValue) { FRootFolder = AValue; }
  bool SmartPlaylistMode() const { return FSmartPlaylistMode; }
  void SetSmartPlaylistMode(bool AValue);
  bool SavedQuery() const { return FSavedQuery; }
  // The last bracket message (empty when the query is sound).
  QString ErrorMessage() const { return FErrorMessage; }

  std::function<void(const QString &AMessage)> ErrorCallback;
  std::function<void(TQueryBuilderFrame *)> CloseCallback;

  // "Load..." and "Save As...": the template chooser of the mode's kind.
  void LoadQueryActionExecute();
  void SaveAsActionExecute();

  TQueryController &Controller() { return *FQueryController; }
  TQueryEditorRows &Rows() const { return *FRows; }
  QScrollArea *ScrollArea() const { return FScroller; }
  // The scrolled height while the scroll bar shows, 0 while it does not.
  int ScrollRange() const;
  // The host's controls that Tab reaches after the frame's own (the dialog's OK and Cancel), kept in that order.
  void SetTabsAfter(const QList<QWidget *> &AWidgets);
  QCheckBox *LimitToCheckBox() const { return FLimitToCheckBox; }
  QSpinBox *LimitSpin() const { return FLimitSpin; }
  QComboBox *LimitOperatorComboBox() const { return FLimitOperatorComboBox; }
  QComboBox *LimiterSelectedByComboBox() const { return FLimiterSelectedByComboBox; }
  QWidget *LimiterPanel() const { return FLimiterPanel; }
  QCheckBox *SearchInSubtracksCheckBox() const { return FSearchInSubtracksCheckBox; }
  QPushButton *LoadButton() const { return FLoadButton; }
  QPushButton *SaveAsButton() const { return FSaveAsButton; }
  QLabel *QueryErrorLabel() const { return FQueryErrorLabel; }

private:
  void ResizeFrame();
  void OrderTabs();
  void QueryError(const QString &AMessage);
  TTemplateType TemplateKind() const;

  std::unique_ptr<TQueryController> FQueryController;
  std::unique_ptr<TQueryEditorRows> FRows;
  bool FSavedQuery = false;
  QString FRootFolder;
  bool FSmartPlaylistMode = false;
  QString FErrorMessage;

  QGroupBox *FArgumentsGroupBox = nullptr;
  QScrollArea *FScroller = nullptr;
  QWidget *FRowHost = nullptr;
  QWidget *FLimiterPanel = nullptr;
  QCheckBox *FLimitToCheckBox = nullptr;
  QSpinBox *FLimitSpin = nullptr;
  QComboBox *FLimitOperatorComboBox = nullptr;
  QComboBox *FLimiterSelectedByComboBox = nullptr;
  QCheckBox *FSearchInSubtracksCheckBox = nullptr;
  QPushButton *FLoadButton = nullptr;
  QPushButton *FSaveAsButton = nullptr;
  QWidget *FWarningPanel = nullptr;
  QLabel *FLimiterImage = nullptr;
  QList<QWidget *> FTabsAfter;
  QLabel *FErrorImage = nullptr;
  QLabel *FQueryErrorLabel = nullptr;
};

} // namespace tavrin
