/*
 * Edits the list of external programs: a table model holds a working copy of the rows, the page
 * works on it through buttons, keys and a context menu, and a dialog edits one row. Load copies
 * the manager's list into the model and Save writes it back, so edits reach the manager only
 * through Save. The dialog opens without blocking and answers through a callback; gAppLinkDialog
 * keeps it to one at a time. Row numbers are model rows, with -1 for no selection, which Replace,
 * Remove, SetDefault and Move ignore.
 */
#include "shell/options/ExternalApplicationsPage.h"

#include "core/files/ExternalApplicationManager.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "shell/options/SmallSettingsDialogs.h"

#include <QCollator>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace extappspage {

QString Heading(int AColumn)
{
  static const char *fallback[] = {"Icon", "Description", "Target", "Parameters", "Default"};
  if (AColumn == 0)
    return QString::fromLatin1(fallback[0]);
  // Translated headings sit at 37 plus the column, so Description asks for 38 and Default for 41.
  // An empty text falls back to the English one, and column 0 is not translated. AColumn must be 0
  // to 4, as it indexes the array.
  const QString s = TTavrinTranslationEngine::GetInstance().SettingsString(37 + AColumn);
  return s.isEmpty() ? QString::fromLatin1(fallback[AColumn]) : s;
}

// A QPointer goes back to null by itself when the dialog is deleted after closing, which lets Edit
// open a new one.
QPointer<TAppLinkDialogForm> gAppLinkDialog;

} // namespace extappspage

using namespace extappspage;

// The list is flat: a valid parent has no rows, as otherwise the tree view would find the whole
// list again under each row.
int TAppListModel::rowCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : int(FRows.size()); }
int TAppListModel::columnCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : 5; }

QVariant TAppListModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= int(FRows.size()))
    return {};
  const TAppRow &r = FRows[size_t(AIndex.row())];
  if (ARole == Qt::DecorationRole && AIndex.column() == 0)
    return r.Icon;
  if (ARole == Qt::FontRole && r.IsDefault) {
    QFont f;
    f.setBold(true);
    return f;
  }
  if (ARole != Qt::DisplayRole && ARole != Qt::AccessibleTextRole)
    return {};
  switch (AIndex.column()) {
  case 1:
    return r.Description;
  case 2:
    return r.Target;
  case 3:
    return r.Parameters;
  case 4:
    return r.IsDefault ? QStringLiteral("*") : QString();
  default:
    return {};
  }
}

QVariant TAppListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole)
    return Heading(ASection);
  return {};
}

QIcon TAppListModel::ProgramIcon(const QString &ATarget)
{
  // Only the last suffix is dropped and case is ignored: "/opt/Player.bin" looks for a theme icon
  // named "player". Without one the file's own icon is used, and a missing target gets an empty
  // icon.
  const QString name = QFileInfo(ATarget).completeBaseName().toLower();
  if (!name.isEmpty() && QIcon::hasThemeIcon(name))
    return QIcon::fromTheme(name);
  if (QFileInfo::exists(ATarget))
    return QFileIconProvider().icon(QFileInfo(ATarget));
  return QIcon();
}

void TAppListModel::SetRows(std::vector<TAppRow> ARows)
{
  beginResetModel();
  FRows = std::move(ARows);
  // Icons are looked up here, in Append and in Replace, and then kept in the row, because views
  // call data() at each repaint.
  for (TAppRow &r : FRows)
    r.Icon = ProgramIcon(r.Target);
  endResetModel();
}

void TAppListModel::Append(TAppRow ARow)
{
  beginInsertRows({}, int(FRows.size()), int(FRows.size()));
  ARow.Icon = ProgramIcon(ARow.Target);
  FRows.push_back(std::move(ARow));
  endInsertRows();
}

void TAppListModel::Replace(int ARow, const QString &ADescription, const QString &ATarget, const QString &AParameters)
{
  if (ARow < 0 || ARow >= int(FRows.size()))
    return;
  TAppRow &r = FRows[size_t(ARow)];
  r.Description = ADescription;
  r.Target = ATarget;
  r.Parameters = AParameters;
  r.Icon = ProgramIcon(ATarget);
  // The default mark stays as it was. All five columns are reported because a new target can also
  // change the icon.
  Q_EMIT dataChanged(index(ARow, 0), index(ARow, 4));
}

