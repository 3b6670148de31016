/*
 * Builds one dialog for saving under a name or picking a template to load, with FLoadMode choosing
 * between them. The constructor fills the list from the kind's folder. A selected row then copies
 * its caption into the description field, and in save mode a change of that field updates the
 * overwrite warning and the OK button. The static functions wrap this, either blocking until the
 * answer or reporting through a callback. The dialog writes no template itself: it hands back a
 * path and a text, and deletes files on request.
 */
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include "ui/forms/FormLook.h"
#include "core/translation/LanguageManager.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/QWJXMLHelper.h"
#include "core/translation/TavrinTranslationEngine.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin {

namespace {

const TTavrinTranslationEngine &Texts()
{
  return TTavrinTranslationEngine::GetInstance();
}

} // namespace

TSaveWizardTemplateDialogForm::TSaveWizardTemplateDialogForm(QWidget *owner, const QString &rootFolder,
                                                             TTemplateType kind)
    : QDialog(owner), FKind(kind), FRootFolder(rootFolder)
{
  setObjectName(QStringLiteral("SaveWizardTemplateDialogForm"));
  FHeaderLabel = new QLabel(this);
  FHeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
  FListView = new QTreeWidget(this);
  FListView->setObjectName(QStringLiteral("TemplateListView"));
  FListView->setColumnCount(2);
  FListView->setHeaderLabels({Texts().MiscString(20), QString()});
  FListView->hideColumn(1);  // the path, the item's first sub-item
  FListView->setRootIsDecorated(false);
  FDescriptionLabel = new QLabel(QStringLiteral("&Description:"), this);
  FDescriptionLabel->setObjectName(QStringLiteral("DescriptionLabel"));
  FDescriptionEdit = new QLineEdit(this);
  FDescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
  FDescriptionLabel->setBuddy(FDescriptionEdit);
  FWarningImage = new QLabel(this);
  FWarningImage->setObjectName(QStringLiteral("WarningImage"));
  FWarningImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  FWarningLabel =
      new QLabel(QStringLiteral("A template with that name already exists. It will be overwritten if you press OK"), this);
  FWarningLabel->setObjectName(QStringLiteral("WarningLabel"));
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FDeleteAction = new QAction(QStringLiteral("Delete"), this);
  FDeleteAction->setObjectName(QStringLiteral("DeleteAction"));
  FDeleteButton = new QPushButton(this);
  FDeleteButton->setObjectName(QStringLiteral("DeleteButton"));
  FDeleteButton->setText(FDeleteAction->text());

  auto *warning = new QHBoxLayout;
  warning->addWidget(FWarningImage);
  warning->addWidget(FWarningLabel, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(FDeleteButton);
  buttons->addStretch(1);
  buttons->addWidget(FOKButton);
  buttons->addWidget(FCancelButton);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FHeaderLabel);
  layout->addWidget(FListView, 1);
  layout->addWidget(FDescriptionLabel);
  layout->addWidget(FDescriptionEdit);
  layout->addLayout(warning);
  layout->addLayout(buttons);

  connect(FDescriptionEdit, &QLineEdit::textChanged, this, [this] { DescriptionChanged(); });
  connect(FListView, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  // Goes through the OK button, so a double click is accepted under the same condition as a press
  // on OK.
  connect(FListView, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (FListView->currentItem() && FOKButton->isEnabled())
      FOKButton->click();
  });
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FDeleteAction, &QAction::triggered, this, [this] { DeleteSelected(); });
  connect(FDeleteButton, &QPushButton::clicked, FDeleteAction, &QAction::trigger);
  connect(FDeleteAction, &QAction::changed, this, [this] { FDeleteButton->setEnabled(FDeleteAction->isEnabled()); });

  FConfirm = [this](const QString &question) {
    return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  // Filling the list selects nothing, and setting an already empty description emits no
  // textChanged, so both handlers run by hand to reach the starting state: OK and Delete disabled,
  // warning hidden.
  FillList();
  SelectionChanged();
  DescriptionChanged();
  ApplyFormLook(this);
}

// Touches no widget, so it needs no dialog. Translation files are captioned with their language;
// files of other kinds have to pass VerifyTemplate with the kind's id. The order follows file
// names, not captions.
QList<std::pair<QString, QString>> TSaveWizardTemplateDialogForm::ReadTemplateList(TTemplateType kind, const QString &folder)
{
  QList<std::pair<QString, QString>> templates;
  // A QDir built from an empty string means the working directory, so without this test an empty
  // folder would list the XML files found there.
  if (kind == ttUndefined || kind == ttRTW || folder.isEmpty())
    return templates;
  const QString id = QString::fromLatin1(TemplateKind(kind).Id);
  const QDir dir(folder);
  for (const QString &name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
    const QString path = dir.filePath(name);
    QString caption;
    if (kind == ttTranslation) {
      if (name.contains(QLatin1String("_trindex.xml"), Qt::CaseInsensitive))
        continue;
      caption = TQWJXMLHelper::UnPrepareXMLString(TLanguageManager::GetActiveLanguage(path));
    } else {
      QString version, description;
      if (!TTemplateParser::VerifyTemplate(path, id, version, description))
        continue;
      caption = TQWJXMLHelper::UnPrepareXMLString(description);
    }
    templates.append({caption.isEmpty() ? name : caption, path});
  }
  return templates;
}

