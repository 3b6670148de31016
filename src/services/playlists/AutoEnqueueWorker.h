#pragma once

// The auto-enqueue worker: when the play queue runs short, it chooses tracks from the library by the end mode and
// hands them back as track rows; it never touches the queue. One run on a thread of its own with a connection of
// its own; the result and any error reach the main thread by queued signals. A stop request is honoured between
// draws, so closing the program never waits for a long run.
//
// No SQL text from a setting or a file is run: every condition is built here or by the query engine, with its
// values bound.

#include "core/global/Z9DataTypes.h"
#include "core/helpers/SQLCondition.h"
#include "foundation/WorkerThread.h"
#include "platform/ado/AdoTypes.h"
#include "services/playlists/PLSTrackRow.h"
#include "services/playlists/SimilarTracks.h"

#include <QList>
#include <QThread>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace tavrin {

class TAdoConnection;

struct TAutoEnqueueRequest
{
  TActivePlaylistEndModes EndMode = apemStop;
  int MaximumTracks = 1;
  // -1 no rating condition, else a stored rating 25..255 (modes 4, 5 and 6).
  int MinRating = -1;
  // Volume ids (empty: all volumes; modes 2, 3 and 7).
  QList<int> Volumes;
  // The filter of the random modes 2 and 3 (a condition without "WHERE", values bound).
  TSQLCondition RandomArg;
  QString Artist, Title, Genre;
  int Year = 0;
  int DetailID = -1;
  // The smart playlist of mode 7.
  QString QueryName;
  // Mode 8: the online look-up (none: not available) and the play queue as it was when the run was asked for.
  std::shared_ptr<ISimilarTracksLookup> SimilarTracks;
  TPlayQueueSnapshot Queue;

  // The rating list's index (0 or less: none; 1..10 half stars) as the stored minimum.
  static int UpsizeRating(int AIndex);
  // "3,x,7" -> {3, 7}: entries that are not integers are skipped.
  static QList<int> ParseVolumes(const QString &AText);
  // "(tblVolumes.volume_id=3) OR ..." wrapped in brackets for more than one; empty for none.
  static TSQLCondition VolumeFilter(const QList<int> &AVolumes, const QString &AColumn = QStringLiteral("tblVolumes.volume_id"));
  // The volume filter combined with a condition: " AND (" + condition + ")", or the condition alone.
  static TSQLCondition Combine(const TSQLCondition &AFilter, const TSQLCondition &ACondition);
};

// The draws' generator (SplitMix64): small to seed, where a std::mt19937 spent more on filling its state at the
// first draw of a run than the draws of ten tracks did.
class TDrawRandom
{
public:
  using result_type = quint64;
  explicit TDrawRandom(quint64 ASeed) : FState(ASeed) {}
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return ~result_type(0); }
  result_type operator()()
  {
    quint64 z = (FState += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

private:
  quint64 FState;
};

// The choosing itself, on a connection: used by the worker thread and callable directly.
class TAutoEnqueueChooser
{
public:
  TAutoEnqueueChooser(TAdoConnection &AConnection, TAutoEnqueueRequest ARequest,
                      std::function<bool()> AStopRequested = {});
  // The chosen rows; AError the failure text (empty when none). AHasResult false: nothing to hand on (mode 2
  // without an album, mode 7 without its file, a stop request).
  std::vector<TPLSTrackRow> Choose(QString &AError, bool &AHasResult);
  // The statement a mode runs for its candidates (tests).
  TSQLCondition CandidateSQL();

  static QString NothingFoundText();
  // The tracks of the artists related (relation types 1 to 6 and 99) to an artist of the track, ASelect giving the
  // columns ("SELECT ... ").
  static TSQLCondition RelatedTracks(const QString &ASelect, int ADetailID);

private:
  std::vector<TPLSTrackRow> RandomAlbum(QString &AError, bool &AHasResult);
  std::vector<int> ReadIDs(const TSQLCondition &AIds);
  std::vector<TPLSTrackRow> Draw(const TSQLCondition &AIds, int AMaxCandidates, QString &AError, bool AMessage);
  // Draws from the ids until enough tracks whose files exist are found, AMaxCandidates looked at or none left.
  std::vector<TPLSTrackRow> DrawFrom(std::vector<int> AIds, int AMaxCandidates);
  std::vector<TPLSTrackRow> Related();
  std::vector<TPLSTrackRow> SimilarFromLastFM(QString &AError);
  // The rows of the ids whose files exist, in the order of the ids, read in one statement.
  std::vector<TPLSTrackRow> ExistingTracks(const std::vector<int> &AIDs);
  TSQLCondition ModeCondition(bool &AFixedFrom);
  bool Stop() const { return FStop && FStop(); }

  TAdoConnection &FCon;
  TAutoEnqueueRequest FRequest;
  std::function<bool()> FStop;
  TDrawRandom FRandom;
};

class TAutoEnqueueThread : public TWorkerThread
{
  Q_OBJECT

public:
  TAutoEnqueueThread(TAdoConnectParams AParams, TAutoEnqueueRequest ARequest, QObject *AParent = nullptr);
  ~TAutoEnqueueThread() override;

Q_SIGNALS:
  // Queued to the main thread: the rows chosen (also when none were found), and a failure's text.
  void Chosen(const std::vector<tavrin::TPLSTrackRow> &ARows);
  void Failed(const QString &AText);

protected:
  void run() override;

private:
  TAdoConnectParams FParams;
  TAutoEnqueueRequest FRequest;
};

} // namespace tavrin

Q_DECLARE_METATYPE(std::vector<tavrin::TPLSTrackRow>)
