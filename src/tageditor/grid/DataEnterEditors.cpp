/*
 * Opens the dialog that suits a cell of the data-entry grid and hands the caller's completion
 * callback on to it. EditField chooses the dialog by column key and fetches the artist, album,
 * title or file it needs from the grid's focused row; keys it does not know go to the base class.
 * The results come back through ADone, not as return values.
 */
#include "tageditor/grid/DataEnterEditors.h"

#include "foundation/QWJClassHelperBase.h"
#include "tageditor/dialogs/EditAPICUIForm.h"
#include "tageditor/dialogs/PeopleEditForm.h"
#include "tageditor/dialogs/LyricsEditorForm.h"
#include "tageditor/fn2t/ExtractCustomForm.h"
#include "tageditor/fn2t/FN2TEditTemplateForm.h"
#include "tageditor/subtracks/SubtrackWizardDialog.h"
#include "foundation/JobList.h"
#include "shell/commands/ToolJobChecks.h"

namespace tavrin {

void TProgramDataEnterServices::ExtractCustom(QWidget *AOwner, const QString &AText, TZQFN2TClass &AEngine,
                                              std::function<void(const QString &APattern)> ADone)
{
  TExtractCustomForm::ExtractCustom(AOwner, AText, AEngine, std::move(ADone));
}

void TProgramDataEnterServices::EditFN2TTemplate(QWidget *AOwner, const QString &AFilename, const QString &ATemplate,
                                                 std::function<void(const QString &ATemplate)> ADone)
{
  TFN2TEditTemplateForm::EditTemplate(AOwner, AFilename, ATemplate, std::move(ADone));
}

void TProgramDataEnterServices::EditSubtracks(QWidget *AOwner, const QString &AFilename,
                                              std::function<void(bool, int)> ADone)
{
  // The editor opens only when the job check lets the file through; otherwise nothing is shown
  // here and ADone is not called. The dialog is given the top-level window of AOwner, or null when
  // there is no owner.
  if (ToolFilesFreeOfJobs({AFilename}, jtPendingSubtrack))
    InvokeSubtrackEditor(AFilename, AOwner ? AOwner->window() : nullptr, std::move(ADone));
}

void TProgramDataEnterServices::EditField(QWidget *AOwner, const QString &AKey, const QString &AText,
                                          std::function<void(const QString &AText)> ADone)
{
  auto *frame = qobject_cast<TDataEnterFrame *>(AOwner);
  // An owner that is not a TDataEnterFrame gives row -1. Every later use of frame is behind a test
  // that row is not negative or that frame is set, so that test must stay in front of the access.
  const int row = frame ? frame->FocusedRow() : -1;
  // Reads another column of the focused row, and gives an empty text when there is no row, so the
  // dialogs still open without artist, album or title.
  const auto cell = [frame, row](QStringView AColumn) { return row >= 0 ? frame->Model().GetContent(AColumn, row) : QString(); };
  // Only one branch of this chain runs, which is why several of them may move ADone.
  if (AKey == u"cn_tesmipl" || AKey == u"cn_tesmmcl")
    EditPeopleList(AOwner, AKey == u"cn_tesmmcl" ? TIPLEditMode::emMCL : TIPLEditMode::emIPL, AText, std::move(ADone));
  else if (AKey == u"cn_lyricstesm")
    TLyricsEditorForm::EditLyrics(AOwner, cell(u"cn_artist"), cell(u"cn_album"), AText,
                                  row >= 0 ? frame->RowFile(row) : QString(), cell(u"cn_title"), std::move(ADone));
  else if (AKey == u"cn_attachedpics") {
    // Only for a row of a file whose kind holds pictures; the cell takes the list the editor leaves, whatever
    // the answer (after Cancel the text it began with).
    const QString file = row >= 0 ? frame->RowFile(row) : QString();
    const int column = frame ? frame->Model().ColumnIndexByKey(AKey) : -1;
    // The order matters: a file name that is not empty proves that there is a row and a frame, and
    // only then is the model asked about the cell. An empty name or a lone backslash counts as no
    // file. On this return ADone is not called and the cell keeps its text.
    if (file.isEmpty() || file == u"\\" || column < 0 || frame->Model().CellUnavailable(row, column))
      return;
    // The cell holds the pictures as packed text: it is unpacked for the editor and packed again
    // for ADone.
    TEditAPICUIForm::EditAPIC(AOwner, cell(u"cn_artist"), cell(u"cn_album"), TQWJClassHelperBase::IsM4AFile(file),
                              TAPICManager::FromPacked(AText),
                              [ADone](bool, const TAPICManager &AManager) { ADone(AManager.Packed()); });
  } else if (AKey == u"cn_biography")
    TEditBiographyForm::EditBio(AOwner, cell(u"cn_artist"), AText, std::move(ADone));
  else
    TDataEnterServices::EditField(AOwner, AKey, AText, std::move(ADone));
}

} // namespace tavrin
