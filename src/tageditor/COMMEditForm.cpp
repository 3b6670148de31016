/*
 * Edits comments, each a description with a content: one dialog changes a single comment, another
 * keeps a list of them and opens the first for adding and editing. The list goes in and out as one
 * text in which lines alternate between description and content; it is parsed into the model when
 * the form is opened and built again from the model for the result. Each single edit comes back
 * through a callback that changes the model, so the caller's text is untouched while the list is
 * edited. Descriptions are compared through a key that gives the empty one a marker text.
 */
#include "tageditor/COMMEditForm.h"

#include "viewkit/grid/EditDialogs.h"
#include "tageditor/controls/QWJTXXXList.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/forms/FormLook.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Only the column headings differ from the base model; section 0 is the description, any other the
// content.
class TMultipleCommentsModel : public TTXXXListModel
{
public:
  using TTXXXListModel::TTXXXListModel;

protected:
  QString HeaderText(int ASection) const override
  {
    return ASection == 0 ? QStringLiteral("Description") : QStringLiteral("Content");
  }
};

// The text without its trailing blanks and line breaks.
QString WithoutTrailingSpace(QString AText)
{
  qsizetype end = AText.size();
  while (end > 0 && AText[end - 1].isSpace())
    --end;
  AText.truncate(end);
  return AText;
}

} // namespace

// Collects the descriptions of the rows not in ASelected, for the duplicate check. With "", "Live"
// and "Mix" and row 1 selected the result is "<<<empty>>>" and "Mix". The marker keeps an empty
// description from vanishing when the trailing line breaks are cut before the split.
QStringList CommentDescriptionsBut(const QList<TTXXXTagItem> &AItems, const QList<int> &ASelected)
{
  QString text;
  for (int row = 0; row < AItems.size(); ++row)
    if (!ASelected.contains(row))
      text += CommentDescriptionKey(AItems[row].Description) + QStringLiteral("\r\n");
  text = WithoutTrailingSpace(text);
  // Splitting an empty text would give a list with one empty string, not an empty list.
  return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

QString CommentDescriptionKey(const QString &ADescription)
{
  // FieldsChanged looks up the edited description by the same key, so both sides must use this
  // function or an empty description would never be found as a duplicate.
  return ADescription.isEmpty() ? QStringLiteral("<<<empty>>>") : ADescription;
}

TCOMMEditForm::TCOMMEditForm(QWidget *AOwner) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("COMMEditForm"));
  setWindowTitle(QStringLiteral("Comment"));
  FGroup = new QGroupBox(QStringLiteral(" Comment "), this);
  FGroup->setObjectName(QStringLiteral("GroupBox1"));
  auto *descriptionLabel = new QLabel(QStringLiteral("&Description:"), FGroup);
  descriptionLabel->setObjectName(QStringLiteral("DescriptionLabel"));
  FDescriptionEdit = new QLineEdit(FGroup);
  FDescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
  descriptionLabel->setBuddy(FDescriptionEdit);
  auto *contentLabel = new QLabel(QStringLiteral("C&ontent:"), FGroup);
  contentLabel->setObjectName(QStringLiteral("ContentLabel"));
  FContentMemo = new QPlainTextEdit(FGroup);
  FContentMemo->setObjectName(QStringLiteral("ContentMemo"));
  FContentMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FContentMemo->setTabChangesFocus(true);
  contentLabel->setBuddy(FContentMemo);
  FWarningImage = new QLabel(FGroup);
  FWarningImage->setObjectName(QStringLiteral("WarningImage"));
  FWarningImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  FWarningLabel = new QLabel(QStringLiteral("A comment with this description already exists."), FGroup);
  FWarningLabel->setObjectName(QStringLiteral("WarningLabel"));
  QFont bold = FWarningLabel->font();
  bold.setBold(true);
  FWarningLabel->setFont(bold);
  FWarningImage->hide();
  FWarningLabel->hide();
  auto *group = new QVBoxLayout(FGroup);
  group->addWidget(descriptionLabel);
  group->addWidget(FDescriptionEdit);
  group->addWidget(contentLabel);
  group->addWidget(FContentMemo, 1);
  auto *warning = new QHBoxLayout;
  warning->addWidget(FWarningImage);
  warning->addWidget(FWarningLabel, 1);
  group->addLayout(warning);
  const TOKCancelRow buttons = MakeOKCancelRow(this);
  FOKButton = buttons.OK;
  FCancelButton = buttons.Cancel;
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FGroup, 1);
  layout->addLayout(buttons.Row);
  resize(420, 300);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FDescriptionEdit, &QLineEdit::textChanged, this, &TCOMMEditForm::FieldsChanged);
  connect(FContentMemo, &QPlainTextEdit::textChanged, this, &TCOMMEditForm::FieldsChanged);
  TTavrinTranslationEngine::GetInstance().Translate(this);
  ApplyFormLook(this);
  FieldsChanged();
}

