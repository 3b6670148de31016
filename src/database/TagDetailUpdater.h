#pragma once

#include "platform/ado/AdoConnection.h"
#include "tags/TagUpdateServices.h"

namespace tavrin {

// The tblDetail row of a tagged file: its new size, time stamp and tag flags stored, its id and play count read,
// on a connection of its own (opened by the thread that first uses it).
class TTagDetailUpdater : public ITagDetailUpdater
{
public:
  explicit TTagDetailUpdater(TAdoConnectParams AParams) : FConnection(std::move(AParams)) {}
  void UpdateDetail(qint32 ADatabaseID, qint64 AFileSize, qint64 AFileTimeStamp, qint32 ATags) override;
  std::optional<qint32> GetDetailIDForFile(const QString &AFilename) override;
  std::optional<qint32> GetPlaycounterForFileByID(qint32 ADetailID) override;

private:
  TAdoConnection FConnection;
};

} // namespace tavrin
