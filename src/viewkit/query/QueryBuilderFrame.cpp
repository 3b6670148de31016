/*
 * Builds the editor for one query and moves its state between widgets, controller and files. The
 * conditions live in the rows, which the controller reads when it makes SQL or text, while the
 * limiter lives in this frame's own controls and is collected by Limiter() for each save. Bracket
 * messages travel from the controller through QueryError to the host's ErrorCallback, and a
 * finished "Save As..." reaches the host through CloseCallback. Whenever the number of rows
 * changes, ResizeFrame has to run, as it sets the scroll bar and renews the tab order.
 */
#include "viewkit/query/QueryBuilderFrame.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "viewkit/query/QueryEditorRows.h"
#include "viewkit/query/QueryPanel.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"
#include "ui/look/ResourceDataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The limiter types the unit list's entries stand for, in the list's order ("Minutes" to "Songs").
const int kLimiterUnits[] = {ltMinutes, ltHours, ltMegabytes, ltGigabytes, ltSongs};
// An index into kLimiterUnits: 4 is ltSongs, so a new limiter counts songs.
constexpr int kDefaultLimiterUnit = 4;

} // namespace

// The order matters at the end: texts first, as they fill the two lists, then the choices in them,
// then the error callback, and the rows last because their constructor already runs a bracket
// check.
TQueryBuilderFrame::TQueryBuilderFrame(QWidget *AParent)
    : QWidget(AParent), FQueryController(std::make_unique<TQueryController>())
{
  setObjectName(QStringLiteral("QueryBuilderFrame"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);

  auto *clientPanel = new QWidget(this);
  clientPanel->setObjectName(QStringLiteral("ClientQueryPanel"));
  auto *clientLayout = new QVBoxLayout(clientPanel);
  clientLayout->setContentsMargins(6, 6, 6, 0);
  FArgumentsGroupBox = new QGroupBox(clientPanel);
  FArgumentsGroupBox->setObjectName(QStringLiteral("ArgumentsGroupBox"));
  auto *groupLayout = new QVBoxLayout(FArgumentsGroupBox);
  groupLayout->setContentsMargins(4, 4, 4, 4);
  FScroller = new QScrollArea(FArgumentsGroupBox);
  FScroller->setObjectName(QStringLiteral("QueryBuilderFrameScollerFrame"));
  FScroller->setFrameShape(QFrame::NoFrame);
  // The rows take the keyboard, not the area around them.
  FScroller->setFocusPolicy(Qt::NoFocus);
  FScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScroller->setFixedHeight(kScrollHeight);
  // The host keeps the size given by ResizeFrame and the rows; a resizable widget would be
  // stretched to the viewport instead.
  FScroller->setWidgetResizable(false);
  FScroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Made without a parent; setWidget below hands it to the scroll area, and the row panels become
  // its children.
  FRowHost = new QWidget;
  FRowHost->setObjectName(QStringLiteral("QueryRowHost"));
  FRowHost->resize(TQueryPanel::kWidth + TQueryEditorRows::kRowLeft + 4, 0);
  FScroller->setWidget(FRowHost);
  groupLayout->addWidget(FScroller);
  groupLayout->addStretch(1);
  clientLayout->addWidget(FArgumentsGroupBox);
  outer->addWidget(clientPanel);

  auto *bottomPanel = new QWidget(this);
  bottomPanel->setObjectName(QStringLiteral("BottomPanel"));
  auto *bottomLayout = new QVBoxLayout(bottomPanel);
  bottomLayout->setContentsMargins(6, 4, 6, 4);

  FLimiterPanel = new QWidget(bottomPanel);
  FLimiterPanel->setObjectName(QStringLiteral("LimiterPanel"));
  auto *limiterLayout = new QHBoxLayout(FLimiterPanel);
  limiterLayout->setContentsMargins(0, 0, 0, 0);
  FLimitToCheckBox = new QCheckBox(FLimiterPanel);
  FLimitToCheckBox->setObjectName(QStringLiteral("LimitToCheckBox"));
  FLimitSpin = new QSpinBox(FLimiterPanel);
  FLimitSpin->setObjectName(QStringLiteral("LimitQWJSpinEditXP"));
  FLimitSpin->setRange(0, std::numeric_limits<int>::max());
  FLimitSpin->setValue(25);
  FLimitOperatorComboBox = new QComboBox(FLimiterPanel);
  FLimitOperatorComboBox->setObjectName(QStringLiteral("LimitOperatorComboBox"));
  auto *selectedBy = new QLabel(FLimiterPanel);
  selectedBy->setObjectName(QStringLiteral("SelectedByLabel"));
  FLimiterSelectedByComboBox = new QComboBox(FLimiterPanel);
  FLimiterSelectedByComboBox->setObjectName(QStringLiteral("LimiterSelectedByComboBox"));
  selectedBy->setBuddy(FLimiterSelectedByComboBox);
  FLimiterImage = new QLabel(FLimiterPanel);
  QLabel *limiterImage = FLimiterImage;
  limiterImage->setObjectName(QStringLiteral("LimiterImage"));
  limiterLayout->addWidget(limiterImage);
  limiterLayout->addWidget(FLimitToCheckBox);
  limiterLayout->addWidget(FLimitSpin);
  limiterLayout->addWidget(FLimitOperatorComboBox);
  limiterLayout->addWidget(selectedBy);
  limiterLayout->addWidget(FLimiterSelectedByComboBox);
  limiterLayout->addStretch(1);
  FLimiterPanel->hide();
  bottomLayout->addWidget(FLimiterPanel);

  auto *controlPanel = new QWidget(bottomPanel);
  controlPanel->setObjectName(QStringLiteral("ControlPanel"));
  auto *controlLayout = new QHBoxLayout(controlPanel);
  controlLayout->setContentsMargins(0, 0, 0, 0);
  auto *options = new QLabel(controlPanel);
  options->setObjectName(QStringLiteral("SearchOptionsLabel"));
  controlLayout->addWidget(options);
  FSearchInSubtracksCheckBox = new QCheckBox(controlPanel);
  FSearchInSubtracksCheckBox->setObjectName(QStringLiteral("SearchInSubtracksCheckBox"));
  controlLayout->addWidget(FSearchInSubtracksCheckBox);
  controlLayout->addStretch(1);
  FLoadButton = new QPushButton(controlPanel);
  FLoadButton->setObjectName(QStringLiteral("LoadQWJBitBtn"));
  FSaveAsButton = new QPushButton(controlPanel);
  FSaveAsButton->setObjectName(QStringLiteral("SaveAsQWJBitBtn"));
  controlLayout->addWidget(FLoadButton);
  controlLayout->addWidget(FSaveAsButton);
  bottomLayout->addWidget(controlPanel);

  FWarningPanel = new QWidget(bottomPanel);
  FWarningPanel->setObjectName(QStringLiteral("WarningPanel"));
  auto *warningLayout = new QHBoxLayout(FWarningPanel);
  warningLayout->setContentsMargins(0, 0, 0, 0);
  FErrorImage = new QLabel(FWarningPanel);
  FErrorImage->setObjectName(QStringLiteral("ErrorImage"));
  FQueryErrorLabel = new QLabel(FWarningPanel);
  FQueryErrorLabel->setObjectName(QStringLiteral("QueryErrorLabel"));
  warningLayout->addWidget(FErrorImage);
  warningLayout->addWidget(FQueryErrorLabel, 1);
  FErrorImage->hide();
  FQueryErrorLabel->hide();
  // A fixed height keeps the line's room while its icon and text are hidden, so the controls above
  // do not jump when an error comes or goes.
  FWarningPanel->setFixedHeight(22);
  bottomLayout->addWidget(FWarningPanel);
  outer->addWidget(bottomPanel);
  // Every text from the language file, the limiter's lists too; then their first choices.
  TTavrinTranslationEngine::GetInstance().Translate(this);
  FLimitOperatorComboBox->setCurrentIndex(kDefaultLimiterUnit);
  FLimiterSelectedByComboBox->setCurrentIndex(0);

  connect(FLoadButton, &QPushButton::clicked, this, &TQueryBuilderFrame::LoadQueryActionExecute);
  connect(FSaveAsButton, &QPushButton::clicked, this, &TQueryBuilderFrame::SaveAsActionExecute);
  // clicked fires for the user but not for setChecked, so LoadQuery can show the loaded state
  // without writing it back to the controller.
  connect(FSearchInSubtracksCheckBox, &QCheckBox::clicked, this,
          [this](bool AChecked) { FQueryController->SetSearchInSubtracks(AChecked); });

  // Set before the rows exist, so that a message from their first check reaches QueryError; the
  // widgets it touches are all made by now.
  FQueryController->SetErrorCallback([this](const QString &AMessage) { QueryError(AMessage); });
  TResourceDataModule *resources = TResourceDataModule::Instance();
  FRows = std::make_unique<TQueryEditorRows>(
      *FQueryController, FRowHost, resources ? &resources->ReleaseTypePngImageList : nullptr,
      resources ? &resources->RatingPngImageList : nullptr, resources ? &resources->QualityPngImageList : nullptr,
      resources ? &resources->PopularityPngImageList : nullptr);
  // Both callbacks run after the row list has changed and been arranged, so ResizeFrame counts the
  // new number of rows.
  FRows->OnAddItem = [this] { ResizeFrame(); };
  FRows->OnRemoveItem = [this] { ResizeFrame(); };
  ResizeFrame();
}

// The callback captures this frame, so it is dropped before the teardown can raise a message. The
// rows go next, while the controller their destructor calls still exists.
TQueryBuilderFrame::~TQueryBuilderFrame()
{
  FQueryController->SetErrorCallback({});
  FRows.reset();
}

void TQueryBuilderFrame::ResizeFrame()
{
  // Up to ten rows fit; from twelve the scroll bar shows; at exactly eleven it keeps its state.
  const int content = FRows->Count() * TQueryEditorRows::kRowPitch;
  if (content < kScrollHeight)
    FScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  else if (content > kScrollHeight)
    FScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FRowHost->resize(FRowHost->width(), content);
  OrderTabs();
}

// The list is kept, since each later OrderTabs has to append it again after new rows.
void TQueryBuilderFrame::SetTabsAfter(const QList<QWidget *> &AWidgets)
{
  FTabsAfter = AWidgets;
  OrderTabs();
}

void TQueryBuilderFrame::OrderTabs()
{
  // Tab goes through the rows from the top, then the limiter, the options and buttons under them and the host's
  // own: every control in one run, so that rows made late (loaded, added) still come first.
  QWidget *previous = nullptr;
  // ChainTabsAfter takes the control before the row and returns the one to go on from; null at the
  // top starts the run.
  for (int i = 0; i < FRows->Count(); ++i)
    previous = FRows->Row(i)->ChainTabsAfter(previous);
  const QList<QWidget *> under = QList<QWidget *>{FLimitToCheckBox,           FLimitSpin,
                                                  FLimitOperatorComboBox,     FLimiterSelectedByComboBox,
                                                  FSearchInSubtracksCheckBox, FLoadButton,
                                                  FSaveAsButton} +
                                 FTabsAfter;
  for (QWidget *w : under) {
    if (previous)
      QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

int TQueryBuilderFrame::ScrollRange() const
{
  return FScroller->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? FRowHost->height() : 0;
}

namespace {

// A style's picture looked up when its label first shows: each look-up reads the icon theme, which costs more than
// making the rest of the frame.
void ShowStandardPixmap(QLabel *ALabel, QStyle::StandardPixmap APixmap)
{
  if (ALabel->pixmap().isNull())
    ALabel->setPixmap(ALabel->style()->standardIcon(APixmap).pixmap(16, 16));
}

} // namespace

// An empty message means the brackets are sound again: icon and text go and "Save As..." is
// released. The message is stored as well, so a host that attaches its callback later can still
// ask ErrorMessage().
void TQueryBuilderFrame::QueryError(const QString &AMessage)
{
  FErrorMessage = AMessage;
  if (!AMessage.isEmpty())
    ShowStandardPixmap(FErrorImage, QStyle::SP_MessageBoxWarning);
  FErrorImage->setVisible(!AMessage.isEmpty());
  FQueryErrorLabel->setVisible(!AMessage.isEmpty());
  if (!AMessage.isEmpty())
    FQueryErrorLabel->setText(AMessage);
  FSaveAsButton->setEnabled(AMessage.isEmpty());
  if (ErrorCallback)
    ErrorCallback(AMessage);
}

bool TQueryBuilderFrame::LoadQuery(const QString &AFilename)
{
  // Starts from the values on screen, so a setting the reader does not fill in stays as it is.
  TQueryContentLimiter limiter = Limiter();
  if (!FQueryController->LoadQuery(AFilename, limiter))
    return false;
  // The rows are made while their host is out of the window: made inside it, each control would take the
  // window's font, palette and style one by one.
  QWidget *host = FScroller->takeWidget();
  FRows->ShowLoadedFields();
  // Gives the host back to the scroll area, which gave up ownership in takeWidget; no return may
  // come in between, or the host would be left without a parent.
  FScroller->setWidget(host);
  FSearchInSubtracksCheckBox->setChecked(FQueryController->SearchInSubtracks());
  FLimitToCheckBox->setChecked(limiter.UseLimiter);
  FLimitSpin->setValue(limiter.Value);
  // Finds the stored type's place in the list, for example ltGigabytes at index 3; a type not in
  // the table leaves the choice alone.
  for (int i = 0; i < int(std::size(kLimiterUnits)); ++i)
    if (kLimiterUnits[i] == limiter.Limiter)
      FLimitOperatorComboBox->setCurrentIndex(i);
  if (limiter.SelectBy >= 0 && limiter.SelectBy < FLimiterSelectedByComboBox->count())
    FLimiterSelectedByComboBox->setCurrentIndex(limiter.SelectBy);
  // Loading does not go through OnAddItem, so the scroll bar and tab order are brought up to date
  // here.
  ResizeFrame();
  return true;
}

// Stores the controller's own description, which "Save As..." can set, not the text that
// Description() builds from the conditions.
void TQueryBuilderFrame::SaveQuery(const QString &AFilename)
{
  FQueryController->SaveQuery(AFilename, FQueryController->Description(), Limiter(), FSmartPlaylistMode,
                              TQueryContext::FromSession(nullptr));
}

TSQLCondition TQueryBuilderFrame::SQL() const
{
  return FQueryController->SearchSQL(TQueryContext::FromSession(nullptr));
}

TSQLCondition TQueryBuilderFrame::SubtrackSQL() const
{
  return FSearchInSubtracksCheckBox->isChecked()
             ? FQueryController->SearchSQLSubtracks(TQueryContext::FromSession(nullptr))
             : TSQLCondition();
}

QString TQueryBuilderFrame::Description() const
{
  return FQueryController->QueryAsText(TQueryContext::FromSession(nullptr));
}

// Reads the controls whether or not the panel shows; UseLimiter alone carries the tick. Index 0
// gives ltMinutes, and with no selection (-1) the type keeps its default while SelectBy becomes 0.
TQueryContentLimiter TQueryBuilderFrame::Limiter() const
{
  TQueryContentLimiter limiter;
  limiter.Value = FLimitSpin->value();
  const int unit = FLimitOperatorComboBox->currentIndex();
  if (unit >= 0 && unit < int(std::size(kLimiterUnits)))
    limiter.Limiter = kLimiterUnits[unit];
  limiter.UseLimiter = FLimitToCheckBox->isChecked();
  limiter.SelectBy = std::max(0, FLimiterSelectedByComboBox->currentIndex());
  return limiter;
}

// The flag does more than show the panel: it is also passed on with each save and picks the
// template kind.
void TQueryBuilderFrame::SetSmartPlaylistMode(bool AValue)
{
  FSmartPlaylistMode = AValue;
  if (AValue)
    ShowStandardPixmap(FLimiterImage, QStyle::SP_FileDialogDetailedView);
  FLimiterPanel->setVisible(AValue);
}

TTemplateType TQueryBuilderFrame::TemplateKind() const
{
  return FSmartPlaylistMode ? ttDatabaseQueryBuilder : ttAdvancedQueries;
}

// Calls the frame's own LoadQuery, so the hosting dialog keeps the file it was opened with and its
// OK still writes there. An answer other than 1, or an empty name, changes nothing.
void TQueryBuilderFrame::LoadQueryActionExecute()
{
  QString file, description;
  if (TSaveWizardTemplateDialogForm::LoadWizardTemplate(TemplateKind(), file, FRootFolder, description) == 1 &&
      !file.isEmpty())
    LoadQuery(file);
}

void TQueryBuilderFrame::SaveAsActionExecute()
{
  QString file, description;
  if (TSaveWizardTemplateDialogForm::SaveWizardTemplate(TemplateKind(), file, FRootFolder, description) != 1 ||
      file.isEmpty())
    return;
  // Only the name from the chooser counts when a root folder is set: /tmp/rock.xml with root
  // /lists becomes /lists/rock.xml.
  if (!FRootFolder.isEmpty())
    file = QDir(FRootFolder).filePath(QFileInfo(file).fileName());
  FQueryController->SaveQuery(file, description, Limiter(), FSmartPlaylistMode, TQueryContext::FromSession(nullptr));
  FQueryController->SetDescription(description);
  // Set after the write, so a failure that raises leaves the query unsaved, and before
  // CloseCallback, because the dialog's done() reads it and would otherwise store the query again.
  FSavedQuery = true;
  if (CloseCallback)
    CloseCallback(this);
}

} // namespace tavrin
