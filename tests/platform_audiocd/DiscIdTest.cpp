// The disc id of images made here: the freedb id libdiscid gives for the table of contents libcdio reads equals
// the one computed with the public formula from cd-info's own track list of the same image (data tracks count,
// lengths are whole seconds of addresses 150 sectors on); tables of contents that make no id give none.
#include "platform/audiocd/AudioCD.h"

#include "common/DiscImages.h"
#include "common/TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

struct TListedTrack
{
  int Number;
  int Start;
  QString Kind;
};

// cd-info's track list: number, start sector and kind; the lead-out is number 170.
QList<TListedTrack> CdInfoTracks(const QString &ACue)
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram(QStringLiteral("cd-info"),
                       {QStringLiteral("--no-header"), QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"),
                        QStringLiteral("--cue-file"), ACue},
                       &out, &err),
            0)
      << err.toStdString();
  static const QRegularExpression line(QStringLiteral("^\\s*(\\d+): \\d\\d:\\d\\d:\\d\\d\\s+(\\d+) (\\w+)"),
                                       QRegularExpression::MultilineOption);
  QList<TListedTrack> listed;
  for (auto it = line.globalMatch(QString::fromUtf8(out)); it.hasNext();) {
    const auto m = it.next();
    listed.append({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3)});
  }
  return listed;
}

// The freedb id: the sum of the digits of every track's start in whole seconds (modulo 255), the disc's length
// in seconds and the number of tracks.
QString FreedbFormula(const QList<TListedTrack> &AListed)
{
  const auto seconds = [](int ASector) { return (ASector + 150) / 75; };
  int digits = 0;
  for (qsizetype i = 0; i + 1 < AListed.size(); ++i)
    for (int s = seconds(AListed[i].Start); s > 0; s /= 10)
      digits += s % 10;
  const int length = seconds(AListed.last().Start) - seconds(AListed.first().Start);
  const unsigned id = unsigned(digits % 255) << 24 | unsigned(length) << 8 | unsigned(AListed.size() - 1);
  return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0'));
}

} // namespace

TEST(DiscId, EqualsTheFreedbIdOfCdInfosTrackList)
{
  if (!HaveProgram(QStringLiteral("cd-info")) || !HaveProgram(QStringLiteral("sox")))
    GTEST_SKIP() << "cd-info (libcdio-utils) or sox missing";
  struct TCase
  {
    const char *Name;
    QList<TDiscImageTrack> Tracks;
    int AudioTracks;
  };
  const QList<TCase> cases = {
      {"four tones", {{263, 440}, {525, 660}, {150, 330}, {1826, 880}}, 4},
      {"a data track among them", {{263, 440}, {525, 660}, {300, 0}, {1826, 880}}, 3},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const TDiscImage image = MakeDiscImage(c.Tracks);
    const QList<TListedTrack> listed = CdInfoTracks(image.Cue);
    ASSERT_EQ(listed.size(), c.Tracks.size() + 1);
    ASSERT_EQ(listed.last().Number, 170);

    QString why;
    const std::optional<audiocd::TAudioCDToc> toc = audiocd::ReadToc(image.Cue, why);
    ASSERT_TRUE(toc) << why.toStdString();
    EXPECT_EQ(toc->TrackCount, c.Tracks.size());
    EXPECT_EQ(toc->Tracks.size(), c.AudioTracks);
    QList<int> starts;
    for (qsizetype i = 0; i + 1 < listed.size(); ++i)
      starts.append(listed[i].Start);
    EXPECT_EQ(toc->Starts, starts);
    EXPECT_EQ(toc->LeadOut, listed.last().Start);
    EXPECT_EQ(audiocd::FreedbId(*toc).toStdString(), FreedbFormula(listed).toStdString());
  }
}

TEST(DiscId, ATableOfContentsThatMakesNoIdGivesNone)
{
  const auto toc = [](int AFirst, QList<int> AStarts, int ALeadOut) {
    audiocd::TAudioCDToc t;
    t.FirstTrack = AFirst;
    t.TrackCount = int(AStarts.size());
    t.Starts = std::move(AStarts);
    t.LeadOut = ALeadOut;
    return t;
  };
  QList<int> hundred;
  for (int i = 0; i < 100; ++i)
    hundred.append(i * 100);
  struct TCase
  {
    const char *Name;
    audiocd::TAudioCDToc Toc;
  };
  const QList<TCase> cases = {
      {"no tracks", toc(1, {}, 1000)},
      {"starts out of order", toc(1, {0, 500, 400}, 1000)},
      {"a start unread", toc(1, {0, -45150, 800}, 1000)},
      {"the lead-out before the last track", toc(1, {0, 500}, 400)},
      {"past track 99", toc(1, hundred, 20000)},
      {"no first track", toc(0, {0, 500}, 1000)},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(audiocd::FreedbId(c.Toc), QString()) << c.Name;
  // One that does: a disc starting at track 3 is numbered as it starts.
  EXPECT_EQ(audiocd::FreedbId(toc(3, {0, 750}, 1500)).size(), 8);
}

// The drive lists' label: a disc image is named by its path alone (never opened as a drive), and so is a device
// that is not there.
TEST(DriveLabel, AnImageOrAMissingDriveIsItsPathAlone)
{
  const TDiscImage image = MakeDiscImage({{300, 440}});
  EXPECT_EQ(audiocd::DriveLabel(image.Cue), QStringLiteral("(%1)").arg(image.Cue));
  EXPECT_EQ(audiocd::DriveLabel(QStringLiteral("/dev/no-such-drive")), QStringLiteral("(/dev/no-such-drive)"));
}
