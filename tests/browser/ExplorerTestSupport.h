#pragma once

// What the music explorer's tests share: the child of a node by its caption, and the explorer's surroundings
// over a test library.

#include "browser/explorer/CustomBrowserViewFrame.h"
#include "database/DatabaseCommandHelper.h"
#include "query/QueryTestLibrary.h"

#include <QAbstractItemModel>
#include <QString>

namespace tavrin::test {

inline QModelIndex ChildByCaption(const QAbstractItemModel &AModel, const QModelIndex &AParent, const QString &ACaption)
{
  for (int row = 0; row < AModel.rowCount(AParent); ++row)
    if (AModel.index(row, 0, AParent).data().toString() == ACaption)
      return AModel.index(row, 0, AParent);
  return QModelIndex();
}

// The worker's connections and the main reads on the library, its engine and the test texts, two mount points.
inline TCustomBrowserEnvironment BrowsingEnvironment(TQueryTestLibrary &ALib)
{
  TCustomBrowserEnvironment env;
  const TAdoConnectParams params = ALib.Params();
  env.OpenWorkerConnection = [params] { return TConnectionLease::Own(std::make_unique<TAdoConnection>(params)); };
  TQueryTestLibrary *lib = &ALib;
  env.MainConnection = [lib] { return &lib->Connection(); };
  const TDatabaseType engine = ALib.Type();
  env.Context = [engine] {
    TExplorerContext c;
    c.Engine = engine;
    c.Translation = &TestTranslation();
    c.VariousArtists = QStringLiteral("Various Artists");
    c.CustomFieldNames = {"C1", "C2", "C3", "C4", "C5"};
    return c;
  };
  env.MountPoints = [] { return QStringList{QStringLiteral("/media/usb"), QStringLiteral("/")}; };
  return env;
}

} // namespace tavrin::test
