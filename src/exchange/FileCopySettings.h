#pragma once
// The batch copy's filter values kept in the settings (section "Settings"):
// read before its dialog opens, written when the filter dialogs close with OK.

#include "exchange/GlyphTransfer.h"

// The kind stays None; a missing value takes its default.
BatchFilterSettings ReadBatchFilterSettings();
// Writes the thickness and hollow values (not the kind).
void WriteBatchFilterSettings(const BatchFilterSettings& settings);