void TAppListModel::Remove(int ARow)
{
  if (ARow < 0 || ARow >= int(FRows.size()))
    return;
  beginRemoveRows({}, ARow, ARow);
  FRows.erase(FRows.begin() + ARow);
  endRemoveRows();
}

void TAppListModel::SetDefault(int ARow)
{
  if (ARow < 0 || ARow >= int(FRows.size()))
    return;
  // One pass sets the new mark and clears the others, so row 1 of three gives off, on, off. An
  // invalid row has returned above and leaves the old default alone.
  for (size_t i = 0; i < FRows.size(); ++i)
    FRows[i].IsDefault = int(i) == ARow;
  if (!FRows.empty())
    Q_EMIT dataChanged(index(0, 0), index(int(FRows.size()) - 1, 4));
}

bool TAppListModel::Move(int ARow, int ADelta)
{
  const int to = ARow + ADelta;
  if (ARow < 0 || ARow >= int(FRows.size()) || to < 0 || to >= int(FRows.size()))
    return false;
  // Qt wants the row before which the moved one lands, counted before the move: going down from 1
  // to 2 passes 3, going up from 2 to 1 passes 1. The swap below equals a move only between
  // neighbours, so ADelta must be 1 or -1.
  beginMoveRows({}, ARow, ARow, {}, ADelta > 0 ? to + 1 : to);
  std::swap(FRows[size_t(ARow)], FRows[size_t(to)]);
  endMoveRows();
  return true;
}

void TAppListModel::SortBy(int AColumn, Qt::SortOrder AOrder)
{
  if (AColumn < 1 || AColumn > 3)
    return;
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  auto key = [AColumn](const TAppRow &r) -> const QString & {
    return AColumn == 1 ? r.Description : AColumn == 2 ? r.Target : r.Parameters;
  };
  Q_EMIT layoutAboutToBeChanged();
  std::stable_sort(FRows.begin(), FRows.end(), [&](const TAppRow &a, const TAppRow &b) {
    const int c = collator.compare(key(a), key(b));
    // Descending order compares the other way instead of reversing the result, so with the stable
    // sort equal rows keep their order both ways. The rows themselves are reordered, and Save
    // writes them in that order.
    return AOrder == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  Q_EMIT layoutChanged();
}

TExternalApplicationsPage::TExternalApplicationsPage(QWidget *AOwner) : QWidget(AOwner)
{
  setObjectName(QStringLiteral("ExternalApplicationsGroup"));
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(new QLabel(QStringLiteral("External Applications"), this));
  auto *h = new QHBoxLayout;
  v->addLayout(h);
  FModel = new TAppListModel(this);
  FList = new QTreeView(this);
  FList->setObjectName(QStringLiteral("AppVirtualStringTree"));
  FList->setAccessibleName(QStringLiteral("External Applications"));
  FList->setRootIsDecorated(false);
  FList->setModel(FModel);
  FList->setMinimumHeight(140);
  FList->header()->setSectionsClickable(true);
  FList->header()->resizeSection(0, 40);
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  FList->installEventFilter(this);
  h->addWidget(FList, 1);
  auto *buttons = new QVBoxLayout;
  h->addLayout(buttons);
  auto button = [&](const char *AName, const char *ACaption, void (TExternalApplicationsPage::*AClick)()) {
    auto *b = new QPushButton(QString::fromLatin1(ACaption), this);
    b->setObjectName(QString::fromLatin1(AName));
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, AClick);
    return b;
  };
  FAdd = button("actAddApplication", "Add...", &TExternalApplicationsPage::AddApplication);
  FEdit = button("actEditApplication", "Edit...", &TExternalApplicationsPage::EditApplication);
  FRemove = button("actRemoveApplication", "Remove", &TExternalApplicationsPage::RemoveApplication);
  FDefault = button("actSetDefault", "Set As Default", &TExternalApplicationsPage::SetAsDefault);
  buttons->addStretch(1);
  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateButtons(); });
  // The current row changes while the removal is still under way, so the buttons are checked once
  // more when it is complete.
  connect(FModel, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateButtons(); });
  connect(FList, &QTreeView::doubleClicked, this, [this] { EditApplication(); });
  connect(FList->header(), &QHeaderView::sectionClicked, this, [this](int AColumn) {
    if (AColumn < 1 || AColumn > 3)
      return;
    // A click on another column starts ascending; further clicks on the same one alternate between
    // descending and ascending.
    FSortOrder = AColumn == FSortColumn && FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    FSortColumn = AColumn;
    FModel->SortBy(AColumn, FSortOrder);
  });
  connect(FList, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Move Up"), this, [this] { MoveSelected(-1); });
    menu->addAction(QStringLiteral("Move Down"), this, [this] { MoveSelected(1); });
    // The position in a scroll area's menu request is relative to its viewport, not to the whole
    // view with its header.
    menu->popup(FList->viewport()->mapToGlobal(APos));
  });
  UpdateButtons();
}

