#include "ui/forms/InformationResultForm.h"
#include "ui/forms/InformationResultFormTesting.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "platform/fileio/FileReplacer.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/TavrinStyleManager.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace tavrin {

namespace {
void (*gResultShowHook)(TInformationResultForm *) = nullptr;

QWidget *NumberPanel(QWidget *parent, const QStringList &captions, QList<QLabel *> &numbers)
{
  auto *panel = new QWidget(parent);
  auto *form = new QFormLayout(panel);
  for (const QString &c : captions) {
    auto *n = new QLabel(QStringLiteral("0"), panel);
    numbers << n;
    form->addRow(c, n);
  }
  return panel;
}

int PictureOf(TInformationResultType t) { return t == irtWarning ? 325 : t == irtError ? 326 : 324; }
} // namespace

void SetInformationResultShowHook(void (*AHook)(TInformationResultForm *)) { gResultShowHook = AHook; }

TInformationResultForm::TInformationResultForm(QWidget *owner)
    : TUIBaseForm(owner, QStringLiteral("InformationResultForm"))
{
  setWindowTitle(QStringLiteral("Result"));
  HeaderInfoLabel()->setText(QStringLiteral("The results of the operation are presented below"));
  auto *tabs = new QTabWidget(EmbedPanel());
  auto *l = new QVBoxLayout(EmbedPanel());
  l->addWidget(tabs);
  auto *overview = new QWidget(tabs);
  auto *ol = new QVBoxLayout(overview);
  FHeaderLabel = new QLabel(QStringLiteral("Synchronization Results"), overview);
  FHeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
  ol->addWidget(FHeaderLabel);
  FSyncPanel = NumberPanel(overview,
                           {QStringLiteral("Files synchronized to device/folder"),
                            QStringLiteral("Files already on the device/folder"), QStringLiteral("Files failed"),
                            QStringLiteral("Files deleted from device/folder"),
                            QStringLiteral("Files not supported on device/folder"),
                            QStringLiteral("Total files to synchronize")},
                           FSyncNumbers);
  FCopyPanel = NumberPanel(overview,
                           {QStringLiteral("Total files to copy"), QStringLiteral("Files copied to the device"),
                            QStringLiteral("Files failed"), QStringLiteral("Files not supported on device/folder")},
                           FCopyNumbers);
  FCopyPanel->setObjectName(QStringLiteral("CopyPanel"));
  FCopyPanel->hide();
  ol->addWidget(FSyncPanel);
  ol->addWidget(FCopyPanel);
  ol->addStretch();
  tabs->addTab(overview, QStringLiteral("Overview"));
  auto *details = new QWidget(tabs);
  auto *dl = new QVBoxLayout(details);
  FVST = new QTreeWidget(details);
  FVST->setObjectName(QStringLiteral("VST"));
  FVST->setHeaderHidden(true);
  FVST->setRootIsDecorated(false);
  dl->addWidget(FVST);
  FFilterCombo = new QComboBox(details);
  FFilterCombo->setObjectName(QStringLiteral("FilterComboBox"));
  const QString translated = TTavrinTranslationEngine::GetInstance().DeviceSyncString(40);
  FFilterCombo->addItems(translated.isEmpty()
                             ? QStringList{QStringLiteral("All Items"), QStringLiteral("Added files"),
                                           QStringLiteral("Information messages"), QStringLiteral("Warning messages"),
                                           QStringLiteral("Error messages")}
                             : translated.split(QLatin1Char('\n')));
  QObject::connect(FFilterCombo, &QComboBox::activated, this, [this](int i) {
    static const TInformationResultType order[] = {irtNone, irtAdded, irtInformation, irtWarning, irtError};
    SetFilter(order[std::clamp(i, 0, 4)]);
  });
  auto *fl = new QHBoxLayout();
  fl->addWidget(new QLabel(QStringLiteral("Display"), details));
  fl->addWidget(FFilterCombo, 1);
  dl->addLayout(fl);
  tabs->addTab(details, QStringLiteral("Details"));
  auto *save = new QPushButton(QStringLiteral("Save"), this);
  QObject::connect(save, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getSaveFileName(this);
    if (!name.isEmpty())
      SaveToFile(name);
  });
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ButtonBar()->addWidget(save);
  ButtonBar()->addWidget(ok);
  resize(560, 440);
  AfterConstruction();
}

