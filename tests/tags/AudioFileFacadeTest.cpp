/*
 * Tests TQWJAudioFile, which picks a reader by file extension and answers for title, track, dates
 * and the like from whichever tag takes precedence. Expected values come from corpus records made
 * with mutagen and ffprobe, from tags glued onto copies of corpus files, or from a generated tree
 * with a manifest. Loading comes first, then the questions, since answers and active reader belong
 * to the loaded file. Some tests load several files through one facade to see whether anything is
 * left over.
 */
#include "FormatCorpus.h"
#include "common/TestSupport.h"

#include "tags/QWJAudioFile.h"
#include "tags/ape/QWJAPEv2Tag.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <tuple>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// A 128-byte ID3v1.1 tag.
QByteArray ID3v1(const QByteArray &title, const QByteArray &year, quint8 track)
{
  // The fields have fixed places: 3 + 30 + 30 + 30 + 4 + 28 make 125 bytes, and the three appended
  // below make 128. leftJustified pads but does not cut, so a title over 30 bytes or a year over 4
  // would shift everything behind it.
  QByteArray tag = "TAG" + title.leftJustified(30, '\0') + QByteArray(30, '\0') + QByteArray(30, '\0') +
                   year.leftJustified(4, '\0') + QByteArray(28, '\0');
  // This zero near the end of the comment field is what tells ID3v1.1 that the next byte is a
  // track number.
  tag += '\0';
  tag += char(track);
  tag += char(255);
  return tag;
}

// Writes a copy with extra bytes before and behind it into a temporary folder. The name is kept
// because the extension decides which reader the facade uses.
QString CopyWithTail(const QString &name, const QByteArray &head, const QByteArray &tail)
{
  const QString target = MakeTempDir(QStringLiteral("facade")) + QLatin1Char('/') + name;
  WriteAll(target, head + ReadAll(FormatCorpus::Get().Path(name)) + tail);
  return target;
}

// A missing key gives an empty array, whose element 0 converts to an empty string, so an absent
// tag is expected as empty text.
QString First(const QJsonObject &tags, const QString &key)
{
  return tags[key].toArray().at(0).toString();
}

} // namespace

