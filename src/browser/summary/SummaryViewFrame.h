#pragma once

// The "Summary" tab of the right sidebar: a page about what is selected (one track, several tracks, an album,
// an artist, a device track, a file outside the library, or nothing), made from a small XML document and an XSL
// template of the chosen summary skin, shown in the program's web view. Web links open in the user's browser.

#include "browser/summary/SummaryRenderer.h"
#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "core/global/Z9DataTypes.h"

#include <QUrl>
#include <QVariant>

#include <optional>

namespace tavrin {

class TWebView;

class TSummaryViewFrame : public TTavrinAbstractBrowserSubViewFrame, public IBrowserMessageHandlerView
{
  Q_OBJECT

public:
  // Made through CreateView<TSummaryViewFrame>(ARegister).
  TSummaryViewFrame();

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;

  // The album page of the item (no-album page for nothing), when the summary is shown.
  void LoadFromAlbumItem(QObject *AItem);

  // The web view of the pages, made at the first call.
  TWebView *WB();
  QString ActiveFile() const { return FActiveFile; }
  // The skin folder in use, with its "/".
  static QString TemplateFolder();

  // While the main window is asked to close, the page takes no input.
  void SetMessageHandlersEnabled(bool AEnabled) override;

private:

  bool SummaryShown() const;
  void ChangeFile(const QVariant &AValue);
  void ShowSelectionPage(const QVariant &AValue);
  void ShowIPodPage();
  void ShowNotInLibraryPage();
  void ShowEmptyDataPage(const char *ATemplate);
  void ShowItemPage(const std::optional<QString> &AXML, bool AHasItem, const char *AItemTemplate,
                    const char *ANoItemTemplate, const QString &AKind);
  void ShowMultiplePage(const TSelectionStruct &AInfo);
  void RenderFile(const char *ATemplate, const QString &AXMLFile);
  void RenderText(const char *ATemplate, const QString &AXMLText);
  void ShowResult(const TSummaryRenderResult &AResult);
  void ShowNotBuilt(const QString &AKind);
  bool AllowLink(const QUrl &AUrl, bool AMainFrame) const;

  TWebView *FWB = nullptr;
  bool FInputEnabled = true;
  QString FActiveFile;
};

// Registers the view's factory under its view name, "Summary" (from the composition root).
void RegisterSummaryView();

} // namespace tavrin
