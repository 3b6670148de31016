#pragma once

// Turns a page-data XML document into an HTML page with one XSL template file the caller names: the now-playing
// page and the summary pages. The template gets its own folder and the music-information skin's (with "/", and
// escaped for a script string), the character set, the open or closed state of the page sections and whether
// Last.fm is used. Pages are made exclusively, readable by the user only, in the folder the caller sets; a page
// for the web view carries the page scheme's content-security policy. One object renders one page, in whatever
// thread it is in.
//
//   TEARRenderClass render(templateFile, "UTF-8");
//   render.SetTempDirectory(TempFolder());
//   const QString page = render.RenderDocument(xmlFile, QString());   // ".../ear_{GUID}.html", empty on failure

#include "platform/xml/Xml.h"

#include <QList>
#include <QString>

namespace tavrin {

class TEARRenderClass
{
public:
  TEARRenderClass(const QString &ATemplate, const QString &ACharSet);

  QString ErrorMessage() const { return FErrorMessage; }
  QString ActiveTemplate() const { return FActiveTemplate; }
  QString ResourceDirectory() const { return FResourceDirectory; }
  QString TempDirectory() const { return FTempDirectory; }
  void SetTempDirectory(const QString &AFolder);
  // The music-information skin's folder the templates may use (default: the program's active skin).
  void SetMIBSkinFolder(const QString &AFolder)
  {
    FMIBSkinFolder = AFolder;
    FMIBSkinFolderSet = true;
  }
  // Whether the page gets the page scheme's policy and the program's page form (default: on).
  void SetForWebView(bool AValue) { FForWebView = AValue; }

  // The page TempDirectory + APrefix ("ear_" when empty) + a GUID in braces + ".html"; empty on failure, with
  // ErrorMessage saying why.
  QString RenderDocument(const QString &AXMLFile, const QString &APrefix);
  // XML text (empty: "<noalbum></noalbum>") into ADestinationFile, which must not exist yet; false on failure.
  bool RenderDocumentFromMemory(const QString &AXMLText, const QString &ADestinationFile);

  // The template's parameters, in order.
  QList<xml::Attribute> TemplateParameters() const;
  // Backslashes doubled, then an apostrophe before every apostrophe ("'" becomes "\'").
  static QString EscapeForScript(QString AText);

private:
  bool TransformInto(const xml::XmlDocument &ADoc, const QString &ADestinationFile);

  QString FErrorMessage;
  QString FActiveTemplate;
  QString FResourceDirectory;
  QString FTempDirectory;
  QString FCharSet;
  QString FMIBSkinFolder;
  bool FMIBSkinFolderSet = false;
  bool FForWebView = true;
};

} // namespace tavrin
