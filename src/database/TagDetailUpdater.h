#pragma once

#include "platform/ado/AdoConnection.h"
#include "tags/TagUpdateServices.h"

namespace tavrin {

// Stores a tagged file's new size, time stamp and tag flags in its tblDetail row, on a connection of its own
// (opened by the thread that first uses it).
class TTagDetailUpdater : public ITagDetailUpdater
{
public:
  explicit TTagDetailUpdater(TAdoConnectParams AParams) : FConnection(std::move(AParams)) {}
  void UpdateDetail(qint32 ADatabaseID, qint64 AFileSize, qint64 AFileTimeStamp, qint32 ATags) override;

private:
  TAdoConnection FConnection;
};

} // namespace tavrin
