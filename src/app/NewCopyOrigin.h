#pragma once
// A command that starts a new running copy tells it the window the command
// came from, so that the copy opens its main window, and with it the wizard
// or dialog it starts with, on that window's monitor. The window's frame goes
// in the copy's environment, never on its command line; the copy takes it
// out of its own environment at start-up (so that nothing it starts in turn
// inherits it) and trusts it only to choose one of its screens.

#include <QProcessEnvironment>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

extern const char* const kOriginFrameVariable;

// "x,y,width,height".
QString EncodeOriginFrame(const QRect& frame);
// Exactly four decimal integers, a size of at least one pixel and nothing so
// far out that its arithmetic could overflow; nothing otherwise.
std::optional<QRect> DecodeOriginFrame(const QString& text);

// The window a command comes from: the active window, else the main window.
const QWidget* CommandOriginWindow();
// This process's environment, with the frame of that window for the new copy
// (without any frame this copy was itself given, when there is no window).
QProcessEnvironment EnvironmentForNewCopy(const QWidget* origin);
// The frame this copy was started from, read once and removed from the environment.
std::optional<QRect> TakeOriginFrame();
