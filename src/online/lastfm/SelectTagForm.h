#pragma once

// The tag picker: "Select a Tag" with an editable list of the user's Last.fm tags. OK gives the text trimmed and
// keeps it, as typed, among the tags (a tag there already in any letter case is not added twice); Cancel gives
// an empty text and changes nothing.

#include <QDialog>

class QComboBox;

namespace tavrin {

class TASTagManager;

class TSelectTagForm : public QDialog
{
public:
  TSelectTagForm(TASTagManager &ATags, QWidget *AParent = nullptr);

  QComboBox *TagsComboBox() const { return FTagsComboBox; }
  // What OK gives, and the tag kept; empty after Cancel.
  QString Result();

  // Shows the picker modally.
  static QString SelectTag(TASTagManager &ATags, QWidget *AParent = nullptr);

private:
  TASTagManager &FTags;
  QComboBox *FTagsComboBox;
};

// Registers the tool window "LastFmTagTrack": the picker over the user's tags; the tag chosen tags the playing track
// through the Last.fm controller (the pages' LastFMTagItem). Without the online controller it does not open.
void RegisterLastFmTagTrackWindow();

} // namespace tavrin
