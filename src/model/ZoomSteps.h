#pragma once
// Zoom steps, the percentages they give for a font and the zoom sliders'
// positions: ten positions for each interval between two steps.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

constexpr int kZoomStepCount = 15;
constexpr int kZoomSliderMax = 10 * kZoomStepCount - 10; // 140
// The zoom menu's preset commands, one per step, and its fit-to-window item.
constexpr unsigned kZoomPresetFirstCommand = 33139;
constexpr unsigned kZoomFitCommand = 32795;

// The fifteen steps; step s means s x 250 / em per cent. count gets 15.
const int* GetZoomSteps(int& count);

// The percentage of a step for a font of em units per em (integer division).
int ZoomStepPercent(int stepIndex, int em);
// A slider position 0..140 as a percentage; halves round away from zero.
int ZoomSliderPositionToPercent(int position, int em);
// A percentage as a slider position 0..140.
int ZoomPercentToSliderPosition(int percent, int em);
// The items of the zoom combo boxes: "%d%%" of each step's percentage.
QStringList ZoomComboItems(int em);
// The percentage a view of that scale shows: integer part of 100 x scale.
int ZoomPercentOfScale(double scale);

// The items of the status bar's zoom menu: each step's percentage with its
// preset command, a separator (id 0) and fit-to-window.
std::vector<std::pair<unsigned, QString>> ZoomMenuItems(int unitsPerEm);
