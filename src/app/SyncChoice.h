#pragma once
// Choosing which running copies, or which windows of the sibling editor,
// follow the character shown here. Copies are found through their records;
// a copy whose record is gone is dropped from the lists.

#include <cstdint>
#include <vector>

class QWidget;

enum class SyncTarget { Copies, Siblings };

// Opens the choice for the list of that target and replaces the list on OK;
// says so when there is nobody to choose.
void ChooseSyncWindows(QWidget* parent, SyncTarget target);

// Cuts the document shell's two lists down to the windows whose records are
// still there; returns the windows dropped.
std::vector<uint32_t> PruneSyncLists();
