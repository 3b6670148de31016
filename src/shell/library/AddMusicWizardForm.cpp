/*
 * Builds the window whose four buttons trigger existing actions or start a library import, with a
 * box below them that shows the hint of the button under the mouse. ShowAddMusicWizard creates and
 * opens it; the constructor wires the buttons and ends by registering the window as an event
 * listener, which the destructor undoes. Between those two points OnTavrinEvent keeps the update
 * button in step with the library. The button array, the hint array and the TButton enum share one
 * order, so a position in one is valid in the others.
 */
#include "shell/library/AddMusicWizardForm.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/library/ImportManager.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/TavrinStyleManager.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QString WizardMisc(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

} // namespace

// The window frees itself through WA_DeleteOnClose, so the returned pointer goes stale once the
// window is closed. A missing data module counts as an empty library, which starts the update
// button disabled.
TAddMusicWizardForm *TAddMusicWizardForm::ShowAddMusicWizard(TActionDataModule &AActions, QWidget *AOwner)
{
  TTavrinDataModule *dm = AActions.AddFiles().DataModule();
  auto *f = new TAddMusicWizardForm(AActions, !dm || dm->DBIsEmpty(), AOwner);
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  if (AOwner) {
    // The size it was left at, else its own; its middle over the main window's.
    const QSize size = f->testAttribute(Qt::WA_Resized) ? f->size() : f->sizeHint();
    // With the main window's frame centred on (960, 540) and a size of 500 x 300, the top left
    // corner goes to (710, 390). window() is needed because AOwner may be a child widget, whose
    // own geometry is relative to its parent.
    f->move(AOwner->window()->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
  }
  f->open();
  return f;
}

TAddMusicWizardForm::TAddMusicWizardForm(TActionDataModule &AActions, bool ALibraryEmpty, QWidget *AOwner)
    : TUIBaseForm(AOwner, QStringLiteral("AddMusicWizardForm")), FActions(AActions)
{
  setWindowTitle(QStringLiteral("Add Music Wizard"));
  HeaderInfoLabel()->setText(
      QStringLiteral("The Add Music Wizard will help you to quickly add your music to your library"));
  auto *v = new QVBoxLayout(EmbedPanel());
  auto *grid = new QGridLayout;
  struct TRow
  {
    const char *Name;
    const char *Caption;
    int Image;
    int Tip;
  };
  // The rows must stand in TButton order: the loop stores row i at FButtons[i], and the code after
  // it picks buttons by enum. Image indexes the small image list, Tip the translated strings.
  static constexpr TRow rows[] = {{"AddFilesButton", "Add files to Library...", 5, 284},
                                  {"UpdateLibraryButton", "Update Library", 20, 400},
                                  {"RipCDButton", "Rip an Audio CD", 34, 368},
                                  {"ImportButton", "Import Library", 36, 369}};
  TResourceDataModule *images = TResourceDataModule::Instance();
  for (int i = 0; i < 4; ++i) {
    auto *b = new QToolButton(EmbedPanel());
    b->setObjectName(QString::fromLatin1(rows[i].Name));
    b->setText(QString::fromUtf8(rows[i].Caption));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(32, 32));
    if (images)
      b->setIcon(images->SmallPngImageList.Icon(rows[i].Image));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumSize(230, 48);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::StrongFocus);
    // Sends the button's events through eventFilter, which recognises the button by comparing
    // pointers.
    b->installEventFilter(this);
    FTips[size_t(i)] = WizardMisc(rows[i].Tip);
    FButtons[size_t(i)] = b;
    // Two columns: i = 0, 1, 2, 3 lands at row and column (0,0), (0,1), (1,0), (1,1).
    grid->addWidget(b, i / 2, i % 2);
  }
  v->addLayout(grid);
  // The action is looked up at the click through a reference, so the action module has to outlive
  // this window.
  connect(FButtons[AddFilesButton], &QToolButton::clicked, this,
          [this] { FActions.AddFilesWizardAction->trigger(); });
  // The command itself refuses while a device is being synchronised.
  connect(FButtons[UpdateLibraryButton], &QToolButton::clicked, this,
          [this] { FActions.SynchronizeWizardAction->trigger(); });
  connect(FButtons[RipCDButton], &QToolButton::clicked, this, [this] { FActions.CDRipAction->trigger(); });
  FButtons[UpdateLibraryButton]->setEnabled(!ALibraryEmpty);
  FImportMenu = new QMenu(FButtons[ImportButton]);
  FImportMenu->setObjectName(QStringLiteral("TBXPopupMenu1"));
  // Filled just before it shows, so the menu lists the importers known at that moment.
  connect(FImportMenu, &QMenu::aboutToShow, this, &TAddMusicWizardForm::FillImportMenu);
  FButtons[ImportButton]->setMenu(FImportMenu);
  FButtons[ImportButton]->setPopupMode(QToolButton::InstantPopup);

  FTipBox = new QFrame(EmbedPanel());
  FTipBox->setObjectName(QStringLiteral("TipQWJXPPanel"));
  // The selector goes by object name, so the label inside, itself a QFrame, does not get the
  // border too. It has to match the name set above.
  if (TTavrinStyleManager *style = TTavrinStyleManager::GetInstance())
    FTipBox->setStyleSheet(QStringLiteral("#TipQWJXPPanel { border: 1px solid %1; background: %2; }")
                               .arg(ToQColor(style->SearchBorderColor()).name(),
                                    ToQColor(style->SearchFrameColor()).name()));
  FTipBox->setMinimumHeight(56);
  auto *tipLayout = new QVBoxLayout(FTipBox);
  FHelperLabel = new QLabel(FTipBox);
  FHelperLabel->setObjectName(QStringLiteral("HelperLabel"));
  FHelperLabel->setWordWrap(true);
  tipLayout->addWidget(FHelperLabel);
  v->addWidget(FTipBox);

  FShowOnStartup = new QCheckBox(QStringLiteral("Show this guide when Tavrin starts"), EmbedPanel());
  FShowOnStartup->setObjectName(QStringLiteral("ShowOnStartupCheckBox"));
  FShowOnStartup->setChecked(Glo()->Reg()->PREFS_ShowQuickGuide());
  v->addWidget(FShowOnStartup);

  auto *close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setDefault(true);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(close);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  AfterConstruction();
  FButtons[AddFilesButton]->setFocus();
  // Registered last, when the buttons that OnTavrinEvent touches exist.
  ApplicationEventManager().RegisterListener(this);
}

