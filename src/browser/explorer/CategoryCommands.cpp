/*
 * Puts tracks into a category, takes them out of one or all, and ties both commands to the action
 * list. Whatever changes rows goes through CategoryTracksChanged, which drops the cached id lists
 * of the category nodes before it casts the refresh, so the views can not pick up the old lists
 * again. The outcome reaches the caller through ADone and not as a return value; an empty track
 * list returns without calling it.
 */
#include "browser/explorer/CategoryCommands.h"

#include "browser/explorer/AddToCategoryForm.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "database/cache/SQLDetailIDCache.h"
#include "shell/commands/ActionDataModule.h"

#include <QApplication>

#include <QMessageBox>
#include <QPointer>
#include <QSet>

namespace tavrin {

namespace {

// The track lists read the category nodes' tracks afresh, and the views show the change.
void CategoryTracksChanged()
{
  TMusicLibraryTypes types;
  types.set(mltCategory);
  types.set(mltUserCategoriesRoot);
  TSQLDetailIDCacheClass::GetInstance().RemoveItemsByType(types);
  BrowserEventManager().CastNotification(dvgRefreshViews, -1);
}

} // namespace

void TCategoryCommands::AddIDsToCategory(TTavrinDataModule &AData, int ACategoryID, const QList<int> &AIDs)
{
  QList<int> present;
  AData.GetItemsInCategory(ACategoryID, present);
  // The set starts with the tracks already in the category and grows with each insert, so an id
  // given twice is written once: with 5 present and AIDs 5, 7, 7 a single row for 7 is added.
  QSet<int> in(present.begin(), present.end());
  for (const int id : AIDs)
    if (!in.contains(id)) {
      AData.InsertIntoCategory(ACategoryID, id);
      in.insert(id);
    }
  CategoryTracksChanged();
}

void TCategoryCommands::AddToCategory(TTavrinDataModule &AData, QWidget *AOwner, const QList<int> &AIDs,
                                      std::function<void(int)> ADone)
{
  if (AIDs.isEmpty())
    return;
  TAddToCategoryForm::AddToCategory(AData, AOwner, [data = &AData, AIDs, ADone = std::move(ADone)](int ACategory) {
    if (ACategory >= 0)
      AddIDsToCategory(*data, ACategory, AIDs);
    if (ADone)
      ADone(ACategory);
  });
}

void TCategoryCommands::RemoveFromCategory(TTavrinDataModule &AData, QWidget *AOwner, int ACategoryID,
                                           const QList<int> &AIDs, std::function<void(bool)> ADone)
{
  if (AIDs.isEmpty())
    return;
  // Category 0 is a category like the others; a negative id alone leads to the question about all
  // of them.
  if (ACategoryID >= 0) {
    for (const int id : AIDs)
      AData.DeleteFromCategory(ACategoryID, id);
    CategoryTracksChanged();
    if (ADone)
      ADone(true);
    return;
  }
  auto *box = new QMessageBox(QMessageBox::Question, QString(), TTavrinTranslationEngine::GetInstance().MiscString(489),
                              QMessageBox::Yes | QMessageBox::No, AOwner);
  box->setObjectName(QStringLiteral("RemoveFromAllCategoriesQuestion"));
  box->setDefaultButton(QMessageBox::No);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  // The ids and ADone are copied in, because open() returns before the user answers. ADone hears
  // of a No as well.
  QObject::connect(box, &QMessageBox::finished, box, [data = &AData, AIDs, ADone = std::move(ADone), box](int) {
    const bool yes = box->clickedButton() == box->button(QMessageBox::Yes);
    if (yes) {
      for (const int id : AIDs)
        data->DeleteFromAllCategories(id);
      CategoryTracksChanged();
    }
    if (ADone)
      ADone(yes);
  });
  box->open();
}

void InstallCategoryActions(TActionDataModule &AActions, std::function<TTavrinDataModule *()> ADataModule,
                            std::function<QList<int>()> ASelectedTrackIDs)
{
  // The handlers outlive this call: the QPointer turns null when the module goes, and ADataModule
  // is asked again at each run.
  const QPointer<TActionDataModule> actions(&AActions);
  AActions.SetHandler(AActions.AddToCategoryAction, [actions, ADataModule, ASelectedTrackIDs] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    if (TTavrinDataModule *data = ADataModule ? ADataModule() : nullptr)
      TCategoryCommands::AddToCategory(*data, QApplication::activeWindow(),
                                       ASelectedTrackIDs ? ASelectedTrackIDs() : QList<int>());
  });
  AActions.SetHandler(AActions.RemoveFromCategoryAction, [actions, ADataModule, ASelectedTrackIDs] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    if (TTavrinDataModule *data = ADataModule ? ADataModule() : nullptr)
      TCategoryCommands::RemoveFromCategory(*data, QApplication::activeWindow(), Glo()->GetSelectedCategoryID(),
                                            ASelectedTrackIDs ? ASelectedTrackIDs() : QList<int>());
  });
}

} // namespace tavrin
