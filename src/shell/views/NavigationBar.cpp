/*
 * Draws and drives the navigation bar: six view icons with a sliding arrow, four view-mode buttons
 * with mirror images below them, and a search box with a field menu. Build makes the child widgets
 * once, then LoadImages supplies the pictures and metrics of the normal or small bar, and
 * LayoutControls places everything from those metrics. Hovering moves the arrow and shows two
 * labels; two timers later bring the arrow back to the selected item. Icon clicks go out through
 * FIconClick, mode buttons trigger the shared actions, and Return in the search box either
 * searches the music browser or casts a library query.
 */
#include "shell/views/NavigationBar.h"

#include "core/global/ActiveViewQueries.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationCommands.h"
#include "shell/commands/NavigationSources.h"
#include "ui/controls/QWJBitmapButton.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

namespace tavrin {

namespace {

QPixmap Picture(const char *AName)
{
  return QPixmap::fromImage(TQWJGraphicHelper::LoadPNGResource(QString::fromLatin1(AName)));
}

QLabel *ImageLabel(QWidget *AParent, const char *AName, const char *APicture)
{
  auto *l = new QLabel(AParent);
  l->setObjectName(QString::fromLatin1(AName));
  // Without a picture the label stays empty until LoadImages or SetMirror gives it one; those set
  // the size as well, since no Qt layout manages these labels.
  if (APicture) {
    const QPixmap p = Picture(APicture);
    l->setPixmap(p);
    l->resize(p.size());
  }
  l->setAttribute(Qt::WA_TranslucentBackground);
  return l;
}

struct TSearchItem
{
  const char *Caption;
  TFindMoreFromSameTypes Type;
};
// Each entry becomes a checkable menu action that carries its type as an int, which SearchFindType
// and CheckSearchField read back. The order here is the order in the menu.
const TSearchItem kLibraryItems[] = {
    {"All Fields", fmfsAll},         {"Album", fmfsAlbum},           {"Artist", fmfsArtist},
    {"Title", fmfsTitle},            {"Genre", fmfsGenre},           {"Folder", fmfsFolder},
    {"Release Year", fmfsRelYear},   {"Recording Year", fmfsRecYear}, {"Publisher", fmfsPublisher},
    {"Similiar Artists", fmfsSimiliarArtists}};
const TSearchItem kMIBItems[] = {{"All Fields", fmfsAll},       {"Artist", fmfsArtist},
                                 {"Album", fmfsAlbum},          {"Genre", fmfsGenre},
                                 {"Publisher", fmfsPublisher},  {"Release Year", fmfsRelYear},
                                 {"Country", fmfsCountry}};

// Indexed like the modes array in Build, so both must keep the same order.
const char *const kButtonHints[] = {"View Track Details", "View Album Details", "View Album Thumbnails",
                                    "View Album Carousel"};
const char *const kIconNames[] = {"Music Library", "Artists", "Albums", "Playlists", "Virer Aruviri", "Search"};

// The hover texts, in English where the language file has none.
QString ViewString(int AIndex)
{
  // Two strings for each icon, title then description: item 3 asks for indexes 5 and 6, which are
  // entries 4 and 5 here, "Albums" and its text.
  static const char *const english[] = {
      "Music Library", "Browse your music by folders, artists, genres and more...",
      "Artists",       "Browse your music by artists...",
      "Albums",        "Browse your albums by their covers...",
      "Playlists",     "Your playlists, smart playlists and web radio...",
      "Virer Aruviri", "Information about artists, albums and genres...",
      "Search",        "Search your library by any field..."};
  const QString text = TTavrinTranslationEngine::GetInstance().GetSectionString(QStringLiteral("ViewStrings"), AIndex);
  // The range test protects the array access; an index outside 1 to 12 returns whatever the
  // language file gave, even when that is empty.
  return text.isEmpty() && AIndex >= 1 && AIndex <= 12 ? QString::fromLatin1(english[AIndex - 1]) : text;
}

} // namespace

TNavBarBaseFrame *TNavBarBaseFrame::Create(TActionDataModule &AActions, bool ASmall, QWidget *AParent)
{
  // Both kinds are finished when their constructor returns, because each one calls Build itself.
  if (ASmall)
    return new TSmallNavigationFrame(AActions, AParent);
  return new TNavigationFrame(AActions, AParent);
}

// Build is not called here: it needs LoadImages of the derived class, which a virtual call from
// this constructor could not reach.
TNavBarBaseFrame::TNavBarBaseFrame(TActionDataModule &AActions, bool ASmall, QWidget *AParent)
  : QWidget(AParent), FActions(AActions), FSmall(ASmall)
{
  setObjectName(ASmall ? QStringLiteral("SmallNavigationFrame") : QStringLiteral("NavigationFrame"));
  setAccessibleName(QStringLiteral("Navigation bar"));
  setFixedHeight(BarHeight());
  // One step of the arrow's glide every 30 ms; the other timer gives the 200 ms of grace after the
  // mouse leaves an icon, before the glide starts.
  FUpdateTimer.setInterval(30);
  FTimeoutTimer.setInterval(200);
  connect(&FUpdateTimer, &QTimer::timeout, this, [this] { UpdateTimerTick(); });
  connect(&FTimeoutTimer, &QTimer::timeout, this, [this] { TimeoutTimerFired(); });
}

TNavBarBaseFrame::~TNavBarBaseFrame() = default;

void TNavBarBaseFrame::Build()
{
  FPanel = new TQWJGradientPanel(this);
  FPanel->setObjectName(QStringLiteral("NavigationPanel"));
  FPanel->IsNavBar = true;
  FPanel->SetGradientStyle(gsVertical);

  for (int k = 0; k < 6; ++k) {
    // The temporary byte array behind constData lives until the end of the full expression, so the
    // name stays valid for the whole ImageLabel call. The icons are numbered from 1 in their names
    // and from 0 in FIcons.
    QLabel *icon = ImageLabel(FPanel, QStringLiteral("ico%1Image").arg(k + 1).toLatin1().constData(), nullptr);
    icon->setCursor(Qt::PointingHandCursor);
    icon->setAccessibleName(QString::fromLatin1(kIconNames[k]));
    // Plain labels have no click or hover signals, so eventFilter watches them for enter, leave
    // and button release.
    icon->installEventFilter(this);
    FIcons[k] = icon;
  }
  FArrow = ImageLabel(FPanel, "ArrowImage", nullptr);
  FHoverTitle = new QLabel(FPanel);
  FHoverTitle->setObjectName(QStringLiteral("ViewHoverTitleLabel"));
  QFont title(QStringLiteral("Arial"));
  title.setBold(true);
  title.setPointSize(screen() && screen()->logicalDotsPerInch() > 96 ? 11 : 12);
  FHoverTitle->setFont(title);
  FHoverTitle->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  FHoverInfo = new QLabel(FPanel);
  FHoverInfo->setObjectName(QStringLiteral("ViewHoverInfoLabel"));
  FHoverInfo->setStyleSheet(QStringLiteral("color: rgb(179, 179, 179); background: transparent;"));
  FHoverTitle->hide();
  FHoverInfo->hide();

  FViewLeft = ImageLabel(FPanel, "ViewLeftImage", "VIEW-LEFT");
  FViewRight = ImageLabel(FPanel, "ViewRightImage", "VIEW-RIGHT");
  FLeftReflect = ImageLabel(FPanel, "LeftRelectImage", "VL-R");
  FRightReflect = ImageLabel(FPanel, "RightReflectImage", "VR-R");
  // The position in this array ties a button to its picture VIEW-BTN-1 to VIEW-BTN-4, its hint,
  // its mirror and the number UpdateViewButtons checks, so a reordering has to touch all of them.
  QAction *const modes[] = {FActions.ViewDetailsAction, FActions.ViewAlbumDetailsAction,
                            FActions.ViewThumbnailsAction, FActions.ViewCoverflowAction};
  for (int k = 0; k < 4; ++k) {
    auto *b = new TQWJBitmapButton(FPanel);
    b->setObjectName(QStringLiteral("View%1Button").arg(k + 1));
    b->SetTwoState(true);
    b->SetPicture(TQWJGraphicHelper::LoadPNGResource(QStringLiteral("VIEW-BTN-%1").arg(k + 1)));
    b->Caption = QString::fromLatin1(kButtonHints[k]);
    b->setToolTip(b->Caption);
    b->setAccessibleName(b->Caption);
    // The action pointer is copied into the lambda because the local array is gone once Build
    // returns.
    QAction *mode = modes[k];
    connect(b, &TQWJBitmapButton::OnClick, this, [this, mode] {
      mode->trigger();
      // The buttons are set again from the session's view mode, so that mode, and not the click,
      // decides which button ends up checked.
      UpdateViewButtons();
    });
    connect(b, &TQWJBitmapButton::OnMouseEnter, this, [this, k] { PaintMirror(k + 1); });
    connect(b, &TQWJBitmapButton::OnMouseLeave, this, [this, k] { PaintMirror(k + 1); });
    connect(b, &TQWJBitmapButton::OnChecked, this, [this, k] { ButtonChecked(k + 1); });
    FButtons[k] = b;
    FMirrors[k] = ImageLabel(FPanel, QStringLiteral("View%1ReflectImage").arg(k + 1).toLatin1().constData(), nullptr);
    SetMirror(k + 1, "N");
  }

  FSearchStart = ImageLabel(FPanel, "SearchStartImage", "SEARCH-START");
  FSearchStart->setCursor(Qt::PointingHandCursor);
  FSearchStart->setToolTip(QStringLiteral("Search fields"));
  FSearchStart->installEventFilter(this);
  FSearchEnd = ImageLabel(FPanel, "SearchEndImage", "SEARCH-END");
  FSearchReflect = ImageLabel(FPanel, "SearchReflectionImage", "SEARCH-REFLECTION");
  FSearchPanel = new TQWJGradientPanel(FPanel);
  FSearchPanel->setObjectName(QStringLiteral("SearchQWJGradientPanel"));
  FSearchPanel->IsSearchPanel = true;
  FSearchEdit = new QLineEdit(FSearchPanel);
  FSearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  FSearchEdit->setFrame(false);
  FSearchEdit->setPlaceholderText(QStringLiteral("Type to search..."));
  FSearchEdit->setAccessibleName(QStringLiteral("Search"));
  FSearchEdit->setStyleSheet(QStringLiteral("background: transparent; color: black;"));
  connect(FSearchEdit, &QLineEdit::returnPressed, this, [this] { ExecSearch(); });

  FSearchMenu = BuildSearchMenu(false);
  FMIBSearchMenu = BuildSearchMenu(true);

  // LoadImages must come before LayoutControls, which positions by the metrics and picture sizes
  // it sets. The buttons and mirrors exist by now, as UpdateViewButtons can set off ButtonChecked,
  // which touches all four mirrors.
  LoadImages();
  UpdateViewButtons();
  LayoutControls();
}

QMenu *TNavBarBaseFrame::BuildSearchMenu(bool AMIB)
{
  auto *menu = new QMenu(this);
  menu->setObjectName(AMIB ? QStringLiteral("MIBSearchTBXPopupMenu") : QStringLiteral("SearchTBXPopupMenu"));
  auto *group = new QActionGroup(menu);
  // Exclusive, so checking one field unchecks the one before; "All Fields" starts checked in both
  // menus.
  group->setExclusive(true);
  const auto add = [&](const TSearchItem &AItem) {
    QAction *a = menu->addAction(QString::fromLatin1(AItem.Caption));
    a->setCheckable(true);
    a->setData(int(AItem.Type));
    a->setChecked(AItem.Type == fmfsAll);
    group->addAction(a);
  };
  if (AMIB)
    for (const TSearchItem &i : kMIBItems)
      add(i);
  else
    for (const TSearchItem &i : kLibraryItems)
      add(i);
  menu->addSeparator();
  QAction *paste = menu->addAction(QStringLiteral("Paste"));
  paste->setObjectName(QStringLiteral("PasteAction"));
  // Replaces the whole text of the edit instead of inserting at the cursor, and starts no search.
  connect(paste, &QAction::triggered, this, [this] { FSearchEdit->setText(QApplication::clipboard()->text()); });
  if (!AMIB) {
    menu->addSeparator();
    // The action is shared with the action module; adding it to the menu does not hand over its
    // ownership.
    menu->addAction(FActions.QueryBuilderAction);
  }
  return menu;
}

// ---------------------------------------------------------------------------------------------------------------

void TNavBarBaseFrame::UpdateViewButtons()
{
  // A mode that none of the cases names falls back to the first button.
  int checked = 1;
  switch (TTavrinSession::GetInstance()->TracklistViewMode()) {
  case tvmDetails:
    checked = 1;
    break;
  case tvmAlbumDetails:
    checked = 2;
    break;
  case tvmThumbnails:
    checked = 3;
    break;
  case tvmCoverflow:
    checked = 4;
    break;
  }
  // Only buttons whose state differs are set, which leaves the others undisturbed when the mode
  // has not changed.
  for (int k = 1; k <= 4; ++k)
    if (FButtons[k - 1]->Checked() != (k == checked))
      FButtons[k - 1]->SetChecked(k == checked);
}

void TNavBarBaseFrame::HideViewModeButtons()
{
  FButtonsShown = false;
  LayoutControls();
}

void TNavBarBaseFrame::ShowViewModeButtons()
{
  // While IsInMIB answers true the request is dropped and not remembered, so hidden buttons stay
  // hidden until the next call made outside it.
  if (ActiveViewQueries().IsInMIB())
    return;
  FButtonsShown = true;
  LayoutControls();
}

bool TNavBarBaseFrame::ViewModeButtonsVisible() const { return FButtonsShown; }

void TNavBarBaseFrame::MoveCursor(int AItem)
{
  // The arrow jumps here without a glide. A number outside 1 to 6 leaves it where it is but is
  // still stored as the selection, and LayoutControls then keeps the arrow's x as well.
  if (AItem >= 1 && AItem <= 6)
    PlaceArrow(ArrowTargetOf(AItem));
  FSelectedItem = AItem;
}

void TNavBarBaseFrame::SetMIBPopup() { FMIBPopup = true; }
void TNavBarBaseFrame::SetDBPopup() { FMIBPopup = false; }

// Left edge of the arrow under an icon. Item 3 gives 12 + 2 * 58 + 14 = 142 in the normal bar and
// 8 + 2 * 38 + 5 = 89 in the small one; a number that is no item gives 0.
int TNavBarBaseFrame::ArrowTargetOf(int AItem) const
{
  if (AItem < 1 || AItem > 6)
    return 0;
  return IconLeft + (AItem - 1) * IconStep + Xoffset;
}

// The arrow label's own position is the state of the glide, so no separate coordinate has to be
// kept in step with it.
int TNavBarBaseFrame::ArrowX() const { return FArrow ? FArrow->x() : 0; }

// The arrow's bottom edge sits on the bottom of the bar, whatever the height of its picture.
void TNavBarBaseFrame::PlaceArrow(int AX) { FArrow->move(AX, BarHeight() - FArrow->height()); }

// isHidden tells whether a label was hidden itself, so the answer holds even while the bar as a
// whole is not on screen; isVisible would then say false.
bool TNavBarBaseFrame::HoverLabelsVisible() const { return !FHoverTitle->isHidden() && !FHoverInfo->isHidden(); }

// ---------------------------------------------------------------------------------------------------------------
// Hover and the arrow's return

void TNavBarBaseFrame::HoverIcon(int AItem)
{
  // Both timers stop first: a return still pending or running from the icon left before would pull
  // the arrow away and hide the labels shown below.
  FUpdateTimer.stop();
  FTimeoutTimer.stop();
  PlaceArrow(ArrowTargetOf(AItem));
  FHoverTitle->setText(ViewString(2 * AItem - 1));
  FHoverInfo->setText(ViewString(2 * AItem));
  // The sizes are fitted to the new texts before the moves, because the description is placed by
  // the height of the title.
  FHoverTitle->adjustSize();
  FHoverInfo->adjustSize();
  const int offset = ViewLabelOffset + (AItem == 6 ? 1 : 0);
  const int top = FSmall ? 4 : 14;
  FHoverTitle->move(offset, top);
  FHoverInfo->move(offset, top + FHoverTitle->height() + 2);
  FHoverTitle->show();
  FHoverInfo->show();
}

// The return is only scheduled. Entering another icon within 200 ms stops this timer, so sliding
// along the icons keeps the labels up.
void TNavBarBaseFrame::LeaveIcon() { FTimeoutTimer.start(); }

void TNavBarBaseFrame::TimeoutTimerFired()
{
  // QTimer repeats by default; stopping it here makes it fire once for each leave.
  FTimeoutTimer.stop();
  // The target is taken now and not when the mouse left, so a selection changed during the wait is
  // the one the arrow returns to.
  FAnimToX = ArrowTargetOf(FSelectedItem);
  FUpdateTimer.start();
}

void TNavBarBaseFrame::UpdateTimerTick()
{
  const int x = ArrowX();
  // Covers a glide with nothing to do, as after hovering the icon that is already selected: only
  // the labels have to go.
  if (x == FAnimToX) {
    FHoverTitle->hide();
    FHoverInfo->hide();
    FUpdateTimer.stop();
    return;
  }
  // Each tick covers a quarter of what is left, so the arrow slows down as it nears the target.
  // From 142 back to 26 the first steps are -29 and -21, giving 113 and then 92.
  int step = (FAnimToX - x) / 4; // cut towards zero
  // Within three pixels the quotient is 0 and the arrow would stop short with the timer still
  // running, so the last pixels are taken one at a time.
  if (step == 0)
    step = FAnimToX > x ? 1 : -1;
  PlaceArrow(x + step);
  // Tested again after the move, so the labels vanish in the tick that arrives and not one tick
  // later.
  if (ArrowX() == FAnimToX) {
    FHoverTitle->hide();
    FHoverInfo->hide();
    FUpdateTimer.stop();
  }
}

bool TNavBarBaseFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FSearchStart && AEvent->type() == QEvent::MouseButtonRelease) {
    // popup returns at once, and the choice is not handled here: it stays as the checked action
    // until SearchFindType reads it.
    CurrentSearchMenu()->popup(QCursor::pos());
    return true;
  }
  for (int k = 0; k < 6; ++k) {
    if (AWatched != FIcons[k])
      continue;
    switch (AEvent->type()) {
    case QEvent::Enter:
      HoverIcon(k + 1);
      break;
    case QEvent::Leave:
      LeaveIcon();
      break;
    case QEvent::MouseButtonRelease:
      // The callback gets the item number from 1 to 6 and may be unset. It does not move the
      // selection in this class; MoveCursor does that.
      if (static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton && FIconClick)
        FIconClick(k + 1);
      // A release of any button on an icon ends here, while enter and leave go on to the base
      // class after their handling.
      return true;
    default:
      break;
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------------------------------------------
// View-mode buttons and their mirrors

void TNavBarBaseFrame::SetMirror(int AIndex, const char *AState)
{
  // Picture name from button and state, such as "V2-R-H": N is normal, H is under the mouse, S is
  // checked and under the mouse.
  const QString name = QStringLiteral("V%1-R-%2").arg(AIndex).arg(QLatin1String(AState));
  // The last name is remembered for each mirror, so repeated enter and leave signals do not load
  // the same picture again.
  if (FMirrorNames[AIndex - 1] == name)
    return;
  FMirrorNames[AIndex - 1] = name;
  QLabel *m = FMirrors[AIndex - 1];
  m->setPixmap(QPixmap::fromImage(TQWJGraphicHelper::LoadPNGResource(name)));
  m->resize(m->pixmap().size());
}

void TNavBarBaseFrame::PaintMirror(int AIndex)
{
  const TQWJBitmapButton *b = FButtons[AIndex - 1];
  // The mouse comes first: a checked button without the mouse over it gets the normal mirror.
  SetMirror(AIndex, b->MouseInControl() ? (b->Checked() ? "S" : "H") : "N");
}

void TNavBarBaseFrame::ButtonChecked(int AIndex)
{
  // The button that loses its check reports too; only the one gaining it repaints the mirrors.
  if (!FButtons[AIndex - 1]->Checked())
    return;
  for (int k = 1; k <= 4; ++k)
    SetMirror(k, k == AIndex ? "S" : "N");
  // Has the last word on this mirror: the "S" set in the loop stays only while the mouse is over
  // the button, and a check made from code ends at "N".
  PaintMirror(AIndex);
}

// ---------------------------------------------------------------------------------------------------------------
// Layout

void TNavBarBaseFrame::resizeEvent(QResizeEvent *AEvent)
{
  QWidget::resizeEvent(AEvent);
  LayoutControls();
}

void TNavBarBaseFrame::LayoutControls()
{
  // A resize may arrive before Build has made the panel, and there is nothing to place then.
  if (!FPanel)
    return;
  const int w = width(), h = BarHeight();
  FPanel->setGeometry(0, 0, w, h);
  for (int k = 0; k < 6; ++k)
    FIcons[k]->move(IconLeft + k * IconStep, (h - IconSize) / 2 - (FSmall ? 3 : 4));
  // Snaps the arrow to the selected item even in the middle of a hover or glide; without a valid
  // item only its vertical place is renewed.
  PlaceArrow(FSelectedItem >= 1 && FSelectedItem <= 6 ? ArrowTargetOf(FSelectedItem) : ArrowX());

  const int bh = 22, top = (h - bh) / 2 - 3;
  // The search box hangs on the right edge and the mode buttons on the search box: at a width of
  // 1000 the search starts at 741 and the button group at 611.
  FSearchStart->move(w - 259, top);
  FSearchPanel->setGeometry(FSearchStart->x() + FSearchStart->width(), top, 200, bh);
  FSearchEdit->setGeometry(0, 3, FSearchPanel->width(), bh - 6);
  FSearchEnd->move(FSearchPanel->x() + FSearchPanel->width(), top);
  FSearchReflect->move(FSearchStart->x(), top + bh);

  const int left = FSearchStart->x() - 130;
  FViewLeft->move(left, top);
  int x = left + FViewLeft->width();
  // The buttons are set side by side by their own widths, so the right end piece and the mirrors,
  // which copy the buttons' x, have to be placed after this loop.
  for (TQWJBitmapButton *b : FButtons) {
    b->move(x, top);
    x += b->width();
  }
  FViewRight->move(x, top);
  FLeftReflect->move(FViewLeft->x(), top + bh);
  for (int k = 0; k < 4; ++k)
    FMirrors[k]->move(FButtons[k]->x(), top + bh);
  FRightReflect->move(FViewRight->x(), top + bh);
  for (QWidget *c : {static_cast<QWidget *>(FViewLeft), static_cast<QWidget *>(FViewRight),
                     static_cast<QWidget *>(FLeftReflect), static_cast<QWidget *>(FRightReflect)})
    c->setVisible(FButtonsShown);
  // Visibility is applied with each layout, so hiding or showing the buttons needs just the flag
  // and a call of LayoutControls.
  for (int k = 0; k < 4; ++k) {
    FButtons[k]->setVisible(FButtonsShown);
    FMirrors[k]->setVisible(FButtonsShown);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Search

TFindMoreFromSameTypes TNavBarBaseFrame::SearchFindType() const
{
  // The checked action of the menu is the only record of the chosen field; separators and Paste
  // are not checkable and are passed over.
  for (QAction *a : CurrentSearchMenu()->actions())
    if (a->isCheckable() && a->isChecked())
      return TFindMoreFromSameTypes(a->data().toInt());
  return fmfsAll;
}

void TNavBarBaseFrame::CheckSearchField(TFindMoreFromSameTypes AType)
{
  // Actions without data read as 0, so the checkable test keeps them from matching a type of that
  // value. A type the menu does not offer, such as fmfsTitle in the music browser's menu, leaves
  // the choice as it was.
  for (QAction *a : CurrentSearchMenu()->actions())
    if (a->isCheckable() && a->data().toInt() == int(AType))
      a->setChecked(true);
}

void TNavBarBaseFrame::ExecSearch()
{
  const QString text = FSearchEdit->text();
  const TFindMoreFromSameTypes type = SearchFindType();
  // In this mode no library query is built or cast; when no music browser is registered as an
  // owner the search ends without effect.
  if (FMIBPopup) {
    // The music browser searches in place.
    if (INavigationActionOwner *mib = NavigationSources().ActionOwner(TNavigationOwner::MusicBrowser)) {
      const TFindMoreFromSameHelper request(type, text, false);
      mib->SearchByHelper(request);
    }
    return;
  }
  // The value is bound as it was typed: a "%" added to an equality would only match a literal "%".
  const TSQLCondition query =
      type == fmfsAll ? NavigationSources().SearchAllSQL(QLatin1Char('%') + text + QLatin1Char('%'))
                      : TNavigationCommands::GetSQLFromFindMoreType(type, text);
  // "All Fields" searches for the text anywhere, "abba" being bound as "%abba%", but the text
  // passed along here is the one typed, without the signs.
  TNavigationCommands::CastFindMore(type, text, query);
}

// ---------------------------------------------------------------------------------------------------------------

TNavigationFrame::TNavigationFrame(TActionDataModule &AActions, QWidget *AParent)
  : TNavBarBaseFrame(AActions, false, AParent)
{
  // Called from the body of this constructor, where the virtual LoadImages already resolves to
  // this class.
  Build();
}

// For the derived small bar: it leaves Build to that class, since calling it here would load the
// normal pictures and metrics.
TNavigationFrame::TNavigationFrame(TActionDataModule &AActions, bool ASmall, QWidget *AParent)
  : TNavBarBaseFrame(AActions, ASmall, AParent)
{
}

void TNavigationFrame::LoadImages()
{
  const char *const icons[] = {"ICO_1_LIB", "ICO_2_ARTISTS", "ICO_3_ALBUMS", "ICO_4_PLAYLISTS", "ICO_5_MIB", "ICO_6_SEARCH"};
  for (int k = 0; k < 6; ++k) {
    FIcons[k]->setPixmap(Picture(icons[k]));
    FIcons[k]->resize(FIcons[k]->pixmap().size());
  }
  FArrow->setPixmap(Picture("PILEN"));
  FArrow->resize(FArrow->pixmap().size());
  // These metrics belong together: a step is the icon size plus a gap of 10, and the six icons end
  // at 12 + 5 * 58 + 48 = 350, which leaves room before the hover labels at 395.
  Xoffset = 14;
  ViewLabelOffset = 395;
  IconSize = 48;
  IconStep = 58;
  IconLeft = 12;
}

TSmallNavigationFrame::TSmallNavigationFrame(TActionDataModule &AActions, QWidget *AParent)
  : TNavigationFrame(AActions, true, AParent)
{
  // By now the object is a TSmallNavigationFrame, so Build picks up the small pictures and
  // metrics.
  Build();
}

void TSmallNavigationFrame::LoadImages()
{
  for (int k = 0; k < 6; ++k) {
    FIcons[k]->setPixmap(Picture(QStringLiteral("ICO%1_SM").arg(k + 1).toLatin1().constData()));
    FIcons[k]->resize(FIcons[k]->pixmap().size());
  }
  FArrow->setPixmap(Picture("PILEN"));
  FArrow->resize(FArrow->pixmap().size());
  // The same gap of 10 between icons as in the normal bar: 28 + 10 = 38. The row ends at 8 + 5 *
  // 38 + 28 = 226, left of the labels at 267.
  Xoffset = 5;
  ViewLabelOffset = 267;
  IconSize = 28;
  IconStep = 38;
  IconLeft = 8;
}

} // namespace tavrin