// Unregistering comes first, so that no event reaches a window being taken down. The check box can
// still be read here, as child widgets are deleted later, by the QWidget destructor.
TAddMusicWizardForm::~TAddMusicWizardForm()
{
  ApplicationEventManager().UnregisterListener(ListenerUniqueID());
  Glo()->Reg()->SetPREFS_ShowQuickGuide(FShowOnStartup->isChecked());
}

// The state is read afresh from the data module and not taken from the event's value, so repeated
// events do no harm.
void TAddMusicWizardForm::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *)
{
  if (AEventType != heFilesAdded && AEventType != heDatabaseChanged)
    return;
  TTavrinDataModule *dm = FActions.AddFiles().DataModule();
  FButtons[UpdateLibraryButton]->setEnabled(dm && !dm->DBIsEmpty());
}

// Enter shows the button's hint and Leave clears it. The event is only observed here: the base
// class decides whether it goes on to the button.
bool TAddMusicWizardForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::Enter || AEvent->type() == QEvent::Leave)
    for (size_t i = 0; i < FButtons.size(); ++i)
      if (AWatched == FButtons[i])
        FHelperLabel->setText(AEvent->type() == QEvent::Enter ? FTips[i] : QString());
  return TUIBaseForm::eventFilter(AWatched, AEvent);
}

// Starts from an empty menu, so repeated openings do not pile up entries. Without an import
// manager the menu stays empty.
void TAddMusicWizardForm::FillImportMenu()
{
  FImportMenu->clear();
  const IZQImportManager *importers = Glo()->ImportManager();
  if (!importers)
    return;
  for (int i = 0; i < importers->Count(); ++i) {
    QAction *a = FImportMenu->addAction(FillTemplate(QStringLiteral("Import from \"%s\""), {importers->ImporterName(i)}));
    a->setData(i);
    // i is captured by value and is the importer's index. Both modules are checked at the click
    // because the importer takes them by reference. The run is parented to the action module and
    // not to this window, so closing the window does not end an import.
    connect(a, &QAction::triggered, this, [this, i] {
      TAddFilesCommands &add = FActions.AddFiles();
      if (add.DataModule() && add.Management())
        TKVXImportManager::RunProgramImporter(*add.DataModule(), *add.Management(), i, parentWidget(), &FActions);
    });
  }
}

} // namespace tavrin
