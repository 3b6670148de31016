#pragma once

// The common dialog in which a tool saves its settings as a named template, picks one to load, or deletes
// one. Lists the files of the kind's folder whose root id is the kind's.

#include "core/xml/TemplateParser.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin {

class TSaveWizardTemplateDialogForm : public QDialog
{
public:
  TSaveWizardTemplateDialogForm(QWidget *owner, const QString &rootFolder, TTemplateType kind);
  static TSaveWizardTemplateDialogForm *CreateWithType(QWidget *owner, const QString &rootFolder,
                                                       TTemplateType kind)
  {
    return new TSaveWizardTemplateDialogForm(owner, rootFolder, kind);
  }

  // Modal; on OK fileName is the file to write (the caller writes it) and description the edited text.
  static int SaveWizardTemplate(TTemplateType kind, QString &fileName, const QString &rootFolder,
                                QString &description);
  static int LoadWizardTemplate(TTemplateType kind, QString &fileName, const QString &rootFolder,
                                QString &description);
  // The same without an event loop of its own: the dialog opens window-modal over owner and frees itself;
  // done(fileName, description) runs after OK only.
  static TSaveWizardTemplateDialogForm *OpenWizardTemplate(QWidget *owner, TTemplateType kind, bool load,
                                                           const QString &rootFolder, const QString &description,
                                                           std::function<void(const QString &, const QString &)> done);
  // The captions and paths of the templates of a kind's folder (as KindFolder gives it), in name order; reads the
  // files only, so any thread may call it.
  static QList<std::pair<QString, QString>> ReadTemplateList(TTemplateType kind, const QString &folder);
  // Appends, without showing anything, the descriptions ("&" doubled for menus) and paths of the templates.
  static void GetTemplateNames(TTemplateType kind, QStringList &descriptions, QStringList &files,
                               const QString &rootFolder = QString());
  // The kind whose id the file's root carries (only the kinds a tool opens by file); ttUndefined otherwise.
  static TTemplateType GetTemplateType(const QString &fileName);
  static QString GetDescription(const QString &fileName) { return TTemplateParser::GetDescription(fileName); }

  // Save mode (default) or load mode.
  void SetLoadMode(bool load);
  bool LoadMode() const { return FLoadMode; }
  void SetDescription(const QString &description);
  QString Description() const;
  // The file OK would write (save mode) or the selected template (load mode).
  QString ResultFileName() const;
  const QStringList &FileList() const { return FFileList; }
  // Asked before a template is deleted; the default shows a Yes/No box.
  void SetConfirmDelete(std::function<bool(const QString &question)> confirm) { FConfirm = std::move(confirm); }

  QTreeWidget *ListView() const { return FListView; }
  QLineEdit *DescriptionEdit() const { return FDescriptionEdit; }
  QLabel *WarningLabel() const { return FWarningLabel; }
  QLabel *WarningImage() const { return FWarningImage; }
  QPushButton *OKButton() const { return FOKButton; }
  QAction *DeleteAction() const { return FDeleteAction; }

  void FillList();

private:
  void DescriptionChanged();
  void SelectionChanged();
  void DeleteSelected();
  QString SaveFileName() const;

  TTemplateType FKind;
  QString FRootFolder;
  QString FFolder;
  QString FId;
  QStringList FFileList;
  bool FLoadMode = false;
  std::function<bool(const QString &)> FConfirm;

  QTreeWidget *FListView;
  QLabel *FDescriptionLabel;
  QLineEdit *FDescriptionEdit;
  QLabel *FWarningImage;
  QLabel *FWarningLabel;
  QLabel *FHeaderLabel;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
  QPushButton *FDeleteButton;
  QAction *FDeleteAction;
};

} // namespace tavrin
