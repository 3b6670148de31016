#include "database/TagDetailUpdater.h"

namespace tavrin {

namespace {

// The first column of the first row; none without a row (a NULL value reads 0).
std::optional<qint32> FirstNumber(TAdoConnection &AConnection, const QString &ASql, const QVariantList &AValues)
{
  const std::unique_ptr<TAdoRecordset> rows = AConnection.Query(ASql, AValues);
  if (rows->Eof())
    return std::nullopt;
  return rows->Field(0).toInt();
}

} // namespace

void TTagDetailUpdater::UpdateDetail(qint32 ADatabaseID, qint64 AFileSize, qint64 AFileTimeStamp, qint32 ATags)
{
  FConnection.Execute(QStringLiteral("UPDATE tblDetail SET filesize = ?, file_timestamp = ?, tags = ? WHERE detail_id = ?"),
                      {AFileSize, AFileTimeStamp, ATags, ADatabaseID});
}

std::optional<qint32> TTagDetailUpdater::GetDetailIDForFile(const QString &AFilename)
{
  // Rows keep the folder without its closing "/" and the name apart.
  const qsizetype slash = AFilename.lastIndexOf(QLatin1Char('/'));
  return FirstNumber(FConnection, QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ? AND filename = ?"),
                    {AFilename.left(qMax<qsizetype>(slash, 0)), AFilename.mid(slash + 1)});
}

std::optional<qint32> TTagDetailUpdater::GetPlaycounterForFileByID(qint32 ADetailID)
{
  return FirstNumber(FConnection, QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE detail_id = ?"), {ADetailID});
}

} // namespace tavrin
