/*
 * Shows a template design in a dialog and passes the user's clicks on to it. The design holds the
 * state; the widgets are a copy that Refresh rebuilds after a change, so a handler reads the
 * selection, calls the design and then refreshes. List rows carry their position in the design's
 * lists as item data, which ties a selection back to the fields. The constructor builds the
 * widgets first, then loads the template in use and fills them.
 */
#include "tageditor/designer/TagEditorAdjustTemplateForm.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "tageditor/DTETemplate.h"
#include "viewkit/grid/EditDialogs.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// A translation that is empty or begins with "<" counts as missing, and the built-in text is used
// instead.
QString AdjustTagEditorText(int AIndex, const char *ANative)
{
  const QString text = TTavrinTranslationEngine::GetInstance().GetSectionString(QStringLiteral("Tag Editor"), AIndex);
  return text.isEmpty() || text.startsWith(u'<') ? QString::fromUtf8(ANative) : text;
}

QPushButton *AdjustButton(QWidget *AParent, const char *AName, const char *ACaption, const char *AHint)
{
  auto *button = new QPushButton(QString::fromUtf8(ACaption), AParent);
  button->setObjectName(QString::fromUtf8(AName));
  button->setToolTip(QString::fromUtf8(AHint));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
  // one of these while the focus is elsewhere.
  button->setAutoDefault(false);
  return button;
}

} // namespace

