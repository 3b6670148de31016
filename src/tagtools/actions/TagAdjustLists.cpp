/*
 * Fills the name lists of the action script editor from the language strings and builds the
 * one-line text for an action. A name's position in its list is the value stored in the action, so
 * DescribeTagAction can turn stored numbers back into names through GetFieldByID.
 */
#include "tagtools/actions/TagAdjustLists.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "tagtools/actions/TagAdjustTask.h"

namespace tavrin {

namespace {

// The custom field a native name stands for (1..5), else 0.
int NativeCustomFieldNumber(const QString &ANative)
{
  // "Custom 3" gives 3 in any letter case; "Custom 6" gives 0.
  for (int n = 1; n <= 5; ++n)
    if (ANative.compare(QStringLiteral("Custom %1").arg(n), Qt::CaseInsensitive) == 0)
      return n;
  return 0;
}

QString ActionText(int ANumber, const QStringList &AArgs = {})
{
  return FillTemplate(TTavrinTranslationEngine::GetInstance().ActionManagerStrings(ANumber), AArgs);
}

} // namespace

TTagAdjustNameList::TTagAdjustNameList(const QString &AGroup)
{
  const TTavrinTranslationEngine &texts = TTavrinTranslationEngine::GetInstance();
  const int count = texts.StringCount(AGroup);
  // Strings count from 1 and list positions from 0, so string 1 lands at position 0.
  for (int i = 1; i <= count; ++i)
    FFieldList << texts.GetSectionString(AGroup, i);
}

uint8_t TTagAdjustNameList::GetFieldByName(const QString &AName) const
{
  const qsizetype at = FFieldList.indexOf(AName);
  // A position above 255 would be cut short by the uint8_t, so it counts as not found.
  return at < 0 || at > 255 ? 0 : uint8_t(at);
}

TTagAdjustActionList::TTagAdjustActionList() : TTagAdjustNameList(QStringLiteral("ActionManagerOptions")) {}

TTagFieldsActionList::TTagFieldsActionList() : TTagAdjustNameList(QStringLiteral("ActionManagerTagFields"))
{
  const TTavrinTranslationEngine &texts = TTavrinTranslationEngine::GetInstance();
  // The native name decides, not the displayed one, so the match does not depend on the chosen
  // language. Custom field 1 takes string 83 and field 5 takes string 87.
  for (int i = 0; i < FFieldList.size(); ++i)
    if (const int custom = NativeCustomFieldNumber(texts.GetNativeString(QStringLiteral("ActionManagerTagFields"), i + 1)))
      FFieldList[i] = texts.AFEDBEString(82 + custom);  // the session's custom field names
}

TTagDeleteFieldsList::TTagDeleteFieldsList() : TTagAdjustNameList(QStringLiteral("ActionManagerDeleteTagFields")) {}

QString DescribeTagAction(const TTagActionObject &AAction, const TTagFieldsActionList &AFields,
                          const TTagDeleteFieldsList &ADeleteFields)
{
  const QString field1 = AFields.GetFieldByID(AAction.TagField1);
  const QString field2 = AFields.GetFieldByID(AAction.TagField2);
  // For the two ID3v1 copies this parameter is only a flag: any text means overwrite.
  const bool overwrite = !AAction.StringParam1.isEmpty();
  switch (AAction.Action) {
  case taaAddField: return ActionText(1, {field1, AAction.StringParam1});
  case taaDeleteField: return ActionText(2, {ADeleteFields.GetFieldByID(AAction.DeleteTagField)});
  case taaDeleteTag: {
    // Indexed by the removal kind less one, so kind 1 uses string 3 and kind 7 string 26. Other
    // kinds leave the name empty.
    static const int kTagKindText[] = {3, 4, 5, 6, 7, 8, 26};
    const int kind = AAction.ATagDeleteType;
    return ActionText(9, {kind >= 1 && kind <= 7 ? ActionText(kTagKindText[kind - 1]) : QString()});
  }
  case taaDeleteAllTags: return ActionText(14);
  case taaCapitalize: return ActionText(15);
  case taaSwitchFields: return ActionText(21, {field1, field2});
  case taaCopyID3v2ToID3v1: return ActionText(overwrite ? 10 : 11);
  case taaCopyID3v1ToID3v2: return ActionText(overwrite ? 12 : 13);
  case taaCopyField: return ActionText(22, {field1, field2});
  case taaAppendToField: return ActionText(24, {field1, AAction.Prefix, AAction.Suffix, AAction.StringParam1});
  case taaReplaceText: return ActionText(25, {AAction.StringParam1, AAction.StringParam2, field1});
  case taaCalculateBPM: return ActionText(27);
  case taaCalculatePUID: return ActionText(28);
  case taaAppendToFieldFromField: return ActionText(30, {field1, field2, AAction.Prefix, AAction.Suffix});
  default: return QString();
  }
}

} // namespace tavrin
