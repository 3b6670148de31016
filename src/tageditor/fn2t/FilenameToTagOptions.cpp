/*
 * Connects the options dialog's filename-to-tag page with the shared TZQFN2TClass engine. Reading
 * copies the engine's settings into a plain list structure; writing copies that structure back
 * into the same settings and then has the engine save them. The adapter keeps no state of its own,
 * so both directions work on the singleton's live settings.
 */
#include "tageditor/fn2t/FilenameToTagOptions.h"

#include "foundation/Errors.h"
#include "platform/fileio/FileReplacer.h"
#include "shell/options/FilenameToTagSettings.h"
#include "tageditor/fn2t/FN2TEditTemplateForm.h"
#include "services/fn2t/ZQFN2TClass.h"

namespace tavrin {

namespace {

class TEngineFilenameToTagSettings : public IFilenameToTagSettings
{
public:
  TFilenameToTagLists Lists() const override
  {
    const TZQFN2TSettings &s = TZQFN2TClass::GetInstance().Settings();
    TFilenameToTagLists l;
    // The engine keeps this mode as a number and the page as a flag: 1 alone reads as on. A stored
    // 2 would show as off and go back as 0 on the next SetLists.
    l.FullPathParsing = s.FullPathParsing == 1;
    l.GreedyMode = s.GreedyMode;
    l.RemoveList = s.RemoveList;
    l.RemoveEndList = s.RemoveEndList;
    for (const TFN2TReplacementItem &r : s.ReplaceList)
      l.ReplaceList << qMakePair(r.Original, r.Replacement);
    l.UserTemplates = s.UserDefinedTemplatesList;
    return l;
  }
  void SetLists(const TFilenameToTagLists &ALists) override
  {
    TZQFN2TClass &engine = TZQFN2TClass::GetInstance();
    TZQFN2TSettings &s = engine.Settings();
    s.FullPathParsing = ALists.FullPathParsing ? 1 : 0;
    s.GreedyMode = ALists.GreedyMode;
    s.RemoveList = ALists.RemoveList;
    s.RemoveEndList = ALists.RemoveEndList;
    // ALists carries the whole list, so the old pairs go first; without the clear each save would
    // append the pairs again.
    s.ReplaceList.clear();
    for (const auto &[original, replacement] : ALists.ReplaceList)
      s.ReplaceList.push_back({original, replacement});
    s.UserDefinedTemplatesList = ALists.UserTemplates;
    try {
      // The engine already holds the new lists at this point, so a failed write reaches the caller
      // as EFileError but does not bring the former lists back.
      engine.SaveTemplateFile(true);
    } catch (const EFileReplaceError &e) {
      throw EFileError(e.Message());
    }
  }
  void EditTemplate(QWidget *AOwner, const QString &ATemplate, std::function<void(const QString &)> ADone) override
  {
    TFN2TEditTemplateForm::EditTemplate(AOwner, QString(), ATemplate, std::move(ADone));
  }
};

} // namespace

void RegisterFilenameToTagOptions() { SetFilenameToTagSettings(std::make_unique<TEngineFilenameToTagSettings>()); }

} // namespace tavrin
