#pragma once

// Every text the user sees comes from a language file: the native file holds the complete reference set, an
// optional language file any subset of it. Lookups ask the language file first and fall back to the native
// file, so a partial translation still gives a complete interface. Loaded once at start-up, read-only after
// that: lookups from any thread need no lock.

#include "base/Exception.h"
#include "core/translation/RTTranslationManager.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace tavrin {

TAVRIN_EXCEPTION(ETranslationError, Exception);

// The numbered string sections: one row per lookup function and the section it reads.
#define TAVRIN_TRANSLATION_SECTIONS(X)                                                                         \
  X(MiscString, "Misc Strings")                                                                                \
  X(MIBString, "MIB")                                                                                          \
  X(AudioBrowserString, "AudioBrowser")                                                                        \
  X(RatingString, "Ratings")                                                                                   \
  X(AlbumViewString, "AlbumView")                                                                              \
  X(PlaylistString, "PlaylistDetails")                                                                         \
  X(DBViewsString, "DBViews")                                                                                  \
  X(SynchronizationString, "Synchronization")                                                                  \
  X(AlbumHandlingString, "AlbumHandling")                                                                      \
  X(IPLString, "IPL")                                                                                          \
  X(AudioCDString, "AudioCD")                                                                                  \
  X(SubtrackString, "SubtrackEditor")                                                                          \
  X(SummaryXSL, "SummaryXSL")                                                                                  \
  X(MP3AXSL, "MP3AXSL")                                                                                        \
  X(MPEGAString, "MPEGA")                                                                                      \
  X(ProgressString, "ProgressForm")                                                                            \
  X(PropString, "Properties")                                                                                  \
  X(ViewString, "ViewStrings")                                                                                 \
  X(TagEditorFieldString, "Tag Editor Field Names")                                                            \
  X(AddToDBWizardString, "AddToDBWizard")                                                                      \
  X(TagEditorString, "Tag Editor")                                                                             \
  X(ReleaseTypeString, "Release Types")                                                                        \
  X(MonthString, "Months")                                                                                     \
  X(FRWDialogString, "FRW Dialog Strings")                                                                     \
  X(TranslatedFRWString, "FRW Strings")                                                                        \
  X(StartupString, "Startup")                                                                                  \
  X(CustomViewString, "Custom View")                                                                           \
  X(SettingsString, "SettingsDialog")                                                                          \
  X(SettingsDialogString, "Settings Dialog Strings")                                                           \
  X(CDWString, "CDWriteWizard")                                                                                \
  X(WordReplacerString, "WordReplacer")                                                                        \
  X(NowPlayingString, "NowPlaying")                                                                            \
  X(NowPlayingXSL, "NowPlayingXSL")                                                                            \
  X(ObscureString, "Obscure")                                                                                  \
  X(SynchronizeString, "SynchronizeWizard")                                                                    \
  X(ReportWizardString, "ReportWizard")                                                                        \
  X(FormatString, "Formats")                                                                                   \
  X(PlaylistBrowserString, "PlaylistBrowser")                                                                  \
  X(ChartString, "Chart")                                                                                      \
  X(DataCDString, "DataCD")                                                                                    \
  X(DayString, "Days")                                                                                         \
  X(AlbumVisualFieldString, "AlbumVisualFields")                                                               \
  X(AlbumActiveFieldsString, "AlbumActiveFields")                                                              \
  X(AlbumViewSortFieldsString, "AlbumViewSortFields")                                                          \
  X(AlbumViewGroupFieldsString, "AlbumViewGroupFields")                                                        \
  X(QueryBuilderListFieldsString, "QueryBuilderListFields")                                                    \
  X(QueryBuilderString, "QueryBuilder")                                                                        \
  X(TESMString, "TagEditorSpreadSheet")                                                                        \
  X(ActionManagerOptionString, "ActionManagerOptions")                                                         \
  X(ActionManagerStrings, "ActionManagerStrings")                                                              \
  X(ActionManagerTagFieldsString, "ActionManagerTagFields")                                                    \
  X(ActionDMString, "ActionDM")                                                                                \
  X(ActionManagerDeleteTagFieldsString, "ActionManagerDeleteTagFields")                                        \
  X(RSBString, "RSB")                                                                                          \
  X(AlbumBrowserNameString, "AlbumBrowserNames")                                                               \
  X(DeviceSyncString, "DeviceSync")

