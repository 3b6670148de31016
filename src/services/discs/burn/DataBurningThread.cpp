/*
 * Runs one data disc burn on its own thread, in a fixed order: open the drive, turn the image
 * document into an ISO tree and image, write it, close the session, eject. BuildTree must succeed
 * before Write is tried, since Write burns the image that BuildTree leaves in the tree. Steps go
 * out through Send as progress codes, while error texts go only into FExceptionText and the
 * session. Each path through run ends with bpResult, 1 or 0, after which Succeeded and ErrorText
 * hold the outcome.
 */
#include "services/discs/burn/DataBurningThread.h"

#include "core/global/Z9Global.h"
#include "platform/disc/IsoTree.h"

namespace tavrin {

using namespace disc;

TDataBurningThread::TDataBurningThread(TDriveSource ASource, QObject *AParent)
    : TWorkerThread(AParent), FSource(std::move(ASource))
{
}

TDataBurningThread::~TDataBurningThread()
{
  // The running thread uses the members of this object, so it has to end before they are
  // destroyed.
  wait();
}

void TDataBurningThread::Send(int ACode, std::int64_t AValue, const QString &AText)
{
  Q_EMIT Progress(ACode, AValue, AText);
}

// Only records the text; the caller decides whether the burn stops. A later call replaces the text
// of an earlier one, and after a tolerated failure a text can stand beside a successful burn.
void TDataBurningThread::Fail(const QString &APrefix, const TBurnResult &AResult)
{
  FExceptionText = APrefix + AResult.Text;
  Glo()->Session()->SetBurnErrorString(FExceptionText);
}

// Copies the document into ATree and builds the image, stopping at the first entry that the tree
// refuses. Without a document no entries are added and the volume name is empty.
bool TDataBurningThread::BuildTree(TIsoTree &ATree)
{
  const QString prefix = QStringLiteral("Cannot build image: ");
  if (!ATree.CreateResult().Ok()) {
    Fail(prefix, ATree.CreateResult());
    return false;
  }
  // Depth first from the root, children in tree order.
  struct TStep
  {
    const TImageNode *Node;
    TIsoTree::TItem Item;
  };
  // An explicit stack replaces recursion. Children are pushed in reverse so that they pop in
  // order: for A, B, C the pushes are C, B, A and A comes first. A folder's children land above
  // its siblings, so its whole content is added before the next sibling.
  std::vector<TStep> stack;
  const TImageNode *root = m_doc ? m_doc->_GetRoot() : nullptr;
  if (root)
    for (auto it = root->Children().rbegin(); it != root->Children().rend(); ++it)
      stack.push_back({it->get(), ATree.GetRoot()});
  while (!stack.empty()) {
    const TStep step = stack.back();
    stack.pop_back();
    if (step.Node->Data.IsDirectory) {
      TIsoTree::TItem folder = nullptr;
      const TBurnResult added = ATree.AddFolder(step.Item, step.Node->Text, folder);
      if (!added.Ok()) {
        Fail(prefix, added);
        return false;
      }
      for (auto it = step.Node->Children().rbegin(); it != step.Node->Children().rend(); ++it)
        stack.push_back({it->get(), folder});
    } else {
      Send(bpProcessingFile, 0, step.Node->Data.PathName);
      const TBurnResult added = ATree.AddFile(step.Item, step.Node->Data.PathName, step.Node->Text);
      if (!added.Ok()) {
        Fail(prefix, added);
        return false;
      }
    }
  }
  Send(bpStatusText, 0, QStringLiteral("Building image..."));
  // The image is laid out for the start address in the drive record, which was read before this
  // run and is not asked for again here.
  const TBurnResult built = ATree.BuildImage(FDevice.nextWritableAddress, root ? root->Text : QString(),
                                             QStringLiteral("Publisher"), QStringLiteral("Application"));
  if (!built.Ok()) {
    Fail(prefix, built);
    return false;
  }
  return true;
}

bool TDataBurningThread::Write(TBurnerDrive &ADrive, TIsoTree &ATree)
{
  const TBurnResult ready = ADrive.TestUnitReady();
  if (!ready.Ok()) {
    Fail(QStringLiteral("Unit it not ready: "), ready);
    return false;
  }
  Send(bpStatusText, 0, QStringLiteral("Setting BUP (Buffer Underrun Protection)..."));
  // A failure here is recorded but does not stop the burn; the same holds for the power
  // calibration and the eject below.
  const TBurnResult bup = ADrive.SetBUP(true);
  if (!bup.Ok())
    Fail(QStringLiteral("Cannot set BUP: "), bup);
  // The speed is left alone for a BD-RE whose record says it is not writable; for other discs a
  // refused speed ends the burn.
  if (!(FDevice.disctype == DISC_TYPE_BDRE && !FDevice.isWritable)) {
    const TBurnResult speed = ADrive.SetSpeeds(FastestSpeed, SelectedWriteSpeed(FDevice));
    if (!speed.Ok()) {
      Fail(QStringLiteral("Error setting speed: "), speed);
      return false;
    }
  }
  if (!FDevice.curTestWrite) {
    Send(bpStatusText, 0, QStringLiteral("Sending OPC (Optimal Power Calibration)..."));
    const TBurnResult opc = ADrive.SendOPC();
    if (!opc.Ok())
      Fail(QStringLiteral("Cannot send OPC: "), opc);
  }
  Send(bpStatusText, 0, QStringLiteral("Writing..."));
  const TBurnResult written = ADrive.TrackAtOnceFromTree(ATree, FDevice.curTestWrite, FDevice.allowNextSession);
  if (!written.Ok()) {
    Fail(QStringLiteral("Error during writing inside function StarBurn_CdvdBurnerGrabber_TrackAtOnceFromTree: "),
         written);
    return false;
  }
  // A test write leaves out both the calibration above and the closing of the session.
  if (!FDevice.curTestWrite) {
    Send(bpClosingDisc, 0);
    const TBurnResult closed = ADrive.CloseSession();
    if (!closed.Ok()) {
      Fail(QStringLiteral("Error during writing inside function StarBurn_CdvdBurnerGrabber_CloseSession: "), closed);
      return false;
    }
  }
  Send(bpStatusText, 0, QStringLiteral("Ejecting..."));
  const TBurnResult ejected = ADrive.Eject();
  if (!ejected.Ok())
    Fail(QStringLiteral("Eject failed: "), ejected);
  return true;
}

void TDataBurningThread::run()
{
  FSucceeded = false;
  FExceptionText.clear();
  TBurnResult opened;
  std::unique_ptr<TBurnerDrive> drive = FSource.Open(FDevice.name, opened);
  if (!drive) {
    Fail(QStringLiteral("Cannot create optical drive object. Selected device could be busy: "), opened);
    Send(bpResult, 0);
    return;
  }
  // One message of the drive can yield several progress reports. Capturing this is sound because
  // the drive is local to run and cannot outlive the object.
  drive->SetCallback([this](int ANumber, std::int64_t AFirst, std::int64_t ASecond) {
    for (const TBurnProgress &progress : DataBurnProgressOf(ANumber, AFirst, ASecond))
      Send(progress.Code, progress.Value, progress.Text);
  });
  bool written = false;
  {
    TIsoTree tree;
    written = BuildTree(tree) && Write(*drive, tree);
    // The drive is released while the tree it wrote from still exists, and before bpResult tells
    // the window that the burn is over.
    drive.reset();
  }
  FSucceeded = written;
  Send(bpResult, written ? 1 : 0);
}

} // namespace tavrin
