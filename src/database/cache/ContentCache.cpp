/*
 * Holds one sorted list of values for each key in a map under a single lock, loads and saves the
 * map as XML, and refills it from the database in a worker thread. Every list passes through
 * TContentCacheItem, whose Assign and Add keep the order that Add's binary search needs. The
 * worker replaces one key at a time, then marks the cache populated and saves it; SaveToFile
 * writes nothing without that mark. A load that fails leaves the file's name behind, which a later
 * save uses to move that file out of the way.
 */
#include "database/cache/ContentCache.h"

#include "foundation/Journal.h"
#include "core/helpers/NameCollator.h"
#include "foundation/QWJXMLHelper.h"
#include "core/global/Z9Global.h"
#include "foundation/xmlParserMS.h"
#include "database/DatabaseCommandHelper.h"
#include "platform/fileio/FileReplacer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace tavrin {

// Key names the list in the cache and in the saved file, so lists saved under an old key are not
// found after a change of it. Column goes into the SQL text as it stands. The size is fixed, so
// removing a row without lowering it would leave null pointers for run() to read.
const TContentCacheColumn kContentCacheColumns[32] = {
    {"Synchronizing Album", "cn_album", "album"},
    {"Synchronizing Album Sort Order", "cn_albumsortorder", "albumsortorder"},
    {"Synchronizing Artist", "cn_artist", "artist"},
    {"Synchronizing Artist Sort Order", "cn_artistsortorder", "artistsortorder"},
    {"Synchronizing Band/Orchestra", "cn_bandorch", "band_orch"},
    {"Synchronizing Comment", "cn_comment", "comment"},
    {"Synchronizing Composer", "cn_composer", "composer"},
    {"Synchronizing Conductor", "cn_conductor", "conductor"},
    {"Synchronizing Copyright", "cn_copyright", "copyright"},
    {"Synchronizing Encoded By", "cn_encodedby", "encoded_by"},
    {"Synchronizing Genre", "cn_genre", "genre"},
    {"Synchronizing Lyricist", "cn_lyricist", "lyricist"},
    {"Synchronizing Mood", "cn_mood", "mood"},
    {"Synchronizing Preference", "cn_preference", "preference"},
    {"Synchronizing Produced", "Produced Note", "produced"},
    {"Synchronizing Publisher", "cn_publisher", "publisher"},
    {"Synchronizing Remix", "cn_remix", "remix"},
    {"Synchronizing Part Of Series", "cn_partofseries", "PartOfSeries"},
    {"Synchronizing Album Subtitle", "cn_albumsubtitle", "AlbumSubtitle"},
    {"Synchronizing Situation", "cn_situation", "situation"},
    {"Synchronizing Software Settings", "cn_softwaresettings", "software_settings"},
    {"Synchronizing Subtitle", "cn_subtitle", "subtitle"},
    {"Synchronizing Tempo", "cn_tempo", "tempo"},
    {"Synchronizing Title", "cn_title", "title"},
    {"Synchronizing Title Sort Order", "cn_titlesortorder", "titlesortorder"},
    {"Synchronizing Album Artist Sort Order", "cn_albumartistsortorder", "AlbumArtistSortOrder"},
    {"Synchronizing Album Artist", "cn_albumartist", "AlbumArtist"},
    {"Synchronizing Custom1", "cn_custom1", "Custom1"},
    {"Synchronizing Custom2", "cn_custom2", "Custom2"},
    {"Synchronizing Custom3", "cn_custom3", "Custom3"},
    {"Synchronizing Custom4", "cn_custom4", "Custom4"},
    {"Synchronizing Custom5", "cn_custom5", "Custom5"},
};

bool TContentCacheItem::Add(const QString &AValue)
{
  const QCollator collator = NameCollator();
  const auto less = [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; };
  // Relies on FContents being in this collator's order. With Blues and Rock held, Jazz goes in at
  // index 1, while a second Rock compares equal and is refused.
  const auto at = std::lower_bound(FContents.begin(), FContents.end(), AValue, less);
  if (at != FContents.end() && collator.compare(*at, AValue) == 0)
    return false;
  FContents.insert(at, AValue);
  return true;
}

void TContentCacheItem::Assign(QStringList AValues)
{
  // The sort has to come first, because std::unique drops only equal neighbours: Rock, Blues, Rock
  // becomes Blues, Rock, Rock and then Blues, Rock.
  SortNames(AValues);
  const QCollator collator = NameCollator();
  AValues.erase(std::unique(AValues.begin(), AValues.end(),
                            [&](const QString &a, const QString &b) { return collator.compare(a, b) == 0; }),
                AValues.end());
  FContents = std::move(AValues);
}

TContentCacheManager &TContentCacheManager::GetInstance()
{
  static TContentCacheManager instance;
  return instance;
}

