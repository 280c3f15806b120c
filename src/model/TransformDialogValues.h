#pragma once
// The last values of the selection's transform dialogs (move, scale, rotate,
// skew), kept by the document while it is open so that each dialog opens on
// what was used before; never saved.

struct TransformDialogValues {
    bool moveAbsolute = false;
    int moveX = 0;
    int moveY = 0;

    bool scaleSeparateAxes = false;
    int scalePercent = 100;
    int scaleXPercent = 100;
    int scaleYPercent = 100;

    double rotateAngle = 0.0;         // degrees
    double verticalSkewAngle = 0.0;   // degrees
    double horizontalSkewAngle = 0.0; // degrees
};
