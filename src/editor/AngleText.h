#pragma once
// The text of the angle fields of the transform and guide-line dialogs: how
// a remembered angle is shown, how typed text is read and which angles each
// dialog takes.

#include <QString>

// The shortest of three, two, one or no decimals that shows the angle to
// a thousandth (12.5 as "12.5", 30 as "30", 0.125 as "0.125").
QString FormatRememberedAngle(double angle);

// Full-width digits and signs made ASCII, then the longest leading decimal
// number read (independent of the locale); text that starts with no number
// reads as 0.
double ReadAngleText(const QString& text);

// A rotation beyond a full turn is brought back within -360..360 by whole turns.
double FoldRotationAngle(double angle);

// The message for a skew angle outside -89..89, or an empty text.
QString SkewAngleMessage(double angle);
// The message for a guide-line angle outside -45..45, or an empty text.
QString GuideLineAngleMessage(double angle);