TEST(AudioFileFacade, EveryFormatReadsBackWhatMutagenAndFfprobeReport)
{
  TAVRIN_NEED_CORPUS();
  const auto &corpus = FormatCorpus::Get();
  struct Case
  {
    const char *File;
    TQWJAudioFileFileTypes Type;
    QString TitleKey, ArtistKey, AlbumKey; // mutagen's keys; the artist's values joined by ";"
    QString AlbumArtist, Genre;
    // -1 is the answer for a number that the tags do not give, such as the disc of t.ogg.
    qint32 Track, Total, CD;
    // Each row sets one of the two: t.wma's year counts as release year, the others as recording
    // year.
    int RecordingYear, ReleaseYear;
    bool Pictures;
    bool FloorDuration; // whole seconds cut, not rounded
    QString FileType;
  };
  const Case cases[] = {
      // the FLAC file's total is its TRACKTOTAL; the Ogg files' covers are METADATA_BLOCK_PICTURE comments
      {"t.flac", aftFLAC, "title", "artist", "album", "Flac Band", "Rock", 3, 12, 1, 2001, -1, true, true, "FLAC"},
      {"t.ogg", aftOGG, "title", "artist", "album", "", "Jazz", 5, 9, -1, 1987, -1, true, false, "OGG"},
      {"big.ogg", aftOGG, "title", "artist", "album", "", "Jazz", 5, 9, -1, 1987, -1, true, false, "OGG"},
      {"t.m4a", aftM4A, "\u00A9nam", "\u00A9ART", "\u00A9alb", "Mp4 Band", "Pop", 7, 11, 2, 2010, -1, true, false,
       "M4A"},
      {"t.wma", aftWMA, "Title", "Author", "WM/AlbumTitle", "Wma Band", "Blues", 9, -1, -1, -1, 2004, true, false,
       "WMA"},
      {"t.mpc", aftMPEGPlus, "Title", "Artist", "Album", "", "", 2, 8, -1, 1975, -1, false, true, "MPC"},
      {"t.wv", aftWavePack, "Title", "Artist", "Album", "", "", 2, 8, -1, 1975, -1, false, false, "APE"},
  };
  for (const Case &c : cases) {
    const QString name = QString::fromLatin1(c.File);
    SCOPED_TRACE(c.File);
    const QJsonObject expected = corpus.Expected(name);
    const QJsonObject tags = expected[QStringLiteral("tags")].toObject();
    TQWJAudioFile facade;
    ASSERT_TRUE(facade.LoadFromFile(corpus.Path(name)));
    EXPECT_EQ(facade.ActiveFileType(), c.Type);
    EXPECT_FALSE(facade.IsUnknownFile());
    EXPECT_EQ(facade.Title(), First(tags, c.TitleKey));
    QStringList artists;
    for (const QJsonValue &v : tags[c.ArtistKey].toArray())
      artists << v.toString();
    EXPECT_EQ(facade.Artist(), artists.join(QLatin1Char(';')));
    EXPECT_EQ(facade.Album(), First(tags, c.AlbumKey));
    EXPECT_EQ(facade.AlbumArtist(), c.AlbumArtist);
    EXPECT_EQ(facade.Genre(), c.Genre);
    EXPECT_EQ(facade.CurrentTrack(), c.Track);
    EXPECT_EQ(facade.TotalTrack(), c.Total);
    EXPECT_EQ(facade.CurrentCD(), c.CD);
    EXPECT_EQ(facade.RecordingDate().Year, c.RecordingYear);
    EXPECT_EQ(facade.ReleaseDate().Year, c.ReleaseYear);
    EXPECT_EQ(facade.HasPictures(), c.Pictures);

    // Audio properties: ffprobe for rate and channels, mutagen's length (ffprobe guesses for Musepack and
    // counts whole packets for ASF).
    const TQWJAbstractFile *reader = facade.ActiveFileClass();
    EXPECT_EQ(reader->FileType(), c.FileType);
    EXPECT_EQ(int(reader->SampleRate()), expected[QStringLiteral("sample_rate")].toInt());
    EXPECT_EQ(int(reader->Channels()), expected[QStringLiteral("channels")].toInt());
    const QJsonObject info = expected[QStringLiteral("mutagen_info")].toObject();
    // A length of 0 from mutagen counts as none, and ffprobe's duration takes its place.
    const double length = info.contains(QStringLiteral("length")) && info[QStringLiteral("length")].toDouble() > 0
                              ? info[QStringLiteral("length")].toDouble()
                              : expected[QStringLiteral("duration")].toDouble();
    // A length of 3.7 s is expected as 3 where FloorDuration is set and as 4 elsewhere.
    EXPECT_EQ(reader->Duration(), quint32(c.FloorDuration ? std::floor(length) : std::round(length)));
    EXPECT_GT(reader->Bitrate(), 0);
  }
}

TEST(AudioFileFacade, WaveInfoListAndProperties)
{
  TAVRIN_NEED_CORPUS();
  const auto &corpus = FormatCorpus::Get();
  const QJsonObject expected = corpus.Expected(QStringLiteral("info.wav"));
  const QJsonObject probe = expected[QStringLiteral("probe_tags")].toObject();
  TQWJAudioFile facade;
  ASSERT_TRUE(facade.LoadFromFile(corpus.Path(QStringLiteral("info.wav"))));
  EXPECT_EQ(facade.Title(), probe[QStringLiteral("title")].toString());
  EXPECT_EQ(facade.Artist(), probe[QStringLiteral("artist")].toString());
  EXPECT_EQ(facade.Album(), probe[QStringLiteral("album")].toString());
  EXPECT_EQ(facade.Genre(), probe[QStringLiteral("genre")].toString());
  EXPECT_EQ(facade.Comment(), probe[QStringLiteral("comment")].toString());
  // ffmpeg keeps the track number as "IPRT", a key the program does not read ("TRKN", then "ITRK").
  EXPECT_EQ(facade.CurrentTrack(), -1);
  EXPECT_EQ(facade.ReleaseDate().Year, probe[QStringLiteral("date")].toString().toInt());
  TContainedTags tags;
  facade.GetTags(tags);
  EXPECT_TRUE(tags.WAV);
  // One channel is one channel; the size is the file's; the length is that of the audio data.
  const TQWJAbstractFile *wave = facade.ActiveFileClass();
  EXPECT_EQ(wave->Channels(), 1);
  EXPECT_EQ(wave->FileSize(), expected[QStringLiteral("size")].toInt());
  EXPECT_EQ(wave->Duration(), quint32(std::round(expected[QStringLiteral("duration")].toDouble())));
  // The reference is in bits per second, the reader's answer in kilobits: 705600 would be expected
  // as 706.
  EXPECT_EQ(wave->Bitrate(), qRound(expected[QStringLiteral("stream_bit_rate")].toInt() / 1000.0));
}

