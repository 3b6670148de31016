/*
 * Shows comments as rows of a two-column model and treats the joined text of the rows as the
 * field's value. Loading means adding the items first and calling SetDefault afterwards, since the
 * original is read back from the list. Adding and editing go through the comment dialog, whose
 * callback writes to the model; keys, double-clicks and header clicks lead to the same few
 * methods.
 */
#include "tageditor/controls/QWJComment.h"

#include "tageditor/COMMEditForm.h"
#include "tageditor/controls/QWJTXXXList.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/controls/QWJGraphicCheckbox.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTreeView>


namespace tavrin {

namespace {

class TCommentListModel : public TTXXXListModel
{
public:
  using TTXXXListModel::TTXXXListModel;

protected:
  QString HeaderText(int ASection) const override
  {
    const QString text = TTavrinTranslationEngine::GetInstance().MiscString(ASection == 0 ? 317 : 318);
    // An empty translation falls back to the English heading.
    if (!text.isEmpty())
      return text;
    return ASection == 0 ? QStringLiteral("Description") : QStringLiteral("Text");
  }
  QString DisplayText(const TTXXXTagItem &AItem, int AColumn) const override
  {
    if (AColumn == 0)
      return AItem.Description;
    // Cuts at the first carriage return or line feed: "abc\r\ndef" is shown as "abc(...)", and a
    // text starting with a line break as "(...)" alone. The stored content is not changed.
    const qsizetype lineBreak = AItem.Content.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    return lineBreak < 0 ? AItem.Content : AItem.Content.left(lineBreak) + QStringLiteral("(...)");
  }
};

} // namespace

TQWJComment::TQWJComment(QWidget *AOwner) : TQWJListField(AOwner, new TCommentListModel, 24, QStringLiteral("Comments"))
{
  FModel = static_cast<TTXXXListModel *>(FList->model());
  // A view does not own its model, so the field becomes the parent and deletes it.
  FModel->setParent(this);
  FList->header()->setSectionsClickable(true);
  FList->setColumnWidth(0, 100);
  FList->setColumnWidth(1, 250);
  connect(FList->header(), &QHeaderView::sectionClicked, this, &TQWJComment::HeaderClick);
  resize(360, 150);
  UpdateColor();
}

void TQWJComment::AddItem(const QString &ADescription, const QString &AContent)
{
  FModel->Append({ADescription, AContent});
  UpdateColor();
}

// The text argument is ignored. While locked, the earlier original is kept.
void TQWJComment::SetDefault(const QString &)
{
  if (Locked()) {
    FState = true;
  } else {
    FOrgContent = Content();
    FState = false;
  }
  UpdateColor();
}

void TQWJComment::SetDefaultContents() { FOrgContent = Content(); }

QString TQWJComment::Content() const
{
  QString content;
  // Comments follow each other without a separator: ("A", "x") and ("B", "y") give "A|xB|y". Row
  // order is part of the result, so sorting alone can make the field differ from its original.
  for (const TTXXXTagItem &item : FModel->Items())
    content += item.Description + QLatin1Char('|') + item.Content;
  return content;
}

// Decided by content alone, so an edit that is later taken back reads as unmodified again.
bool TQWJComment::State() const { return Content() != FOrgContent; }

int TQWJComment::Count() const { return FModel->rowCount(); }

void TQWJComment::ClearComments()
{
  if (FLocked)
    return;
  FModel->Clear();
  FState = true;
  UpdateColor();
}

QStringList TQWJComment::OtherDescriptions() const { return CommentDescriptionsBut(FModel->Items(), SelectedRows()); }

void TQWJComment::AddNewComment()
{
  // The selected comments' descriptions are left out of the list passed along, since
  // OtherDescriptions works from the selection.
  TCOMMEditForm::ModifyComment(window(), QString(), QString(), OtherDescriptions(),
                               [this](const QString &ADescription, const QString &AContent) {
                                 FModel->Append({ADescription, AContent});
                                 FState = true;
                                 UpdateColor();
                               });
  UpdateColor();
}

void TQWJComment::EditSelectedComment()
{
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty())
    return;
  const int row = rows.first();
  // A copy, so the texts handed to the dialog do not depend on the row staying in the model.
  const TTXXXTagItem item = FModel->Items()[row];
  TCOMMEditForm::ModifyComment(window(), item.Description, item.Content, OtherDescriptions(),
                               [this, row](const QString &ADescription, const QString &AContent) {
                                 // The list may have become shorter by the time the callback runs;
                                 // a row past its end is then not replaced.
                                 if (row < FModel->rowCount())
                                   FModel->Replace(row, {ADescription, AContent});
                                 FState = true;
                                 UpdateColor();
                               });
  UpdateColor();
}

void TQWJComment::RemoveSelectedComments()
{
  FModel->RemoveRows(SelectedRows());
  FState = true;
  UpdateColor();
}

bool TQWJComment::First() { return StartIteration(FModel->rowCount()); }

bool TQWJComment::Next() { return AdvanceIteration(FModel->rowCount()); }

QString TQWJComment::CurrentDescription() const
{
  // Without a current row the answer is an empty string, so it cannot be told from an empty
  // description.
  return AtRow(FModel->rowCount()) ? FModel->Items()[FIndexNode].Description : QString();
}

QString TQWJComment::CurrentContent() const
{
  return AtRow(FModel->rowCount()) ? FModel->Items()[FIndexNode].Content : QString();
}

void TQWJComment::SetcEnabled(bool AValue)
{
  FcEnabled = AValue;
  FList->setEnabled(AValue);
  FCheckBox->setEnabled(AValue);
  UpdateColor();
}

void TQWJComment::HeaderClick(int AColumn)
{
  if (AColumn < 0 || AColumn > 1)
    return;
  FList->setUpdatesEnabled(false);
  // The previous column must be saved before FSortColumn is overwritten, as the direction depends
  // on it. From the start value -1, a click on column 0 sorts ascending, a second click
  // descending, a third ascending; a click on column 1 then starts ascending again.
  FOldSortColumn = FSortColumn;
  FSortOrder = FOldSortColumn == AColumn && FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  FSortColumn = AColumn;
  FModel->SetSortColumn(AColumn);
  FList->header()->setSortIndicatorShown(true);
  FList->header()->setSortIndicator(AColumn, FSortOrder);
  FModel->sort(AColumn, FSortOrder);
  FState = true;
  FList->setUpdatesEnabled(true);
  UpdateColor();
}

// Without support for several comments, a list of zero or one rows refuses a new one, while a list
// of two accepts it.
bool TQWJComment::MayAdd() const { return FModel->rowCount() > 1 || FSupportsMultipleComments; }

bool TQWJComment::ListKey(int AKey, Qt::KeyboardModifiers AModifiers)
{
  if (AKey == Qt::Key_Insert && AModifiers == Qt::NoModifier) {
    if (MayAdd())
      AddNewComment();
    // Insert counts as handled even when no comment may be added; with a modifier it is left to
    // the caller.
    return true;
  }
  if (AKey == Qt::Key_Delete && AModifiers == Qt::NoModifier) {
    RemoveSelectedComments();
    return true;
  }
  return false;
}

void TQWJComment::ListDoubleClick()
{
  if (!SelectedRows().isEmpty())
    EditSelectedComment();
  else if (MayAdd())
    AddNewComment();
}

} // namespace tavrin
