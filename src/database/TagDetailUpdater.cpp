#include "database/TagDetailUpdater.h"

namespace tavrin {

void TTagDetailUpdater::UpdateDetail(qint32 ADatabaseID, qint64 AFileSize, qint64 AFileTimeStamp, qint32 ATags)
{
  FConnection.Execute(QStringLiteral("UPDATE tblDetail SET filesize = ?, file_timestamp = ?, tags = ? WHERE detail_id = ?"),
                      {AFileSize, AFileTimeStamp, ATags, ADatabaseID});
}

} // namespace tavrin