// Rereads the folder from disk, so it can be called again after files came or went. SaveFileName
// builds on the FFolder set here, and FFileList keeps the paths in the order of the rows.
void TSaveWizardTemplateDialogForm::FillList()
{
  FFileList.clear();
  FListView->clear();
  FFolder = TTemplateParser::KindFolder(FKind, FRootFolder);
  FId = QString::fromLatin1(TemplateKind(FKind).Id);
  for (const auto &[caption, path] : ReadTemplateList(FKind, FFolder)) {
    new QTreeWidgetItem(FListView, {caption, path});
    FFileList << path;
  }
}

// SelectionChanged replaces the description with the selected caption or with nothing, so a preset
// description has to be given after the mode. Running both handlers sets OK by the new mode's
// rule: a selected row for loading, a non-empty description for saving.
void TSaveWizardTemplateDialogForm::SetLoadMode(bool load)
{
  FLoadMode = load;
  FDescriptionEdit->setVisible(!load);
  FDescriptionLabel->setVisible(!load);
  if (load) {
    FListView->setFixedHeight(289);
    FWarningImage->hide();
    FWarningLabel->hide();
  }
  SelectionChanged();
  DescriptionChanged();
}

void TSaveWizardTemplateDialogForm::SetDescription(const QString &description)
{
  FDescriptionEdit->setText(description);
}

QString TSaveWizardTemplateDialogForm::Description() const
{
  return FDescriptionEdit->text();
}

// Empty without a folder or a description. Replacing characters can lead different descriptions to
// one file: if ? and * are both illegal, What? and What* both give What_.xml.
QString TSaveWizardTemplateDialogForm::SaveFileName() const
{
  if (FFolder.isEmpty() || Description().isEmpty())
    return QString();
  return QDir(FFolder).filePath(TQWJClassHelper::ReplaceIllegalChars(Description(), QStringLiteral("_")) + QStringLiteral(".xml"));
}

QString TSaveWizardTemplateDialogForm::ResultFileName() const
{
  if (!FLoadMode)
    return SaveFileName();
  const QTreeWidgetItem *item = FListView->currentItem();
  if (!item || !item->isSelected())
    return QString();
  const QFileInfo fi(item->text(1));
  // completeBaseName cuts only the last suffix, so Mine.v2.XML comes back as Mine.v2.xml.
  return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".xml"));
}

// Looks on disk at each edit for the file that OK would name. The warning does not block OK, which
// needs only a non-empty description. In load mode OK belongs to SelectionChanged, so nothing
// happens here.
void TSaveWizardTemplateDialogForm::DescriptionChanged()
{
  if (FLoadMode)
    return;
  const QString target = SaveFileName();
  const bool exists = !target.isEmpty() && QFileInfo::exists(target);
  FWarningImage->setVisible(exists);
  FWarningLabel->setVisible(exists);
  FOKButton->setEnabled(!Description().isEmpty());
}

// In save mode a changed text passes through textChanged into DescriptionChanged, which updates
// the warning and OK. Losing the selection empties the description too.
void TSaveWizardTemplateDialogForm::SelectionChanged()
{
  const QList<QTreeWidgetItem *> selected = FListView->selectedItems();
  const bool any = !selected.isEmpty();
  FDescriptionEdit->setText(any ? selected.first()->text(0) : QString());
  FDeleteAction->setEnabled(any);
  FDeleteButton->setEnabled(any);
  if (FLoadMode)
    FOKButton->setEnabled(any);
}

void TSaveWizardTemplateDialogForm::DeleteSelected()
{
  const QList<QTreeWidgetItem *> selected = FListView->selectedItems();
  if (selected.isEmpty())
    return;
  const QString caption = selected.first()->text(0);
  // The translated question may hold a %s for the caption; one without it gets the caption
  // appended, so the user sees in either case which template is meant.
  QString question = Texts().MiscString(243);
  question = question.contains(QLatin1String("%s")) ? FillTemplate(question, {caption})
                                                    : question + QLatin1Char(' ') + caption;
  if (!FConfirm || !FConfirm(question))
    return;
  QFile::remove(selected.first()->text(1));  // a failed deletion shows up as the file staying listed
  // Destroys the items that selected points to, so the path had to be read before this.
  FillList();
  SelectionChanged();
}

