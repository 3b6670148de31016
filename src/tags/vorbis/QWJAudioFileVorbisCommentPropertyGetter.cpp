/*
 * Decides which Vorbis comment names answer each tag property, and finds track and disc totals
 * that files keep under names of their own. The built-in table in Entries ties entry names to
 * properties and default names; a definitions file can replace the name lists. The constructor
 * fills the getter's lists from that file, from the defaults, or from a copy shared by all getters
 * and guarded by a mutex. GetContentLists writes the current lists out in the XML shape that
 * LoadContentListsFromFile reads.
 */
#include "tags/vorbis/QWJAudioFileVorbisCommentPropertyGetter.h"

#include "foundation/QWJXMLHelper.h"
#include "foundation/xmlParserMS.h"
#include "tags/TagSettings.h"

#include <QFile>
#include <QMutex>

#include <array>
#include <optional>

#include <sys/stat.h>

namespace tavrin {

namespace {

using P = TTagProperty;

// What tells one state of a file from another: empty when it is not there, else its size, times and inode.
QByteArray FileStamp(const QString &AFile)
{
  // A failing stat gives the empty stamp, so lists made while the file is absent stay valid until
  // it appears. The change time is included because a program can set the modification time back,
  // but not that one, when it rewrites a file. The colons keep neighbouring numbers apart: 12 and
  // 3 differ from 1 and 23.
  struct stat st{};
  if (::stat(QFile::encodeName(AFile).constData(), &st) != 0)
    return {};
  return QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + ':' +
         QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ':' + QByteArray::number(qint64(st.st_ctim.tv_sec)) + ':' +
         QByteArray::number(qint64(st.st_ctim.tv_nsec)) + ':' + QByteArray::number(quint64(st.st_ino));
}

// One entry of the definitions file: its name, the properties its list answers and the default names.
struct TVorbisEntry
{
  // Matched against the name attribute in the definitions file, ignoring case. Changing it here
  // makes existing files lose their list for this entry.
  const char *Name;
  // More than one where a single comment serves several properties, as for track number and total;
  // they share one list.
  QList<P> Properties;
  QList<QByteArray> Defaults;
};

// The table is built on the first call and shared from then on. Its order is also the order of the
// entries in GetContentLists. No property stands in two entries, which LoadDefaultContentLists
// relies on, as it appends to the lists.
const QList<TVorbisEntry> &Entries()
{
  static const QList<TVorbisEntry> entries = {
      {"Artist", {P::Artist}, {"ARTIST"}},
      {"Title", {P::Title}, {"TITLE"}},
      {"ISRC", {P::ISRC}, {"ISRC"}},
      {"Album", {P::Album}, {"ALBUM"}},
      {"Comment", {P::Comment}, {"COMMENT"}},
      {"Genre", {P::Genre}, {"GENRE"}},
      {"Lyrics", {P::Lyrics}, {"LYRICS"}},
      {"Featured Artist", {P::FeaturedArtist}, {"Z9_FEAT_ARTIST"}},
      {"Subtitle", {P::Subtitle}, {"PART"}},
      {"Album Artist", {P::AlbumArtist}, {"ALBUM ARTIST", "ALBUMARTIST", "Z9_ALBUM_ARTIST", "WM/ALBUMARTIST"}},
      {"Remix", {P::Remix}, {"VERSION", "INTERPRETED, REMIXED, OR OTHERWISE MODIFIED BY"}},
      {"Album Sort Order", {P::AlbumSortOrder}, {"ALBUMSORTORDER", "Z9_ASO"}},
      {"Artist Sort Order", {P::ArtistSortOrder}, {"ARTISTSORT", "ARTISTSORTORDER", "Z9_ARSO"}},
      {"Title Sort Order", {P::TitleSortOrder}, {"TITLESORTORDER", "Z9_TSO"}},
      {"Band/orchestra", {P::BandOrchestra}, {"ENSEMBLE"}},
      {"Biography", {P::Biography}, {"BIOGRAPHY", "Z9_BIO"}},
      {"BPM", {P::BPM}, {"BPM"}},
      {"Composer", {P::Composer}, {"COMPOSER"}},
      {"Conductor", {P::Conductor}, {"CONDUCTOR"}},
      {"Copyright", {P::Copyright}, {"COPYRIGHT"}},
      {"Encoded By", {P::EncodedBy}, {"ENCODED-BY", "ENCODED BY"}},
      {"Lyricist", {P::Lyricist}, {"LYRICIST"}},
      {"Mood", {P::Mood}, {"MOOD"}},
      {"Original Filename", {P::OriginalFilename}, {"ORIGINALFILENAME", "Z9_ORIGINAL_FILENAME"}},
      {"Preference", {P::Preference}, {"PREFERENCE", "Z9_PREFERENCE"}},
      {"Publisher", {P::Publisher}, {"PUBLISHER", "ORGANIZATION"}},
      {"Situation", {P::Situation}, {"SITUATION", "Z9_SITUATION"}},
      {"Studio", {P::Studio}, {"LOCATION"}},
      {"Tempo", {P::Tempo}, {"TEMPO", "Z9_TEMPO"}},
      {"Original Title", {P::OriginalTitle}, {"ORIGINALTITLE", "Z9_ORIGINAL_TITLE"}},
      {"Original Artist", {P::OriginalArtist}, {"ORIGINALARTIST", "Z9_ORIGINAL_ARTIST"}},
      {"Artist URL", {P::ArtistURL}, {"AUTHORURL"}},
      {"Audio File URL", {P::AudioFileURL}, {"AUDIOFILEURL"}},
      {"Original Lyricist", {P::OriginalLyricist}, {"ORIGINALLYRICIST", "Z9_ORIGINAL_LYRICIST"}},
      {"Language", {P::Language}, {"LANGUAGE", "Z9_LANGUAGE"}},
      {"Part Of Series", {P::PartOfSeries}, {"Z9_PART_OF_SERIES"}},
      {"Subtracks", {P::Subtracks}, {"Z9_SUBTRACKS"}},
      {"Album Subtitle", {P::AlbumSubtitle}, {"ALBUMSUBTITLE", "Z9_ALBUM_SUBTITLE"}},
      {"Album ID", {P::AlbumID}, {"Z9_ALBUM_GUID"}},
      {"Media", {P::Media}, {"SOURCEMEDIA", "SOURCE"}},
      {"Software Settings", {P::SoftwareSettings}, {"ENCODING"}},
      {"Album Artist Sort Order", {P::AlbumArtistSortOrder},
       {"ALBUMARTISTSORT", "ALBUMARTISTSORTORDER", "Z9_ALBUM_ARTIST_SORT_ORDER"}},
      {"Custom 1", {P::Custom1}, {"Z9_CUSTOM_1"}},
      {"Custom 2", {P::Custom2}, {"Z9_CUSTOM_2"}},
      {"Custom 3", {P::Custom3}, {"Z9_CUSTOM_3"}},
      {"Custom 4", {P::Custom4}, {"Z9_CUSTOM_4"}},
      {"Custom 5", {P::Custom5}, {"Z9_CUSTOM_5"}},
      {"Initial Key", {P::InitialKey}, {"INITIALKEY"}},
      {"PUID", {P::PUID}, {"musicip_puid"}},
      {"Content Group Description", {P::ContentGroupDescription},
       {"CONTENTGROUPDESCRIPTION", "CONTENCTGROUPDESCRIPTION", "Z9_CONTENTGROUPDESCRIPTION"}},
      {"Commercial URL", {P::CommercialURL}, {"Z9_COMMERCIAL_URL", "COMMERCIALURL"}},
      {"Radio Station URL", {P::RadioStationURL}, {"RADIOSTATIONURL"}},
      {"Publisher URL", {P::PublisherURL}, {"PUBLISHERURL", "Z9_PUBLISHERURL"}},
      {"Involved Peoples", {P::TIPL}, {"INVOLVEDPEOPLES", "Z9_TIPL"}},
      {"Musician Credits", {P::TMCL}, {"MUSICIANCREDITS", "Z9_TMCL"}},
      {"Owner", {P::Owner}, {"FILEOWNER", "Z9_FILEOWNER"}},
      {"Produced Notice", {P::ProducedNotice}, {"PRODUCEDNOTICE", "Z9_PRODUCEDNOTICE"}},
      {"Catalog Number", {P::CatalogNumber}, {"LABELNO", "CATALOG NUMBER"}},
      {"Multiple Artists", {P::MultipleArtists}, {"Z9_MULTIPLE_ARTISTS"}},
      {"Track Number", {P::CurrentTrack, P::TotalTrack}, {"TRACKNUMBER"}},
      {"CD", {P::CurrentCD, P::TotalCD}, {"DISCNUMBER"}},
      {"Rating", {P::Rating}, {"Z9_RATING"}},
      {"Popularity", {P::Obscure}, {"Z9_OBSCURE"}},
      {"Release Type", {P::ReleaseType}, {"Z9_RELEASE_TYPE"}},
      {"Release Year", {P::ReleaseDate}, {"RELEASEYEAR", "Z9_RELEASE_YEAR"}},
      {"Tagging Time", {P::TaggingTime}, {"Z9_TAGGING_TIME"}},
      {"Recording Year", {P::RecordingDate}, {"DATE"}},
      {"Original Recording Year", {P::OriginalRecordingDate}, {"ORIGYEAR", "Z9_ORIGINAL_DATE"}},
      {"Quality", {P::Quality}, {"Z9_QUALITY"}},
  };
  return entries;
}

} // namespace

TQWJAudioFileVorbisCommentPropertyGetter::TQWJAudioFileVorbisCommentPropertyGetter(TAbstractTagIterator *AIterator)
    : TKeyedPropertyGetter(AIterator, {})
{
  // Every Ogg and FLAC file read makes a getter: the lists made from the definitions file are kept and made
  // again only when the file is another or has changed (appeared, gone, written).
  struct TLists
  {
    QString File;
    QByteArray Stamp;
    std::array<QList<QByteArray>, kTagPropertyCount> Keys;
  };
  static QMutex lock;
  static std::optional<TLists> kept;
  const QString file = DefinitionsFile();
  // Taken before the file is read. If the file is written in between, the lists are kept under the
  // older stamp, and the next getter sees a difference and loads again.
  const QByteArray stamp = FileStamp(file);
  {
    QMutexLocker locker(&lock);
    // The lists are copied while the lock is held, as another thread may be replacing the kept
    // ones.
    if (kept && kept->File == file && kept->Stamp == stamp) {
      for (int p = 0; p < kTagPropertyCount; ++p)
        SetKeys(P(p), kept->Keys[size_t(p)]);
      return;
    }
  }
  try {
    // Loading runs without the lock, so a slow read holds up no other getter. Two threads may then
    // both load, and the later one's lists are kept.
    LoadContentListsFromFile(file);
  } catch (const std::exception &) {
    // ParseURL runs after the lists were emptied, so when it throws, the defaults go into empty
    // lists. They are kept under the file's stamp like any others, and an unreadable file is not
    // parsed again until it changes.
    LoadDefaultContentLists();
  }
  TLists made{file, stamp, {}};
  for (int p = 0; p < kTagPropertyCount; ++p)
    made.Keys[size_t(p)] = Keys(P(p));
  QMutexLocker locker(&lock);
  kept = std::move(made);
}

QString TQWJAudioFileVorbisCommentPropertyGetter::DefinitionsFile()
{
  // The name is appended as it is, so DataPath() has to end with a separator.
  return TagSettings::DataPath() + QStringLiteral("vorbis.xml");
}

void TQWJAudioFileVorbisCommentPropertyGetter::LoadDefaultContentLists()
{
  // Appends to what a list already holds, so the lists must be empty beforehand or names would
  // appear twice. From empty, AlbumSortOrder gets ALBUMSORTORDER and Z9_ASO.
  for (const TVorbisEntry &entry : Entries())
    for (P property : entry.Properties)
      SetKeys(property, Keys(property) + entry.Defaults);
}

void TQWJAudioFileVorbisCommentPropertyGetter::LoadContentListsFromFile(const QString &AFilename)
{
  // Emptied first, because the file replaces the defaults instead of adding to them: an entry it
  // does not mention ends up with no names.
  for (const TVorbisEntry &entry : Entries())
    for (P property : entry.Properties)
      SetKeys(property, {});
  if (!QFile::exists(AFilename)) {
    LoadDefaultContentLists();
    return;
  }
  TxmlParserMS parser;
  const std::unique_ptr<TxmlNode> root = parser.ParseURL(AFilename);
  // Children are counted from 1 here. The first child of the root holds the entries, each with its
  // fields as children; without it the lists stay empty.
  const TxmlNode *entries = root ? root->GetChild(1) : nullptr;
  if (!entries)
    return;
  for (int i = 1; i <= entries->ChildrenCount(); ++i) {
    const TxmlNode *node = entries->GetChild(i);
    const QString name = node->GetAttribute(QStringLiteral("name"));
    QList<QByteArray> fields;
    for (int j = 1; j <= node->ChildrenCount(); ++j)
      fields << node->GetChild(j)->GetAttribute(QStringLiteral("name")).toUtf8();
    // A name that is not in the table is ignored. When two nodes carry the same name, the later
    // one wins, as SetKeys replaces the list. A "Track Number" node sets both CurrentTrack and
    // TotalTrack.
    for (const TVorbisEntry &entry : Entries())
      if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
        for (P property : entry.Properties)
          SetKeys(property, fields);
  }
}

// A positive total from Track wins. Otherwise AOwnKeys are tried in order and the first whole
// number above 0 is taken: with TRACKTOTAL "0" and TOTALTRACKS " 12 " the answer is 12, while text
// such as "12/14" does not convert and is passed over. If none fits, Track's own value goes back.
qint32 TQWJAudioFileVorbisCommentPropertyGetter::TotalOf(TTagProperty AProperty,
                                                        std::initializer_list<const char *> AOwnKeys)
{
  const qint32 total = Track(AProperty).Total;
  if (total > 0)
    return total;
  for (const char *key : AOwnKeys) {
    bool ok = false;
    const qint32 value = GetContentForKey(QByteArray(key)).trimmed().toInt(&ok);
    if (ok && value > 0)
      return value;
  }
  return total;
}

qint32 TQWJAudioFileVorbisCommentPropertyGetter::GetTotalTrack()
{
  // These names are fixed in the code and not part of the table, so the definitions file cannot
  // change them.
  return TotalOf(TTagProperty::TotalTrack, {"TRACKTOTAL", "TOTALTRACKS"});
}

qint32 TQWJAudioFileVorbisCommentPropertyGetter::GetTotalCD()
{
  return TotalOf(TTagProperty::TotalCD, {"DISCTOTAL", "TOTALDISCS"});
}

// Replaces AResult with pieces of one XML document, to be joined in order. It lists the names this
// getter uses now, not the defaults, so loading the result gives the same lists again.
void TQWJAudioFileVorbisCommentPropertyGetter::GetContentLists(QStringList &AResult) const
{
  AResult.clear();
  AResult << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin Vorbis "
                            "Definitions\"><entries>");
  for (const TVorbisEntry &entry : Entries()) {
    AResult << QStringLiteral("<entry name=\"%1\">").arg(TQWJXMLHelper::PrepareXMLString(QLatin1String(entry.Name)));
    // The first property can speak for the entry, since both loaders give all properties of an
    // entry the same list. Names are escaped because those from a definitions file may hold markup
    // characters.
    for (const QByteArray &field : Keys(entry.Properties.front()))
      AResult << QStringLiteral("<field name=\"%1\"/>").arg(TQWJXMLHelper::PrepareXMLString(QString::fromUtf8(field)));
    AResult << QStringLiteral("</entry>");
  }
  AResult << QStringLiteral("</entries></xmldata>");
}

} // namespace tavrin
