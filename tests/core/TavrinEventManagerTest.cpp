/*
 * Checks how the event manager hands a cast to its listeners: in which order, on which thread, and
 * what happens when the list changes meanwhile. Listeners write what they hear to a log, mostly a
 * shared one, so a single comparison shows both who was called and in what order. A cast calls its
 * listeners directly, except that a listener that is a QObject of another thread gets the event
 * through that thread's queue. The manager keeps plain pointers, so a listener must be
 * unregistered before it is freed.
 */
#include "core/events/TavrinBaseEventManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <functional>
#include <stdexcept>
#include <thread>

using namespace tavrin;

namespace {

// A listener that records what it hears as "id:event:value" and can run a step inside each event.
struct Listener : ITavrinEventListener {
  Listener(QString id, QStringList *log) : FId(std::move(id)), FLog(log) {}
  QString ListenerUniqueID() const override { return FId; }
  void OnTavrinEvent(TTavrinEvent e, const QVariant &v, QObject *o) override
  {
    // Logged before Step runs, so an event appears ahead of whatever its step casts, and also when
    // the step throws.
    FLog->append(QStringLiteral("%1:%2:%3").arg(FId, QString::fromLatin1(TavrinEventName(e)), v.toString()));
    LastObject = o;
    // Calling an empty std::function would throw, and many listeners have no step.
    if (Step)
      Step(e);
  }
  QString FId;
  QStringList *FLog;
  QObject *LastObject = nullptr;
  std::function<void(TTavrinEvent)> Step;
};

} // namespace

TEST(TavrinEvent, OrdinalsFollowTheTable)
{
  // The number of an event is its place in the table, so an event put in or taken out shifts all
  // that follow. The rows are spread over the table to catch such a shift.
  const struct {
    TTavrinEvent event;
    int ordinal;
    const char *name;
  } rows[] = {
      {heNone, 0, "heNone"},
      {heRestartMECacheThread, 43, "heRestartMECacheThread"},
      {puOnTimer, 44, "puOnTimer"},
      {albdetDropFiles, 53, "albdetDropFiles"},
      {plToolbarChanged, 74, "plToolbarChanged"},
      {deviceDead, 87, "deviceDead"},
      {qeFileSavedDBE, 94, "qeFileSavedDBE"},
      {dvgBeforeTracklistContentChange, 96, "dvgBeforeTracklistContentChange"},
      {dvgRefreshViews, 106, "dvgRefreshViews"},
      {dvgUpdateSummary, 108, "dvgUpdateSummary"},
      {dvgRefreshLeftSidebarTitle, 118, "dvgRefreshLeftSidebarTitle"},
      {dvgRepaintCaption, 150, "dvgRepaintCaption"},
      {dflClearList, 151, "dflClearList"},
      {apPlayTrack, 178, "apPlayTrack"},
      {cbfFBFolderSelected, 205, "cbfFBFolderSelected"},
      {qbfExecuteSearch, 211, "qbfExecuteSearch"},
      {mibRefresh, 212, "mibRefresh"},
      {mibUpdateFavouritesMenu, 254, "mibUpdateFavouritesMenu"},
  };
  for (const auto &r : rows) {
    EXPECT_EQ(static_cast<int>(r.event), r.ordinal) << r.name;
    EXPECT_STREQ(TavrinEventName(r.ordinal), r.name);
  }
  EXPECT_EQ(TavrinEventCount, 255);
  // Valid ordinals run from 0 to 254; on either side of that the name is a null pointer, not an
  // empty text.
  EXPECT_EQ(TavrinEventName(255), nullptr);
  EXPECT_EQ(TavrinEventName(-1), nullptr);
}

TEST(TavrinEventManager, DeliversInOrderWithValueAndObject)
{
  TTavrinBaseEventManager m;
  QStringList log;
  Listener a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
  m.RegisterListener(&a);
  m.RegisterListener(&b);
  m.RegisterListener(&a); // twice: hears each event twice
  QObject payload;
  m.CastNotification(heUpdateStatusBar, QStringLiteral("x"), &payload);
  m.CastNotification(heNone); // carries nothing: -1
  EXPECT_EQ(log, (QStringList{QStringLiteral("a:heUpdateStatusBar:x"), QStringLiteral("b:heUpdateStatusBar:x"),
                              QStringLiteral("a:heUpdateStatusBar:x"), QStringLiteral("a:heNone:-1"),
                              QStringLiteral("b:heNone:-1"), QStringLiteral("a:heNone:-1")}));
  // The second cast carried no object and replaced the payload noted from the first.
  EXPECT_EQ(b.LastObject, nullptr);
  // Counts registrations, not listeners: two listeners, one of them registered twice, make 3.
  EXPECT_EQ(m.ListenerCount(), 3);
}