void TExternalApplicationsPage::Load()
{
  std::vector<TAppRow> rows;
  for (const auto &item : TExternalApplicationManager::GetInstance().AppList())
    rows.push_back({item->AppName, item->AppPath, item->AppParams, item->IsDefault, {}});
  FModel->SetRows(std::move(rows));
  // A model reset drops the current row without emitting currentChanged, so the buttons need this
  // call.
  UpdateButtons();
}

void TExternalApplicationsPage::Save()
{
  TExternalApplicationManager &m = TExternalApplicationManager::GetInstance();
  // The manager's list is replaced as a whole, in the order of the model's rows, so removed rows
  // vanish and moved ones keep their new place.
  m.AppList().clear();
  for (const TAppRow &r : FModel->Rows())
    m.AddItem(r.Description, r.Target, r.IsDefault, r.Parameters);
  QDir().mkpath(QFileInfo(m.FileName()).absolutePath());
  m.SaveToFile();
}

int TExternalApplicationsPage::SelectedRow() const
{
  const QModelIndex i = FList->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TExternalApplicationsPage::SelectRow(int ARow)
{
  FList->setCurrentIndex(ARow >= 0 ? FModel->index(ARow, 1) : QModelIndex());
  UpdateButtons();
}

void TExternalApplicationsPage::UpdateButtons()
{
  const bool row = SelectedRow() >= 0;
  FEdit->setEnabled(row);
  FRemove->setEnabled(row);
  FDefault->setEnabled(row);
}

void TExternalApplicationsPage::AddApplication()
{
  // Cancelling adds nothing. A new row comes without the default mark, and its empty icon is
  // filled in by Append.
  TAppLinkDialogForm::Edit(this, QString(), QString(), QString(),
                           [this](bool AOk, const QString &ADescription, const QString &ATarget, const QString &AParams) {
                             if (AOk)
                               FModel->Append({ADescription, ATarget, AParams, false, {}});
                           });
}

void TExternalApplicationsPage::EditApplication()
{
  const int row = SelectedRow();
  // With no row selected editing turns into adding, so Return on an empty list opens a blank
  // dialog.
  if (row < 0) {
    AddApplication();
    return;
  }
  const TAppRow &r = FModel->Rows()[size_t(row)];
  // The callback keeps the row number, not r: it runs after this method has returned, when the
  // vector may have changed.
  TAppLinkDialogForm::Edit(this, r.Description, r.Target, r.Parameters,
                           [this, row](bool AOk, const QString &ADescription, const QString &ATarget,
                                       const QString &AParams) {
                             if (AOk)
                               FModel->Replace(row, ADescription, ATarget, AParams);
                           });
}

void TExternalApplicationsPage::RemoveApplication() { FModel->Remove(SelectedRow()); }

void TExternalApplicationsPage::SetAsDefault() { FModel->SetDefault(SelectedRow()); }

void TExternalApplicationsPage::MoveSelected(int ADelta)
{
  const int row = SelectedRow();
  // The selection follows the moved row, so that repeated moves carry the same program; at either
  // end Move answers false and nothing changes.
  if (FModel->Move(row, ADelta))
    SelectRow(row + ADelta);
}

bool TExternalApplicationsPage::eventFilter(QObject *AObject, QEvent *AEvent)
{
  if (AObject == FList && AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(AEvent)->key();
    // Returning true ends the key's handling here, so Return does not go on to a default button of
    // the surrounding dialog.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      EditApplication();
      return true;
    }
    if (key == Qt::Key_Delete) {
      RemoveApplication();
      return true;
    }
  }
  return QWidget::eventFilter(AObject, AEvent);
}

