// The tracks a drag carries: through the program's own type and back, with the files for other programs, and
// what a reader makes of data that is not a drag of tracks.
#include "ui/dragdrop/TrackMimeData.h"

#include "ui/controls/EnumFormats.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QUrl>

#include <memory>

using namespace tavrin;

namespace {

TTrackDrag SampleTrackDrag()
{
  TTrackDrag drag;
  drag.Source = QStringLiteral("VSTDBE");
  auto record = std::make_shared<TKVXTrack>();
  record->ID = 41;
  record->SetTitle(u"Évora");
  TDraggedTrack first;
  first.DetailID = 41;
  first.Filename = QStringLiteral("/music/Évora/01 tab\there.mp3");
  first.Record = record;
  TDraggedTrack child;
  child.DetailID = 41;
  child.Filename = first.Filename;
  child.Kind = 2;
  TDraggedTrack entry;
  entry.DetailID = -1;
  entry.Filename = QStringLiteral("/music/line\nbreak.flac");
  entry.EntryID = 7;
  entry.QueueEntry = QStringLiteral("{3f2a}");
  drag.Tracks = {first, child, entry};
  return drag;
}

void ExpectSameTracks(const TTrackDrag &AGot, const TTrackDrag &AWanted)
{
  EXPECT_EQ(AGot.Source, AWanted.Source);
  ASSERT_EQ(AGot.Tracks.size(), AWanted.Tracks.size());
  for (size_t i = 0; i < AGot.Tracks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(AGot.Tracks[i].DetailID, AWanted.Tracks[i].DetailID);
    EXPECT_EQ(AGot.Tracks[i].Filename, AWanted.Tracks[i].Filename);
    EXPECT_EQ(AGot.Tracks[i].Kind, AWanted.Tracks[i].Kind);
    EXPECT_EQ(AGot.Tracks[i].EntryID, AWanted.Tracks[i].EntryID);
    EXPECT_EQ(AGot.Tracks[i].QueueEntry, AWanted.Tracks[i].QueueEntry);
  }
}

} // namespace

TEST(TrackMimeData, TracksRoundTripInTheProgramAndThroughTheBytes)
{
  const TTrackDrag drag = SampleTrackDrag();
  const QStringList files = {drag.Tracks[0].Filename};
  TTrackMimeData data(drag, files);
  EXPECT_TRUE(data.hasFormat(QStringLiteral("application/x-tavrin-tracks")));
  EXPECT_TRUE(TEnumFormats(&data).HasOwnType(tdtTracks));
  // Other programs take the files the source chose, however they are named.
  EXPECT_EQ(TEnumFormats(&data).Filenames(), files);
  ASSERT_EQ(data.urls().size(), 1);
  EXPECT_EQ(data.urls().front().toLocalFile(), files.front());

  // A drop in this process: the tracks and the source's records.
  const std::optional<TTrackDrag> here = TTrackMimeData::Read(&data);
  ASSERT_TRUE(here.has_value());
  ExpectSameTracks(*here, drag);
  EXPECT_EQ(here->Tracks[0].Record.get(), drag.Tracks[0].Record.get());

  // The same bytes in data of another kind (as a drop from outside delivers them): the tracks without records.
  QMimeData copy;
  for (const QString &format : data.formats())
    copy.setData(format, data.data(format));
  const std::optional<TTrackDrag> outside = TTrackMimeData::Read(&copy);
  ASSERT_TRUE(outside.has_value());
  ExpectSameTracks(*outside, drag);
  for (const TDraggedTrack &t : outside->Tracks)
    EXPECT_EQ(t.Record, nullptr);

  // No tracks at all is still a drag of tracks.
  TTrackMimeData empty(TTrackDrag{QStringLiteral("NowPlayingList"), {}}, {});
  const std::optional<TTrackDrag> none = TTrackMimeData::Read(&empty);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->Source, QStringLiteral("NowPlayingList"));
  EXPECT_TRUE(none->Tracks.empty());
  EXPECT_FALSE(empty.hasUrls());
}

TEST(TrackMimeData, DataThatCarriesNoTracksReadsAsNone)
{
  const QByteArray good = TTrackMimeData::Encode(SampleTrackDrag());
  QByteArray otherVersion;
  {
    QDataStream out(&otherVersion, QIODevice::WriteOnly);
    out << quint32(2) << QStringLiteral("VSTDBE") << quint32(0);
  }
  QByteArray hugeCount;
  {
    QDataStream out(&hugeCount, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(1) << QStringLiteral("VSTDBE") << quint32(0x7fffffff);
  }
  struct TCase
  {
    const char *Name;
    QByteArray Bytes;
  };
  const TCase cases[] = {
      {"nothing", QByteArray()},
      {"cut in the middle of a track", good.left(good.size() - 3)},
      {"more after the last track", good + QByteArray("x")},
      {"another version", otherVersion},
      {"a count the bytes cannot hold", hugeCount},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(TTrackMimeData::Decode(c.Bytes).has_value());
    QMimeData data;
    data.setData(TTrackMimeData::MimeType(), c.Bytes);
    EXPECT_FALSE(TTrackMimeData::Read(&data).has_value());
  }
  // Files from a file manager are no drag of tracks; the targets read them as files.
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/music/a.mp3"))});
  EXPECT_FALSE(TTrackMimeData::Read(&files).has_value());
  EXPECT_FALSE(TTrackMimeData::Read(nullptr).has_value());
}