TEST(AudioFileFacade, WhichTagWinsWhenSeveralArePresent)
{
  TAVRIN_NEED_CORPUS();
  struct Case
  {
    const char *Label;
    QString File;
    QByteArray Head, Tail;
    bool APEPriority;
    QString Title;
    qint32 Track;
    int ReleaseYear;
    quint8 PresentTags;
    bool ID3v2;
  };
  // Title "V1 Title" and track 7 appear in no expectation below; of this tag only the year may
  // come through.
  const QByteArray id3v1 = ID3v1("V1 Title", "1999", 7);
  // An empty ID3v2.3 tag with 100 bytes of padding.
  const QByteArray id3v2 = QByteArray("ID3\x03\0\0\0\0\0\x64", 10) + QByteArray(100, '\0');
  // Precedence works value by value: in the first row title and track 2 come from the APEv2 tag,
  // while the year 1999 comes from ID3v1. The last row has no ID3v1 tag, so its year is -1.
  const Case cases[] = {
      {"Musepack: APEv2 before ID3v1", QStringLiteral("t.mpc"), {}, id3v1, false, QStringLiteral("Ape Title t.mpc"),
       2, 1999, 9, false},
      {"WavPack: APEv2 then ID3v1", QStringLiteral("t.wv"), {}, id3v1, true, QStringLiteral("Ape Title t.wv"), 2, 1999,
       9, false},
      {"FLAC: ID3v1 never answers a text, but gives the release year", QStringLiteral("t.flac"), id3v2, id3v1, false,
       QStringLiteral("Flac Title"), 3, 1999, 3, true},
      {"Musepack behind an ID3v2 tag", QStringLiteral("t.mpc"), id3v2, {}, false,
       QStringLiteral("Ape Title t.mpc"), 2, -1, 8, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Label);
    const QString path = CopyWithTail(c.File, c.Head, c.Tail);
    TQWJAudioFile facade(c.APEPriority);
    ASSERT_TRUE(facade.LoadFromFile(path));
    EXPECT_FALSE(facade.IsUnknownFile());
    EXPECT_EQ(facade.Title(), c.Title);
    EXPECT_EQ(facade.CurrentTrack(), c.Track);
    EXPECT_EQ(facade.ReleaseDate().Year, c.ReleaseYear);
    // For t.mpc this is 9 with an ID3v1 tag behind it and 8 with only an ID3v2 tag in front; the
    // ID3v2 tag is looked up through GetTags.
    EXPECT_EQ(facade.PresentTags(), c.PresentTags);
    TContainedTags tags;
    facade.GetTags(tags);
    EXPECT_EQ(tags.ID3v2, c.ID3v2);
    EXPECT_EQ(facade.AudioStartPosition(), c.ID3v2 ? c.Head.size() : 0);
    if (!c.Tail.isEmpty()) {
      // The audio ends where the first tag behind it begins. An APEv2 tag lies before the appended
      // ID3v1 tag, so its offset decides if it exists; the FLAC row has only the ID3v1 offset.
      EXPECT_EQ(facade.AudioEndPosition(), facade.APEv2Tag().Exists() ? facade.APEv2Offset() : facade.ID3v1Offset());
    }
  }
}