TEST(TavrinEventManager, DisabledDropsWithoutReplay)
{
  TTavrinBaseEventManager m;
  QStringList log;
  Listener a(QStringLiteral("a"), &log);
  m.RegisterListener(&a);
  m.SetEnabled(false);
  m.CastNotification(heDatabaseChanged);
  EXPECT_TRUE(log.isEmpty());
  // Switching on again brings nothing back; the event cast in between is lost.
  m.SetEnabled(true);
  EXPECT_TRUE(log.isEmpty());
  m.CastNotification(heFilesAdded, 3);
  EXPECT_EQ(log, QStringList{QStringLiteral("a:heFilesAdded:3")});
}

TEST(TavrinEventManager, Unregistering)
{
  TTavrinBaseEventManager m;
  QStringList log;
  Listener first(QStringLiteral("same"), &log), second(QStringLiteral("same"), &log),
      other(QStringLiteral("Same"), &log);
  // Both listeners write the same id to the log, so only these counters tell which of them was
  // called.
  int firstHeard = 0, secondHeard = 0;
  first.Step = [&](TTavrinEvent) { ++firstHeard; };
  second.Step = [&](TTavrinEvent) { ++secondHeard; };
  m.RegisterListener(&first);
  m.RegisterListener(&other);
  m.RegisterListener(&second);

  // An unknown or empty id is ignored without an error.
  m.UnregisterListener(QStringLiteral("nobody"));
  m.UnregisterListener(QString());
  EXPECT_EQ(m.ListenerCount(), 3);

  m.UnregisterListener(QStringLiteral("same")); // the first only; the match is case-sensitive
  EXPECT_EQ(m.ListenerCount(), 2);
  m.CastNotification(plRepaintList);
  EXPECT_EQ(firstHeard, 0);
  EXPECT_EQ(secondHeard, 1);
  EXPECT_EQ(log, (QStringList{QStringLiteral("Same:plRepaintList:-1"), QStringLiteral("same:plRepaintList:-1")}));

  m.UnregisterAllListeners();
  log.clear();
  m.CastNotification(plRepaintList);
  EXPECT_TRUE(log.isEmpty());
}

TEST(TavrinEventManager, ChangesDuringACast)
{
  TTavrinBaseEventManager m;
  QStringList log;
  Listener a(QStringLiteral("a"), &log), late(QStringLiteral("late"), &log), b(QStringLiteral("b"), &log),
      c(QStringLiteral("c"), &log);

  // Registered during a cast: hears the next cast only.
  a.Step = [&](TTavrinEvent e) {
    // Tied to one event so that the second cast does not register the late listener again.
    if (e == heSettingsChanged)
      m.RegisterListener(&late);
  };
  m.RegisterListener(&a);
  m.CastNotification(heSettingsChanged);
  EXPECT_EQ(log, QStringList{QStringLiteral("a:heSettingsChanged:-1")});
  log.clear();
  m.CastNotification(heUpdateViews);
  EXPECT_EQ(log, (QStringList{QStringLiteral("a:heUpdateViews:-1"), QStringLiteral("late:heUpdateViews:-1")}));

  // Listeners removed during a cast are never called after their removal, and the loop stays in the list.
  m.UnregisterAllListeners();
  log.clear();
  // Removes its own entry, which the cast is just working on, and one the cast has not reached
  // yet.
  a.Step = [&](TTavrinEvent) {
    m.UnregisterListener(QStringLiteral("a"));
    m.UnregisterListener(QStringLiteral("c"));
  };
  m.RegisterListener(&a);
  m.RegisterListener(&b);
  m.RegisterListener(&c);
  m.CastNotification(heRefreshViews);
  EXPECT_FALSE(log.contains(QStringLiteral("c:heRefreshViews:-1")));
  // Only b is left, as both removals took effect during the cast.
  EXPECT_EQ(m.ListenerCount(), 1);
  log.clear();
  m.CastNotification(heRefreshViews);
  EXPECT_EQ(log, QStringList{QStringLiteral("b:heRefreshViews:-1")});
}