void TCOMMEditForm::FieldsChanged()
{
  const QString key = CommentDescriptionKey(FDescriptionEdit->text());
  // Letter case is ignored, so "live" warns when "Live" is listed. The warning does not block OK,
  // which depends only on the content; one made of blanks and line breaks alone keeps it disabled.
  const bool duplicate = FDescriptions.contains(key, Qt::CaseInsensitive);
  FWarningImage->setVisible(duplicate);
  FWarningLabel->setVisible(duplicate);
  FOKButton->setEnabled(!FContentMemo->toPlainText().trimmed().isEmpty());
}

TCOMMEditForm *TCOMMEditForm::ModifyComment(QWidget *AOwner, const QString &ADescription, const QString &AContent,
                                            const QStringList &ADescriptions, TDone AOnOK)
{
  auto *form = new TCOMMEditForm(AOwner);
  // Set before the fields, because a changed text runs FieldsChanged, which looks at this list.
  form->FDescriptions = ADescriptions;
  form->FDefaultDescription = ADescription;
  form->FDescriptionEdit->setText(ADescription);
  form->FContentMemo->setPlainText(AContent);
  form->FieldsChanged();
  // The content is handed out trimmed at both ends, the description exactly as typed.
  OpenEditDialog(form, AOwner, [form, onOK = std::move(AOnOK)] {
    if (onOK)
      onOK(form->FDescriptionEdit->text(), form->FContentMemo->toPlainText().trimmed());
  });
  return form;
}

QList<TTXXXTagItem> TEditMultipleCommentsForm::ParseMultipleComments(const QString &AText)
{
  QList<TTXXXTagItem> items;
  if (AText.isEmpty())
    return items;
  const QStringList lines = AText.split(QStringLiteral("\r\n"));
  // Starting at 1 and stepping by 2 pairs each content with the line before it; a last line
  // without a partner is left out. "Live\r\nfoo|bar" gives the description "Live" and the content
  // "foo", line break, "bar".
  for (qsizetype i = 1; i < lines.size(); i += 2)
    items << TTXXXTagItem{lines[i - 1], QString(lines[i]).replace(QLatin1Char('|'), QStringLiteral("\r\n"))};
  return items;
}

QString TEditMultipleCommentsForm::BuildMultipleComments(const QList<TTXXXTagItem> &AItems)
{
  QString text;
  for (const TTXXXTagItem &item : AItems) {
    QString content = item.Content;
    // CR LF goes first so that it becomes one "|" and leaves no CR behind; a lone LF, which
    // QPlainTextEdit returns for its line breaks, follows. "foo\nbar" is written as "foo|bar",
    // which keeps the content on one line.
    content.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(QLatin1Char('\n'), QLatin1Char('|'));
    text += item.Description + QStringLiteral("\r\n") + content + QStringLiteral("\r\n");
  }
  // Trailing blanks and line breaks of the whole text go.
  return WithoutTrailingSpace(text);
}

