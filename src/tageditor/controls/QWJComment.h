#pragma once

// The comments field: the padlock above a two-column list (description, text) over a small model. A comment of
// several lines shows its first line and "(...)". A header click sorts by that column (again: the other way),
// which counts as a change since the field's content follows the list order. Insert and a double-click on empty
// space add a comment only where the file can hold several (or the list has two already); Delete removes.

#include "tageditor/controls/QWJListField.h"

namespace tavrin {

class TTXXXListModel;

class TQWJComment : public TQWJListField
{
  Q_OBJECT

public:
  explicit TQWJComment(QWidget *AOwner = nullptr);

  void AddItem(const QString &ADescription, const QString &AContent);
  // Locked: the comments stay and count as modified; else the shown ones become the original.
  void SetDefault(const QString &AText = QString());
  // The shown comments become the original, locked or not, without a repaint.
  void SetDefaultContents();
  // Every comment's description, "|" and text, one after the other.
  QString Content() const;
  bool State() const override;
  int Count() const;
  // Nothing while locked.
  void ClearComments();
  // The comment dialog for a new comment, or for the first selected one.
  void AddNewComment();
  void EditSelectedComment();
  void RemoveSelectedComments();
  // The iteration: First, then Next until it answers false.
  bool First();
  bool Next();
  QString CurrentDescription() const;
  QString CurrentContent() const;
  // The descriptions the comment dialog warns about: those of the comments not selected, "<<<empty>>>" for none.
  QStringList OtherDescriptions() const;
  bool SupportsMultipleComments() const { return FSupportsMultipleComments; }
  void SetSupportsMultipleComments(bool AValue) { FSupportsMultipleComments = AValue; }
  void SetcEnabled(bool AValue);
  // A click on a column's header: sorts by it.
  void HeaderClick(int AColumn);
  TTXXXListModel *Model() const { return FModel; }

protected:
  bool ListKey(int AKey, Qt::KeyboardModifiers AModifiers) override;
  void ListDoubleClick() override;

private:
  bool MayAdd() const;

  TTXXXListModel *FModel;
  int FOldSortColumn = -1;
  int FSortColumn = -1;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
  bool FSupportsMultipleComments = false;
  QString FOrgContent;
};

} // namespace tavrin