TEST(TavrinEventManager, ListenerRegisteredAfterAnEarlierOneLeftDoesNotHearTheCast)
{
  // The first listener leaves and brings in a new one during the same cast: the list shifts under the cast, yet
  // the new one hears only later casts and the one after the first is not skipped.
  TTavrinBaseEventManager m;
  QStringList log;
  Listener a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log), late(QStringLiteral("late"), &log);
  // The list goes from [a, b] to [b] and then to [b, late]. It has two entries again, so a cast
  // that went on at index 1 would call the late listener and skip b.
  a.Step = [&](TTavrinEvent) {
    m.UnregisterListener(QStringLiteral("a"));
    m.RegisterListener(&late);
  };
  m.RegisterListener(&a);
  m.RegisterListener(&b);
  m.CastNotification(heSettingsChanged);
  EXPECT_EQ(log, (QStringList{QStringLiteral("a:heSettingsChanged:-1"), QStringLiteral("b:heSettingsChanged:-1")}));
  log.clear();
  m.CastNotification(heUpdateViews);
  EXPECT_EQ(log, (QStringList{QStringLiteral("b:heUpdateViews:-1"), QStringLiteral("late:heUpdateViews:-1")}));
}

namespace {

// A window-like listener: a QObject living in the main thread that notes the thread it hears each event on.
struct WindowListener : QObject, ITavrinEventListener {
  explicit WindowListener(QString id) : FId(std::move(id)) {}
  QString ListenerUniqueID() const override { return FId; }
  void OnTavrinEvent(TTavrinEvent e, const QVariant &v, QObject *o) override
  {
    Heard.append(QStringLiteral("%1:%2").arg(QString::fromLatin1(TavrinEventName(e)), v.toString()));
    // Noted inside the call, since this is what tells a queued delivery from a direct one.
    Threads.append(QThread::currentThread());
    Objects.append(o);
  }
  QString FId;
  QStringList Heard;
  QList<QThread *> Threads;
  QList<QObject *> Objects;
};

// Runs the main thread's queued calls until the condition holds (at most a few seconds).
bool ProcessUntil(const std::function<bool()> &done)
{
  // A limit in milliseconds, so a lost event makes the test fail instead of hang.
  QDeadlineTimer deadline(5000);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asks once more, because the last round of processing may have met the condition just as the
  // time ran out.
  return done();
}

} // namespace

TEST(TavrinEventManager, AWorkersCastReachesAWindowOnTheWindowsThread)
{
  TTavrinBaseEventManager m;
  WindowListener window(QStringLiteral("window")), gone(QStringLiteral("gone"));
  // Held by a unique_ptr so that it can be destroyed while calls for it are still waiting in the
  // queue.
  auto freed = std::make_unique<WindowListener>(QStringLiteral("freed"));
  std::atomic<QThread *> plainThread{nullptr};
  // Not a QObject, so it belongs to no thread and is called directly on the thread that casts.
  struct Plain : ITavrinEventListener {
    explicit Plain(std::atomic<QThread *> *t) : T(t) {}
    QString ListenerUniqueID() const override { return QStringLiteral("plain"); }
    void OnTavrinEvent(TTavrinEvent, const QVariant &, QObject *) override { T->store(QThread::currentThread()); }
    std::atomic<QThread *> *T;
  } plain(&plainThread);
  m.RegisterListener(&window);
  m.RegisterListener(&gone);
  m.RegisterListener(freed.get());
  m.RegisterListener(&plain);

  QObject kept;
  QThread *worker = nullptr;
  std::thread([&] {
    // A std::thread gets a QThread object from Qt that lasts only as long as the thread. The
    // pointer is therefore just compared later and not used.
    worker = QThread::currentThread();
    m.CastNotification(dvgRefreshViewsFromThread, 7, &kept);
    // Dies when the worker's function ends, so it is gone before join returns and before the main
    // thread handles its queue.
    auto temporary = std::make_unique<QObject>();
    m.CastNotification(heFilesAdded, 3, temporary.get()); // freed before any window hears it
  }).join();
  // Before the main thread runs its queued calls: one listener leaves, one is freed.
  m.UnregisterListener(QStringLiteral("gone"));
  // Has to come before the reset, while the pointer in the manager's list is still good.
  m.UnregisterListener(QStringLiteral("freed"));
  freed.reset();

  ASSERT_TRUE(ProcessUntil([&] { return window.Heard.size() == 2; }));
  EXPECT_EQ(window.Heard, (QStringList{QStringLiteral("dvgRefreshViewsFromThread:7"), QStringLiteral("heFilesAdded:3")}));
  EXPECT_EQ(window.Threads, (QList<QThread *>{QThread::currentThread(), QThread::currentThread()}));
  // The object that is still alive arrives; for the one freed in the meantime the listener gets
  // null and not a dangling pointer.
  EXPECT_EQ(window.Objects, (QList<QObject *>{&kept, nullptr}));
  // This one is still alive but no longer registered, and that alone stops the calls already cast
  // for it.
  EXPECT_TRUE(gone.Heard.isEmpty());
  // Others still hear it at once, on the caster's thread.
  EXPECT_EQ(plainThread.load(), worker);

  // A window hears a cast from its own thread at once, as before.
  window.Heard.clear();
  // The queue is not processed after this, so the event can only have come by a direct call.
  m.CastNotification(heUpdateViews);
  EXPECT_EQ(window.Heard, QStringList{QStringLiteral("heUpdateViews:-1")});
}