TEST(AudioFileFacade, FileKindsMissingFilesAndReuse)
{
  struct Case
  {
    const char *Name;
    TQWJAudioFileFileTypes Type;
  };
  // Case does not matter, but the extension must be a known one; a name without an extension is of
  // unknown type too.
  for (const Case &c : {Case{"a.Mp3", aftMPEG}, Case{"a.MP3", aftMPEG}, Case{"a.mpga", aftUnknown},
                        Case{"a.flac", aftFLAC}, Case{"a.wvc", aftWavePack}, Case{"a.ID32", aftID3v2Cache},
                        Case{"a.APE2", aftUnknown}, Case{"noextension", aftUnknown}})
    EXPECT_EQ(TQWJAudioFile::FileTypeOf(QString::fromLatin1(c.Name)), c.Type) << c.Name;

  TQWJAudioFile facade;
  EXPECT_THROW(facade.LoadFromFile(QStringLiteral("/nonexistent/x.flac")), EQWJAudioFile);

  // A file of a kind no reader takes: nothing is read, the fallback reader is not used.
  const QString other = MakeTempDir() + QStringLiteral("/x.mpga");
  WriteAll(other, QByteArray(1000, 'x'));
  // True does not mean that the content was recognised; callers learn that from IsUnknownFile and
  // from the reader's Exists. Only the missing file above throws.
  ASSERT_TRUE(facade.LoadFromFile(other));
  EXPECT_FALSE(facade.IsUnknownFile());
  EXPECT_FALSE(facade.ActiveFileClass()->Exists());

  // A file whose content is not what its extension says falls back to the unknown reader.
  const QString fake = MakeTempDir() + QStringLiteral("/x.flac");
  WriteAll(fake, QByteArray(1000, 'x'));
  ASSERT_TRUE(facade.LoadFromFile(fake));
  EXPECT_TRUE(facade.IsUnknownFile());
  EXPECT_EQ(facade.ActiveFileClass()->FileSize(), 1000);
  EXPECT_EQ(facade.ActiveFileClass()->Version(), QStringLiteral("N/A"));

  // Reusing a facade: the next file's tags replace the last one's once they are invalidated.
  TAVRIN_NEED_CORPUS();
  // The corpus is required only from here on, so the checks above do not depend on it.
  ASSERT_TRUE(facade.LoadFromFile(FormatCorpus::Get().Path(QStringLiteral("t.flac"))));
  EXPECT_EQ(facade.Title(), QStringLiteral("Flac Title"));
  facade.InvalidateTags(true, true, true, true, true);
  ASSERT_TRUE(facade.LoadFromFile(FormatCorpus::Get().Path(QStringLiteral("t.m4a"))));
  EXPECT_EQ(facade.Title(), QStringLiteral("Mp4 Title"));
  EXPECT_EQ(facade.PresentTags(), 1);
}

// One facade reading a tagged file and then one without any tag of its format's kind (the add job's readers
// keep one facade each): the second answers as a facade that never read the first.
TEST(AudioFileFacade, AFileWithoutTagsReadAfterATaggedOneAnswersNothingOfIt)
{
  const QString dir = MakeTempDir(QStringLiteral("mixed"));
  QByteArray err;
  ASSERT_EQ(RunProgram(SystemPython(),
                       {tavrin::test::SourcePath("/tests/libraryupdate/make_add_tree.py"), dir,
                        QStringLiteral("--mixed")},
                       nullptr, &err, 180000),
            0)
      << err.constData();
  const QJsonArray files =
      QJsonDocument::fromJson(ReadAll(dir + QStringLiteral("/manifest.json"))).object()[QStringLiteral("files")].toArray();
  // Without this check an empty or unreadable manifest would pass, as the loop would have nothing
  // to compare.
  ASSERT_EQ(files.size(), 32);
  // This facade lives through the whole loop, and InvalidateTags is not called between files, so
  // each load must itself clear what the last file left. The manifest's order is the loading order
  // and decides which file follows which.
  TQWJAudioFile reused;
  for (const QJsonValue &entry : files) {
    const QJsonObject f = entry.toObject();
    const QString path = dir + QLatin1Char('/') + f[QStringLiteral("path")].toString();
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(reused.LoadFromFile(path));
    // A facade without a past supplies the reference for values the manifest does not give, such
    // as genre and track.
    TQWJAudioFile fresh;
    ASSERT_TRUE(fresh.LoadFromFile(path));
    EXPECT_EQ(reused.Title(), f[QStringLiteral("title")].toString());
    EXPECT_EQ(reused.Artist(), f[QStringLiteral("artist")].toString());
    EXPECT_EQ(reused.Album(), f[QStringLiteral("album")].toString());
    EXPECT_EQ(reused.Title(), fresh.Title());
    EXPECT_EQ(reused.Genre(), fresh.Genre());
    EXPECT_EQ(reused.CurrentTrack(), fresh.CurrentTrack());
    EXPECT_EQ(reused.TotalTrack(), fresh.TotalTrack());
    EXPECT_EQ(reused.HasPictures(), fresh.HasPictures());
    EXPECT_EQ(reused.PresentTags(), fresh.PresentTags());
    TContainedTags reusedTags, freshTags;
    reused.GetTags(reusedTags);
    fresh.GetTags(freshTags);
    // The tuples turn seven flags into one comparison; both lists must name the same fields in the
    // same order.
    EXPECT_EQ(std::make_tuple(reusedTags.ID3v2, reusedTags.ID3v1, reusedTags.APEv2, reusedTags.VorbisComments,
                              reusedTags.M4A, reusedTags.WMA, reusedTags.WAV),
              std::make_tuple(freshTags.ID3v2, freshTags.ID3v1, freshTags.APEv2, freshTags.VorbisComments,
                              freshTags.M4A, freshTags.WMA, freshTags.WAV));
  }
}
