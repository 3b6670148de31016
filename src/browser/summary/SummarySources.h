#pragma once

// What the summary view asks of the rest of the program: where it stands (the right sidebar and its active
// view, answered by the browser frame), the selections of the track lists and the device list, and the XML of
// one track, album or artist (the music-information pages and the album and artist browsers). The composition
// root registers the real answers as those parts come; until then the neutral ones below: nothing selected, no
// album or artist XML (the view then says that page is not built yet). A track's XML is the track summary of the
// music-information pages.

#include "core/global/Z9DataTypes.h"

#include <QString>

#include <memory>
#include <optional>

class QObject;

namespace tavrin {

// The list whose selection a summary describes.
enum class TSummaryList { slSelection, slAlbumDetails, slFileBrowser, slIPod };

class TSummarySources
{
public:
  virtual ~TSummarySources() = default;

  // The right sidebar is shown (by default the stored panel choice, which the frame writes at once).
  virtual bool RightSidebarActive() const;
  // The summary is the right sidebar's active view (by default the global object's answer).
  virtual bool IsSummaryActive() const;

  virtual int GetSelectedCount(TSummaryList) const { return 0; }
  // The selected track's library id (the parent's for a subtrack; for the file browser the id of its selected
  // file); -1 when there is none.
  virtual int GetSelectedID(TSummaryList) const { return -1; }
  virtual TSelectionStruct GetSelectionInfo(TSummaryList) const { return {}; }

  // Writes the summary XML of one track into the file, its pictures below the temporary folder with the view's
  // prefix; false when nothing here can. Database errors reach the caller.
  virtual bool WriteTrackXML(int ATrackID, const QString &AXMLFile);
  // The XML of the album or artist item an event carries, its picture written with the prefix; nullopt when
  // nothing here can make it.
  virtual std::optional<QString> AlbumXML(QObject * /*AItem*/, const QString & /*APicturePrefix*/) { return {}; }
  virtual std::optional<QString> ArtistXML(QObject * /*AItem*/, const QString & /*APicturePrefix*/) { return {}; }
};

// The registered sources (the neutral ones when none is); nullptr puts the neutral ones back.
TSummarySources &SummarySources();
void SetSummarySources(std::unique_ptr<TSummarySources> sources);

} // namespace tavrin