// The Templates menu and ApplyPreset address the entries by index, so their order matters. An
// empty Program, as for the external player, makes ChooseProgram offer files of any name.
const std::vector<TAppLinkDialogForm::TPreset> &TAppLinkDialogForm::Presets()
{
  // On Linux the programs have no ".exe"; a preset matches its program's name without it, in any case.
  static const std::vector<TPreset> presets = {
      {"MP3 Gain (Track analysis, no warnings)", "Locate MP3Gain", "mp3gain",
       "MP3 Gain (Track analysis, no clipping warnings)", "/r /c %files%"},
      {"MP3 Gain (Album analysis, no warnings)", "Locate MP3Gain", "mp3gain",
       "MP3 Gain (Album analysis, no clipping warnings)", "/a /c %files%"},
      {"Vorbis Gain", "Locate Vorbis Gain", "vorbisgain", "Vorbis Gain (Album analysis)", "-a -s %files%"},
      {"MPC Scan", "Locate MPC Scan", "mpcscan", "Scan selected MPC files", "\"%files%\""},
      {"MP3 Direct Cut", "Locate MP3 Direct Cut", "mp3directcut", "MP3 Direct Cut (Single file)",
       "\"%directory%/%filename%\""},
      {"Play selected file in External Player", "Locate External Player", "", "Play selected file in External Player",
       "\"%directory%/%filename%\""},
  };
  return presets;
}

TAppLinkDialogForm::TAppLinkDialogForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("AppLinkDialogForm"))
{
  setWindowTitle(QStringLiteral("External Applications"));
  HeaderInfoLabel()->setText(QStringLiteral("Description and Target are mandatory."));
  auto *v = new QVBoxLayout(EmbedPanel());
  auto *form = new QFormLayout;
  v->addLayout(form);
  auto edit = [&](const char *AName, const char *ACaption) {
    auto *e = new QLineEdit(EmbedPanel());
    e->setObjectName(QString::fromLatin1(AName));
    auto *l = new QLabel(QString::fromLatin1(ACaption), EmbedPanel());
    l->setBuddy(e);
    e->setAccessibleName(QString::fromLatin1(ACaption).remove(QLatin1Char('&')));
    return std::pair{l, e};
  };
  auto [dl, d] = edit("DescriptionEdit", "&Description:");
  FDescription = d;
  form->addRow(dl, d);
  auto [tl, t] = edit("TargetEdit", "&Target:");
  FTarget = t;
  auto *targetBox = new QHBoxLayout;
  targetBox->addWidget(t, 1);
  auto *browse = new QPushButton(QStringLiteral("Browse..."), EmbedPanel());
  browse->setObjectName(QStringLiteral("BrowseButton"));
  targetBox->addWidget(browse);
  form->addRow(tl, targetBox);
  auto [pl, p] = edit("ParametersEdit", "&Parameters:");
  FParameters = p;
  form->addRow(pl, p);
  for (const char *line : {"%files% is used to generate a command string of all selected files.",
                           "%directory% will be translated into the directory of the selected file.",
                           "%filename% will be translated into the filename of the selected file.",
                           "%wait% will start the application and wait until it terminates",
                           "%refresh% will update the Library data for the selected files after the command is "
                           "completed. This parameter automatically includes %wait%.",
                           "Parameters may need to be inside quotes, for example: \"%filename%\"",
                           "Please see the help for detailed examples."}) {
    auto *l = new QLabel(QString::fromLatin1(line), EmbedPanel());
    l->setWordWrap(true);
    v->addWidget(l);
  }
  auto *templates = new QToolButton(this);
  templates->setObjectName(QStringLiteral("TemplatesButton"));
  templates->setText(QStringLiteral("Templates"));
  templates->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(templates);
  for (size_t i = 0; i < Presets().size(); ++i) {
    const TPreset &preset = Presets()[i];
    // The program file is chosen first and the fields are filled only afterwards, so cancelling
    // the file dialog leaves them untouched.
    menu->addAction(QString::fromLatin1(preset.Caption), this, [this, i] {
      const TPreset &pr = Presets()[i];
      ChooseProgram(QString::fromLatin1(pr.Title), QString::fromLatin1(pr.Program),
                    [this, i](const QString &AFile) { ApplyPreset(int(i), AFile); });
    });
    // Separators follow entries 1 to 4: the two MP3 Gain entries stay together and no line ends
    // the menu. A change to the presets' order or number means adapting this range.
    if (i >= 1 && i <= 4)
      menu->addSeparator();
  }
  templates->setMenu(menu);
  ButtonBar()->addWidget(templates);
  FOk = AddOkCancelButtons(this);
  connect(FDescription, &QLineEdit::textChanged, this, &TAppLinkDialogForm::UpdateOk);
  connect(FTarget, &QLineEdit::textChanged, this, &TAppLinkDialogForm::UpdateOk);
  connect(browse, &QPushButton::clicked, this, [this] {
    QString title = TTavrinTranslationEngine::GetInstance().MiscString(178);
    if (title.isEmpty())
      title = QStringLiteral("Select an application");
    ChooseProgram(title, QString(), [this](const QString &AFile) { FTarget->setText(AFile); });
  });
  AfterConstruction();
  UpdateOk();
}

