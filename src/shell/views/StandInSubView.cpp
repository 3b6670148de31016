/*
 * Builds the placeholder page from one table that turns internal view names into captions. The
 * constructor keeps the raw name and takes the label, the accessible name and, later, GetViewName
 * from DisplayName, so the wording agrees in all three.
 */
#include "shell/views/StandInSubView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrin {

namespace {

struct TStandInName
{
  const char *View;
  const char *Caption;
};

const TStandInName kStandInNames[] = {
    {"SimpleSearch", "Search"},
    {"MIB", "Music Browser"},
    {"Playlists", "Playlists"},
    {"CustomBrowser", "Music Explorer"},
    {"ArtistBrowser", "Artists"},
    {"AlbumBrowser", "Albums"},
    {"PicturesPane", "Pictures"},
    {"DatabaseBrowserFileList", "Track List (Details)"},
    {"ThumbnailsFileList", "Track List (Thumbnails)"},
    {"AlbumDetailsFileList", "Track List (Album Details)"},
    {"CoverflowFileList", "Track List (Cover Flow)"},
    {"FBFileList", "File Browser"},
    {"IPodList", "Device Track List"},
    {"MIBBrowserFileList", "Music Browser Page"},
    {"EAR", "Now Playing Page"},
    {"Quick Edit", "Quick Edit"},
    {"Summary", "Summary"},
    {"Now Playing", "Play Queue"},
    {"QuickFilter", "Content Filter"},
    {"ITunesFilter", "Three-Column Filter"},
};

} // namespace

// The match is exact, case and spaces included. A name without a row, say "Lyrics", comes back
// unchanged, so the page still says which view it stands for.
QString TStandInSubViewFrame::DisplayName(const QString &AViewName)
{
  for (const TStandInName &row : kStandInNames)
    if (AViewName == QLatin1String(row.View))
      return QString::fromUtf8(row.Caption);
  return AViewName;
}

TStandInSubViewFrame::TStandInSubViewFrame(const QString &AViewName) : FStandsFor(AViewName)
{
  // remove() changes the string it is called on, hence the copy; "Quick Edit" gives the object
  // name "StandIn_QuickEdit".
  setObjectName(QStringLiteral("StandIn_") + QString(AViewName).remove(QLatin1Char(' ')));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  FLabel = new QLabel(QStringLiteral("%1: not built yet.").arg(DisplayName(AViewName)), this);
  FLabel->setObjectName(QStringLiteral("StandInNotBuiltLabel"));
  FLabel->setAlignment(Qt::AlignCenter);
  FLabel->setWordWrap(true);
  FLabel->setAccessibleName(FLabel->text());
  layout->addWidget(FLabel, 1);
  setAccessibleName(DisplayName(AViewName));
}

QString TStandInSubViewFrame::GetViewName() const { return DisplayName(FStandsFor); }

} // namespace tavrin