TEST(TavrinEventManager, NestedCastsAndFailingListeners)
{
  TTavrinBaseEventManager m;
  QStringList log;
  Listener a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
  a.Step = [&](TTavrinEvent e) {
    // The inner cast uses another event, so the step does not call itself without end.
    if (e == heDatabaseChanged)
      m.CastNotification(heRefreshViews, 7);
    if (e == heReinitPlayer)
      throw std::runtime_error("listener failed");
  };
  m.RegisterListener(&a);
  m.RegisterListener(&b);
  m.CastNotification(heDatabaseChanged);
  // The inner cast runs to its end before the outer one goes on, so b hears heRefreshViews ahead
  // of the heDatabaseChanged that caused it.
  EXPECT_EQ(log, (QStringList{QStringLiteral("a:heDatabaseChanged:-1"), QStringLiteral("a:heRefreshViews:7"),
                              QStringLiteral("b:heRefreshViews:7"), QStringLiteral("b:heDatabaseChanged:-1")}));
  log.clear();
  // The exception passes through to the caster and ends the cast, so b does not hear this event.
  EXPECT_THROW(m.CastNotification(heReinitPlayer), std::runtime_error);
  EXPECT_EQ(log, QStringList{QStringLiteral("a:heReinitPlayer:-1")});
}

TEST(TavrinEventManager, ThreeGlobalManagersAreSeparate)
{
  QStringList log;
  Listener a(QStringLiteral("a"), &log);
  BrowserEventManager().RegisterListener(&a);
  ApplicationEventManager().CastNotification(heUpdateViews);
  MIBEventManager().CastNotification(mibRefresh);
  BrowserEventManager().CastNotification(dvgRefreshViews);
  // The global manager outlives this test, so the local listener must leave before it goes out of
  // scope.
  BrowserEventManager().UnregisterListener(QStringLiteral("a"));
  EXPECT_EQ(log, QStringList{QStringLiteral("a:dvgRefreshViews:-1")});
  EXPECT_EQ(&ApplicationEventManager(), &ApplicationEventManager());
}

TEST(TavrinEventManager, CastsFromThreadsWhileListenersComeAndGo)
{
  // Workers cast while the main thread registers and unregisters: every single list access is locked.
  struct Counter : ITavrinEventListener {
    explicit Counter(QString id) : FId(std::move(id)) {}
    QString ListenerUniqueID() const override { return FId; }
    // Four threads may be in here at once, so the count has to be atomic.
    void OnTavrinEvent(TTavrinEvent, const QVariant &, QObject *) override { Heard.fetch_add(1); }
    QString FId;
    std::atomic<int> Heard{0};
  };
  TTavrinBaseEventManager m;
  Counter stay(QStringLiteral("stay"));
  // The vector holds pointers because a Counter, with its atomic, cannot be moved when the vector
  // grows. The counters also outlive the threads, which are joined below, so a call still running
  // does not meet a freed one.
  std::vector<std::unique_ptr<Counter>> comers;
  for (int i = 0; i < 8; ++i)
    comers.push_back(std::make_unique<Counter>(QString::number(i)));
  m.RegisterListener(&stay);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i)
        m.CastNotification(dvgRefreshViewsFromThread, i);
    });
  // 200 rounds with 8 counters shift the list 1600 times in each direction while the workers cast.
  for (int round = 0; round < 200; ++round)
    for (auto &c : comers) {
      m.RegisterListener(c.get());
      m.UnregisterListener(c->FId);
    }
  for (auto &t : threads)
    t.join();
  // 4 threads with 2000 casts each: the listener that stays must miss none and hear none twice.
  // What the others hear depends on timing and is not checked.
  EXPECT_EQ(stay.Heard.load(), 8000);
}
