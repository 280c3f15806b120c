#pragma once
// The settings of the thickness and hollow filters as their dialogs edit
// them. The document keeps them in its editing settings (value names
// "FilterEnvThickness_*" and "FilterEnvOutline_*" of section "Settings").

struct ThicknessFilterSettings {
    int valueX = 5; // -100..100
    int valueY = 5; // -100..100
    bool modifySize = false;
    bool showWhenDo = false;
    // The batch copy shows the dialog with the show-first box locked.
    bool showWhenDoLocked = false;
};

struct HollowFilterSettings {
    int width = 5; // 1..100
    bool modifySize = false;
    bool showWhenDo = false;
    bool showWhenDoLocked = false;
};
