#include "services/dbadmin/backup/StandardDBConverter.h"

#include "core/files/ExternalApplicationManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/PasswordProtection.h"
#include "core/settings/RegTavrin.h"
#include "database/cache/ContentCache.h"
#include "foundation/Journal.h"
#include "platform/mdb/MdbExport.h"
#include "services/dbadmin/RecentDBManager.h"

#include <QElapsedTimer>

#include <functional>

namespace tavrin {

const std::vector<TTransferTableItem> &TStandardDBConverter::TransferTables()
{
  static const std::vector<TTransferTableItem> tables = [] {
    const char *const pairs[][2] = {
        {"cn_album", "tblAlbums"},           {"cn_albumsortorder", "tblAlbumSortNames"},
        {"cn_artist", "tblArtists"},         {"cn_artistsortorder", "tblArtistSortNames"},
        {"cn_bandorch", "tblBands"},         {"cn_comment", "tblComments"},
        {"cn_composer", "tblComposers"},     {"cn_conductor", "tblConductors"},
        {"cn_copyright", "tblCopyrights"},   {"cn_encodedby", "tblEncodedBy"},
        {"cn_genre", "tblGenres"},           {"cn_lyricist", "tblLyricists"},
        {"cn_mood", "tblMoods"},             {"cn_preference", "tblPreferences"},
        {"Produced Note", "tblProduced"},    {"cn_publisher", "tblPublishers"},
        {"cn_remix", "tblRemixes"},          {"cn_partofseries", "tblSeries"},
        {"cn_albumsubtitle", "tblSetSubtitles"}, {"cn_situation", "tblSituations"},
        {"cn_softwaresettings", "tblSoftwareSettings"}, {"cn_subtitle", "tblSubtitles"},
        {"cn_tempo", "tblTempos"},           {"cn_title", "tblTitles"},
        {"cn_titlesortorder", "tblTitleSortNames"}, {"cn_albumartistsortorder", "tblAlbumArtistSO"},
        {"cn_albumartist", "tblAlbumArtist"}, {"cn_custom1", "tblCustom"},
        {"cn_artist_functions", "tblArtistCommands"}};
    std::vector<TTransferTableItem> list;
    for (const auto &pair : pairs)
      list.push_back({QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1])});
    return list;
  }();
  return tables;
}

namespace {

TDatabaseType LegacyEngine(const QString &AType)
{
  bool ok = false;
  switch (AType.toInt(&ok)) {
  case 0: return ok ? dtAccess : dtUndefined;
  case 1: return dtMSSQL;
  case 3: return dtMySQL;
  default: return dtUndefined;
  }
}

// A step's save: its failure is logged and the move goes on with the next step.
void SaveLogged(const std::function<void()> &ASave)
{
  try {
    ASave();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("ConvertStandardDB: ") + QString::fromUtf8(e.what()), elError);
  }
}

} // namespace

void TStandardDBConverter::ConvertStandardDB(const QString &AFile, const QString &ARecentFile,
                                             const QString &AMdbExport)
{
  TMdbExport mdb(AMdbExport);
  AddToLog(QStringLiteral("Starting conversion"));
  QElapsedTimer elapsed;
  elapsed.start();

  AddToLog(QStringLiteral("ContentCache"));
  TContentCacheManager &cache = TContentCacheManager::GetInstance();
  for (const TTransferTableItem &item : TransferTables()) {
    const std::optional<TMdbTable> table = mdb.ReadTable(AFile, item.TableName);
    if (!table) {
      AddToLog(QStringLiteral("ConvertStandardDB: ") + mdb.Error(), elWarning);
      continue;
    }
    for (const QStringList &row : table->Rows)
      if (!row.isEmpty())
        cache.AddCacheItem(item.Key, row.first());
  }
  SaveLogged([&] { cache.SaveToFile(); });
  AddToLog(QStringLiteral("ContentCache Done"));

  AddToLog(QStringLiteral("DBPics"));
  if (const std::optional<TMdbTable> table = mdb.ReadTable(AFile, QStringLiteral("tblDBPicsExclude")))
    Glo()->Reg()->SetDBPicsExcludeList(table->Rows.empty() || table->Rows.front().isEmpty() ? QString()
                                                                                            : table->Rows.front().first());
  else
    AddToLog(QStringLiteral("ConvertStandardDB: ") + mdb.Error(), elWarning);

  AddToLog(QStringLiteral("External applications"));
  if (const std::optional<TMdbTable> table = mdb.ReadTable(AFile, QStringLiteral("tblAppLinks"))) {
    TExternalApplicationManager &apps = TExternalApplicationManager::GetInstance();
    for (const QStringList &row : table->Rows)
      apps.AddItem(table->Value(row, QStringLiteral("AppName")), table->Value(row, QStringLiteral("AppPath")),
                   table->Value(row, QStringLiteral("isdefault")) == QLatin1String("1"),
                   table->Value(row, QStringLiteral("AppParams")));
    SaveLogged([&] { apps.SaveToFile(); });
  } else {
    AddToLog(QStringLiteral("ConvertStandardDB: ") + mdb.Error(), elWarning);
  }

  AddToLog(QStringLiteral("Databases"));
  if (const std::optional<TMdbTable> table = mdb.ReadTable(AFile, QStringLiteral("tblDatabases"))) {
    // The file's list is replaced, not merged.
    TRecentDBManager recent(ARecentFile);
    for (const QStringList &row : table->Rows) {
      TRecentDBItem item;
      item.DatabaseType = LegacyEngine(table->Value(row, QStringLiteral("database_type")));
      if (item.DatabaseType == dtUndefined)
        continue;
      item.Path = table->Value(row, QStringLiteral("database_path"));
      item.Filename = table->Value(row, QStringLiteral("database_filename"));
      item.IsActive = table->Value(row, QStringLiteral("database_is_active")) == QLatin1String("1");
      item.LastAccessed = TRecentDBManager::ReadDateTime(table->Value(row, QStringLiteral("database_last_time")));
      item.User = table->Value(row, QStringLiteral("database_user"));
      // The old protected form, turned back; the list stores it again in the current form.
      item.Password = TPasswordProtection::EncryptDecryptPassword(table->Value(row, QStringLiteral("database_password")));
      item.Port = table->Value(row, QStringLiteral("database_port")).toInt();
      recent.AppendItem(item);
    }
    SaveLogged([&] { recent.SaveToFile(); });
  } else {
    AddToLog(QStringLiteral("ConvertStandardDB: ") + mdb.Error(), elWarning);
  }
  AddToLog(QStringLiteral("Conversion Done"));
  AddToLog(QStringLiteral("STDDBCov: %1").arg(elapsed.elapsed()), elInfo, true);
}

} // namespace tavrin