TTagEditorAdjustTemplateForm::TTagEditorAdjustTemplateForm(QWidget *AParent) : QDialog(AParent)
{
  setObjectName(QStringLiteral("TagEditorAdjustTemplateForm"));
  setWindowTitle(QStringLiteral("Edit Tag Editor Template"));
  // On Cancel, getText answers a null string, which overwrites AName; NewTab and RenameTab
  // therefore read the name only after true.
  FAskName = [this](const QString &ATitle, QString &AName) {
    bool ok = false;
    AName = QInputDialog::getText(this, ATitle, AdjustTagEditorText(7, "Tab name:"), QLineEdit::Normal, AName, &ok);
    return ok;
  };
  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(QStringLiteral("Select the fields you would like to be active in the Tag Editor"), this);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  layout->addWidget(header);

  auto *tabsRow = new QHBoxLayout;
  auto *tabsLabel = new QLabel(QStringLiteral("Active &Tabs:"), this);
  FTabs = new QComboBox(this);
  FTabs->setObjectName(QStringLiteral("TabsComboBox"));
  FTabs->setAccessibleName(QStringLiteral("Active Tabs"));
  tabsLabel->setBuddy(FTabs);
  tabsRow->addStretch(1);
  tabsRow->addWidget(tabsLabel);
  tabsRow->addWidget(FTabs, 1);
  // The connection keeps its own copy of ARun, so the captures by reference are needed no longer
  // than the constructor runs. The button is returned so that the arrow buttons can be given a
  // spoken name.
  const auto addButton = [&](QBoxLayout *ARow, const char *AName, const char *ACaption, const char *AHint,
                             std::function<void()> ARun) {
    QPushButton *b = AdjustButton(this, AName, ACaption, AHint);
    ARow->addWidget(b);
    connect(b, &QPushButton::clicked, this, ARun);
    return b;
  };
  addButton(tabsRow, "NewTabButton", "New", "Create a new tab", [this] { NewTab(); });
  addButton(tabsRow, "EditTabButton", "Edit", "Edit selected tab", [this] { RenameTab(); });
  addButton(tabsRow, "DeleteTabButton", "Delete", "Delete selected tab", [this] { DeleteTab(); });
  addButton(tabsRow, "MoveTabUpButton", "\u25B2", "Move Tab up the list", [this] { MoveTab(-1); })
    ->setAccessibleName(QStringLiteral("Move Tab up the list"));
  addButton(tabsRow, "MoveTabDownButton", "\u25BC", "Move Tab down the list", [this] { MoveTab(1); })
    ->setAccessibleName(QStringLiteral("Move Tab down the list"));
  layout->addLayout(tabsRow);

  auto *lists = new QHBoxLayout;
  // Sets the member passed as AModel; the model belongs to its view and the view to the group box.
  const auto makeList = [this](const char *ACaption, const char *AName, QStandardItemModel *&AModel) {
    auto *box = new QGroupBox(QString::fromUtf8(ACaption), this);
    auto *boxLayout = new QVBoxLayout(box);
    auto *view = new QListView(box);
    view->setObjectName(QString::fromUtf8(AName));
    view->setAccessibleName(QString::fromUtf8(ACaption));
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AModel = new QStandardItemModel(view);
    view->setModel(AModel);
    boxLayout->addWidget(view);
    return std::pair{box, view};
  };
  auto [unusedBox, unusedView] = makeList("Unused fields", "UnusedVirtualStringTree", FUnusedModel);
  auto [activeBox, activeView] = makeList("Active fields", "FieldsVirtualStringTree", FActiveModel);
  FUnusedList = unusedView;
  FActiveList = activeView;
  auto *middle = new QVBoxLayout;
  middle->addStretch(1);
  addButton(middle, "AddSelectedButton", "Add Selected >", "", [this] { AddSelected(); });
  addButton(middle, "AddAllButton", "Add All >>", "", [this] { AddAll(); });
  middle->addSpacing(20);
  addButton(middle, "RemoveSelectedButton", "< Remove Selected", "", [this] { RemoveSelected(); });
  addButton(middle, "RemoveAllButton", "<< Remove All", "", [this] { RemoveAll(); });
  middle->addStretch(1);
  auto *upDown = new QHBoxLayout;
  addButton(upDown, "UpButton", "Up", "Move Field up the list", [this] { MoveFields(-1); });
  addButton(upDown, "DownButton", "Down", "Move Field down the list", [this] { MoveFields(1); });
  upDown->addStretch(1);
  // The cast holds because makeList gives its box a QVBoxLayout; another layout there would need a
  // change here.
  static_cast<QVBoxLayout *>(activeBox->layout())->addLayout(upDown);
  lists->addWidget(unusedBox, 1);
  lists->addLayout(middle);
  lists->addWidget(activeBox, 1);
  layout->addLayout(lists, 1);
  connect(FUnusedList, &QListView::doubleClicked, this, [this] { AddSelected(); });
  connect(FActiveList, &QListView::doubleClicked, this, [this] { RemoveSelected(); });

  auto *bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Active Template:"), this));
  FTemplateName = new QLabel(this);
  FTemplateName->setObjectName(QStringLiteral("TemplateNameLabel"));
  bottom->addWidget(FTemplateName, 1);
  addButton(bottom, "LoadTemplateButton", "Load Template", "", [this] {
    QString file = FDesign.ActiveTemplate(), description;
    if (TSaveWizardTemplateDialogForm::LoadWizardTemplate(ttDTE, file, QString(), description) != mrOk)
      return;
    // When the file cannot be read the previous design stays, and Refresh shows it again.
    try {
      FDesign.Load(file);
    } catch (const std::exception &AError) {
      MessageDlg(QString::fromUtf8(AError.what()), mtError, QMessageBox::Ok);
    }
    Refresh();
  });
  addButton(bottom, "SaveTemplateButton", "Save Template", "", [this] {
    QString file, description = FDesign.Description();
    if (TSaveWizardTemplateDialogForm::SaveWizardTemplate(ttDTE, file, QString(), description) != mrOk)
      return;
    FDesign.Save(file, description);
    Refresh();
  });
  layout->addLayout(bottom);
  const TOKCancelRow okCancel = MakeOKCancelRow(this);
  layout->addLayout(okCancel.Row);
  // The dialog closes only after the file is written. If saving throws, it stays open with the
  // edits, and the user can try again.
  connect(okCancel.OK, &QPushButton::clicked, this, [this] {
    try {
      FDesign.Save(FDesign.ActiveTemplate(), FDesign.Description());
    } catch (const std::exception &AError) {
      MessageDlg(QString::fromUtf8(AError.what()), mtError, QMessageBox::Ok);
      return;
    }
    accept();
  });
  // Refresh changes the combo box too; FRefreshing lets only changes from elsewhere through to
  // SetActiveTab, which itself calls Refresh.
  connect(FTabs, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    if (!FRefreshing)
      SetActiveTab(AIndex);
  });
  // Placed after the last widget is created, and before the lists are filled with tab and field
  // names.
  TTavrinTranslationEngine::GetInstance().Translate(this);

  // An exception from here leaves the constructor; the widgets made so far are deleted with the
  // QDialog base, their parent.
  FDesign.Load(ActiveDTETemplate());
  Refresh();
  resize(770, 600);
}

TTagEditorAdjustTemplateForm *TTagEditorAdjustTemplateForm::EditTemplate(QWidget *AOwner, int ATab,
                                                                         std::function<void()> AOnOK)
{
  auto *form = new TTagEditorAdjustTemplateForm(AOwner);
  // A position outside the tabs is ignored by the design, and the first tab, selected by Load,
  // stays.
  form->SetActiveTab(ATab);
  OpenEditDialog(form, AOwner, std::move(AOnOK));
  return form;
}

// Refreshes even when the design ignored the position, so that the combo box shows the tab really
// selected.
void TTagEditorAdjustTemplateForm::SetActiveTab(int APosition)
{
  FDesign.SelectTab(APosition);
  Refresh();
}

// Answers positions in the design's lists, not row numbers: if the selected tab's fields begin at
// position 5, the first row yields 5. They come in selection order; the design sorts them.
std::vector<int> TTagEditorAdjustTemplateForm::SelectedRows(const QListView *AList) const
{
  std::vector<int> rows;
  for (const QModelIndex &i : AList->selectionModel()->selectedIndexes())
    rows.push_back(i.data(Qt::UserRole).toInt());
  return rows;
}

