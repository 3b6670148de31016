#pragma once

// The base of every music-information page writer: the character set its XML declaration names and the
// connection it reads through, the caller's or, without one, a connection of its own (read committed) that goes
// with the writer.

#include "database/DatabaseCommandHelper.h"

#include <QString>

namespace tavrin {

class TAbstractRenderClass
{
public:
  TAbstractRenderClass(const QString &ACharSet, TAdoConnection *AConnection);
  virtual ~TAbstractRenderClass() = default;
  TAbstractRenderClass(const TAbstractRenderClass &) = delete;
  TAbstractRenderClass &operator=(const TAbstractRenderClass &) = delete;

  TAdoConnection &Connection() const { return *FConnection; }
  const QString &CharSet() const { return FCharSet; }
  bool CreatedConnection() const { return FCreated; }
  // A "SELECT ..." or "SELECT DISTINCT ..." cut to its first ACount rows as the connection's engine says it (TOP on
  // SQL Server, LIMIT elsewhere).
  QString FirstRows(const QString &ASelect, int ACount) const;

private:
  TConnectionLease FConnection;
  QString FCharSet;
  bool FCreated = false;
};

} // namespace tavrin