// Blocks in exec() until the dialog is answered. fileName and description are written on OK alone.
// The description is set after construction, because the constructor's SelectionChanged empties
// the field.
int TSaveWizardTemplateDialogForm::SaveWizardTemplate(TTemplateType kind, QString &fileName,
                                                      const QString &rootFolder, QString &description)
{
  TSaveWizardTemplateDialogForm dlg(nullptr, rootFolder, kind);
  dlg.SetDescription(description);
  dlg.setWindowTitle(Texts().MiscString(41));
  dlg.FHeaderLabel->setText(Texts().MiscString(44));
  // Saving asks for a description: the keyboard starts there (it started in the empty list).
  dlg.FDescriptionEdit->setFocus();
  const int result = dlg.exec();
  if (result == QDialog::Accepted) {
    fileName = dlg.ResultFileName();
    description = dlg.Description();
  }
  return result;
}

int TSaveWizardTemplateDialogForm::LoadWizardTemplate(TTemplateType kind, QString &fileName,
                                                      const QString &rootFolder, QString &description)
{
  TSaveWizardTemplateDialogForm dlg(nullptr, rootFolder, kind);
  dlg.SetLoadMode(true);
  const bool language = kind == ttTranslation;
  dlg.setWindowTitle(Texts().MiscString(language ? 539 : 40));
  dlg.FHeaderLabel->setText(Texts().MiscString(language ? 540 : 43));
  const int result = dlg.exec();
  if (result == QDialog::Accepted) {
    fileName = dlg.ResultFileName();
    const QTreeWidgetItem *item = dlg.FListView->currentItem();
    description = item ? item->text(0) : QString();
  }
  return result;
}

// Returns at once with the dialog still open. The pointer is good only until the dialog closes,
// because WA_DeleteOnClose then frees it, so a caller that keeps it has to watch for that.
TSaveWizardTemplateDialogForm *TSaveWizardTemplateDialogForm::OpenWizardTemplate(
    QWidget *owner, TTemplateType kind, bool load, const QString &rootFolder, const QString &description,
    std::function<void(const QString &, const QString &)> done)
{
  auto *dlg = new TSaveWizardTemplateDialogForm(owner, rootFolder, kind);
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  if (load) {
    dlg->SetLoadMode(true);
    dlg->setWindowTitle(Texts().MiscString(40));
    dlg->FHeaderLabel->setText(Texts().MiscString(43));
  } else {
    dlg->SetDescription(description);
    dlg->setWindowTitle(Texts().MiscString(41));
    dlg->FHeaderLabel->setText(Texts().MiscString(44));
    dlg->FDescriptionEdit->setFocus();
  }
  // The deletion on close is left to the event loop, so the widgets can still be read here. An
  // empty done is allowed.
  QObject::connect(dlg, &QDialog::accepted, dlg, [dlg, load, done = std::move(done)] {
    const QTreeWidgetItem *item = dlg->FListView->currentItem();
    const QString text = load ? (item ? item->text(0) : QString()) : dlg->Description();
    if (done)
      done(dlg->ResultFileName(), text);
  });
  dlg->open();
  return dlg;
}

// Builds the whole dialog without showing it, so it belongs on the GUI thread. Both lists grow by
// one entry per template, which keeps their indexes matched if they came in equally long. Rock &
// Pop is returned as Rock && Pop.
void TSaveWizardTemplateDialogForm::GetTemplateNames(TTemplateType kind, QStringList &descriptions,
                                                     QStringList &files, const QString &rootFolder)
{
  TSaveWizardTemplateDialogForm dlg(nullptr, rootFolder, kind);
  for (int i = 0; i < dlg.FListView->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = dlg.FListView->topLevelItem(i);
    descriptions << QString(item->text(0)).replace(QLatin1Char('&'), QLatin1String("&&"));
    files << item->text(1);
  }
}

// Compares the id from the file exactly with those of the kinds in kRecognised. A kind left out of
// that array gives ttUndefined, so a new one has to be added there.
TTemplateType TSaveWizardTemplateDialogForm::GetTemplateType(const QString &fileName)
{
  static const TTemplateType kRecognised[] = {ttFRW,         ttDeviceSync,         ttRTW,         ttDBEColumns,
                                              ttAFEColumns,  ttAlbumDetailColumns, ttIpodColumns, ttDTE,
                                              ttTranslation, ttActions,            ttFN2T};
  const QString id = TTemplateParser::GetTemplateType(fileName);
  if (id.isEmpty())
    return ttUndefined;
  for (const TTemplateType t : kRecognised)
    if (id == QLatin1String(TemplateKind(t).Id))
      return t;
  return ttUndefined;
}

} // namespace tavrin