TAppLinkDialogForm::~TAppLinkDialogForm() = default;

TAppLinkDialogForm *TAppLinkDialogForm::Instance() { return gAppLinkDialog; }

TAppLinkDialogForm *TAppLinkDialogForm::Edit(QWidget *AOwner, const QString &ADescription, const QString &ATarget,
                                             const QString &AParameters, TDone ADone)
{
  // Only one dialog is open at a time: a second call returns the first one and uses neither its
  // own values nor its ADone.
  if (gAppLinkDialog)
    return gAppLinkDialog;
  auto *f = new TAppLinkDialogForm(AOwner);
  gAppLinkDialog = f;
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->FDescription->setText(ADescription);
  f->FTarget->setText(ATarget);
  f->FParameters->setText(AParameters);
  // The form is still alive here, since deletion on close waits for the event loop, so its fields
  // can be read. ADone is called for cancelling too, with false.
  connect(f, &QDialog::finished, f, [f, ADone = std::move(ADone)](int AResult) {
    if (ADone)
      ADone(AResult == QDialog::Accepted, f->FDescription->text(), f->FTarget->text(), f->FParameters->text());
  });
  f->open();
  return f;
}

void TAppLinkDialogForm::UpdateOk()
{
  // The target must be an existing file: a folder does not count, and a bare command name is not
  // looked up in PATH.
  FOk->setEnabled(!FDescription->text().isEmpty() && QFileInfo(FTarget->text()).isFile());
}

void TAppLinkDialogForm::ApplyPreset(int AIndex, const QString &AProgram)
{
  const TPreset &p = Presets()[size_t(AIndex)];
  FDescription->setText(QString::fromLatin1(p.Description));
  FTarget->setText(AProgram);
  FParameters->setText(QString::fromLatin1(p.Parameters));
}

void TAppLinkDialogForm::ChooseProgram(const QString &ATitle, const QString &AProgram,
                                       std::function<void(const QString &)> AChosen)
{
  auto *d = new QFileDialog(this, ATitle);
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setFileMode(QFileDialog::ExistingFile);
  if (AProgram.isEmpty())
    d->setNameFilters({QStringLiteral("An executable file (*)"), QStringLiteral("All files (*)")});
  else {
    // The program's name in any letter case: a pattern of [xX] classes.
    QString pattern;
    // Letters become two-letter classes and other characters stay as they are: "mp3gain" gives
    // "[mM][pP]3[gG][aA][iI][nN]", which matches "MP3Gain" as well.
    for (const QChar c : AProgram)
      pattern += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
    d->setNameFilter(QStringLiteral("%1 (%2)").arg(AProgram, pattern));
  }
  // fileSelected is emitted only for an accepted choice, so cancelling never calls AChosen.
  connect(d, &QFileDialog::fileSelected, this, std::move(AChosen));
  d->open();
}

} // namespace tavrin
