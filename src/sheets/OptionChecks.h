#pragma once
// The editing-options pages' checks and hints, apart from their widgets:
// the range message of a number, the data-range order, and the size the
// screen's DPI gives the tool-bar buttons.

#include "model/EditOptionValues.h"

#include <QString>

#include <optional>

// "%1 から %2 までの整数を入力してください。" when the value is outside.
QString CheckOptionRange(int value, OptionRange range);
// A stored value as a page shows it: the nearest value of the range, so that
// a settings file edited by hand cannot show a number the page then refuses.
int ClampToOptionRange(int value, OptionRange range);
// The grid page: grid size 1..100, smallest spacing 2..100.
QString CheckGridPage(const EditOptionValues& values);
// The data-range page: each limit in range, then minimum ≤ maximum on both axes.
QString CheckDataRangePage(const std::array<int, 4>& pointLimit);
// The real-body page: each distance in range.
QString CheckRealBodyPage(const std::array<int, 4>& offsets);
// "（小）", "（中）", "（大）", "（特大）" for button-size kinds 0..3.
QString ButtonSizeHint(int buttonSizeKind);
// Digits only (the grid page's unsigned fields): the value, or nothing.
std::optional<int> ParseUnsignedOption(const QString& text);

inline const char kMinAboveMax[] = "最小値が最大値より大きいです。";
inline const char kNotPositiveInteger[] = "正の整数を入力してください。";
