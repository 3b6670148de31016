/*
 * Runs the sidebar's simple search: a word, a field, a length band and two switches become an SQL
 * condition that is sent to the browser as notifications. SearchActionExecute is the centre,
 * reached from the button, the Enter key, a find-more request and the refreshing or showing of the
 * view. The bottom panel stands for an active advanced search: ShowActiveSearch opens it and
 * stores its condition, a simple search closes and clears it, and the other methods ask whether it
 * is hidden to decide which of the two to repeat. The radio buttons are tied to their meaning by
 * position in the tables below.
 */
#include "query/ui/SimpleSearchBrowserViewFrame.h"

#include "shell/views/BrowserSubViewFactory.h"
#include "core/global/ActiveViewQueries.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9DataTypes.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseEnvironment.h"
#include "database/TavrinDataModule.h"
#include "database/VTManager.h"
#include "foundation/Journal.h"
#include "query/ui/QueryCommands.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationRequests.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrin {

namespace {

const QColor kSearchViewColor(0xEC, 0xEC, 0xEC);

// The label is made without text; its object name tells it apart, and the words come with the
// translation.
QLabel *BoldLabel(const char *AName, QWidget *AParent)
{
  auto *label = new QLabel(AParent);
  label->setObjectName(QLatin1String(AName));
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// The fill has to be switched on along with the colour, since a child widget does not paint its
// own background by default.
void PaintSearchViewColor(QWidget *AWidget)
{
  QPalette palette = AWidget->palette();
  palette.setColor(QPalette::Window, kSearchViewColor);
  AWidget->setPalette(palette);
  AWidget->setAutoFillBackground(true);
}

// The radio buttons of the fields, in the order of the search types they stand for.
const struct
{
  const char *Name;
  TSQLSearchType Type;
} kSearchFields[] = {{"AllFieldsRadioButton", sstAll},        {"AlbumRadioButton", sstAlbum},
                     {"ArtistFieldRadioButton", sstArtist},   {"TitleFieldRadioButton", sstTitle},
                     {"GenreFieldRadioButton", sstGenre},     {"FolderRadioButton", sstPath},
                     {"RecYearRadioButton", sstRecYear},      {"RelYearRadioButton", sstRelYear},
                     {"PublisherRadioButton", sstPublisher},  {"SimiliarArtistRadioButton", sstSimilar}};

// The length bands' buttons, from "Don't remember" to "Long".
const char *const kSearchLengths[] = {"LengthIgnoreRadioButton", "LengthShortRadioButton", "LengthMediumRadioButton",
                                      "LengthLongRadioButton"};

// A kind of request not listed gives sstUndefined. No button stands for that type, so
// FieldRadioButton then returns null and the field chosen before stays in force.
TSQLSearchType SearchTypeOfFindMore(int AFindType)
{
  switch (AFindType) {
  case fmfsArtist: return sstArtist;
  case fmfsAlbum: return sstAlbum;
  case fmfsTitle: return sstTitle;
  case fmfsFolder: return sstPath;
  case fmfsGenre: return sstGenre;
  case fmfsRecYear: return sstRecYear;
  case fmfsRelYear: return sstRelYear;
  case fmfsPublisher: return sstPublisher;
  case fmfsAll: return sstAll;
  case fmfsSimiliarArtists: return sstSimilar;
  default: return sstUndefined;
  }
}

} // namespace

// Stacks two parts: the choices in a scroll area that takes the spare height, and the panel of the
// active search below it, which stays in view because it lies outside the scroller.
TSimpleSearchBrowserViewFrame::TSimpleSearchBrowserViewFrame()
{
  setObjectName(QStringLiteral("SimpleSearchBrowserViewFrame"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The choices scroll when the sidebar is lower than they are; focus moving by Tab brings each into view.
  auto *scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("SearchChoicesScrollArea"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FMainPanel = new QWidget(scroller);
  FMainPanel->setObjectName(QStringLiteral("QWJGradientPanel"));
  FMainPanel->setContextMenuPolicy(Qt::CustomContextMenu);
  auto *main = new QVBoxLayout(FMainPanel);
  main->setContentsMargins(8, 8, 8, 8);
  auto *searchFor = new QLabel(FMainPanel);
  searchFor->setObjectName(QStringLiteral("SearchForLabel"));
  FSearchWordEdit = new QLineEdit(FMainPanel);
  FSearchWordEdit->setObjectName(QStringLiteral("SearchWordEdit"));
  // Lets eventFilter see the Enter key in the search word.
  FSearchWordEdit->installEventFilter(this);
  searchFor->setBuddy(FSearchWordEdit);
  FSearchButton = new QPushButton(FMainPanel);
  FSearchButton->setObjectName(QStringLiteral("SearchButton"));
  auto *line = new QHBoxLayout;
  line->addWidget(FSearchWordEdit, 1);
  line->addWidget(FSearchButton);
  main->addWidget(searchFor);
  main->addLayout(line);

  auto *topPanel = new QWidget(FMainPanel);
  topPanel->setObjectName(QStringLiteral("TopPanel"));
  auto *top = new QVBoxLayout(topPanel);
  top->setContentsMargins(0, 0, 0, 0);
  FExactCheckBox = new QCheckBox(topPanel);
  FExactCheckBox->setObjectName(QStringLiteral("ExactCheckBox"));
  FSubtracksCheckBox = new QCheckBox(topPanel);
  FSubtracksCheckBox->setObjectName(QStringLiteral("SubtracksCheckBox"));
  top->addWidget(FExactCheckBox);
  top->addWidget(FSubtracksCheckBox);
  main->addWidget(topPanel);

  main->addWidget(BoldLabel("FieldsLabel", FMainPanel));
  // Radio buttons exclude one another among children of the same parent. The fields and the
  // lengths therefore need panels of their own; in a common one, choosing a length would clear the
  // chosen field.
  auto *fieldsPanel = new QWidget(FMainPanel);
  fieldsPanel->setObjectName(QStringLiteral("FieldsPanel"));
  auto *fields = new QVBoxLayout(fieldsPanel);
  fields->setContentsMargins(8, 0, 0, 0);
  fields->setSpacing(1);
  for (const auto &field : kSearchFields) {
    auto *button = new QRadioButton(fieldsPanel);
    button->setObjectName(QString::fromLatin1(field.Name));
    fields->addWidget(button);
    // Button i belongs to kSearchFields[i]. SearchType and FieldRadioButton depend on this, so
    // buttons must be added in table order and by this loop alone.
    FFieldButtons << button;
  }
  // One button has to be on from the start; the first stands for all fields.
  FFieldButtons.front()->setChecked(true);
  main->addWidget(fieldsPanel);

  main->addWidget(BoldLabel("LengthLabel", FMainPanel));
  auto *sizePanel = new QWidget(FMainPanel);
  sizePanel->setObjectName(QStringLiteral("SizePanel"));
  auto *sizes = new QVBoxLayout(sizePanel);
  sizes->setContentsMargins(8, 0, 0, 0);
  sizes->setSpacing(1);
  for (const char *length : kSearchLengths) {
    auto *button = new QRadioButton(sizePanel);
    button->setObjectName(QLatin1String(length));
    sizes->addWidget(button);
    FLengthButtons << button;
  }
  FLengthButtons.front()->setChecked(true);
  main->addWidget(sizePanel);
  auto *criteria = BoldLabel("CriteriaLabel", FMainPanel);
  criteria->setMinimumWidth(1);
  // With its width ignored, the heading cannot force the panel wider than the view, where its end
  // would be out of reach because the horizontal scroll bar is off.
  criteria->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // The longest heading: it wraps in a narrow view rather than losing its end.
  criteria->setWordWrap(true);
  main->addWidget(criteria);
  FAdvancedSearchButton = new QPushButton(FMainPanel);
  FAdvancedSearchButton->setObjectName(QStringLiteral("AdvancedSearchButton"));
  main->addWidget(FAdvancedSearchButton);
  main->addStretch(1);
  // Comes after the layout is in place, as QScrollArea expects of the widget it is given.
  scroller->setWidget(FMainPanel);
  outer->addWidget(scroller, 1);

  FBottomPanel = new QWidget(this);
  FBottomPanel->setObjectName(QStringLiteral("BottomPanel"));
  auto *bottom = new QVBoxLayout(FBottomPanel);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(0);
  FActiveHeader = new QLabel(FBottomPanel);
  FActiveHeader->setObjectName(QStringLiteral("TopQWJGradientPanel"));
  {
    // The header's gradient, top to bottom, through its palette like the view's colour.
    QLinearGradient gradient(0, 0, 0, 1);
    // In object mode the coordinates run from 0 to 1 over the painted widget, so the line from (0,
    // 0) to (0, 1) covers the header at any height.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, QColor(0xFC, 0xFC, 0xFC));
    gradient.setColorAt(1, QColor(0xE3, 0xDD, 0xDA));
    QPalette palette = FActiveHeader->palette();
    palette.setBrush(QPalette::Window, QBrush(gradient));
    FActiveHeader->setPalette(palette);
    FActiveHeader->setAutoFillBackground(true);
  }
  bottom->addWidget(FActiveHeader);
  // Without the action module the panel simply has no toolbar; the rest of the view works on.
  if (TActionDataModule *actions = TActionDataModule::Instance()) {
    auto *toolbar = new QToolBar(FBottomPanel);
    toolbar->setObjectName(QStringLiteral("ActiveSearchToolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->addAction(actions->LoadQueryAction);
    toolbar->addAction(actions->EditActiveQueryAction);
    bottom->addWidget(toolbar);
  }
  FActiveQueryInfoMemo = new QPlainTextEdit(FBottomPanel);
  FActiveQueryInfoMemo->setObjectName(QStringLiteral("ActiveQueryInfoMemo"));
  FActiveQueryInfoMemo->setReadOnly(true);
  FActiveQueryInfoMemo->setEnabled(false);
  FActiveQueryInfoMemo->setMaximumHeight(90);
  FActiveQueryInfoMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  bottom->addWidget(FActiveQueryInfoMemo);
  FBottomPanel->hide();
  outer->addWidget(FBottomPanel);
  // Every text comes from the language file when the view is registered (CreateAndRegister translates it).

  FMenu = new QMenu(this);
  FMenu->setObjectName(QStringLiteral("FilterTBXPopupMenu"));
  // The menu is filled anew at each opening, so it follows searches saved or deleted in the
  // meantime.
  connect(FMenu, &QMenu::aboutToShow, this, &TSimpleSearchBrowserViewFrame::FillStoredSearchMenu);
  for (QWidget *host : {static_cast<QWidget *>(FMainPanel), static_cast<QWidget *>(FActiveQueryInfoMemo)})
    connect(host, &QWidget::customContextMenuRequested, this,
            [this, host](const QPoint &APos) { FMenu->popup(host->mapToGlobal(APos)); });

  // Tab stops at each group of choices once, at its chosen button, also when the choice was made by a find-more
  // request or by code (the style keeps the stop on the button last focused).
  for (const QList<QRadioButton *> *group : {&FFieldButtons, &FLengthButtons}) {
    // Captures a pointer to the member list, not the loop variable, so the handler stays valid
    // after the loop. Click focus leaves the other buttons open to the mouse but takes them out of
    // the Tab order.
    const auto followChoice = [group] {
      for (QRadioButton *button : *group)
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QRadioButton *button : *group)
      connect(button, &QRadioButton::toggled, this, [followChoice](bool AOn) {
        // A new choice toggles two buttons, one off and one on; acting on the one that goes on
        // updates the group once.
        if (AOn)
          followChoice();
      });
    // The first choice was made before these connections existed, so its focus policy is set here.
    followChoice();
  }
  connect(FSearchButton, &QPushButton::clicked, this, &TSimpleSearchBrowserViewFrame::SearchActionExecute);
  connect(FAdvancedSearchButton, &QPushButton::clicked, this, &TSimpleSearchBrowserViewFrame::AdvancedSearchClick);
  setTabOrder(FSearchWordEdit, FSearchButton);
}

TSQLCondition TSimpleSearchBrowserViewFrame::AllFieldsCondition(const QString &APattern) const
{
  return TSQLSearchManager::GetAllSQL(TDatabaseConnection::ConnectionType(), APattern);
}

TSimpleSearchBrowserViewFrame::~TSimpleSearchBrowserViewFrame() = default;

// The base class goes first. The query commands are installed when the action module exists, and
// the colours are applied last, once the controls are all there.
void TSimpleSearchBrowserViewFrame::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  if (TActionDataModule *actions = TActionDataModule::Instance())
    QueryCommands::InstallQueryCommands(*actions);
  UpdateSettings();
}

QString TSimpleSearchBrowserViewFrame::GetViewName() const
{
  return TTavrinTranslationEngine::GetInstance().MiscString(122);
}

QRadioButton *TSimpleSearchBrowserViewFrame::FieldRadioButton(TSQLSearchType AType) const
{
  for (int i = 0; i < FFieldButtons.size(); ++i)
    if (kSearchFields[i].Type == AType)
      return FFieldButtons[i];
  return nullptr;
}

// The band's number is the position in kSearchLengths, so table and enum must keep the same order.
// A number outside the list gives null.
QRadioButton *TSimpleSearchBrowserViewFrame::LengthRadioButton(TSQLSearchLengthArg ABand) const
{
  return FLengthButtons.value(int(ABand));
}

TSQLSearchType TSimpleSearchBrowserViewFrame::SearchType() const
{
  for (int i = 0; i < FFieldButtons.size(); ++i)
    if (FFieldButtons[i]->isChecked())
      return kSearchFields[i].Type;
  return sstAll;
}

// Asks the buttons from short to long. The first button, which ignores the length, is not asked
// and so ends in sslaUndefined, meaning no limit on length.
TSQLSearchLengthArg TSimpleSearchBrowserViewFrame::LengthBand() const
{
  for (int band = sslaShort; band <= sslaLong; ++band)
    if (FLengthButtons[band]->isChecked())
      return TSQLSearchLengthArg(band);
  return sslaUndefined;
}

// Reads the choices, builds the condition and announces it. An empty condition changes nothing: an
// active advanced search stays, and no notification goes out.
void TSimpleSearchBrowserViewFrame::SearchActionExecute()
{
  const TSQLSearchType type = SearchType();
  const TSQLSearchLengthArg band = LengthBand();
  const bool exact = FExactCheckBox->isChecked();
  const QString word = FSearchWordEdit->text();
  const TDatabaseType engine = TDatabaseConnection::ConnectionType();
  // A lookup set in FArtistLookup takes precedence. The default one asks the main connection for
  // the artist's ID and answers -1 when there is no connection.
  TSQLSearchManager::TArtistLookup lookup = FArtistLookup;
  if (!lookup)
    lookup = [](const QString &AArtist) {
      TAdoConnection *connection = TDatabaseCommandHelper::MainConnection();
      return connection ? TTavrinDataModule::GetArtistIDByArtist(*connection, AArtist) : -1;
    };
  const TSQLCondition where = TSQLSearchManager::GetSQLQuery(engine, type, word, band, exact, lookup, [] {
    MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(289), mtInformation, QMessageBox::Ok);
  });
  AddToLog(QStringLiteral("TSimpleSearchBrowserViewFrame.SearchActionExecute: \"%1\"").arg(where.SQL), elInfo);
  if (!where.IsEmpty()) {
    TTavrinSession &session = DbSession();
    // Distinct results are forced for similar artists alone. The flag belongs to the shared
    // session, so it goes on before the notifications and is taken back after them, lest later
    // queries inherit it.
    session.SetForceDistinct(type == sstSimilar);
    // A simple search replaces the advanced one. Clearing the condition and hiding the panel go
    // together, because ShowView checks both before it repeats an advanced search.
    FStoredAdvancedSearch.Clear();
    FBottomPanel->hide();
    // The custom argument is sent ahead of the query, so receivers have the new condition before
    // the selection is announced.
    BrowserEventManager().CastNotification(itfUpdateCustomArgument, QVariant::fromValue(where));
    AddToLog(QStringLiteral("TSimpleSearchBrowserViewFrame.ExecSearch"), elInfo);
    BrowserEventManager().CastNotification(qbfQuerySelected, QVariant::fromValue(where));
    // Subtracks come as a second query after the main one, and are left out if reading the main
    // result was aborted.
    if (FSubtracksCheckBox->isChecked() && !TVTManager::GetInstance().ReadAborted()) {
      const TSQLCondition sub = TSQLSearchManager::GetSQLQueryForSubtracks(engine, type, word, band, exact);
      if (!sub.IsEmpty())
        BrowserEventManager().CastNotification(qbfQuerySelectedSubtracks, QVariant::fromValue(sub));
    }
    session.SetForceDistinct(false);
  }
  FMainPanel->update();
}

// Keeps the condition as well as the text, so that ShowView can send the same query again when the
// user returns to this view. It does not run the query itself.
void TSimpleSearchBrowserViewFrame::ShowActiveSearch(const QString &ADescription, const TSQLCondition &ASQL)
{
  FBottomPanel->show();
  FActiveQueryInfoMemo->setPlainText(ADescription);
  FStoredAdvancedSearch = ASQL;
  update();
}

void TSimpleSearchBrowserViewFrame::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *AObject)
{
  switch (AEventType) {
  case dvgFindMoreFromSame: {
    // The request comes as the event's object (the value is the query, which this view builds anew).
    const auto *findMore = dynamic_cast<const TFindMoreRequest *>(AObject);
    if (!findMore)
      break;
    const TFindMoreFromSameHelper *request = &findMore->Helper;
    // Changes the field and the word and nothing else: the length band and the two check boxes go
    // on applying to the request's search.
    if (QRadioButton *button = FieldRadioButton(SearchTypeOfFindMore(request->FindType())))
      button->setChecked(true);
    AddToLog(QStringLiteral("TSimpleSearchBrowserViewFrame.OnTavrinEvent: ") + request->Expression(), elInfo);
    FSearchWordEdit->setText(request->Expression());
    SearchActionExecute();
    break;
  }
  case qbfExecuteSearch:
    if (AObject) {
      // The property may hold a ready condition or plain SQL text. The exact type is compared
      // because canConvert also accepts types that can merely be converted; a string thus goes
      // through the constructor in the last branch.
      const QVariant sql = AObject->property("SQL");
      ShowActiveSearch(AObject->property("Description").toString(),
                       sql.canConvert<TSQLCondition>() && sql.metaType() == QMetaType::fromType<TSQLCondition>()
                           ? sql.value<TSQLCondition>()
                           : TSQLCondition(sql.toString()));
    }
    break;
  default:
    break;
  }
}

// Repeats the search that was active: the stored advanced one if its panel is open, else the word
// in the edit, else the file list is cleared. When a find-more request is queued none of this is
// sent, so its results are not preceded by those of an old search.
void TSimpleSearchBrowserViewFrame::ShowView()
{
  TTavrinAbstractBrowserSubViewFrame::ShowView();
  const bool queued = DbSession().FindMoreQueued();
  // isHidden reports whether the panel itself was hidden, whatever the state of its parents, so
  // the test also holds while the view is not on screen.
  if (!FBottomPanel->isHidden() && !FStoredAdvancedSearch.IsEmpty()) {
    if (!queued)
      BrowserEventManager().CastNotification(qbfQuerySelected, QVariant::fromValue(FStoredAdvancedSearch));
  } else if (!queued) {
    if (!FSearchWordEdit->text().isEmpty())
      SearchActionExecute();
    else
      BrowserEventManager().CastNotification(dvgClearFileList, -1);
  }
  // The search's results are no playlist: the browser frame's track list leaves playlist and smart-playlist mode.
  const TActiveViewQueries &views = ActiveViewQueries();
  if (views.BrowserFrameActive() && views.HasActiveListView()) {
    TVTManager &manager = TVTManager::GetInstance();
    manager.SetInPlaylistMode(false);
    manager.SetInSMPMode(false);
  }
}

// Unlike ShowView, this goes by the panel alone and has the advanced query refreshed through
// QueryCommands; with an empty word it leaves the file list as it is.
void TSimpleSearchBrowserViewFrame::RefreshView()
{
  TTavrinAbstractBrowserSubViewFrame::RefreshView();
  if (!FBottomPanel->isHidden())
    QueryCommands::RefreshActiveAdvancedQuery();
  else if (!FSearchWordEdit->text().isEmpty())
    SearchActionExecute();
}

void TSimpleSearchBrowserViewFrame::UpdateSettings()
{
  TTavrinAbstractBrowserSubViewFrame::UpdateSettings();
  PaintSearchViewColor(this);
  // Besides the check boxes and radio buttons, this picks widgets whose class is exactly QWidget,
  // such as the panels and the scroll area's viewport. A cast would match every widget, and the
  // edits and push buttons would lose their own look.
  for (QWidget *panel : findChildren<QWidget *>())
    if (qobject_cast<QCheckBox *>(panel) || qobject_cast<QRadioButton *>(panel) ||
        panel->metaObject() == &QWidget::staticMetaObject)
      PaintSearchViewColor(panel);
}

// With an advanced search active the button edits that one; otherwise it opens the query builder.
void TSimpleSearchBrowserViewFrame::AdvancedSearchClick()
{
  if (!FBottomPanel->isHidden())
    QueryCommands::EditActiveQueryActionExecute();
  else
    QueryCommands::QueryBuilderActionExecute();
}

void TSimpleSearchBrowserViewFrame::FillStoredSearchMenu()
{
  // Clearing deletes the entries the menu owns, and their connections with them, so nothing piles
  // up from one opening to the next.
  FMenu->clear();
  QStringList descriptions, files;
  TSaveWizardTemplateDialogForm::GetTemplateNames(ttAdvancedQueries, descriptions, files);
  // Description and file belong together by index; the double bound stops at the shorter list.
  for (int i = 0; i < descriptions.size() && i < files.size(); ++i) {
    QAction *item = FMenu->addAction(descriptions[i]);
    item->setToolTip(files[i]);
    item->setStatusTip(files[i]);
    // The file name is copied into the handler, because the local list is gone by the time an
    // entry is chosen.
    connect(item, &QAction::triggered, this, [file = files[i]] {
      // A search deleted since the menu opened, or one the reader refuses, is said so and not run.
      QueryCommands::RunStoredSearchOrSayWhyNot(file);
    });
  }
  // A disabled entry with a message stands in when there are no stored searches.
  if (descriptions.isEmpty())
    FMenu->addAction(TTavrinTranslationEngine::GetInstance().MiscString(290))->setEnabled(false);
}

bool TSimpleSearchBrowserViewFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Enter released in the search word presses the search button.
  if (AWatched == FSearchWordEdit && AEvent->type() == QEvent::KeyRelease) {
    const auto *key = static_cast<QKeyEvent *>(AEvent);
    // Return and the keypad's Enter are different keys in Qt, so both are tested. The focus moves
    // to the button before the click, and true ends the handling of the event here.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      FSearchButton->setFocus();
      FSearchButton->click();
      return true;
    }
  }
  return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
}

// Hands over a factory under the view's name rather than a view, so this call itself creates no
// widgets.
void RegisterSimpleSearchView()
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::SimpleSearch), std::make_unique<TBrowserSubViewFactoryOf<TSimpleSearchBrowserViewFrame>>());
}

} // namespace tavrin