void TInformationResultForm::FillMTP(const QList<TInformationItem> &AList, const TInformationSummary &s)
{
  const int values[] = {s.SynchronizedFiles, s.UpToDateFiles, s.FailedFiles, s.DeletedFiles, s.FilesNotSupprted,
                        s.TotalFiles};
  for (int i = 0; i < 6; ++i)
    FSyncNumbers[i]->setText(QString::number(values[i]));
  FItems = AList;
  FCopyMode = false;
  SetFilter(FFilter);
}

void TInformationResultForm::FillCopy(const QList<TInformationItem> &AList, const TInformationSummaryCopy &s)
{
  FFilterCombo->hide();
  FHeaderLabel->setText(TTavrinTranslationEngine::GetInstance().DeviceSyncString(28));
  FSyncPanel->hide();
  FCopyPanel->show();
  const int values[] = {s.TotalFiles, s.FilesCopied, s.FailedFiles, s.FilesNotSupprted};
  for (int i = 0; i < 4; ++i)
    FCopyNumbers[i]->setText(QString::number(values[i]));
  FItems = AList;
  FCopyMode = true;
  FFilter = irtNone;
  Refill();
}

void TInformationResultForm::SetFilter(TInformationResultType AFilter)
{
  FFilter = AFilter;
  if (FFilter == irtNone)
    FFilterCombo->setCurrentIndex(0);
  Refill();
}

void TInformationResultForm::Refill()
{
  FVST->clear();
  const TColor warning = TTavrinStyleManager::GetInstance()->WarningColor();
  TResourceDataModule *images = TResourceDataModule::Instance();
  for (const TInformationItem &item : FItems) {
    if (FFilter != irtNone && item.Type != FFilter)
      continue;
    auto *row = new QTreeWidgetItem(FVST, {item.Message});
    row->setData(0, Qt::UserRole, int(item.Type));
    if (images)
      row->setIcon(0, images->SmallPngImageList.Icon(PictureOf(item.Type)));
    if (item.Type == irtError)
      row->setBackground(0, ToQColor(warning));
  }
}

QStringList TInformationResultForm::SaveLines() const
{
  QStringList lines;
  for (int i = 0; i < FVST->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *row = FVST->topLevelItem(i);
    const auto t = TInformationResultType(row->data(0, Qt::UserRole).toInt());
    const QString prefix = t == irtInformation ? QStringLiteral("INFO: ")
                           : t == irtWarning   ? QStringLiteral("WARNING: ")
                           : t == irtError     ? QStringLiteral("ERROR: ")
                                               : QString();
    lines << prefix + row->text(0);
  }
  return lines;
}

bool TInformationResultForm::SaveToFile(const QString &AFilename) const
{
  QByteArray text;
  for (const QString &line : SaveLines())
    text += (line + QLatin1Char('\n')).toUtf8();
  try {
    ReplaceFileContent(AFilename, text);
    return true;
  } catch (const EFileReplaceError &) {
    return false; // the answer is the report
  }
}

void TInformationResultForm::DisplayMTPResult(const QList<TInformationItem> &AList, const TInformationSummary &ASummary)
{
  TInformationResultForm form;
  form.FillMTP(AList, ASummary);
  gResultShowHook ? gResultShowHook(&form) : void(form.exec());
}

void TInformationResultForm::DisplayCopyResult(const QList<TInformationItem> &AList,
                                               const TInformationSummaryCopy &ASummary)
{
  TInformationResultForm form;
  form.FillCopy(AList, ASummary);
  gResultShowHook ? gResultShowHook(&form) : void(form.exec());
}

} // namespace tavrin
