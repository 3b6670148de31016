#pragma once

// The comment dialogs: one comment (description and text) in TCOMMEditForm, all comments of a track in
// TEditMultipleCommentsForm, which opens the first for each row. A description that another comment has
// already (empty ones count as "<<<empty>>>", letter case ignored) is warned about but allowed.

#include "ui/forms/UIBaseForm.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

namespace tavrin {

class TTXXXListModel;
struct TTXXXTagItem;

// The description the duplicate test uses for a comment without one.
QString CommentDescriptionKey(const QString &ADescription);
// The descriptions of the comments not in ASelected (rows in order), empty ones as "<<<empty>>>": what the
// comment dialog warns about.
QStringList CommentDescriptionsBut(const QList<TTXXXTagItem> &AItems, const QList<int> &ASelected);

class TCOMMEditForm : public QDialog
{
  Q_OBJECT

public:
  explicit TCOMMEditForm(QWidget *AOwner);

  using TDone = std::function<void(const QString &ADescription, const QString &AContent)>;
  // Opens the dialog; OK hands back the description as typed and the content trimmed. ADescriptions: those of
  // the other comments.
  static TCOMMEditForm *ModifyComment(QWidget *AOwner, const QString &ADescription, const QString &AContent,
                                      const QStringList &ADescriptions, TDone AOnOK);

  const QStringList &Descriptions() const { return FDescriptions; }
  QString DefaultDescription() const { return FDefaultDescription; }
  QLineEdit *DescriptionEdit() const { return FDescriptionEdit; }
  QPlainTextEdit *ContentMemo() const { return FContentMemo; }
  QLabel *WarningImage() const { return FWarningImage; }
  QLabel *WarningLabel() const { return FWarningLabel; }
  QPushButton *OKButton() const { return FOKButton; }

private:
  void FieldsChanged();

  QStringList FDescriptions;
  QString FDefaultDescription;
  QGroupBox *FGroup;
  QLineEdit *FDescriptionEdit;
  QPlainTextEdit *FContentMemo;
  QLabel *FWarningImage;
  QLabel *FWarningLabel;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
};

class TEditMultipleCommentsForm : public TUIBaseForm
{
  Q_OBJECT

public:
  explicit TEditMultipleCommentsForm(QWidget *AOwner);

  using TDone = std::function<void(const QString &AText)>;
  // Opens the dialog over a multiple-comments text; OK hands back the text of the rows.
  static TEditMultipleCommentsForm *EditMultipleComments(QWidget *AOwner, const QString &AText, TDone AOnOK);

  // Description and content lines joined by CR LF, "|" for each line break inside a content; a last description
  // without its content line makes no row.
  static QList<TTXXXTagItem> ParseMultipleComments(const QString &AText);
  static QString BuildMultipleComments(const QList<TTXXXTagItem> &AItems);

  void SetText(const QString &AText);
  QString Text() const;
  // The one-comment dialog for a new row, or for the first selected one.
  void AddComment();
  void EditComment();
  void RemoveComments();

  TTXXXListModel *Model() const { return FModel; }
  QTreeView *List() const { return FList; }
  QAction *AddAction() const { return FAddAction; }
  QAction *EditAction() const { return FEditAction; }
  QAction *RemoveAction() const { return FRemoveAction; }
  QPushButton *OKButton() const { return FOKButton; }

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  QList<int> SelectedRows() const;
  QStringList OtherDescriptions() const;

  TTXXXListModel *FModel;
  QTreeView *FList;
  QAction *FAddAction;
  QAction *FEditAction;
  QAction *FRemoveAction;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
};

} // namespace tavrin
