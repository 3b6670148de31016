/*
 * Keeps a queue of plays in memory and mirrors it in an XML file, adding at the back and removing
 * at the front. The constructor reads the file once; from then on memory leads, and each write
 * puts out the whole list. Methods that use the list after that hold FLock, and WriteLocked
 * expects its caller to hold it, since the mutex cannot be locked twice by one thread. Taking a
 * play has two halves: GetItem(0) copies it and leaves it queued, DeleteFirstEntry removes it.
 */
#include "services/online/lastfm/AudioScrobblerCache.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Paths.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"

#include <QFile>

namespace tavrin {
namespace {

// Written into the root and compared on loading; with another text here, existing files would load
// as empty.
const QString kScrobblerCacheId = QStringLiteral("Tavrin Scrobbler Cache");

QString ScrobblerXml(const QString &AText) { return TQWJXMLHelper::PrepareXMLString(AText); }

} // namespace

void TAudioScrobblerItem::ToXML(QStringList &ALines) const
{
  // Load takes the fields by position, so their order here must match the order there.
  ALines << QStringLiteral("<cache-item>") << QStringLiteral("  <artist>%1</artist>").arg(ScrobblerXml(FArtist))
         << QStringLiteral("  <title>%1</title>").arg(ScrobblerXml(FTitle))
         << QStringLiteral("  <album>%1</album>").arg(ScrobblerXml(FAlbum))
         << QStringLiteral("  <length>%1</length>").arg(FLength)
         << QStringLiteral("  <time-stamp>%1</time-stamp>").arg(ScrobblerXml(FTimeStamp))
         << QStringLiteral("</cache-item>");
}

TAudioScrobblerCache &TAudioScrobblerCache::GetInstance()
{
  // The language runs this initialiser once even when threads call together. The object is never
  // deleted, so it can still be used while other statics are destroyed at exit.
  static TAudioScrobblerCache *instance = [] {
    auto *cache = new TAudioScrobblerCache(TRegTavrin::GetTavrinDataPath() + QStringLiteral("ScrobblerCache.xml"));
    // The submission log covers one run of the program.
    QFile::remove(LastFMLogFilename());
    return cache;
  }();
  return *instance;
}

TAudioScrobblerCache::TAudioScrobblerCache(const QString &AFileName) : FFileName(AFileName) { Load(); }

// Takes no lock: only the constructor calls it, before another thread can know the object.
void TAudioScrobblerCache::Load()
{
  if (!QFile::exists(FFileName))
    return;
  xml::XmlDocument doc;
  if (!doc.LoadOutsideFile(FFileName))
    return;
  const xml::XmlNode root = doc.DocumentElement();
  if (root.IsNull() || root.Attribute(QStringLiteral("id")) != kScrobblerCacheId)
    return;
  // The root's first child is taken as the list, whatever its name.
  const xml::XmlNode entries = root.FirstChildElement();
  for (const xml::XmlNode &node : entries.ChildElements()) {
    // Fields past the fifth are ignored.
    const QList<xml::XmlNode> fields = node.ChildElements();
    if (fields.size() < 5)
      return;  // what was read whole stays
    TAudioScrobblerItem item;
    item.SetArtist(fields[0].Text());
    item.SetTitle(fields[1].Text());
    item.SetAlbum(fields[2].Text());
    bool ok = false;
    // A length that is no number becomes 0 and the play is kept.
    const int length = fields[3].Text().toInt(&ok);
    item.SetLength(ok ? length : 0);
    item.SetTimeStamp(fields[4].Text());
    FCache.push_back(std::move(item));
  }
}

int TAudioScrobblerCache::Count() const
{
  std::lock_guard lock(FLock);
  return int(FCache.size());
}

bool TAudioScrobblerCache::AddItemToCache(const QString &AArtist, const QString &ATitle, const QString &AAlbum,
                                          int ALength, const QDateTime &APlayTime, bool ASave)
{
  if (AArtist.trimmed().isEmpty() || ATitle.trimmed().isEmpty())
    return false;
  // The item is built before the lock is taken, so others wait only for the list change and the
  // write.
  TAudioScrobblerItem item;
  item.SetArtist(AArtist);
  item.SetTitle(ATitle);
  item.SetAlbum(AAlbum);
  item.SetLength(ALength);
  item.SetTimeStamp(FormatTimeStamp(APlayTime));
  std::lock_guard lock(FLock);
  FCache.push_back(std::move(item));
  // If the write raises, the play is already queued and goes out with the next write.
  if (ASave)
    WriteLocked();
  return true;
}

void TAudioScrobblerCache::DeleteFirstEntry()
{
  std::lock_guard lock(FLock);
  // With nothing to remove, the file is not rewritten.
  if (FCache.empty())
    return;
  FCache.erase(FCache.begin());
  WriteLocked();
}

std::optional<TAudioScrobblerItem> TAudioScrobblerCache::GetItem(int AIndex) const
{
  std::lock_guard lock(FLock);
  if (AIndex < 0 || AIndex >= int(FCache.size()))
    return std::nullopt;
  // Returned as a copy, because a reference could dangle once the lock is released and another
  // thread changes the list.
  return FCache[size_t(AIndex)];
}

void TAudioScrobblerCache::SaveToFile()
{
  // Puts out plays that were added with ASave false.
  std::lock_guard lock(FLock);
  WriteLocked();
}

QByteArray TAudioScrobblerCache::FileContent(const std::vector<TAudioScrobblerItem> &AItems)
{
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"%1\">").arg(kScrobblerCacheId)
        << QStringLiteral("<entries>");
  for (const TAudioScrobblerItem &item : AItems)
    item.ToXML(lines);
  lines << QStringLiteral("</entries>") << QStringLiteral("</xmldata>");
  return QByteArrayLiteral("\xEF\xBB\xBF") + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

void TAudioScrobblerCache::WriteLocked()
{
  TFileReplaceOptions options;
  options.CreateFolder = true;
  ReplaceFileContent(FFileName, FileContent(FCache), options);
}

QString TAudioScrobblerCache::FormatTimeStamp(const QDateTime &APlayTime)
{
  // A play at 14:30 in a zone two hours ahead of UTC is stamped 12:30:00. Year first and fixed
  // widths make the stamps sort by time as plain text.
  const QDateTime utc = APlayTime.isValid() ? APlayTime.toUTC() : QDateTime::currentDateTimeUtc();
  return utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TAudioScrobblerCache::LastFMLogFilename()
{
  return paths::WithTrailingSlash(Glo()->GetLogsFolder()) + QStringLiteral("lastfm-log.txt");
}

} // namespace tavrin
