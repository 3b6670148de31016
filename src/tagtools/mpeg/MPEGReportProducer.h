#pragma once

// Turns an analysis report into the HTML page the analyser shows (through "mpega.xsl" and the translated
// "labeling.xsl" of the analyser's template folder), and writes the small page of a tested FLAC file.

#include <QString>

namespace tavrin {

struct TFLACReportData
{
  bool HasError = false;
  QString Error;
  QString State;
};

class TMPEGReportProducer
{
public:
  // Writes the page as UTF-8 (signature, CR LF) under ADefaultFilename through a temporary file; returns that
  // name, or an empty text on any failure (a malformed report included), with no page written.
  static QString CreateReport(const QString &AInData, const QString &ADefaultFilename);
  static QString CreateFLACReport(const TFLACReportData &AData, const QString &ADefaultFilename);
  // Makes sure the stylesheet (and its labels) exist in the analyser's template folder; returns its text.
  static QString LoadXSLFromResource(const QString &AName, const QString &ASection);
  // The folder the stylesheet lives in (with a trailing slash); tests may point it elsewhere.
  static QString TemplateFolder();
  static void SetTemplateFolder(const QString &AFolder);
};

} // namespace tavrin
