// Stored queries come from files a user may have been sent: any file is either refused whole or read into
// conditions whose SQL the file database prepares over every table a condition may name.
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "services/query/QueryController.h"
#include "query/QueryTestJoin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static QTemporaryDir dir;
  static TAdoConnection *connection = [] {
    TAdoConnectParams params;
    params.File = dir.filePath(QStringLiteral("fuzz.db"));
    auto *c = new TAdoConnection(params);
    schema::CreateSchema(*c, dtAccess, schema::kCurrentMinor);
    return c;
  }();
  const QString path = dir.filePath(QStringLiteral("query.xml"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  TQueryController controller;
  TQueryContentLimiter limiter;
  if (!controller.LoadQuery(path, limiter))
    return 0;
  TQueryContext context;
  context.Today = QDate(2026, 1, 11);
  for (const bool subtracks : {false, true}) {
    const TSQLCondition c = subtracks ? controller.SearchSQLSubtracks(context) : controller.SearchSQL(context);
    if (c.IsEmpty())
      continue;
    try {
      connection->Query(QStringLiteral("SELECT tblDetail.Detail_ID") + test::AllTablesWithSubtracksFrom(dtAccess) +
                            QStringLiteral(" WHERE (%1) LIMIT 0").arg(c.SQL),
                        c.Values);
    } catch (const EAdoError &e) {
      // An accepted file whose SQL does not prepare is a fault of the reader or the writers.
      qFatal("accepted query gives invalid SQL: %s\n%s", qPrintable(e.Message()), qPrintable(c.SQL));
    }
  }
  return 0;
}
