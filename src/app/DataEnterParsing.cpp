/*
 * Gives the data-entry grid its parsing and its field editors. Cell texts go through an extraction
 * engine that this object owns and creates at the first need; file names go through the engine
 * shared by the program, which is first set back to its default template file. Both kinds of
 * result are flattened into the same list of values. EditField() picks a dialog by column key,
 * feeds it from the focused row and leaves unknown keys to the base class.
 */
#include "app/DataEnterParsing.h"

#include "core/global/Z9Global.h"
#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "tageditor/dialogs/EditAPICUIForm.h"
#include "tageditor/dialogs/PeopleEditForm.h"
#include "tageditor/dialogs/LyricsEditorForm.h"
#include "tagtools/fn2t/ExtractCustomForm.h"
#include "tagtools/fn2t/FN2TEditTemplateForm.h"
#include "services/fn2t/ZQFN2TClass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {

namespace {

// The engine numbers its values from 1 and the list from 0, so Value(3) lands at index 2. The list
// has the same length for every successful result.
QStringList DataEnterParsedValues(const TFN2TResultSet &AResult)
{
  QStringList values;
  for (int i = 1; i <= kFN2TValueCount; ++i)
    values << AResult.Value(i);
  return values;
}

} // namespace

TProgramDataEnterServices::TProgramDataEnterServices(QString AFolder) : FFolder(std::move(AFolder)) {}

TProgramDataEnterServices::~TProgramDataEnterServices() = default;

TZQFN2TClass &TProgramDataEnterServices::ExtractEngine()
{
  // The settings are prepared only once; later calls return the same engine, with the patterns
  // added to it in the meantime.
  if (!FExtract) {
    QString folder = FFolder.isEmpty() ? Glo()->GetFN2TTemplatePath() : FFolder;
    if (!folder.endsWith(u'/'))
      folder += u'/';
    const QString file = folder + QStringLiteral("ExtractDataSettings.xml");
    // The extraction settings start as a copy of the filename-to-tag ones. An existing file is
    // left alone, so later changes to either do not reach the other.
    if (!QFileInfo::exists(file)) {
      QDir().mkpath(folder);
      QFile::copy(folder + QStringLiteral("FilenameToTagSettings.xml"), file);
    }
    FExtract = std::make_unique<TZQFN2TClass>(file);
    FExtract->LoadTemplateFile(file);
    FExtract->SetExtractMode(true);
  }
  return *FExtract;
}

bool TProgramDataEnterServices::ParseByPattern(const QString &AText, const QString &APattern, QStringList &AValues)
{
  // The result is checked before the output is touched: when the pattern does not match, AValues
  // keeps what the caller had in it.
  const TFN2TResultSet result = ExtractEngine().GetResultSetByTemplate(APattern, AText);
  if (!result.Success)
    return false;
  AValues = DataEnterParsedValues(result);
  return true;
}

TZQFN2TClass &TProgramDataEnterServices::FilenameEngine()
{
  TZQFN2TClass &engine = TZQFN2TClass::GetInstance();
  // The instance is shared, so a template file set elsewhere may still be loaded; the empty name
  // takes it back before a file name is parsed.
  if (!engine.TemplateFile().isEmpty())
    engine.LoadTemplateFile(QString());
  return engine;
}

bool TProgramDataEnterServices::ParseFilename(const QString &AFilename, QStringList &AValues, QString &ATemplate)
{
  TZQFN2TClass &engine = FilenameEngine();
  const TFN2TResultSet result = engine.GetResultSet(AFilename);
  if (!result.Success)
    return false;
  // The template must be read after GetResultSet(), since it names the one that this parse settled
  // on.
  ATemplate = engine.ActiveTemplate();
  AValues = DataEnterParsedValues(result);
  return true;
}

void TProgramDataEnterServices::ParseFilenameVerbose(QWidget *AOwner, const QString &AFilename, TParsedCallback ADone)
{
  TZQFN2TClass &engine = FilenameEngine();
  // The callback captures the shared engine and not this object, so a late answer does not depend
  // on this object's lifetime. On failure it passes an empty list, but still the active template.
  engine.GetResultSet(AOwner, AFilename, true, [&engine, done = std::move(ADone)](const TFN2TResultSet &AResult) {
    done(AResult.Success, AResult.Success ? DataEnterParsedValues(AResult) : QStringList(), engine.ActiveTemplate());
  });
}

