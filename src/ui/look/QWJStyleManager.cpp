/*
 * Chooses the window and caption fonts once, from the system fonts and the screen density, and
 * puts them on widgets together with the skin and palette colours. GetInstance builds the one
 * object on first use. ApplyStyleToControls stores the header mode, sends a window and its
 * descendants through StyleOne, skins the bars, menus and docks, and finishes marked dialogs with
 * DialogHeaderStep. The order matters, because the last step changes what StyleOne has set. A
 * single control goes through StyleOne alone.
 */
#include "ui/look/QWJStyleManager.h"

#include "foundation/Journal.h"
#include "ui/look/KVX2010Painter.h"
#include "ui/look/KVX2010Skin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <memory>

namespace tavrin {

namespace {
std::unique_ptr<TQWJStyleManager> gStyleManager;

// Starts from the widget's own font, so bold, italic and other traits stay and only the family and
// size change.
void SetWindowFont(QWidget *w, const TQWJStyleManager &m)
{
  QFont f = w->font();
  f.setFamily(m.WindowFontName());
  f.setPointSize(m.WindowFontSize());
  // A control that has the font from its window already keeps it inherited: setting it again is a font change,
  // and a list answers one by making its pop-up.
  if (f != w->font())
    w->setFont(f);
}

// Forms built on the small-dialog base carry a marker property set by that base.
bool DerivesFromDialogBase(const QObject *o) { return o->property("TDialogBaseForm").toBool(); }
} // namespace

// The object stays owned here and a pointer kept across FreeInstance dangles, so ask again instead
// of storing it.
TQWJStyleManager *TQWJStyleManager::GetInstance()
{
  if (!gStyleManager)
    gStyleManager.reset(new TQWJStyleManager());
  return gStyleManager.get();
}

void TQWJStyleManager::FreeInstance() { gStyleManager.reset(); }

// Unlike SetWindowFont this sets the font even when nothing changes, so the control holds family
// and size as its own and no longer follows its parent in them.
void TQWJStyleManager::ApplyWindowFont(QWidget *AControl) const
{
  QFont f = AControl->font();
  f.setFamily(FWindowFont.family());
  if (FWindowFont.pointSize() > 0)
    f.setPointSize(FWindowFont.pointSize());
  AControl->setFont(f);
}

int TQWJStyleManager::ScreenPPI()
{
  // QT_FONT_DPI sets the logical density on every platform plug-in, the offscreen one included.
  if (const int forced = qEnvironmentVariableIntValue("QT_FONT_DPI"); forced > 0)
    return forced;
  if (const QScreen *s = QGuiApplication::primaryScreen())
    return int(s->logicalDotsPerInch() + 0.5);
  return 96;
}

TQWJStyleManager::TQWJStyleManager()
{
  // The system's message and small-caption fonts; Tahoma 8 when the system gives none.
  auto systemFont = [](QFontDatabase::SystemFont which) {
    QFont f = QFontDatabase::systemFont(which);
    // A font defined in pixels reports a point size of -1, which would spoil the height formula,
    // so it is replaced too.
    if (f.family().isEmpty() || f.pointSize() <= 0)
      f = QFont(QStringLiteral("Tahoma"), 8);
    return f;
  };
  FWindowFont = systemFont(QFontDatabase::GeneralFont);
  FCaptionFont = systemFont(QFontDatabase::SmallestReadableFont);
  const int ppi = ScreenPPI();
  // Heights are negative pixel counts at 96 per inch, rounded: 9 points give 9 * 96 / 72 = 12, so
  // -12, and 8 points give 10.67, so -11.
  auto pixelHeight = [](const QFont &f) { return -int(f.pointSize() * 96 / 72.0 + 0.5); };
  FWindowFontHeight = pixelHeight(FWindowFont);
  FCaptionFontHeight = pixelHeight(FCaptionFont);
  if (ppi > 96) {
    FWindowFont = QFont(QStringLiteral("Tahoma"), 7);
    FCaptionFont = QFont(QStringLiteral("Tahoma"), 7);
    FWindowFontHeight = FCaptionFontHeight = -11;
  }
  if (FWindowFont.pointSize() > 9) {
    FWindowFont.setPointSize(9);
    FWindowFontHeight = -12;
  }
  if (FCaptionFont.pointSize() > 9) {
    FCaptionFont.setPointSize(9);
    FCaptionFontHeight = -12;
  }
  FDialogColor = 0xF0F0F0;
  const int logPPI = ppi > 96 ? 96 : ppi;
  AddToLog(QStringLiteral("WF.Name: ") + WindowFontName());
  AddToLog(QStringLiteral("WF.Size: %1").arg(WindowFontSize()));
  AddToLog(QStringLiteral("WF.Height: %1").arg(FWindowFontHeight));
  AddToLog(QStringLiteral("WF.PPI: %1").arg(logPPI));
  AddToLog(QStringLiteral("CF.Name: ") + CaptionFontName());
  AddToLog(QStringLiteral("CF.Size: %1").arg(CaptionFontSize()));
  AddToLog(QStringLiteral("CF.Height: %1").arg(FCaptionFontHeight));
  AddToLog(QStringLiteral("CF.PPI: %1").arg(logPPI));
}

namespace {

// Skins one widget if it is of a kind handled here. A tool button counts only when its direct
// parent is a toolbar, and a status bar gets the style without the painter's property.
void HookSkin(QWidget *w)
{
  // The menu bar's items are hooked too; its background is the skin's own.
  const bool hooked = qobject_cast<QToolBar *>(w) || qobject_cast<QDockWidget *>(w) || qobject_cast<QMenu *>(w) ||
                      qobject_cast<QMenuBar *>(w) ||
                      (qobject_cast<QToolButton *>(w) && qobject_cast<QToolBar *>(w->parentWidget()));
  if (!hooked && !qobject_cast<QStatusBar *>(w))
    return;
  if (hooked)
    w->setProperty(TKVX2010Painter::HookProperty(), true);
  if (w->style() != TKVX2010Skin::Instance())
    w->setStyle(TKVX2010Skin::Instance());
}

} // namespace

void TQWJStyleManager::ApplySpTBXStyles(QObject *AControl)
{
  QWidget *w = qobject_cast<QWidget *>(AControl);
  if (!w)
    return;
  if (w->isWindow()) {
    for (QWidget *child : w->findChildren<QWidget *>())
      HookSkin(child);
  } else {
    HookSkin(w);
  }
}

void TQWJStyleManager::ApplyStyleToControls(QObject *AControl, TQWJStyleManagerHeaderHandling AHeaders)
{
  // StyleOne reads the mode from this field when it meets a tree, so it has to be stored first. It
  // is stored even when AControl is null.
  FHeaderStyle = AHeaders;
  if (!AControl)
    return;
  QWidget *w = qobject_cast<QWidget *>(AControl);
  if (w && w->isWindow()) {
    // The window first: its controls then inherit its font.
    StyleOne(w);
    for (QWidget *child : w->findChildren<QWidget *>())
      StyleOne(child);
    ApplySpTBXStyles(w);
    // Comes after StyleOne, which would otherwise put the window font's family back on the title
    // label.
    if (DerivesFromDialogBase(w))
      DialogHeaderStep(w);
  } else {
    StyleOne(AControl);
  }
}

void TQWJStyleManager::StyleOne(QObject *AControl)
{
  QWidget *w = qobject_cast<QWidget *>(AControl);
  if (!w)
    return;
  // Windows owned by the styled one, such as pop-up menus, also end here and get just the font.
  if (w->isWindow()) {
    SetWindowFont(w, *this);
    return;
  }
  if (auto *label = qobject_cast<QLabel *>(w)) {
    // Labels with a tag (property "Tag") keep their designed font and colour.
    if (label->property("Tag").toInt() == 0) {
      SetWindowFont(label, *this);
      QPalette p = label->palette();
      p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
      label->setPalette(p);
    }
    return;
  }
  if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)) {
    SetWindowFont(w, *this);
    return;
  }
  if (auto *tree = qobject_cast<QTreeView *>(w)) {
    SetWindowFont(tree, *this);
    // The header is a widget of its own that matches none of the cases here, so its font is set
    // along with the tree's.
    QHeaderView *h = tree->header();
    SetWindowFont(h, *this);
    h->setFixedHeight(20);
    if (FHeaderStyle == hhAlwaysHeaders)
      tree->setHeaderHidden(false);
    else if (FHeaderStyle == hhNeverHeader)
      tree->setHeaderHidden(true);
    tree->setAutoScroll(false);
  }
}

