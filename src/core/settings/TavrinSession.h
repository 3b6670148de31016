#pragma once

#include "foundation/IntegerList.h"
#include "foundation/SessionField.h"
#include "foundation/TagSessionValues.h"
#include "core/global/Z9DataTypes.h"
#include "platform/ado/AdoTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>

class QWidget;

namespace tavrin {

// The process-wide run-time state: command-line switches and probes taken at start, copies of the most-read
// settings, and the flags that windows, views and worker threads share while the program runs.
class TTavrinSession
{
public:
  // The singleton, made on the first call (from the global object's creation) from the process's arguments.
  static TTavrinSession *GetInstance();
  // Frees the singleton at process end (after the global object).
  static void FreeInstance();

  // A session over the given command line; the program has one, made by GetInstance.
  explicit TTavrinSession(const QStringList &arguments);
  TTavrinSession(const TTavrinSession &) = delete;
  TTavrinSession &operator=(const TTavrinSession &) = delete;

#define TAVRIN_SESSION(Type, Name, Start)                                                                      \
  Type Name() const { return F##Name.Get(); }                                                                  \
  void Set##Name(const Type &value) { F##Name.Set(value); }
#include "core/settings/TavrinSessionProperties.inc"
#undef TAVRIN_SESSION
  // The values the tag library reads live below it, in TagSessionValues(); the session reads through.
#define TAVRIN_TAG_SESSION(Type, Name, Start)                                                                  \
  Type Name() const { return TagSessionValues().Name(); }                                                      \
  void Set##Name(const Type &value) { TagSessionValues().Set##Name(value); }
#include "foundation/TagSessionValues.inc"
#undef TAVRIN_TAG_SESSION

  QString MyComputerName() const { return FMyComputerName; }
  uint8_t HoverAlpha() const { return FHoverAlpha; }
  // Always "UTF-8", whatever is assigned.
  QString ActiveCharset() const { return QStringLiteral("UTF-8"); }
  void SetActiveCharset(const QString &) {}

  QWidget *EditControl() const;
  void SetEditControl(QWidget *value);
  TProgressParameters ProgressParameters() const { return FProgressParameters.Get(); }
  void SetProgressParameters(const TProgressParameters &value) { FProgressParameters.Set(value); }
  QByteArray ActiveStream() const { return FActiveStream.Get(); }
  void SetActiveStream(const QByteArray &value) { FActiveStream.Set(value); }

  QStringList AlbumSortPaintExclusions() const { return FAlbumSortPaintExclusions.Get(); }
  // Replaces the exclusions by the lines of the text.
  void SetAlbumSortPaintExclusions(const QString &AContent);
  // Owned; used from the main thread only.
  TIntegerList &DraggedAlbumIDList() { return FDraggedAlbumIDList; }

  QString AllAudioFilesFilter() const;
  static QString IPodAudioFilesFilter();
  bool IsSupportedIpodFile(const QString &AFilename) const;
  bool LastFMCredentialsOK() const;
  bool TrackDetailsIsActive() const { return TracklistViewMode() == tvmDetails; }
  bool AlbumDetailsIsActive() const { return TracklistViewMode() == tvmAlbumDetails; }
  bool AlbumThumbnailsIsActive() const { return TracklistViewMode() == tvmThumbnails; }
  bool CarouselIsActive() const { return TracklistViewMode() == tvmCoverflow; }

  // What the start-up probes found; written to the journal once it exists. Set in the constructor only.
  QString LogString;

  // True when an argument is the switch, with "-" or "/" in front, compared without regard to case.
  static bool FindCmdLineSwitch(const QStringList &arguments, const QString &name);

private:
#define TAVRIN_SESSION(Type, Name, Start) detail::TSessionField<Type> F##Name{Start};
#include "core/settings/TavrinSessionProperties.inc"
#undef TAVRIN_SESSION

  QString FMyComputerName;
  uint8_t FHoverAlpha = 128;
  detail::TSessionField<QPointer<QWidget>> FEditControl{QPointer<QWidget>()};
  detail::TSessionField<TProgressParameters> FProgressParameters{TProgressParameters()};
  detail::TSessionField<QByteArray> FActiveStream{QByteArray()};
  detail::TSessionField<QStringList> FAlbumSortPaintExclusions{QStringList()};
  TIntegerList FDraggedAlbumIDList;
};

} // namespace tavrin