void TTagEditorAdjustTemplateForm::Refresh()
{
  // Clearing the combo box reports index -1, and the first item added makes index 0 current.
  // Without the flag that 0 would reach SelectTab and the selected tab would be lost before
  // setCurrentIndex reads it.
  FRefreshing = true;
  FTabs->clear();
  for (const TDTEDesignTab &tab : FDesign.Tabs())
    FTabs->addItem(tab.Name);
  FTabs->setCurrentIndex(FDesign.SelectedTab());
  FRefreshing = false;
  // Clearing the models also drops the selection in the views, as the old positions may no longer
  // fit.
  FUnusedModel->clear();
  for (size_t i = 0; i < FDesign.UnusedFields().size(); ++i) {
    auto *item = new QStandardItem(FDesign.UnusedFields()[i].DisplayName);
    item->setData(int(i), Qt::UserRole);
    FUnusedModel->appendRow(item);
  }
  FActiveModel->clear();
  for (const int i : FDesign.VisibleFields()) {
    auto *item = new QStandardItem(FDesign.ActiveFields()[size_t(i)].DisplayName);
    item->setData(i, Qt::UserRole);
    FActiveModel->appendRow(item);
  }
  const QString description = FDesign.Description();
  FTemplateName->setText(description.isEmpty() ? AdjustTagEditorText(5, "Untitled template") : description);
  FTemplateName->setToolTip(FTemplateName->text());
  const int tab = FDesign.SelectedTab();
  // Both buttons are found by object name, so they must exist before the first Refresh and keep
  // these names. With a single tab, 0 > 0 and 0 < 0 both fail and neither can be pressed.
  findChild<QPushButton *>(QStringLiteral("MoveTabUpButton"))->setEnabled(tab > 0);
  findChild<QPushButton *>(QStringLiteral("MoveTabDownButton"))->setEnabled(tab < int(FDesign.Tabs().size()) - 1);
}

void TTagEditorAdjustTemplateForm::NewTab()
{
  QString name;
  if (!FAskName(AdjustTagEditorText(6, "New Tab"), name))
    return;
  // The check is made here first so that the user learns the reason; the design's NewTab would
  // just answer false.
  if (const QString problem = FDesign.TabNameProblem(name); !problem.isEmpty()) {
    MessageDlg(problem, mtInformation, QMessageBox::Ok);
    return;
  }
  FDesign.NewTab(name);
  Refresh();
}

void TTagEditorAdjustTemplateForm::RenameTab()
{
  const int tab = FDesign.SelectedTab();
  if (tab < 0 || tab >= int(FDesign.Tabs().size()))
    return;
  QString name = FDesign.Tabs()[size_t(tab)].Name;
  if (!FAskName(AdjustTagEditorText(12, "Edit Tab"), name))
    return;
  // Passing the tab's own position lets the user confirm the name unchanged.
  if (const QString problem = FDesign.TabNameProblem(name, tab); !problem.isEmpty()) {
    MessageDlg(problem, mtInformation, QMessageBox::Ok);
    return;
  }
  FDesign.RenameTab(tab, name);
  Refresh();
}

void TTagEditorAdjustTemplateForm::DeleteTab()
{
  // There is no question beforehand: the tab's fields are not lost but return to the unused list.
  if (!FDesign.DeleteTab(FDesign.SelectedTab()))
    MessageDlg(AdjustTagEditorText(8, "A template needs at least one tab."), mtInformation, QMessageBox::Ok);
  Refresh();
}

void TTagEditorAdjustTemplateForm::MoveTab(int ADistance)
{
  FDesign.MoveTab(FDesign.SelectedTab(), ADistance);
  Refresh();
}

void TTagEditorAdjustTemplateForm::AddSelected()
{
  FDesign.AddFields(SelectedRows(FUnusedList));
  Refresh();
}

void TTagEditorAdjustTemplateForm::AddAll()
{
  FDesign.AddAll();
  Refresh();
}

void TTagEditorAdjustTemplateForm::RemoveSelected()
{
  FDesign.RemoveFields(SelectedRows(FActiveList));
  Refresh();
}

void TTagEditorAdjustTemplateForm::RemoveAll()
{
  FDesign.RemoveAll();
  Refresh();
}

// Refresh has emptied the selection, so the rows are found again by their new positions. A field
// moved from 5 to 4 is the row that now carries 4. At the end of the list the positions come back
// unchanged, and the same rows are selected again.
void TTagEditorAdjustTemplateForm::MoveFields(int ADistance)
{
  const std::vector<int> moved = FDesign.MoveFields(SelectedRows(FActiveList), ADistance);
  Refresh();
  // The moved fields stay selected.
  for (int row = 0; row < FActiveModel->rowCount(); ++row) {
    const int position = FActiveModel->item(row)->data(Qt::UserRole).toInt();
    if (std::find(moved.begin(), moved.end(), position) != moved.end())
      FActiveList->selectionModel()->select(FActiveModel->index(row, 0), QItemSelectionModel::Select);
  }
}

} // namespace tavrin
