#pragma once

// The database track list over the query engine's library of 100,000 tracks (BenchCorpus.h), every track cached
// first, at 1600 x 1000 with the default columns, offscreen: the collection, the list and the frame they paint into,
// shared by the benchmarks that show that list.

#include "BenchCorpus.h"
#include "BenchSettings.h"

#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/TrackDataCache.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tavrin::bench {

inline const QSize kSize(1600, 1000);

inline double HeapInUse()
{
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd);
}

// The process's resident memory: every block counted, the heap's own and what libraries map.
inline double ProcessResident()
{
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// The frame every view paints into, made and touched once: a window's backing store is kept from frame to frame,
// so a new image's first-touch page faults (which fall on one side or the other as the heap happens to stand) are
// not part of a view's paint.
inline QImage &Canvas()
{
  static QImage canvas = [] {
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
  }();
  return canvas;
}

// The 95th percentile of a run's step times.
inline double Percentile95(std::vector<double> AValues)
{
  if (AValues.empty())
    return 0;
  std::sort(AValues.begin(), AValues.end());
  return AValues[size_t(double(AValues.size() - 1) * 0.95)];
}

// A frame of a view of its own size, in a canvas made and touched once (see Canvas).
inline void RenderSized(QWidget &AWidget, QSize ASize)
{
  static QImage canvas;
  if (canvas.size() != ASize) {
    canvas = QImage(ASize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
  }
  QPainter p(&canvas);
  AWidget.render(&p);
}

// Runs the events until ADone, sleeping while none come, as the program's event loop does: processEvents with a
// time limit returns at once when nothing is pending, and a loop of it would take a core from the workers it waits
// for. The timer wakes the loop for a condition no event tells of.
inline void WaitFor(const std::function<bool()> &ADone)
{
  QTimer wake;
  wake.start(2);
  while (!ADone())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct TLibrary
{
  QTemporaryDir Folder;
  std::unique_ptr<TAdoConnection> Main;
  std::vector<int32_t> Ids;         // in the list's order (path, file name)
  std::vector<QStringList> Texts;   // the cells of the default columns, per row
  QStringList Columns;              // the default columns' ids
  std::vector<int> Widths;          // and their widths in the list
  int RowHeight = 0;                // the list's rows' height
  double CacheHeld = 0;
};

inline TLibrary &Library()
{
  static TLibrary *l = [] {
    auto *lib = new TLibrary;
    TAdoConnectParams params;
    params.File = lib->Folder.path() + QStringLiteral("/collection.db");
    {
      TAdoConnection con(params);
      Fill(con, dtAccess);
    }
    TTavrinSession &s = DbSession();
    s.SetDatabaseType(dtAccess);
    s.SetConnectionParams(params);
    s.SetUseCache(true);
    s.SetTracklistViewMode(tvmDetails);
    lib->Main = std::make_unique<TAdoConnection>(params);
    TDatabaseCommandHelper::SetMainConnection(lib->Main.get());
    const double before = HeapInUse();
    bool done = false;
    TDataCacheManager::GetInstance().CacheEntries(
        TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail ORDER BY path, filename")), -1,
        [&] { done = true; });
    WaitFor([&] { return done; });
    lib->CacheHeld = HeapInUse() - before;
    lib->Ids = TDataCacheManager::GetInstance().VisibleIDs();
    return lib;
  }();
  return *l;
}

// The list as the program shows it (registered on the browser event manager when asked, so that a view's events
// reach it): its view, filled once and painted, so that the first fill's id query is not
// measured (the id cache serves a statement the second time, as it does in the program).
struct TList
{
  TLibrary &Lib = Library();  // the collection first: a list reads it as it is made, whichever case runs alone
  std::unique_ptr<TDatabaseBrowserFileListView> View;
  explicit TList(bool ARegister = false)
      : View(TTavrinAbstractBrowserSubViewFrame::CreateView<TDatabaseBrowserFileListView>(ARegister))
  {
    // Painted by render() alone, as the bare views are: nothing paints while the fill runs its events.
    View->resize(kSize);
    // The frame it paints into stands for the window's backing store, which a window has before anything is
    // searched or loaded in it: made here, not in the first timed paint.
    Canvas();
  }
  void Load()
  {
    View->UpdateListViewContents(TSQLCondition());
    WaitFor([&] { return !View->IsLoading(); });
  }
  void Paint()
  {
    QPainter p(&Canvas());
    View->render(&p);
  }
};

} // namespace tavrin::bench
