/*
 * Turns a bare Return or Enter on an item view into a call of the caller's edit handler, builds
 * window actions with their shortcuts, and looks up list pictures by index. The filter and the
 * actions become QObject children of the view or window they serve, so they go when it goes and
 * the caller frees nothing.
 */
#include "ui/forms/WindowKeys.h"

#include "ui/look/ResourceDataModule.h"

#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QKeyEvent>

namespace tavrin {

namespace {

class TListReturnKeyFilter : public QObject
{
public:
  TListReturnKeyFilter(QObject *AParent, std::function<void()> AOnReturn) : QObject(AParent), FOnReturn(std::move(AOnReturn)) {}

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::KeyPress) {
      const auto *key = static_cast<QKeyEvent *>(AEvent);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
        FOnReturn();
        // Returning true ends the event here, so neither the view nor a parent dialog gets to act
        // on the same key press.
        return true;
      }
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<void()> FOnReturn;
};

} // namespace

void EditOnReturn(QAbstractItemView *AView, std::function<void()> AEdit)
{
  AView->installEventFilter(new TListReturnKeyFilter(AView, std::move(AEdit)));
}

QAction *MakeWindowAction(QWidget *AWindow, const QString &AName, const QString &ACaption, const QKeySequence &AKey,
                          std::function<void()> AHandler)
{
  auto *action = new QAction(ACaption, AWindow);
  action->setObjectName(AName);
  action->setShortcut(AKey);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  AWindow->addAction(action);
  // With AWindow as the context object the connection ends when the window is destroyed, so the
  // handler cannot run on a dead window.
  QObject::connect(action, &QAction::triggered, AWindow, std::move(AHandler));
  return action;
}

QIcon SmallListPicture(int AIndex)
{
  if (const TResourceDataModule *resources = TResourceDataModule::Instance())
    return resources->SmallPngImageList.Icon(AIndex);
  return QIcon(QStringLiteral(":/pictures/%1.png").arg(AIndex));
}

} // namespace tavrin