TEditMultipleCommentsForm::TEditMultipleCommentsForm(QWidget *AOwner)
  : TUIBaseForm(AOwner, QStringLiteral("EditMultipleCommentsForm"))
{
  setWindowTitle(QStringLiteral("Edit Multiple Comments"));
  HeaderInfoLabel()->setText(QStringLiteral("Edit Multiple Comments"));
  ToolNameLabel()->setText(QStringLiteral("Edit Multiple Comments"));
  auto *toolbar = new QToolBar(EmbedPanel());
  toolbar->setObjectName(QStringLiteral("ToolBar"));
  FAddAction = toolbar->addAction(QStringLiteral("Add"));
  FAddAction->setObjectName(QStringLiteral("AddAction"));
  FEditAction = toolbar->addAction(QStringLiteral("Edit"));
  FEditAction->setObjectName(QStringLiteral("EditAction"));
  FRemoveAction = toolbar->addAction(QStringLiteral("Remove"));
  FRemoveAction->setObjectName(QStringLiteral("RemoveAction"));
  FRemoveAction->setShortcut(QKeySequence(Qt::Key_Delete));
  // With this context and the action added to the list below, Delete removes comments only while
  // the focus is in the list or the toolbar, not anywhere in the form.
  FRemoveAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  FModel = new TMultipleCommentsModel(this);
  FList = new QTreeView(EmbedPanel());
  FList->setObjectName(QStringLiteral("CommentsList"));
  FList->setAccessibleName(QStringLiteral("Comments"));
  FList->setModel(FModel);
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Cells are not edited in place: changes go through the comment dialog, which eventFilter opens
  // on a double click.
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->header()->setStretchLastSection(true);
  FList->setColumnWidth(0, 150);
  FList->addAction(FRemoveAction);
  // A scroll area receives its mouse events on the viewport, so the filter goes there rather than
  // on the view.
  FList->viewport()->installEventFilter(this);
  auto *layout = new QVBoxLayout(EmbedPanel());
  layout->addWidget(toolbar);
  layout->addWidget(FList, 1);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(FOKButton);
  ButtonBar()->addWidget(FCancelButton);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FAddAction, &QAction::triggered, this, &TEditMultipleCommentsForm::AddComment);
  connect(FEditAction, &QAction::triggered, this, &TEditMultipleCommentsForm::EditComment);
  connect(FRemoveAction, &QAction::triggered, this, &TEditMultipleCommentsForm::RemoveComments);
  resize(560, 380);
  AfterConstruction();
}

TEditMultipleCommentsForm *TEditMultipleCommentsForm::EditMultipleComments(QWidget *AOwner, const QString &AText,
                                                                           TDone AOnOK)
{
  auto *form = new TEditMultipleCommentsForm(AOwner);
  form->SetText(AText);
  OpenEditDialog(form, AOwner, [form, onOK = std::move(AOnOK)] {
    if (onOK)
      onOK(form->Text());
  });
  return form;
}

void TEditMultipleCommentsForm::SetText(const QString &AText) { FModel->SetItems(ParseMultipleComments(AText)); }

QString TEditMultipleCommentsForm::Text() const { return BuildMultipleComments(FModel->Items()); }

QList<int> TEditMultipleCommentsForm::SelectedRows() const
{
  QList<int> rows;
  for (const QModelIndex &index : FList->selectionModel()->selectedRows())
    rows << index.row();
  // selectedRows() promises no order; once sorted, first() in EditComment is the topmost selected
  // row.
  std::sort(rows.begin(), rows.end());
  return rows;
}

QStringList TEditMultipleCommentsForm::OtherDescriptions() const
{
  return CommentDescriptionsBut(FModel->Items(), SelectedRows());
}

void TEditMultipleCommentsForm::AddComment()
{
  // The dialog has this form as its parent and is destroyed with it, so the captured pointer stays
  // valid for the callback.
  TCOMMEditForm::ModifyComment(this, QString(), QString(), OtherDescriptions(),
                               [this](const QString &ADescription, const QString &AContent) {
                                 FModel->Append({ADescription, AContent});
                               });
}

void TEditMultipleCommentsForm::EditComment()
{
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty())
    return;
  const int row = rows.first();
  const TTXXXTagItem item = FModel->Items()[row];
  TCOMMEditForm::ModifyComment(this, item.Description, item.Content, OtherDescriptions(),
                               [this, row](const QString &ADescription, const QString &AContent) {
                                 // The callback runs after the dialog was filled, when the list
                                 // may have become shorter, so the row is tested again before it
                                 // is replaced.
                                 if (row < FModel->rowCount())
                                   FModel->Replace(row, {ADescription, AContent});
                               });
}

void TEditMultipleCommentsForm::RemoveComments() { FModel->RemoveRows(SelectedRows()); }

bool TEditMultipleCommentsForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The press before the double click has already set the selection: on a row it opens that
  // comment, on the empty area, where a plain click clears the selection, it starts a new one.
  // Returning true keeps the tree from handling the event as well.
  if (AWatched == FList->viewport() && AEvent->type() == QEvent::MouseButtonDblClick) {
    if (SelectedRows().isEmpty())
      AddComment();
    else
      EditComment();
    return true;
  }
  return TUIBaseForm::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