void TContentCacheManager::LoadFromFile(const QString &AFilename)
{
  // Without a file nothing changes, the populated mark included, so the caller can still tell that
  // the cache was not filled.
  if (!QFileInfo::exists(AFilename))
    return;
  TxmlParserMS parser;
  // Parsed before the lock is taken, so that readers wait only while the map is filled.
  const std::unique_ptr<TxmlNode> root = parser.ParseURL(AFilename);
  const TxmlNode *categories = root ? root->ChildByName(QStringLiteral("Categories")) : nullptr;
  QMutexLocker lock(&FLock);
  FCache.clear();
  FIsPopulated = true;
  // Covers both a file that does not parse and one that parses but has no Categories element.
  if (!categories) {
    FUnreadableFile = AFilename;
    AddToLog(QStringLiteral("ContentCacheE: %1 cannot be read: %2").arg(AFilename, parser.ErrorMessage()), elWarning);
    return;
  }
  FUnreadableFile.clear();
  // GetChild counts from 1, so the last child is ChildrenCount() itself.
  for (int i = 1; i <= categories->ChildrenCount(); ++i) {
    const TxmlNode *category = categories->GetChild(i);
    const QString key = category->GetAttribute(QStringLiteral("name"));
    // The first category of a name wins; later ones are logged and skipped.
    if (FCache.count(key)) {
      AddToLog(QStringLiteral("ContentCacheE: duplicate key %1 EListError").arg(key), elInfo);
      continue;
    }
    QStringList values;
    for (int j = 1; j <= category->ChildrenCount(); ++j)
      values << category->GetChild(j)->Value();
    TContentCacheItem &item = FCache[key];
    item.Key = key;
    // The file's own order is not relied on: it may have been edited by hand or saved under
    // another locale, and Add needs the present collator's order.
    item.Assign(std::move(values));
  }
}

void TContentCacheManager::SaveToFile(const QString &AFilename)
{
  const QString file = AFilename.isEmpty() ? Glo()->GetContentManagerFile() : AFilename;
  if (file.isEmpty())
    return;
  // The text is built under the lock but written after its release, so that readers do not wait
  // for the disk write.
  QString text;
  {
    QMutexLocker lock(&FLock);
    // Keeps a cache that was never filled from replacing the lists saved earlier.
    if (!FIsPopulated)
      return;
    const QLatin1String eol("\r\n");
    // The nesting must match what LoadFromFile looks up: Categories under the root, then one
    // element per key with one child per value.
    text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + eol + QStringLiteral("<ContentCache>") + eol +
           QStringLiteral("<Categories>") + eol;
    for (const auto &[key, item] : FCache) {
      // Keys are the program's own, but a file may have brought any text.
      text += QStringLiteral("<Category name=\"%1\">").arg(TQWJXMLHelper::PrepareXMLString(key)) + eol;
      for (const QString &value : item.Contents())
        text += QStringLiteral("<Item>%1</Item>").arg(TQWJXMLHelper::PrepareXMLString(value)) + eol;
      text += QStringLiteral("</Category>") + eol;
    }
    text += QStringLiteral("</Categories>") + eol + QStringLiteral("</ContentCache>") + eol;

    // What could not be read is kept, not overwritten: the user may want it back.
    if (FUnreadableFile == file && QFileInfo::exists(file)) {
      const QString aside =
          file + QStringLiteral(".broken-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
      // QFile::rename does not overwrite an existing target. On failure the save is given up and
      // FUnreadableFile stays set, so the next save tries again.
      if (!QFile::rename(file, aside)) {
        AddToLog(QStringLiteral("SaveContentCache: %1 could not be kept aside as %2; not saved").arg(file, aside),
                 elError);
        return;
      }
      AddToLog(QStringLiteral("SaveContentCache: unreadable %1 kept as %2").arg(file, aside), elWarning);
    }
    FUnreadableFile.clear();
  }
  AddToLog(QStringLiteral("SaveContentCache: ") + file, elInfo);
  try {
    TFileReplaceOptions options;
    options.CreateFolder = true;  // the data folder of a first run may not be there yet
    // The three bytes are the UTF-8 byte order mark. A failure to write is only logged; the caller
    // is not told.
    ReplaceFileContent(file, QByteArray("\xEF\xBB\xBF") + text.toUtf8(), options);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("SaveContentCache: %1").arg(e.Message()), elError);
  }
}

void TContentCacheManager::AddCacheItem(const QString &AKey, const QString &AValue)
{
  QMutexLocker lock(&FLock);
  const auto it = FCache.find(AKey);
  if (it != FCache.end()) {
    it->second.Add(AValue);
    return;
  }
  // The pair \r\n stands first so that it counts as one break and not as two with an empty line
  // between. "Rock\r\nPop\n" splits into Rock, Pop and an empty text, which is removed below. An
  // empty AValue gives a new key without values.
  QStringList lines = AValue.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // A final line break ends the last line; it starts no empty one.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  TContentCacheItem &item = FCache[AKey];
  item.Key = AKey;
  item.Assign(std::move(lines));
}

