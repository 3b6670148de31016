/*
 * Adds a row of album filters to the caption panel of the base filter frame and turns their ticks
 * into SQL conditions joined to the base frame's condition. The ticks are held by the actions
 * alone: the SQL, the stored text and the pressed look of the two menu buttons are all derived
 * from them. A click by the user refreshes the menu buttons and then presses the apply button,
 * while ticks set by code apply nothing. Stored text holds ticks by position, so the tables below
 * also fix the storage order.
 */
#include "browser/albums/AlbumFilterFrame.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "ui/controls/QWJCaptionPanel.h"
#include "ui/controls/QWJDropDownTree.h"

#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace tavrin {

namespace {

struct TAlbumFilterEntry
{
  const char *Text;
  int Code;
  const char *Hint;
};

// The order here is the order of the stored lines, so moving or inserting an entry would give
// saved ticks to other types. The first thirteen must also stay first, because the older form is
// read against them. The code is what the SQL compares and is independent of the position.
const TAlbumFilterEntry kReleaseTypeEntries[] = {
    {"Albums", 2, "Show Albums"},
    {"Anthologies", 3, "Show Anthologies"},
    {"Audiobooks", 9, "Show Audiobooks"},
    {"Bootlegs", 4, "Show Bootlegs"},
    {"Compilations", 8, "Show Compilations"},
    {"Digital", 13, ""},
    {"DVD", 12, "Show DVDs"},
    {"EP", 14, ""},
    {"Live Performances", 7, "Show Live Performances"},
    {"Samplers", 5, "Show Samplers"},
    {"Single/Maxi", 1, "Show Single/Maxi"},
    {"Sound Effects", 10, "Show Sound Effects"},
    {"Soundtracks", 6, "Show Soundtracks"},
    {"Video", 11, "Show Videos"},
    {"No Release Type", 0, "Show albums with No Releasetype"},
};

// Stored by position too. The codes run from 10 down to 0, and 0 gets a condition of its own in
// GetSQLArgument.
const TAlbumFilterEntry kRatingEntries[] = {
    {"Awesome", 10, ""}, {"Below Awesome", 9, ""}, {"Very Good", 8, ""}, {"Below Very Good", 7, ""},
    {"Good", 6, ""},     {"Below Good", 5, ""},    {"Poor", 4, ""},      {"Below Poor", 3, ""},
    {"Bad", 2, ""},      {"Terrible", 1, ""},      {"No Rating", 0, ""},
};

constexpr int kOldReleaseTypeLines = 13;  // the older form kept "Albums" to "Soundtracks" only
constexpr int kReleaseTypeCount = int(std::size(kReleaseTypeEntries));

// Every stored line ends in a line break, so the split leaves an empty last piece, which is
// dropped: "1\r\n0\r\n" gives two lines. An empty text gives no lines at all, and the callers then
// change no tick.
QStringList StateLines(const QString &AText)
{
  QStringList lines = AText.split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

QString Joined(const QList<bool> &ATicks)
{
  QString text;
  for (bool tick : ATicks)
    text += (tick ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral("\r\n");
  return text;
}

// The outer parentheses are needed because AND binds tighter than OR once the piece is joined to
// others. No pieces give an empty condition, which means no restriction.
TSQLCondition OrJoined(const QStringList &APieces)
{
  if (APieces.isEmpty())
    return TSQLCondition();
  return TSQLCondition(QStringLiteral("(") + APieces.join(QStringLiteral(" OR ")) + QStringLiteral(")"));
}

} // namespace

TAlbumFilterFrame::TAlbumFilterFrame(QWidget *AParent) : TFilterFrame(AParent)
{
  setObjectName(QStringLiteral("AlbumFilterFrame"));
  CaptionPanel()->Caption = QStringLiteral("Album Filter");
  FToolbar = new QToolBar(CaptionPanel());
  FToolbar->setObjectName(QStringLiteral("RTSpTBXToolbar"));
  FToolbar->setAccessibleName(QStringLiteral("Album filters"));
  FToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

  // AActions has to be a member list, since the two commands at the menu's end keep a reference to
  // it after this call returns.
  const auto addMenu = [this](const QString &ATitle, const QString &AHint, const TAlbumFilterEntry *AEntries, int ACount,
                              QList<QAction *> &AActions, const QString &ASelectAllHint, const QString &AClearHint) {
    auto *menu = new QMenu(ATitle, this);
    for (int i = 0; i < ACount; ++i) {
      QAction *action = menu->addAction(QLatin1String(AEntries[i].Text));
      action->setCheckable(true);
      action->setData(AEntries[i].Code);
      action->setToolTip(QLatin1String(AEntries[i].Hint));
      // The triggered signal comes from a user's click but not from setChecked, so restoring or
      // resetting ticks does not start the filter once per entry.
      connect(action, &QAction::triggered, this, [this] {
        UpdateMenuTicks();
        ApplyButton()->click();
      });
      AActions << action;
    }
    menu->addSeparator();
    QAction *all = menu->addAction(QStringLiteral("Select All"));
    all->setToolTip(ASelectAllHint);
    QAction *none = menu->addAction(QStringLiteral("Clear Selection"));
    none->setToolTip(AClearHint);
    // All entries are set first and the filter is applied once. Ticking everything still adds a
    // condition naming each code, whereas clearing everything adds none.
    for (QAction *command : {all, none})
      connect(command, &QAction::triggered, this, [this, &AActions, check = command == all] {
        for (QAction *action : AActions)
          action->setChecked(check);
        UpdateMenuTicks();
        ApplyButton()->click();
      });
    QAction *menuAction = menu->menuAction();
    // Checkable only to show that something in the menu is ticked; UpdateMenuTicks sets it.
    menuAction->setCheckable(true);
    menuAction->setToolTip(AHint);
    FToolbar->addAction(menuAction);
    if (auto *button = qobject_cast<QToolButton *>(FToolbar->widgetForAction(menuAction)))
      button->setPopupMode(QToolButton::InstantPopup);
    return menu;
  };
  FReleaseTypeMenu = addMenu(QStringLiteral("Release Type"), QStringLiteral("Release type filters"), kReleaseTypeEntries,
                             kReleaseTypeCount, FReleaseTypes, QStringLiteral("Select all Release Types"),
                             QStringLiteral("Select no Release Types"));
  FToolbar->addSeparator();
  FRatingMenu = addMenu(QStringLiteral("Album Rating"), QStringLiteral("Album rating filters"), kRatingEntries,
                        int(std::size(kRatingEntries)), FRatings, QStringLiteral("Select all Ratings"),
                        QStringLiteral("Select no Ratings"));
  FToolbar->addSeparator();
  const auto toggle = [this](const QString &AText, const QString &AHint) {
    QAction *action = FToolbar->addAction(AText);
    action->setCheckable(true);
    // Both halves of a pair start ticked, which restricts nothing.
    action->setChecked(true);
    action->setToolTip(AHint);
    connect(action, &QAction::triggered, this, [this] { ApplyButton()->click(); });
    return action;
  };
  FPictures = toggle(QStringLiteral("Pictures"), QStringLiteral("Show albums with pictures"));
  FNoPictures = toggle(QStringLiteral("No Pictures"), QStringLiteral("Show albums with no pictures"));
  FToolbar->addSeparator();
  FLentOut = toggle(QStringLiteral("Lent out"), QStringLiteral("Show albums that are lent out"));
  FNotLentOut = toggle(QStringLiteral("Not lent out"), QStringLiteral("Show albums that are not lent out"));
  if (auto *grid = qobject_cast<QGridLayout *>(CaptionPanel()->layout()))
    grid->addWidget(FToolbar, 4, 0, 1, 3);
  UpdateMenuTicks();
}

QAction *TAlbumFilterFrame::ReleaseTypeMenuAction() const
{
  return FReleaseTypeMenu->menuAction();
}

QAction *TAlbumFilterFrame::RatingMenuAction() const
{
  return FRatingMenu->menuAction();
}

void TAlbumFilterFrame::UpdateMenuTicks()
{
  const auto any = [](const QList<QAction *> &AActions) {
    return std::any_of(AActions.begin(), AActions.end(), [](QAction *a) { return a->isChecked(); });
  };
  ReleaseTypeMenuAction()->setChecked(any(FReleaseTypes));
  RatingMenuAction()->setChecked(any(FRatings));
}

TSQLCondition TAlbumFilterFrame::GetSQLArgument(bool AIgnorePictures) const
{
  TSQLCondition result = TFilterFrame::GetSQLArgument(AIgnorePictures);
  const auto append = [&result](const TSQLCondition &APiece) {
    // Empty pieces are skipped, so that no AND is left without a condition on one side.
    if (APiece.IsEmpty())
      return;
    if (!result.IsEmpty())
      result += QStringLiteral(" AND ");
    result += APiece;
  };
  QStringList types;
  // The release type is compared on the track table, the other album filters on the album table.
  for (QAction *action : FReleaseTypes)
    if (action->isChecked())
      types << QStringLiteral("(tblDetail.ReleaseType=%1)").arg(action->data().toInt());
  append(OrJoined(types));
  // The pair restricts only when exactly one is ticked; both or neither let every album through.
  if (!AIgnorePictures && FPictures->isChecked() != FNoPictures->isChecked())
    append(TSQLCondition(FPictures->isChecked() ? QStringLiteral("(tblAlbums.AlbumPicture IS NOT NULL)")
                                                : QStringLiteral("(tblAlbums.AlbumPicture IS NULL)")));
  if (FLentOut->isChecked() != FNotLentOut->isChecked())
    append(TSQLCondition(FLentOut->isChecked() ? QStringLiteral("(tblAlbums.LendOutDate IS NOT NULL)")
                                               : QStringLiteral("(tblAlbums.LendOutDate IS NULL)")));
  QStringList ratings;
  for (QAction *action : FRatings)
    if (action->isChecked()) {
      const int rating = action->data().toInt();
      // An equality test never matches NULL, so unrated albums need the extra IS NULL. Other codes
      // are converted by UpsizeRating before they are compared.
      ratings << (rating == 0 ? QStringLiteral("((tblAlbums.AvgRating IS NULL) or (tblAlbums.AvgRating = 0))")
                              : QStringLiteral("(tblAlbums.AvgRating=%1)").arg(TQWJClassHelper::UpsizeRating(uint8_t(rating))));
    }
  append(OrJoined(ratings));
  return result;
}

// Fifteen type lines followed by the four toggles, nineteen in all. ApplyReleaseTypeState relies
// on this order.
QString TAlbumFilterFrame::ReleaseTypeState() const
{
  QList<bool> ticks;
  for (QAction *action : FReleaseTypes)
    ticks << action->isChecked();
  for (QAction *action : {FPictures, FNoPictures, FLentOut, FNotLentOut})
    ticks << action->isChecked();
  return Joined(ticks);
}

QString TAlbumFilterFrame::RatingState() const
{
  QList<bool> ticks;
  for (QAction *action : FRatings)
    ticks << action->isChecked();
  return Joined(ticks);
}

// Entries without a stored line keep their present tick, so the older form leaves the last two
// types as they were. Any line other than "1" unticks.
void TAlbumFilterFrame::ApplyReleaseTypeState(const QString &AText)
{
  const QStringList lines = StateLines(AText);
  // The older form: thirteen types, then the four toggles; the present one: all fifteen, then the four.
  const bool older = lines.size() == kOldReleaseTypeLines + 4;
  const int types = older ? kOldReleaseTypeLines : qMin(int(lines.size()), kReleaseTypeCount);
  for (int i = 0; i < types; ++i)
    FReleaseTypes[i]->setChecked(lines[i] == QLatin1String("1"));
  const int togglesAt = older ? kOldReleaseTypeLines : kReleaseTypeCount;
  QAction *toggles[] = {FPictures, FNoPictures, FLentOut, FNotLentOut};
  for (int i = 0; i < 4 && togglesAt + i < lines.size(); ++i)
    toggles[i]->setChecked(lines[togglesAt + i] == QLatin1String("1"));
  UpdateMenuTicks();
}

void TAlbumFilterFrame::ApplyRatingState(const QString &AText)
{
  const QStringList lines = StateLines(AText);
  for (int i = 0; i < qMin(int(lines.size()), int(FRatings.size())); ++i)
    FRatings[i]->setChecked(lines[i] == QLatin1String("1"));
  UpdateMenuTicks();
}

void TAlbumFilterFrame::SaveFilterState(const QString &AFileName)
{
  SaveStateFile(AFileName);
  TRegTavrin &reg = *Glo()->Reg();
  reg.SetDBE_AVRTPictureFilter(ReleaseTypeState());
  reg.SetDBE_AVRatingFilter(RatingState());
  reg.SetDBE_AlbumViewFilterLibraryID(SelectedLibraryID());
  reg.SetDBE_AlbumViewFilterVolumeID(SelectedVolumeID());
  reg.SetAlbumBrowserFilterVolumes(VolumeTree()->SelectedVolumesRegistryString());
}

void TAlbumFilterFrame::RestoreAlbumBrowserFilter()
{
  TRegTavrin &reg = *Glo()->Reg();
  ApplyReleaseTypeState(reg.DBE_AVRTPictureFilter());
  ApplyRatingState(reg.DBE_AVRatingFilter());
  RestoreStoredFilter(reg.DBE_AlbumViewFilterLibraryID(), reg.DBE_AlbumViewFilterVolumeID(),
                      reg.AlbumBrowserFilterVolumes(), QStringLiteral("AlbumBrowser.xml"));
}

// Only changes the ticks; applying the filter is left to the caller. With both halves of each pair
// off, the toggles restrict nothing.
void TAlbumFilterFrame::ResetButtonFilter()
{
  for (QAction *action : FReleaseTypes + FRatings)
    action->setChecked(false);
  for (QAction *action : {FPictures, FNoPictures, FLentOut, FNotLentOut})
    action->setChecked(false);
  UpdateMenuTicks();
}

// Ticks are kept, and GetSQLArgument does not look at the enabled state, so a disabled filter
// still counts in the condition.
void TAlbumFilterFrame::DisableButtons()
{
  for (QAction *action : {ReleaseTypeMenuAction(), RatingMenuAction(), FPictures, FNoPictures, FLentOut, FNotLentOut})
    action->setEnabled(false);
}

void TAlbumFilterFrame::EnableButtons()
{
  for (QAction *action : {ReleaseTypeMenuAction(), RatingMenuAction(), FPictures, FNoPictures, FLentOut, FNotLentOut})
    action->setEnabled(true);
}

} // namespace tavrin
