/*
 * Keeps the state of the now-playing page and runs one background build at a time. A request
 * either starts a worker through StartBuild or waits in FQueued until OnTimer finds no build
 * running. StartBuild picks the template, fills in what the request left open and starts the
 * worker; ThreadDone later takes the result over in this object's thread. Since the members are
 * touched only in that thread, they need no lock.
 */
#include "services/musicinfo/nowplaying/NowPlayingPage.h"

#include "foundation/Journal.h"
#include "platform/fileio/FileReplacer.h"
#include "services/musicinfo/nowplaying/EARRenderClass.h"

#include <QFileInfo>
#include <QUuid>

namespace tavrin {

namespace {

// The paths below are made by plain joining, so both folders must end with a slash.
QString EarFolder(const QString &AFolder)
{
  return AFolder.endsWith(QLatin1Char('/')) ? AFolder : AFolder + QLatin1Char('/');
}

} // namespace

// The members are initialised in the order of their declaration, so the two folders must stay
// declared ahead of the file names built from them.
TNowPlayingPage::TNowPlayingPage(const QString &ATempFolder, const QString &ATemplateFolder, QObject *AParent)
    : QObject(AParent), FTempFolder(EarFolder(ATempFolder)), FTemplateFolder(EarFolder(ATemplateFolder)),
      FEARXMLFile(FTempFolder + QStringLiteral("ear.xml")), FEARXSLFile(FTemplateFolder + QStringLiteral("nofile.xsl"))
{
}

// Cancel only sets a flag that the build reads between its steps, so wait() can last as long as
// the step under way. FWorker is null once a finished worker has deleted itself.
TNowPlayingPage::~TNowPlayingPage()
{
  if (FWorker) {
    FWorker->Cancel();
    FWorker->wait();
    delete FWorker.data();
  }
}

QString TNowPlayingPage::NewPageName() const
{
  // The "ear_" prefix lets the next build's clean-up find the page, while "ear.xml" has no
  // underscore and is spared by it.
  return FTempFolder + QStringLiteral("ear_") + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".html");
}

namespace {

// Carries no byte order mark, because RenderEmptyEARDocument passes it on as text; the file gets
// its mark in WriteEmptyEARDocument.
QByteArray EmptyEARDocument()
{
  return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<EARData>\r\n</EARData>\r\n");
}

} // namespace

void TNowPlayingPage::WriteEmptyEARDocument()
{
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;
  ReplaceFileContent(FEARXMLFile, QByteArray("\xEF\xBB\xBF") + EmptyEARDocument(), options);
}

void TNowPlayingPage::UpdateNowPlayingData(const TNowPlayingPageRequest &ARequest)
{
  // If B and then C start while A is being built, C overwrites B and B is never built.
  if (FThreadRunning) {
    FQueued = ARequest;  // the newest track waits for the running build
    return;
  }
  StartBuild(ARequest);
}

void TNowPlayingPage::OnTimer()
{
  if (FThreadRunning || !FQueued)
    return;
  // Moving out of an optional leaves it engaged, so without the reset the next free tick would
  // build the emptied request again.
  TNowPlayingPageRequest next = std::move(*FQueued);
  FQueued.reset();
  StartBuild(std::move(next));
}

void TNowPlayingPage::StartBuild(TNowPlayingPageRequest ARequest)
{
  // A file that is gone from the disk counts as nothing playing, even if the library still knows
  // its id.
  const bool missing = ARequest.Track.Filename.isEmpty() || !QFileInfo(ARequest.Track.Filename).isFile();
  if (ARequest.IsEmpty || missing) {
    ARequest.IsEmpty = true;
    FEARXSLFile = FTemplateFolder + QStringLiteral("nofile.xsl");
  } else if (ARequest.Track.ID == -1) {
    FEARXSLFile = FTemplateFolder + QStringLiteral("notindatabase.xsl");
  } else {
    FEARXSLFile = FTemplateFolder + QStringLiteral("ear.xsl");
  }
  try {
    // For a track in the library the worker writes the data file itself; in the other two cases it
    // only renders what is prepared here. A failure returns before FThreadRunning is set, so later
    // requests are not held back.
    if (ARequest.IsEmpty || ARequest.Track.ID == -1)
      WriteEmptyEARDocument();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The now-playing page's data could not be written: ") + QString::fromUtf8(e.what()), elError);
    return;
  }
  FEARHTMLName = NewPageName();
  // Kept in a member because the request is moved into the worker, and ThreadDone needs to know
  // what kind of page was built.
  FBuildingNothing = ARequest.IsEmpty;
  ARequest.HTMLName = FEARHTMLName;
  ARequest.XSLFile = FEARXSLFile;
  ARequest.XMLFile = FEARXMLFile;
  if (ARequest.Track.TempPath.isEmpty())
    ARequest.Track.TempPath = FTempFolder;
  if (!ARequest.Track.Now.isValid())
    ARequest.Track.Now = QDateTime::currentDateTime();
  // Counts up from 1, so each build draws its suggestions from another random sequence.
  ARequest.Seed = ++FSeed;
  if (!ARequest.Connect)
    ARequest.Connect = FConnect;
  // Set before the worker starts and cleared in ThreadDone; in between, new requests go to the
  // queue.
  FThreadRunning = true;
  auto *worker = new TNowPlayingInfoWorkerThread(std::move(ARequest), this,
                                                 [this](const TNowPlayingPageResult &AResult) { ThreadDone(AResult); });
  FWorker = worker;
  worker->start();
}

void TNowPlayingPage::ThreadDone(const TNowPlayingPageResult &AResult)
{
  // Cleared ahead of the early return below, so a dropped result does not block the waiting build.
  FThreadRunning = false;
  if (!AResult.ErrorMessage.isEmpty())
    AddToLog(QStringLiteral("Now-playing page: ") + AResult.ErrorMessage, elInfo);
  // Without a callback the result is compared with its own file name and so passes this test.
  const QString active = FActiveFile ? FActiveFile() : AResult.Filename;
  if (AResult.Filename != active || AResult.HTMLName.isEmpty())
    return;  // another track plays by now, or the build failed: the page stays
  FEARHTMLName = AResult.HTMLName;
  FNothingPlaying = FBuildingNothing;
  FPlayCount = AResult.PlayCount;
  FHolder = AResult.Holder;
  FNowPlayingThumb = AResult.NowPlayingThumb;
  // Called last, when the page name, play count and holder already belong to the new page.
  if (FReady)
    FReady();
}

void TNowPlayingPage::RenderEmptyEARDocument()
{
  try {
    WriteEmptyEARDocument();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The now-playing page's data could not be written: ") + QString::fromUtf8(e.what()), elError);
    return;
  }
  AddToLog(QStringLiteral("RenderEmptyEarXML: ") + FEARXMLFile, elInfo, true);
  FEARXSLFile = FTemplateFolder + QStringLiteral("nofile.xsl");
  AddToLog(QStringLiteral("RenderEmptyEarXSL: ") + FEARXSLFile, elInfo, true);
  TEARRenderClass render(FEARXSLFile, QStringLiteral("UTF-8"));
  render.SetTempDirectory(FTempFolder);
  // From the text written, not the file: a running build makes the file anew meanwhile.
  const QString page = NewPageName();
  FEARHTMLName = render.RenderDocumentFromMemory(QString::fromUtf8(EmptyEARDocument()), page) ? page : NewPageName();
  // Set directly, since no worker and therefore no ThreadDone is involved here.
  FNothingPlaying = true;
}

} // namespace tavrin