void TContentCacheManager::GetStrings(const QString &AKey, QStringList &ARes) const
{
  QMutexLocker lock(&FLock);
  const auto it = FCache.find(AKey);
  // Overwrites ARes rather than adding to it, so an unknown key empties what the caller passed.
  ARes = it == FCache.end() ? QStringList() : it->second.Contents();
}

std::optional<TContentCacheItem> TContentCacheManager::FindCacheItem(const QString &AKey) const
{
  QMutexLocker lock(&FLock);
  const auto it = FCache.find(AKey);
  // Tells an unknown key from a key without values, which GetStrings cannot do.
  if (it == FCache.end())
    return std::nullopt;
  return it->second;
}

void TContentCacheManager::ReplaceItem(const QString &AKey, QStringList AValues)
{
  TContentCacheItem fresh;
  fresh.Key = AKey;
  fresh.Assign(std::move(AValues));  // sorted outside the lock
  QMutexLocker lock(&FLock);
  // Leaves the populated mark alone; during a rebuild run() sets it once all the keys are
  // replaced.
  FCache[AKey] = std::move(fresh);
}

bool TContentCacheManager::IsPopulated() const
{
  QMutexLocker lock(&FLock);
  return FIsPopulated;
}

void TContentCacheManager::SetIsPopulated(bool AValue)
{
  QMutexLocker lock(&FLock);
  FIsPopulated = AValue;
}

// Afterwards SaveToFile does nothing until a load or SetIsPopulated(true), so the lists on disk
// survive the clearing.
void TContentCacheManager::Clear()
{
  QMutexLocker lock(&FLock);
  FCache.clear();
  FIsPopulated = false;
  FUnreadableFile.clear();
}

TSyncComboThread::TSyncComboThread(TContentCacheManager &ACCM, QObject *AParent) : TWorkerThread(AParent), FCCM(ACCM) {}

// With a parent, Qt deletes the thread along with it; without one, the caller owns it.
TSyncComboThread *TSyncComboThread::CreateThread(TContentCacheManager &ACCM, QObject *AParent)
{
  return new TSyncComboThread(ACCM, AParent);
}

QString TSyncComboThread::Failure() const
{
  QMutexLocker lock(&FFailureLock);
  return FFailure;
}

void TSyncComboThread::ReportProgress(const QString &AText, int APosition, int AMax)
{
  // Read in the worker without a lock, hence the rule that the handler is set before the start.
  // The queued call carries its own copy of it.
  if (!FUpdateProgressEvent)
    return;
  // Runs in the thread that owns this object (the one showing the progress); the worker goes on at once.
  InvokeQueued(this, [event = FUpdateProgressEvent, AText, APosition, AMax] { event(AText, APosition, AMax); });
}

void TSyncComboThread::run()
{
  {
    QMutexLocker lock(&FFailureLock);
    FFailure.clear();
  }
  try {
    // Made inside the try, so that a failed connection ends up in Failure() like a failed query.
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    const int count = int(std::size(kContentCacheColumns));
    // An interruption is looked at between fields: the ones done keep their new lists and the rest
    // their earlier ones.
    for (int i = 0; i < count && !isInterruptionRequested(); ++i) {
      const TContentCacheColumn &row = kContentCacheColumns[i];
      // The position runs from 0 to 31 of 32, so the handler never gets a full count.
      ReportProgress(QString::fromLatin1(row.ProgressText), i, count);
      // A column name cannot be bound as a query parameter, so it is put into the text; it comes
      // from the constant table.
      auto rs = con->Query(QStringLiteral("SELECT DISTINCT %1 FROM tblDetail").arg(QLatin1String(row.Column)));
      QStringList values;
      for (; !rs->Eof(); rs->MoveNext()) {
        // DISTINCT compares the untrimmed texts, so "Rock" and "Rock " arrive as two rows. They
        // are equal once trimmed, and Assign keeps one.
        const QString value = rs->Field(0).toString().trimmed();
        if (!value.isEmpty())
          values << value;
      }
      FCCM.ReplaceItem(QString::fromLatin1(row.Key), std::move(values));
    }
    if (!isInterruptionRequested()) {
      // Has to come before the save, which returns at once while the cache is not marked
      // populated.
      FCCM.SetIsPopulated(true);
      FCCM.SaveToFile();
    }
  } catch (const std::exception &e) {
    // Lists replaced before the failure stay in the cache, but nothing is saved.
    const QString message = QString::fromUtf8(e.what());
    AddToLog(QStringLiteral("TSyncComboThread: %1").arg(message), elError);
    QMutexLocker lock(&FFailureLock);
    FFailure = message;
  }
}

} // namespace tavrin