void TQWJStyleManager::DialogHeaderStep(QWidget *AForm)
{
  if (auto *title = AForm->findChild<QLabel *>(QStringLiteral("TitleLabel"))) {
    QFont f = title->font();
    f.setFamily(CaptionFontName());
    f.setBold(true);
    title->setFont(f);
  }
  if (auto *top = AForm->findChild<QWidget *>(QStringLiteral("TopPanel"))) {
    top->setAutoFillBackground(true);
    QPalette p = top->palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
    top->setPalette(p);
  }
  // Places the picture 8 pixels off the right edge for the form's present width: a form 400 wide
  // with a 48-pixel picture gives x = 344.
  if (auto *image = AForm->findChild<QWidget *>(QStringLiteral("DialogImage")))
    image->move(AForm->width() - image->width() - 8, image->y());
  const QColor colour = AForm->property("Tag").toInt() == 1 ? ToQColor(0x393939)
                                                             : QApplication::palette().color(QPalette::Button);
  // TopPanel has its own Window colour by now and keeps it; children without one inherit the
  // form's.
  QPalette p = AForm->palette();
  p.setColor(QPalette::Window, colour);
  AForm->setPalette(p);
}

void TQWJStyleManager::ApplyTitleUI(QLabel *ATitle, QLabel *AHeader)
{
  if (ATitle) {
    QFont f(QStringLiteral("Arial"), ScreenPPI() > 96 ? 11 : 12);
    f.setBold(true);
    ATitle->setFont(f);
    QPalette p = ATitle->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    ATitle->setPalette(p);
  }
  if (AHeader) {
    QPalette p = AHeader->palette();
    p.setColor(QPalette::WindowText, ToQColor(0xB3B3B3));
    AHeader->setPalette(p);
  }
}

} // namespace tavrin