// Fills a translated template: each "%d" or "%s" (flags, width and precision allowed, as in "%.2d") takes the
// next argument in order, and "%%" is a percent sign. The wording lives in the language files, so specifiers are
// only counted, never trusted: an argument's own text is never read again, and a specifier with no argument left
// stays as written.
QString FillTemplate(const QString &ATemplate, const QStringList &AArgs);

class TTavrinTranslationEngine
{
public:
  TTavrinTranslationEngine() = default;
  // The engine the global object owns and registered with SetInstance; an empty engine (every lookup empty)
  // before that.
  static const TTavrinTranslationEngine &GetInstance();
  static void SetInstance(const TTavrinTranslationEngine *engine);
  TTavrinTranslationEngine(const TTavrinTranslationEngine &) = delete;
  TTavrinTranslationEngine &operator=(const TTavrinTranslationEngine &) = delete;

  bool Loaded() const { return FLoaded; }
  // Loads the native file (EFileError "File not found: %s" when it is missing) and, when the path names a
  // file, the language file. A file that is not well formed raises ETranslationError.
  void LoadTranslation(const QString &nativeFile, const QString &languageFile);

#define TAVRIN_DECLARE_SECTION(Function, Section)                                                              \
  QString Function(int index) const { return GetSectionString(QStringLiteral(Section), index); }
  TAVRIN_TRANSLATION_SECTIONS(TAVRIN_DECLARE_SECTION)
#undef TAVRIN_DECLARE_SECTION

  // "FRW Strings" from the native file alone.
  QString FRWString(int index) const { return GetNativeString(QStringLiteral("FRW Strings"), index); }
  // The five custom field names (83..87) are the user's, from the session.
  QString AFEDBEString(int index) const;

  QString GetSectionString(const QString &section, int index) const;
  QString GetNativeString(const QString &section, int index) const;
  int StringCount(const QString &section) const;
  int StringCountNative(const QString &section) const;
  // By 0-based position in the section; empty outside it.
  QString GetStringByIndex(const QString &section, int position) const;
  QString GetStringByIndexNative(const QString &section, int position) const;
  int GetIndexByName(const QString &section, const QString &text) const;
  QString GetStringByControlname(const QString &form, const QString &component, const QString &property) const;
  QString GetNativeStringByControlname(const QString &form, const QString &component,
                                       const QString &property) const;
  QString LangName() const;
  QString ActiveFilename() const;

  // Sets the texts of a window, frame or action holder and of everything it holds from the form entry of its
  // object name (language file first, else native file), by object and property names. A value that does not
  // fit its property is written to the journal and skipped; the rest of the window is still translated.
  void Translate(QObject *AComponent) const;
  // The same with the entry of another form name; the component's own caption and hint stay.
  void TranslateByName(QObject *AComponent, const QString &AFormName) const;
  // Sets a property given by its name as the language files spell it (case ignored; Caption and Hint are the
  // text, title or tool tip of the object). Raises ETranslationError when the value does not fit.
  static bool SetPropertyText(QObject *AObject, const QString &AName, const QString &AValue);

  const TRTTranslationManager &NativeManager() const { return FNative; }
  const TRTTranslationManager &LanguageManager() const { return FLanguage; }

private:
  // The language file's section when it has one, else the native file's.
  const TRTStringCategory *ChosenSection(const QString &section) const;
  const TRTForm *FindFormEntry(const QString &name) const;
  void TranslateChildren(QObject *AComponent, const TRTForm &AForm) const;

  TRTTranslationManager FNative;
  TRTTranslationManager FLanguage;
  bool FLanguageLoaded = false;
  bool FLoaded = false;
};

} // namespace tavrin
