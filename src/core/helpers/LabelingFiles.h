#pragma once

// The skins of the HTML views hold no words of their own: each skin folder has a "labeling.xsl" with one
// variable per translated label (T_001, T_002, ...), rewritten from the active translation at every start.

#include <QString>
#include <QStringList>

namespace tavrin {

class TTavrinTranslationEngine;

// The text of a labelling stylesheet for one translation section. Each label is escaped, so any translation
// gives a well-formed stylesheet that shows the text as written.
QString LabelingStylesheet(const TTavrinTranslationEngine &engine, const QString &section);

// The sub-folders of a skins folder that hold the marker file.
QStringList SkinFoldersWith(const QString &skinsFolder, const QString &markerFile);

// Each writes "labeling.xsl" (UTF-8 with a BOM, CR LF) into the skins it serves and raises EFileError when a
// file cannot be written, which stops the writers that follow.
void CreateMIBLabelingFiles(const TTavrinTranslationEngine &engine, const QString &mibSkinsFolder);
void CreateNowPlayingLabelingFile(const TTavrinTranslationEngine &engine, const QString &nowPlayingFolder);
void CreateSummaryLabelingFile(const TTavrinTranslationEngine &engine, const QString &summaryFolder);
void CreateMP3ALabelingFile(const TTavrinTranslationEngine &engine, const QString &mp3aFolder);

} // namespace tavrin