bool TProgramDataEnterServices::ParseFilenameByTemplate(const QString &AFilename, const QString &ATemplate,
                                                        QStringList &AValues)
{
  // The caller names the template, so the shared engine is used without the reset that
  // FilenameEngine() makes.
  const TFN2TResultSet result = TZQFN2TClass::GetInstance().GetResultSetByTemplate(ATemplate, AFilename);
  if (!result.Success)
    return false;
  AValues = DataEnterParsedValues(result);
  return true;
}

QStringList TProgramDataEnterServices::ExtractPatterns()
{
  return ExtractEngine().Settings().UserDefinedTemplatesList;
}

void TProgramDataEnterServices::ExtractCustom(QWidget *AOwner, const QString &AText,
                                              std::function<void(const QString &APattern)> ADone)
{
  TExtractCustomForm::ExtractCustom(AOwner, AText, ExtractEngine(), std::move(ADone));
}

void TProgramDataEnterServices::EditFN2TTemplate(QWidget *AOwner, const QString &AFilename, const QString &ATemplate,
                                                 std::function<void(const QString &ATemplate)> ADone)
{
  TFN2TEditTemplateForm::EditTemplate(AOwner, AFilename, ATemplate, std::move(ADone));
}

void TProgramDataEnterServices::EditField(QWidget *AOwner, const QString &AKey, const QString &AText,
                                          std::function<void(const QString &AText)> ADone)
{
  // The owner need not be a grid frame. Without one, or without a focused row, the row is -1 and
  // cell() gives empty strings, so the text dialogs still open, only without artist, album or
  // title.
  auto *frame = qobject_cast<TDataEnterFrame *>(AOwner);
  const int row = frame ? frame->FocusedRow() : -1;
  const auto cell = [frame, row](QStringView AColumn) { return row >= 0 ? frame->Model().GetContent(AColumn, row) : QString(); };
  if (AKey == u"cn_tesmipl" || AKey == u"cn_tesmmcl")
    EditPeopleList(AOwner, AKey == u"cn_tesmmcl" ? TIPLEditMode::emMCL : TIPLEditMode::emIPL, AText, std::move(ADone));
  else if (AKey == u"cn_lyricstesm")
    TLyricsEditorForm::EditLyrics(AOwner, cell(u"cn_artist"), cell(u"cn_album"), AText,
                                  row >= 0 ? frame->RowFile(row) : QString(), cell(u"cn_title"), std::move(ADone));
  else if (AKey == u"cn_attachedpics") {
    // Only for a row of a file whose kind holds pictures; the cell takes the list the editor leaves, whatever
    // the answer (after Cancel the text it began with).
    const QString file = row >= 0 ? frame->RowFile(row) : QString();
    // The order of the tests matters: the missing file is ruled out first, which also covers a
    // null frame, and the column is known to exist before CellUnavailable() is asked about it.
    const int column = frame ? frame->Model().ColumnIndexByKey(AKey) : -1;
    if (file.isEmpty() || file == u"\\" || column < 0 || frame->Model().CellUnavailable(row, column))
      return;
    TEditAPICUIForm::EditAPIC(AOwner, cell(u"cn_artist"), cell(u"cn_album"), TQWJClassHelperBase::IsM4AFile(file),
                              TAPICManager::FromPacked(AText),
                              [ADone](bool, const TAPICManager &AManager) { ADone(AManager.Packed()); });
  } else if (AKey == u"cn_biography")
    TEditBiographyForm::EditBio(AOwner, cell(u"cn_artist"), AText, std::move(ADone));
  else
    TDataEnterServices::EditField(AOwner, AKey, AText, std::move(ADone));
}

void TProgramDataEnterServices::AddExtractPattern(const QString &APattern)
{
  // A failed save is logged and goes no further, so the grid that offered the pattern carries on.
  try {
    ExtractEngine().AddUserTemplate(APattern, false);
  } catch (const std::exception &e) {
    // The pattern stays offered for this session; the file keeps what it had.
    AddToLog(QStringLiteral("The extraction patterns could not be saved: %1").arg(QString::fromUtf8(e.what())), elWarning);
  }
}

} // namespace tavrin
