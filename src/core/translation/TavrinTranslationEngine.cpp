#include "core/translation/TavrinTranslationEngine.h"

#include "foundation/Errors.h"
#include "foundation/Journal.h"
#include "core/settings/TavrinSession.h"

#include <QFileInfo>

#include <atomic>

namespace tavrin {

namespace {

std::atomic<const TTavrinTranslationEngine *> GInstance{nullptr};

} // namespace

QString FillTemplate(const QString &ATemplate, const QStringList &AArgs)
{
  QString result;
  result.reserve(ATemplate.size());
  qsizetype next = 0;
  for (qsizetype i = 0; i < ATemplate.size(); ++i) {
    const QChar c = ATemplate[i];
    if (c != QLatin1Char('%') || i + 1 >= ATemplate.size()) {
      result += c;
      continue;
    }
    if (ATemplate[i + 1] == QLatin1Char('%')) {
      result += QLatin1Char('%');
      ++i;
      continue;
    }
    qsizetype j = i + 1;
    while (j < ATemplate.size() &&
           (ATemplate[j].isDigit() || ATemplate[j] == QLatin1Char('.') || ATemplate[j] == QLatin1Char('-')))
      ++j;
    if (j < ATemplate.size() && next < AArgs.size() && QStringLiteral("sdfgux").contains(ATemplate[j].toLower())) {
      result += AArgs[next++];
      i = j;
      continue;
    }
    result += c;
  }
  return result;
}

const TTavrinTranslationEngine &TTavrinTranslationEngine::GetInstance()
{
  static const TTavrinTranslationEngine empty;
  const TTavrinTranslationEngine *e = GInstance.load();
  return e ? *e : empty;
}

void TTavrinTranslationEngine::SetInstance(const TTavrinTranslationEngine *engine)
{
  GInstance.store(engine);
}

void TTavrinTranslationEngine::LoadTranslation(const QString &nativeFile, const QString &languageFile)
{
  AddToLog(QStringLiteral("Native: ") + nativeFile, elInfo);
  AddToLog(QStringLiteral("LanguageFile: ") + languageFile, elInfo);
  if (!QFileInfo(nativeFile).isFile())
    throw EFileError(QStringLiteral("File not found: %1").arg(nativeFile));
  AddToLog(QStringLiteral("Before load native"), elInfo, true);
  FNative.LoadFromFile(nativeFile);
  AddToLog(QStringLiteral("After load native"), elInfo, true);
  if (!languageFile.isEmpty() && QFileInfo(languageFile).isFile()) {
    FLanguage.LoadFromFile(languageFile);
    FLanguageLoaded = true;
  }
  FLoaded = true;
}

const TRTStringCategory *TTavrinTranslationEngine::ChosenSection(const QString &section) const
{
  if (const TRTStringCategory *c = FLanguage.StringsCollection.FindCategory(section))
    return c;
  return FNative.StringsCollection.FindCategory(section);
}

QString TTavrinTranslationEngine::GetSectionString(const QString &section, int index) const
{
  const TRTStringCategory *chosen = ChosenSection(section);
  if (!chosen)
    return QString();
  if (const TRTStringProperty *s = chosen->FindStringByIndex(index))
    return s->Value;
  // Missing from the translation: the native text; missing everywhere: a visible gap.
  const TRTStringCategory *native = FNative.StringsCollection.FindCategory(section);
  if (!native)
    return QString();
  const TRTStringProperty *s = native->FindStringByIndex(index);
  return s ? s->Value : QStringLiteral("<not found>");
}

QString TTavrinTranslationEngine::GetNativeString(const QString &section, int index) const
{
  const TRTStringCategory *native = FNative.StringsCollection.FindCategory(section);
  if (!native)
    return QString();
  const TRTStringProperty *s = native->FindStringByIndex(index);
  return s ? s->Value : QStringLiteral("<not found>");
}

QString TTavrinTranslationEngine::AFEDBEString(int index) const
{
  if (index >= 83 && index <= 87) {
    const TTavrinSession *session = TTavrinSession::GetInstance();
    switch (index) {
    case 83: return session->CustField1();
    case 84: return session->CustField2();
    case 85: return session->CustField3();
    case 86: return session->CustField4();
    default: return session->CustField5();
    }
  }
  return GetSectionString(QStringLiteral("AFEDBEColumns"), index);
}

int TTavrinTranslationEngine::StringCount(const QString &section) const
{
  const TRTStringCategory *c = ChosenSection(section);
  return c ? c->StringCount() : -1;
}

int TTavrinTranslationEngine::StringCountNative(const QString &section) const
{
  const TRTStringCategory *c = FNative.StringsCollection.FindCategory(section);
  return c ? c->StringCount() : -1;
}

QString TTavrinTranslationEngine::GetStringByIndex(const QString &section, int position) const
{
  const TRTStringCategory *c = ChosenSection(section);
  if (!c || position < 0 || position >= c->StringCount())
    return QString();
  return c->Strings[size_t(position)].Value;
}

QString TTavrinTranslationEngine::GetStringByIndexNative(const QString &section, int position) const
{
  const TRTStringCategory *c = FNative.StringsCollection.FindCategory(section);
  if (!c || position < 0 || position >= c->StringCount())
    return QString();
  return c->Strings[size_t(position)].Value;
}

int TTavrinTranslationEngine::GetIndexByName(const QString &section, const QString &text) const
{
  const TRTStringCategory *c = ChosenSection(section);
  if (!c)
    return -1;
  const QString wanted = text.toLower();
  for (int i = 0; i < c->StringCount(); ++i)
    if (c->Strings[size_t(i)].Value.toLower() == wanted)
      return i;
  return -1;
}

QString TTavrinTranslationEngine::GetStringByControlname(const QString &form, const QString &component,
                                                         const QString &property) const
{
  const TRTForm *f = FLanguage.FormCollection.FindForm(form);
  if (!f)
    f = FNative.FormCollection.FindForm(form);
  const TRTComponent *c = f ? f->FindComponent(component) : nullptr;
  const int i = c ? c->PropertyIndexByName(property) : -1;
  return i >= 0 ? c->Properties[size_t(i)].Value : QString();
}

QString TTavrinTranslationEngine::GetNativeStringByControlname(const QString &form, const QString &component,
                                                               const QString &property) const
{
  return GetStringByControlname(form, component, property);
}

QString TTavrinTranslationEngine::LangName() const
{
  return FLanguage.Language.isEmpty() ? FNative.Language : FLanguage.Language;
}

QString TTavrinTranslationEngine::ActiveFilename() const
{
  return FLanguageLoaded ? FLanguage.Filename : FNative.Filename;
}

} // namespace tavrin
