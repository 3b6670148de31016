#pragma once

// The row record of the data-entry grid: per slot a current value, the value before editing and who changed it.
// The column at index i keeps its value in slot i; the top six slots are the row's own and never a column's,
// so a grid holds at most kEditNodeColumns columns.
//
//   TEditNode n;
//   n.Data[kSlotPUID] = QStringLiteral("...");    // the "puid" column shows this slot
//   n.OriginalData[3] = 1999;                      // column 3 before editing
//   n.ChangedBy[3] = cbcManual;

#include "core/global/Z9DataTypes.h"  // TChangedByCommand: who changed a slot since its values were stored

#include <QVariant>

#include <array>

namespace tavrin {

inline constexpr int kEditNodeSlots = 100;
inline constexpr int kEditNodeColumns = 94;  // slots 0 to 93
inline constexpr int kSlotFN2TValid = 94;             // bool: the filename-to-tag template matched the file name
inline constexpr int kSlotFileIndex = 95;             // int: the row's index in the host's file list
inline constexpr int kSlotPUID = 96;                  // text: the acoustic fingerprint id
inline constexpr int kSlotMultipleArtists = 97;       // text: the multiple artists in their stored form
inline constexpr int kSlotHasMultipleArtists = 98;    // bool
inline constexpr int kSlotDetailID = 99;              // int: the database row; 0 for none

struct TEditNode
{
  // An empty value, an integer, a bool or a text.
  std::array<QVariant, kEditNodeSlots> Data;
  std::array<QVariant, kEditNodeSlots> OriginalData;
  TChangeByCommandRow ChangedBy{};
  // The row's check box, where the grid shows check boxes (the audio-CD rows of a ripping window).
  bool Checked = false;
};

} // namespace tavrin
