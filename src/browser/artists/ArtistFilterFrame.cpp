/*
 * Adds six checkable toolbar actions to a filter frame and turns them into SQL terms joined to the
 * base class's condition. GetSQLArgument reads the toggles afresh at each call, so nothing has to
 * be kept in step with them. A user's click on a toggle goes on to click the frame's Apply button,
 * while reset and restore set the toggles without doing so. Four of the toggles go to and from the
 * settings as text through PictureState and ApplyPictureState, which must agree on the order.
 */
#include "browser/artists/ArtistFilterFrame.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "ui/controls/QWJCaptionPanel.h"
#include "ui/controls/QWJDropDownTree.h"

#include <QGridLayout>
#include <QPushButton>
#include <QToolBar>

namespace tavrin {

namespace {

const char *const kArtistFilterStateFile = "ArtistBrowser.xml";

// The term of a pair of toggles: when exactly one of them is on.
TSQLCondition ArtistPairTerm(const QAction *AFirst, const QAction *ASecond, const char *AWhenFirst,
                             const char *AWhenSecond)
{
  // Both off means no restriction, and both on would demand two opposite terms at once, so either
  // way the pair adds nothing.
  if (AFirst->isChecked() == ASecond->isChecked())
    return TSQLCondition();
  return TSQLCondition(QLatin1String(AFirst->isChecked() ? AWhenFirst : AWhenSecond));
}

} // namespace

TArtistFilterFrame::TArtistFilterFrame(QWidget *AParent) : TFilterFrame(AParent)
{
  setObjectName(QStringLiteral("ArtistFilterFrame"));
  CaptionPanel()->Caption = QStringLiteral("Artist Filter");
  FToolbar = new QToolBar(CaptionPanel());
  FToolbar->setObjectName(QStringLiteral("TBXToolbar1"));
  FToolbar->setAccessibleName(QStringLiteral("Artist filters"));
  FToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const auto toggle = [this](const char *AName, const QString &AText, const QString &AHint) {
    QAction *action = FToolbar->addAction(AText);
    action->setObjectName(QLatin1String(AName));
    action->setCheckable(true);
    action->setToolTip(AHint.isEmpty() ? AText : AHint);
    // QAction emits triggered for a user's action but not for setChecked. Connected to toggled
    // instead, ResetFilter and ApplyPictureState would click Apply once for each toggle they
    // change.
    connect(action, &QAction::triggered, this, [this] { ApplyButton()->click(); });
    return action;
  };
  FPictures = toggle("PicsTBXItem", QStringLiteral("Pictures"), QString());
  FNoPictures = toggle("NoPicsTBXItem", QStringLiteral("No Pictures"), QString());
  FToolbar->addSeparator();
  FBiography = toggle("BioTBXItem", QStringLiteral("Biography"), QString());
  FNoBiography = toggle("NoBioTBXItem", QStringLiteral("No Biography"), QString());
  FToolbar->addSeparator();
  FArtists = toggle("ArtistSpTBXItem", QStringLiteral("Artists"), QStringLiteral("Is Artist"));
  FGroups = toggle("GroupSpTBXItem", QStringLiteral("Groups"), QStringLiteral("Is Group"));
  if (auto *grid = qobject_cast<QGridLayout *>(CaptionPanel()->layout()))
    grid->addWidget(FToolbar, 4, 0, 1, 3);
}

TSQLCondition TArtistFilterFrame::GetSQLArgument(bool AIgnorePictures) const
{
  TSQLCondition result = TFilterFrame::GetSQLArgument(AIgnorePictures);
  const auto append = [&result](const TSQLCondition &APiece) {
    // Empty pieces are skipped so that no stray AND appears. With an empty base condition,
    // Pictures and Groups on give "(tblArtists.HasPicture = 1) AND (tblArtists.IsArtist <> 1)".
    if (APiece.IsEmpty())
      return;
    if (!result.IsEmpty())
      result += QStringLiteral(" AND ");
    result += APiece;
  };
  if (!AIgnorePictures)
    append(ArtistPairTerm(FPictures, FNoPictures, "(tblArtists.HasPicture = 1)", "(tblArtists.HasPicture is null)"));
  append(ArtistPairTerm(FBiography, FNoBiography, "(tblArtists.HasBiography = 1)", "(tblArtists.HasBiography is null)"));
  append(ArtistPairTerm(FArtists, FGroups, "(tblArtists.IsArtist = 1)", "(tblArtists.IsArtist <> 1)"));
  return result;
}

QString TArtistFilterFrame::PictureState() const
{
  QString text;
  for (const QAction *action : {FPictures, FNoPictures, FBiography, FNoBiography})
    text += (action->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral("\r\n");
  return text;
}

void TArtistFilterFrame::ApplyPictureState(const QString &AText)
{
  const QStringList lines = AText.split(QStringLiteral("\r\n"));
  QAction *toggles[] = {FPictures, FNoPictures, FBiography, FNoBiography};
  // The piece after the last line break is empty and not a line, so it is skipped: "1\r\n" splits
  // into "1" and "", which turns Pictures on and leaves the other three alone. An empty line
  // before the end turns its toggle off.
  for (int i = 0; i < 4 && i < lines.size(); ++i)
    if (!lines[i].isEmpty() || i < lines.size() - 1)
      toggles[i]->setChecked(lines[i] == QLatin1String("1"));
}

void TArtistFilterFrame::SaveFilterState(const QString &AFileName)
{
  SaveStateFile(AFileName);
  TRegTavrin &reg = *Glo()->Reg();
  reg.SetDBE_ARTBPictureFilter(PictureState());
  reg.SetDBE_ArtistViewFilterLibraryID(SelectedLibraryID());
  reg.SetDBE_ArtistViewFilterVolumeID(SelectedVolumeID());
  reg.SetArtistBrowserFilterVolumes(VolumeTree()->SelectedVolumesRegistryString());
}

void TArtistFilterFrame::ResetFilter()
{
  TFilterFrame::ResetFilter();
  for (QAction *action : {FPictures, FNoPictures, FBiography, FNoBiography, FArtists, FGroups})
    action->setChecked(false);
}

void TArtistFilterFrame::RestoreArtistBrowserFilter()
{
  TRegTavrin &reg = *Glo()->Reg();
  // The toggles are set first, so a condition built while the stored filter is being restored
  // already includes them.
  ApplyPictureState(reg.DBE_ARTBPictureFilter());
  RestoreStoredFilter(reg.DBE_ArtistViewFilterLibraryID(), reg.DBE_ArtistViewFilterVolumeID(),
                      reg.ArtistBrowserFilterVolumes(), QLatin1String(kArtistFilterStateFile));
}

} // namespace tavrin
